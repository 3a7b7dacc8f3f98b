/*
 * Builds the shared frame of the modeless dialogs. A derived dialog adds a scrolling body, a
 * button panel and a status bar to its own box layout, then fixes its size with FitClientArea.
 * FitClientArea sums the needs of the layout's shown items, counting the body at its minimum for
 * the final width. BodyScrollArea keeps the body at least that minimum, so whatever does not fit
 * scrolls. Non-spontaneous shows run FormShow, focus entering a watched control calls
 * enableApplyButton, and done returns the main menu and tool buttons unless told to leave them.
 */
#include "ui/common/modelessdialog.h"

#include "ui/common/desktopseams.h"
#include "ui/common/windowhelpers.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStatusBar>

#include <algorithm>

namespace qm {

namespace {

// The minimum height of a body at a width: more than its plain minimum where it holds wrapped
// texts.
int BodyMinimumHeight(const QWidget *body, int width)
{
    const QLayout *layout = body->layout();
    const int height = body->minimumSizeHint().height();
    // The plain minimum hint ignores width; a height-for-width layout holding wrapped text can
    // need more at this width, so the larger wins, e.g. hint 120 and 180 at width 300 gives 180.
    return layout && layout->hasHeightForWidth() ? std::max(height, layout->minimumHeightForWidth(width)) : height;
}

// Gives its body the viewport's size, never less than the body's minimum at that width: a body
// that fits shows whole, and one that does not scrolls. (A resizable QScrollArea gives a body
// with wrapped texts its preferred height at the width, which scrolls where the minimum fits.)
class BodyScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QScrollArea::resizeEvent(event);
        if (QWidget *body = widget()) {
            // The body is never narrower than its minimum width, so a narrow viewport scrolls
            // sideways instead of squeezing the controls.
            const int width = std::max(viewport()->width(), body->minimumSizeHint().width());
            // The body takes the viewport height when that is enough, else its minimum at that
            // width, e.g. viewport 200 and minimum 260 give a body of 260 that scrolls 60 pixels.
            body->resize(width, std::max(viewport()->height(), BodyMinimumHeight(body, width)));
        }
    }
};

} // namespace

// The custom hints drop the title bar buttons the flags do not name, and stay-on-top keeps the
// dialog above the main window.
TModelessDialog::TModelessDialog(const char *objectName, const char *caption, QWidget *parent, ClosingMenus closing)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_closing(closing)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QString::fromLatin1(caption));
    setModal(false);
    // Panel1 exists from construction so that NewButton can parent buttons to it before
    // AddButtonPanel lays them out.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
}

QPushButton *TModelessDialog::NewButton(const char *objectName, const char *caption, const char *hint)
{
    auto *button = new QPushButton(QString::fromLatin1(caption), Panel1);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setToolTip(QString::fromLatin1(hint));
    // Not auto-default, so a focused button does not become the default that Enter presses.
    button->setAutoDefault(false);
    return button;
}

void TModelessDialog::AddButtonPanelAndStatusBar(QBoxLayout *layout, std::initializer_list<QPushButton *> buttons)
{
    // With no left buttons the stretch comes first and pushes every button to the right.
    AddButtonPanel(layout, {}, buttons);
    AddStatusBar(layout);
}

void TModelessDialog::AddButtonPanel(QBoxLayout *layout, std::initializer_list<QPushButton *> left,
                                     std::initializer_list<QPushButton *> right)
{
    // The row becomes Panel1's own layout, and Panel1 is what the dialog's layout receives.
    auto *row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *button : left)
        row->addWidget(button);
    row->addStretch();
    for (QPushButton *button : right)
        row->addWidget(button);
    layout->addWidget(Panel1);
}

void TModelessDialog::AddStatusBar(QBoxLayout *layout)
{
    // The dialog's own status bar, separate from the main window's; the grip is off because the
    // dialog's size is fixed.
    TntStatusBar = new QStatusBar(this);
    TntStatusBar->setObjectName(QStringLiteral("TntStatusBar"));
    TntStatusBar->setSizeGripEnabled(false);
    m_statusPanel = new QLabel(TntStatusBar);
    m_statusPanel->setObjectName(QStringLiteral("StatusPanel"));
    // Status messages are shown literally, never parsed as rich text.
    m_statusPanel->setTextFormat(Qt::PlainText);
    TntStatusBar->addWidget(m_statusPanel, 1);
    layout->addWidget(TntStatusBar);
}

