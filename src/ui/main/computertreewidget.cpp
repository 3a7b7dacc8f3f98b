#include "ui/main/computertreewidget.h"

#include "core/messages.h"
#include "platform/textutil.h"
#include "ui/main/computertree.h"

#include <QHeaderView>

#include <algorithm>

namespace qm {

namespace {

constexpr int kFitIntervalMs = 250;

bool IsIndexRole(int role)
{
    return role == NodeKindRole || role == NodeAddressRole || role == NodeStateRole || role == NodeComputerIdRole;
}

bool IsBusy(const QTreeWidgetItem *item)
{
    const QString state = NodeState(item);
    return state == QLatin1String(StatusProcessing) || state == QLatin1String(StatusRetry);
}

template <typename Key>
void RemoveFrom(QHash<Key, QList<QTreeWidgetItem *>> &index, const Key &key, QTreeWidgetItem *item)
{
    const auto found = index.find(key);
    if (found == index.end())
        return;
    found->removeOne(item);
    if (found->isEmpty())
        index.erase(found);
}

} // namespace

ComputerTreeWidget::ComputerTreeWidget(QWidget *parent)
    : QTreeWidget(parent)
{
    setUniformRowHeights(true);
    m_fitTimer.setSingleShot(true);
    m_fitTimer.setInterval(kFitIntervalMs);
    connect(&m_fitTimer, &QTimer::timeout, this, [this] {
        header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        m_fitPending = false;
    });
    QAbstractItemModel *nodes = model();
    connect(nodes, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &parent, int first, int last) {
                ForEachRow(parent, first, last, &ComputerTreeWidget::AddInserted);
            });
    connect(nodes, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                ForEachRow(parent, first, last, &ComputerTreeWidget::RemoveSubtree);
            });
    connect(nodes, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                if (!roles.isEmpty() && std::none_of(roles.begin(), roles.end(), IsIndexRole))
                    return;
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                    if (QTreeWidgetItem *item = itemFromIndex(topLeft.siblingAtRow(row)))
                        Refresh(item);
            });
    connect(nodes, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_entries.clear();
        m_byAddress.clear();
        m_byId.clear();
        m_busy = 0;
    });
    // Whatever may have changed the order of the nodes.
    connect(nodes, &QAbstractItemModel::modelReset, this, &ComputerTreeWidget::Rebuild);
    connect(nodes, &QAbstractItemModel::layoutChanged, this, &ComputerTreeWidget::Rebuild);
    connect(nodes, &QAbstractItemModel::rowsMoved, this, &ComputerTreeWidget::Rebuild);
}

ComputerTreeWidget::~ComputerTreeWidget()
{
    // The model outlives this part of the widget and reports the removal of every node.
    disconnect(model(), nullptr, this, nullptr);
}

void ComputerTreeWidget::dataChanged(const QModelIndex &, const QModelIndex &, const QList<int> &)
{
    // The rows keep their height and place: the view only draws the rows it shows again.
    viewport()->update();
    BatchChanges();
}

void ComputerTreeWidget::BatchChanges()
{
    // A column sized to its captions measures a thousand of them each time: while changes
    // follow each other it keeps its width and is fitted again at most every kFitIntervalMs.
    if (!m_fitPending && header()->count() > 0 && header()->sectionResizeMode(0) == QHeaderView::ResizeToContents) {
        header()->setSectionResizeMode(0, QHeaderView::Fixed);
        m_fitPending = true;
    }
    if (m_fitPending && !m_fitTimer.isActive())
        m_fitTimer.start();
}

QTreeWidgetItem *ComputerTreeWidget::ComputerNode(const QString &address) const
{
    const auto found = m_byAddress.constFind(TrimBlanks(address));
    return found == m_byAddress.constEnd() ? nullptr : found->first();
}

QTreeWidgetItem *ComputerTreeWidget::ComputerNodeById(int computerId) const
{
    const auto found = m_byId.constFind(computerId);
    return computerId == 0 || found == m_byId.constEnd() ? nullptr : found->first();
}

void ComputerTreeWidget::ForEachRow(const QModelIndex &parent, int first, int last,
                                    void (ComputerTreeWidget::*visit)(QTreeWidgetItem *))
{
    for (int row = first; row <= last; ++row)
        if (QTreeWidgetItem *item = itemFromIndex(model()->index(row, 0, parent)))
            (this->*visit)(item);
}

