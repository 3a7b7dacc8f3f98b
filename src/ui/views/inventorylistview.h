#pragma once

// The list view of the inventory frames: a flat, read-only table over an InventoryListModel,
// sorted through a ListSortProxy, with grid lines, whole-row selection and movable columns.
// A header click sorts (when the list sorts at all) by the clicked column's position in the
// model, whatever the column's place on the screen. The list's pop-up menu offers the export
// commands the frame gives it; they export the rows in the order shown.

#include "ui/views/listexport.h"
#include "ui/views/listmodel.h"
#include "ui/views/listsort.h"

#include <QHeaderView>
#include <QList>
#include <QTreeView>

class QMenu;

namespace qm {

struct ListOptions
{
    SortFlagTable *sortFlags = nullptr;   // nullptr: header clicks do not sort
    bool shaded = false;
    bool headerVisible = true;
};

// The column header of the lists: a caption wider than its column ends in "…", and the
// header's tool tip (the model's) shows it whole.
class InventoryHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit InventoryHeaderView(QWidget *parent = nullptr);
    // The caption as the header shows it at the column's width.
    QString shownCaption(int logicalIndex) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;
};

class InventoryListView : public QTreeView
{
    Q_OBJECT
public:
    explicit InventoryListView(const ListOptions &options, QWidget *parent = nullptr);

    // Columns (rows cleared) and rows; every load shows its rows in the order given.
    void setColumns(const QList<ListColumn> &columns);
    void setRows(ListRows rows);
    void appendRows(const ListRows &rows);
    void clearRows();

    InventoryListModel *listModel() const { return m_model; }
    ListSortProxy *sortProxy() const { return m_proxy; }
    int rowCountShown() const { return m_proxy->rowCount(); }
    // The row at a shown position.
    const ListRow &shownRow(int position) const;
    // The rows in their shown order, with the captions of the columns from the second on.
    ExportTable exportTable() const;

    // The pop-up menu (created empty; the frame adds its items) and the standard items: one
    // action per export kind, captioned and named as given, each running the export command.
    QMenu *popupMenu() const { return m_popup; }
    void addExportAction(QMenu *menu, ExportKind kind, const QString &caption, const QString &objectName);

    // The header click (also what tests call).
    void columnClicked(int position);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Holds a column at its minimum width and the auto-sized column at the width the others
    // leave.
    void columnResized(int column, int oldWidth, int newWidth);
    void fitAutoSizedColumn();
    int minimumWidth(int column) const;

    InventoryListModel *m_model;
    ListSortProxy *m_proxy;
    QMenu *m_popup;
    bool m_sorts;
    int m_autoSizedColumn = -1;
    bool m_fittingWidths = false;
};

} // namespace qm
