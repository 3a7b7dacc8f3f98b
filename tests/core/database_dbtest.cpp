// Connecting the main connection, creating zelvar_db, and how schema statements report their
// failures.

#include "core/appcontrol.h"
#include "core/database.h"
#include "core/messages.h"
#include "core/schema/createtables.h"
#include "core/settings.h"
#include "support/testdb.h"

using namespace qm;
using qmtest::DatabaseTest;

namespace {

// Helpers that ask the main connection's own session, plus a filter over the system log.
class DatabaseConnectTest : public DatabaseTest
{
protected:
    QString currentDatabase()
    {
        // value(0) is the first column of the first row; DATABASE() is the session's current
        // schema.
        return mainConnection().query(QStringLiteral("SELECT DATABASE()")).value(0);
    }
    // A new CONNECTION_ID means a new server session, not the old one reused.
    QString connectionId()
    {
        return mainConnection().query(QStringLiteral("SELECT CONNECTION_ID()")).value(0);
    }
    // Keeps only the lines marked [ERROR], so counts ignore any other log lines.
    QStringList errorLines() const
    {
        QStringList lines = systemLogText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.removeIf([](const QString &line) { return !line.contains(QLatin1String("[ERROR]")); });
        return lines;
    }
};

} // namespace

TEST_F(DatabaseConnectTest, ModeZeroNeedsTheInventoryDatabaseAndModeOneOnlyTheServer)
{
    // Without zelvar_db on the server, the connect fails, leaves the connection closed, logs
    // ERR00101 with the server's text and shows no box.
    EXPECT_FALSE(ConnectDatabase(ConnectInventoryDatabase));
    EXPECT_FALSE(mainConnection().isOpen());
    const QStringList errors = errorLines();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith(QStringLiteral("[ERROR] ERR00101 : Connot make connection to MySQL database. : "
                                                  "Unknown database 'zelvar_db'")))
        << errors[0].toStdString();
    EXPECT_TRUE(boxes->boxes.isEmpty());

    // The server mode needs only the server and lands the session on the mysql schema.
    ASSERT_TRUE(ConnectDatabase(ConnectServerDatabase));
    EXPECT_EQ(currentDatabase(), "mysql");

    db->createInventoryDatabase();
    // Once the database exists, mode 0 and the values 2 and 255 all land on zelvar_db.
    for (int mode : {0, 2, 255}) {
        ASSERT_TRUE(ConnectDatabase(mode)) << mode;
        EXPECT_EQ(currentDatabase(), "zelvar_db") << mode;
    }
    // The successful connects log nothing, so the one error line from the first attempt stays the
    // only one.
    EXPECT_EQ(errorLines().size(), 1);
}

TEST_F(DatabaseConnectTest, EveryConnectStartsAfreshWithTheSettingsAsTheyAreNow)
{
    db->exec("DROP USER IF EXISTS 'qm_login'@'127.0.0.1'");
    // In SQL the password is se"cr\\et, which the server reads as se"cr\et, the same text as the
    // C++ literal assigned to DBPassword below.
    db->exec("CREATE USER 'qm_login'@'127.0.0.1' IDENTIFIED BY 'se\"cr\\\\et'");
    db->exec("GRANT SELECT ON mysql.* TO 'qm_login'@'127.0.0.1'");

    ASSERT_TRUE(ConnectDatabase(ConnectServerDatabase));
    const QString rootConnection = connectionId();

    // A failed connect leaves the connection closed, not on its old session.
    DBUsername = QStringLiteral("qm_login");
    EXPECT_FALSE(ConnectDatabase(ConnectServerDatabase));   // the empty password is left out
    EXPECT_FALSE(mainConnection().isOpen());
    DBPassword = QStringLiteral("se\"cr\\et");
    ASSERT_TRUE(ConnectDatabase(ConnectServerDatabase));
    // The login opened a new session instead of staying on the root one.
    EXPECT_NE(connectionId(), rootConnection);
    EXPECT_EQ(mainConnection().query("SELECT CURRENT_USER()").value(0), "qm_login@127.0.0.1");

    // A port that is not a number fails the connect and adds one error line, two with the earlier
    // qm_login failure.
    DBPort = QStringLiteral("33a6");
    EXPECT_FALSE(ConnectDatabase(ConnectServerDatabase));
    EXPECT_EQ(errorLines().size(), 2);
    db->exec("DROP USER 'qm_login'@'127.0.0.1'");
}

