/*
 * Implements DbQuery's run-and-read cycle. open and execSql both close first, so a result never
 * outlives a new run, and then hand the stored statement to the bound connection. The field
 * readers refuse an inactive query and read through DbResult.
 */
#include "core/db/dbquery.h"

namespace qm {

DbConnection &DbQuery::requireConnection() const
{
    if (!m_connection)
        throw DbError(QStringLiteral("The query has no database connection"));
    return *m_connection;
}

void DbQuery::open()
{
    close();
    m_result = requireConnection().query(m_sql);
    // Set only after query() returns; when it throws, the query stays closed with an empty result.
    m_active = true;
}

void DbQuery::open(const QString &sql)
{
    setSql(sql);
    open();
}

quint64 DbQuery::execSql()
{
    close();
    return requireConnection().execute(m_sql);
}

quint64 DbQuery::execSql(const QString &sql)
{
    setSql(sql);
    return execSql();
}

void DbQuery::close()
{
    m_result = DbResult();
    m_active = false;
}

QString DbQuery::fieldByName(const QString &name) const
{
    if (!m_active)
        throw DbError(QStringLiteral("The query is not open"));
    return m_result.value(name);
}

qint64 DbQuery::integerByName(const QString &name) const
{
    if (!m_active)
        throw DbError(QStringLiteral("The query is not open"));
    return m_result.integer(name);
}

} // namespace qm
