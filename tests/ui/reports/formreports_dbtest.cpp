// The report window, its rename dialog and the field picker as real widgets (offscreen), with a
// recording page viewer, a temporary report folder and the seeded test database.

#include "core/categories.h"
#include "core/localsystem.h"
#include "core/messages.h"
#include "reports/builtinreports.h"
#include "reports/reportcontext.h"
#include "reports/reportfiles.h"
#include "support/reportseed.h"
#include "support/testdb.h"
#include "ui/reports/formreportfields.h"
#include "ui/common/desktopseams.h"
#include "ui/reports/formreportrename.h"
#include "ui/reports/formreports.h"
#include "ui/reports/reportpagework.h"
#include "ui/common/viewloader.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace qm;

#include "support/qstringprint.h"

namespace {

// A ReportViewer that keeps a record of what the window asks of it: every path it is told to
// navigate to and every command it is told to run. Its public flags let a test decide whether it
// reports busy, which commands it lacks, whether commands fail and whether the page counts as
// shown in part.
class RecordingViewer : public ReportViewer
{
public:
    QWidget *widget() override { return &m_widget; }
    // The path is recorded before the check, so a failed navigation still appears in `navigated`.
    // A path fails only when no file exists there, and the failure text is "no page". For example,
    // `ShowReportPage("gone")` later yields the box text ERR01304 followed by " : no page".
    bool navigate(const QString &path, QString &failure) override
    {
        navigated.append(path);
        if (!QFile::exists(path)) {
            failure = QStringLiteral("no page");
            return false;
        }
        return true;
    }
    bool isBusy() const override { return busy; }
    // A command counts as available unless its int value is listed in `unavailable`, so an empty
    // list makes every command available.
    bool commandAvailable(ReportViewerCommand command) const override { return !unavailable.contains(int(command)); }
    // The command is recorded before `failing` is checked, so a scripted failure still shows up in
    // `executed`. When `executed` stays empty, the window never called this method.
    bool execute(ReportViewerCommand command, QString &failure) override
    {
        executed.append(int(command));
        if (failing) {
            failure = QStringLiteral("scripted");
            return false;
        }
        return true;
    }
    void setHintShown(bool shown) override { hint = shown; }
    bool shownInPart() const override { return partial; }
    // Keeps the window's actions, so the tests can read their names, texts and enabling and
    // trigger them directly.
    void setContextActions(const QList<QAction *> &actions) override { menu = actions; }

    // Every navigated path in call order. The tests compare either its last entry or the whole
    // list, which also proves how often a page was shown.
    QStringList navigated;
    QList<QAction *> menu;
    // Returned by `shownInPart`. While it is true the window does not print or preview, but Save
    // As still copies the page file.
    bool partial = false;
    QList<int> executed;
    QList<int> unavailable;
    bool busy = false;
    bool failing = false;
    bool hint = false;

private:
    // Owned by the viewer and returned by `widget()`, so it lives exactly as long as the viewer
    // does.
    QWidget m_widget;
};

// Reads the whole file as raw bytes with no newline conversion, so the CRLF endings written by the
// window can be compared exactly. A file that cannot be opened gives the text "<missing>" rather
// than an empty array, so an absent page never equals an empty one.
QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The expected page for a report is `reports/<name>.html` under the test data folder. The tests
// compare it byte for byte with the page the worker wrote.
QByteArray GoldenPage(const QString &name)
{
    return Bytes(QStringLiteral(QUILLMARK_TEST_DATA_DIR "/reports/") + name + QStringLiteral(".html"));
}

// Notes whether any box was shown off the window's thread.
class ThreadNotingBoxes : public MessageBoxSink
{
public:
    // Installs itself as the box sink on construction and puts `inner` back on destruction, so it
    // acts only within its own scope. `inner` is held by reference and must outlive this object.
    explicit ThreadNotingBoxes(MessageBoxSink &inner) : m_inner(inner) { SetMessageBoxSink(this); }
    ~ThreadNotingBoxes() override { SetMessageBoxSink(&m_inner); }
    // Compares the calling thread with the application object's thread. A box from any other
    // thread sets the flag, and every box is still passed on, so the recorded boxes and answers
    // stay as the inner sink gives them.
    BoxAnswer show(BoxKind kind, const QString &text) override
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offTheWindowsThread = true;
        return m_inner.show(kind, text);
    }
    // Atomic because `show` may run on a worker thread while the test thread reads the flag.
    std::atomic<bool> offTheWindowsThread = false;

private:
    MessageBoxSink &m_inner;
};

// Holds an inventory table so that a rendering that reads it waits on the server.
class TableLock
{
public:
    // Opens a connection of its own and takes a WRITE lock on one `zelvar_db` table. Reads of that
    // table from any other connection, including the rendering worker's, then wait on the server
    // until `release`.
    explicit TableLock(const char *table)
    {
        m_db.exec(QStringLiteral("LOCK TABLES zelvar_db.%1 WRITE").arg(QString::fromLatin1(table)));
    }
    // UNLOCK TABLES drops every table lock this connection holds, and the waiting statement then
    // goes on.
    void release() { m_db.exec(QStringLiteral("UNLOCK TABLES")); }
    // Waits until a statement of another connection waits for the table.
    bool holdsAStatement()
    {
        // Polls the server's process list for up to 10000 ms until some connection is in a
        // "Waiting for table…" state. The count comes back as text and is compared with "0". It
        // returns false on timeout, and the tests ASSERT on it, so a test never goes on before the
        // worker has really reached the locked table.
        return QTest::qWaitFor(
            [this] {
                return m_db.value(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                                 "WHERE STATE LIKE 'Waiting for table%'"))
                       != QLatin1String("0");
            },
            10000);
    }

private:
    // The lock belongs to this connection, which is separate from the window's and the worker's
    // connections.
    qmtest::TestDb m_db;
};

// Each test gets the seeded database from the base fixture, an empty report folder, a different
// current folder and a fresh report window built around a RecordingViewer.
class FormReportsTest : public qmtest::ReportDatabaseTest
{
protected:
    void SetUp() override
    {
        // Runs first, because the window and the helpers use the database and the recording
        // `boxes` sink it sets up.
        ReportDatabaseTest::SetUp();
        // Files are found by absolute path: the current folder is somewhere else entirely.
        oldCurrent = QDir::currentPath();
        // With an empty temporary folder as the current folder, anything written by a relative
        // path lands there. The copy-and-rename test checks that the folder stays empty.
        QDir::setCurrent(elsewhere.path());
        auto recording = std::make_unique<RecordingViewer>();
        // The raw pointer is taken before ownership moves into the window. It stays valid only
        // while `window` lives, which is why TearDown resets the window first.
        viewer = recording.get();
        window = std::make_unique<TFormReports>(std::move(recording), reports.path());
    }
    void TearDown() override
    {
        // The window goes before the current folder is restored and before the base teardown, so
        // its own teardown still finds the database and folders it used.
        window.reset();
        QDir::setCurrent(oldCurrent);
        ReportDatabaseTest::TearDown();
    }

