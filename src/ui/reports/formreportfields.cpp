/*
 * The field picker of the report window's Editor tab. ShowCategoryFields fills the check list from
 * the catalogue entry of a double-clicked caption. Every showing by code refills the address
 * choice from the active computers. Done collects the ticks and the address, builds one element
 * through BuildCatalogueElement and hands it to the insert callback given at construction, then
 * hides the picker. Any failure is shown in an error box and written to the system log under its
 * own code.
 */
#include "ui/reports/formreportfields.h"

#include "core/datamodules.h"
#include "core/db/dberror.h"
#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/store/reportstore.h"
#include "core/systemlog.h"
#include "reports/builtinreports.h"
#include "reports/fieldcatalogue.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

namespace {

// The box and the log receive the same text: the code, the separator, then the exception's
// message.
void ReportFailure(const char *code, const std::exception &e)
{
    const QString text = QString::fromUtf8(code) + QLatin1String(MessageSeparator) + FailureMessage(e);
    ShowErrorBox(text);
    WriteSystemLog(text, LogLevelError);
}

} // namespace

// The window has no parent of its own. Cancel only hides it, so the same picker is shown again for
// the next caption with its state rebuilt.
TFormReportFields::TFormReportFields(std::function<void(const QString &)> insert, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint), m_insert(std::move(insert))
{
    setObjectName(QStringLiteral("FormReportFields"));
    setWindowTitle(QStringLiteral("Please select fields..."));
    auto *layout = new QVBoxLayout(this);
    m_addressGroup = new QGroupBox(QStringLiteral("Select IP"), this);
    m_addressGroup->setObjectName(QStringLiteral("TntGroupBoxSelectIP"));
    auto *groupLayout = new QHBoxLayout(m_addressGroup);
    m_addresses = new QComboBox(m_addressGroup);
    m_addresses->setObjectName(QStringLiteral("TntComboBoxIP"));
    m_addresses->setMinimumWidth(180);
    m_addresses->addItem(QString::fromUtf8(PickerAllComputers));
    groupLayout->addWidget(m_addresses);
    groupLayout->addStretch();
    layout->addWidget(m_addressGroup);
    m_fields = new QListWidget(this);
    m_fields->setObjectName(QStringLiteral("ListViewField"));
    m_fields->setToolTip(QStringLiteral("Please select fields..."));
    m_fields->setMinimumSize(232, 283);
    layout->addWidget(m_fields, 1);
    auto *buttons = new QHBoxLayout;
    auto *done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("TntButtonDone"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("TntButtonCancel"));
    buttons->addStretch();
    buttons->addWidget(done);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(done, &QPushButton::clicked, this, &TFormReportFields::TntButtonDoneClick);
    connect(cancel, &QPushButton::clicked, this, &QWidget::hide);
}

// Refills only on showings started by code, such as show(). A spontaneous show from the window
// system, such as a restore, keeps the current choice.
void TFormReportFields::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        fillAddresses();
}

// The all-computers entry always comes first, even when reading the addresses fails or there is no
// open connection. In that case it is the only entry and the error box names ERR90156. Index 0 is
// selected after every refill.
void TFormReportFields::fillAddresses()
{
    m_addresses->clear();
    m_addresses->addItem(QString::fromUtf8(PickerAllComputers));
    try {
        if (!DUZuvaduRezodez)
            throw DbError(QStringLiteral("The database connection is not open"));
        for (const QString &address : ActiveComputerAddresses(DUZuvaduRezodez->SQLConnection))
            m_addresses->addItem(address);
    } catch (const std::exception &e) {
        ReportFailure(ERR90156, e);
    }
    m_addresses->setCurrentIndex(0);
}

// The address group is shown by default and hidden only when a catalogue entry says so. An unknown
// caption leaves an empty list with the group visible. adjustSize resizes the fixed-size layout to
// the new list.
void TFormReportFields::ShowCategoryFields(const QString &caption)
{
    CurrentCategory = caption;
    m_fields->clear();
    m_addressGroup->setVisible(true);
    try {
        const CatalogueEntry *entry = FindCatalogueEntry(caption);
        if (entry) {
            m_addressGroup->setVisible(entry->addressChoice);
            for (const CatalogueField &field : entry->fields) {
                auto *item = new QListWidgetItem(QString::fromUtf8(field.caption), m_fields);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
        }
    } catch (const std::exception &e) {
        ReportFailure(ERR90147, e);
    }
    adjustSize();
}

// The ticks are gathered by row, so they line up with the entry's fields in catalogue order. On
// any failure the picker stays open with its ticks kept, and ERR90148 is shown.
void TFormReportFields::TntButtonDoneClick()
{
    try {
        const CatalogueEntry *entry = FindCatalogueEntry(CurrentCategory);
        if (!entry)
            throw std::runtime_error("No field list for this entry");
        QList<bool> checked;
        for (int i = 0; i < m_fields->count(); ++i)
            checked.append(m_fields->item(i)->checkState() == Qt::Checked);
        // The all-computers caption becomes the literal "all". Any other entry is passed on as the
        // address text.
        const QString chosen = m_addresses->currentText();
        const QString address = chosen == QLatin1String(PickerAllComputers) ? QStringLiteral("all") : chosen;
        m_insert(BuildCatalogueElement(*entry, checked, address));
        hide();
    } catch (const std::exception &e) {
        ReportFailure(ERR90148, e);
    }
}

// The base handler runs first, so Enter in the list or combo box also triggers Done after the
// widget has seen the key.
void TFormReportFields::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        TntButtonDoneClick();
}

} // namespace qm
