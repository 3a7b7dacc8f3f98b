// The report tables and pages against the real database, seeded with tests/data/reports/seed.sql.

#include "core/categories.h"
#include "core/store/reportstore.h"
#include "core/systemlog.h"
#include "reports/builtinreports.h"
#include "reports/reportcontext.h"
#include "reports/reportfiles.h"
#include "reports/reportrenderer.h"
#include "reports/summarytables.h"
#include "support/reportseed.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// The base directory is fixed when the tests are built, so data files are found wherever the test
// runs from.
QString DataFile(const QString &name)
{
    return QStringLiteral(QUILLMARK_TEST_DATA_DIR "/reports/") + name;
}

// Fixture on the seeded database. The base SetUp must run first, because it provides the
// connection this fixture's context points at; `boxes` is reached through a pointer of the base.
class ReportsDbTest : public qmtest::ReportDatabaseTest
{
protected:
    void SetUp() override
    {
        ReportDatabaseTest::SetUp();
        context.connection = &mainConnection();
    }

    QString render(const QString &text, RenderOutcome *outcome = nullptr)
    {
        StringReportOutput output;
        const RenderOutcome result = RenderReportTemplate(text, context, output);
        if (outcome)
            *outcome = result;
        return output.text();
    }

    // The rows of a table of one field list: each row's cells joined by "|".
    QStringList rows(const QString &table, const QString &ip, const QStringList &fields)
    {
        // The address is HTML-escaped because it sits in a quoted attribute and the renderer
        // decodes references. So x" OR "1"="1 reaches the table code as the raw text, quotes
        // included.
        QString text = QStringLiteral("<core.table name=\"%1\" ip=\"%2\">").arg(table, ip.toHtmlEscaped());
        for (const QString &field : fields)
            text += QStringLiteral("<fields name=\"%1\" />").arg(field);
        const QString body = render(text + QStringLiteral("</core.table>"));
        QStringList result;
        // Data rows carry an unquoted row_odd or row_even class, while the header row's class is
        // quoted, so only data rows match. The lazy `.*?` stops at the first "</tr>". The
        // expression is static, so it is compiled once.
        static const QRegularExpression row(QStringLiteral("<tr class=(row_odd|row_even)>(.*?)</tr>"));
        for (auto it = row.globalMatch(body); it.hasNext();) {
            const auto match = it.next();
            QString cells = match.captured(2);
            // Cell boundaries become "|" and the outer td tags are removed, so a row reads, for
            // example, "row_odd:8.00G||ALPHA".
            cells.replace(QStringLiteral("</td><td>"), QStringLiteral("|"));
            cells.remove(QStringLiteral("<td>")).remove(QStringLiteral("</td>"));
            result.append(match.captured(1) + QLatin1Char(':') + cells);
        }
        return result;
    }

    ReportContext context;
};

} // namespace

TEST_F(ReportsDbTest, BuiltInPagesEqualTheGoldenPages)
{
    // Pages are written to a temporary folder, so a failed run leaves nothing in the data folder.
    QTemporaryDir pages;
    // When the variable is set, each golden file is first overwritten with the fresh page, so the
    // comparison that follows passes by construction.
    const bool update = qEnvironmentVariableIsSet("QUILLMARK_UPDATE_GOLDEN");
    for (const QString &name : BuiltInReportNames()) {
        RenderOutcome outcome;
        // Renders and saves in one call, and returns true only when the page was saved.
        ASSERT_TRUE(WriteReportPage(pages.path(), name, BuiltInReportText(name), context, &outcome));
        EXPECT_TRUE(outcome.complete) << outcome.failure.toStdString();
        QFile written(ReportPagePath(pages.path(), name));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        const QString goldenPath = DataFile(name + QStringLiteral(".html"));
        if (update) {
            QFile golden(goldenPath);
            ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
            golden.write(bytes);
        }
        QFile golden(goldenPath);
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << goldenPath.toStdString();
        EXPECT_EQ(bytes, golden.readAll()) << name.toStdString();
    }
    EXPECT_TRUE(boxes->boxes.isEmpty());
}

