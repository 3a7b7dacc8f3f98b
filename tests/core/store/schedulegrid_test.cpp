/*
 * Checks ScheduleGrid, a 24-hour by 7-weekday check grid whose cells are indexed [hour][weekday]
 * while cell() takes the weekday first. LoadScheduleRow turns the "yes"/"no" texts of one hour
 * into checks, and each weekday keeps a single hour, the last one loaded with an exact "yes".
 * SetScheduleCell and SetScheduleHourRow move hours around, ClearScheduleGrid follows the hour
 * check boxes, and ScheduleIsValid allows at most one hour per weekday. ScheduleUpdateStatements
 * writes one update per hour, in hour order.
 */
#include "core/store/schedulegrid.h"
#include "core/store/schedulestore.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace qm;

namespace {

// Weekday indexes 0 to 6, Monday first.
enum Day { Mon, Tue, Wed, Thu, Fri, Sat, Sun };

// The checked cells as (weekday, hour) pairs, Monday first.
std::vector<std::pair<int, int>> Checked(const ScheduleGrid &grid)
{
    // Walking weekdays in the outer loop lists the pairs Monday first, then by rising hour.
    std::vector<std::pair<int, int>> cells;
    for (int weekday = 0; weekday < ScheduleDayCount; ++weekday)
        for (int hour = 0; hour < ScheduleHourCount; ++hour)
            if (grid.cell(weekday, hour))
                cells.emplace_back(weekday, hour);
    return cells;
}

// Builds ScheduleDayCount texts: Monday's text, then others for the remaining days.
QStringList Days(const char *monday, const char *others = "no")
{
    QStringList days{QString::fromLatin1(monday)};
    for (int i = 1; i < ScheduleDayCount; ++i)
        days.append(QString::fromLatin1(others));
    return days;
}

// Note the index order: hour first, weekday second.
ScheduleGrid HourOnEveryDay(int hour)
{
    ScheduleGrid grid;
    for (int weekday = 0; weekday < ScheduleDayCount; ++weekday)
        grid.cells[hour][weekday] = true;
    return grid;
}

TEST(ScheduleGrid, TheDefaultTableLoadsAsHourZeroOnEveryDay)
{
    ScheduleGrid grid;
    // Hour 0 says yes on every day and every other hour says no.
    for (int hour = 0; hour < ScheduleHourCount; ++hour)
        LoadScheduleRow(grid, hour, Days(hour == 0 ? "yes" : "no", hour == 0 ? "yes" : "no"));
    EXPECT_EQ(grid, HourOnEveryDay(0));
}

TEST(ScheduleGrid, LoadingKeepsTheLastYesOfAWeekdayAndOnlyExactYes)
{
    ScheduleGrid grid;
    LoadScheduleRow(grid, 2, Days("yes"));
    LoadScheduleRow(grid, 7, Days("yes"));
    // Only an exact lower-case "yes" checks a cell, so hour 3 checks nothing, and Monday keeps
    // hour 7 from the later of the two yes rows.
    LoadScheduleRow(grid, 3, {"no", "Yes", "YES", "yes ", "", "y", "no"});
    LoadScheduleRow(grid, 24, Days("yes", "yes"));   // no such hour: skipped
    LoadScheduleRow(grid, -1, Days("yes", "yes"));
    EXPECT_EQ(Checked(grid), (std::vector<std::pair<int, int>>{{Mon, 7}}));
}

TEST(ScheduleGrid, ARowWithMissingColumnsLoadsThemUnchecked)
{
    ScheduleGrid grid = HourOnEveryDay(4);
    // A one-column row checks Monday and leaves Tuesday to Sunday unchecked, which clears their
    // earlier check at hour 4.
    LoadScheduleRow(grid, 4, {"yes"});
    EXPECT_EQ(Checked(grid), (std::vector<std::pair<int, int>>{{Mon, 4}}));
}

TEST(ScheduleGrid, CheckingACellMovesTheWeekdaysHour)
{
    ScheduleGrid grid = HourOnEveryDay(0);
    // Checking Tue at 3 moves Tuesday off hour 0, then checking at 9 moves it again; the other
    // days stay at hour 0.
    SetScheduleCell(grid, Tue, 3, true);
    SetScheduleCell(grid, Tue, 9, true);
    ScheduleGrid expected = HourOnEveryDay(0);
    expected.cells[0][Tue] = false;
    expected.cells[9][Tue] = true;
    EXPECT_EQ(grid, expected);

    // Unchecking touches nothing else.
    SetScheduleCell(grid, Tue, 9, false);
    // Only the unchecked cell changes.
    expected.cells[9][Tue] = false;
    EXPECT_EQ(grid, expected);
}

TEST(ScheduleGrid, AnHourRowSetsThatHourOnEveryDay)
{
    ScheduleGrid grid = HourOnEveryDay(0);
    // The Friday move to 20 is undone: setting hour row 5 puts every weekday at 5 and clears their
    // other hours, and unchecking it then leaves nothing checked.
    SetScheduleCell(grid, Fri, 20, true);
    SetScheduleHourRow(grid, 5, true);
    EXPECT_EQ(grid, HourOnEveryDay(5));
    SetScheduleHourRow(grid, 5, false);
    EXPECT_EQ(grid.checkedCount(), 0);

    // Unchecking an hour row clears only that hour.
    grid = HourOnEveryDay(8);
    // Hour 9 had no checks, so hour 8 stays as it was.
    SetScheduleHourRow(grid, 9, false);
    EXPECT_EQ(grid, HourOnEveryDay(8));
}

TEST(ScheduleGrid, ClearAllFollowsTheHourCheckBoxes)
{
    ScheduleGrid grid = HourOnEveryDay(0);
    SetScheduleCell(grid, Sun, 23, true);
    // With no hour box checked every cell is cleared.
    ClearScheduleGrid(grid, ScheduleHourChecks{});
    EXPECT_EQ(grid.checkedCount(), 0);

    ScheduleHourChecks hours{};
    hours[5] = true;
    // One checked box, hour 5, puts every weekday at 5.
    ClearScheduleGrid(grid, hours);
    EXPECT_EQ(grid, HourOnEveryDay(5));

    // With several hour boxes checked the highest one wins on every weekday.
    hours[17] = true;
    // With hours 5 and 17 both checked, every weekday lands on 17.
    ClearScheduleGrid(grid, hours);
    EXPECT_EQ(grid, HourOnEveryDay(17));
}

TEST(ScheduleGrid, AtMostOneHourPerWeekdayIsValid)
{
    ScheduleGrid grid;
    EXPECT_TRUE(ScheduleIsValid(grid));   // no hour at all is allowed
    grid.cells[3][Mon] = true;
    grid.cells[7][Tue] = true;
    grid.cells[23][Sun] = true;
    EXPECT_TRUE(ScheduleIsValid(grid));
    // Sunday now has both 0 and 23, which breaks the one-hour rule.
    grid.cells[0][Sun] = true;
    EXPECT_FALSE(ScheduleIsValid(grid));
}

TEST(ScheduleStatements, TwentyFourUpdatesInHourOrder)
{
    ScheduleGrid grid;
    grid.cells[5][Mon] = true;
    grid.cells[23][Sun] = true;
    const QStringList statements = ScheduleUpdateStatements(grid);
    // There are always 24 statements, indexed by hour. Each writes "yes" or "no" in double quotes
    // for mon to sun, separated by " , ".
    ASSERT_EQ(statements.size(), 24);
    EXPECT_EQ(statements[5], QStringLiteral("update scheduling set mon=\"yes\" , tue=\"no\" , wed=\"no\" , thu=\"no\" , "
                                            "fri=\"no\" , sat=\"no\" , sun=\"no\" where schedule_time=5"));
    EXPECT_EQ(statements[0], QStringLiteral("update scheduling set mon=\"no\" , tue=\"no\" , wed=\"no\" , thu=\"no\" , "
                                            "fri=\"no\" , sat=\"no\" , sun=\"no\" where schedule_time=0"));
    EXPECT_TRUE(statements[23].endsWith(QStringLiteral("sun=\"yes\" where schedule_time=23")));
    for (int hour = 0; hour < 24; ++hour)
        EXPECT_TRUE(statements[hour].endsWith(QStringLiteral(" where schedule_time=%1").arg(hour)));
}

} // namespace