    QString file(const QString &name) const { return reports.path() + QLatin1Char('/') + name; }
    // Writes the bytes exactly as given, with no newline conversion. A failed open ends only this
    // helper, since an ASSERT returns from the enclosing void function, and the test itself goes
    // on.
    void put(const QString &name, const QByteArray &bytes) const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Column 0 of each top-level item of the report list, in display order.
    QStringList listed() const
    {
        QStringList names;
        auto *list = window->findChild<QTreeWidget *>(QStringLiteral("ListViewReport"));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names.append(list->topLevelItem(i)->text(0));
        return names;
    }
    void select(const QString &name)
    {
        auto *list = window->findChild<QTreeWidget *>(QStringLiteral("ListViewReport"));
        // Clearing the selection first means exactly one item is selected afterwards, because the
        // window acts on the selection.
        list->clearSelection();
        const auto found = list->findItems(name, Qt::MatchExactly);
        // An exact-match lookup that must find one item, so a missing or duplicated name fails
        // here rather than opening some other report.
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        found.first()->setSelected(true);
    }
    // Waits until the page being rendered (if any) is shown.
    void settle(TFormReports *form = nullptr)
    {
        // Defaults to the fixture's window. The test with its own window passes that window
        // instead.
        form = form ? form : window.get();
        // Passes at once when nothing is rendering. Otherwise it allows 30000 ms for the worker to
        // write the page and the window to navigate to it.
        ASSERT_TRUE(QTest::qWaitFor([form] { return !form->isRenderingPage(); }, 30000));
    }
    // Selecting, double-clicking and settling make up one user "open". When this returns, the page
    // has been written and navigated to, or the rendering has failed.
    void open(const QString &name)
    {
        select(name);
        window->ListViewReportDblClick();
        settle();
    }
    QWidget *child(const char *name) const { return window->findChild<QWidget *>(QString::fromUtf8(name)); }
    QPlainTextEdit *editor() const { return window->findChild<QPlainTextEdit *>(QStringLiteral("TntRichEditEditor")); }
    // Used only for failure messages, so an unexpected box shows its text in the test output.
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto &box : boxes->boxes)
            texts.append(box.text);
        return texts;
    }

    QStatusBar *statusBar() const { return window->findChild<QStatusBar *>(QStringLiteral("TntStatusBar")); }

    // The report folder handed to the window. Every file the window reads or writes is expected
    // here, by absolute path.
    QTemporaryDir reports;
    // The current folder during the test, expected to stay empty.
    QTemporaryDir elsewhere;
    QString oldCurrent;
    RecordingViewer *viewer = nullptr;
    std::unique_ptr<TFormReports> window;
};

} // namespace

TEST_F(FormReportsTest, ListsTheBuiltInReportsThenTheTemplatesAndOpensABuiltInReport)
{
    // The files are written before the window is shown, so the listing made when the window shows
    // includes them. "notes.txt" is there to prove that only ".report" files are listed.
    put(QStringLiteral("b.report"), "<p>b</p>\r\n");
    put(QStringLiteral("a.b.report"), "<p>a.b</p>\r\n");
    put(QStringLiteral("notes.txt"), "x");
    window->show();
    // With no report open, the status asks the user to select one and the title is the bare
    // "Reports".
    EXPECT_EQ(window->statusText(), QString::fromUtf8(MsgSelectReport));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Reports"));
    // A file's base name is its name without ".report", dots and all.
    EXPECT_EQ(listed(), BuiltInReportNames() + QStringList({"a.b", "b"}));

    // A built-in report writes its page into the report folder by absolute path but writes no
    // ".report" file of its own.
    open(QStringLiteral("All General"));
    EXPECT_EQ(viewer->navigated.constLast(), file(QStringLiteral("All General.html")));
    EXPECT_TRUE(QDir(viewer->navigated.constLast()).isAbsolute());
    EXPECT_TRUE(Bytes(file(QStringLiteral("All General.html"))).contains("<td>CPU X | CPU Y</td>"));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("All General.report"))));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Reports [All General]"));
    // A built-in report is read-only: the report tools are on, while the editor tools and the
    // field list are off. The editor stays enabled so its text can be read, and the viewer hint is
    // shown.
    EXPECT_EQ(window->statusText(), QString::fromUtf8(MsgDefaultReportReadOnly));
    EXPECT_TRUE(child("ToolBarReport")->isEnabled());
    EXPECT_FALSE(child("ToolBarEditor")->isEnabled());
    EXPECT_FALSE(child("ListViewField")->isEnabled());
    EXPECT_TRUE(editor()->isEnabled());
    EXPECT_TRUE(viewer->hint);
    // The editor shows the built-in text with CRLF turned into LF.
    EXPECT_EQ(editor()->toPlainText(),
              BuiltInReportText(QStringLiteral("All General")).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // A page switch of a built-in report saves nothing.
    window->findChild<QTabWidget *>(QStringLiteral("TntPageControlReports"))->tabBar()->setCurrentIndex(1);
    // Switching pages saves the open report only when it is a custom one, so no ".report" file
    // appears for a built-in.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("All General.report"))));

    // A custom report: everything enabled, its own text in the editor.
    open(QStringLiteral("a.b"));
    // The file's "<p>a.b</p>\r\n" reaches the editor as "<p>a.b</p>\n".
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("<p>a.b</p>\n"));
    EXPECT_EQ(window->statusText(), QString::fromUtf8(MsgReportCanUpdate));
    EXPECT_TRUE(child("ToolBarEditor")->isEnabled());
    EXPECT_TRUE(child("ListViewField")->isEnabled());
    // A custom report opens with no box. The joined box texts are printed if any appear.
    EXPECT_TRUE(boxes->boxes.isEmpty()) << boxTexts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(FormReportsTest, ViewerCommandsAreGatedAndTheirFailuresReported)
{
    window->show();
    open(QStringLiteral("All Software"));
    struct Case
    {
        void (TFormReports::*click)();
        ReportViewerCommand command;
        const char *message;
    };
    // Each button is paired with the command it must run and the error text shown when that
    // command fails.
    const Case cases[] = {{&TFormReports::ToolButtonPrintPreviewClick, ReportViewerCommand::PrintPreview, ERR01301},
                          {&TFormReports::ToolButtonPrintClick, ReportViewerCommand::Print, ERR01302}};
    for (const Case &c : cases) {
        viewer->executed.clear();
        // A busy viewer is tried first and an unavailable command next. The single check that
        // `executed` is empty after both proves that neither state ran the command.
        viewer->busy = true;
        (window.get()->*c.click)();
        viewer->busy = false;
        viewer->unavailable = {int(c.command)};
        (window.get()->*c.click)();
        EXPECT_TRUE(viewer->executed.isEmpty());
        viewer->unavailable.clear();
        (window.get()->*c.click)();
        // Once the command is available and the viewer is idle, exactly one execution is recorded
        // and no box appears.
        EXPECT_EQ(viewer->executed, QList<int>{int(c.command)});
        EXPECT_TRUE(boxes->boxes.isEmpty());
        // A scripted failure is still recorded as executed, but the window shows one box with the
        // command's error text and logs it as an [ERROR] line.
        viewer->failing = true;
        (window.get()->*c.click)();
        viewer->failing = false;
        ASSERT_EQ(boxes->boxes.size(), 1);
        EXPECT_EQ(boxes->boxes[0].text, QString::fromUtf8(c.message));
        EXPECT_TRUE(systemLogText().contains(QStringLiteral("[ERROR] ") + QString::fromUtf8(c.message)));
        boxes->boxes.clear();

        // A page shown in part is not printed: one box, the reason in the status bar.
        viewer->executed.clear();
        // A page shown in part is refused before `execute` is called. The same error box appears
        // and the status bar explains that the page is too large to print.
        viewer->partial = true;
        (window.get()->*c.click)();
        viewer->partial = false;
        EXPECT_TRUE(viewer->executed.isEmpty());
        ASSERT_EQ(boxes->boxes.size(), 1);
        EXPECT_EQ(boxes->boxes[0].text, QString::fromUtf8(c.message));
        EXPECT_TRUE(window->statusText().contains(QStringLiteral("too large to print")));
        boxes->boxes.clear();
    }
    // A page that is not there: ERR01304 with the reason, logged bare.
    window->ShowReportPage(QStringLiteral("gone"));
    // The box joins ERR01304 and the viewer's reason, while the log line carries ERR01304 alone,
    // ending at the newline.
    ASSERT_EQ(boxes->boxes.size(), 1);
    EXPECT_EQ(boxes->boxes[0].text, QString::fromUtf8(ERR01304) + QStringLiteral(" : no page"));
    EXPECT_TRUE(systemLogText().contains(QStringLiteral("[ERROR] ERR01304 : Cannot show report.\n")));
}

