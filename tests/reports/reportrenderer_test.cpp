// The renderer's handling of markup, placeholders and tables that need no database.

#include "core/categories.h"
#include "core/systemlog.h"
#include "reports/builtinreports.h"
#include "reports/reportrenderer.h"
#include "reports/summarytables.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

class ReportRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.prepare();
        // Sets the inventory category names again in each test, so a rename made elsewhere does
        // not leak in.
        AssignInventoryCategoryNames();
        context.hostName = QStringLiteral("quillhost");
        context.hostAddress = QStringLiteral("127.0.0.1");
        context.userName = QStringLiteral("ann");
        context.captions = [](HardwareSummaryCaption caption) {
            return caption == HardwareSummaryCaption::MemoryTotalSize ? QStringLiteral("8.00G <b>")
                                                                      : QStringLiteral("c%1").arg(int(caption));
        };
    }

    // Renders into a string output and returns the text written so far. The outcome is copied out
    // only when a pointer is given.
    QString render(const QString &text, RenderOutcome *outcome = nullptr)
    {
        StringReportOutput output;
        const RenderOutcome result = RenderReportTemplate(text, context, output);
        if (outcome)
            *outcome = result;
        return output.text();
    }

    qmtest::RecordingBoxes boxes;
    qmtest::TempProgramFolder folder;
    ReportContext context;
};

struct RenderCase
{
    const char *what;
    QString input;
    QString output;
};

// The rendering of a table with an empty name: an empty legend and only the IP header cell.
const QString IpOnlyTable = QStringLiteral("<fieldset><legend></legend><table><tr class=\"fieldheader\"><td>IP</td>"
                                           "</tr></table></fieldset>");

} // namespace

