/*
 * Reads and writes the scheduling table through one DbQuery. open loads every row, the getters
 * read the query's current row, and a write goes straight to the query's connection as one built
 * statement.
 */
#include "core/db/schedulingtable.h"

#include "core/schema/schema.h"

namespace qm {

void SchedulingTable::open()
{
    m_query.open(QStringLiteral("select * from scheduling"));
}

qint64 SchedulingTable::scheduleTime() const
{
    return m_query.integerByName(QStringLiteral("schedule_time"));
}

QString SchedulingTable::day(int weekday) const
{
    const QStringList &days = schema::SchedulingDayColumns();
    if (weekday < 0 || weekday >= days.size())
        throw DbError(QStringLiteral("Field index %1 out of range").arg(weekday));
    return m_query.fieldByName(days[weekday]);
}

QString SchedulingTable::UpdateStatement(int hour, const QStringList &words)
{
    const QStringList &days = schema::SchedulingDayColumns();
    QString statement = QStringLiteral("update scheduling set ");
    for (int i = 0; i < days.size(); ++i) {
        if (i > 0)
            statement += QLatin1String(" , ");
        // words.value(i) yields an empty text for a missing word, so a list shorter than the day
        // columns still sets every column, the rest to an empty text; SqlQuote escapes each word.
        statement += days[i] + QLatin1Char('=') + SqlQuote(words.value(i));
    }
    return statement + QLatin1String(" where schedule_time=") + QString::number(hour);
}

void SchedulingTable::writeHour(int hour, const QStringList &words)
{
    // Checked here because the write bypasses DbQuery, whose own connection check is private.
    if (!m_query.connection())
        throw DbError(QStringLiteral("The query has no database connection"));
    m_query.connection()->execute(UpdateStatement(hour, words));
}

} // namespace qm
