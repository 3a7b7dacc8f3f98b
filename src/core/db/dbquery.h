#pragma once

// A query bound to a connection, in the manner of the data modules' query components: it holds
// a statement text, runs it either as a result-returning statement (open) or as one that
// returns none (execSql), and while open steps through the rows of its result.

#include "core/db/dbconnection.h"
#include "core/db/dbresult.h"

#include <QString>

namespace qm {

class DbQuery
{
public:
    explicit DbQuery(DbConnection *connection = nullptr) : m_connection(connection) {}

    void setConnection(DbConnection *connection) { m_connection = connection; }
    DbConnection *connection() const { return m_connection; }

    void setSql(const QString &sql) { m_sql = sql; }
    const QString &sql() const { return m_sql; }

    // Closes, runs the statement and keeps its rows, positioned on the first. Throws DbError.
    void open();
    void open(const QString &sql);
    // Closes, runs the statement and returns the number of affected rows. Throws DbError.
    quint64 execSql();
    quint64 execSql(const QString &sql);
    void close();
    bool isActive() const { return m_active; }

    // The cursor over the open result (an inactive query is at its end).
    bool eof() const { return !m_active || m_result.eof(); }
    void next() { m_result.next(); }
    // The current row's field by column name (case-insensitive); a NULL reads as "". Throws
    // DbError for an unknown column or past the last row.
    QString fieldByName(const QString &name) const;
    qint64 integerByName(const QString &name) const;
    const DbResult &result() const { return m_result; }

private:
    DbConnection &requireConnection() const;

    DbConnection *m_connection = nullptr;
    QString m_sql;
    DbResult m_result;
    bool m_active = false;
};

} // namespace qm