TEST_F(ReportsDbTest, AllGeneralCostsSixteenStatementsWhateverTheNumberOfComputers)
{
    const QString text = BuiltInReportText(QStringLiteral("All General"));
    // The difference in the connection's statement counter is the number of statements one
    // rendering issues.
    quint64 before = mainConnection().statementCount();
    render(text);
    EXPECT_EQ(mainConnection().statementCount() - before, 16u);

    for (int i = 0; i < 20; ++i)
        mainConnection().execute(QStringLiteral("INSERT INTO computer (_ip,_computer_name) VALUES ('10.1.0.%1','N%1')").arg(i));
    before = mainConnection().statementCount();
    const QString body = render(text);
    EXPECT_EQ(mainConnection().statementCount() - before, 16u);
    EXPECT_EQ(body.count(QStringLiteral("<tr class=row_")), 24);
}

TEST_F(ReportsDbTest, GeneralSummaryDigestsEachComputer)
{
    const QStringList all = {"Computer", "IP", "OperationSystem", "SerialNumber", "RegisterUser", "BIOS", "CPU",
                             "Memory", "Harddisk", "LogicalDisk", "DVDCD_Rom", "FloppyDrive", "TapeDrive",
                             "Motherboard", "Monitor", "DisplayCard", "SoundCard", "NetworkAdapter", "Modem"};
    // "ALL" in upper case selects every computer, as "all" does. Rows alternate starting with
    // row_odd. Several values in one category share a cell, joined by " | ". The fourth computer's
    // "<b>&" values appear escaped in every cell.
    EXPECT_EQ(rows(QStringLiteral("AllGeneral"), QStringLiteral("ALL"), all),
              (QStringList{
                  "row_odd:ALPHA|10.0.0.1|Debian GNU/Linux 12|SN-1|ann|BIOS A 1.2|CPU X | CPU Y|8.00G|74.5G|"
                  "C:46.6G | D:27.9G|DVD Drive|||Maker Board 1|Monitor 1|Video 1|Sound 1|Ethernet 0|",
                  "row_even:BETA|10.0.0.2|Debian GNU/Linux 11|SN-2|bob|BIOS B 2.0|CPU B|2.00G|233G|||||Maker Board 2"
                  "|||||",
                  // No operating-system record of the latest scan: the cell is one blank.
                  "row_odd:GAMMA|10.0.0.3| ||| ||1.00G|932G||||| |||||",
                  "row_even:&lt;b&gt;&amp;|10.0.0.4|&lt;b&gt;&amp; &lt;b&gt;&amp;|&lt;b&gt;&amp;|&lt;b&gt;&amp;|"
                  "&lt;b&gt;&amp; &lt;b&gt;&amp;|&lt;b&gt;&amp;|1.13G|0|&lt;b&gt;&amp;1.00K|||| ||||&lt;b&gt;&amp;|"}));

    // One computer by its address; an unknown address gives no rows; an address holding a
    // quote finds nothing and breaks nothing.
    EXPECT_EQ(rows(QStringLiteral("AllGeneral"), QStringLiteral("10.0.0.1"), {"CPU", "Memory"}),
              (QStringList{"row_odd:CPU X | CPU Y|8.00G"}));
    // An unknown address gives no rows, and an address carrying quotes matches nothing and fails
    // nothing.
    EXPECT_TRUE(rows(QStringLiteral("AllGeneral"), QStringLiteral("10.9.9.9"), {"IP"}).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("AllGeneral"), QStringLiteral("x\" OR \"1\"=\"1"), {"IP"}).isEmpty());

    // Cells follow the template's order (not the groups' order), and a field the table does
    // not know keeps an empty cell under its header, so every cell stands under its header.
    EXPECT_EQ(rows(QStringLiteral("AllGeneral"), QStringLiteral("10.0.0.1"), {"Memory", "Nothing", "Computer", "cpu"}),
              (QStringList{"row_odd:8.00G||ALPHA|CPU X | CPU Y"}));
    // None of these queries showed a box.
    EXPECT_TRUE(boxes->boxes.isEmpty());
}

