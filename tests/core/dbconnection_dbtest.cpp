// The database layer against the test server: the pinned session, values the server must keep
// rather than reject, quoting, reading results, errors, and connections on other threads.

#include "core/db/dbconnection.h"
#include "core/db/dbquery.h"
#include "support/testdb.h"

#include <QStringList>
#include <atomic>
#include <thread>
#include <vector>

using namespace qm;
using qmtest::DatabaseTest;
using qmtest::TestDbSettings;

namespace {

// Adds nothing; the tests use DatabaseTest's server and its db helper as they are.
class DbConnectionTest : public DatabaseTest
{
};

} // namespace

TEST_F(DbConnectionTest, EverySessionIsPinnedToTheSameModeCharacterSetAndTcp)
{
    // A fresh DbConnection, not the main one, so the settings below are set by open itself.
    DbConnection connection;
    connection.open(TestDbSettings());
    const DbResult session = connection.query(QStringLiteral(
        "SELECT @@SESSION.sql_mode AS m, @@character_set_client AS c, @@character_set_connection AS cc, "
        "@@character_set_results AS r, "
        "(SELECT HOST FROM information_schema.PROCESSLIST WHERE ID = CONNECTION_ID()) AS h"));
    ASSERT_FALSE(session.eof());
    // Exactly NO_ENGINE_SUBSTITUTION: no strict mode in the session.
    EXPECT_EQ(session.value("m"), "NO_ENGINE_SUBSTITUTION");
    EXPECT_EQ(session.value("c"), "utf8mb4");
    EXPECT_EQ(session.value("cc"), "utf8mb4");
    EXPECT_EQ(session.value("r"), "utf8mb4");
    // A TCP client is listed with its address and port; a socket client as "localhost".
    EXPECT_TRUE(session.value("h").startsWith("127.0.0.1:")) << session.value("h").toStdString();
}

TEST_F(DbConnectionTest, ValuesBeyondTheirColumnAreClampedAndTheRowIsKept)
{
    createInventoryDatabase();
    // 300 characters, more than _Caption keeps; the row read back holds 256.
    const QString longPath = QString(300, QLatin1Char('p'));
    const QString cdrom = QStringLiteral("insert into ci_cdromdrive (_computer_id,_SerialNumber,_Caption) values (7,\"ABC123\",")
                          + SqlQuote(longPath) + QLatin1Char(')');
    // 3735928559 is above the largest signed 32-bit value and -99999999999 below the smallest, so
    // both are out of range for the columns.
    const QString disk = QStringLiteral("insert into ci_diskdrive (_computer_id,_Signature,_Index) values (7,3735928559,-99999999999)");

    // The server's own default mode would refuse both rows.
    db->exec(QStringLiteral("USE zelvar_db"));
    // On the helper's connection, strict mode makes both inserts throw.
    db->exec(QStringLiteral("SET SESSION sql_mode='STRICT_TRANS_TABLES'"));
    EXPECT_THROW(db->connection().execute(cdrom), DbError);
    EXPECT_THROW(db->connection().execute(disk), DbError);

    // On the main connection each insert affects one row: "ABC123" reads back as 0, the caption is
    // cut to 256 characters and _mostupdate holds 1 without being set.
    EXPECT_EQ(mainConnection().execute(cdrom), 1u);
    EXPECT_EQ(mainConnection().execute(disk), 1u);
    EXPECT_EQ(db->rows("SELECT _computer_id, _SerialNumber, CHAR_LENGTH(_Caption), _mostupdate FROM ci_cdromdrive"),
              QStringList{"7|0|256|1"});
    // The out-of-range numbers are stored as the signed 32-bit limits.
    EXPECT_EQ(db->rows("SELECT _Signature, _Index FROM ci_diskdrive"), QStringList{"2147483647|-2147483648"});
}

TEST_F(DbConnectionTest, QuotedTextsComeBackUnchanged)
{
    // Created by hand instead of createInventoryDatabase, so only this one table exists.
    db->exec("CREATE DATABASE zelvar_db CHARACTER SET utf8mb4");
    db->exec("CREATE TABLE zelvar_db.quoting (__id INTEGER NOT NULL AUTO_INCREMENT PRIMARY KEY, v TEXT) CHARACTER SET utf8mb4");
    DbConnection connection;
    connection.open(TestDbSettings("zelvar_db"));

    // Quotes, backslashes, an embedded NUL (length 10 given so it is kept), % and _, a four-byte
    // UTF-8 character, a trailing backslash, a text that would end the statement if unquoted,
    // control characters and a null QString.
    const QString texts[] = {
        QStringLiteral("say \"hi\""),
        QStringLiteral("back\\slash"),
        QStringLiteral("it's"),
        QString::fromUtf8("nul\0inside", 10),
        QStringLiteral("100%"),
        QStringLiteral("_x_%s"),
        QString::fromUtf8("\xF0\x9F\x98\x80 emoji"),
        QStringLiteral("trailing\\"),
        QStringLiteral("\"); DROP TABLE quoting; --"),
        QStringLiteral("line\nbreak\r\x1a"),
        QString(),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        // The client library's escaping and ours agree.
        EXPECT_EQ(connection.quote(text), SqlQuote(text));
        connection.execute("insert into quoting (v) values (" + connection.quote(text) + ")");
        // lastInsertId is the AUTO_INCREMENT id of this connection's own last insert.
        const quint64 id = connection.lastInsertId();
        const DbResult back = connection.query("select v from quoting where __id=" + QString::number(id));
        ASSERT_FALSE(back.eof());
        EXPECT_EQ(back.value("v"), text);
        // The text also finds its own row when it stands in a condition.
        EXPECT_EQ(connection.query("select __id from quoting where v=" + connection.quote(text)).value(0),
                  QString::number(id));
    }
    // One row per text, std::size gives the count of 11.
    EXPECT_EQ(db->value("SELECT COUNT(*) FROM zelvar_db.quoting"), QString::number(std::size(texts)));
}