TEST_F(FormReportsTest, SaveAsStartsInTheReportFolderAndCopiesTheWholePageFile)
{
    QStringList asked;
    QString answer;
    // The chooser is static on TFormReports, so it is set per test and reset at the end. It
    // records the start path it is given and returns `answer`, and an empty answer stands for a
    // cancelled dialog.
    TFormReports::SetSaveAsChooser([&](QWidget *, const QString &startPath) {
        asked.append(startPath);
        return answer;
    });
    QTemporaryDir elsewhereToo;
    window->show();
    // With no page shown, the chooser is never called.
    window->ToolButtonSaveAsClick();   // no page shown: nothing is asked
    EXPECT_TRUE(asked.isEmpty());

    open(QStringLiteral("All General"));
    const QByteArray page = Bytes(file(QStringLiteral("All General.html")));
    ASSERT_TRUE(page.contains("<td>CPU X | CPU Y</td>"));
    // Even when the page is marked as shown in part, Save As copies the whole page file byte for
    // byte.
    viewer->partial = true;   // shown in part or whole, the copy is the whole page file
    answer = elsewhereToo.path() + QStringLiteral("/copy.html");
    window->ToolButtonSaveAsClick();
    ASSERT_EQ(asked.size(), 1);
    // The dialog starts at the page file itself in the report folder, which gives both the folder
    // and the page's name.
    EXPECT_EQ(asked[0], file(QStringLiteral("All General.html")));   // the report folder, the page's name
    EXPECT_EQ(Bytes(answer), page);

    // Cancelled, onto the page itself, while loading: nothing changes.
    answer.clear();
    // An empty answer cancels. The next try picks the page's own path and leaves the file
    // untouched.
    window->ToolButtonSaveAsClick();
    answer = file(QStringLiteral("All General.html"));
    window->ToolButtonSaveAsClick();
    EXPECT_EQ(Bytes(answer), page);
    viewer->busy = true;
    // A busy viewer makes Save As ask nothing. So the dialog was asked three times: the first
    // copy, the cancel and the page's own path.
    window->ToolButtonSaveAsClick();
    viewer->busy = false;
    EXPECT_EQ(asked.size(), 3);
    EXPECT_TRUE(boxes->boxes.isEmpty());

    // A folder that is not there: one box, logged, the reason in the status bar.
    answer = elsewhereToo.path() + QStringLiteral("/no/such/folder/copy.html");
    // Copying into a folder that does not exist gives one ERR01303 box and a logged error, and the
    // reason replaces the read-only status.
    window->ToolButtonSaveAsClick();
    ASSERT_EQ(boxes->boxes.size(), 1);
    EXPECT_EQ(boxes->boxes[0].text, QString::fromUtf8(ERR01303));
    EXPECT_TRUE(systemLogText().contains(QStringLiteral("[ERROR] ") + QString::fromUtf8(ERR01303)));
    EXPECT_NE(window->statusText(), QString::fromUtf8(MsgDefaultReportReadOnly));
    // Resets the static chooser so it does not outlive this test's captured locals.
    TFormReports::SetSaveAsChooser({});
}

TEST_F(FormReportsTest, ThePagesRightClickMenuOffersPreviewPrintAndSaveAs)
{
    window->show();
    QStringList names;
    QStringList texts;
    // The actions are handed to the viewer when the window is built, and all three stay disabled
    // until a report is open.
    for (const QAction *entry : viewer->menu) {
        names.append(entry->objectName());
        texts.append(entry->text());
        EXPECT_FALSE(entry->isEnabled());   // no report open yet
    }
    EXPECT_EQ(names, QStringList({"PopupPrintPreview", "PopupPrint", "PopupSaveAs"}));
    EXPECT_EQ(texts, QStringList({"Preview", "Print", "Save As"}));

    open(QStringLiteral("All Hardware"));
    ASSERT_EQ(viewer->menu.size(), 3);
    EXPECT_TRUE(viewer->menu[1]->isEnabled());
    // Triggering Print and then Preview records the commands in that order, which shows that each
    // menu entry runs its own command.
    viewer->menu[1]->trigger();
    viewer->menu[0]->trigger();
    EXPECT_EQ(viewer->executed, (QList<int>{int(ReportViewerCommand::Print), int(ReportViewerCommand::PrintPreview)}));
    EXPECT_TRUE(boxes->boxes.isEmpty());
}

