#include "collect/inventory/inventorystore.h"

#include "collect/itemconnectiongate.h"
#include "collect/inventory/inventorygenerations.h"
#include "core/db/dbconnection.h"
#include "core/db/dbquery.h"
#include "platform/threadpool.h"

#include <algorithm>

namespace qm {

namespace {

// Errors after which the transaction is gone: a lost connection takes it with it, and a
// deadlock (1213) makes the server roll it back.
bool EndsTransaction(const DbError &error)
{
    return error.isConnectionLoss() || error.code() == 1213;
}

// The failure of a store that a stop request ended.
DbError Stopped()
{
    return DbError(QString::fromLatin1(PoolStoppedText));
}

} // namespace

InventoryStore::InventoryStore(DbConnection &connection, int computerId, const QStringList &tables)
    : m_connection(connection), m_computerId(computerId), m_lock(LockComputerInventory(computerId))
{
    if (PoolStopRequested())
        throw Stopped();
    // The turnover selects a computer's rows by _computer_id and _mostupdate, which have an
    // index each. Intersecting the two would read the _mostupdate entries of every computer,
    // and wait on the rows that other stores have just inserted; the _computer_id index alone
    // reads only this computer's rows.
    m_connection.execute(QStringLiteral("set session optimizer_switch='index_merge_intersection=off'"));
    m_connection.execute(QStringLiteral("set transaction isolation level read committed"));
    m_connection.execute(QStringLiteral("start transaction"));
    m_open = true;
    DbQuery query(&m_connection);
    RotateInventoryGenerations(computerId, tables, query);
}

InventoryStore::~InventoryStore()
{
    if (m_open) {
        try {
            m_connection.execute(QStringLiteral("rollback"));
        } catch (...) {
            // A connection that cannot roll back has lost the transaction already.
        }
    }
}

bool InventoryStore::run(const QString &sql)
{
    // Once the transaction is gone, nothing more is sent: it would be committed on its own.
    if (!m_brokenMessage.isEmpty())
        return false;
    if (PoolStopRequested()) {
        m_brokenMessage = Stopped().message();
        return false;
    }
    try {
        m_connection.execute(sql);
        return true;
    } catch (const DbError &e) {
        if (m_brokenMessage.isEmpty() && (EndsTransaction(e) || !m_connection.isOpen())) {
            m_brokenMessage = e.message();
            m_brokenCode = e.code();
        }
    } catch (...) {
    }
    return false;
}

bool InventoryStore::execute(const QString &sql)
{
    flush();
    return run(sql);
}

void InventoryStore::insertRow(const QString &prefix, const QString &statement)
{
    if (!statement.startsWith(prefix)) {
        // Not a row of the form expected: it goes alone.
        execute(statement);
        return;
    }
    auto batch = std::find_if(m_batches.begin(), m_batches.end(),
                              [&prefix](const Batch &b) { return b.prefix == prefix; });
    if (batch == m_batches.end()) {
        m_batches.push_back({prefix, {}, 0});
        batch = m_batches.end() - 1;
    } else if (batch->rows.size() >= MaxBatchRows || batch->chars + statement.size() > MaxBatchChars) {
        send(*batch);
    }
    QString row = QLatin1Char('(') + statement.mid(prefix.size());
    batch->chars += row.size() + 1;
    batch->rows.append(std::move(row));
}

void InventoryStore::send(Batch &batch)
{
    if (batch.rows.isEmpty())
        return;
    const QStringList rows = std::exchange(batch.rows, QStringList());
    batch.chars = 0;
    // The prefix ends with "(", which the first row brings itself.
    const QString head = batch.prefix.left(batch.prefix.size() - 1);
    if (run(head + rows.join(QLatin1Char(','))) || rows.size() == 1)
        return;
    for (const QString &row : rows)
        run(head + row);
}

void InventoryStore::flush()
{
    for (Batch &batch : m_batches)
        send(batch);
}

void InventoryStore::checkStop()
{
    if (PoolStopRequested())
        throw Stopped();
}

void InventoryStore::commit()
{
    flush();
    if (m_brokenMessage.isEmpty() && PoolStopRequested())
        m_brokenMessage = Stopped().message();
    if (!m_brokenMessage.isEmpty())
        throw DbError(m_brokenMessage, m_brokenCode);
    m_connection.execute(QStringLiteral("commit"));
    m_open = false;
}

} // namespace qm
