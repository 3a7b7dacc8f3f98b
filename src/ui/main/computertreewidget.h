#pragma once

// The main window's computer tree as a widget (the nodes of computertree.h) with an index
// beside it: the computer nodes of each address and of each computer row id, in item order, and
// the count of computer nodes whose state shows a scan in progress. The index follows the
// tree's own model, so every way a node is added, removed or given another address or state
// keeps it up to date; finding the node of an address costs the same with 10 nodes as with
// 100,000.
//
// Many state changes at once (a scan pass, the outcomes that come back together) go in a
// batch: the view then lays out the whole tree once, at the next turn of the event loop, instead
// of measuring and placing every node as it changes; while batches follow each other, a column
// sized to its captions is fitted again at most every 250 ms.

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

    // Starts a batch: the changes from now until the event loop next runs are laid out together
    // then (a view with a whole relayout pending skips its work for each change).
    void BatchChanges();

private:
    struct Entry
    {
        QString address;
        int computerId = 0;
        bool busy = false;
    };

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
