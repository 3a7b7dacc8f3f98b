/*
 * Tests InventoryWriter against a test database seeded with computers 7, 8 and 42, storing XML
 * inventories and reading the tables back. Each store is expected to leave the new records under
 * _mostupdate=1, move the previous ones to 0 and drop older ones, while rows of other computers
 * stay as they were. store() parses a document and runs the writer on the fixture's own
 * connection, and count, computerRow and otherRows read the results through the separate db
 * helper. startHeldStore and finishHeldStore are called as a pair: the first locks computer 7's
 * row in db's transaction so that a store on another thread blocks, and the second releases it and
 * joins the thread.
 */
#include "collect/inventory/inventorywriter.h"
#include "collect/inventory/inventoryrecords.h"
#include "collect/inventory/inventorystore.h"
#include "collect/inventory/inventoryrowstatement.h"
#include "collect/inventory/inventorysections.h"
#include "collect/inventory/normalizers.h"
#include "core/db/dbquery.h"

#include "collect/inventory/inventoryfixture.h"
#include "support/qstringprint.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <QDomDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>

using namespace qm;

namespace {

// The default computer: one of the three rows SetUp inserts, and the one whose row startHeldStore
// locks.
constexpr int Id = 7;

class InventoryWriterTest : public qmtest::DatabaseTest
{
protected:
    // Tests compare against these seeded values: computer 7 starts as 'before'/'nobody' with 9
    // CPUs and its other counts unset, which computerRow reads as 0.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
        db->exec(QStringLiteral("insert into zelvar_db.computer (__id,_ip,_computer_name,_current_username,_method,"
                                "_status,_cpu_number) values (7,'10.0.0.7','before','nobody','tcp',1,9),"
                                "(8,'10.0.0.8','EIGHT','carol','tcp',1,4),(42,'10.0.0.42','FORTYTWO','dave','tcp',1,1)"));
        // The writer's connection is opened only after seeding, apart from db, so a transaction
        // the test holds on db is not shared with a store that runs here.
        connection.open(qmtest::TestDbSettings(QStringLiteral("zelvar_db")));
    }

    void TearDown() override
    {
        connection.close();
        DatabaseTest::TearDown();
    }

    void store(const QString &xml, int computerId = Id) { store(xml.toUtf8(), computerId); }
    // ASSERT_TRUE can only return from this void helper, so a bad document ends the store and not
    // the test. The message shows the first 200 bytes. The writer does all its work in its
    // constructor, so the temporary is enough.
    void store(const QByteArray &xml, int computerId = Id)
    {
        QDomDocument document;
        ASSERT_TRUE(document.setContent(xml)) << xml.left(200).constData();
        DbQuery query(&connection);
        InventoryWriter(document, computerId, query);
    }

    // Counts the rows of one computer in one generation, 1 for the latest store and 0 for the one
    // before it.
    int count(const QString &table, int generation, int computerId = Id)
    {
        return db->value(QStringLiteral("select count(*) from zelvar_db.%1 where _computer_id=%2 and _mostupdate=%3")
                             .arg(table)
                             .arg(computerId)
                             .arg(generation))
            .toInt();
    }

    QString value(const QString &sql) { return db->value(sql); }

    // Joins the name, user, the seven counts and the IP with '|', in the order the expected
    // strings use.
    QString computerRow(int computerId = Id)
    {
        return value(QStringLiteral("select concat_ws('|',_computer_name,_current_username,_cpu_number,"
                                    "_physical_total_memory,_physical_used_slot,_physical_slot,_hd_number,_hd_space,"
                                    "_hd_freespace,_ip) from zelvar_db.computer where __id=%1")
                         .arg(computerId));
    }

    // Every row of every computer but `computerId`, in every table the writer touches.
    QStringList otherRows(int computerId = Id)
    {
        QStringList rows = db->rows(QStringLiteral("select * from zelvar_db.computer where __id<>%1 order by __id").arg(computerId));
        for (const QString &table : InventoryTableList(true))
            rows += db->rows(QStringLiteral("select '%1',t.* from zelvar_db.%1 t where _computer_id<>%2 order by __id")
                                 .arg(table)
                                 .arg(computerId));
        return rows;
    }

