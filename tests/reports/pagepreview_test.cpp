// The part of a large report page that the viewer shows: which rows each table keeps, the notes,
// the base that finds the page's style sheet, markup the rows do not own kept as it is, and a
// page far larger than one read.

#include "reports/pagepreview.h"

#include "platform/formatbytesize.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace qm;

namespace {

class PagePreviewTest : public ::testing::Test
{
protected:
    QString put(const QByteArray &bytes)
    {
        QFile file(pagePath());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return pagePath();
    }
    QString pagePath() const { return dir.path() + QStringLiteral("/my page.html"); }
    QString copyPath() const { return dir.path() + QStringLiteral("/copy.html"); }
    QByteArray copy() const
    {
        QFile file(copyPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QByteArray base() const
    {
        return "<base href=\"" + QUrl::fromLocalFile(dir.path() + QStringLiteral("/")).toString(QUrl::FullyEncoded).toUtf8()
               + "\">";
    }
    QByteArray topNote(qint64 rows, qint64 bytes) const
    {
        return QStringLiteral("<p style=\"background:#fff6d5;border:1px solid #d8b84c;padding:6px 10px;margin:8px;"
                              "font-family:sans-serif;font-size:13px\">This page is too large to be shown whole: it "
                              "has %1 table rows, and each table shows its first rows here (a table that is cut says "
                              "how many). The whole page (%2) is the file <b>%3</b>; Save As copies it whole.</p>")
            .arg(rows)
            .arg(FormatByteSize(bytes), pagePath())
            .toUtf8();
    }
    static QByteArray cutNote(int shown, int rows, int width)
    {
        return QStringLiteral("<tr><td colspan=\"%1\" style=\"font-style:italic\">%2 of the %3 rows of this table are "
                              "shown here; the page file holds them all.</td></tr>")
            .arg(width)
            .arg(shown)
            .arg(rows)
            .toUtf8();
    }

    // Every row costs its cells.
    PagePreviewLimits limits{0, 10, 1000000};
    PagePreview preview;
    QString failure;
    QTemporaryDir dir;
};

QByteArray Rows(int from, int to)
{
    QByteArray rows;
    for (int i = from; i <= to; ++i)
        rows += "<tr class=row_" + QByteArray(i % 2 ? "odd" : "even") + "><td>" + QByteArray::number(i) + "</td><td>a&lt;" +
                QByteArray::number(i) + "</td></tr>";
    return rows;
}

} // namespace

TEST_F(PagePreviewTest, EachTableKeepsItsShareOfRowsAndTheCutOnesSaySo)
{
    // A logo table (1 cell), table A (a header and six rows of two cells: 14) and table B (2):
    // of the budget 10, the logo and B keep everything and A the rest, 7, that is its header
    // and three rows (the row that reaches the share is the last one taken).
    const QByteArray head = "<html><head><title>t</title></head><body>";
    const QByteArray logo = "<table><tr><td>logo</td></tr></table>\r\n";
    const QByteArray tableA = "<fieldset><legend>A</legend><table><tr class=\"fieldheader\"><td>IP</td><td>X</td></tr>";
    const QByteArray tableB = "</table></fieldset><!-- <tr><td>not a row</td></tr> --><FIELDSET><TABLE><TR><TH>IP</TH>"
                              "</TR><TR><TD>9</TD></TR></TABLE></FIELDSET>\r\n<p>foot</p></body></html>\r\n";
    put(head + logo + tableA + Rows(1, 6) + tableB);

    ASSERT_TRUE(WritePagePreview(pagePath(), copyPath(), limits, preview, failure)) << failure.toStdString();
    EXPECT_TRUE(preview.partial);
    EXPECT_EQ(preview.rows, 1 + 7 + 2);
    EXPECT_EQ(preview.shownRows, 1 + 4 + 2);
    EXPECT_EQ(preview.pageBytes, QFile(pagePath()).size());
    EXPECT_EQ(copy(), "<html><head>" + base() + "<title>t</title></head><body>" + topNote(10, preview.pageBytes) + logo +
                          tableA + Rows(1, 3) + cutNote(4, 7, 2) + tableB);
}

TEST_F(PagePreviewTest, PagesThatFitAreShownWholeAndNothingIsWritten)
{
    const QByteArray page = "<html><body><table><tr><td>1</td></tr><tr><td>2</td></tr></table></body></html>";
    struct Case
    {
        const char *what;
        PagePreviewLimits limits;
    };
    const Case cases[] = {
        {"small file, not read", {qint64(page.size()), 1, 1000000}},
        {"within the budget", {0, 2, 1000000}},
    };
    put(page);
    for (const Case &c : cases) {
        ASSERT_TRUE(WritePagePreview(pagePath(), copyPath(), c.limits, preview, failure)) << c.what;
        EXPECT_FALSE(preview.partial) << c.what;
        EXPECT_FALSE(QFile::exists(copyPath())) << c.what;
    }

    EXPECT_FALSE(WritePagePreview(dir.path() + QStringLiteral("/gone.html"), copyPath(), limits, preview, failure));
    EXPECT_FALSE(failure.isEmpty());
}

TEST_F(PagePreviewTest, LeftOutRowsTakeTheirInnerTablesAlongAndPagesWithoutHeadOrBodyGetTheNotesFirst)
{
    // An outer layout table whose single row holds a data table; and a data table whose third
    // row holds a nested table (left out with its row).
    const QByteArray inner = "<table><tr><td>n1</td></tr><tr><td>n2</td></tr></table>";
    const QByteArray page = "<table><tr><td><table><tr><td>h</td></tr><tr><td>1</td></tr><tr><td>" + inner +
                            "</td></tr><tr><td>4</td></tr></table></td></tr></table>tail";
    put(page);
    limits.budget = 4;
    ASSERT_TRUE(WritePagePreview(pagePath(), copyPath(), limits, preview, failure));
    // Costs: outer 1, data table 1+1+1+1, inner 1+1; shares of 4: outer 1, inner 1, data 2.
    EXPECT_EQ(preview.rows, 1 + 4 + 2);
    EXPECT_EQ(preview.shownRows, 1 + 2);
    EXPECT_EQ(copy(), base() + topNote(7, page.size()) + "<table><tr><td><table><tr><td>h</td></tr><tr><td>1</td></tr>" +
                          cutNote(2, 4, 1) + "</table></td></tr></table>tail");
}

TEST_F(PagePreviewTest, APageOfManyReadsKeepsItsEndAndStaysWithinTheBudget)
{
    QByteArray page = "<html><head></head><body><table><tr><td>IP</td><td>Name</td></tr>";
    for (int i = 0; i < 60000; ++i)
        page += "<tr class=row_odd><td>127.0." + QByteArray::number(i / 256) + "." + QByteArray::number(i % 256) +
                "</td><td>A product name of some length " + QByteArray::number(i) + "</td></tr>";
    page += "</table><p>the end</p></body></html>\r\n";
    ASSERT_GT(page.size(), 3 << 20);
    put(page);
    const PagePreviewLimits defaults;
    ASSERT_TRUE(WritePagePreview(pagePath(), copyPath(), defaults, preview, failure));
    EXPECT_TRUE(preview.partial);
    EXPECT_EQ(preview.rows, 60001);
    const QByteArray shown = copy();
    EXPECT_EQ(shown.count("<tr"), preview.shownRows + 1);   // and the note's row
    EXPECT_LT(shown.size(), defaults.budget * defaults.bytesPerCost + 4096);
    EXPECT_GT(shown.size(), defaults.budget * defaults.bytesPerCost / 2);
    EXPECT_TRUE(shown.endsWith(cutNote(int(preview.shownRows), 60001, 2) + "</table><p>the end</p></body></html>\r\n"));
    // The last row shown is whole.
    const qsizetype last = shown.lastIndexOf("<tr class=row_odd>");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^<tr class=row_odd><td>127\\.0\\.\\d+\\.\\d+</td><td>A product name of "
                                                  "some length \\d+</td></tr><tr><td colspan"))
                    .match(QString::fromUtf8(shown.mid(last)))
                    .hasMatch());
}
