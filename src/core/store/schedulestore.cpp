/*
 * Connects ScheduleGrid with table scheduling. The scheduler reads one hour's value through
 * DbQuery, the editor reads every row through SchedulingTable, and a write sends one update
 * statement per hour inside a DbTransaction. The weekday is 1-based in ScheduleWeekdayColumn, but
 * the grid's weekday is 0-based.
 */
#include "core/store/schedulestore.h"

#include "core/db/dbquery.h"
#include "core/db/dbtransaction.h"
#include "core/db/schedulingtable.h"

namespace qm {

QString ScheduleWeekdayColumn(int weekday)
{
    static const char *const columns[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    // Weekday 3 reads columns[2], "wed". Only 1 to 7 index the array.
    return QString::fromLatin1(columns[weekday - 1]);
}

QString SelectScheduleHourStatement(int hour)
{
    // The hour is written as a number, so it needs no quoting.
    return QStringLiteral("select * from scheduling where schedule_time=") + QString::number(hour);
}

QString ScheduleValueAt(DbConnection &connection, int hour, int weekday, const QString &fallback)
{
    // The fallback is returned unchanged when the query returns no row for that hour.
    QString value = fallback;
    DbQuery query(&connection);
    query.open(SelectScheduleHourStatement(hour));
    // The row read last decides.
    for (; !query.eof(); query.next())
        value = query.fieldByName(ScheduleWeekdayColumn(weekday));
    return value;
}

std::vector<ScheduleRow> ReadScheduleRows(DbConnection &connection)
{
    SchedulingTable table(&connection);
    table.open();
    std::vector<ScheduleRow> rows;
    for (; !table.eof(); table.next()) {
        ScheduleRow row;
        // The hour is kept as read, even outside 0 to 23; LoadScheduleRow drops such rows later.
        row.hour = table.scheduleTime();
        for (int weekday = 0; weekday < ScheduleDayCount; ++weekday)
            row.days.append(table.day(weekday));
        rows.push_back(std::move(row));
    }
    table.close();
    return rows;
}

QStringList ScheduleUpdateStatements(const ScheduleGrid &grid)
{
    QStringList statements;
    for (int hour = 0; hour < ScheduleHourCount; ++hour)
        statements.append(SchedulingTable::UpdateStatement(hour, ScheduleHourWords(grid, hour)));
    return statements;
}

void WriteSchedule(DbConnection &connection, const ScheduleGrid &grid)
{
    DbTransaction transaction(connection);
    for (const QString &statement : ScheduleUpdateStatements(grid))
        connection.execute(statement);
    // Commit is reached only after all 24 statements have run; a DbError thrown by execute leaves
    // the scope before it.
    transaction.commit();
}

} // namespace qm