TEST_F(DbConnectionTest, ResultsAreReadByColumnNameWithNullAsEmptyText)
{
    DbConnection connection;
    connection.open(TestDbSettings());
    DbQuery query(&connection);
    // UNION ALL gives two rows, and the first SELECT names the columns.
    query.open("SELECT NULL AS Missing, '' AS Empty, 42 AS Number, 'x' AS Word UNION ALL SELECT 'm', 'e', -7, 'y'");
    ASSERT_FALSE(query.eof());
    // Names match whatever their case; NULL reads as "" and only isNull tells it from an empty
    // text.
    EXPECT_EQ(query.fieldByName("missing"), "");
    EXPECT_TRUE(query.result().isNull("MISSING"));
    EXPECT_FALSE(query.result().isNull("Empty"));
    EXPECT_EQ(query.integerByName("number"), 42);
    // A NULL reads as 0 as an integer, but a non-numeric text like "x" throws.
    EXPECT_EQ(query.integerByName("missing"), 0);
    EXPECT_THROW(query.integerByName("word"), DbError);
    EXPECT_THROW(query.fieldByName("nosuchfield"), DbError);
    query.next();
    EXPECT_EQ(query.fieldByName("Missing"), "m");
    EXPECT_EQ(query.integerByName("Number"), -7);
    query.next();
    EXPECT_TRUE(query.eof());
    // Reading a field past the last row throws.
    EXPECT_THROW(query.fieldByName("Word"), DbError);

    // A statement without rows reads as an empty result.
    query.open("DO 1");
    EXPECT_TRUE(query.eof());
    query.close();
    EXPECT_FALSE(query.isActive());
}

TEST_F(DbConnectionTest, FailuresCarryTheServersMessage)
{
    // A connection never opened throws on execute.
    DbConnection connection;
    try {
        connection.execute("SELECT 1");
        ADD_FAILURE() << "a closed connection ran a statement";
    } catch (const DbError &) {
    }

    connection.open(TestDbSettings());
    try {
        connection.query("SELECT * FROM mysql.no_such_table");
        ADD_FAILURE() << "no error";
    } catch (const DbError &e) {
        // Message and code are the server's own, passed on unchanged.
        EXPECT_EQ(e.message(), "Table 'mysql.no_such_table' doesn't exist");
        EXPECT_EQ(e.code(), 1146u);
    }
    // Only one statement at a time: a second statement after ";" is a syntax error.
    EXPECT_THROW(connection.execute("SELECT 1; SELECT 2"), DbError);
    // The connection is still usable after a failed statement.
    EXPECT_EQ(connection.query("SELECT 5").value(0), "5");

    qm::DbSettings wrong = TestDbSettings();
    wrong.user = QStringLiteral("qm_nobody");
    try {
        connection.open(wrong);
        ADD_FAILURE() << "an unknown user connected";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains("qm_nobody")) << e.what();
    }
    // A failed open leaves the connection closed although it was open before.
    EXPECT_FALSE(connection.isOpen());

    // A non-numeric port, one above 65535 and a negative one are each refused by open, leaving it
    // closed.
    for (const char *port : {"33a6", "70000", "-1"}) {
        qm::DbSettings bad = TestDbSettings();
        bad.port = QString::fromLatin1(port);
        EXPECT_THROW(connection.open(bad), DbError) << port;
        EXPECT_FALSE(connection.isOpen());
    }
}

