// The computer tree's index against a walk of the tree in item order, after each of the ways a
// node is added, removed, moved or edited; a batch of changes that lengthen the captions
// leaves a column wide enough for every one of them; changes of the nodes are drawn without
// laying out the tree again; and every row is as high as one with a state image.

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

namespace {

// The tree, counting how often the view lays out all its nodes.
class CountingTree : public ComputerTreeWidget
{
public:
    void doItemsLayout() override
    {
        ++layouts;
        ComputerTreeWidget::doItemsLayout();
    }
    int layouts = 0;
};

} // namespace

TEST(ComputerTreeWidget, StateChangesDrawTheNodesAgainWithoutLayingOutTheTree)
{
    CountingTree tree;
    tree.setItemDelegate(new ComputerTreeDelegate(&tree));
    tree.setHeaderHidden(true);
    tree.header()->setStretchLastSection(false);
    tree.header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    QTreeWidgetItem *group = Group("Lab");
    tree.addTopLevelItem(group);
    for (int i = 0; i < 2000; ++i) {
        QTreeWidgetItem *node =
            NewComputerNode(QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250), QStringLiteral("Active"), i + 1);
        if (i % 2)
            group->addChild(node);
        else
            tree.addTopLevelItem(node);
    }
    tree.expandAll();
    tree.resize(200, 300);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QTest::qWait(50);
    tree.layouts = 0;

    // A pass and its outcomes: every node changes twice, in an order unlike the tree's.
    int paints = 0;
    struct PaintCounter : QObject
    {
        int *count;
        explicit PaintCounter(int *c) : count(c) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            *count += event->type() == QEvent::Paint;
            return false;
        }
    } counter(&paints);
    tree.viewport()->installEventFilter(&counter);
    const QList<QTreeWidgetItem *> nodes = TreeNodesInOrder(&tree);
    for (const char *state : {"Processing", "Fail"}) {
        tree.BatchChanges();
        for (qsizetype i = nodes.size() - 1; i >= 0; --i)
            if (NodeKind(nodes[i]) == TreeNodeKind::Computer)
                SetComputerNodeState(nodes[i], NodeAddress(nodes[i]), QString::fromLatin1(state));
        QTest::qWait(20);
    }
    EXPECT_EQ(tree.BusyNodeCount(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints > 0; }, 10000));
    // The column is fitted to the new captions again, and still nothing was laid out.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return tree.header()->sectionResizeMode(0) == QHeaderView::ResizeToContents; }, 10000));
    QTest::qWait(20);
    EXPECT_EQ(tree.layouts, 0);
    EXPECT_EQ(tree.topLevelItem(1)->text(0), QStringLiteral("10.0.0.0 [Fail]"));
}

TEST(ComputerTreeWidget, EveryRowIsAsHighAsOneWithAStateImage)
{
    // How high a computer's row is on its own, in a plain tree.
    QTreeWidget plain;
    plain.setHeaderHidden(true);
    plain.addTopLevelItem(Computer("10.0.0.5", "Fail", 1));
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    const int imageRow = plain.visualItemRect(plain.topLevelItem(0)).height();

    ComputerTreeWidget tree;
    tree.setItemDelegate(new ComputerTreeDelegate(&tree));
    tree.setHeaderHidden(true);
    // "ALL PC" first, without an image: the rows take the height of the first.
    tree.addTopLevelItem(NewTreeNode(TreeNodeKind::AllComputers, QStringLiteral("ALL PC")));
    QTreeWidgetItem *group = Group("Lab");
    tree.addTopLevelItem(group);
    group->addChild(Computer("10.0.0.5", "Fail", 1));
    tree.expandAll();
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    for (QTreeWidgetItem *item : TreeNodesInOrder(&tree))
        EXPECT_GE(tree.visualItemRect(item).height(), imageRow) << item->text(0).toStdString();
}
