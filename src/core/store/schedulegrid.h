#pragma once

// The weekly schedule as the schedule editor shows it: 24 hours by 7 weekdays, one cell per
// weekday and hour, checked when service scheduling is switched on in that hour of that day.
// The rules here are the editor's: checking a cell moves the weekday's one checked hour there,
// an hour row sets that hour on every weekday, and a schedule is valid with at most one hour
// per weekday.

#include <QString>
#include <QStringList>

#include <array>

namespace qm {

inline constexpr int ScheduleHourCount = 24;
inline constexpr int ScheduleDayCount = 7;

// cells[hour][weekday], weekday 0 = Monday .. 6 = Sunday.
struct ScheduleGrid
{
    std::array<std::array<bool, ScheduleDayCount>, ScheduleHourCount> cells{};

    bool cell(int weekday, int hour) const { return cells[hour][weekday]; }
    int checkedCount() const;
    bool operator==(const ScheduleGrid &) const = default;
};

using ScheduleHourChecks = std::array<bool, ScheduleHourCount>;

// Sets one cell; a cell that becomes checked clears the other 23 hours of its weekday.
void SetScheduleCell(ScheduleGrid &grid, int weekday, int hour, bool checked);
// Sets the cells of one hour, Monday to Sunday, through SetScheduleCell: checking an hour
// row leaves that hour alone on every weekday; unchecking it clears only that hour.
void SetScheduleHourRow(ScheduleGrid &grid, int hour, bool checked);
// "Clear All": every hour row, 0 to 23, takes the state of its hour check box.
void ClearScheduleGrid(ScheduleGrid &grid, const ScheduleHourChecks &hourChecks);
// One row of table scheduling read into the grid: an hour 0 to 23 sets its seven cells,
// each checked only for the exact text "yes"; a row of another hour changes nothing.
void LoadScheduleRow(ScheduleGrid &grid, qint64 hour, const QStringList &days);
// True when no weekday has more than one checked hour (none at all is valid).
bool ScheduleIsValid(const ScheduleGrid &grid);
// "yes" for a checked cell, else "no".
QString CheckBoxToYesNo(bool checked);
// The seven words of one hour, Monday first.
QStringList ScheduleHourWords(const ScheduleGrid &grid, int hour);

} // namespace qm
