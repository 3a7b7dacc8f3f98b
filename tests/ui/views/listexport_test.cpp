// The list exports: the four documents byte for byte against goldens for a fixture of tricky
// cells, the comma-text and extension rules, and the export command's dialog, status text and
// failure report.

#include "core/messages.h"
#include "core/paths.h"
#include "core/systemlog.h"
#include "support/filesizelimit.h"
#include "support/testsupport.h"
#include "ui/views/inventorylistview.h"
#include "ui/views/listexport.h"
#include "ui/views/listexportcommand.h"
#include "viewtestsupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using qm::ExportKind;

// Quote, comma, blank, an empty single sub item, a row without sub items, markup characters,
// a 4-byte character, a control character, a row with more sub items than columns.
qm::ExportTable TrickyTable()
{
    // Row "16" carries four sub items against the three captions, so each writer must cope with
    // more cells than columns.
    qm::ExportTable table;
    table.captions = {QStringLiteral("Computer"), QStringLiteral("IP"), QStringLiteral("Operation System")};
    table.rows = {
        {"11", {"PC-01", "10.0.0.5", "Windows XP"}},
        {"12", {"Say \"hi\"", "a,b", ""}},
        {"13", {""}},
        {"14", {"AT&T <x>", "10.0.0.7", QString::fromUtf8("Notes \xF0\x9D\x84\x9E")}},
        {"15", {}},
        {"16", {"tab\there", "bell\x07", "x", "beyond"}},
    };
    return table;
}