TEST_F(FormReportsTest, NewNeverOverwritesAndStartsFromAnEmptyEditor)
{
    window->show();
    open(QStringLiteral("All General"));
    // New works even while a built-in report is open and needs no selection.
    window->NewReportClick();
    settle();
    // The new file holds only CRLF, and the editor shows a single LF, with no text from the
    // previous report.
    EXPECT_EQ(Bytes(file(QStringLiteral("new report.report"))), QByteArray("\r\n"));
    EXPECT_EQ(window->CurrentReportName, QStringLiteral("new report"));
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("\n"));   // the previous report's text is gone
    // New switches to the page at index 1 and renders it, so the page file of the new name is
    // written and navigated to.
    EXPECT_EQ(window->findChild<QTabWidget *>(QStringLiteral("TntPageControlReports"))->currentIndex(), 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Reports [new report]"));
    EXPECT_EQ(viewer->navigated.constLast(), file(QStringLiteral("new report.html")));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("new report.html"))));
    window->NewReportClick();
    settle();
    // Because "new report" is taken, the second New yields "new report1".
    EXPECT_EQ(window->CurrentReportName, QStringLiteral("new report1"));

    // With "new report" and "new report1" to "new report10" present, the next is new report11.
    for (int i = 2; i <= 10; ++i)
        put(QStringLiteral("new report%1.report").arg(i), "keep\r\n");
    // With "new report" and "new report1" to "new report10" all taken, the next name is "new
    // report11". After "new report.report" is removed, the bare name is free again and comes back
    // even though suffixed names exist.
    EXPECT_EQ(window->MakeNewReportName(), QStringLiteral("new report11"));
    window->NewReportClick();
    settle();
    // The existing "new report10.report" keeps its own content, so New never writes over an
    // existing file.
    EXPECT_EQ(Bytes(file(QStringLiteral("new report10.report"))), QByteArray("keep\r\n"));
    EXPECT_EQ(Bytes(file(QStringLiteral("new report11.report"))), QByteArray("\r\n"));
    QFile::remove(file(QStringLiteral("new report.report")));
    EXPECT_EQ(window->MakeNewReportName(), QStringLiteral("new report"));
}

TEST_F(FormReportsTest, SaveAndPageSwitchesWriteOnlyTheOpenCustomReport)
{
    put(QStringLiteral("mine.report"), "<p>old</p>\r\n");
    window->show();
    // Nothing open: Save writes nothing and says nothing.
    window->SaveButtonClick();
    // Save with nothing open leaves the status unchanged.
    EXPECT_EQ(window->statusText(), QString::fromUtf8(MsgSelectReport));

    open(QStringLiteral("mine"));
    editor()->setPlainText(QStringLiteral("<p>new</p>\n<p>second</p>"));
    // Saving turns LF into CRLF and ends the file with CRLF. For example,
    // "<p>new</p>\n<p>second</p>" is written as "<p>new</p>\r\n<p>second</p>\r\n".
    window->SaveButtonClick();
    EXPECT_EQ(Bytes(file(QStringLiteral("mine.report"))), QByteArray("<p>new</p>\r\n<p>second</p>\r\n"));
    EXPECT_EQ(window->statusText(), QString::fromUtf8(MsgReportTemplateSaved));

    // Opening and saving again adds no line.
    open(QStringLiteral("mine"));
    // The reopened text already ends with a newline, and saving it again does not double that
    // final line break.
    window->SaveButtonClick();
    EXPECT_EQ(Bytes(file(QStringLiteral("mine.report"))), QByteArray("<p>new</p>\r\n<p>second</p>\r\n"));

    // A user's page switch saves and re-renders; a switch made by the window itself does not.
    editor()->setPlainText(QStringLiteral("<p>switched</p>"));
    // A tab switch through the tab bar counts as the user's switch: the editor text is saved and
    // the page is rendered again from it.
    window->findChild<QTabWidget *>(QStringLiteral("TntPageControlReports"))->tabBar()->setCurrentIndex(1);
    settle();
    EXPECT_EQ(Bytes(file(QStringLiteral("mine.report"))), QByteArray("<p>switched</p>\r\n"));
    EXPECT_TRUE(Bytes(file(QStringLiteral("mine.html"))).contains("<p>switched</p>"));

    // After hiding and showing again no report is open: typing and saving writes nothing.
    window->hide();
    window->show();
    // Hiding and showing again closes the report and disables the editor. Text typed afterwards is
    // not saved to the previous report.
    EXPECT_TRUE(window->CurrentReportName.isEmpty());
    EXPECT_FALSE(child("ToolBarEditor")->isEnabled());
    EXPECT_FALSE(editor()->isEnabled());
    editor()->setPlainText(QStringLiteral("lost"));
    window->SaveButtonClick();
    EXPECT_EQ(Bytes(file(QStringLiteral("mine.report"))), QByteArray("<p>switched</p>\r\n"));
}