TEST_F(DbConnectionTest, PoolThreadsUseTheirOwnConnectionsAndGetTheirOwnInsertIds)
{
    createInventoryDatabase();
    constexpr int threadCount = 4;
    constexpr int rowsPerThread = 25;
    // Set up here, opened and used on the other thread, as a work item does.
    std::vector<std::unique_ptr<DbConnection>> connections;
    for (int t = 0; t < threadCount; ++t) {
        connections.push_back(std::make_unique<DbConnection>());
        // setSettings only stores the settings; the open() without arguments on the thread uses
        // them.
        connections.back()->setSettings(TestDbSettings("zelvar_db"));
    }
    std::atomic<int> mismatches{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // Each thread uses only connections[t]; the counters are shared, hence atomic.
        threads.emplace_back([&, t] {
            DbConnection &connection = *connections[t];
            try {
                connection.open();
                for (int i = 0; i < rowsPerThread; ++i) {
                    const QString ip = QStringLiteral("10.0.%1.%2").arg(t).arg(i);
                    connection.execute("insert into computer (_ip) values (" + connection.quote(ip) + ")");
                    const QString id = QString::number(connection.lastInsertId());
                    // The ip differs per thread and row, so the row it finds must carry the id
                    // this connection reported, even while other threads insert.
                    if (connection.query("select __id from computer where _ip=" + connection.quote(ip)).value(0) != id)
                        ++mismatches;
                }
            } catch (const DbError &) {
                ++failures;
            }
            connection.close();
            // Called on the thread that used the connection, after closing it.
            EndDatabaseThread();
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(mismatches, 0);
    // 4 threads × 25 rows = 100 rows, none lost.
    EXPECT_EQ(db->value("SELECT COUNT(*) FROM zelvar_db.computer"), QString::number(threadCount * rowsPerThread));
}

namespace {

// Closes a connection from the server's side, as a server restart does, and waits until the
// connection sees it.
void KillFromServer(qmtest::TestDb &db, DbConnection &connection)
{
    // The id of the session to kill is read through the connection itself.
    const QString id = connection.query(QStringLiteral("SELECT CONNECTION_ID() AS id")).value("id");
    db.exec(QStringLiteral("KILL CONNECTION ") + id);
    // Polls up to 500 times, 10 ms apart, about 5 seconds, until the connection notices the loss.
    for (int i = 0; i < 500 && !connection.closedByServer(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(connection.closedByServer());
}

} // namespace

TEST_F(DbConnectionTest, OnlyTheConnectionThatAsksForItReconnectsAfterALoss)
{
    // A work item's connection: a connection closed by the server fails its statements.
    DbConnection plain;
    plain.open(TestDbSettings());
    KillFromServer(*db, plain);
    try {
        plain.query(QStringLiteral("SELECT 1"));
        ADD_FAILURE() << "a killed connection answered";
    } catch (const DbError &e) {
        // isConnectionLoss marks the error as a lost connection, not a failed statement.
        EXPECT_TRUE(e.isConnectionLoss()) << e.code() << " " << e.message().toStdString();
    }
    // Without a reconnect callback a second use still fails: nothing reconnects on its own.
    EXPECT_THROW(plain.query(QStringLiteral("SELECT 1")), DbError);

    // The main connection: the next use reconnects once, and says so once.
    int reconnects = 0;
    DbConnection main;
    // Setting the callback makes this connection reconnect after a loss; the callback counts
    // reconnects.
    main.setReconnectAfterLoss([&] { ++reconnects; });
    main.open(TestDbSettings());
    const QString before = main.query(QStringLiteral("SELECT CONNECTION_ID() AS id")).value("id");
    KillFromServer(*db, main);
    // The first use after the kill reconnects and runs on a new session.
    const QString after = main.query(QStringLiteral("SELECT CONNECTION_ID() AS id")).value("id");
    EXPECT_NE(after, before);
    EXPECT_EQ(reconnects, 1);
    // The new session has the same pinned sql_mode, and using it again does not reconnect.
    EXPECT_EQ(main.query(QStringLiteral("SELECT @@SESSION.sql_mode AS m")).value("m"), "NO_ENGINE_SUBSTITUTION");
    EXPECT_EQ(reconnects, 1);

    // While the server does not answer, every use makes one attempt and fails with its error;
    // once it answers again, the next use goes through.
    KillFromServer(*db, main);
    DbSettings down = TestDbSettings();
    down.port = QStringLiteral("1");   // nothing listens there
    // Killed first so the connection is lost, then pointed at a port where nothing listens.
    main.setSettings(down);
    // Each attempt makes one connect, fails with the connect error and leaves the connection lost;
    // failed attempts do not call the callback.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            main.execute(QStringLiteral("DO 1"));
            ADD_FAILURE() << "a server that is down answered";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("connect"), Qt::CaseInsensitive)) << e.message().toStdString();
            EXPECT_TRUE(main.isLost());
        }
    }
    EXPECT_EQ(reconnects, 1);
    main.setSettings(TestDbSettings());
    // With working settings back, the next use reconnects, DO 1 affects 0 rows, and the count
    // reaches 2.
    EXPECT_EQ(main.execute(QStringLiteral("DO 1")), 0u);
    EXPECT_FALSE(main.isLost());
    EXPECT_EQ(reconnects, 2);
}
