// The scheduler reads the hour and the weekday of its clock from the real schedule table.

#include "core/scheduler.h"

#include "support/testdb.h"

using namespace qm;
using qmtest::DatabaseTest;

namespace {

class SchedulerTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
        db->exec("DELETE FROM zelvar_db.scheduling");
        // Hour 9: only Wednesday runs.
        db->exec("INSERT INTO zelvar_db.scheduling (schedule_time,mon,tue,wed,thu,fri,sat,sun) VALUES "
                 "(9,'no','no','yes','no','no','no','no')");
    }
};

TEST_F(SchedulerTest, TheClocksHourAndWeekdayPickTheValue)
{
    // 2026-12-09 is a Wednesday.
    const Scheduler wednesdayNine([] { return QDateTime(QDate(2026, 12, 9), QTime(9, 30)); });
    EXPECT_EQ(wednesdayNine.Decide(mainConnection(), false), ScheduleDecision::Start);
    EXPECT_EQ(wednesdayNine.Decide(mainConnection(), true), ScheduleDecision::Nothing);

    const Scheduler thursdayNine([] { return QDateTime(QDate(2026, 12, 10), QTime(9, 0)); });
    EXPECT_EQ(thursdayNine.Decide(mainConnection(), true), ScheduleDecision::Stop);

    // An hour without a row counts as "no".
    const Scheduler wednesdayTen([] { return QDateTime(QDate(2026, 12, 9), QTime(10, 0)); });
    EXPECT_EQ(wednesdayTen.Decide(mainConnection(), true), ScheduleDecision::Stop);
}

} // namespace