    // Runs `write` on a connection and a thread of its own while the test holds computer 7's
    // row, and returns once that store waits for the row at its Computer element, after it has
    // turned the generations over. `failure` gets the message of what the store throws, the
    // empty text when it throws nothing.
    QThread *startHeldStore(const std::function<void(DbQuery &)> &write, QString &failure)
    {
        db->exec(QStringLiteral("start transaction"));
        db->value(QStringLiteral("select __id from zelvar_db.computer where __id=7 for update"));
        // The store gets a connection of its own so that its update of computer 7 waits on the
        // lock db holds. A store on the fixture connection would not wait for it.
        // EndDatabaseThread runs after the store whether it finished or threw.
        QThread *writer = QThread::create([write, &failure] {
            DbConnection own;
            try {
                own.open(qmtest::TestDbSettings(QStringLiteral("zelvar_db")));
                DbQuery query(&own);
                write(query);
                failure.clear();
            } catch (const DbError &e) {
                failure = e.message();
            } catch (const std::exception &e) {
                failure = QString::fromUtf8(e.what());
            }
            EndDatabaseThread();
        });
        // Set before start so that the main thread never overwrites what the thread writes. A
        // store that has not returned by the time the test looks still shows this text.
        failure = QStringLiteral("not finished");
        writer->start();
        // Polls up to 600 times at 100 ms, about one minute, for exactly one transaction in LOCK
        // WAIT on an 'update computer' statement. It returns even when the wait never appears.
        for (int i = 0; i < 600
                        && value(QStringLiteral("select count(*) from information_schema.innodb_trx where "
                                                "trx_state='LOCK WAIT' and trx_query like 'update computer%'"))
                               != QLatin1String("1");
             ++i)
            QThread::msleep(100);
        return writer;
    }

    // Gives the row back and waits for the store.
    void finishHeldStore(QThread *writer)
    {
        // Rolling back ends the test's transaction, which changed nothing, and releases the row so
        // the blocked store can go on.
        db->exec(QStringLiteral("rollback"));
        // Waits up to 60 s. A thread still running is left undeleted, because destroying a running
        // QThread aborts the process.
        const bool finished = writer->wait(60000);
        EXPECT_TRUE(finished);
        if (finished)
            delete writer;
    }

    DbConnection connection;
};

// A document of a few records around a Computer element.
QString Doc(const QString &body)
{
    // Wraps the body in a config root with an XML declaration, so an empty body gives a document
    // without records.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><config>") + body + QStringLiteral("</config>");
}

} // namespace

// Computer 8 gets its own inventory first, so the final check proves that stores for 7 never touch
// it. After a, b and then c with two records each, a's rows are gone, b's rows are generation 0
// and c's two rows are generation 1. So ci_bios reads b1, c1, c2 in __id order.
TEST_F(InventoryWriterTest, EverySectionLandsInItsTableAndGenerationsTurnOver)
{
    store(agenttest::AllSectionsDocument(QStringLiteral("x"), 1, QStringLiteral("OTHERPC")), 8);
    const QStringList others = otherRows();

    store(agenttest::AllSectionsDocument(QStringLiteral("a")));
    for (const InventorySection &section : InventorySections())
        EXPECT_EQ(count(section.table, 1), 1) << section.table.toStdString();
    EXPECT_EQ(computerRow(), QStringLiteral("AGENTPC|alice|2|8589934592|2|0|1|512110190592|123456789012|10.0.0.7"));
    EXPECT_EQ(value(QStringLiteral("select _Caption from zelvar_db.ci_bios where _computer_id=7")), QStringLiteral("a1"));
    EXPECT_EQ(value(QStringLiteral("select _name from zelvar_db.ci_driver where _computer_id=7")), QStringLiteral("a1"));

    store(agenttest::AllSectionsDocument(QStringLiteral("b")));
    store(agenttest::AllSectionsDocument(QStringLiteral("c"), 2));
    for (const InventorySection &section : InventorySections()) {
        EXPECT_EQ(count(section.table, 0), 1) << section.table.toStdString();
        EXPECT_EQ(count(section.table, 1), 2) << section.table.toStdString();
    }
    EXPECT_EQ(db->column(QStringLiteral("select _Caption from zelvar_db.ci_bios where _computer_id=7 order by __id")),
              (QStringList{QStringLiteral("b1"), QStringLiteral("c1"), QStringLiteral("c2")}));
    EXPECT_EQ(otherRows(), others);
}

