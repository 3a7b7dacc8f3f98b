/*
 * Gives a modeless, stay-on-top dialog a vertical layout with a fixed-size constraint, so the
 * window takes the size of its contents. Derived dialogs add rows of buttons with addButton and a
 * status bar with addStatusBar. The first non-spontaneous showing centres the dialog on the
 * primary screen, and each such showing runs FormShow. Each call to enableOnFocus attaches one
 * filter that enables a button when any of the listed fields gains the focus.
 */
#include "ui/dialogs/computerdialogbase.h"

#include "ui/dialogs/dialogfields.h"
#include "ui/main/windowhelpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>

namespace qm {

namespace {

// Enables its button when the focus enters a field it watches.
class FocusEnabler : public QObject
{
public:
    FocusEnabler(QPushButton *button, QObject *parent) : QObject(parent), m_button(button) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The button is enabled on every FocusIn but never disabled here, and the event passes on
        // unconsumed.
        if (event->type() == QEvent::FocusIn)
            m_button->setEnabled(true);
        return QObject::eventFilter(watched, event);
    }

private:
    QPushButton *m_button;
};

} // namespace

ComputerDialogBase::ComputerDialogBase(const char *objectName, const char *caption, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_layout(new QVBoxLayout(this))
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QString::fromLatin1(caption));
    setModal(false);
    // The dialog is fixed at its layout's size hint, so it follows its contents and the user
    // cannot resize it.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ComputerDialogBase::showEvent(QShowEvent *event)
{
    // The base handler runs before placement and FormShow.
    QDialog::showEvent(event);
    // A window restored by the window system is no new showing.
    if (event->spontaneous())
        return;
    // It is centred only once, so a dialog that is hidden and shown again keeps its position.
    if (!m_placed) {
        CentreOnScreen(this);
        m_placed = true;
    }
    FormShow();
}

QPushButton *ComputerDialogBase::addButton(QHBoxLayout *row, const char *objectName, const char *caption,
                                           const char *hint)
{
    auto *button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(objectName));
    // A null hint leaves the tooltip unset.
    if (hint)
        button->setToolTip(QString::fromLatin1(hint));
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

void ComputerDialogBase::addStatusBar()
{
    TntStatusBar = new QStatusBar(this);
    TntStatusBar->setObjectName(QStringLiteral("TntStatusBar"));
    TntStatusBar->setSizeGripEnabled(false);
    StatusPanelText = PlainLabel(QString(), TntStatusBar);
    StatusPanelText->setObjectName(QStringLiteral("StatusPanelText"));
    // Through the fixed-size layout, this also widens the dialog to at least this width.
    StatusPanelText->setMinimumWidth(350);
    TntStatusBar->addWidget(StatusPanelText, 1);
    m_layout->addWidget(TntStatusBar);
}

void ComputerDialogBase::setDialogStatus(const QString &text)
{
    StatusPanelText->setText(text);
}

void ComputerDialogBase::enableOnFocus(const QList<QWidget *> &fields, QPushButton *button)
{
    // The filter is the dialog's child and is freed with it; each call makes its own, so different
    // fields can enable different buttons.
    auto *enabler = new FocusEnabler(button, this);
    for (QWidget *field : fields)
        field->installEventFilter(enabler);
}

} // namespace qm
