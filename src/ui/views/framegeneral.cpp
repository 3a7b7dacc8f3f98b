/*
 * Shows one computer's general fields and values as a two-column list whose pop-up menu offers
 * three exports. LoadComputer reads the rows on a worker into a shared buffer and passes them to
 * ShowRows when the reply arrives. ShowRows is also the entry point for rows read elsewhere. Each
 * load takes a new serial, and a reply whose serial m_serial no longer reports as current is
 * dropped, so only the latest load reaches the list.
 */
#include "ui/views/framegeneral.h"

#include "core/store/computergeneralstore.h"
#include "ui/views/viewfailure.h"

#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>
#include <memory>

namespace qm {

TFrameGeneralInformation::TFrameGeneralInformation(QWidget *parent, const char *failureCode)
    : QFrame(parent), m_list(new InventoryListView({nullptr, false, false}, this)),
      m_failureCode(QString::fromLatin1(failureCode))
{
    setObjectName(QStringLiteral("FrameGeneralInformation"));
    m_list->setObjectName(QStringLiteral("ListViewGeneral"));
    m_list->listModel()->setEmphasizedCaptions(true);
    m_list->setColumns({{QStringLiteral("Fields"), 150, false}, {QStringLiteral("Values"), 400, false}});
    m_list->header()->setStretchLastSection(true);
    QMenu *menu = m_list->popupMenu();
    menu->setObjectName(QStringLiteral("TntPopupMenuAll"));
    m_list->addExportAction(menu, ExportKind::Csv, QStringLiteral("Export to CSV"), QStringLiteral("ExportAllToCSV"));
    m_list->addExportAction(menu, ExportKind::Text, QStringLiteral("Export to Text"), QStringLiteral("ExportAllToText"));
    m_list->addExportAction(menu, ExportKind::Html, QStringLiteral("Export to HTML"), QStringLiteral("ExportAllToHTML"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
}

void TFrameGeneralInformation::LoadComputer(const QString &address)
{
    const CategoryShowFlags show = CurrentCategoryShowFlags();
    // Set before the load starts and cleared only in ShowRows, so a reply dropped as stale leaves
    // the flag to the newer load.
    m_loading = true;
    const int serial = m_serial.next();
    // The rows stay empty while the computer's own row has not been read: the list keeps
    // what it showed then.
    auto rows = std::make_shared<ListRows>();
    // The shared buffer stays alive between the worker's lambda, which fills it, and the reply's
    // lambda, which moves it into ShowRows.
    RunViewLoad(
        this, [rows, address, show](DbConnection &db) { LoadComputerGeneralRows(db, address, show, *rows); },
        [this, rows, serial](const QString &failure) {
            if (m_serial.isCurrent(serial))
                ShowRows(std::move(*rows), failure);
        });
}

void TFrameGeneralInformation::ShowRows(ListRows rows, const QString &failure)
{
    // Cleared before the signal, so a slot on loaded() already sees isLoading() as false.
    m_loading = false;
    if (!rows.empty())
        m_list->setRows(std::move(rows));
    if (!failure.isEmpty())
        ShowAndLogError(m_failureCode + failure);
    emit loaded();
}

} // namespace qm
