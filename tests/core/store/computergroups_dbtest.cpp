// Saving and deleting computer groups against the real server: membership is reset and re-added,
// and a failure between the statements leaves every group and membership as it was.

#include "core/db/dberror.h"
#include "core/store/computergroups.h"
#include "support/testdb.h"

using namespace qm;
using qmtest::DatabaseTest;

namespace {

class ComputerGroupsStoreTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
        db->exec(QStringLiteral("INSERT INTO zelvar_db.computer_group (_name,_details,_status) VALUES "
                                "(\"Lab\",\"lab\",1),(\"Office\",\"office\",1)"));
        db->exec(QStringLiteral("INSERT INTO zelvar_db.computer (_ip,_computer_group_id,_status) VALUES "
                                "(\"10.0.0.1\",1,1),(\"10.0.0.2\",1,1),(\"10.0.0.3\",2,1),(\"10.0.0.4\",0,1),"
                                "(\"10.0.0.5\",0,0)"));
    }

    // Every computer as "address:group", in id order.
    QStringList memberships()
    {
        return db->rows(QStringLiteral("SELECT _ip,_computer_group_id FROM zelvar_db.computer ORDER BY __id"));
    }
    QStringList groups()
    {
        return db->rows(QStringLiteral("SELECT __id,_name,_details,_status FROM zelvar_db.computer_group ORDER BY __id"));
    }
    // Makes the server refuse to put the computer of that address into any group.
    void refuseGrouping(const char *address)
    {
        db->exec(QStringLiteral("CREATE TRIGGER zelvar_db.refuse_group BEFORE UPDATE ON zelvar_db.computer FOR EACH ROW "
                                "IF NEW._ip = '%1' AND NEW._computer_group_id <> 0 THEN "
                                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF")
                     .arg(QLatin1String(address)));
    }
};

} // namespace

TEST_F(ComputerGroupsStoreTest, ListsAndMembers)
{
    const QList<GroupListRow> rows = LoadGroupListRows(mainConnection());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].name, QStringLiteral("Office"));
    EXPECT_EQ(rows[1].details, QStringLiteral("office"));
    EXPECT_EQ(rows[1].status, 1);
    EXPECT_EQ(AllComputerAddresses(mainConnection()).size(), 5);
    EXPECT_EQ(GroupMemberAddresses(mainConnection(), 1), (QStringList{QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")}));
    QStringList others = NonMemberAddresses(mainConnection(), 1);   // in the server's order
    others.sort();
    EXPECT_EQ(others, (QStringList{QStringLiteral("10.0.0.3"), QStringLiteral("10.0.0.4"), QStringLiteral("10.0.0.5")}));
}

TEST_F(ComputerGroupsStoreTest, NewGroupTakesExactlyItsMembersFromWhereverTheyWere)
{
    ComputerGroupEdit group;
    group.name = QStringLiteral("Lab2 \"east\"");
    group.details = QStringLiteral("second lab\\floor");
    group.active = false;
    group.members = {QStringLiteral("10.0.0.3"), QStringLiteral("10.0.0.4")};
    const int id = SaveComputerGroup(mainConnection(), group);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(groups().last(), QStringLiteral("3|Lab2 \"east\"|second lab\\floor|0"));
    EXPECT_EQ(memberships(), (QStringList{QStringLiteral("10.0.0.1|1"), QStringLiteral("10.0.0.2|1"),
                                          QStringLiteral("10.0.0.3|3"), QStringLiteral("10.0.0.4|3"),
                                          QStringLiteral("10.0.0.5|0")}));
    // Saving never changes a computer's own status.
    EXPECT_EQ(db->column(QStringLiteral("SELECT _status FROM zelvar_db.computer ORDER BY __id")),
              (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                           QStringLiteral("0")}));
}

TEST_F(ComputerGroupsStoreTest, UpdateResetsTheMembershipAndDeleteUngroups)
{
    ComputerGroupEdit group;
    group.id = 1;
    group.name = QStringLiteral("Lab renamed");
    group.details = QStringLiteral("lab");
    group.members = {QStringLiteral("10.0.0.2")};
    EXPECT_EQ(SaveComputerGroup(mainConnection(), group), 1);
    EXPECT_EQ(groups().first(), QStringLiteral("1|Lab renamed|lab|1"));
    EXPECT_EQ(memberships().mid(0, 3), (QStringList{QStringLiteral("10.0.0.1|0"), QStringLiteral("10.0.0.2|1"),
                                                    QStringLiteral("10.0.0.3|2")}));

    DeleteComputerGroup(mainConnection(), 2);
    EXPECT_EQ(groups(), QStringList{QStringLiteral("1|Lab renamed|lab|1")});
    EXPECT_EQ(memberships()[2], QStringLiteral("10.0.0.3|0"));
}

TEST_F(ComputerGroupsStoreTest, AFailureBetweenTheStatementsLeavesTheDatabaseAsItWas)
{
    const QStringList groupsBefore = groups();
    const QStringList membersBefore = memberships();
    refuseGrouping("10.0.0.4");

    // A new group: the insert and the first member ran before the refusal.
    ComputerGroupEdit fresh;
    fresh.name = QStringLiteral("Lab2");
    fresh.members = {QStringLiteral("10.0.0.3"), QStringLiteral("10.0.0.4")};
    EXPECT_THROW(SaveComputerGroup(mainConnection(), fresh), DbError);
    EXPECT_EQ(groups(), groupsBefore);
    EXPECT_EQ(memberships(), membersBefore);

    // An update: the rename and the reset of the old members ran before the refusal.
    ComputerGroupEdit update;
    update.id = 1;
    update.name = QStringLiteral("Renamed");
    update.members = {QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.4")};
    EXPECT_THROW(SaveComputerGroup(mainConnection(), update), DbError);
    EXPECT_EQ(groups(), groupsBefore);
    EXPECT_EQ(memberships(), membersBefore);

    // A delete: the members were ungrouped before the group row was refused.
    db->exec(QStringLiteral("CREATE TRIGGER zelvar_db.refuse_delete BEFORE DELETE ON zelvar_db.computer_group "
                            "FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    EXPECT_THROW(DeleteComputerGroup(mainConnection(), 1), DbError);
    EXPECT_EQ(groups(), groupsBefore);
    EXPECT_EQ(memberships(), membersBefore);

    // The connection is usable again afterwards: nothing is left half-open.
    EXPECT_EQ(mainConnection().query(QStringLiteral("SELECT @@in_transaction AS t")).value(QStringLiteral("t")),
              QStringLiteral("0"));
}