TEST_F(ReportsDbTest, HardwareSummaryListsEveryActiveComputerOncePerProcessorName)
{
    // Every active computer is listed once for each processor name. ALPHA appears twice, for CPU X
    // and CPU Y, with its other cells repeated.
    const QStringList fields = {"Memory", "Computer", "IP", "CPU", "NoOfCPU", "OS", "BIOS", "MemorySlots",
                                "NoOfHarddisk", "TotalHarddiskSpace", "TotalHarddiskFreeSpace", "Other"};
    // BETA is inactive; GAMMA's latest scan has no BIOS, OS or processor and is still listed.
    EXPECT_EQ(rows(QStringLiteral("AllHardware"), QStringLiteral("all"), fields),
              (QStringList{"row_odd:8.00G|ALPHA|10.0.0.1|CPU X|2|Debian GNU/Linux|BIOS A|2/4|1|74.5G|37.3G|",
                           "row_even:8.00G|ALPHA|10.0.0.1|CPU Y|2|Debian GNU/Linux|BIOS A|2/4|1|74.5G|37.3G|",
                           "row_odd:1.00G|GAMMA|10.0.0.3||1|||1/1|1|932G|954M|",
                           "row_even:1.13G|&lt;b&gt;&amp;|10.0.0.4|&lt;b&gt;&amp;|1|&lt;b&gt;&amp;|&lt;b&gt;&amp;|"
                           "1/1|0|0|0|"}));
    // One computer chosen by its address.
    EXPECT_EQ(rows(QStringLiteral("AllHardware"), QStringLiteral("10.0.0.3"), {"Computer"}),
              (QStringList{"row_odd:GAMMA"}));
    EXPECT_TRUE(rows(QStringLiteral("AllHardware"), QStringLiteral("x\" OR \"1\"=\"1"), {"IP"}).isEmpty());
}

TEST_F(ReportsDbTest, SoftwareSummaryListsEveryProductStartingWithAnEvenRow)
{
    // The unknown address still lists every product, so this table does not filter by address, and
    // its first row is row_even.
    EXPECT_EQ(rows(QStringLiteral("AllSoftware"), QStringLiteral("10.9.9.9"),
                   {"Software", "Version", "Publisher", "NoOfAvailableLicenses", "NoOfUsedLicenses"}),
              (QStringList{"row_even:bash|5.2|Debian|10|1", "row_odd:coreutils|9.1|Debian|0|1",
                           "row_even:&lt;b&gt;&amp;|1.0|&lt;b&gt;&amp;|1|1"}));
}

TEST_F(ReportsDbTest, DetailTablesShowTheLatestScanOfTheirCategory)
{
    struct Case
    {
        const char *table;
        const char *ip;
        QStringList fields;
        QStringList rows;
    };
    // Table names match without case. The first cell is the computer's address. An empty address
    // lists all computers, as "all" does. A value's own blanks, as in " CPU X ", are kept.
    const Case cases[] = {
        {"cpu", "all", {"Name", "L2CacheSize"},
         {"row_odd:10.0.0.1| CPU X |512", "row_even:10.0.0.1|CPU Y|1024", "row_odd:10.0.0.2|CPU B|256",
          "row_even:10.0.0.4|&lt;b&gt;&amp;|64"}},
        {"CPU", "10.0.0.2", {"Name"}, {"row_odd:10.0.0.2|CPU B"}},
        {"CPU", "10.9.9.9", {"Name"}, {}},
        {"CPU", "x\" OR \"1\"=\"1", {"Name"}, {}},
        // Column names without case: Drivers' Name is _name, WindowOS' Primary is _PRIMARY.
        {"Drivers", "", {"NAME"}, {"row_odd:10.0.0.1|ext4", "row_even:10.0.0.3|xfs"}},
        {"WindowOS", "10.0.0.1", {"Primary", "Caption"}, {"row_odd:10.0.0.1|1|Debian GNU/Linux"}},
        // Serial Port's Binary is the column _Binary_.
        {"SerialPort", "all", {"Binary"}, {"row_odd:10.0.0.1|1"}},
        // A field without a column keeps an empty cell, so the next cell stays under its header.
        {"RunningServices", "all", {"Nothing", "Name"}, {"row_odd:10.0.0.1||init"}},
    };
    // The table and address name each failing case.
    for (const Case &c : cases)
        EXPECT_EQ(rows(QString::fromUtf8(c.table), QString::fromUtf8(c.ip), c.fields), c.rows) << c.table << " " << c.ip;
    EXPECT_TRUE(boxes->boxes.isEmpty());
}

