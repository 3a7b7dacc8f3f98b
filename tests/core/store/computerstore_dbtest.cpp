// Reading computers, groups and the schedule over a connection: rows come back as plain
// values, in the order the tree shows them, and an address is only ever a quoted value.

#include "core/store/computerstore.h"
#include "core/store/schedulestore.h"
#include "support/testdb.h"

using namespace qm;
using qmtest::DatabaseTest;
using qmtest::TestDbSettings;

namespace {

// Fixture for the store reads: the base database setup must run before createInventoryDatabase, so
// the inventory tables exist before each test inserts rows.
class ComputerStoreTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
    }

    // Collects the addresses in row order, so one list comparison checks both membership and
    // order.
    QStringList addresses(const QList<ComputerRow> &rows)
    {
        QStringList list;
        for (const ComputerRow &row : rows)
            list.append(row.address);
        return list;
    }
};

TEST_F(ComputerStoreTest, GroupsAndTheirComputersComeInNameAndAddressOrder)
{
    // Group 3 has status 0, so LoadActiveGroups must skip it; Zeta is inserted before Alpha, so
    // the result shows sorting by name rather than by id.
    db->exec("INSERT INTO zelvar_db.computer_group (__id,_name,_status) VALUES (1,'Zeta',1),(2,'Alpha',1),(3,'Off',0)");
    db->exec("INSERT INTO zelvar_db.computer (_computer_group_id,_ip,_comp,_namespace,_username,_password,_method,"
             "_status) VALUES (1,'10.0.0.10','pc10','root\\\\CIMV2','admin','enc','wmi',1),"
             "(1,'10.0.0.9','pc9','','','','tcp',0),(0,'192.168.1.2','','','','','tcp',1),"
             "(0,'9.1.1.1','','','','','local',1)");

    const QList<ComputerGroupRow> groups = LoadActiveGroups(mainConnection());
    // Two groups remain: Alpha (id 2) comes before Zeta, and Off is left out.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].name, "Alpha");
    EXPECT_EQ(groups[0].id, 2);
    EXPECT_EQ(groups[1].name, "Zeta");

    const QList<ComputerRow> zeta = LoadComputersOfGroup(mainConnection(), 1);
    EXPECT_EQ(addresses(zeta), (QStringList{"10.0.0.9", "10.0.0.10"}));
    const ComputerRow &pc10 = zeta[1];
    EXPECT_GT(pc10.id, 0);
    EXPECT_EQ(pc10.groupId, 1);
    EXPECT_EQ(pc10.comp, "pc10");
    EXPECT_EQ(pc10.nameSpace, "root\\CIMV2");
    EXPECT_EQ(pc10.userName, "admin");
    EXPECT_EQ(pc10.storedPassword, "enc");
    EXPECT_EQ(pc10.method, "wmi");
    EXPECT_EQ(pc10.status, 1);

    EXPECT_EQ(addresses(LoadComputersOfGroup(mainConnection(), 0)), (QStringList{"9.1.1.1", "192.168.1.2"}));
    EXPECT_EQ(addresses(LoadComputersWithStatus(mainConnection(), 1)).size(), 3);
}

TEST_F(ComputerStoreTest, AnAddressIsAQuotedValueAndAMissingOneFindsNothing)
{
    db->exec("INSERT INTO zelvar_db.computer (_ip,_method,_status) VALUES ('10.0.0.1','tcp',1)");
    const std::optional<ComputerRow> found = FindComputerByAddress(mainConnection(), QStringLiteral("10.0.0.1"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->method, "tcp");
    EXPECT_FALSE(FindComputerByAddress(mainConnection(), QStringLiteral("10.0.0.2")).has_value());
    // This text would match every row if it were spliced into the statement unquoted. Finding
    // nothing shows it is compared as one whole address.
    EXPECT_FALSE(FindComputerByAddress(mainConnection(), QStringLiteral("x\" OR \"1\"=\"1")).has_value());
    // The count stays at 1, so the lookups changed no rows.
    EXPECT_EQ(db->value("SELECT COUNT(*) FROM zelvar_db.computer"), "1");
}

TEST_F(ComputerStoreTest, ComputersOfAStatusComeAPartAtATimeOnAConnectionOfTheirOwn)
{
    // Seq runs from 1 to 12: the group is seq MOD 3, even rows use wmi, and multiples of 4 get
    // status 0.
    db->exec("INSERT INTO zelvar_db.computer (_computer_group_id,_ip,_comp,_namespace,_username,_password,_method,"
             "_status) SELECT seq MOD 3,CONCAT('10.3.0.',seq),CONCAT('pc',seq),'root\\\\CIMV2','admin','enc',"
             "IF(seq MOD 2=0,'wmi','tcp'),IF(seq MOD 4=0,0,1) FROM mysql.seq_1_to_12");
    const QStringList active = addresses(LoadComputersWithStatus(mainConnection(), 1));
    // 12 rows minus seq 4, 8 and 12 leaves 9.
    ASSERT_EQ(active.size(), 9);

    ComputerRowStream stream(TestDbSettings(QStringLiteral("zelvar_db")), 1);
    QList<ComputerRow> rows;
    QList<qsizetype> parts;
    while (!stream.atEnd()) {
        // Each call yields at most 4 rows, so 9 rows arrive as 4, 4 and 1, and atEnd turns true
        // after the third part.
        const QList<ComputerRow> part = stream.next(4);
        parts.append(part.size());
        rows += part;
        // The window's own connection is free meanwhile.
        EXPECT_EQ(db->value("SELECT COUNT(*) FROM zelvar_db.computer"), "12");
    }
    EXPECT_EQ(parts, (QList<qsizetype>{4, 4, 1}));
    // The stream returns the same rows in the same order as the one-shot read.
    EXPECT_EQ(addresses(rows), active);
    // These are the values seq 2 gets: 2 is even, so wmi, and 2 MOD 3 = 2.
    EXPECT_EQ(rows[1].method, "wmi");
    EXPECT_EQ(rows[1].groupId, 2);
}

TEST_F(ComputerStoreTest, TheLastRowOfAnHourDecidesAndAnHourWithoutRowsGivesTheFallback)
{
    // Removing the preset rows leaves only the two inserted rows for hour 5.
    db->exec("DELETE FROM zelvar_db.scheduling");
    db->exec("INSERT INTO zelvar_db.scheduling (schedule_time,mon,tue,wed,thu,fri,sat,sun) VALUES "
             "(5,'yes','no','no','no','no','no','no'),(5,'no','no','no','no','no','no','yes')");
    // Weekday 1 reads mon. The first row says yes and the last says no, and the result is no, so
    // the last row decides. Weekday 7 reads sun, and hour 6 has no rows, so the fallback comes
    // back.
    EXPECT_EQ(ScheduleValueAt(mainConnection(), 5, 1, QStringLiteral("no")), "no");
    EXPECT_EQ(ScheduleValueAt(mainConnection(), 5, 7, QStringLiteral("no")), "yes");
    EXPECT_EQ(ScheduleValueAt(mainConnection(), 6, 7, QStringLiteral("fallback")), "fallback");
}

} // namespace