TEST_F(ReportRendererTest, CopiesMarkupAndReplacesPlaceholders)
{
    // Markup is re-serialized. Attributes come out in descending name order with single blanks, an
    // unquoted attribute such as align=left is dropped, and "<br/>" becomes "<br />". Placeholder
    // keys match without case, and an unknown or blank-padded key gives nothing. Inside CDATA a
    // placeholder stays text, and in a comment it is dropped. A bare core.table start tag is
    // copied and reuses the previous table's name and fields, and each closing tag renders the
    // current table. That is why the extra closing tag in one case renders N a third time.
    const RenderCase cases[] = {
        {"empty template", QString(), QString()},
        {"attributes in descending order of name, single blanks",
         QStringLiteral("<table width=\"100%\" border=\"0\"  cellspacing=\"1\" cellpadding=\"5\">"),
         QStringLiteral("<table width=\"100%\" cellspacing=\"1\" cellpadding=\"5\" border=\"0\">")},
        {"void and empty tags", QStringLiteral("<br/><br><td align=left>"), QStringLiteral("<br /><br><td>")},
        {"comment dropped, CDATA unwrapped", QStringLiteral("a<!-- x -->b<![CDATA[<i>]]>"), QStringLiteral("ab<i>")},
        {"references in text", QStringLiteral("&lt;b&gt;&nbsp;"), QStringLiteral("<b>nbsp")},
        {"host placeholders, keys without case", QStringLiteral("<%COMPUTER%>/<%ip%>/<%CurrentUserName%>"),
         QStringLiteral("quillhost/127.0.0.1/ann")},
        {"empty and unknown keys", QStringLiteral("[<%%>][<%nothing%>][<% computer %>][<%bios.caption%>]"),
         QStringLiteral("[][][][]")},
        {"hardware captions, escaped", QStringLiteral("<%memory.totalsize%>|<%harddisk.freespace%>"),
         QStringLiteral("8.00G &lt;b&gt;|c6")},
        {"placeholder inside CDATA and comment", QStringLiteral("<![CDATA[<%computer%>]]><!--<%computer%>-->"),
         QStringLiteral("<%computer%>")},
        // Values written back are escaped, so the placeholder text in an attribute stays text.
        {"adjusted: placeholder in an attribute is copied escaped", QStringLiteral("<a title=\"<%computer%>\">"),
         QStringLiteral("<a title=\"&lt;%computer%&gt;\">")},
        {"adjusted: a quote in a value is written escaped", QStringLiteral("<a title=\"a &quot;b&quot; &amp; c\">"),
         QStringLiteral("<a title=\"a &quot;b&quot; &amp; c\">")},
        {"an empty-element placeholder is copied", QStringLiteral("<%computer%/>"), QStringLiteral("<%computer% />")},
        {"fields as a start tag is copied and adds no field",
         QStringLiteral("<fields name=\"F\"><core.table name=\"Nothing\"></core.table>"),
         QStringLiteral("<fields name=\"F\"><fieldset><legend>Nothing</legend><table><tr class=\"fieldheader\">"
                        "<td>IP</td></tr></table></fieldset>")},
        {"an empty core.table is copied and renders nothing", QStringLiteral("<core.table name=\"CPU\" />"),
         QStringLiteral("<core.table name=\"CPU\" />")},
        {"unknown table: legend and header only",
         QStringLiteral("<core.table name=\"Nothing\" ip=\"all\"><fields name=\"A\" /></core.table>"),
         QStringLiteral("<fieldset><legend>Nothing</legend><table><tr class=\"fieldheader\"><td>IP</td><td>A</td>"
                        "</tr></table></fieldset>")},
        {"bare core.table without a previous table", QStringLiteral("<core.table></core.table>"),
         QStringLiteral("<core.table>") + IpOnlyTable},
        {"bare core.table keeps the previous table and adds fields",
         QStringLiteral("<core.table name=\"N\"><fields name=\"A\" /></core.table><core.table><fields name=\"B\" />"
                        "</core.table></core.table>"),
         QStringLiteral("<fieldset><legend>N</legend><table><tr class=\"fieldheader\"><td>IP</td><td>A</td></tr>"
                        "</table></fieldset><core.table><fieldset><legend>N</legend><table><tr class=\"fieldheader\">"
                        "<td>IP</td><td>A</td><td>B</td></tr></table></fieldset><fieldset><legend>N</legend><table>"
                        "<tr class=\"fieldheader\"><td>IP</td><td>A</td><td>B</td></tr></table></fieldset>")},
        // The field is the attribute "name", not the alphabetically first attribute.
        {"adjusted: fields takes its name attribute",
         QStringLiteral("<core.table name=\"N\"><fields class=\"x\" name=\"F\" /><fields id=\"G\" /></core.table>"),
         QStringLiteral("<fieldset><legend>N</legend><table><tr class=\"fieldheader\"><td>IP</td><td>F</td><td>G</td>"
                        "</tr></table></fieldset>")},
        {"legend and header cells are escaped",
         QStringLiteral("<core.table name=\"a&lt;b\"><fields name=\"&quot;\" /></core.table>"),
         QStringLiteral("<fieldset><legend>a&lt;b</legend><table><tr class=\"fieldheader\"><td>IP</td>"
                        "<td>&quot;</td></tr></table></fieldset>")},
    };
    // Every case must also report a complete rendering, and no case may show a box.
    for (const RenderCase &c : cases) {
        RenderOutcome outcome;
        EXPECT_EQ(render(c.input, &outcome), c.output) << c.what;
        EXPECT_TRUE(outcome.complete) << c.what;
    }
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(ReportRendererTest, DecodedPlaceholdersAreEscapedOnce)
{
    // The first row holds the column names and the second row holds the values. The value "<b>&"
    // must come out escaped once, as &lt;b&gt;&amp;, not as &amp;lt;.
    T2DimStrArray cpu = {{QStringLiteral("Instance"), QStringLiteral("Name")},
                         {QStringLiteral("1"), QStringLiteral("<b>&")}};
    context.resultStore.push_back({QStringLiteral("CPU"), &cpu, 1, 1});
    // Table and column both match without case: "cpu" finds CPU and "NAME" finds Name.
    EXPECT_EQ(render(QStringLiteral("<%cpu.NAME%>")), QStringLiteral("&lt;b&gt;&amp;"));
}

// The first input fails in the scanner on an unclosed comment. The second fails on a table that
// needs the connection this context lacks.
TEST_F(ReportRendererTest, AFailureEndsTheRenderingKeepsTheOutputAndIsLogged)
{
    // A scanner failure after some output, and a table that needs the missing connection.
    for (const QString &input : {QStringLiteral("<p>kept</p><!-- never closed"),
                                 QStringLiteral("<p>kept</p><core.table name=\"CPU\"></core.table><p>lost</p>")}) {
        RenderOutcome outcome;
        const QString body = render(input, &outcome);
        // Output written before the failure stays, and nothing after it is rendered.
        EXPECT_TRUE(body.startsWith(QStringLiteral("<p>kept</p>"))) << body.toStdString();
        EXPECT_FALSE(body.contains(QStringLiteral("lost")));
        EXPECT_FALSE(outcome.complete);
        EXPECT_FALSE(outcome.failure.isEmpty());
        const QString log = qmtest::ReadTextFile(SystemLogFileName(QDate::currentDate()));
        // The failure is logged with the "ERR : " prefix, while the check after the loop proves no
        // box is shown.
        EXPECT_TRUE(log.contains(QStringLiteral("[ERROR] ERR : ") + outcome.failure)) << log.toStdString();
    }
    EXPECT_TRUE(boxes.boxes.isEmpty());   // nothing is shown
}

TEST(BuiltInReports, TextsAreTheirLinesWithCrLf)
{
    // Names come in this fixed order.
    EXPECT_EQ(BuiltInReportNames(), (QStringList{"All General", "All Hardware", "All Software", "Detail Hardware Info",
                                                  "Detail Software Info"}));
    // Each count is the number of CRLFs in the text, which is its number of lines, since every
    // text ends with a line end.
    const std::pair<const char *, int> lineCounts[] = {{"All General", 8}, {"All Hardware", 6}, {"All Software", 5},
                                                       {"Detail Hardware Info", 10}, {"Detail Software Info", 6}};
    for (const auto &[name, count] : lineCounts) {
        const QString text = BuiltInReportText(QString::fromUtf8(name));
        EXPECT_EQ(text.count(QStringLiteral("\r\n")), count) << name;
        EXPECT_TRUE(text.endsWith(QStringLiteral("</core.table>\r\n"))) << name;
        // Each text starts with the double blank that the renderer reduces to one, as the
        // attribute case above shows.
        EXPECT_TRUE(text.startsWith(QStringLiteral("<table width=\"100%\" border=\"0\"  cellspacing=\"1\"")));
    }
    EXPECT_EQ(BuiltInReportText(QStringLiteral("All Software")),
              QStringLiteral("<table width=\"100%\" border=\"0\"  cellspacing=\"1\" cellpadding=\"5\"><tr "
                             "class=\"tableheader\"><th colspan=\"2\">All Software Info</th></tr></table>\r\n"
                             "<core.table name=\"AllSoftware\">\r\n"
                             "<fields name=\"Software\" /><fields name=\"Version\" /><fields name=\"Publisher\" />\r\n"
                             "<fields name=\"NoOfAvailableLicenses\" /><fields name=\"NoOfUsedLicenses\" />\r\n"
                             "</core.table>\r\n"));
    EXPECT_TRUE(BuiltInReportText(QStringLiteral("Detail Software Info"))
                    .contains(QStringLiteral("<core.table name=\"Drivers\" ip=\"all\"><fields name=\"Name\" />")));
    EXPECT_TRUE(IsBuiltInReportName(QStringLiteral("All General")));
    // The lookup is case-sensitive, and an unknown name gives an empty text.
    EXPECT_FALSE(IsBuiltInReportName(QStringLiteral("all general")));
    EXPECT_TRUE(BuiltInReportText(QStringLiteral("all general")).isEmpty());
}

TEST(ReportCell, EscapesTheTextAsHtmlEscapingDoes)
{
    // Includes the empty text, both quote kinds, repeated ampersands and a character outside the
    // BMP, which Qt stores as a surrogate pair.
    for (const QString &text : {QString(), QStringLiteral("plain"), QStringLiteral("<b>&\"'</b>"), QStringLiteral("&&"),
                                QStringLiteral("a\"b<"), QStringLiteral("\U0001F600<x>\u00e9")}) {
        // The cell must equal Qt's own escaping wrapped in td tags. Appending the same text to a
        // row must add exactly that cell.
        EXPECT_EQ(ReportCell(text), QStringLiteral("<td>") + text.toHtmlEscaped() + QStringLiteral("</td>")) << text.toStdString();
        QString row = QStringLiteral("<tr>");
        AppendReportCell(row, text);
        EXPECT_EQ(row, QStringLiteral("<tr>") + ReportCell(text));
    }
}
