// Creating the tables of zelvar_db: the created schema as the server reports it (golden file),
// a second pass, the upgrades of older databases, and failures on the way.

#include "core/appcontrol.h"
#include "core/database.h"
#include "core/schema/createtables.h"
#include "core/settings.h"
#include "support/testdb.h"

#include <QFile>
#include <algorithm>
#include <map>

using namespace qm;
using qmtest::DatabaseTest;

namespace {

// Fixture helpers that read back what the server itself holds for zelvar_db, so tests compare
// server facts rather than the statements that were sent.
class CreateTablesTest : public DatabaseTest
{
protected:
    // The schema as the server reports it, one line per table, column and index column.
    QStringList schemaDump()
    {
        // A NULL or empty cell becomes "-", so a missing default, extra or prefix length still
        // fills its tab field and each line keeps the same shape as in the golden file.
        auto orDash = [](const DbResult &r, const char *name) {
            return r.isNull(name) || r.value(name).isEmpty() ? QStringLiteral("-") : r.value(name);
        };
        // Column and index lines are gathered per table first, because the output interleaves them
        // table by table; the table order itself comes from the sorted list below.
        std::map<QString, QStringList> columns;
        std::map<QString, QList<QStringList>> indexes;
        // Rows arrive ordered by table and ordinal position, so appending keeps each table's
        // columns in position order without a later sort.
        DbResult r = db->connection().query(
            "SELECT TABLE_NAME, ORDINAL_POSITION, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_DEFAULT, EXTRA "
            "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='zelvar_db' ORDER BY TABLE_NAME, ORDINAL_POSITION");
        for (; !r.eof(); r.next()) {
            columns[r.value("TABLE_NAME")].append(QStringList{"column", r.value("TABLE_NAME"), r.value("ORDINAL_POSITION"),
                                                              r.value("COLUMN_NAME"), r.value("COLUMN_TYPE"),
                                                              r.value("IS_NULLABLE"), orDash(r, "COLUMN_DEFAULT"),
                                                              orDash(r, "EXTRA")}
                                                      .join('\t'));
        }
        // STATISTICS is read without ORDER BY; each row is kept as index name, sequence and
        // formatted line so the order can be fixed by sorting below.
        r = db->connection().query("SELECT TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX, COLUMN_NAME, SUB_PART, NON_UNIQUE "
                                   "FROM information_schema.STATISTICS WHERE TABLE_SCHEMA='zelvar_db'");
        for (; !r.eof(); r.next()) {
            indexes[r.value("TABLE_NAME")].append({r.value("INDEX_NAME"), r.value("SEQ_IN_INDEX"),
                                                   QStringList{"index", r.value("TABLE_NAME"), r.value("INDEX_NAME"),
                                                               r.value("SEQ_IN_INDEX"), r.value("COLUMN_NAME"),
                                                               orDash(r, "SUB_PART"), r.value("NON_UNIQUE")}
                                                       .join('\t')});
        }
        // Tables come from information_schema.TABLES, so a table with nothing listed in COLUMNS or
        // STATISTICS still gets its "table" line; sorting makes the order independent of the
        // server's.
        QStringList tables = db->column("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA='zelvar_db'");
        std::sort(tables.begin(), tables.end());
        QStringList lines;
        for (const QString &table : tables) {
            lines.append("table\t" + table);
            // operator[] gives an empty list for a table with no column rows, so nothing is
            // appended then.
            lines.append(columns[table]);
            QList<QStringList> &list = indexes[table];
            // Sorts by index name, then by numeric position: as text "10" would sort before "2",
            // while toInt puts 2 before 10.
            std::sort(list.begin(), list.end(), [](const QStringList &a, const QStringList &b) {
                return a[0] != b[0] ? a[0] < b[0] : a[1].toInt() < b[1].toInt();
            });
            // Only the formatted line is emitted; the name and sequence were kept just for
            // sorting.
            for (const QStringList &index : list)
                lines.append(index[2]);
        }
        return lines;
    }

