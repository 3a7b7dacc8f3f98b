#pragma once

// The weekly schedule of table scheduling: one row per hour of the day (schedule_time 0 to 23)
// with one column per weekday, "yes" when the scan passes run in that hour of that day, "no"
// when not. The scheduler asks one hour's value; the schedule editor reads and writes the
// whole table.

#include "core/db/dbconnection.h"
#include "core/store/schedulegrid.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace qm {

// The column of a weekday, Monday (1) to Sunday (7): "mon" .. "sun".
QString ScheduleWeekdayColumn(int weekday);
// The rows of one hour of the day (0 .. 23).
QString SelectScheduleHourStatement(int hour);

// The schedule's value for an hour and a weekday: the weekday's column of the last row of
// that hour; `fallback` when the hour has no row. Errors reach the caller as DbError.
QString ScheduleValueAt(DbConnection &connection, int hour, int weekday, const QString &fallback);

// One row of table scheduling as the server returns it.
struct ScheduleRow
{
    qint64 hour = 0;      // schedule_time
    QStringList days;     // mon .. sun
};

// Every row of the table in the order the server returns them ("select * from scheduling").
// Throws DbError.
std::vector<ScheduleRow> ReadScheduleRows(DbConnection &connection);

// The 24 statements that store the grid, hours 0 to 23:
// update scheduling set mon="yes" , tue="no" , ... , sun="no" where schedule_time=<hour>
QStringList ScheduleUpdateStatements(const ScheduleGrid &grid);

// Runs the 24 statements in one transaction: when one fails the table keeps the schedule it
// had before, and the failure (DbError) reaches the caller. An hour whose row is missing stays
// missing.
void WriteSchedule(DbConnection &connection, const ScheduleGrid &grid);

} // namespace qm
