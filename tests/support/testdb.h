#pragma once

// The database side of the tests: a connection of the tests' own to the private MariaDB server
// that scripts/test.sh starts, and a GoogleTest fixture that gives each database test a clean
// start (no zelvar_db, the main data module, the settings globals pointed at the test server,
// a temporary program folder for the system log, a recorder for message boxes).
//
// Every test that uses the server lives in a file named <name>_dbtest.cpp: such files never
// run beside each other, because the statements of the program name zelvar_db themselves.

#include "core/datamodules.h"
#include "core/db/dbconnection.h"
#include "support/testsupport.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace qmtest {

// The test server's parameters (127.0.0.1, the test port, root, no password) on a database
// (none when empty).
qm::DbSettings TestDbSettings(const QString &database = QString());

// The tests' own connection to the test server, beside the program's connections. Every
// method fails the current test (and returns an empty value) when the server refuses.
class TestDb
{
public:
    // Connects without a database.
    TestDb();

    bool isOpen() const { return m_connection.isOpen(); }
    qm::DbConnection &connection() { return m_connection; }

    // DROP DATABASE IF EXISTS zelvar_db.
    void dropInventoryDatabase();
    // CREATE DATABASE zelvar_db CHARACTER SET utf8mb4 (empty, without tables).
    void createInventoryDatabase();

    // Runs one statement; returns the affected rows.
    quint64 exec(const QString &sql);
    // The first column of the first row; a null QString when there is no row.
    QString value(const QString &sql);
    // The first column of every row.
    QStringList column(const QString &sql);
    // Every row, its fields joined by "|".
    QStringList rows(const QString &sql);

private:
    void forEachRow(const QString &sql, const std::function<void(const qm::DbResult &)> &visit);

    qm::DbConnection m_connection;
};

// A database test: before each test zelvar_db is dropped, the settings globals DBHost, DBPort,
// DBUsername and DBPassword point at the test server, DUZuvaduRezodez exists with its
// connection closed, the terminate request is cleared, message boxes are recorded and the
// system log goes to a temporary program folder. Everything is restored afterwards.
class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates zelvar_db with all its tables through the program's own start-up sequence
    // (ConnectDatabase(1), CreateDatabase) and leaves the main connection open on it.
    void createInventoryDatabase();
    // The main connection of the data module.
    qm::DbConnection &mainConnection() { return qm::DUZuvaduRezodez->SQLConnection; }
    // The text of today's system log file (empty when there is none).
    QString systemLogText() const;

    std::unique_ptr<TestDb> db;
    std::unique_ptr<RecordingBoxes> boxes;
    std::unique_ptr<TempProgramFolder> folder;

private:
    QString m_oldHost, m_oldPort, m_oldUser, m_oldPassword;
    qm::TDUZuvaduRezodez *m_oldModule = nullptr;
};

} // namespace qmtest
