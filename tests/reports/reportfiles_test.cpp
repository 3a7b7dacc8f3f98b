/*
 * Tests how report pages and templates are saved in a report folder, read back and refused. A
 * saved page is the header, the body and the footer, each followed by CRLF. A saved template ends
 * with exactly one line end, and reading then saving it changes no byte. Bytes that are not UTF-8
 * are decoded as Windows-1252. A failed write keeps the old file, leaves no other file, and raises
 * one box and one log line. Each test starts from a prepared temporary program folder with a
 * "report" subfolder, and `boxes` records every message box shown.
 */
#include "core/messages.h"
#include "core/systemlog.h"
#include "reports/reportfiles.h"
#include "support/filesizelimit.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace qm;

namespace {

// Returns the file's bytes, or the marker "<missing>" when the file cannot be opened, so a missing
// file never compares equal to an expected empty content.
QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// An ASSERT inside a void helper returns from this helper only; the calling test goes on and sees
// the failure reported.
void PutBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ReportFilesTest : public ::testing::Test
{
protected:
    // The program folder must be prepared before `sub` names a path in it. The report folder is
    // created so that saves have a destination; tests that need a missing folder name a subfolder
    // below it.
    void SetUp() override
    {
        folder.prepare();
        reports = folder.sub(QStringLiteral("report"));
        QDir().mkpath(reports);
    }
    // Reads the system log named for today's date, which is the file the failures under test
    // append to.
    QString log() const { return qmtest::ReadTextFile(SystemLogFileName(QDate::currentDate())); }

    qmtest::RecordingBoxes boxes;
    qmtest::TempProgramFolder folder;
    QString reports;
};

} // namespace

