// The fixed statements of the computer tree, the scan passes and the schedule, as text.

#include "core/store/computerstore.h"
#include "core/store/schedulestore.h"

#include <gtest/gtest.h>

using namespace qm;

TEST(ComputerStoreStatements, TheFixedStatementsReadAsTheServerExpectsThem)
{
    EXPECT_EQ(SelectActiveGroupsStatement(), "SELECT * FROM computer_group WHERE _status=1 ORDER BY _name");
    EXPECT_EQ(SelectComputersWithStatusStatement(1), "SELECT * FROM computer WHERE _status=1");
    EXPECT_EQ(SelectComputersOfGroupStatement(0),
              QStringLiteral("SELECT * FROM computer WHERE _computer_group_id=0") + QLatin1String(AddressOrderClause));
    EXPECT_TRUE(SelectComputersOfGroupStatement(42).startsWith(
        QStringLiteral("SELECT * FROM computer WHERE _computer_group_id=42 ORDER BY LENGTH(")));
    EXPECT_EQ(SelectScheduleHourStatement(7), "select * from scheduling where schedule_time=7");
}

TEST(ComputerStoreStatements, WeekdaysNameTheirScheduleColumnsFromMonday)
{
    const char *const expected[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    for (int weekday = 1; weekday <= 7; ++weekday)
        EXPECT_EQ(ScheduleWeekdayColumn(weekday), expected[weekday - 1]) << weekday;
}