TEST_F(FormReportsTest, CopyRenameAndDeleteWorkOnFilesOfTheFolderOnly)
{
    put(QStringLiteral("mine.report"), "<p>mine</p>\r\n");
    put(QStringLiteral("other.report"), "<p>other</p>\r\n");
    window->show();

    // Copy As of a built-in report: a custom report of exactly its lines.
    select(QStringLiteral("Detail Hardware Info"));
    // Copy As of a built-in report creates "new report.report" holding the built-in text exactly,
    // ten CRLF-ended lines, and opens it as an editable custom report.
    window->CopyReportAsClick();
    settle();
    EXPECT_EQ(QString::fromUtf8(Bytes(file(QStringLiteral("new report.report")))),
              BuiltInReportText(QStringLiteral("Detail Hardware Info")));
    EXPECT_EQ(Bytes(file(QStringLiteral("new report.report"))).count("\r\n"), 10);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Reports [new report]"));
    EXPECT_EQ(window->statusText(), QString::fromUtf8(MsgReportCanUpdate));
    EXPECT_TRUE(listed().contains(QStringLiteral("new report")));

    // The menu offers Delete and Rename for custom reports only.
    select(QStringLiteral("All General"));
    // The popup handler updates the enabling of Delete and Rename for the current selection before
    // the menu would show.
    window->TntPopupMenuReportPopup();
    EXPECT_FALSE(window->findChild<QAction *>(QStringLiteral("DeleteReport"))->isEnabled());
    EXPECT_FALSE(window->findChild<QAction *>(QStringLiteral("RenameReport"))->isEnabled());
    window->RenameReportClick();
    // Rename on a built-in report opens no dialog.
    EXPECT_EQ(window->renameDialog(), nullptr);

    // Rename refusals leave every file as it was.
    select(QStringLiteral("mine"));
    window->TntPopupMenuReportPopup();
    EXPECT_TRUE(window->findChild<QAction *>(QStringLiteral("RenameReport"))->isEnabled());
    window->RenameReportClick();
    TFormReportRename *dialog = window->renameDialog();
    ASSERT_NE(dialog, nullptr);
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("TntEditNewName"));
    // The edit accepts at most 10 characters.
    EXPECT_EQ(edit->maxLength(), 10);
    // Each refused name gives exactly one box and leaves the dialog open: an empty name, names
    // holding "/", "\" or "..", and the name of another custom report.
    const std::pair<const char *, const char *> refusals[] = {
        {"", MsgProvideReportName},         {"../x", MsgProvideReportName}, {"a/b", MsgProvideReportName},
        {"a\\b", MsgProvideReportName},     {"other", MsgReportNameExists},
    };
    for (const auto &[name, message] : refusals) {
        boxes->boxes.clear();
        edit->setText(QString::fromUtf8(name));
        dialog->findChild<QPushButton *>(QStringLiteral("TntButtonChange"))->click();
        ASSERT_EQ(boxes->boxes.size(), 1) << name;
        EXPECT_EQ(boxes->boxes[0].text, QString::fromUtf8(message)) << name;
        EXPECT_TRUE(dialog->isVisible());
    }
    // The edit takes 10 characters, so a built-in name never reaches the window from it; the
    // window refuses one all the same.
    boxes->boxes.clear();
    // Built-in names are refused by the window itself with MsgReportNameExists, and no file
    // changes.
    EXPECT_FALSE(window->RenameReport(QStringLiteral("All General")));
    ASSERT_EQ(boxes->boxes.size(), 1);
    EXPECT_EQ(boxes->boxes[0].text, QString::fromUtf8(MsgReportNameExists));
    EXPECT_EQ(Bytes(file(QStringLiteral("mine.report"))), QByteArray("<p>mine</p>\r\n"));
    EXPECT_EQ(Bytes(file(QStringLiteral("other.report"))), QByteArray("<p>other</p>\r\n"));
    // No file escaped the report folder through "../x".
    EXPECT_FALSE(QFile::exists(reports.path() + QStringLiteral("/../x.report")));

    // Enter renames: the file moves with its text, the old page stays.
    boxes->boxes.clear();
    edit->setText(QStringLiteral("a.b"));
    // Enter in the dialog acts like Change. The file is moved with its text, and the window
    // renders and opens the report under the new name.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog, &enter);
    settle();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("mine.report"))));
    EXPECT_EQ(Bytes(file(QStringLiteral("a.b.report"))), QByteArray("<p>mine</p>\r\n"));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("a.b.html"))));
    EXPECT_EQ(window->CurrentReportName, QStringLiteral("a.b"));
    EXPECT_EQ(window->statusText(), QString::fromUtf8(MsgReportRenamed));
    EXPECT_TRUE(listed().contains(QStringLiteral("a.b")));
    EXPECT_TRUE(boxes->boxes.isEmpty());

    // Delete: No changes nothing, Yes deletes that file only.
    select(QStringLiteral("a.b"));
    // The recording sink answers the confirmation with whatever is set here. With No, nothing is
    // deleted.
    boxes->answer = BoxAnswer::No;
    window->DeleteReportClick();
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("a.b.report"))));
    boxes->answer = BoxAnswer::Yes;
    window->DeleteReportClick();
    EXPECT_EQ(boxes->boxes.constLast().text, QStringLiteral("Do you confirm to delete this file a.b?"));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("a.b.report"))));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("other.report"))));
    // Delete removes only the ".report" file. The page file stays, and the report is closed, so
    // the title goes back to "Reports".
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("a.b.html"))));
    EXPECT_EQ(window->statusText(), QString::fromUtf8(MsgReportDeleted));
    EXPECT_TRUE(window->CurrentReportName.isEmpty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Reports"));
    // Nothing landed in the current folder.
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(FormReportsTest, EditorToolsAndThePickerInsertAtTheCaret)
{
    mainConnection().execute(QStringLiteral("INSERT INTO computer (_ip,_status) VALUES ('10.0.0.10',1),('10.0.0.9\"x',1)"));
    put(QStringLiteral("mine.report"), "");
    window->show();
    open(QStringLiteral("mine"));
    editor()->setPlainText(QString());

    // A tool inserts its tag pair at the caret and also puts it on the clipboard.
    window->findChild<QAction *>(QStringLiteral("BoldButton"))->trigger();
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("<b></b>"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("<b></b>"));
    auto *size = window->findChild<QSpinBox *>(QStringLiteral("FontSize"));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    // While the font size is 0, the key press inserts nothing. After the size is set to 3, the
    // same key inserts a font element with size 3.
    QApplication::sendEvent(size, &key);   // "0": nothing
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("<b></b>"));
    size->setValue(3);
    QApplication::sendEvent(size, &key);
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("<b></b><font size=\"3\"></font>"));

    // The fixed elements of Drivers.
    editor()->setPlainText(QString());
    auto *fields = window->findChild<QTreeWidget *>(QStringLiteral("ListViewField"));
    // The field list shows 36 entries, with "All Software" as the second.
    ASSERT_EQ(fields->topLevelItemCount(), 36);
    EXPECT_EQ(fields->topLevelItem(1)->text(0), QStringLiteral("All Software"));
    fields->findItems(QStringLiteral("Drivers"), Qt::MatchExactly).first()->setSelected(true);
    // Drivers has a fixed set of elements, so it is inserted at once, with a copy on the
    // clipboard, and no picker opens.
    window->ListViewFieldDblClick();
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("<core.table name=\"Drivers\"><fields name=\"Name\" /></core.table>"));
    EXPECT_EQ(QApplication::clipboard()->text(), editor()->toPlainText());
    EXPECT_EQ(window->fieldPicker(), nullptr);

    // The picker: the documented example, checks made in the order CPU, IP.
    editor()->setPlainText(QString());
    fields->clearSelection();
    fields->findItems(QStringLiteral("All Hardware"), Qt::MatchExactly).first()->setSelected(true);
    window->ListViewFieldDblClick();
    TFormReportFields *picker = window->fieldPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    auto *combo = picker->findChild<QComboBox *>(QStringLiteral("TntComboBoxIP"));
    QStringList addresses;
    for (int i = 0; i < combo->count(); ++i)
        addresses.append(combo->itemText(i));
    // Active computers only, sorted as text.
    EXPECT_EQ(addresses, (QStringList{"ALL PC", "10.0.0.1", "10.0.0.10", "10.0.0.3", "10.0.0.4", "10.0.0.9\"x"}));
    auto *list = picker->findChild<QListWidget *>(QStringLiteral("ListViewField"));
    ASSERT_EQ(list->count(), 11);
    list->item(2)->setCheckState(Qt::Checked);   // CPU
    list->item(1)->setCheckState(Qt::Checked);   // IP
    picker->findChild<QPushButton *>(QStringLiteral("TntButtonDone"))->click();
    // Although CPU was checked before IP, the fields come out in list order, IP then CPU. "ALL PC"
    // is written as ip="all".
    EXPECT_EQ(editor()->toPlainText(),
              QStringLiteral("<core.table name=\"AllHardware\" ip=\"all\"><fields name=\"IP\" /><fields name=\"CPU\" />"
                             "</core.table>"));
    EXPECT_FALSE(picker->isVisible());

    // An address with a quote is written escaped; "All Software" has no address.
    editor()->setPlainText(QString());
    window->ListViewFieldDblClick();
    // Index 5 is the quoted address, written as &quot;. The reopened picker starts with no fields
    // checked, so the table element is empty.
    combo->setCurrentIndex(5);
    picker->findChild<QPushButton *>(QStringLiteral("TntButtonDone"))->click();
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("<core.table name=\"AllHardware\" ip=\"10.0.0.9&quot;x\"></core.table>"));
    editor()->setPlainText(QString());
    fields->clearSelection();
    fields->findItems(QStringLiteral("All Software"), Qt::MatchExactly).first()->setSelected(true);
    window->ListViewFieldDblClick();
    // For All Software the address group is hidden and no ip attribute is written. Enter in the
    // picker acts like Done.
    EXPECT_FALSE(picker->findChild<QGroupBox *>(QStringLiteral("TntGroupBoxSelectIP"))->isVisible());
    list->item(0)->setCheckState(Qt::Checked);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(picker, &enter);
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("<core.table name=\"AllSoftware\"><fields name=\"Software\" /></core.table>"));
    // The printer's WinPublished writes Published.
    editor()->setPlainText(QString());
    fields->clearSelection();
    fields->findItems(QStringLiteral("Printer"), Qt::MatchExactly).first()->setSelected(true);
    window->ListViewFieldDblClick();
    EXPECT_TRUE(picker->findChild<QGroupBox *>(QStringLiteral("TntGroupBoxSelectIP"))->isVisible());
    // The list shows "WinPublished", but the element written is named "Published".
    const auto published = list->findItems(QStringLiteral("WinPublished"), Qt::MatchExactly);
    ASSERT_EQ(published.size(), 1);
    published.first()->setCheckState(Qt::Checked);
    picker->TntButtonDoneClick();
    EXPECT_EQ(editor()->toPlainText(),
              QStringLiteral("<core.table name=\"Printer\" ip=\"all\"><fields name=\"Published\" /></core.table>"));
    EXPECT_TRUE(boxes->boxes.isEmpty()) << boxTexts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(FormReportsTest, WhereTheWebEngineCannotStartTheWindowSaysSoAndStillWritesPages)
{
    // The real web engine fails to start only for root without QTWEBENGINE_DISABLE_SANDBOX, and
    // the test runs only in that case.
    if (geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        GTEST_SKIP() << "the engine starts here";
    // An empty viewer lets the window build its own web-engine viewer, whose start failure is
    // under test here.
    TFormReports real({}, reports.path());
    real.show();
    const QString reason = real.viewer()->unavailableReason();
    ASSERT_FALSE(reason.isEmpty());
    EXPECT_EQ(real.statusText(), reason);
    auto *list = real.findChild<QTreeWidget *>(QStringLiteral("ListViewReport"));
    // The third report in the list is All Software, whose page file is still written although
    // nothing can display it.
    list->topLevelItem(2)->setSelected(true);
    real.ListViewReportDblClick();
    settle(&real);
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("All Software.html"))));
    EXPECT_EQ(real.statusText(), reason);
    // The viewer's own area says what to do; the tools keep their enabling and do nothing.
    auto *area = real.findChild<QLabel *>(QStringLiteral("WebBrowserReport"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->text(), reason);
    EXPECT_TRUE(reason.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1")));
    EXPECT_TRUE(real.findChild<QToolBar *>(QStringLiteral("ToolBarReport"))->isEnabled());
    bool asked = false;
    TFormReports::SetSaveAsChooser([&](QWidget *, const QString &) {
        asked = true;
        return QString();
    });
    real.ToolButtonPrintClick();
    real.ToolButtonPrintPreviewClick();
    real.ToolButtonSaveAsClick();
    TFormReports::SetSaveAsChooser({});
    // Print, Preview and Save As do nothing: the chooser is not asked and no box appears, while
    // the toolbar stays enabled.
    EXPECT_FALSE(asked);
    EXPECT_TRUE(boxes->boxes.isEmpty());
}

TEST_F(FormReportsTest, PickerFailuresAreShownAndLogged)
{
    put(QStringLiteral("mine.report"), "");
    window->show();
    open(QStringLiteral("mine"));
    // Dropping the computer table makes the picker's address query fail.
    mainConnection().execute(QStringLiteral("DROP TABLE computer"));
    auto *fields = window->findChild<QTreeWidget *>(QStringLiteral("ListViewField"));
    fields->findItems(QStringLiteral("CPU"), Qt::MatchExactly).first()->setSelected(true);
    window->ListViewFieldDblClick();
    ASSERT_EQ(boxes->boxes.size(), 1);
    // The failure is boxed as ERR90156 with its reason and logged with the same text.
    EXPECT_TRUE(boxes->boxes[0].text.startsWith(QStringLiteral("ERR90156 : "))) << boxes->boxes[0].text.toStdString();
    EXPECT_TRUE(systemLogText().contains(QStringLiteral("[ERROR] ") + boxes->boxes[0].text));
    auto *combo = window->fieldPicker()->findChild<QComboBox *>(QStringLiteral("TntComboBoxIP"));
    // Despite the failure the picker still opens with only "ALL PC" and the CPU field list of 48
    // entries.
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("ALL PC"));
    EXPECT_EQ(window->fieldPicker()->findChild<QListWidget *>(QStringLiteral("ListViewField"))->count(), 48);

    // Done for a caption without a field list stays open and reports ERR90148.
    window->fieldPicker()->ShowCategoryFields(QStringLiteral("Nothing"));
    window->fieldPicker()->TntButtonDoneClick();
    ASSERT_EQ(boxes->boxes.size(), 2);
    EXPECT_TRUE(boxes->boxes[1].text.startsWith(QStringLiteral("ERR90148 : ")));
    EXPECT_TRUE(window->fieldPicker()->isVisible());
}

