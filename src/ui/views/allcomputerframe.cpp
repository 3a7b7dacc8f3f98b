/*
 * Builds what the all-computer frames share: the list view with its four export items and its
 * double-click signal, placed in a margin-free vertical layout that subclasses add to. A load
 * counter makes sure only the newest load's result is accepted. Subclasses call beginLoad() when a
 * load starts and finishLoad() with its number when the result arrives; meanwhile, whenLoaded()
 * waits for the loaded signal.
 */
#include "ui/views/allcomputerframe.h"

#include <QMenu>
#include <QVBoxLayout>

namespace qm {

QList<ListColumn> AllComputerColumns(const QStringList &captions)
{
    QList<ListColumn> columns;
    // The first caption gets width 1 with the flag set, every other caption width 100 with it
    // clear; three captions give widths 1, 100, 100.
    for (int c = 0; c < captions.size(); ++c)
        columns.append(c == 0 ? ListColumn{captions[c], 1, true} : ListColumn{captions[c], 100, false});
    return columns;
}

AllComputerListFrame::AllComputerListFrame(const char *frameName, const char *listName, SortFlagTable *flags,
                                           QWidget *parent)
    : QFrame(parent), m_list(new InventoryListView({flags, true, true}, this)), m_layout(new QVBoxLayout(this))
{
    setObjectName(QString::fromLatin1(frameName));
    m_list->setObjectName(QString::fromLatin1(listName));
    m_list->setToolTip(QStringLiteral("Double-click to show this PC 's detail information..."));
    QMenu *menu = m_list->popupMenu();
    menu->setObjectName(QStringLiteral("TntPopupMenuAll"));
    m_list->addExportAction(menu, ExportKind::Csv, QStringLiteral("Export to CSV"), QStringLiteral("ExportAllToCSV"));
    m_list->addExportAction(menu, ExportKind::Excel, QStringLiteral("Export to Excel"), QStringLiteral("ExportAllToExcel"));
    m_list->addExportAction(menu, ExportKind::Text, QStringLiteral("Export to Text"), QStringLiteral("ExportAllToText"));
    m_list->addExportAction(menu, ExportKind::Html, QStringLiteral("Export to HTML"), QStringLiteral("ExportAllToHTML"));
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // The clicked row is read through shownRow(), and the signal carries the text of its third
        // column.
        emit computerActivated(m_list->shownRow(index.row()).text(2));
    });
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_list, 1);
}

void AllComputerListFrame::whenLoaded(std::function<void()> done)
{
    // The single-shot connection runs done on the next loaded signal only, then drops it; several
    // callers waiting at once all run on that same signal.
    if (m_loading)
        connect(this, &AllComputerListFrame::loaded, this, std::move(done), Qt::SingleShotConnection);
    else
        done();
}

int AllComputerListFrame::beginLoad()
{
    m_loading = true;
    // Each start takes a new number, which makes any older load still under way stale.
    return m_serial.next();
}

bool AllComputerListFrame::finishLoad(int serial)
{
    // A stale result leaves m_loading set, since the newer load has not ended yet.
    if (!m_serial.isCurrent(serial))
        return false;
    m_loading = false;
    return true;
}

} // namespace qm
