// A generated database is one the program could have made: its groups exist, so the main
// window's tree shows every generated computer, under its group or on its own.

#include "dbgen.h"

#include "core/database.h"
#include "ui/main/mainwindowdbtest.h"

using namespace qmtest;

TEST_F(MainWindowDbTest, EveryGeneratedComputerShowsInTheTree)
{
    qmbench::DbGenOptions options;
    options.computers = 31;
    options.generations = 1;
    options.programs = 2;
    qmbench::GenerateInventoryDatabase(db->connection(), options);
    ASSERT_TRUE(qm::ConnectDatabase(qm::ConnectInventoryDatabase));

    // The groups as the groups dialog keeps them: named, active.
    EXPECT_EQ(db->rows(QStringLiteral("SELECT _name,_details,_status FROM zelvar_db.computer_group ORDER BY __id")),
              QStringList({"Group 01||1", "Group 02||1", "Group 03||1", "Group 04||1", "Group 05||1", "Group 06||1",
                           "Group 07||1", "Group 08||1", "Group 09||1", "Group 10||1"}));
    EXPECT_EQ(db->value(QStringLiteral("SELECT COUNT(*) FROM zelvar_db.computer WHERE _computer_group_id<>0")),
              QStringLiteral("10"));

    createForm();
    form->BuildComputerTree();
    QStringList shown;
    int groupNodes = 0;
    for (const QTreeWidgetItem *item : qm::TreeNodesInOrder(Find<QTreeWidget>(*form, "TntTreeView"))) {
        if (qm::NodeKind(item) == qm::TreeNodeKind::Computer)
            shown.append(qm::NodeAddress(item));
        else if (qm::NodeKind(item) == qm::TreeNodeKind::Group)
            ++groupNodes;
    }
    EXPECT_EQ(groupNodes, 10);
    QStringList generated = db->column(QStringLiteral("SELECT _ip FROM zelvar_db.computer"));
    ASSERT_EQ(generated.size(), 31);
    shown.sort();
    generated.sort();
    EXPECT_EQ(shown, generated);
}
