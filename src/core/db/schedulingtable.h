#pragma once

// The table component over scheduling: opened, it holds every row of the weekly schedule in
// the order the server returns them (fields schedule_time, an hour 0 to 23, and mon .. sun,
// "yes" or "no"); it also writes one hour's seven words back.

#include "core/db/dbquery.h"

#include <QStringList>

namespace qm {

class SchedulingTable
{
public:
    explicit SchedulingTable(DbConnection *connection = nullptr) : m_query(connection) {}

    void setConnection(DbConnection *connection) { m_query.setConnection(connection); }

    // Reads the whole table ("select * from scheduling"). Throws DbError.
    void open();
    void close() { m_query.close(); }
    bool isActive() const { return m_query.isActive(); }
    bool eof() const { return m_query.eof(); }
    void next() { m_query.next(); }

    // The current row: schedule_time as an integer, and the text of one weekday's column
    // (0 = mon .. 6 = sun). Throw DbError.
    qint64 scheduleTime() const;
    QString day(int weekday) const;

    // "update scheduling set mon="<w0>" , tue="<w1>" , ... , sun="<w6>" where schedule_time=<hour>"
    static QString UpdateStatement(int hour, const QStringList &words);
    // Runs UpdateStatement on the table's connection (a missing hour row stays missing).
    // Throws DbError.
    void writeHour(int hour, const QStringList &words);

private:
    DbQuery m_query;
};

} // namespace qm