QByteArray Golden(const char *name)
{
    // A missing golden fails the expectation and yields an empty array, so the comparison that
    // follows fails instead of crashing.
    QFile file(QStringLiteral(QUILLMARK_TEST_DATA_DIR "/export/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

TEST(ListExport, DocumentsMatchTheGoldensByteForByte)
{
    const qm::ExportTable table = TrickyTable();
    // Any change to a writer's output, even whitespace, means the matching golden must be
    // regenerated.
    EXPECT_EQ(qm::ExportCsv(table), Golden("tricky.csv"));
    EXPECT_EQ(qm::ExportText(table), Golden("tricky.txt"));
    EXPECT_EQ(qm::ExportHtml(table), Golden("tricky.html"));
    EXPECT_EQ(qm::ExportExcel(table), Golden("tricky.xls"));
    // ExportDocument dispatches on the kind, so the line-ending and prefix rules are checked
    // through it for all four formats.
    for (ExportKind kind : {ExportKind::Csv, ExportKind::Excel, ExportKind::Text, ExportKind::Html}) {
        const QByteArray document = qm::ExportDocument(kind, table);
        EXPECT_FALSE(document.startsWith("\xEF\xBB\xBF"));
        EXPECT_TRUE(document.endsWith("\r\n"));
        // A bare LF anywhere would make the second count larger than the first.
        EXPECT_EQ(document.count("\r\n"), document.count('\n'));   // every line ends with CR LF
    }
}

TEST(ListExport, SpreadsheetIsWellFormedXml)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tricky.xls"));
    // The Excel bytes go through QString and are written back as text, so xmllint parses the
    // document as a file on disk.
    qmtest::WriteTextFile(path, QString::fromUtf8(qm::ExportExcel(TrickyTable())));
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    // If xmllint cannot be started, waitForFinished returns false and this assertion fails, so the
    // test needs xmllint on the path.
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

TEST(ListExport, CommaTextQuotesOnlyWhereNeeded)
{
    // Traced: "Windows XP" is quoted because of its blank, a quote is doubled inside quotes, and
    // only a lone empty sub item becomes "" while empty ones among others write nothing between
    // commas.
    const struct { QStringList items; const char *expected; } cases[] = {
        {{"PC-01", "10.0.0.5", "Windows XP"}, "PC-01,10.0.0.5,\"Windows XP\""},
        {{"a\"b"}, "\"a\"\"b\""},
        {{"a,b"}, "\"a,b\""},
        {{"line\nbreak"}, "\"line\nbreak\""},
        {{""}, "\"\""},                 // the one empty sub item
        {{"", ""}, ","},                 // empty sub items otherwise write nothing
        {{"x", ""}, "x,"},
        {{}, ""},
        {{QString::fromUtf8("\xC3\xA4")}, "\xC3\xA4"},
    };
    // The failure message joins the items with '|' so the failing case can be read.
    for (const auto &c : cases)
        EXPECT_EQ(qm::CsvCommaText(c.items), QString::fromUtf8(c.expected)) << c.items.join('|').toStdString();
}

TEST(ListExport, ExtensionIsAppendedUnlessThereExactly)
{
    // The extension is compared case-sensitively against the end of the whole path: ".CSV" gets
    // another ".csv", a dot in a folder name does not count, and "/r/.csv" already ends with it.
    const struct { const char *chosen, *expected; } cases[] = {
        {"/r/list", "/r/list.csv"},
        {"/r/list.csv", "/r/list.csv"},
        {"/r/list.CSV", "/r/list.CSV.csv"},
        {"/r/exports.old/list", "/r/exports.old/list.csv"},
        {"/r/list.txt", "/r/list.txt.csv"},
        {"/r/.csv", "/r/.csv"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qm::PathWithExtension(QString::fromLatin1(c.chosen), QStringLiteral(".csv")),
                  QString::fromLatin1(c.expected));
}

// The recorder and chooser install their hooks when constructed and remove them when destroyed.
// flags is declared before view, so it outlives the view that keeps its address.
class ExportCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.prepare();
        view.setColumns({{QStringLiteral("Key"), 1, true}, {QStringLiteral("Computer")}, {QStringLiteral("IP")}});
        // The rows are loaded as 2 then 1, so a sort changes the order that the export shows.
        view.setRows({{"2", {"PC-B", "10.0.0.2"}}, {"1", {"PC-A", "10.0.0.1"}}});
    }
    QString logText() const
    {
        // Reads the log file named for the current date, the file that failures are expected to be
        // written to.
        return qmtest::ReadTextFile(qm::SystemLogFileName(QDate::currentDate()));
    }

    qmtest::TempProgramFolder folder;
    qmtest::RecordingBoxes boxes;
    qmtest::StatusRecorder status;
    qmtest::ExportChooser chooser;
    qm::SortFlagTable flags;
    qm::InventoryListView view{{&flags, true}};
};

TEST_F(ExportCommand, WritesTheShownOrderAndReportsCompletion)
{
    chooser.answer = folder.sub(QStringLiteral("report/list"));
    // Sorting by Computer ascending puts PC-A first, although it was loaded second; the export
    // follows the shown order.
    view.columnClicked(1);
    const QString written = qm::ExportListCommand(&view, ExportKind::Csv, view.exportTable());
    EXPECT_EQ(written, folder.sub(QStringLiteral("report/list.csv")));
    // Lines end in CR LF and the first field is quoted, while the plain sub items are not.
    EXPECT_EQ(qmtest::ReadTextFile(written), QStringLiteral("\"1\",PC-A,10.0.0.1\r\n\"2\",PC-B,10.0.0.2\r\n"));
    EXPECT_EQ(qmtest::FileMode(written), 0640);
    EXPECT_EQ(status.texts, QStringList{QStringLiteral("Export data completed successfully.")});
    ASSERT_EQ(chooser.calls.size(), 1);
    // The dialog is offered ReportTemplateDirectory as its folder, not the folder of the earlier
    // answer.
    EXPECT_EQ(chooser.calls[0], QStringLiteral("Please select exporting csv file path.|") + qm::ReportTemplateDirectory
                                    + QStringLiteral("|CSV (*.csv)"));
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(ExportCommand, EmptyListOpensNoDialogAndCancelWritesNothing)
{
    // With no rows, the command returns an empty path before asking for a file.
    view.clearRows();
    EXPECT_TRUE(qm::ExportListCommand(&view, ExportKind::Html, view.exportTable()).isEmpty());
    EXPECT_TRUE(chooser.calls.isEmpty());

    view.setRows({{"1", {"PC-A"}}});
    // An empty answer is how the chooser reports a cancelled dialog.
    chooser.answer.clear();
    EXPECT_TRUE(qm::ExportListCommand(&view, ExportKind::Html, view.exportTable()).isEmpty());
    EXPECT_EQ(chooser.calls.size(), 1);
    EXPECT_TRUE(status.texts.isEmpty());
    // A cancel creates no file in the report folder and sets no status text.
    EXPECT_TRUE(QDir(folder.sub(QStringLiteral("report"))).entryList(QDir::Files).isEmpty());
}

TEST_F(ExportCommand, FailedWriteShowsAndLogsTheFormatsErrorAndKeepsTheOldFile)
{
    // A parent that is a file cannot hold the export, whoever runs the test.
    qmtest::WriteTextFile(folder.sub(QStringLiteral("blocker")), QStringLiteral("x"));
    const struct { ExportKind kind; const char *error; } cases[] = {
        {ExportKind::Csv, "ERR00504 : Cannot export csv file."},
        {ExportKind::Text, "ERR00505 : Cannot export txt file."},
        {ExportKind::Html, "ERR00506 : Cannot export html file."},
        {ExportKind::Excel, "ERR00509 : Cannot export excel file."},
    };
    // The parent of the chosen path is an ordinary file, so creating the export fails for every
    // format.
    chooser.answer = folder.sub(QStringLiteral("blocker/list"));
    for (const auto &c : cases) {
        // The boxes are cleared on each round, so the count covers only this format.
        boxes.boxes.clear();
        EXPECT_TRUE(qm::ExportListCommand(&view, c.kind, view.exportTable()).isEmpty());
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_EQ(boxes.boxes[0].kind, qm::BoxKind::Error);
        // The box text is the format's error, then " : ", then a non-empty reason.
        const QString prefix = QString::fromLatin1(c.error) + QStringLiteral(" : ");
        EXPECT_TRUE(boxes.boxes[0].text.startsWith(prefix)) << boxes.boxes[0].text.toStdString();
        EXPECT_GT(boxes.boxes[0].text.size(), prefix.size());
        // Each error box is also written to the log after an "[ERROR] " tag.
        EXPECT_TRUE(logText().contains(QStringLiteral("[ERROR] ") + boxes.boxes[0].text)) << logText().toStdString();
    }
    EXPECT_TRUE(status.texts.isEmpty());

    // A file that exists is replaced only by a complete document.
    const QString old = folder.sub(QStringLiteral("report/keep.txt"));
    qmtest::WriteTextFile(old, QStringLiteral("old"));
    chooser.answer = old;
    EXPECT_EQ(qm::ExportListCommand(&view, ExportKind::Text, view.exportTable()), old);
    // No column was clicked here, so rows come in loaded order. The first field counts rows from 1
    // rather than repeating captions: PC-B, loaded under caption 2, is written as 1.
    EXPECT_EQ(qmtest::ReadTextFile(old), QStringLiteral("1\tPC-B\t10.0.0.2\r\n2\tPC-A\t10.0.0.1\r\n"));
}

TEST_F(ExportCommand, AFullDiskKeepsTheOldFileWholeAndSaysWhy)
{
    // A list of some kilobytes, onto a disk with room for one kilobyte of a file (enough for
    // the log's line).
    qm::ListRows rows;
    // Two hundred rows make a document of several kilobytes, well beyond the 1024-byte limit.
    for (int i = 0; i < 200; ++i)
        rows.push_back({QString::number(i), {QStringLiteral("PC-%1").arg(i), QStringLiteral("10.0.0.%1").arg(i)}});
    view.setRows(rows);
    const QString old = folder.sub(QStringLiteral("report/list.csv"));
    qmtest::WriteTextFile(old, QStringLiteral("the last export\r\n"));
    chooser.answer = old;
    // Removing today's log means the check below sees only this export's lines.
    QFile::remove(qm::SystemLogFileName(QDate::currentDate()));
    QString written;
    {
        // The limit lasts only for this block, so the files are read afterwards without it.
        const qmtest::FileSizeLimit disk(1024);
        written = qm::ExportListCommand(&view, ExportKind::Csv, view.exportTable());
    }
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(qmtest::ReadTextFile(old), QStringLiteral("the last export\r\n"));
    // The listing includes hidden entries, so a partial or temporary file left beside the target
    // would show up here.
    EXPECT_EQ(QDir(folder.sub(QStringLiteral("report"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("list.csv")});
    const QString expected =
        QStringLiteral("ERR00504 : Cannot export csv file. : Cannot write file %1: File too large").arg(old);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, expected);
    // The trailing newline checks that the logged line ends right after the box text.
    EXPECT_TRUE(logText().contains(QStringLiteral("[ERROR] ") + expected + QLatin1Char('\n'))) << logText().toStdString();
    EXPECT_TRUE(status.texts.isEmpty());
}

TEST_F(ExportCommand, PopupMenuRunsTheExport)
{
    view.addExportAction(view.popupMenu(), ExportKind::Excel, QStringLiteral("Export to Excel"),
                         QStringLiteral("ExportAllToExcel"));
    // The action is found by the object name that was passed to addExportAction.
    auto *action = view.popupMenu()->findChild<QAction *>(QStringLiteral("ExportAllToExcel"));
    ASSERT_NE(action, nullptr);
    chooser.answer = folder.sub(QStringLiteral("report/sheet"));
    // Triggering runs the whole export inside this call, so the file is checked right after it.
    action->trigger();
    EXPECT_TRUE(QFile::exists(folder.sub(QStringLiteral("report/sheet.xls"))));
    EXPECT_EQ(chooser.calls.value(0).section('|', 0, 0), QStringLiteral("Please select exporting Excel file path."));
}

} // namespace

namespace {

// The save dialog itself, as the user sees it: the format's one filter with its pattern.
TEST(ExportDialog, ShowsEachFormatsFilterWithItsPattern)
{
    qmtest::TempProgramFolder folder;
    folder.prepare();
    qm::SortFlagTable flags;
    qm::InventoryListView view{{&flags, true}};
    view.setColumns({{QStringLiteral("Key"), 1, true}, {QStringLiteral("Computer")}});
    view.setRows({{"1", {"PC-A"}}});
    const struct { ExportKind kind; const char *filter; } cases[] = {
        {ExportKind::Csv, "CSV (*.csv)"},
        {ExportKind::Excel, "Excel (XP or higher) XML File (*.xls)"},
        {ExportKind::Text, "TXT (*.txt)"},
        {ExportKind::Html, "HTML (*.html)"},
    };
    for (const auto &c : cases) {
        QStringList shown;
        // No chooser is installed here, so the command opens a real QFileDialog. The queued lambda
        // runs inside the dialog's modal event loop and waits until it is the active modal widget.
        QTimer::singleShot(0, [&] {
            (void)QTest::qWaitFor([] { return qobject_cast<QFileDialog *>(QApplication::activeModalWidget()) != nullptr; });
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // If no combo named "fileTypeCombo" is found, shown stays empty and the comparison
            // below fails.
            if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
                for (int i = 0; i < types->count(); ++i)
                    shown << types->itemText(i);
            // Rejecting the dialog counts as a cancel, so the command returns an empty path.
            dialog->reject();
        });
        EXPECT_TRUE(qm::ExportListCommand(&view, c.kind, view.exportTable()).isEmpty());
        EXPECT_EQ(shown, QStringList{QString::fromLatin1(c.filter)}) << c.filter;
    }
}

} // namespace