TEST_F(ReportsDbTest, TablesWithoutRowsKeepTheirWrapperAndHeader)
{
    // A table with rows: the header comes first, then the first data row.
    EXPECT_TRUE(render(QStringLiteral("<core.table name=\"cpu\" ip=\"10.0.0.1\"><fields name=\"Name\" /></core.table>"))
                    .startsWith(QStringLiteral("<fieldset><legend>cpu</legend><table><tr class=\"fieldheader\"><td>IP</td>"
                                               "<td>Name</td></tr><tr class=row_odd><td>10.0.0.1</td>")));
    // With no computers left, the summary tables still render their wrapper and header, with no
    // rows.
    mainConnection().execute(QStringLiteral("DELETE FROM computer"));
    for (const char *table : {"AllGeneral", "AllHardware"}) {
        EXPECT_EQ(render(QStringLiteral("<core.table name=\"%1\"><fields name=\"IP\" /></core.table>").arg(table)),
                  QStringLiteral("<fieldset><legend>%1</legend><table><tr class=\"fieldheader\"><td>IP</td></tr>"
                                 "</table></fieldset>")
                      .arg(table));
    }
    EXPECT_TRUE(boxes->boxes.isEmpty());
}

TEST_F(ReportsDbTest, FailuresAreReportedWhereTheyHappen)
{
    // Dropping this table makes every query that reads it fail.
    mainConnection().execute(QStringLiteral("DROP TABLE ci_bios"));
    // A summary table reports its own failure and gives no rows; the rendering goes on.
    RenderOutcome outcome;
    // A summary table's failure is shown once, with an "ERR : " prefix and the missing table's
    // name, and logged with the same text. The rendering still completes, and "after" is rendered.
    const QString body = render(QStringLiteral("<core.table name=\"AllGeneral\"><fields name=\"IP\" />"
                                               "</core.table><p>after</p>"),
                                &outcome);
    EXPECT_EQ(body, QStringLiteral("<fieldset><legend>AllGeneral</legend><table><tr class=\"fieldheader\"><td>IP</td>"
                                   "</tr></table></fieldset><p>after</p>"));
    EXPECT_TRUE(outcome.complete);
    ASSERT_EQ(boxes->boxes.size(), 1);
    EXPECT_TRUE(boxes->boxes[0].text.startsWith(QStringLiteral("ERR : "))) << boxes->boxes[0].text.toStdString();
    EXPECT_TRUE(boxes->boxes[0].text.contains(QStringLiteral("ci_bios")));
    EXPECT_TRUE(systemLogText().contains(QStringLiteral("[ERROR] ") + boxes->boxes[0].text));

    // A category table's failure ends the rendering; the page so far stands and the failure
    // is logged, not shown.
    const QString partial = render(QStringLiteral("<p>before</p><core.table name=\"BIOS\"><fields name=\"Name\" />"
                                                  "</core.table><p>after</p>"),
                                   &outcome);
    // A category table's failure ends the rendering as incomplete. Output up to the table's legend
    // is kept, the failure is logged, and the box count stays at the one from before.
    EXPECT_FALSE(outcome.complete);
    EXPECT_TRUE(partial.startsWith(QStringLiteral("<p>before</p><fieldset><legend>BIOS</legend>")));
    EXPECT_FALSE(partial.contains(QStringLiteral("after")));
    EXPECT_TRUE(systemLogText().contains(QStringLiteral("[ERROR] ERR : ") + outcome.failure));
    EXPECT_EQ(boxes->boxes.size(), 1);
}

