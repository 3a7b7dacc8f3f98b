// The web engine viewer: it shows a rendered built-in page as a browser does (its text is read
// back from the engine), runs no script and asks nothing of the network, shows a page too large
// for the engine in part, reports a stopped engine once and recovers on the next page, and puts
// the window's entries in its right-click menu. It needs a main of its own: the engine is set up
// before the application.

#include "ui/reports/reportviewer.h"

#include "core/paths.h"
#include "core/systemlog.h"
#include "support/enginepagetext.h"
#include "support/fakewebserver.h"
#include "support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLoggingCategory>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

// Set in main from the result of PrepareReportViewerEngine, before any fixture exists, and read
// only by the root test; it is a global because that set-up runs once per process, ahead of the
// application.
bool g_sandboxSwitchedOff = false;

// Each test gets a fresh viewer inside a shown 800 by 600 parent, with every failure the viewer
// reports gathered in failures and its own pages written into a temporary folder.
class WebEngineReportViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A non-empty unavailableReason means the engine could not be set up, and the test stops
        // before touching the view.
        viewer = qm::CreateWebEngineReportViewer(&parent);
        ASSERT_TRUE(viewer->unavailableReason().isEmpty());
        // The tests rely on the viewer naming its engine view WebBrowserReportPage; without that
        // name every test stops here.
        view = viewer->widget()->findChild<QWebEngineView *>(QStringLiteral("WebBrowserReportPage"));
        ASSERT_NE(view, nullptr);
        // Failures are collected instead of shown so tests can count them; the stopped-engine test
        // expects exactly one.
        viewer->setFailureHandler([this](const QString &failure) { failures.append(failure); });
        parent.resize(800, 600);
        viewer->widget()->resize(800, 600);
        parent.show();
    }

    // Shows the page and waits until the engine has loaded it.
    bool show(const QString &path)
    {
        // The handler is connected before navigate so a load that finishes at once is not missed;
        // the loop ends on the first loadFinished or after 60 seconds, and a timeout leaves loaded
        // false.
        QEventLoop loop;
        bool loaded = false;
        const auto connection = QObject::connect(view, &QWebEngineView::loadFinished, &loop, [&](bool ok) {
            loaded = ok;
            loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        QString failure;
        const bool started = viewer->navigate(path, failure);
        EXPECT_TRUE(started) << failure.toStdString();
        // A refused path starts no load, so waiting would only run into the timeout; false is
        // returned at once.
        if (started)
            loop.exec();
        // Disconnected because loaded and loop are gone after return, and a later load would
        // otherwise write into them.
        QObject::disconnect(connection);
        return loaded;
    }

    QString shownText() { return qmtest::ShownPageText(view); }

    // Returns the full path; a file of the same name is overwritten, as WriteOnly truncates it.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.path() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QWidget parent;
    std::unique_ptr<qm::ReportViewer> viewer;
    QWebEngineView *view = nullptr;
    QStringList failures;
    QTemporaryDir folder;
};

} // namespace