    // Texts of all message boxes the fixture's collector recorded, in order; tests expect none
    // when no statement failed.
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto &box : boxes->boxes)
            texts.append(box.text);
        return texts;
    }

    // One item per hour row, the hour followed by its seven day flags run together, e.g.
    // "0yesyesyesyesyesyesyes", items joined by commas in hour order.
    QString scheduleSummary()
    {
        return db->rows("SELECT CONCAT(schedule_time, mon, tue, wed, thu, fri, sat, sun) FROM zelvar_db.scheduling "
                        "ORDER BY schedule_time")
            .join(',');
    }

    // Contents expected in scheduling after creation, in scheduleSummary's format: hour 0 is "yes"
    // on all seven days, hours 1 to 23 are "no" on all seven.
    static QString defaultSchedule()
    {
        QStringList hours{"0yesyesyesyesyesyesyes"};
        for (int hour = 1; hour < 24; ++hour)
            hours.append(QString::number(hour) + "nonononononono");
        return hours.join(',');
    }
};

} // namespace

TEST_F(CreateTablesTest, AnEmptyDatabaseReceivesTheWholeSchemaAndTheDefaultSchedule)
{
    createInventoryDatabase();

    // An unreadable or empty golden file fails at once instead of being compared as zero lines.
    const QString golden = qmtest::ReadTextFile(QStringLiteral(QUILLMARK_TEST_DATA_DIR "/zelvar_db_schema.golden"));
    ASSERT_FALSE(golden.isEmpty());
    const QStringList expected = golden.split('\n', Qt::SkipEmptyParts);
    const QStringList actual = schemaDump();
    // Compares up to the shorter length so the first differing line is reported with its 1-based
    // number; the size check after it still fails on extra or missing trailing lines.
    for (qsizetype i = 0; i < std::min(expected.size(), actual.size()); ++i)
        ASSERT_EQ(actual[i].toStdString(), expected[i].toStdString()) << "line " << i + 1 << " of the golden file";
    ASSERT_EQ(actual.size(), expected.size());

    // The counts are checked apart from the golden lines; COUNT(DISTINCT TABLE_NAME, INDEX_NAME)
    // counts a multi-column index once, not once per column.
    EXPECT_EQ(db->value("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA='zelvar_db'"), "38");
    EXPECT_EQ(db->value("SELECT COUNT(DISTINCT TABLE_NAME, INDEX_NAME) FROM information_schema.STATISTICS "
                        "WHERE TABLE_SCHEMA='zelvar_db' AND INDEX_NAME LIKE 'idx\\_%'"),
              "114");
    EXPECT_EQ(scheduleSummary(), defaultSchedule());
}

TEST_F(CreateTablesTest, ASecondPassCreatesNothing)
{
    createInventoryDatabase();
    // An index missing from an existing table stays missing; rows stay as they are.
    db->exec("DROP INDEX idx_ci_bus_caption ON zelvar_db.ci_bus");
    // Keeps only the hour-0 row, so a second pass that inserted the default rows again would show
    // more than one row.
    db->exec("DELETE FROM zelvar_db.scheduling WHERE schedule_time > 0");
    // Taken after the drop, so the comparison shows the second pass neither restores
    // idx_ci_bus_caption nor creates anything else.
    const QStringList before = schemaDump();

    CreateDatabaseTables();
    // On failure the box texts are printed, showing which statements the second pass reported.
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
    EXPECT_FALSE(TerminateRequested());
    EXPECT_EQ(schemaDump(), before);
    EXPECT_EQ(db->value("SELECT COUNT(*) FROM zelvar_db.scheduling"), "1");
}

