/*
 * Keeps the editor's rule of one checked hour per weekday in a single place, SetScheduleCell,
 * which SetScheduleHourRow, ClearScheduleGrid and LoadScheduleRow all go through. Because a
 * checked cell clears the other hours of its weekday, the order in which rows are applied decides
 * which hour remains. ScheduleIsValid checks the same rule on a finished grid, and
 * ScheduleHourWords turns one hour back into the yes/no words that are stored.
 */
#include "core/store/schedulegrid.h"

namespace qm {

namespace {

constexpr char kYes[] = "yes";
constexpr char kNo[] = "no";

} // namespace

// Counts all 168 cells, so a grid that passes ScheduleIsValid gives at most 7.
int ScheduleGrid::checkedCount() const
{
    int count = 0;
    for (const auto &hour : cells)
        for (bool checked : hour)
            count += checked ? 1 : 0;
    return count;
}

void SetScheduleCell(ScheduleGrid &grid, int weekday, int hour, bool checked)
{
    // The weekday must be 0 to 6 and the hour 0 to 23, because std::array's [] does not check its
    // index.
    grid.cells[hour][weekday] = checked;
    // Unchecking changes only this cell, so a weekday can end up with no checked hour.
    if (!checked)
        return;
    for (int other = 0; other < ScheduleHourCount; ++other) {
        if (other != hour)
            grid.cells[other][weekday] = false;
    }
}

void SetScheduleHourRow(ScheduleGrid &grid, int hour, bool checked)
{
    for (int weekday = 0; weekday < ScheduleDayCount; ++weekday)
        SetScheduleCell(grid, weekday, hour, checked);
}

void ClearScheduleGrid(ScheduleGrid &grid, const ScheduleHourChecks &hourChecks)
{
    // Rows run from hour 0 to 23, so the last checked hour wins. With checks at 3 and 9, hour 9's
    // row clears hour 3, and every weekday keeps only 9.
    for (int hour = 0; hour < ScheduleHourCount; ++hour)
        SetScheduleHourRow(grid, hour, hourChecks[hour]);
}

void LoadScheduleRow(ScheduleGrid &grid, qint64 hour, const QStringList &days)
{
    // The hour is still the table's qint64; rows out of range are dropped before it is narrowed to
    // int.
    if (hour < 0 || hour >= ScheduleHourCount)
        return;
    for (int weekday = 0; weekday < ScheduleDayCount; ++weekday)
        SetScheduleCell(grid, weekday, int(hour), days.value(weekday) == QLatin1String(kYes));
}

bool ScheduleIsValid(const ScheduleGrid &grid)
{
    for (int weekday = 0; weekday < ScheduleDayCount; ++weekday) {
        bool seen = false;
        for (int hour = 0; hour < ScheduleHourCount; ++hour) {
            if (!grid.cells[hour][weekday])
                continue;
            // A second checked hour in the same weekday column is enough to fail.
            if (seen)
                return false;
            seen = true;
        }
    }
    return true;
}

QString CheckBoxToYesNo(bool checked)
{
    return QString::fromLatin1(checked ? kYes : kNo);
}

QStringList ScheduleHourWords(const ScheduleGrid &grid, int hour)
{
    QStringList words;
    for (int weekday = 0; weekday < ScheduleDayCount; ++weekday)
        words.append(CheckBoxToYesNo(grid.cells[hour][weekday]));
    return words;
}

} // namespace qm