TEST_F(WebEngineReportViewerTest, ShowsARenderedPageAndGivesItsTextBack)
{
    QString failure;
    // A missing file is refused by navigate itself, with a reason, before any load begins.
    EXPECT_FALSE(viewer->navigate(QStringLiteral("/nonexistent/All General.html"), failure));
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(viewer->widget()->objectName(), QStringLiteral("WebBrowserReport"));

    // Print only becomes available once a page has loaded.
    EXPECT_FALSE(viewer->commandAvailable(qm::ReportViewerCommand::Print));
    ASSERT_TRUE(show(QStringLiteral(QUILLMARK_TEST_DATA_DIR "/reports/All General.html")));
    EXPECT_FALSE(viewer->isBusy());
    EXPECT_FALSE(viewer->shownInPart());
    EXPECT_TRUE(viewer->commandAvailable(qm::ReportViewerCommand::Print));
    const QString text = shownText();
    EXPECT_TRUE(text.contains(QStringLiteral("All General Info")));
    EXPECT_TRUE(text.contains(QStringLiteral("CPU X | CPU Y")));
    // The page holds these characters escaped, so finding them raw in the engine's text shows they
    // were rendered as text, not as markup.
    EXPECT_TRUE(text.contains(QStringLiteral("<b>&")));   // escaped in the page, shown as text
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(WebEngineReportViewerTest, RunsNoScriptAndAsksNothingOfTheNetwork)
{
    // The page pulls a stylesheet, an image and a frame from this local server and holds a script
    // that would replace the paragraph; the test passes only if the text still reads static and
    // the server saw no request.
    qmtest::FakeWebServer web;
    web.setBody("/logo.png", "x");
    const QString page = write(QStringLiteral("page.html"),
                               "<html><head><link rel=\"stylesheet\" href=\"" + web.url(QStringLiteral("/s.css")).toUtf8() +
                                   "\"></head><body><p id=\"p\">static</p><img src=\"" +
                                   web.url(QStringLiteral("/logo.png")).toUtf8() +
                                   "\"><iframe src=\"" + web.url(QStringLiteral("/frame")).toUtf8() +
                                   "\"></iframe><script>document.getElementById('p').textContent='script ran';"
                                   "</script></body></html>");
    ASSERT_TRUE(show(page));
    // Half a second of event processing after the load gives late requests or a delayed script
    // time to happen before the checks.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(shownText().contains(QStringLiteral("static")));
    EXPECT_TRUE(web.requests().isEmpty());
}

TEST_F(WebEngineReportViewerTest, APageTooLargeForTheEngineIsShownInPart)
{
    // A header row plus rows data rows, so 60000 gives the 60001 table rows the notice names; the
    // addresses repeat every 250 rows.
    const auto bigPage = [](int rows) {
        QByteArray page = "<html><head><title>big</title></head><body><table><tr><td>IP</td><td>Name</td></tr>";
        for (int i = 0; i < rows; ++i)
            page += "<tr><td>127.0.0." + QByteArray::number(i % 250) + "</td><td>product " + QByteArray::number(i) +
                    "</td></tr>";
        return page + "</table><p>after the table</p></body></html>";
    };
    const QByteArray page = bigPage(60000);
    const QString path = write(QStringLiteral("big.html"), page);
    ASSERT_TRUE(show(path));
    EXPECT_TRUE(viewer->shownInPart());
    const QString text = shownText();
    EXPECT_TRUE(text.contains(QStringLiteral("This page is too large to be shown whole: it has 60001 table rows")));
    EXPECT_TRUE(text.contains(path));
    // The tab or newline after the number rules out a match on product 1000 or other longer
    // numbers.
    EXPECT_TRUE(text.contains(QStringLiteral("product 100\t")) || text.contains(QStringLiteral("product 100\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("product 59999")));
    EXPECT_TRUE(text.contains(QStringLiteral("after the table")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), page);   // the page file stays whole

    // The part made beforehand on another thread is shown; a page changed since is read anew.
    for (const int rows : {60000, 50000}) {
        // preparePage returns the work that builds the shortened page, run to completion on
        // another thread; with 50000 the file is rewritten after that work, so seeing 50001 rows
        // proves a part prepared for the older file is not reused.
        const std::function<void()> prepare = viewer->preparePage(path);
        ASSERT_TRUE(prepare);
        std::thread(prepare).join();
        if (rows != 60000)
            write(QStringLiteral("big.html"), bigPage(rows));
        ASSERT_TRUE(show(path));
        EXPECT_TRUE(viewer->shownInPart());
        EXPECT_TRUE(shownText().contains(QStringLiteral("it has %1 table rows").arg(rows + 1))) << rows;
    }
    // Restores the 60000-row page for the step below.
    write(QStringLiteral("big.html"), page);

    // A page replaced by the next before it has loaded is no failure; the next one is shown
    // whole again.
    QString failure;
    // This load is not awaited: show navigates elsewhere at once, and the replaced load must add
    // nothing to failures.
    ASSERT_TRUE(viewer->navigate(path, failure));
    ASSERT_TRUE(show(QStringLiteral(QUILLMARK_TEST_DATA_DIR "/reports/All General.html")));
    EXPECT_FALSE(viewer->shownInPart());
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

TEST_F(WebEngineReportViewerTest, AStoppedEngineIsReportedOnceAndTheNextPageShowsAgain)
{
    const QString page = QStringLiteral(QUILLMARK_TEST_DATA_DIR "/reports/All General.html");
    ASSERT_TRUE(show(page));
    // The renderer's process id; killing it makes the engine emit renderProcessTerminated, the
    // path the viewer treats as a stopped engine.
    const qint64 renderer = view->page()->renderProcessPid();
    ASSERT_GT(renderer, 0);
    QEventLoop loop;
    QObject::connect(view->page(), &QWebEnginePage::renderProcessTerminated, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    ::kill(pid_t(renderer), SIGKILL);
    loop.exec();
    // 300 ms more after the termination signal, so the viewer's own handling of it, including its
    // single failure report, has run.
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("The page viewer stopped")));
    // After the stop the viewer's widget, a QStackedWidget, shows a label naming the page in place
    // of the view, and Print is off.
    auto *area = static_cast<QStackedWidget *>(viewer->widget());
    ASSERT_NE(area->currentWidget(), view);
    EXPECT_TRUE(static_cast<QLabel *>(area->currentWidget())->text().contains(QStringLiteral("All General.html")));
    EXPECT_FALSE(viewer->commandAvailable(qm::ReportViewerCommand::Print));

    // Loading the page again brings the view back without a second failure report.
    ASSERT_TRUE(show(page));
    EXPECT_EQ(area->currentWidget(), view);
    EXPECT_TRUE(shownText().contains(QStringLiteral("All General Info")));
    EXPECT_EQ(failures.size(), 1);
}

TEST_F(WebEngineReportViewerTest, TheRightClickMenuHoldsTheWindowsEntries)
{
    QAction print(QStringLiteral("Print"));
    QAction preview(QStringLiteral("Preview"));
    // The actions become the view's own, in the order given; a second call replaces the list
    // instead of adding to it.
    viewer->setContextActions({&preview, &print});
    EXPECT_EQ(view->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(view->actions(), (QList<QAction *>{&preview, &print}));
    viewer->setContextActions({&print});
    EXPECT_EQ(view->actions(), QList<QAction *>{&print});
}

TEST_F(WebEngineReportViewerTest, AsRootTheEnginesSandboxIsOffAndTheLogSaysSoOnce)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "not root: the engine keeps its sandbox";
    EXPECT_TRUE(g_sandboxSwitchedOff);
    // A second viewer in the same run must not repeat the log line, so the sandbox notice is
    // written once per process.
    const auto more = qm::CreateWebEngineReportViewer(&parent);
    EXPECT_TRUE(more->unavailableReason().isEmpty());
    const QString log = qmtest::ReadTextFile(qm::SystemLogFileName(QDate::currentDate()));
    EXPECT_EQ(log.count(QStringLiteral("runs without its page engine's sandbox")), 1) << log.toStdString();
}

TEST(ReportViewerEngine, ItsInformationalLinesStayOutOfTheTerminalAndItsWarningsShow)
{
    // Static because the handler must be a capture-less lambda to convert to QtMessageHandler.
    static QStringList shown;
    shown.clear();
    // Records category and text of each message that reaches a handler; the previous handler is
    // restored before the check so gtest output is unaffected.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
        shown.append(QString::fromLatin1(context.category) + QLatin1String(": ") + text);
    });
    // The engine's own category, as it reports its graphics set-up when it starts.
    const QLoggingCategory engine("qt.webenginecontext");
    qCInfo(engine, "GL Type: desktop");
    qCWarning(engine, "cannot start");
    qInstallMessageHandler(previous);
    // qCInfo calls the handler only when info is enabled for the category, so the info line must
    // have been switched off by the set-up in main while warnings stay on.
    EXPECT_EQ(shown, QStringList{QStringLiteral("qt.webenginecontext: cannot start")});
}

int main(int argc, char **argv)
{
    // Offscreen unless a platform was given, so the tests run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    // As the program does: as root the engine runs without its sandbox.
    g_sandboxSwitchedOff = qm::PrepareReportViewerEngine();
    QApplication app(argc, argv);
    // Lives until main returns, so every test of the run writes into this one folder's log.
    qmtest::TempProgramFolder folder;   // the log of this run
    folder.prepare();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