TEST_F(ReportsDbTest, AStoppedRenderingKeepsTheOldPageAndReportsNothing)
{
    // An old page is seeded, and the dropped table would make this rendering fail if it ran to the
    // end.
    QTemporaryDir pages;
    const QString path = ReportPagePath(pages.path(), QStringLiteral("All General"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old page");
    }
    mainConnection().execute(QStringLiteral("DROP TABLE ci_bios"));
    // On a thread that is asked to stop (as a rendering that a newer request replaces).
    bool saved = true;
    RenderOutcome outcome;
    // The thread asks itself to stop before rendering. The rendering then reports that it stopped
    // instead of failing, so it neither saves, nor shows, nor logs anything.
    QThread *thread = QThread::create([&] {
        QThread::currentThread()->requestInterruption();
        saved = WriteReportPage(pages.path(), QStringLiteral("All General"),
                                BuiltInReportText(QStringLiteral("All General")), context, &outcome);
    });
    thread->start();
    thread->wait();
    // The thread has finished after wait, so deleting it is allowed.
    delete thread;
    EXPECT_FALSE(saved);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(outcome.complete);
    QFile page(path);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(page.readAll(), QByteArray("old page"));
    // Only the old page is left, so the stopped save left no temporary file.
    EXPECT_EQ(QDir(pages.path()).entryList(QDir::Files), QStringList{QStringLiteral("All General.html")});
    EXPECT_TRUE(boxes->boxes.isEmpty());
    EXPECT_FALSE(systemLogText().contains(QStringLiteral("[ERROR]")));
}

TEST_F(ReportsDbTest, ASnapshotOfTheProgramsContextKeepsTheValuesOfItsMoment)
{
    // The caption source returns "2" for the memory's RAM count and an empty text otherwise.
    SetHardwareCaptionSource([](HardwareSummaryCaption caption) {
        return caption == HardwareSummaryCaption::MemoryNoOfRam ? QStringLiteral("2") : QString();
    });
    // The snapshot carries no connection, so one must be set before tables can be rendered.
    ReportContext snapshot = ProgramReportContextSnapshot();
    EXPECT_EQ(snapshot.connection, nullptr);
    // What the window's thread changes afterwards (the options dialog rewrites the records).
    SetHardwareCaptionSource({});
    InventoryCategories[6].Key = QStringLiteral("Renamed");
    snapshot.connection = &mainConnection();
    StringReportOutput output;
    const RenderOutcome outcome = RenderReportTemplate(
        QStringLiteral("<core.table name=\"CPU\"><fields name=\"Name\" /></core.table>[<%memory.noofram%>]"), snapshot,
        output);
    // Restores the category names at once, so later tests see the normal keys whatever the checks
    // below report.
    AssignInventoryCategoryNames();
    EXPECT_TRUE(outcome.complete);
    EXPECT_TRUE(output.text().contains(QStringLiteral("<td>CPU Y</td>"))) << output.text().toStdString();
    EXPECT_TRUE(output.text().endsWith(QStringLiteral("[2]")));
}

TEST_F(ReportsDbTest, StatementsTakeNamesFromTheSchemaAndValuesQuoted)
{
    // The value "a\"b" appears once, inside double quotes with its quote escaped by a backslash.
    EXPECT_EQ(HardwareSummaryStatement(mainConnection(), QStringLiteral("a\"b")).count(QStringLiteral("\"a\\\"b\"")), 1);
    // Columns come from the schema, prefixed by their table. The computer table is joined for the
    // address, only the latest scan (_mostupdate=1) of computer 7 is selected, and rows are
    // ordered by the row's id.
    EXPECT_EQ(DetailRowsStatement(*schema::FindTable(QStringLiteral("ci_processor")),
                                  {QStringLiteral("_Name")}, 7),
              QStringLiteral("SELECT computer._ip,ci_processor._Name FROM ci_processor LEFT OUTER JOIN computer ON "
                             "computer.__id=ci_processor._computer_id WHERE ci_processor._mostupdate=1 AND "
                             "ci_processor._computer_id=7 ORDER BY ci_processor.__id"));
    const schema::Table &serial = *schema::FindTable(QStringLiteral("ci_serialport"));
    // A field maps to its schema column without case. Text that is no column name gives an empty
    // result, so it never reaches a statement.
    EXPECT_EQ(ReportFieldColumn(serial, QStringLiteral("binary")), QStringLiteral("_Binary_"));
    EXPECT_EQ(ReportFieldColumn(serial, QStringLiteral("Name FROM computer --")), QString());
}
