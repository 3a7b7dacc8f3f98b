// A termination signal while a modal message box is open: the box closes as cancelled and the
// program ends at once, through the normal shut-down (the settings saved, the end logged). And a
// termination signal while a work item, or work on Qt's global pool, runs that never ends: the
// settings are saved and the end logged first, the shut-down waits for it only for a while, then
// the process ends.

#include "collect/queue/workitemqueue.h"
#include "core/appcontrol.h"
#include "core/entry.h"
#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/paths.h"
#include "support/testsupport.h"
#include "ui/common/desktopseams.h"
#include "ui/main/formmenu.h"
#include "ui/main/widgetmessagebox.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <functional>

#include <unistd.h>

using namespace qm;

TEST(Termination, ASignalWhileABoxIsOpenEndsTheProgramWithTheSettingsSaved)
{
    // A program folder without help (the start-up shows the ERR00003 box) whose settings name
    // a database port where nothing listens.
    QTemporaryDir config, runtime, root;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME"), oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString program = root.path() + QStringLiteral("/program");
    for (const char *folder : {"log", "conf", "report", "bin"})
        QDir().mkpath(program + QLatin1Char('/') + QLatin1String(folder));
    qmtest::WriteTextFile(config.path() + QStringLiteral("/zelvar/QuillmarkServer.ini"),
                          QStringLiteral("[Settings]\nAppPath=") + program + QLatin1Char('\n'));
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString port = QString::number(closed.serverPort());
    closed.close();
    qmtest::WriteTextFile(program + QStringLiteral("/conf/SysInit.ini"),
                          QStringLiteral("[Database]\nHost=127.0.0.1\nPort=") + port + QStringLiteral("\n"));
    const QString iniBefore = qmtest::ReadTextFile(program + QStringLiteral("/conf/SysInit.ini"));
    SetSystemTraySource([] { return false; });

    // Real modal boxes, also on the offscreen platform.
    WidgetMessageBoxSink boxes;
    SetMessageBoxSink(&boxes);
    InstallWidgetMessageBoxes();

    QString openBox;
    QTimer::singleShot(300, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            openBox = box->text();
        std::raise(SIGTERM);
    });
    // Should the signal not close the box, the test closes it much later rather than hang, and
    // notes that it had to.
    bool closedByTheTest = false;
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [&] {
        closedByTheTest = true;
        CloseModalWindows();
    });
    fallback.start(60000);
    EntryOptions options;
    options.createMainWindow = [] { return new TFormMenu; };
    const int exitCode = RunQuillmarkServer(options);
    fallback.stop();

    SetMessageBoxSink(nullptr);
    SetModalWindowCloser({});
    SetSystemTraySource({});
    QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
    const bool endingOnSignal = EndingOnSignal();
    ClearTerminateRequest();
    qputenv("XDG_CONFIG_HOME", oldConfig);
    qputenv("XDG_RUNTIME_DIR", oldRuntime);

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(openBox, QString::fromUtf8(ERR00003));
    EXPECT_TRUE(endingOnSignal);
    EXPECT_FALSE(closedByTheTest);   // the signal closed the box
    // The normal shut-down ran: the settings were written back in full and the end logged.
    const QString ini = qmtest::ReadTextFile(program + QStringLiteral("/conf/SysInit.ini"));
    EXPECT_NE(ini, iniBefore);
    EXPECT_TRUE(ini.contains(QStringLiteral("[Quillmark Backup File]")));
    EXPECT_TRUE(ini.contains(QStringLiteral("Port=") + port));
    const QStringList logs = QDir(program + QStringLiteral("/log")).entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(qmtest::ReadTextFile(program + QStringLiteral("/log/") + logs[0]).contains(QStringLiteral("[INFO] Application stops.")));
}

