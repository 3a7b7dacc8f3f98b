#pragma once

// The one path by which a scan or an import stores a computer's inventory. Opening a store
//   - takes the computer's inventory lock (LockComputerInventory), so that two stores of one
//     computer never interleave;
//   - starts one transaction (READ COMMITTED, so that stores of different computers lock only
//     their own rows);
//   - turns over the computer's generations of the given tables (RotateInventoryGenerations).
// Rows are then added as the row statements the scans build; the rows of one table travel
// together as one multi-row INSERT (each table keeps its own batch, so rows of several tables
// may come in any mix; a table's rows keep their order), and a batch the server refuses is
// sent again row by row, so that a refused row is lost alone. Every other statement runs at once in a guard of its
// own. commit() makes the new generation visible as a whole; a store that is destroyed
// without it, or whose connection was lost or whose transaction the server rolled back,
// leaves the previous generations as they were.
// A stop request of the pool ends a store between two statements: nothing more is sent, and
// commit() fails with PoolStoppedText, so the store rolls back and the previous generations
// stand; a program that shuts down never waits for the rest of an inventory.

#include "collect/keyedlock.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace qm {

class DbConnection;

class InventoryStore
{
public:
    // The connection must be open. Throws DbError when the transaction cannot be started or
    // the pool has asked the thread to stop.
    InventoryStore(DbConnection &connection, int computerId, const QStringList &tables);
    // Rolls back unless committed.
    ~InventoryStore();
    InventoryStore(const InventoryStore &) = delete;
    InventoryStore &operator=(const InventoryStore &) = delete;

    DbConnection &connection() { return m_connection; }
    int computerId() const { return m_computerId; }

    // Runs one statement now (after the rows waiting to be sent); false when it failed.
    bool execute(const QString &sql);
    // Adds one row: `statement` is a complete row statement of the form
    // "insert into <table> (<columns>) values (<values>)" and `prefix` its part up to and
    // including "values (", the same for every row of the table.
    void insertRow(const QString &prefix, const QString &statement);
    // Sends the rows waiting to be sent, table by table in the order the tables first came.
    void flush();
    // Sends the waiting rows and commits. Throws DbError when the connection was lost, the
    // server rolled the transaction back (a deadlock) or the commit failed: the previous
    // generations then stand as they were.
    void commit();
    // Throws DbError(PoolStoppedText) once the pool has asked the thread to stop (a long
    // walk asks between its records).
    void checkStop();

    // Rows of one table sent in one statement at most, and the longest statement text.
    static constexpr int MaxBatchRows = 500;
    static constexpr qsizetype MaxBatchChars = 512 * 1024;

private:
    // Runs a statement; remembers a failure that ended the transaction.
    bool run(const QString &sql);

    DbConnection &m_connection;
    int m_computerId;
    KeyedLock::Guard m_lock;
    bool m_open = false;
    QString m_brokenMessage;   // why the transaction cannot be committed any more
    unsigned int m_brokenCode = 0;

    // The rows of one table waiting to be sent.
    struct Batch
    {
        QString prefix;        // "insert into <table> (<columns>) values ("
        QStringList rows;      // each "(<values>)"
        qsizetype chars = 0;
    };
    void send(Batch &batch);

    std::vector<Batch> m_batches;   // one per table, in the order the tables first came
};

} // namespace qm