QVBoxLayout *TModelessDialog::AddScrollingBody(QBoxLayout *dialogLayout)
{
    // The area and the body are remembered so NeededClientSize can count the body at its minimum
    // rather than at the scroll area's hint.
    m_bodyArea = new BodyScrollArea(this);
    m_bodyArea->setObjectName(QStringLiteral("ScrollBoxBody"));
    m_bodyArea->setFrameShape(QFrame::NoFrame);
    m_body = new QWidget(m_bodyArea);
    m_body->setObjectName(QStringLiteral("PanelBody"));
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyArea->setWidget(m_body);
    // Stretch 1 gives spare height to the body, so the rows added after it keep their heights and
    // stay in view.
    dialogLayout->addWidget(m_bodyArea, 1);
    return bodyLayout;
}

QSize TModelessDialog::NeededClientSize(int width) const
{
    QLayout *dialogLayout = layout();
    if (!dialogLayout)
        return sizeHint();
    const QMargins margins = dialogLayout->contentsMargins();
    const auto bodySize = [&] {
        const QSize size = m_body->minimumSizeHint();
        // Width 0 asks for the plain minimum; otherwise the height is measured at the width left
        // inside the layout's side margins.
        return width > 0 ? QSize(size.width(), BodyMinimumHeight(m_body, width - margins.left() - margins.right()))
                         : size;
    };
    int neededWidth = 0;
    int neededHeight = 0;
    int shown = 0;
    for (int i = 0; i < dialogLayout->count(); ++i) {
        QLayoutItem *item = dialogLayout->itemAt(i);
        // Hidden items take no room and add no spacing.
        if (item->isEmpty())
            continue;
        const QSize size = m_bodyArea && item->widget() == m_bodyArea ? bodySize() : item->sizeHint();
        neededWidth = std::max(neededWidth, size.width());
        neededHeight += size.height();
        ++shown;
    }
    return QSize(neededWidth + margins.left() + margins.right(),
                 neededHeight + std::max(0, shown - 1) * dialogLayout->spacing() + margins.top() + margins.bottom());
}

void TModelessDialog::FitClientArea(QSize clientArea)
{
    const QSize room = ScreenRoomForWindow();
    // Width is settled first and capped by the screen room, because the body's height depends on
    // it.
    const int width = std::min(std::max(clientArea.width(), NeededClientSize(0).width()), room.width());
    // E.g. asking 400×300 while needing 450 wide and 350 high at 450, with room 1200×800, gives
    // 450×350.
    const int height = std::min(std::max(clientArea.height(), NeededClientSize(width).height()), room.height());
    // A fixed size keeps the window manager from resizing or maximising the dialog; the scroll
    // area absorbs any shortfall in height.
    setFixedSize(width, height);
}

void TModelessDialog::EnableApplyOnFocus(QWidget *control)
{
    // The dialog filters the control's events; eventFilter reacts to FocusIn and passes every
    // event on.
    control->installEventFilter(this);
}

void TModelessDialog::EnableApplyOnFocus(std::initializer_list<QWidget *> controls)
{
    for (QWidget *control : controls)
        EnableApplyOnFocus(control);
}

QString TModelessDialog::StatusText() const
{
    return m_statusPanel ? m_statusPanel->text() : QString();
}

void TModelessDialog::setStatus(const QString &text)
{
    if (m_statusPanel)
        m_statusPanel->setText(text);
}

void TModelessDialog::showEvent(QShowEvent *event)
{
    // Spontaneous shows come from the window system, such as a restore, and do not reload the
    // controls.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

bool TModelessDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        enableApplyButton();
    return QDialog::eventFilter(watched, event);
}

void TModelessDialog::done(int result)
{
    // The base hides the dialog first; for GiveBack dialogs the main menu is then re-enabled,
    // which also resets the Start and Stop check marks.
    QDialog::done(result);
    if (m_closing == ClosingMenus::GiveBack) {
        EnableMainMenu(true);
        EnableToolButtons(true);
    }
}

} // namespace qm
