// The computer tree's index against a walk of the tree in item order, after each of the ways a
// node is added, removed, moved or edited; and a batch of changes that lengthen the captions
// leaves a column wide enough for every one of them.

#include "core/localsystem.h"
#include "ui/main/computertree.h"
#include "ui/main/computertreewidget.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include "support/qstringprint.h"

using namespace qm;

namespace {

// What the index answers by walking every node.
QTreeWidgetItem *WalkByAddress(const QTreeWidget *tree, const QString &address)
{
    for (QTreeWidgetItem *item : TreeNodesInOrder(tree))
        if (NodeKind(item) == TreeNodeKind::Computer && NodeAddress(item) == address.trimmed())
            return item;
    return nullptr;
}

QTreeWidgetItem *WalkById(const QTreeWidget *tree, int id)
{
    for (QTreeWidgetItem *item : TreeNodesInOrder(tree))
        if (NodeKind(item) == TreeNodeKind::Computer && item->data(0, NodeComputerIdRole).toInt() == id)
            return item;
    return nullptr;
}

int WalkBusy(const QTreeWidget *tree)
{
    int busy = 0;
    for (QTreeWidgetItem *item : TreeNodesInOrder(tree))
        busy += NodeKind(item) == TreeNodeKind::Computer
                && (NodeState(item) == QLatin1String("Processing") || NodeState(item) == QLatin1String("Retry"));
    return busy;
}

QTreeWidgetItem *Computer(const char *address, const char *state, int id)
{
    return NewComputerNode(QString::fromLatin1(address), QString::fromLatin1(state), id);
}

QTreeWidgetItem *Group(const char *name)
{
    return NewTreeNode(TreeNodeKind::Group, QString::fromLatin1(name));
}

} // namespace

TEST(ComputerTreeWidget, TheIndexAnswersAsAWalkAfterEveryChange)
{
    ComputerTreeWidget tree;
    QTreeWidgetItem *lab = nullptr;
    const QStringList addresses = {"10.0.0.5", " 10.0.0.5 ", "10.0.0.6", "10.0.0.7", "10.0.0.9", "10.0.0.11", "ALL",
                                   "Lab", ""};
    struct Step
    {
        const char *what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"built", [&] {
             tree.addTopLevelItem(NewTreeNode(TreeNodeKind::AllComputers, QStringLiteral("ALL PC")));
             lab = Group("Lab");
             lab->addChild(Computer("10.0.0.5", "Active", 1));
             lab->addChild(Computer("10.0.0.6", "Processing", 2));
             tree.addTopLevelItem(lab);   // a group added with its children
             tree.addTopLevelItem(Computer("10.0.0.5", "Processing", 3));
             tree.addTopLevelItem(Computer("10.0.0.7", "Retry", 4));
         }},
        // Added later, but before the other node of its address in item order.
        {"inserted first in a group", [&] { lab->insertChild(0, Computer("10.0.0.7", "Active", 5)); }},
        {"an address and a state edited",
         [&] { SetComputerNodeState(tree.topLevelItem(2), QStringLiteral(" 10.0.0.9 "), QStringLiteral("Fail")); }},
        {"the row id of a node changed", [&] { tree.topLevelItem(3)->setData(0, NodeComputerIdRole, 7); }},
        {"a state set by hand", [&] { lab->child(1)->setData(0, NodeStateRole, QStringLiteral("Retry")); }},
        {"a node moved to the front", [&] { tree.insertTopLevelItem(1, tree.takeTopLevelItem(3)); }},
        {"a computer node turned into a group", [&] { lab->child(2)->setData(0, NodeKindRole, int(TreeNodeKind::Group)); }},
        {"a child deleted", [&] { delete lab->child(0); }},
        {"a group deleted with its children", [&] { delete lab; lab = nullptr; }},
        {"sorted", [&] { tree.sortItems(0, Qt::DescendingOrder); }},
        {"cleared", [&] { tree.clear(); }},
        {"built again", [&] {
             tree.addTopLevelItem(Computer("10.0.0.11", "Processing", 1));
             tree.addTopLevelItem(Computer("10.0.0.11", "Active", 1));
         }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        for (const QString &address : addresses)
            EXPECT_EQ(tree.ComputerNode(address), WalkByAddress(&tree, address)) << address.toStdString();
        for (int id = 1; id <= 7; ++id)
            EXPECT_EQ(tree.ComputerNodeById(id), WalkById(&tree, id)) << id;
        EXPECT_EQ(tree.ComputerNodeById(0), nullptr);
        EXPECT_EQ(tree.BusyNodeCount(), WalkBusy(&tree));
    }
    EXPECT_EQ(tree.BusyNodeCount(), 1);
    EXPECT_EQ(tree.ComputerNode(QStringLiteral("10.0.0.11")), tree.topLevelItem(0));
}

TEST(ComputerTreeWidget, ABatchOfLongerCaptionsEndsWithEveryCaptionInTheColumn)
{
    const QString serverIp = ServerIPAddress;
    ServerIPAddress = QStringLiteral("10.9.9.9");
    ComputerTreeWidget tree;
    tree.setItemDelegate(new ComputerTreeDelegate(&tree));   // "Fail" in bold
    tree.setHeaderHidden(true);
    tree.header()->setStretchLastSection(false);
    tree.header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    for (int i = 1; i <= 300; ++i)
        tree.addTopLevelItem(NewComputerNode(QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250 + 2),
                                             QStringLiteral("Active")));
    tree.addTopLevelItem(NewComputerNode(QStringLiteral("10.0.0.2"), QStringLiteral("Active")));
    tree.resize(200, 300);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    const int before = tree.columnWidth(0);

    // Every node at once: "Processing", and this machine's node (now with "localhost") bold in
    // "Fail".
    ServerIPAddress = QStringLiteral("10.0.0.2");
    tree.BatchChanges();
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tree.topLevelItem(i);
        SetComputerNodeState(item, NodeAddress(item),
                             NodeAddress(item) == QLatin1String("10.0.0.2") ? QStringLiteral("Fail")
                                                                             : QStringLiteral("Processing"));
    }
    EXPECT_EQ(tree.BusyNodeCount(), 300);

    // The column follows once the batches are over, sized as before to its captions.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return tree.header()->sectionResizeMode(0) == QHeaderView::ResizeToContents; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree.columnWidth(0) > before; }, 10000));
    EXPECT_EQ(tree.topLevelItem(300)->text(0), QStringLiteral("10.0.0.2 localhost [Fail]"));
    QFont bold = tree.font();
    bold.setBold(true);
    EXPECT_GT(tree.columnWidth(0), QFontMetrics(bold).horizontalAdvance(tree.topLevelItem(300)->text(0)));
    EXPECT_GT(tree.columnWidth(0), tree.fontMetrics().horizontalAdvance(tree.topLevelItem(299)->text(0)));
    ServerIPAddress = serverIp;
}