void ComputerTreeWidget::AddInserted(QTreeWidgetItem *item)
{
    // The model finds a node's row by a guess it keeps for the node, and without one by
    // searching the node's siblings from the last. Asked now, just after the node was added
    // (mostly at the end), the search is short and sets the guess: every later change of the
    // node finds its row at once instead of searching up to all the computers at its level.
    indexFromItem(item);
    AddSubtree(item);
}

void ComputerTreeWidget::AddSubtree(QTreeWidgetItem *item)
{
    AddNode(item);
    for (int i = 0; i < item->childCount(); ++i)
        AddSubtree(item->child(i));
}

void ComputerTreeWidget::RemoveSubtree(QTreeWidgetItem *item)
{
    RemoveNode(item);
    for (int i = 0; i < item->childCount(); ++i)
        RemoveSubtree(item->child(i));
}

void ComputerTreeWidget::AddNode(QTreeWidgetItem *item)
{
    if (NodeKind(item) != TreeNodeKind::Computer || m_entries.contains(item))
        return;
    const Entry entry{NodeAddress(item), item->data(0, NodeComputerIdRole).toInt(), IsBusy(item)};
    m_entries.insert(item, entry);
    InsertInOrder(m_byAddress, entry.address, item);
    if (entry.computerId != 0)
        InsertInOrder(m_byId, entry.computerId, item);
    m_busy += entry.busy ? 1 : 0;
}

void ComputerTreeWidget::RemoveNode(QTreeWidgetItem *item)
{
    const auto found = m_entries.find(item);
    if (found == m_entries.end())
        return;
    RemoveFrom(m_byAddress, found->address, item);
    if (found->computerId != 0)
        RemoveFrom(m_byId, found->computerId, item);
    m_busy -= found->busy ? 1 : 0;
    m_entries.erase(found);
}

void ComputerTreeWidget::Refresh(QTreeWidgetItem *item)
{
    const auto found = m_entries.find(item);
    if (found == m_entries.end() || NodeKind(item) != TreeNodeKind::Computer) {
        RemoveNode(item);
        AddNode(item);
        return;
    }
    Entry &entry = *found;
    const QString address = NodeAddress(item);
    if (address != entry.address) {
        RemoveFrom(m_byAddress, entry.address, item);
        entry.address = address;
        InsertInOrder(m_byAddress, entry.address, item);
    }
    const int computerId = item->data(0, NodeComputerIdRole).toInt();
    if (computerId != entry.computerId) {
        if (entry.computerId != 0)
            RemoveFrom(m_byId, entry.computerId, item);
        entry.computerId = computerId;
        if (computerId != 0)
            InsertInOrder(m_byId, computerId, item);
    }
    const bool busy = IsBusy(item);
    m_busy += int(busy) - int(entry.busy);
    entry.busy = busy;
}

void ComputerTreeWidget::Rebuild()
{
    m_entries.clear();
    m_byAddress.clear();
    m_byId.clear();
    m_busy = 0;
    for (int i = 0; i < topLevelItemCount(); ++i)
        AddSubtree(topLevelItem(i));
}

bool ComputerTreeWidget::Precedes(const QTreeWidgetItem *a, const QTreeWidgetItem *b) const
{
    // The rows from the top down; a node's path is a prefix of its children's.
    const auto path = [this](const QTreeWidgetItem *item) {
        QList<int> rows;
        for (QModelIndex index = indexFromItem(item); index.isValid(); index = index.parent())
            rows.prepend(index.row());
        return rows;
    };
    const QList<int> pathA = path(a), pathB = path(b);
    return std::lexicographical_compare(pathA.begin(), pathA.end(), pathB.begin(), pathB.end());
}

template <typename Key>
void ComputerTreeWidget::InsertInOrder(QHash<Key, QList<QTreeWidgetItem *>> &index, const Key &key,
                                       QTreeWidgetItem *item)
{
    // Nodes mostly come in item order: the place is nearly always the end.
    QList<QTreeWidgetItem *> &items = index[key];
    qsizetype at = items.size();
    while (at > 0 && Precedes(item, items[at - 1]))
        --at;
    items.insert(at, item);
}

} // namespace qm