// A store without records still moves the previous rows to generation 0. The computer row keeps
// the values from "a", because the empty document has no Computer element.
TEST_F(InventoryWriterTest, AnEmptyDocumentStillTurnsTheGenerationsOver)
{
    store(agenttest::AllSectionsDocument(QStringLiteral("a")));
    const QString row = computerRow();
    store(Doc(QString()));
    for (const InventorySection &section : InventorySections()) {
        EXPECT_EQ(count(section.table, 1), 0) << section.table.toStdString();
        EXPECT_EQ(count(section.table, 0), 1) << section.table.toStdString();
    }
    EXPECT_EQ(computerRow(), row);
}

// The %2 slot is the CPU count. Every other number is fixed at 1, so only that count decides
// whether the row can be updated.
TEST_F(InventoryWriterTest, ComputerElementUpdatesTheRowOnlyWhenEveryNumberReads)
{
    const QString computer = QStringLiteral(
        "<Computer><Computer_Name>%1</Computer_Name><Current_Username>u</Current_Username><CPU_Number>%2</CPU_Number>"
        "<Physical_Total_Memory>1</Physical_Total_Memory><Physical_Used_Slot>1</Physical_Used_Slot>"
        "<Physical_Slot>1</Physical_Slot><Harddisk_Number>1</Harddisk_Number><Harddisk_Space>1</Harddisk_Space>"
        "<Harddisk_Freespace>1</Harddisk_Freespace></Computer>");
    const QString bios = QStringLiteral("<BIOS no=\"1\"><Caption>kept</Caption></BIOS>");

    // An empty count: no update, not even of the name; the records are stored all the same.
    store(Doc(computer.arg(QLatin1String("NEW"), QString()) + bios));
    EXPECT_EQ(computerRow(), QStringLiteral("before|nobody|9|0|0|0|0|0|0|10.0.0.7"));
    EXPECT_EQ(count(QStringLiteral("ci_bios"), 1), 1);

    // Two Computer elements: the later one stands.
    store(Doc(computer.arg(QLatin1String("FIRST"), QLatin1String("3"))
              + computer.arg(QLatin1String("SECOND"), QLatin1String("4"))));
    EXPECT_EQ(computerRow(), QStringLiteral("SECOND|u|4|1|1|1|1|1|1|10.0.0.7"));
}

// Element names are matched exactly: _1394_controller and computer in lower case are not taken for
// sections. Each case below reads one table of computer 7's newest generation.
TEST_F(InventoryWriterTest, RecordSectionsByExactNameAndTheirSpecialColumns)
{
    store(Doc(QStringLiteral(
        "<!-- a comment --><?pi x?>"
        "<_1394_Controller no=\"1\"><Caption>fw</Caption></_1394_Controller>"
        "<_1394_controller no=\"1\"><Caption>lower</Caption></_1394_controller><Bus no=\"1\"><Caption>x</Caption></Bus><Cpu no=\"1\"/><computer/>"
        "<Serial_Port no=\"1\"><Binary>true</Binary><Binary_>false</Binary_><Caption>COM1</Caption></Serial_Port>"
        "<Network_Adapter no=\"1\"><CreationClassName></CreationClassName><Caption>eth</Caption></Network_Adapter>"
        "<Floppy_Drive no=\"1\"><CreationClassName>Win32_FloppyDrive</CreationClassName></Floppy_Drive>"
        "<Drivers no=\"1\"><Name>e1000</Name></Drivers><Drivers no=\"2\"/>"
        "<Installed_Packs no=\"1\"><DisplayName>KB1</DisplayName></Installed_Packs>"
        "<Installed_Packs no=\"2\"><DisplayName>KB1</DisplayName></Installed_Packs>"
        "<Keyboard no=\"1\"><Caption>first</Caption><Caption>second</Caption><Extra>ignored</Extra></Keyboard>"
        "<Monitor no=\"1\"><Caption>bad<b/></Caption></Monitor>"
        "<Monitor no=\"2\"><Caption>bad<!-- c --></Caption></Monitor>"
        "<Monitor no=\"3\"><Caption>good</Caption></Monitor>"
        "<Running_Services no=\"1\"><Caption>no session</Caption></Running_Services>")));

    const struct
    {
        const char *query;
        const char *expected;
    } cases[] = {
        {"select group_concat(_Caption) from ci_1394controller", "fw"},
        {"select count(*) from ci_bus", "0"},
        {"select count(*) from ci_processor", "0"},
        {"select _Binary_ from ci_serialport", "1"},
        {"select _CreationClassName from ci_networkadapter", "0"},
        {"select _CreationClassName from ci_floppydrive", "Win32_FloppyDrive"},
        {"select group_concat(_name order by __id separator '/') from ci_driver", "e1000/"},
        {"select count(*) from ci_installedpacks", "2"},
        {"select _Caption from ci_keyboard", "first"},
        {"select group_concat(_Caption) from ci_desktopmonitor", "good"},
    };
    for (const auto &c : cases) {
        // Adds the schema to the table name and limits each query to computer 7's newest
        // generation.
        const QString sql = QString::fromLatin1(c.query).replace(QLatin1String(" from "), QLatin1String(" from zelvar_db."))
                            + QLatin1String(" where _computer_id=7 and _mostupdate=1");
        EXPECT_EQ(value(sql).toStdString(), c.expected) << c.query;
    }
}

