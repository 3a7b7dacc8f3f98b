#include "core/db/dbtransaction.h"

namespace qm {

DbTransaction::DbTransaction(DbConnection &connection)
    : m_connection(connection)
{
    m_connection.execute(QStringLiteral("START TRANSACTION"));
}

DbTransaction::~DbTransaction()
{
    if (!m_open)
        return;
    try {
        m_connection.execute(QStringLiteral("ROLLBACK"));
    } catch (const DbError &) {
        // A connection that failed has lost its transaction on the server already.
    }
}

void DbTransaction::commit()
{
    m_open = false;
    m_connection.execute(QStringLiteral("COMMIT"));
}

} // namespace qm