TEST_F(DatabaseConnectTest, CreateDatabaseEndsOpenOnTheNewDatabase)
{
    ASSERT_TRUE(ConnectDatabase(ConnectServerDatabase));
    // CreateDatabase runs on the server connection and ends on zelvar_db with all 38 tables and
    // the utf8mb4 character set.
    ASSERT_TRUE(CreateDatabase());
    EXPECT_TRUE(mainConnection().isOpen());
    EXPECT_EQ(currentDatabase(), "zelvar_db");
    EXPECT_EQ(db->value("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA='zelvar_db'"), "38");
    EXPECT_EQ(db->value("SELECT DEFAULT_CHARACTER_SET_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME='zelvar_db'"),
              "utf8mb4");
    EXPECT_TRUE(boxes->boxes.isEmpty());
    EXPECT_FALSE(TerminateRequested());
    EXPECT_TRUE(errorLines().isEmpty());

    // On a server that already has the database the statement succeeds and changes nothing.
    db->exec("INSERT INTO zelvar_db.computer (_ip) VALUES ('1.2.3.4')");
    ASSERT_TRUE(ConnectDatabase(ConnectServerDatabase));
    ASSERT_TRUE(CreateDatabase());
    // The row inserted before survives the second CreateDatabase, so the database and its tables
    // are not recreated.
    EXPECT_EQ(db->value("SELECT _ip FROM zelvar_db.computer"), "1.2.3.4");
    EXPECT_TRUE(boxes->boxes.isEmpty());
}

TEST_F(DatabaseConnectTest, CreateDatabaseReportsAFailedReconnectAsAFailure)
{
    ASSERT_TRUE(ConnectDatabase(ConnectServerDatabase));
    // The reconnect to zelvar_db uses the settings as they are by then.
    DBUsername = QStringLiteral("qm_nobody");
    // The schema itself is created under the first user, but the reconnect as qm_nobody fails, so
    // no table exists; only the connect failure is logged and no box is shown.
    EXPECT_FALSE(CreateDatabase());
    EXPECT_FALSE(mainConnection().isOpen());
    EXPECT_EQ(db->value("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME='zelvar_db'"), "1");
    EXPECT_EQ(db->value("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA='zelvar_db'"), "0");
    EXPECT_EQ(errorLines().size(), 1);
    EXPECT_TRUE(boxes->boxes.isEmpty());
}

TEST_F(DatabaseConnectTest, AFailedCreateDatabaseStatementIsReportedAndTheReconnectStillTried)
{
    db->exec("DROP USER IF EXISTS 'qm_reader'@'127.0.0.1'");
    // qm_reader has no password and only SELECT on mysql, so it can reach the server but not
    // create a database.
    db->exec("CREATE USER 'qm_reader'@'127.0.0.1'");
    db->exec("GRANT SELECT ON mysql.* TO 'qm_reader'@'127.0.0.1'");
    DBUsername = QStringLiteral("qm_reader");
    ASSERT_TRUE(ConnectDatabase(ConnectServerDatabase));

    EXPECT_FALSE(CreateDatabase());
    // Only the CREATE DATABASE failure shows a box; the reconnect that follows fails too and is
    // only logged.
    ASSERT_EQ(boxes->boxes.size(), 1);
    EXPECT_EQ(boxes->boxes[0].kind, BoxKind::Error);
    EXPECT_TRUE(boxes->boxes[0].text.startsWith("ERR00104 : Cannot create MySQL database. : Access denied"))
        << boxes->boxes[0].text.toStdString();
    EXPECT_TRUE(TerminateRequested());
    const QStringList errors = errorLines();
    ASSERT_EQ(errors.size(), 2);
    // The log line holds the message alone; the server's text goes only into the box.
    EXPECT_TRUE(errors[0].endsWith("[ERROR] ERR00104 : Cannot create MySQL database.")) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].contains("[ERROR] ERR00101 : ")) << errors[1].toStdString();
    db->exec("DROP USER 'qm_reader'@'127.0.0.1'");
}