TEST_F(FormReportsTest, APageIsRenderedOnAWorkerWhileTheWindowAnswers)
{
    window->show();
    // The write lock makes the worker's first read wait, which keeps the rendering in progress for
    // as long as the test needs.
    TableLock lock("ci_processor");   // the first table of "Detail Hardware Info"
    select(QStringLiteral("Detail Hardware Info"));
    window->ListViewReportDblClick();
    EXPECT_TRUE(window->isRenderingPage());
    // Checks that the worker really waits on the server before the window's state during rendering
    // is checked.
    ASSERT_TRUE(lock.holdsAStatement());
    EXPECT_EQ(window->cursor().shape(), Qt::BusyCursor);
    // During rendering the status bar shows MsgPreparingInformation and the cursor is busy, while
    // the title and status text are already set.
    EXPECT_EQ(statusBar()->currentMessage(), QString::fromUtf8(MsgPreparingInformation));
    // Everything but the page is there at once.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Reports [Detail Hardware Info]"));
    EXPECT_EQ(window->statusText(), QString::fromUtf8(MsgDefaultReportReadOnly));

    // An event posted now is handled while the page is still being prepared.
    bool handled = false;
    // The window is the context object, so the lambda runs on the window's thread through its
    // event loop. Getting it handled proves the loop keeps running while the page is prepared.
    QTimer::singleShot(0, window.get(), [&] { handled = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return handled; }, 10000));
    EXPECT_TRUE(window->isRenderingPage());
    EXPECT_TRUE(viewer->navigated.isEmpty());
    // The page's tools wait for it.
    window->ToolButtonPrintClick();
    // Print during rendering does not reach the viewer.
    EXPECT_TRUE(viewer->executed.isEmpty());

    lock.release();
    settle();
    EXPECT_EQ(viewer->navigated, QStringList{file(QStringLiteral("Detail Hardware Info.html"))});
    // Once released, the page is navigated to once and matches the golden page. The busy cursor
    // and the temporary status message are gone.
    EXPECT_EQ(Bytes(file(QStringLiteral("Detail Hardware Info.html"))), GoldenPage(QStringLiteral("Detail Hardware Info")));
    EXPECT_NE(window->cursor().shape(), Qt::BusyCursor);
    EXPECT_TRUE(statusBar()->currentMessage().isEmpty());
    EXPECT_EQ(window->statusText(), QString::fromUtf8(MsgDefaultReportReadOnly));
    window->ToolButtonPrintClick();
    EXPECT_EQ(viewer->executed, QList<int>{int(ReportViewerCommand::Print)});
    EXPECT_TRUE(boxes->boxes.isEmpty());
}