namespace {

// A work item that takes no notice of the pool's stop request and never ends.
class EndlessItem : public CollectWorkItem
{
public:
    explicit EndlessItem(std::atomic<bool> &started)
        : m_started(started)
    {
    }
    void Execute() override
    {
        m_started = true;
        for (;;)
            QThread::sleep(1);
    }
    WorkItemOutcome Outcome() const override { return WorkItemOutcome(); }

private:
    std::atomic<bool> &m_started;
};

constexpr char kFolderVariable[] = "QUILLMARK_TEST_ENDLESS_ITEM_FOLDER";

// SIGTERM while something started by the main window's creation (`startEndless`, which sets
// `started` once it runs) never ends: the settings are saved, the end is logged, and the process
// ends with code 0 after the short waits set here instead of waiting for ever. The program runs
// in a child process (a new run of this test program), since its end ends the process; it finds
// the folders of this run in the environment.
void ExpectSavedLoggedAndEndedAfterAWhile(const std::function<void(TFormMenu &, std::atomic<bool> &)> &startEndless)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir made;
    const bool child = qEnvironmentVariableIsSet(kFolderVariable);
    const QString root = child ? qEnvironmentVariable(kFolderVariable) : made.path();
    const QString program = root + QStringLiteral("/program");
    const QString ini = program + QStringLiteral("/conf/SysInit.ini");
    if (!child) {
        for (const char *folder : {"log", "conf", "report", "bin", "config", "run"})
            QDir().mkpath(program + QLatin1Char('/') + QLatin1String(folder));
        qmtest::WriteTextFile(program + QStringLiteral("/config/zelvar/QuillmarkServer.ini"),
                              QStringLiteral("[Settings]\nAppPath=") + program + QLatin1Char('\n'));
        // No database answers: the window waits for a login, the endless work runs all the same.
        qmtest::WriteTextFile(ini, QStringLiteral("[Database]\nHost=127.0.0.1\nPort=1\n"));
        qputenv(kFolderVariable, QFile::encodeName(root));
    }
    const QString iniBefore = qmtest::ReadTextFile(ini);

    EXPECT_EXIT(
        {
            // A shut-down that hangs ends the child by SIGALRM: never an exit with code 0.
            alarm(120);
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(program + QStringLiteral("/config")));
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(program + QStringLiteral("/run")));
            SetSystemTraySource([] { return false; });
            static std::atomic<bool> started{false};
            EntryOptions options;
            options.backgroundStopWaitMs = 300;
            options.createMainWindow = [&startEndless] {
                auto *window = new TFormMenu;
                window->ShutdownWaitMs = 300;
                startEndless(*window, started);
                return window;
            };
            QTimer signalOnceRunning;
            QObject::connect(&signalOnceRunning, &QTimer::timeout, [&] {
                if (started) {
                    signalOnceRunning.stop();
                    std::raise(SIGTERM);
                }
            });
            signalOnceRunning.start(10);
            RunQuillmarkServer(options);
            std::exit(3);   // the shut-down returned as if the endless work had ended
        },
        ::testing::ExitedWithCode(0), "");

    qunsetenv(kFolderVariable);
    const QString saved = qmtest::ReadTextFile(ini);
    EXPECT_NE(saved, iniBefore);
    EXPECT_TRUE(saved.contains(QStringLiteral("[Quillmark Backup File]")));
    const QStringList logs = QDir(program + QStringLiteral("/log")).entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(qmtest::ReadTextFile(program + QStringLiteral("/log/") + logs[0])
                    .endsWith(QStringLiteral("[INFO] Application stops.\n")));
}

} // namespace

TEST(Termination, ASignalWhileAnItemNeverEndsSavesLogsAndEndsTheProcessAfterAWhile)
{
    ExpectSavedLoggedAndEndedAfterAWhile([](TFormMenu &window, std::atomic<bool> &started) {
        window.SetWorkItemQueue(CreatePoolWorkItemQueue(
            PoolLimits(), [&started](const WorkItemRequest &) { return std::make_unique<EndlessItem>(started); }));
        window.QueueXMLLoading(QStringLiteral("/nowhere/"), QStringLiteral("inventory.xml"));
    });
}

TEST(Termination, ASignalWhileWorkOnQtsGlobalPoolNeverEndsSavesLogsAndEndsTheProcessAfterAWhile)
{
    // Qt's global pool is waited for without a limit when the application object goes.
    ExpectSavedLoggedAndEndedAfterAWhile([](TFormMenu &, std::atomic<bool> &started) {
        QThreadPool::globalInstance()->start([&started] {
            started = true;
            for (;;)
                QThread::sleep(1);
        });
    });
}
