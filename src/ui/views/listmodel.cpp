/*
 * Holds an inventory list's columns and its rows of texts for Qt item views as a flat, read-only
 * table. setColumns, setRows, clearRows and clear rebuild everything inside one model reset, while
 * appendRows announces only the new range so views keep their state. data gives the same text for
 * display and tool tip, and a bold, underlined font for column 0 when emphasis is on.
 */
#include "ui/views/listmodel.h"

#include <QFont>

namespace qm {

void InventoryListModel::setColumns(const QList<ListColumn> &columns)
{
    // One reset brackets both changes, so no view ever sees the new columns with the old rows.
    beginResetModel();
    m_columns = columns;
    m_rows.clear();
    endResetModel();
}

void InventoryListModel::setRows(ListRows rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void InventoryListModel::appendRows(const ListRows &rows)
{
    // An empty append returns early: beginInsertRows needs last >= first, and an empty range would
    // give last = first - 1.
    if (rows.empty())
        return;
    // New rows start at the old size: appending 3 rows to 5 announces rows 5 to 7.
    const int first = int(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    m_rows.insert(m_rows.end(), rows.begin(), rows.end());
    endInsertRows();
}

void InventoryListModel::clearRows()
{
    setRows({});
}

void InventoryListModel::clear()
{
    setColumns({});
}

int InventoryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int InventoryListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant InventoryListModel::data(const QModelIndex &index, int role) const
{
    // checkIndex turns away invalid indexes, indexes of another model, child indexes and rows or
    // columns out of range, so the row lookup below stays in bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_rows[std::size_t(index.row())].text(index.column());
    if (role == Qt::FontRole && m_emphasizedCaptions && index.column() == 0) {
        QFont font;
        font.setBold(true);
        font.setUnderline(true);
        return font;
    }
    return {};
}

QVariant InventoryListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    // The whole caption also as the header's tool tip: a narrow column shows it elided.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_columns[section].caption;
    return {};
}

Qt::ItemFlags InventoryListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without ItemIsEditable, no view can start editing a cell.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace qm
