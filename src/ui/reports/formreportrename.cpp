/*
 * The rename dialog of the report window. It only collects the new name; the callback given at
 * construction does the renaming and decides whether the dialog closes. The report window creates
 * it once and shows it again for each rename.
 */
#include "ui/reports/formreportrename.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

// The name is limited to 10 characters by the line edit. Cancel closes the window, which keeps it
// for the next show.
TFormReportRename::TFormReportRename(std::function<bool(const QString &)> rename, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint), m_rename(std::move(rename))
{
    setObjectName(QStringLiteral("FormReportRename"));
    setWindowTitle(QStringLiteral("Rename report as..."));
    auto *layout = new QVBoxLayout(this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("TntEditNewName"));
    m_name->setMaxLength(10);
    m_name->setMinimumWidth(201);
    m_name->setToolTip(QStringLiteral("New report name..."));
    layout->addWidget(m_name);
    auto *buttons = new QHBoxLayout;
    auto *change = new QPushButton(QStringLiteral("Rename"), this);
    change->setObjectName(QStringLiteral("TntButtonChange"));
    change->setToolTip(QStringLiteral("Click it to rename the report..."));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("TntButtonCancel"));
    cancel->setToolTip(QStringLiteral("Cancel to rename the report..."));
    buttons->addStretch();
    buttons->addWidget(change);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(change, &QPushButton::clicked, this, &TFormReportRename::TntButtonChangeClick);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

// When the callback refuses the name (it has already shown its warning), focus returns to the edit
// so the name can be corrected and tried again.
void TFormReportRename::TntButtonChangeClick()
{
    if (m_rename(m_name->text()))
        close();
    else
        m_name->setFocus();
}

// Return and Enter are consumed here and never reach QWidget. Every other key goes to the base
// handler.
void TFormReportRename::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        TntButtonChangeClick();
    else
        QWidget::keyPressEvent(event);
}

} // namespace qm
