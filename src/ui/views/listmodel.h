#pragma once

// The model under every inventory list: columns with their captions and widths, and rows of
// texts (ListRow), shown as a flat table. Column position 0 shows a row's caption, position
// p its sub item p - 1 (an empty text where the row has none). The model is read-only; it is
// filled on the main thread, in one step per load.

#include "core/store/listrows.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace qm {

struct ListColumn
{
    QString caption;
    int width = 100;
    bool fixedWidth = false;   // the user may not widen it (the one-pixel "Key" column)
    int minimumWidth = 0;      // neither the user nor the list makes it narrower
    // Auto-sized: it takes the width the other columns leave in the list, never less than its
    // minimum (the list then scrolls sideways).
    bool autoSized = false;
};

class InventoryListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces columns and rows (the rows are cleared).
    void setColumns(const QList<ListColumn> &columns);
    const QList<ListColumn> &columns() const { return m_columns; }
    // Replaces the rows; the columns stay.
    void setRows(ListRows rows);
    void appendRows(const ListRows &rows);
    void clearRows();
    // Columns and rows cleared.
    void clear();

    // Captions (column 0) drawn bold and underlined: the heading rows of a list of labels and values.
    void setEmphasizedCaptions(bool on) { m_emphasizedCaptions = on; }

    const ListRow &listRow(int row) const { return m_rows[std::size_t(row)]; }
    const ListRows &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<ListColumn> m_columns;
    ListRows m_rows;
    bool m_emphasizedCaptions = false;
};

} // namespace qm