TEST_F(InventoryWriterTest, InstalledSoftwareIsStoredOncePerNameAndVersion)
{
    const QString record = QStringLiteral("<Installed_Software no=\"1\"><DisplayName>%1</DisplayName>"
                                          "<DisplayVersion>%2</DisplayVersion><Publisher>p</Publisher></Installed_Software>");
    // A name without a version, then 1.0 (which the first row takes), 2.0, none again, 1.0 again.
    store(Doc(record.arg(QLatin1String("Editor"), QString()) + record.arg(QLatin1String("Editor"), QLatin1String("1.0"))
              + record.arg(QLatin1String("Editor"), QLatin1String("2.0")) + record.arg(QLatin1String("Editor"), QString())
              + record.arg(QLatin1String("Editor"), QLatin1String("1.0"))
              // Blanks around name and version: looked up without them, stored with them (the
              // server's collation ignores trailing blanks).
              + record.arg(QLatin1String("Viewer  "), QLatin1String("3.1"))
              + record.arg(QLatin1String(" Viewer"), QLatin1String(" 3.1 "))));
    // Traced: the versionless Editor makes a row, the first 1.0 fills that row, 2.0 adds one, and
    // the later versionless and 1.0 records match and add nothing. " Viewer"/" 3.1 " trims to the
    // "Viewer  "/3.1 already stored. So there are three rows.
    EXPECT_EQ(db->rows(QStringLiteral("select _DisplayName,_DisplayVersion from zelvar_db.ci_installedsoftwares "
                                      "where _computer_id=7 and _mostupdate=1 order by __id")),
              (QStringList{QStringLiteral("Editor|1.0"), QStringLiteral("Editor|2.0"), QStringLiteral("Viewer  |3.1")}));
}

