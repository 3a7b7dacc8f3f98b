/*
 * Builds the inventory list view on top of an InventoryListModel, which holds the columns and
 * rows, and a ListSortProxy between that model and the view. The proxy orders rows on header
 * clicks only when sort flags were given. The header elides captions to their column width. A
 * delegate draws the grid lines. Column widths follow two rules kept by columnResized and
 * fitAutoSizedColumn: no column is narrower than its own minimum, and the one auto-sized column
 * takes whatever width the visible others leave. m_fittingWidths stops the view's own resizes from
 * re-entering these handlers.
 */
#include "ui/views/inventorylistview.h"

#include "ui/views/listexportcommand.h"

#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

#include <algorithm>

namespace qm {

namespace {

// Draws each cell as usual, then its right and bottom grid lines. A row is two pixels taller
// than its text, so that the bottom line never covers an underscore or a descender.
class GridLineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 2);
    }
    // Grid lines are drawn after the standard paint so that the selection and text backgrounds
    // never cover them.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // Saving and restoring keeps the grid pen from leaking into the painter state that later
        // cells see.
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

} // namespace

InventoryHeaderView::InventoryHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

QString InventoryHeaderView::shownCaption(int logicalIndex) const
{
    // Builds the option exactly as painting does, so the text returned is the elided one the user
    // sees.
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    return option.text;
}

void InventoryHeaderView::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // Room is the section less both margins, less the sort mark when one is shown: with a 100 px
    // section, 4 px margins and a 16 px mark, the text gets 76 px. Room is clamped at zero before
    // eliding.
    int room = sectionSize(logicalIndex) - 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
    if (option->sortIndicator != QStyleOptionHeader::None)
        room -= style()->pixelMetric(QStyle::PM_HeaderMarkSize, option, this);
    option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, qMax(0, room));
}

InventoryListView::InventoryListView(const ListOptions &options, QWidget *parent)
    : QTreeView(parent),
      m_model(new InventoryListModel(this)),
      m_proxy(new ListSortProxy(options.sortFlags, options.shaded, this)),
      m_popup(new QMenu(this)),
      m_sorts(options.sortFlags != nullptr)
{
    setHeader(new InventoryHeaderView(this));
    m_proxy->setSourceModel(m_model);
    setModel(m_proxy);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // QTreeView's own sorting stays off; header clicks reach the proxy through columnClicked
    // instead.
    setSortingEnabled(false);
    setItemDelegate(new GridLineDelegate(this));
    setHeaderHidden(!options.headerVisible);
    header()->setSectionsMovable(true);
    header()->setSectionsClickable(m_sorts);
    // The last column does not stretch; filling the width is left to the auto-sized column.
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(1);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(header(), &QHeaderView::sectionClicked, this, &InventoryListView::columnClicked);
    // The header has one minimum width for all its columns (1, for the "Key" columns): each
    // column's own minimum is held here.
    connect(header(), &QHeaderView::sectionResized, this, &InventoryListView::columnResized);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // With no items added by the frame, a right click shows nothing.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        if (!m_popup->isEmpty())
            m_popup->popup(viewport()->mapToGlobal(point));
    });
}

void InventoryListView::setColumns(const QList<ListColumn> &columns)
{
    // The sort order is reset before the model changes, so a sort on an old column is not applied
    // to the new ones.
    m_proxy->resetOrder();
    m_model->setColumns(columns);
    m_autoSizedColumn = -1;
    // If several columns are marked auto-sized, the last one wins. Each starting width is raised
    // to the column's minimum.
    for (int c = 0; c < columns.size(); ++c) {
        header()->setSectionResizeMode(c, columns[c].fixedWidth ? QHeaderView::Fixed : QHeaderView::Interactive);
        header()->resizeSection(c, std::max(columns[c].width, columns[c].minimumWidth));
        if (columns[c].autoSized)
            m_autoSizedColumn = c;
    }
    fitAutoSizedColumn();
}

void InventoryListView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    fitAutoSizedColumn();
}

int InventoryListView::minimumWidth(int column) const
{
    const QList<ListColumn> &columns = m_model->columns();
    return column >= 0 && column < columns.size() ? columns[column].minimumWidth : 0;
}

void InventoryListView::columnResized(int column, int, int newWidth)
{
    // The guard is set while this class resizes a section itself; resizeSection emits
    // sectionResized again, and without the guard this handler would recurse.
    if (m_fittingWidths)
        return;
    if (newWidth < minimumWidth(column)) {
        m_fittingWidths = true;
        header()->resizeSection(column, minimumWidth(column));
        m_fittingWidths = false;
    }
    // Resizing any other column changes what the auto-sized column can take, so it is refitted.
    if (column != m_autoSizedColumn)
        fitAutoSizedColumn();
}

void InventoryListView::fitAutoSizedColumn()
{
    if (m_autoSizedColumn < 0 || m_fittingWidths)
        return;
    // Only visible columns count: with a 500 px viewport and others of 120 and 80 px, the
    // auto-sized column gets 300 px. If the others took 480 px and its minimum were 60 px, it
    // would get 60 px and the list would scroll.
    int others = 0;
    for (int c = 0; c < header()->count(); ++c) {
        if (c != m_autoSizedColumn && !header()->isSectionHidden(c))
            others += header()->sectionSize(c);
    }
    const int width = std::max(minimumWidth(m_autoSizedColumn), viewport()->width() - others);
    m_fittingWidths = true;
    header()->resizeSection(m_autoSizedColumn, width);
    m_fittingWidths = false;
}

void InventoryListView::setRows(ListRows rows)
{
    // Resetting the order first means each load is shown in the order given, not in the previous
    // sort.
    m_proxy->resetOrder();
    m_model->setRows(std::move(rows));
    // A long list's collation ranks are worked out meanwhile, so that a click only sorts.
    if (m_sorts && m_model->rows().size() >= RanksOnWorkerRows)
        m_proxy->prepareRanksOnWorker(m_model->rows(), m_model->columnCount());
}

void InventoryListView::appendRows(const ListRows &rows)
{
    m_model->appendRows(rows);
}

void InventoryListView::clearRows()
{
    setRows({});
}

const ListRow &InventoryListView::shownRow(int position) const
{
    // Maps a shown position through the proxy to the model row; the position must be below
    // rowCountShown().
    return m_model->listRow(m_proxy->mapToSource(m_proxy->index(position, 0)).row());
}

ExportTable InventoryListView::exportTable() const
{
    ExportTable table;
    const QList<ListColumn> &columns = m_model->columns();
    // Captions skip column 0, while each row is copied whole.
    for (int c = 1; c < columns.size(); ++c)
        table.captions << columns[c].caption;
    const int count = m_proxy->rowCount();
    table.rows.reserve(std::size_t(count));
    for (int position = 0; position < count; ++position)
        table.rows.push_back(shownRow(position));
    return table;
}

void InventoryListView::addExportAction(QMenu *menu, ExportKind kind, const QString &caption, const QString &objectName)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(objectName);
    // The table is taken when the action fires, so the export follows the sort in effect at that
    // moment.
    connect(action, &QAction::triggered, this, [this, kind] { ExportListCommand(this, kind, exportTable()); });
}

void InventoryListView::columnClicked(int position)
{
    // The position is the logical index that sectionClicked reports, so moving a column on screen
    // does not change which model column sorts.
    if (m_sorts)
        m_proxy->sortByColumnClick(position);
}

} // namespace qm