TEST_F(FormReportsTest, TheNewestRequestWinsAndAStalePageIsNeverShown)
{
    window->show();
    // Both All General and the BIOS table read ci_bios, so each rendering below waits on this
    // lock.
    TableLock lock("ci_bios");   // read by the general summary and by the BIOS table
    select(QStringLiteral("All General"));
    window->ListViewReportDblClick();
    ASSERT_TRUE(lock.holdsAStatement());
    // Another report replaces it: the statement the server is working on is cut short, and its
    // page is neither written nor shown.
    open(QStringLiteral("All Software"));
    // The replaced rendering writes no page and logs no error, and only All Software is navigated
    // to.
    EXPECT_EQ(viewer->navigated, QStringList{file(QStringLiteral("All Software.html"))});
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("All General.html"))));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Reports [All Software]"));
    EXPECT_TRUE(boxes->boxes.isEmpty()) << boxTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(systemLogText().contains(QStringLiteral("[ERROR]"))) << systemLogText().toStdString();

    // Three renderings of one page in a row: only the last one's page is shown, once.
    const QString table = QStringLiteral("<core.table name=\"BIOS\"><fields name=\"Name\" /></core.table>");
    put(QStringLiteral("mine.report"), (QStringLiteral("<p>v1</p>") + table + QStringLiteral("\r\n")).toUtf8());
    window->LoadReportList();
    select(QStringLiteral("mine"));
    // The custom report starts rendering without settling. The edits and tab switches below each
    // save the text and start a new rendering that supersedes the one before it.
    window->ListViewReportDblClick();
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("TntPageControlReports"))->tabBar();
    editor()->setPlainText(QStringLiteral("<p>v2</p>") + table);
    tabs->setCurrentIndex(1);
    editor()->setPlainText(QStringLiteral("<p>v3</p>") + table);
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(window->isRenderingPage());
    lock.release();
    settle();
    // Only the last rendering's page is shown, and only once, after All Software: it has v3 and no
    // v2.
    EXPECT_EQ(viewer->navigated, (QStringList{file(QStringLiteral("All Software.html")), file(QStringLiteral("mine.html"))}));
    const QByteArray page = Bytes(file(QStringLiteral("mine.html")));
    EXPECT_TRUE(page.contains("<p>v3</p><fieldset><legend>BIOS</legend>")) << page.constData();
    EXPECT_FALSE(page.contains("v2"));
    EXPECT_TRUE(boxes->boxes.isEmpty());
}

TEST_F(FormReportsTest, ClosingTheWindowDuringARenderingIsClean)
{
    window->show();
    TableLock lock("ci_processor");
    select(QStringLiteral("Detail Hardware Info"));
    window->ListViewReportDblClick();
    ASSERT_TRUE(lock.holdsAStatement());
    // The rendering ends when it is stopped, though the server holds its statement.
    auto *work = window->findChild<ReportPageWork *>(QStringLiteral("ReportPageWork"));
    ASSERT_NE(work, nullptr);
    // `stop` returns true within its wait although the server still holds the worker's statement,
    // and the window then counts as not rendering.
    EXPECT_TRUE(work->stop(ReportPageWork::StopWaitMilliseconds));
    EXPECT_FALSE(window->isRenderingPage());

    // Closing the window (and so the program) while a page is rendered.
    window->ListViewReportDblClick();
    ASSERT_TRUE(window->isRenderingPage());
    // Destroying the window during rendering, and releasing the lock only afterwards, leaves no
    // page file, no box and no logged error, even after a 200 ms wait.
    window.reset();
    lock.release();
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("Detail Hardware Info.html"))));
    EXPECT_TRUE(boxes->boxes.isEmpty());
    EXPECT_FALSE(systemLogText().contains(QStringLiteral("[ERROR]"))) << systemLogText().toStdString();
}