// Computers 8 and 42 are filled first so that any change to their rows or to 42's process count
// shows up.
TEST_F(InventoryWriterTest, DocumentValuesNeverChangeAStatementsShape)
{
    store(agenttest::AllSectionsDocument(QStringLiteral("x"), 1, QStringLiteral("OTHERPC")), 8);
    store(agenttest::AllSectionsDocument(QStringLiteral("y"), 1, QStringLiteral("ANSWER")), 42);
    const QStringList others = otherRows();
    const int processesOf42 = count(QStringLiteral("ci_process"), 1, 42);

    // Whatever these records carry must land as plain column text. It must not change which rows
    // or tables a statement touches.
    store(Doc(agenttest::InjectionRecords()));

    EXPECT_EQ(otherRows(), others);
    EXPECT_EQ(count(QStringLiteral("ci_process"), 1, 42), processesOf42);
    // The computer update was refused as a whole.
    EXPECT_EQ(computerRow(), QStringLiteral("before|nobody|9|0|0|0|0|0|0|10.0.0.7"));
    // Quotes, backslashes and parentheses come back exactly as written.
    EXPECT_EQ(db->rows(QStringLiteral("select _Caption,_Manufacturer from zelvar_db.ci_bios where _computer_id=7")),
              QStringList{QStringLiteral("say \"hi\" it's C:\\Windows\\temp\\new|a\\\"),(42,\"x")});
    EXPECT_EQ(db->rows(QStringLiteral("select _DisplayName,_DisplayVersion from zelvar_db.ci_installedsoftwares where _computer_id=7")),
              QStringList{QStringLiteral("x\" or 1=1 -- |1\" WHERE 1=1 -- ")});
    // No process row with the caption 'planted' may appear, and the computer count must stay at
    // three.
    EXPECT_EQ(value(QStringLiteral("select count(*) from zelvar_db.ci_process where _Caption='planted'")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from zelvar_db.computer")), QStringLiteral("3"));
}

TEST_F(InventoryWriterTest, AStoreThatCannotCommitLeavesThePreviousGenerations)
{
    store(agenttest::AllSectionsDocument(QStringLiteral("a")));
    const QStringList before = db->rows(QStringLiteral("select * from zelvar_db.ci_bios order by __id"));

    // Not committed: everything rolls back.
    {
        // Destroyed at the end of the block without commit, so its insert must vanish.
        InventoryStore open(connection, Id, InventoryTableList(true));
        open.execute(QStringLiteral("insert into ci_bios (_computer_id,_Caption) values (7,'uncommitted')"));
    }
    EXPECT_EQ(db->rows(QStringLiteral("select * from zelvar_db.ci_bios order by __id")), before);

    // The connection is lost in the middle: the writer fails, and the rows stand as they were.
    const QString id = connection.query(QStringLiteral("select connection_id()")).value(0);
    InventoryStore lost(connection, Id, InventoryTableList(true));
    db->exec(QStringLiteral("kill ") + id);
    // The first argument is the statement prefix that groups rows into one batch, and the second
    // is the full single-row statement.
    lost.insertRow(QStringLiteral("insert into ci_bios (_computer_id,_Caption) values ("),
                   QStringLiteral("insert into ci_bios (_computer_id,_Caption) values (7,'lost')"));
    // The queued row goes out no earlier than commit, which must throw once the connection is
    // gone.
    EXPECT_THROW(lost.commit(), DbError);
    EXPECT_EQ(db->rows(QStringLiteral("select * from zelvar_db.ci_bios order by __id")), before);
}

TEST_F(InventoryWriterTest, ARowTheServerRefusesIsTheOnlyRowLost)
{
    // The trigger fails any ci_bios insert whose caption is 'refused' with SQLSTATE 45000.
    db->exec(QStringLiteral("create trigger zelvar_db.refuse_marked before insert on zelvar_db.ci_bios for each row "
                            "begin if new._Caption='refused' then "
                            "signal sqlstate '45000' set message_text='refused'; end if; end"));
    const QString bios = QStringLiteral("<BIOS no=\"1\"><Caption>%1</Caption></BIOS>");
    store(Doc(bios.arg(QLatin1String("first")) + bios.arg(QLatin1String("refused")) + bios.arg(QLatin1String("last"))
              + QStringLiteral("<Keyboard no=\"1\"><Caption>kb</Caption></Keyboard>")));
    // first and last survive around the refused row, and the keyboard of another table is stored
    // too.
    EXPECT_EQ(db->column(QStringLiteral("select _Caption from zelvar_db.ci_bios where _computer_id=7 and _mostupdate=1 "
                                        "order by __id")),
              (QStringList{QStringLiteral("first"), QStringLiteral("last")}));
    EXPECT_EQ(count(QStringLiteral("ci_keyboard"), 1), 1);
}

TEST_F(InventoryWriterTest, InstalledSoftwareBatchedEqualsRowByRow)
{
    // Letter-case and blank variants of names and versions, between rows of other tables so
    // that the software rows wait in batches of their own and of others.
    const QString record = QStringLiteral("<Installed_Software no=\"1\"><DisplayName>%1</DisplayName>"
                                          "<DisplayVersion>%2</DisplayVersion><Publisher>%3</Publisher></Installed_Software>");
    const QString bios = QStringLiteral("<BIOS no=\"1\"><Caption>b</Caption></BIOS>");
    // The publisher of each record is its index, so comparing publishers also checks which of two
    // equal records kept its row.
    const char *const variants[][2] = {
        {"Editor", ""},       {"EDITOR", "1.0"},   {"editor ", "1.0"}, {" Editor", " 1.0 "}, {"Editor", "2.0"},
        {"eDiToR", "2.0 "},   {"Editor", ""},      {"Viewer", "3.1"},  {"VIEWER", "3.1"},    {"viewer\t", ""},
        {"Viewer", "3.1a"},   {"", ""},            {" ", ""},          {"", "1.0"},          {"Tool", ""},
        {"TOOL", ""},         {"tool", "0.9"},     {"Tool ", "0.9"},   {"Tool", "1.0"},      {"Player", "5"},
        // What the server's collation holds equal beyond letter case: accents, sharp s, final
        // sigma; and what it holds apart: blanks other than spaces at the end, full-width letters.
        {"Éditör", "2.0"},    {"ÉDITOR", "3.0"},   {"Straße", ""},     {"STRASSE", "1"},     {"strase", "1"},
        {"ΣΟΦΙΑΣ", "1"},      {"σοφιας", "1"},     {"Editor\u00a0", "2.0"}, {"Editor", "2.0\u3000"},
        {"Ｅｄｉｔｏｒ", ""},     {"Viewer", "\u00a0"}, {"Viewer", "3.1\u00a0"},
        // A name beyond the plane: from here on the server answers.
        {"Smile \U0001F600", "1"}, {"SMILE \U0001F600", "1"}, {"Smile \U0001F601", ""}, {"Tool", "2.0"},
        {"TOOL", "2.0 "},     {"Straße", "1"},     {"Player", ""},
    };
    QString body;
    for (qsizetype i = 0; i < qsizetype(std::size(variants)); ++i) {
        body += record.arg(QString::fromUtf8(variants[i][0]), QString::fromUtf8(variants[i][1]),
                           QString::number(i));
        // A BIOS record follows records 0, 3, 6 and so on, so software rows wait in mixed batches.
        if (i % 3 == 0)
            body += bios;
    }
    const QString xml = Doc(body);

    // Through the writer (rows wait in batches) for computer 7.
    store(xml);

    // Row by row, each statement sent at once, for computer 8.
    QDomDocument document;
    ASSERT_TRUE(document.setContent(xml));
    {
        const InventoryRowStatement *statement = InventoryRowStatement::ForTable(QStringLiteral("ci_installedsoftwares"));
        ASSERT_NE(statement, nullptr);
        const SqlQuoter quote = [this](const QString &text) { return connection.quote(text); };
        InventoryStore rowByRow(connection, 8, InventoryTableList(true));
        for (QDomElement e = document.documentElement().firstChildElement(QStringLiteral("Installed_Software"));
             !e.isNull(); e = e.nextSiblingElement(QStringLiteral("Installed_Software"))) {
            // Each record is checked against the rows executed before it, with trimmed and limited
            // name and version, the way the writer's check is compared here.
            if (!InstalledSoftwareExists(rowByRow, LimitText256(ElementValue(e, QStringLiteral("DisplayName"))),
                                         LimitText256(ElementValue(e, QStringLiteral("DisplayVersion"))))) {
                ASSERT_TRUE(rowByRow.execute(statement->build(8, RecordValues(e, *statement), quote)));
            }
        }
        rowByRow.commit();
    }

    const QString software = QStringLiteral("select _DisplayName,_DisplayVersion,_Publisher from zelvar_db.ci_installedsoftwares "
                                            "where _computer_id=%1 and _mostupdate=1 order by __id");
    const QStringList batched = db->rows(software.arg(Id));
    // Both paths must keep the same rows, with the same publishers, in the same order.
    EXPECT_EQ(batched, db->rows(software.arg(8)));
    // The duplicates were really left out, and distinct rows kept.
    EXPECT_GT(batched.size(), 4);
    // More than 4 and fewer than all records: some variants merged and some stayed apart.
    EXPECT_LT(batched.size(), qsizetype(std::size(variants)));
}

TEST_F(InventoryWriterTest, RowsOfTablesInAnyMixTravelAsOneStatementPerTableInTheirOrder)
{
    // The trigger refuses only the keyboard caption 'refused', which is the row for i = 5.
    db->exec(QStringLiteral("create trigger zelvar_db.refuse_marked before insert on zelvar_db.ci_keyboard for each row "
                            "begin if new._Caption='refused' then "
                            "signal sqlstate '45000' set message_text='refused'; end if; end"));
    const QString biosPrefix = QStringLiteral("insert into ci_bios (_computer_id,_Caption) values (");
    const QString keyboardPrefix = QStringLiteral("insert into ci_keyboard (_computer_id,_Caption) values (");
    QStringList keyboards;
    {
        InventoryStore store(connection, Id, InventoryTableList(true));
        const quint64 before = connection.statementCount();
        // Twelve rounds each queue one BIOS row and one keyboard row, so the two tables' rows
        // alternate.
        for (int i = 0; i < 12; ++i) {
            store.insertRow(biosPrefix, biosPrefix + QStringLiteral("7,'b%1')").arg(i));
            const QString keyboard = i == 5 ? QStringLiteral("refused") : QStringLiteral("k%1").arg(i);
            if (i != 5)
                keyboards.append(keyboard);
            store.insertRow(keyboardPrefix, keyboardPrefix + QStringLiteral("7,'%1')").arg(keyboard));
        }
        store.flush();
        // One statement for the BIOS rows; the keyboard batch that the server refused, then its
        // 12 rows one by one.
        EXPECT_EQ(connection.statementCount() - before, 1u + 1u + 12u);
        store.commit();
    }
    QStringList bioses;
    for (int i = 0; i < 12; ++i)
        bioses.append(QStringLiteral("b%1").arg(i));
    const QString captions = QStringLiteral("select _Caption from zelvar_db.%1 where _computer_id=7 and _mostupdate=1 "
                                            "order by __id");
    EXPECT_EQ(db->column(captions.arg(QLatin1String("ci_bios"))), bioses);
    EXPECT_EQ(db->column(captions.arg(QLatin1String("ci_keyboard"))), keyboards);
}

TEST_F(InventoryWriterTest, AFileReadElementByElementStoresWhatItsDocumentStores)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("inventory.xml"));
    // Every section twice, a Computer element, and the software duplicates the writer leaves out.
    const QByteArray content = agenttest::AllSectionsDocument(QStringLiteral("f"), 2).replace(
        "</config>", "<Installed_Software no=\"9\"><DisplayName>F1 </DisplayName><DisplayVersion/></Installed_Software>"
                     "</config>");
    const auto rows = [this](int computerId) {
        QStringList all;
        for (const QString &table : InventoryTableList(true))
            all += db->rows(QStringLiteral("select '%1',t.* from zelvar_db.%1 t where _computer_id=%2 order by __id")
                                .arg(table)
                                .arg(computerId))
                       .replaceInStrings(QRegularExpression(QStringLiteral("^([^|]*)\\|\\d+\\|\\d+\\|")),
                                         QStringLiteral("\\1|"));
        return all;
    };

    // Computer 8 gets the same content from a parsed document, as the reference.
    store(content, 8);
    qmtest::WriteFile(path, content);
    {
        // The file read ahead of the store.
        DbQuery query(&connection);
        InventoryWriter(path, Id, query);
    }
    EXPECT_EQ(rows(Id), rows(8));
    // Fields 0 to 8 leave out the IP, which differs per computer.
    EXPECT_EQ(computerRow(Id).section(QLatin1Char('|'), 0, 8), computerRow(8).section(QLatin1Char('|'), 0, 8));
    // Two BIOS rows, because every section appears twice.
    EXPECT_EQ(count(QStringLiteral("ci_bios"), 1), 2);
    {
        // The file read in hand, while another store reads its file ahead: that store waits at
        // its Computer element for the row the test holds.
        QString failure;
        // This store for 7 blocks on the row the test holds. The store for 42 below runs
        // meanwhile, since it updates another row.
        QThread *other = startHeldStore([&path](DbQuery &query) { InventoryWriter(path, Id, query); }, failure);
        DbQuery query(&connection);
        InventoryWriter(path, 42, query);
        finishHeldStore(other);
        EXPECT_EQ(failure, QString());
    }
    EXPECT_EQ(rows(42), rows(8));

    // A file that turns out to be no document halfway stores nothing: the generations stand.
    const QStringList before = rows(Id);
    // Only the end of the file is broken: an unclosed BIOS element before the closing tag.
    qmtest::WriteFile(path, agenttest::AllSectionsDocument(QStringLiteral("g")).replace("</config>", "<BIOS></config>"));
    DbQuery query(&connection);
    // The failure surfaces as std::runtime_error, and computer 7's rows stay as they were.
    EXPECT_THROW(InventoryWriter(path, Id, query), std::runtime_error);
    EXPECT_EQ(rows(Id), before);
}

