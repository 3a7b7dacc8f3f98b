// The weekly schedule against the real server: read in table order, written as 24 updates in
// one transaction, so that a failing hour leaves the schedule as it was.

#include "core/store/schedulestore.h"
#include "support/testdb.h"

using namespace qm;
using qmtest::DatabaseTest;

namespace {

class ScheduleStoreTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
    }

    // The table as "hour|mon|...|sun" in hour order.
    QStringList table()
    {
        return db->rows(QStringLiteral("SELECT schedule_time, mon, tue, wed, thu, fri, sat, sun "
                                       "FROM zelvar_db.scheduling ORDER BY schedule_time"));
    }

    // The rows a grid should leave.
    static QStringList rowsOf(const ScheduleGrid &grid)
    {
        QStringList rows;
        for (int hour = 0; hour < ScheduleHourCount; ++hour)
            rows.append(QString::number(hour) + QLatin1Char('|') + ScheduleHourWords(grid, hour).join(QLatin1Char('|')));
        return rows;
    }

    static ScheduleGrid defaultGrid()
    {
        ScheduleGrid grid;
        grid.cells[0].fill(true);
        return grid;
    }
};

TEST_F(ScheduleStoreTest, ANewDatabaseHoldsHourZeroOnEveryDay)
{
    const std::vector<ScheduleRow> rows = ReadScheduleRows(mainConnection());
    ASSERT_EQ(rows.size(), 24u);
    ScheduleGrid grid;
    for (const ScheduleRow &row : rows)
        LoadScheduleRow(grid, row.hour, row.days);
    EXPECT_EQ(grid, defaultGrid());
}

TEST_F(ScheduleStoreTest, WritingMakesTheTableMatchTheGrid)
{
    ScheduleGrid grid;
    grid.cells[5][0] = true;    // Monday 05
    grid.cells[23][2] = true;   // Wednesday 23
    grid.cells[9][6] = true;    // Sunday 09
    WriteSchedule(mainConnection(), grid);
    EXPECT_EQ(table(), rowsOf(grid));

    // An empty grid writes "no" everywhere.
    WriteSchedule(mainConnection(), ScheduleGrid{});
    EXPECT_EQ(table(), rowsOf(ScheduleGrid{}));
}

TEST_F(ScheduleStoreTest, AFailingHourLeavesTheWholeOldSchedule)
{
    db->exec(QStringLiteral("CREATE TRIGGER zelvar_db.scheduling_refuse_noon BEFORE UPDATE ON zelvar_db.scheduling "
                            "FOR EACH ROW BEGIN IF NEW.schedule_time = 12 THEN "
                            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'hour 12 refused'; END IF; END"));
    ScheduleGrid grid;
    grid.cells[3].fill(true);
    try {
        WriteSchedule(mainConnection(), grid);
        FAIL() << "the refused hour did not fail the write";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("hour 12 refused"));
    }
    EXPECT_EQ(table(), rowsOf(defaultGrid()));
    // The connection is usable afterwards, outside any transaction.
    db->exec(QStringLiteral("DROP TRIGGER zelvar_db.scheduling_refuse_noon"));
    WriteSchedule(mainConnection(), grid);
    EXPECT_EQ(table(), rowsOf(grid));
}

TEST_F(ScheduleStoreTest, ALostConnectionLeavesTheOldSchedule)
{
    // A connection that does not connect again by itself (the main one does so on its next use).
    DbConnection connection;
    connection.open(qmtest::TestDbSettings(QStringLiteral("zelvar_db")));
    const QString id = connection.query(QStringLiteral("SELECT CONNECTION_ID()")).value(0);
    db->exec(QStringLiteral("KILL ") + id);
    EXPECT_THROW(WriteSchedule(connection, ScheduleGrid{}), DbError);
    EXPECT_EQ(table(), rowsOf(defaultGrid()));
}

TEST_F(ScheduleStoreTest, AMissingHourRowStaysMissing)
{
    db->exec(QStringLiteral("DELETE FROM zelvar_db.scheduling WHERE schedule_time=7"));
    ScheduleGrid grid;
    grid.cells[7].fill(true);
    WriteSchedule(mainConnection(), grid);
    QStringList expected = rowsOf(grid);
    expected.removeAt(7);
    EXPECT_EQ(table(), expected);
    EXPECT_EQ(ReadScheduleRows(mainConnection()).size(), 23u);
}

} // namespace