TEST_F(DatabaseConnectTest, ObjectNamesAreComparedCaseSensitively)
{
    createInventoryDatabase();
    // Each case gives a name, the kind number passed to DatabaseObjectExists and whether it must
    // be found; a table name looked up as kind 0 is not found.
    const struct
    {
        const char *name;
        int kind;
        bool exists;
    } cases[] = {
        {"computer", 1, true},
        {"Computer", 1, false},
        {"ci_potsmoderm", 1, true},
        {"ci_potsmodem", 1, false},
        {"zelvar_db", 0, true},
        {"ZELVAR_DB", 0, false},
        {"mysql", 3, true},
        {"computer", 0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DatabaseObjectExists(c.name, c.kind), c.exists) << c.name << " " << c.kind;

    // On a closed connection the lookup answers false and shows no box.
    mainConnection().close();
    EXPECT_FALSE(DatabaseObjectExists("computer", 1));
    EXPECT_TRUE(boxes->boxes.isEmpty());
}

TEST_F(DatabaseConnectTest, AFailingSchemaStatementShowsItsKindsMessageLogsItAndAsksToEnd)
{
    ASSERT_TRUE(ConnectDatabase(ConnectServerDatabase));
    // The kind picks the message: kind 0 ignores the name, and both 3 and the unlisted 9 give
    // ERR00107; "odd%s" shows the name goes in as written.
    const struct
    {
        int kind;
        const char *name;
        const char *message;
    } cases[] = {
        {0, "ignored", "ERR00104 : Cannot create MySQL database."},
        {1, "ci_bus", "ERR00105 : Cannot create MySQL table [ci_bus]."},
        {2, "idx_ci_bus_caption", "ERR00106 : Cannot create MySQL index [idx_ci_bus_caption]."},
        {3, "scheduling", "ERR00107 : Cannot create MySQL date [scheduling]."},
        {9, "odd%s", "ERR00107 : Cannot create MySQL date [odd%s]."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // Boxes and the termination request are reset per case, so each case checks only its own
        // report.
        boxes->boxes.clear();
        ClearTerminateRequest();
        // The server quotes the statement in its message: a "%s" there stays as it is.
        ExecuteSchemaStatement(QStringLiteral("create tabel x%s"), QString::fromLatin1(c.name), c.kind);
        ASSERT_EQ(boxes->boxes.size(), 1);
        EXPECT_EQ(boxes->boxes[0].kind, BoxKind::Error);
        // The box is the message, " : ", then the server's text, which begins with its syntax
        // error.
        const QString expectedStart = QString::fromLatin1(c.message) + QStringLiteral(" : You have an error in your SQL syntax");
        EXPECT_TRUE(boxes->boxes[0].text.startsWith(expectedStart)) << boxes->boxes[0].text.toStdString();
        EXPECT_TRUE(boxes->boxes[0].text.contains("'tabel x%s'")) << boxes->boxes[0].text.toStdString();
        EXPECT_TRUE(TerminateRequested());
        // The log ends with the message alone, without the server's text.
        EXPECT_TRUE(systemLogText().endsWith(QStringLiteral("[ERROR] ") + QString::fromLatin1(c.message) + "\n"));
    }

    // A statement that succeeds reports nothing.
    boxes->boxes.clear();
    ClearTerminateRequest();
    // DO 1 evaluates an expression and returns no rows, so it succeeds and reports nothing.
    ExecuteSchemaStatement(QStringLiteral("DO 1"), QStringLiteral("x"), 1);
    EXPECT_TRUE(boxes->boxes.isEmpty());
    EXPECT_FALSE(TerminateRequested());
}

TEST_F(DatabaseConnectTest, TheSchedulingTableReadsAndWritesTheWeeklySchedule)
{
    createInventoryDatabase();
    // The table object is reached through DUZuvaduRezodez; readAll opens it, walks all rows and
    // closes it again.
    SchedulingTable &table = DUZuvaduRezodez->SQLTable_scheduling;
    auto readAll = [&table] {
        QStringList rows;
        for (table.open(); !table.eof(); table.next()) {
            QString row = QString::number(table.scheduleTime());
            for (int day = 0; day < 7; ++day)
                row += QLatin1Char(' ') + table.day(day);
            rows.append(row);
        }
        // The close matters later: reading a day after readAll must throw.
        table.close();
        return rows;
    };
    QStringList rows = readAll();
    ASSERT_EQ(rows.size(), 24);
    EXPECT_EQ(rows[0], "0 yes yes yes yes yes yes yes");
    EXPECT_EQ(rows[23], "23 no no no no no no no");

    table.writeHour(5, {"yes", "no", "no", "no", "no", "no", "yes"});
    table.writeHour(0, {"no", "no", "no", "no", "no", "no", "no"});
    // Hour 24 has no row, so the write neither changes nor adds one: still 24 rows.
    table.writeHour(24, {"yes", "yes", "yes", "yes", "yes", "yes", "yes"});   // no such row: nothing happens
    rows = readAll();
    ASSERT_EQ(rows.size(), 24);
    EXPECT_EQ(rows[0], "0 no no no no no no no");
    EXPECT_EQ(rows[5], "5 yes no no no no no yes");
    EXPECT_THROW(table.day(0), DbError);   // closed

    mainConnection().close();
    // Opening on a closed main connection throws DbError rather than giving an empty table.
    EXPECT_THROW(table.open(), DbError);
}
