/*
 * Decides each hour whether the scan passes should start or stop, going by the schedule row for
 * the current hour and weekday. The instance method reads the clock and the database, then hands
 * the value to the static method, which holds the whole rule and can be called without a
 * connection.
 */
#include "core/scheduler.h"

#include "core/appcontrol.h"
#include "core/store/schedulestore.h"

namespace qm {

Scheduler::Scheduler(std::function<QDateTime()> clock)
    : m_clock(std::move(clock))
{
}

ScheduleDecision Scheduler::Decide(DbConnection &connection, bool passesRunning) const
{
    // When no clock was injected, the program's current time is used.
    const QDateTime now = m_clock ? m_clock() : CurrentDateTime();
    // The hour is 0..23 and Qt's dayOfWeek is 1 (Monday) to 7 (Sunday). "no" is the value when no
    // row matches.
    const QString value =
        ScheduleValueAt(connection, now.time().hour(), now.date().dayOfWeek(), QStringLiteral("no"));
    return Decide(value, passesRunning);
}

ScheduleDecision Scheduler::Decide(const QString &scheduleValue, bool passesRunning)
{
    if (scheduleValue == QLatin1String("yes") && !passesRunning)
        return ScheduleDecision::Start;
    if (scheduleValue == QLatin1String("no") && passesRunning)
        return ScheduleDecision::Stop;
    return ScheduleDecision::Nothing;
}

} // namespace qm