// A page body that holds non-ASCII text must reach the file as UTF-8: é becomes the two bytes C3
// A9 and ☺ becomes three bytes.
TEST_F(ReportFilesTest, PageIsHeadBodyAndFootInUtf8WithCrLf)
{
    const QString body = QStringLiteral("<p>caf\u00e9 \u263a</p>");
    // The name keeps its blank and only gains ".html", so the file is "All General.html".
    ASSERT_TRUE(SaveReportHtml(reports, QStringLiteral("All General"), body));
    EXPECT_EQ(Bytes(reports + QStringLiteral("/All General.html")),
              QByteArray(ReportPageHeader) + "\r\n" + body.toUtf8() + "\r\n" + ReportPageFooter + "\r\n");
    // An empty body still writes its own line end, so two CRLFs stand between the header and the
    // footer.
    ASSERT_TRUE(SaveReportHtml(reports, QStringLiteral("empty"), QString()));
    EXPECT_EQ(Bytes(reports + QStringLiteral("/empty.html")),
              QByteArray(ReportPageHeader) + "\r\n\r\n" + ReportPageFooter + "\r\n");
    EXPECT_TRUE(QByteArray(ReportPageHeader).contains("charset=UTF-8"));
    EXPECT_TRUE(QByteArray(ReportPageFooter).startsWith("<br><hr align=\"center\""));
    // A successful save shows no box.
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(ReportFilesTest, TemplateEndsWithOneLineEndAndReadingAndSavingAddsNothing)
{
    // Each case is a text and the exact bytes one save gives. The empty text gives only CRLF,
    // "<b>x</b>" gains CRLF, "a\r\nb\r\n" already ends with a line end and keeps it single, and é
    // becomes C3 A9 followed by CRLF.
    const struct
    {
        QString text;
        QByteArray file;
    } cases[] = {
        {QString(), "\r\n"},
        {QStringLiteral("<b>x</b>"), "<b>x</b>\r\n"},
        // Adjusted: a text that already ends with its line end gets no second one.
        {QStringLiteral("a\r\nb\r\n"), "a\r\nb\r\n"},
        {QStringLiteral("\u00e9"), "\xc3\xa9\r\n"},
    };
    // Every case saves under the same name "t", so each case overwrites the previous case's file.
    const QString path = ReportTemplatePath(reports, QStringLiteral("t"));
    for (const auto &c : cases) {
        ASSERT_TRUE(SaveReportTemplate(reports, QStringLiteral("t"), c.text));
        EXPECT_EQ(Bytes(path), c.file);
        // Three rounds of reading and saving must leave the bytes as they were. Whatever the
        // reader keeps and the saver adds must cancel out, or the file would grow or shrink by a
        // line end each round.
        for (int round = 0; round < 3; ++round) {
            QString read;
            ASSERT_TRUE(ReadReportTemplateFile(path, read));
            ASSERT_TRUE(SaveReportTemplate(reports, QStringLiteral("t"), read));
        }
        EXPECT_EQ(Bytes(path), c.file);
    }
}

TEST_F(ReportFilesTest, TemplatesThatAreNotUtf8AreReadAsWindows1252)
{
    // Valid UTF-8 is decoded as UTF-8.
    EXPECT_EQ(DecodeTemplateBytes("caf\xc3\xa9"), QStringLiteral("caf\u00e9"));
    // A leading UTF-8 byte order mark is dropped from the text.
    EXPECT_EQ(DecodeTemplateBytes("\xef\xbb\xbf<b>"), QStringLiteral("<b>"));
    // E9 alone is not valid UTF-8, so the whole input is decoded as Windows-1252: E9 becomes é, 80
    // becomes €, 96 becomes an en dash and A0 becomes a no-break space.
    EXPECT_EQ(DecodeTemplateBytes("caf\xe9 \x80 \x96\xa0"), QStringLiteral("caf\u00e9 \u20ac \u2013\u00a0"));
    QString text;
    QString failure;
    // A file that does not exist fails the read and fills the optional failure text.
    EXPECT_FALSE(ReadReportTemplateFile(reports + QStringLiteral("/none.report"), text, &failure));
    EXPECT_FALSE(failure.isEmpty());
}

TEST_F(ReportFilesTest, AFailedWriteKeepsTheOldFileAndIsReported)
{
    const QString path = ReportTemplatePath(reports, QStringLiteral("kept"));
    // The old content is written before the size limit applies, so it is complete.
    PutBytes(path, "old\r\n");
    {
        // The limit lasts only for this block, so the checks below read files without it. 100000
        // 'x' plus CRLF is far over the 4096 bytes allowed.
        qmtest::FileSizeLimit limit(4096);
        EXPECT_FALSE(SaveReportTemplate(reports, QStringLiteral("kept"), QString(100000, QLatin1Char('x'))));
    }
    EXPECT_EQ(Bytes(path), QByteArray("old\r\n"));
    // Only the old file stays in the folder, so the failed save left no temporary file behind.
    EXPECT_EQ(QDir(reports).entryList(QDir::Files), QStringList{QStringLiteral("kept.report")});
    ASSERT_EQ(boxes.boxes.size(), 1);
    // The box shows the code, the message and, after " : ", a detail. The log line holds only the
    // code and the message, up to the newline.
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(QStringLiteral("ERR00210 : Cannot save report template. : ")));
    EXPECT_TRUE(log().contains(QStringLiteral("[ERROR] ERR00210 : Cannot save report template.\n")));

    // A page into a folder that does not exist.
    EXPECT_FALSE(SaveReportHtml(reports + QStringLiteral("/gone"), QStringLiteral("p"), QStringLiteral("x")));
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_TRUE(boxes.boxes[1].text.startsWith(QStringLiteral("ERR00209 : Cannot save report. : ")));
    EXPECT_TRUE(log().contains(QStringLiteral("[ERROR] ERR00209 : Cannot save report.\n")));
}

