#pragma once

// The weekly schedule of table scheduling: for an hour of the day, whether the scan passes
// run ("yes") or not ("no") on each weekday.

#include "core/db/dbconnection.h"

#include <QString>

namespace qm {

// The column of a weekday, Monday (1) to Sunday (7): "mon" .. "sun".
QString ScheduleWeekdayColumn(int weekday);
// The rows of one hour of the day (0 .. 23).
QString SelectScheduleHourStatement(int hour);

// The schedule's value for an hour and a weekday: the weekday's column of the last row of
// that hour; `fallback` when the hour has no row. Errors reach the caller as DbError.
QString ScheduleValueAt(DbConnection &connection, int hour, int weekday, const QString &fallback);

} // namespace qm