TEST_F(CreateTablesTest, OlderDatabasesAreBroughtUpToDate)
{
    // Each case has a name for SCOPED_TRACE, statements that make a freshly created database look
    // older, and one query whose single value must match expected after CreateDatabaseTables.
    const struct
    {
        const char *name;
        QStringList setup;
        const char *check;
        // For example "24 1 kept" reads as 24 scheduling rows, one idx_scheduling_time entry, and
        // the computer row inserted before the pass still present; "18 int(11) NO 0 0 0" says the
        // column came last at position 18, non-null with default 0, 0 in the existing row and in
        // no index.
        const char *expected;
    } cases[] = {
        {"only scheduling missing: created with its index and rows, nothing else touched",
         {"DROP TABLE zelvar_db.scheduling", "INSERT INTO zelvar_db.computer (_ip) VALUES ('kept')"},
         "SELECT CONCAT((SELECT COUNT(*) FROM zelvar_db.scheduling), ' ',"
         " (SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA='zelvar_db' AND INDEX_NAME='idx_scheduling_time'), ' ',"
         " (SELECT GROUP_CONCAT(_ip) FROM zelvar_db.computer))",
         "24 1 kept"},
        {"an existing empty scheduling table stays empty",
         {"DELETE FROM zelvar_db.scheduling"},
         "SELECT COUNT(*) FROM zelvar_db.scheduling",
         "0"},
        {"computer without _computer_group_id: added last, 0 in every row, no index",
         {"ALTER TABLE zelvar_db.computer DROP COLUMN _computer_group_id",
          "INSERT INTO zelvar_db.computer (_ip) VALUES ('10.0.0.1')"},
         "SELECT CONCAT(c.ORDINAL_POSITION, ' ', c.COLUMN_TYPE, ' ', c.IS_NULLABLE, ' ', c.COLUMN_DEFAULT, ' ',"
         " (SELECT GROUP_CONCAT(_computer_group_id) FROM zelvar_db.computer), ' ',"
         " (SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA='zelvar_db' AND COLUMN_NAME='_computer_group_id'))"
         " FROM information_schema.COLUMNS c WHERE c.TABLE_SCHEMA='zelvar_db' AND c.TABLE_NAME='computer'"
         " AND c.COLUMN_NAME='_computer_group_id'",
         "18 int(11) NO 0 0 0"},
        {"ci_process._CommandLine as VARCHAR becomes TEXT",
         {"ALTER TABLE zelvar_db.ci_process MODIFY _CommandLine VARCHAR(256)",
          "INSERT INTO zelvar_db.ci_process (_computer_id, _CommandLine) VALUES (1, 'a b c')"},
         "SELECT CONCAT(c.COLUMN_TYPE, ' ', c.ORDINAL_POSITION, ' ', (SELECT _CommandLine FROM zelvar_db.ci_process))"
         " FROM information_schema.COLUMNS c WHERE c.TABLE_SCHEMA='zelvar_db' AND c.TABLE_NAME='ci_process'"
         " AND c.COLUMN_NAME='_CommandLine'",
         "text 4 a b c"},
        {"ci_process without _CommandLine gets no such column",
         {"ALTER TABLE zelvar_db.ci_process DROP COLUMN _CommandLine"},
         "SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='zelvar_db' AND TABLE_NAME='ci_process'"
         " AND COLUMN_NAME='_CommandLine'",
         "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a dropped and recreated database and an empty box list, so one
        // case's setup or messages cannot leak into the next.
        db->dropInventoryDatabase();
        boxes->boxes.clear();
        createInventoryDatabase();
        for (const QString &statement : c.setup)
            db->exec(statement);

        CreateDatabaseTables();
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
        EXPECT_FALSE(TerminateRequested());
        EXPECT_EQ(db->value(c.check).toStdString(), c.expected);
        // Whatever the case changed, the pass leaves exactly 38 tables.
        EXPECT_EQ(db->value("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA='zelvar_db'"), "38");
    }
}

TEST_F(CreateTablesTest, UpgradeChecksReadTheServersOwnWords)
{
    createInventoryDatabase();
    // The server reports the type in lower case, so the change runs at every start (harmlessly).
    EXPECT_TRUE(ProcessCommandLineNeedsText());
    // On a freshly created database the group column is there, so no change to computer is asked
    // for.
    EXPECT_FALSE(ComputerGroupColumnMissing());

    // Without a server to ask: no change to ci_process, the computer change is tried.
    mainConnection().close();
    EXPECT_FALSE(ProcessCommandLineNeedsText());
    EXPECT_TRUE(ComputerGroupColumnMissing());
    CreateDatabaseTables();   // nothing happens on a closed connection
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(CreateTablesTest, FailingStatementsAreEachReportedAndTheRestStillRuns)
{
    createInventoryDatabase();
    // Both tables are dropped so the pass must create ci_bus, which is denied, and scheduling,
    // which is allowed and comes later.
    db->exec("DROP TABLE zelvar_db.ci_bus");
    db->exec("DROP TABLE zelvar_db.scheduling");
    // A user who may create scheduling but not ci_bus.
    db->exec("DROP USER IF EXISTS 'qm_limited'@'127.0.0.1'");
    db->exec("CREATE USER 'qm_limited'@'127.0.0.1' IDENTIFIED BY 'pw'");
    // The limited user may read everything, but may create only in scheduling and alter only
    // ci_process; no grant covers ci_bus.
    db->exec("GRANT SELECT ON zelvar_db.* TO 'qm_limited'@'127.0.0.1'");
    db->exec("GRANT CREATE, INDEX, INSERT ON zelvar_db.scheduling TO 'qm_limited'@'127.0.0.1'");
    // ALTER on ci_process is granted because the _CommandLine change runs on every start (see
    // UpgradeChecksReadTheServersOwnWords); the four expected boxes show it succeeds.
    db->exec("GRANT ALTER, CREATE, INSERT ON zelvar_db.ci_process TO 'qm_limited'@'127.0.0.1'");
    DBUsername = QStringLiteral("qm_limited");
    DBPassword = QStringLiteral("pw");
    // The main connection is reopened with the settings globals, so CreateDatabaseTables runs with
    // this user's rights.
    ASSERT_TRUE(ConnectDatabase(ConnectInventoryDatabase));

    CreateDatabaseTables();
    const QStringList texts = boxTexts();
    // One box for the ci_bus table and one for each of its three indexes, each failing on its own;
    // the scheduling statements add none.
    ASSERT_EQ(texts.size(), 4) << texts.join('\n').toStdString();
    // A box reads "code : message : server text", so the server's reason follows the message.
    EXPECT_TRUE(texts[0].startsWith("ERR00105 : Cannot create MySQL table [ci_bus]. : CREATE command denied"))
        << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith("ERR00106 : Cannot create MySQL index [idx_ci_bus_computer_id]. : "));
    EXPECT_TRUE(texts[2].startsWith("ERR00106 : Cannot create MySQL index [idx_ci_bus_caption]. : "));
    EXPECT_TRUE(texts[3].startsWith("ERR00106 : Cannot create MySQL index [idx_ci_bus_mostupdate]. : "));
    // Any failure asks the application to end, yet the statements after it were still run.
    EXPECT_TRUE(TerminateRequested());
    // The log holds the messages alone.
    const QString log = systemLogText();
    EXPECT_TRUE(log.contains("[ERROR] ERR00105 : Cannot create MySQL table [ci_bus].\n"));
    EXPECT_TRUE(log.contains("[ERROR] ERR00106 : Cannot create MySQL index [idx_ci_bus_mostupdate].\n"));
    EXPECT_FALSE(log.contains("denied"));
    // What came after the failure was still created.
    EXPECT_EQ(scheduleSummary(), defaultSchedule());
    // The DROP USER IF EXISTS in the setup clears a user left by an earlier run that stopped
    // before reaching this line.
    db->exec("DROP USER 'qm_limited'@'127.0.0.1'");
}
