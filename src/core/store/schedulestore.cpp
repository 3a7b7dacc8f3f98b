#include "core/store/schedulestore.h"

#include "core/db/dbquery.h"

namespace qm {

QString ScheduleWeekdayColumn(int weekday)
{
    static const char *const columns[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    return QString::fromLatin1(columns[weekday - 1]);
}

QString SelectScheduleHourStatement(int hour)
{
    return QStringLiteral("select * from scheduling where schedule_time=") + QString::number(hour);
}

QString ScheduleValueAt(DbConnection &connection, int hour, int weekday, const QString &fallback)
{
    QString value = fallback;
    DbQuery query(&connection);
    query.open(SelectScheduleHourStatement(hour));
    // The row read last decides.
    for (; !query.eof(); query.next())
        value = query.fieldByName(ScheduleWeekdayColumn(weekday));
    return value;
}

} // namespace qm