TEST_F(ReportFilesTest, AFullDiskKeepsEveryOldFileWholeWhateverItsSize)
{
    // Old files of every size, replaced on a disk with little room left: the write fails in the
    // system, below any buffer, and the old file stays byte for byte.
    const QByteArray old = "<p>the last good page</p>\r\n";
    // Each case gives the file less room than the save needs. The 1000-byte small page plus its
    // header, footer and line ends exceeds 1024. The 5600-byte page exceeds 4096 part way through.
    // The 300000-byte page exceeds 65536 many times over. The 500-byte template exceeds 256.
    const struct
    {
        const char *what;
        bool page;            // else a template
        qsizetype textSize;   // of the body or the template
        rlim_t room;          // bytes a file may hold
        const char *code;
    } cases[] = {
        {"a small page", true, 1000, 1024, "ERR00209 : Cannot save report."},
        {"a page cut short", true, 5600, 4096, "ERR00209 : Cannot save report."},
        {"a large page", true, 300000, 65536, "ERR00209 : Cannot save report."},
        {"a small template", false, 500, 256, "ERR00210 : Cannot save report template."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A log of one line, which fits in the room left.
        QFile::remove(SystemLogFileName(QDate::currentDate()));
        const QString name = QStringLiteral("All General");
        const QString path = c.page ? ReportPagePath(reports, name) : ReportTemplatePath(reports, name);
        // The old file is written before the limit applies, so it is whole when the failing save
        // starts.
        PutBytes(path, old);
        // Clearing makes the size check below count only this case's box.
        boxes.boxes.clear();
        bool saved = true;
        {
            const qmtest::FileSizeLimit disk(c.room);
            const QString text(c.textSize, QLatin1Char('x'));
            saved = c.page ? SaveReportHtml(reports, name, text) : SaveReportTemplate(reports, name, text);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(Bytes(path), old);
        // Hidden files are listed too, so a hidden temporary file left beside the target would
        // show up here.
        EXPECT_EQ(QDir(reports).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
        ASSERT_EQ(boxes.boxes.size(), 1);
        // The detail is the system's message for a write past the file size limit, naming the
        // target path.
        EXPECT_EQ(boxes.boxes[0].text,
                  QString::fromLatin1(c.code) + QStringLiteral(" : Cannot write file %1: File too large").arg(path));
        EXPECT_TRUE(log().contains(QStringLiteral("[ERROR] ") + QString::fromLatin1(c.code) + QLatin1Char('\n')));
        // The page and template paths differ, so a page left from an earlier case would break the
        // single-file check of the template case.
        QFile::remove(path);
    }

    // "Save As" of a page onto a file that exists.
    const QString page = ReportPagePath(reports, QStringLiteral("p"));
    // The source page is written in full before the limit applies.
    PutBytes(page, QByteArray(3000, 'p'));
    const QString target = folder.sub(QStringLiteral("saved.html"));
    PutBytes(target, old);
    QString failure;
    {
        // A limit of 0 lets no byte be written at all.
        const qmtest::FileSizeLimit disk(0);
        // The copy reports its failure through `failure`, whose text is the system message without
        // a code in front.
        EXPECT_FALSE(CopyReportPage(page, target, failure));
    }
    EXPECT_EQ(Bytes(target), old);
    EXPECT_EQ(failure, QStringLiteral("Cannot write file %1: File too large").arg(target));
    // The pattern also matches any sibling named after the target with a suffix, such as a
    // temporary file of the copy.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("saved.html*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("saved.html")});
}

TEST_F(ReportFilesTest, NamesThatWouldLeaveTheFolderAreRefused)
{
    // Covers a parent reference, both kinds of slash, "..", a lone blank, the empty name and an
    // embedded newline.
    for (const QString name : {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                               QStringLiteral(".."), QStringLiteral(" "), QString(), QStringLiteral("a\nb")}) {
        EXPECT_FALSE(IsValidReportFileName(name));
        // Each refused save also shows a box, so the seven names give the seven boxes counted
        // below.
        EXPECT_FALSE(SaveReportTemplate(reports, name, QStringLiteral("x")));
    }
    EXPECT_TRUE(QDir(reports).entryList(QDir::Files).isEmpty());
    // "../x" would land here, in the program folder above the report folder.
    EXPECT_FALSE(QFile::exists(folder.sub(QStringLiteral("x.report"))));
    EXPECT_EQ(boxes.boxes.size(), 7);
    // No report folder at all: nothing lands in the current folder.
    EXPECT_FALSE(SaveReportHtml(QString(), QStringLiteral("p"), QString()));
    EXPECT_FALSE(QFile::exists(QStringLiteral("p.html")));
    // Blanks and dots inside a name are allowed.
    EXPECT_TRUE(IsValidReportFileName(QStringLiteral("Detail Hardware Info")));
    EXPECT_TRUE(IsValidReportFileName(QStringLiteral("a.b")));
}
