#pragma once

// The main window's computer tree as a widget (the nodes of computertree.h) with an index
// beside it: the computer nodes of each address and of each computer row id, in item order, and
// the count of computer nodes whose state shows a scan in progress. The index follows the
// tree's own model, so every way a node is added, removed or given another address or state
// keeps it up to date; finding the node of an address costs the same with 10 nodes as with
// 100,000.
//
// A change of a node's caption or state costs the same however large the tree is: every row
// has one height, so a new caption moves no other row, and the view only draws again what it
// shows (its own handling of a change looks for the node's row among all rows, and each change
// of a large pass would cost as much as the whole tree). A column sized to its captions follows
// the changes: while they come, it keeps its width and is fitted again at most every 250 ms.

#include <QHash>
#include <QList>
#include <QTimer>
#include <QTreeWidget>

namespace qm {

class ComputerTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ComputerTreeWidget(QWidget *parent = nullptr);
    ~ComputerTreeWidget() override;

    // The first computer node in item order whose address is `address` with its surrounding
    // blanks removed; nullptr when there is none.
    QTreeWidgetItem *ComputerNode(const QString &address) const;
    // The first computer node in item order of the computer row with that id (nonzero).
    QTreeWidgetItem *ComputerNodeById(int computerId) const;
    // Computer nodes whose state is "Processing" or "Retry".
    int BusyNodeCount() const { return m_busy; }

    // Starts a batch of changes: a column sized to its captions keeps its width until the
    // changes stop coming, and is fitted again at most every 250 ms meanwhile. Every change of
    // a node's data starts one by itself.
    void BatchChanges();

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;

private:
    struct Entry
    {
        QString address;
        int computerId = 0;
        bool busy = false;
    };

    // A node the model has just inserted, with its children.
    void AddInserted(QTreeWidgetItem *item);
    void AddSubtree(QTreeWidgetItem *item);
    void RemoveSubtree(QTreeWidgetItem *item);
    void AddNode(QTreeWidgetItem *item);
    void RemoveNode(QTreeWidgetItem *item);
    // Takes in what the node now says of its kind, address, row id and state.
    void Refresh(QTreeWidgetItem *item);
    void Rebuild();
    void ForEachRow(const QModelIndex &parent, int first, int last, void (ComputerTreeWidget::*visit)(QTreeWidgetItem *));
    // Whether a comes before b in item order (each node before its children).
    bool Precedes(const QTreeWidgetItem *a, const QTreeWidgetItem *b) const;
    template <typename Key>
    void InsertInOrder(QHash<Key, QList<QTreeWidgetItem *>> &index, const Key &key, QTreeWidgetItem *item);

    QHash<QTreeWidgetItem *, Entry> m_entries;                  // computer nodes only
    QHash<QString, QList<QTreeWidgetItem *>> m_byAddress;       // each list in item order
    QHash<int, QList<QTreeWidgetItem *>> m_byId;                // nonzero ids, in item order
    int m_busy = 0;

    QTimer m_fitTimer;
    bool m_fitPending = false;
};

} // namespace qm