TEST_F(FormReportsTest, PagesFromTheWorkerEqualTheGoldenPagesAndTakeTheWindowsValues)
{
    window->show();
    for (const QString &name : BuiltInReportNames()) {
        // Each built-in page written by the worker must equal its golden page exactly.
        open(name);
        EXPECT_EQ(Bytes(file(name + QStringLiteral(".html"))), GoldenPage(name)) << name.toStdString();
    }

    // The main window's captions and the host's name are read on the window's thread.
    QList<QThread *> readOn;
    // Records the thread of every caption read. It answers "5.00G" for the total memory size and
    // an empty text for any other caption.
    SetHardwareCaptionSource([&](HardwareSummaryCaption caption) {
        readOn.append(QThread::currentThread());
        return caption == HardwareSummaryCaption::MemoryTotalSize ? QStringLiteral("5.00G") : QString();
    });
    const QString oldHost = LocalHostName;
    // Angle brackets in the host name check escaping: the page must show HOST&lt;1&gt;.
    LocalHostName = QStringLiteral("HOST<1>");
    put(QStringLiteral("mine.report"), "<p><%memory.totalsize%>|<%computer%></p>\r\n");
    window->LoadReportList();
    open(QStringLiteral("mine"));
    // Restored only after `open` has settled, so the rendering read the values set above.
    LocalHostName = oldHost;
    SetHardwareCaptionSource({});
    EXPECT_TRUE(Bytes(file(QStringLiteral("mine.html"))).contains("<p>5.00G|HOST&lt;1&gt;</p>"));
    ASSERT_FALSE(readOn.isEmpty());
    // Every caption read happened on the application's thread, not on the worker.
    for (QThread *thread : readOn)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    EXPECT_TRUE(boxes->boxes.isEmpty()) << boxTexts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(FormReportsTest, RenderingFailuresKeepTheirTextsAndCodes)
{
    // Wraps the recording sink so that any box raised from the worker thread is noted. Boxes are
    // still recorded as before.
    ThreadNotingBoxes noting(*boxes);
    window->show();
    struct Case
    {
        const char *report;
        const char *statement;   // null: the worker cannot connect
        bool boxed;              // a summary table shows its failure; the page is complete
        const char *reason;
    };
    // These cases cover a failing summary table, which gives a box and a complete page, a failing
    // detail table, which gives an incomplete status, and a worker that cannot connect. The
    // dropped tables stay dropped for the later cases.
    const Case cases[] = {
        {"All Software", "DROP TABLE software_inventory", true, "software_inventory"},
        {"Detail Hardware Info", "DROP TABLE ci_processor", false, "ci_processor"},
        {"All General", nullptr, false, "127.0.0.1"},
    };
    for (const Case &c : cases) {
        boxes->boxes.clear();
        if (c.statement)
            mainConnection().execute(QString::fromLatin1(c.statement));
        else
            SetViewDbSettingsSource([] {
                DbSettings settings = qmtest::TestDbSettings(QStringLiteral("zelvar_db"));
                settings.port = QStringLiteral("1");
                return settings;
            });
        const QString name = QString::fromLatin1(c.report);
        open(name);
        SetViewDbSettingsSource({});
        EXPECT_EQ(viewer->navigated.constLast(), file(name + QStringLiteral(".html"))) << c.report;
        if (c.boxed) {
            ASSERT_EQ(boxes->boxes.size(), 1) << c.report;
            const QString text = boxes->boxes[0].text;
            // A boxed failure reads "ERR : " followed by a reason naming the table, and it is
            // logged as one [ERROR] line with the same text.
            EXPECT_TRUE(text.startsWith(QStringLiteral("ERR : ")) && text.contains(QLatin1String(c.reason)))
                << text.toStdString();
            EXPECT_TRUE(systemLogText().contains(QStringLiteral("[ERROR] ") + text + QLatin1Char('\n')));
            EXPECT_EQ(window->statusText(), QString::fromUtf8(MsgDefaultReportReadOnly));
        } else {
            EXPECT_TRUE(boxes->boxes.isEmpty()) << c.report;
            const QString status = window->statusText();
            ASSERT_TRUE(status.startsWith(QString::fromUtf8(MsgReportIncomplete))) << status.toStdString();
            // The failure is what follows the MsgReportIncomplete prefix in the status. The log
            // has it after "[ERROR] ERR : ".
            const QString failure = status.mid(int(qstrlen(MsgReportIncomplete)));
            EXPECT_TRUE(failure.contains(QLatin1String(c.reason))) << failure.toStdString();
            EXPECT_TRUE(systemLogText().contains(QStringLiteral("[ERROR] ERR : ") + failure + QLatin1Char('\n')));
            // The page so far is written: the title bar and the page's foot.
            const QByteArray page = Bytes(file(name + QStringLiteral(".html")));
            // The incomplete page is still written with its header row and its foot, ending in
            // "</html>\r\n".
            EXPECT_TRUE(page.contains("<tr class=\"tableheader\">") && page.endsWith("</html>\r\n")) << c.report;
        }
    }
    // Every box in all three cases was shown on the window's thread.
    EXPECT_FALSE(noting.offTheWindowsThread);
}

TEST_F(FormReportsTest, TheWindowKeepsItsDesignedSizeWhereTheScreenHoldsIt)
{
    // The available screen, and the window's size there: its frame and title fit beside it.
    const std::pair<QSize, QSize> cases[] = {
        {QSize(1024, 768), QSize(935, 607)},
        {QSize(1920, 1080), QSize(935, 607)},
        {QSize(800, 600), QSize(784, 552)},
    };
    // 1024×768 and 1920×1080 keep the designed 935×607. On 800×600 the window shrinks to 784×552,
    // leaving 16 pixels of width and 48 of height for the frame and title.
    for (const auto &[screen, expected] : cases) {
        SetScreenSizeSource([screen] { return screen; });
        // Each screen gets a freshly built and shown window, so each size is worked out from the
        // screen source set just before.
        TFormReports form(std::make_unique<RecordingViewer>(), reports.path());
        form.show();
        EXPECT_EQ(form.size(), expected) << screen.width() << "x" << screen.height();
    }
    // Resets the global screen source for later tests.
    SetScreenSizeSource({});
}
