#pragma once

// The decision of the weekly schedule, taken on each tick of the main window's schedule timer:
// when the schedule marks the current hour of today "yes" and the hourly scan passes are off,
// they start; when it marks it "no" and they run, they stop; otherwise nothing changes (an hour
// without a row counts as "no"; any other value changes nothing). The time comes from the
// injectable clock (CurrentDateTime unless given).

#include "core/db/dbconnection.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace qm {

enum class ScheduleDecision { Nothing, Start, Stop };

class Scheduler
{
public:
    explicit Scheduler(std::function<QDateTime()> clock = {});

    // Reads the schedule's value for now and decides; errors reach the caller as DbError.
    ScheduleDecision Decide(DbConnection &connection, bool passesRunning) const;
    // The decision for a value of the schedule.
    static ScheduleDecision Decide(const QString &scheduleValue, bool passesRunning);

private:
    std::function<QDateTime()> m_clock;
};

} // namespace qm
