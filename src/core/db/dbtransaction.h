#pragma once

// A transaction on one connection: begun by the constructor, ended by commit(); a transaction
// that is destroyed without commit() is rolled back, so that an exception leaves the tables
// as they were before it began.

#include "core/db/dbconnection.h"

namespace qm {

class DbTransaction
{
public:
    // Throws DbError when the transaction cannot begin.
    explicit DbTransaction(DbConnection &connection);
    ~DbTransaction();
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

    // Throws DbError; the transaction is over either way.
    void commit();

private:
    DbConnection &m_connection;
    bool m_open = true;
};

} // namespace qm
