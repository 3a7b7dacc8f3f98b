#include "ui/common/modelessdialog.h"

#include "ui/common/windowhelpers.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>

namespace qm {

TModelessDialog::TModelessDialog(const char *objectName, const char *caption, QWidget *parent, ClosingMenus closing)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_closing(closing)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QString::fromLatin1(caption));
    setModal(false);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
}

QPushButton *TModelessDialog::NewButton(const char *objectName, const char *caption, const char *hint)
{
    auto *button = new QPushButton(QString::fromLatin1(caption), Panel1);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setToolTip(QString::fromLatin1(hint));
    button->setAutoDefault(false);
    return button;
}

void TModelessDialog::AddButtonPanelAndStatusBar(QBoxLayout *layout, std::initializer_list<QPushButton *> buttons)
{
    AddButtonPanel(layout, {}, buttons);
    AddStatusBar(layout);
}

void TModelessDialog::AddButtonPanel(QBoxLayout *layout, std::initializer_list<QPushButton *> left,
                                     std::initializer_list<QPushButton *> right)
{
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
    TntStatusBar = new QStatusBar(this);
    TntStatusBar->setObjectName(QStringLiteral("TntStatusBar"));
    TntStatusBar->setSizeGripEnabled(false);
    m_statusPanel = new QLabel(TntStatusBar);
    m_statusPanel->setObjectName(QStringLiteral("StatusPanel"));
    m_statusPanel->setTextFormat(Qt::PlainText);
    TntStatusBar->addWidget(m_statusPanel, 1);
    layout->addWidget(TntStatusBar);
}

void TModelessDialog::EnableApplyOnFocus(QWidget *control)
{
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
    QDialog::done(result);
    if (m_closing == ClosingMenus::GiveBack) {
        EnableMainMenu(true);
        EnableToolButtons(true);
    }
}

} // namespace qm