TEST_F(InventoryWriterTest, TheSoftwareTestSendsNoStatementPerRecord)
{
    // Software records in letter-case, accent and blank variants and without versions; none
    // gives a version to an earlier row.
    const QString record = QStringLiteral("<Installed_Software no=\"1\"><DisplayName>%1</DisplayName>"
                                          "<DisplayVersion>%2</DisplayVersion></Installed_Software>");
    const auto document = [&record](int programs) {
        // Keeps AllSectionsDocument's records up to the first Installed_Software and drops its
        // root, so Doc can wrap the generated records.
        QString body = QString::fromUtf8(agenttest::AllSectionsDocument(QStringLiteral("s")))
                           .section(QStringLiteral("<Installed_Software"), 0, 0)
                           .section(QStringLiteral("<config>"), 1);
        for (int i = 0; i < programs; ++i) {
            // With 3 programs, i % 2 gives Program 0, 1, 0. With 300, there are 101 names.
            const QString name = QStringLiteral("Program %1").arg(i % (programs / 3 + 1));
            // Odd records take the upper-case name plus a blank, and versions cycle through 0.0 to
            // 3.0.
            body += record.arg(i % 2 ? name.toUpper() + QLatin1Char(' ') : name, QStringLiteral("%1.0").arg(i % 4));
            body += record.arg(QString::fromUtf8("Prögram %1").arg(i), QString());
            body += record.arg(QString::fromUtf8("PROGRAM %1").arg(i), QString());
        }
        return Doc(body);
    };
    const auto statementsToStore = [this](const QString &xml, int computerId) {
        const quint64 before = connection.statementCount();
        store(xml, computerId);
        return connection.statementCount() - before;
    };

    // The first store only warms up, on computer 8, and its count is not used.
    statementsToStore(document(3), 8);   // the collation's weights are read once per process
    const quint64 few = statementsToStore(document(3), Id);
    const quint64 many = statementsToStore(document(300), Id);
    // Equal counts for 9 and 900 records mean the number of statements does not grow with the
    // records.
    EXPECT_EQ(many, few);

    // And the rows are those that the server's own test leaves.
    DbQuery query(&connection);
    QDomDocument parsed;
    ASSERT_TRUE(parsed.setContent(document(300)));
    // The same 900 records are checked by the server instead, and computer 8's newest rows must
    // then equal computer 7's.
    InventoryWriter(parsed, 8, query, SoftwareCheckSource::Server);
    const QString software = QStringLiteral("select _DisplayName,_DisplayVersion from zelvar_db.ci_installedsoftwares "
                                            "where _computer_id=%1 and _mostupdate=1 order by __id");
    const QStringList rows = db->rows(software.arg(Id));
    EXPECT_EQ(rows, db->rows(software.arg(8)));
    // Of the 900 records, the duplicates were left out.
    EXPECT_GT(rows.size(), 300);
    EXPECT_LT(rows.size(), 900);
}

