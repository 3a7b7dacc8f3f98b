// Reading a result row by row against the test server.

#include "core/db/dbconnection.h"
#include "support/testdb.h"

#include <QStringList>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using namespace qm;
using qmtest::TestDbSettings;

// One connection is reused for a full stream, a visitor that stops by throwing, a failing
// statement and a statement without rows. The statement count is taken first, so the last check
// counts only the statements run here.
TEST(DbStreamRows, HandsEveryRowOverAndLeavesTheConnectionUsable)
{
    DbConnection connection;
    connection.open(TestDbSettings(QStringLiteral("mysql")));
    const quint64 before = connection.statementCount();
    QStringList seen;
    // IF(seq=2,NULL,'x') makes row 2 the only NULL, so isNull is checked against both a null value
    // and a set value.
    connection.streamRows(QStringLiteral("SELECT seq AS N, IF(seq=2,NULL,'x') AS V FROM seq_1_to_3"),
                          [&](const DbRow &row) {
                              // The column is aliased V but looked up as "v", so the lookup is
                              // expected to ignore case and give index 1.
                              EXPECT_EQ(row.columnIndex(QStringLiteral("v")), 1);
                              // Each row becomes its number, "=", and the text or "null"; for
                              // example, row 2 gives "2=null".
                              seen.append(row.value(0) + (row.isNull(1) ? QStringLiteral("=null") : QLatin1String("=") + row.value(1)));
                          });
    EXPECT_EQ(seen, (QStringList{"1=x", "2=null", "3=x"}));

    // A visitor that stops early: the rest of the result is dropped and the next statement runs.
    int visited = 0;
    // The visitor throws on row 10 of 100000, so most of the result is left unread, and the
    // exception must leave streamRows unchanged.
    EXPECT_THROW(connection.streamRows(QStringLiteral("SELECT seq FROM seq_1_to_100000"),
                                       [&](const DbRow &) {
                                           if (++visited == 10)
                                               throw std::runtime_error("enough");
                                       }),
                 std::runtime_error);
    EXPECT_EQ(connection.query(QStringLiteral("SELECT 42 AS a")).value(QStringLiteral("a")), QStringLiteral("42"));

    // A failing statement is a DbError; a statement without rows gives none.
    EXPECT_THROW(connection.streamRows(QStringLiteral("SELECT * FROM no_such_db.no_such_table"), [](const DbRow &) {}),
                 DbError);
    int rows = 0;
    // DO evaluates an expression and returns no result set, so the visitor must not be called.
    connection.streamRows(QStringLiteral("DO 1"), [&](const DbRow &) { ++rows; });
    EXPECT_EQ(rows, 0);
    // The five statements are the three-row select, the stopped select, SELECT 42, the failing
    // select and DO 1.
    EXPECT_EQ(connection.statementCount() - before, 5u);
}

TEST(DbStreamRows, AStreamHandsItsRowsOverAPartAtATime)
{
    DbConnection connection;
    connection.open(TestDbSettings(QStringLiteral("mysql")));
    QStringList seen;
    const auto collect = [&](const DbRow &row) { seen.append(row.value(0)); };
    {
        // Each stream lives in its own block, so it is destroyed before the next statement runs on
        // the same connection.
        DbRowStream rows(connection, QStringLiteral("SELECT seq FROM seq_1_to_10"));
        // Each read hands over up to 4 rows. With 10 rows, the reads give 4 (true), 4 (true), then
        // 2 (false), and any later read stays false and adds nothing.
        EXPECT_TRUE(rows.read(4, collect));
        EXPECT_EQ(seen, (QStringList{"1", "2", "3", "4"}));
        EXPECT_TRUE(rows.read(4, collect));
        // The last two, then the end.
        EXPECT_FALSE(rows.read(4, collect));
        EXPECT_TRUE(rows.atEnd());
        EXPECT_FALSE(rows.read(4, collect));
    }
    EXPECT_EQ(seen, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));

    // Other statements may run once the stream has ended, or after it was left early (the rest
    // of its rows is dropped).
    EXPECT_EQ(connection.query(QStringLiteral("SELECT 41 AS a")).value(QStringLiteral("a")), QStringLiteral("41"));
    {
        // The stream is left after 3 rows, so its destructor must drop the rest before SELECT 42
        // can run.
        DbRowStream rows(connection, QStringLiteral("SELECT seq FROM seq_1_to_100000"));
        EXPECT_TRUE(rows.read(3, collect));
    }
    EXPECT_EQ(connection.query(QStringLiteral("SELECT 42 AS a")).value(QStringLiteral("a")), QStringLiteral("42"));

    // A statement without rows is at its end at once; a failing one throws.
    DbRowStream none(connection, QStringLiteral("DO 1"));
    // DO 1 has no rows, so the stream is at its end as soon as it is built.
    EXPECT_TRUE(none.atEnd());
    EXPECT_FALSE(none.read(5, [](const DbRow &) { ADD_FAILURE() << "a row of DO 1"; }));
    // The constructor itself throws, before any read.
    EXPECT_THROW(DbRowStream(connection, QStringLiteral("SELECT * FROM no_such_db.no_such_table")), DbError);
}

TEST(DbStreamRows, AnotherThreadCutsAStatementShort)
{
    // A statement the server is still working on, and one whose rows are being read.
    struct Case
    {
        const char *name;
        const char *sql;
        bool streamed;
    };
    // SLEEP(60) keeps the server busy without sending rows; the very large seq range keeps rows
    // arriving long enough to be interrupted mid-read.
    const Case cases[] = {
        {"waiting", "SELECT SLEEP(60)", false},
        {"reading", "SELECT seq FROM seq_1_to_100000000", true},
    };
    for (const Case &c : cases) {
        DbConnection connection;
        connection.open(TestDbSettings(QStringLiteral("mysql")));
        // Both threads touch these flags, so they are atomic.
        std::atomic<bool> started = false;
        std::atomic<bool> cut = false;
        QString failure;
        std::thread user([&] {
            try {
                if (c.streamed)
                    connection.streamRows(QString::fromLatin1(c.sql), [&](const DbRow &) { started = true; });
                else
                    connection.query(QString::fromLatin1(c.sql));
            } catch (const DbError &e) {
                // Only a DbError is caught; the case passes only if that error reports a lost
                // connection.
                cut = e.isConnectionLoss();
                failure = e.message();
            }
        });
        // No row ever arrives for SLEEP, so a second connection polls the server's process list
        // instead: up to 200 tries, 20 ms apart, about 4 seconds in all.
        if (!c.streamed) {
            qmtest::TestDb observer;
            for (int i = 0; i < 200 && !started; ++i) {
                started = observer.value(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                                        "WHERE INFO='SELECT SLEEP(60)'")) == QLatin1String("1");
                if (!started)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            EXPECT_TRUE(started) << "the statement never reached the server";
        } else {
            // In the streamed case, the first row seen by the visitor shows the read is under way.
            while (!started)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The interrupt comes from the main thread while the user thread is blocked; join waits
        // until that thread has caught the error.
        connection.interrupt();
        user.join();
        EXPECT_TRUE(cut) << c.name << ": " << failure.toStdString();
    }
}