TEST_F(InventoryWriterTest, AStopRequestedDuringAStoreKeepsThePreviousGenerations)
{
    store(agenttest::AllSectionsDocument(QStringLiteral("a")));
    store(agenttest::AllSectionsDocument(QStringLiteral("b")));
    // No computer has __id 0, so this covers every row of every table, computer 7's included.
    const QStringList before = otherRows(0);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("inventory.xml"));
    qmtest::WriteFile(path, agenttest::AllSectionsDocument(QStringLiteral("c"), 3));

    // From a parsed document, and from a file read ahead of the store.
    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "file" : "document");
        // The store waits at the Computer element for the row the test holds.
        QString failure;
        QThread *writer = startHeldStore(
            [&path, fromFile](DbQuery &query) {
                if (fromFile) {
                    InventoryWriter(path, Id, query);
                    return;
                }
                QDomDocument document;
                document.setContent(agenttest::AllSectionsDocument(QStringLiteral("c"), 3));
                InventoryWriter(document, Id, query);
            },
            failure);
        // The stop is requested while the store waits for the held row, so it sees the request
        // once the row is released.
        writer->requestInterruption();
        finishHeldStore(writer);

        // Both modes report this exact message, and every row and generation stays as before.
        EXPECT_EQ(failure, QStringLiteral("The scan was stopped."));
        EXPECT_EQ(otherRows(0), before);
        // Still the single BIOS row of "b", not the three of "c".
        EXPECT_EQ(count(QStringLiteral("ci_bios"), 1), 1);
    }
}
