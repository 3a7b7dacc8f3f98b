/*
 * Tests the program's start: reading AppPath from the user's and then the machine's ini file,
 * turning it into an absolute folder, and RunQuillmarkServer's startup checks, path globals and
 * shutdown order. The EntryTest fixture points XDG_CONFIG_HOME and XDG_RUNTIME_DIR at temporary
 * folders and writes an AppPath that names a temporary program folder; TearDown restores the
 * environment and clears the path globals. run() supplies a main window that asks for termination
 * as soon as it is created, so the event loop never runs unless a test's own window arranges
 * otherwise. ProbeWindow records being shown and destroyed, so tests can check the order.
 */
#include "core/entry.h"

#include "core/appcontrol.h"
#include "core/datamodules.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/systemlog.h"
#include "platform/instancelock.h"
#include "support/qstringprint.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>

using namespace qm;
using qmtest::RecordingBoxes;

namespace {

// The same relative path is used below both the user's root and the machine's root.
const QString kRegistryFile = QStringLiteral("zelvar/QuillmarkServer.ini");

// Writes a [Settings] group with a single AppPath key and replaces any earlier file; an empty
// value still writes the key.
void WriteAppPath(const QString &rootFolder, const QString &value)
{
    qmtest::WriteTextFile(rootFolder + QLatin1Char('/') + kRegistryFile,
                          QStringLiteral("[Settings]\nAppPath=") + value + QLatin1Char('\n'));
}

// A stand-in for the main window: notes when it is shown and destroyed.
class ProbeWindow : public QWidget
{
public:
    ProbeWindow(QString name, QStringList *events)
        : m_name(std::move(name)), m_events(events)
    {
    }
    // " before the data modules" is added only while both DUZuvaduRezodez and DataModuleQuillmark
    // are still set, so the event list shows whether windows are destroyed first.
    ~ProbeWindow() override
    {
        m_events->append(m_name + QStringLiteral(" destroyed")
                         + (DUZuvaduRezodez && DataModuleQuillmark ? QStringLiteral(" before the data modules")
                                                                   : QString()));
    }
    // Called on every show event when set; tests use it to act once the window is on screen.
    std::function<void()> onShow;

protected:
    void showEvent(QShowEvent *) override
    {
        m_events->append(m_name + QStringLiteral(" shown"));
        if (onShow)
            onShow();
    }

private:
    QString m_name;
    // Not owned: it points at the fixture's events list, which must outlive the window.
    QStringList *m_events;
};

} // namespace

TEST(AppPathRegistry, UserThenMachineThenParentFolder)
{
    struct Case
    {
        const char *name;
        std::optional<QString> user;      // no value: no file
        std::optional<QString> machine;
        // An unreadable file is made by creating a folder at the ini file's path.
        bool userUnreadable;
        bool machineUnreadable;
        QString expected;
    };
    // With no value at all the result is ".."; an empty user value falls back to the machine's; an
    // unreadable file gives an empty string rather than a fallback; and a non-empty user value is
    // returned even when the machine's file is unreadable.
    const Case cases[] = {
        {"no value anywhere", std::nullopt, std::nullopt, false, false, QStringLiteral("..")},
        {"the user's value", QStringLiteral("/srv/quillmark"), QStringLiteral("/opt/quillmark"), false, false,
         QStringLiteral("/srv/quillmark")},
        {"an empty user value falls back", QString(), QStringLiteral("/opt/quillmark"), false, false,
         QStringLiteral("/opt/quillmark")},
        {"both empty", QString(), QString(), false, false, QStringLiteral("..")},
        {"the user's file cannot be read", std::nullopt, QStringLiteral("/opt/quillmark"), true, false, QString()},
        {"the machine's file cannot be read", std::nullopt, std::nullopt, false, true, QString()},
        {"the machine is not asked when the user has a value", QStringLiteral("/srv/q"), std::nullopt, false, true,
         QStringLiteral("/srv/q")},
    };
    for (const Case &c : cases) {
        QTemporaryDir user;
        QTemporaryDir machine;
        if (c.user)
            WriteAppPath(user.path(), *c.user);
        if (c.machine)
            WriteAppPath(machine.path(), *c.machine);
        if (c.userUnreadable)
            QDir(user.path()).mkpath(kRegistryFile);
        if (c.machineUnreadable)
            QDir(machine.path()).mkpath(kRegistryFile);
        EXPECT_EQ(ReadAppPathFromRegistry(user.path(), machine.path()), c.expected) << c.name;
    }
}

TEST(AppPathRegistry, TheProgramFolderIsMadeAbsoluteFromTheWorkingFolder)
{
    QTemporaryDir root;
    // canonicalFilePath gives the expected paths the same form as the working folder that relative
    // values are resolved against.
    const QString program = QFileInfo(root.path()).canonicalFilePath() + QStringLiteral("/program");
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/bin")));
    const QString oldCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(program + QStringLiteral("/bin")));
    // The working folder is program/bin, so "sub/../other" becomes program/bin/other and ".."
    // becomes program; dot segments and trailing slashes are removed, and an empty value stays
    // empty.
    const struct
    {
        QString value;
        QString expected;
    } cases[] = {
        {QStringLiteral(".."), program},
        {QStringLiteral("../"), program},
        {QStringLiteral("."), program + QStringLiteral("/bin")},
        {QStringLiteral("sub/../other"), program + QStringLiteral("/bin/other")},
        {QStringLiteral("/srv/quillmark/"), QStringLiteral("/srv/quillmark")},
        {QStringLiteral("/srv/quillmark/bin/.."), QStringLiteral("/srv/quillmark")},
        {QString(), QString()},   // a registry read that failed: the folders are sought at the root
    };
    for (const auto &c : cases)
        EXPECT_EQ(AbsoluteProgramFolder(c.value), c.expected) << c.value.toStdString();
    // The working folder belongs to the whole process, so it is put back for later tests.
    QDir::setCurrent(oldCurrent);
}

// Runs the entry in this process over a temporary program folder that the registry points at.
class EntryTest : public ::testing::Test
{
protected:
    // Whether each variable was set is saved apart from its value, so TearDown can tell unset from
    // empty.
    void SetUp() override
    {
        m_hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        m_hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        // The user's ini file is then written inside this temporary config folder, and its AppPath
        // names the program folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        m_program = m_programRoot.path() + QStringLiteral("/program");
        QDir().mkpath(m_program);
        WriteAppPath(m_config.path(), m_program);
        LogFilePrefix.clear();
        // A termination request left over from an earlier run would otherwise end this run at
        // once.
        ClearTerminateRequest();
    }

    void TearDown() override
    {
        // A termination asked for before a loop leaves its queued quit behind.
        QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
        ClearTerminateRequest();
        m_hadConfig ? qputenv("XDG_CONFIG_HOME", m_oldConfig) : qunsetenv("XDG_CONFIG_HOME");
        m_hadRuntime ? qputenv("XDG_RUNTIME_DIR", m_oldRuntime) : qunsetenv("XDG_RUNTIME_DIR");
        // run() sets these globals and later tests read them, so each one is cleared.
        AppPath.clear();
        IniFilePath.clear();
        LogDirectory.clear();
        ReportDirectory.clear();
        ReportTemplateDirectory.clear();
        HelpFilePath.clear();
        LogFilePrefix.clear();
    }

    QString path(const QString &relative) const { return m_program + QLatin1Char('/') + relative; }
    // The log file is named after the fixed clock's day.
    QString logText() const { return qmtest::ReadTextFile(path(QStringLiteral("log/system_2024-03-17.log"))); }

    void makeFolders(const QStringList &folders)
    {
        for (const QString &folder : folders)
            QDir(m_program).mkpath(folder);
    }

    // Runs the entry; the main window asks for the end as soon as it is created, unless the
    // test's own window does something else.
    int run(std::function<QWidget *()> createMainWindow = {}, std::function<bool()> driverCheck = {})
    {
        EntryOptions options;
        // A zero splash time keeps runs quick; the driver check is passed on as given and is empty
        // unless the test supplies one.
        options.splashMilliseconds = 0;
        options.driverLibraryCheck = std::move(driverCheck);
        // The default window sets mainWindowCreated and asks for termination before the loop
        // starts.
        options.createMainWindow = createMainWindow ? std::move(createMainWindow) : [this]() -> QWidget * {
            mainWindowCreated = true;
            RequestTerminate();
            return new ProbeWindow(QStringLiteral("main window"), &events);
        };
        return RunQuillmarkServer(options);
    }

    // The clock is fixed, so log lines carry the known 10:00:00 time stamp.
    qmtest::FixedClock clock{QDateTime(QDate(2024, 3, 17), QTime(10, 0))};
    QTemporaryDir m_config;
    QTemporaryDir m_runtime;
    QTemporaryDir m_programRoot;
    QString m_program;
    bool m_hadConfig = false;
    bool m_hadRuntime = false;
    QByteArray m_oldConfig;
    QByteArray m_oldRuntime;
    bool mainWindowCreated = false;
    QStringList events;
};

TEST_F(EntryTest, StartupChecks)
{
    enum Setup { Complete, Bare, NoProgramFolder, ConfIsFile, ReportIsFile, NoDriverLibrary, NoHelpFile, SecondInstance };
    struct Case
    {
        const char *name;
        Setup setup;
        std::optional<BoxKind> box;
        const char *text;
        const char *logLine;   // empty: nothing logged
        bool goesOn;
    };
    // Every case exits with 0. Only the cases that merely warn go on to create the main window. A
    // missing program folder shows its box but logs nothing, because there is no log folder to
    // write to.
    const Case cases[] = {
        {"everything there", Complete, std::nullopt, "", "", true},
        {"first start: folders created, help missing", Bare, BoxKind::Warning, ERR00003,
         "2024-03-17 10:00:00 [WARMING] ERR00003 : Help file not found.\n", true},
        {"help file missing", NoHelpFile, BoxKind::Warning, ERR00003,
         "2024-03-17 10:00:00 [WARMING] ERR00003 : Help file not found.\n", true},
        {"program folder missing: no log folder", NoProgramFolder, BoxKind::Error, ERR00205, "", false},
        {"conf cannot be created", ConfIsFile, BoxKind::Error, ERR00204,
         "2024-03-17 10:00:00 [ERROR] ERR00204 : System init directory not found.\n", false},
        {"database client library missing", NoDriverLibrary, BoxKind::Error, ERR00103,
         "2024-03-17 10:00:00 [ERROR] ERR00103 : MySQL library not found.\n", false},
        {"report cannot be created", ReportIsFile, BoxKind::Error, ERR00207,
         "2024-03-17 10:00:00 [ERROR] ERR00207 : Report/data directory not found.\n", false},
        {"another instance runs", SecondInstance, BoxKind::Information, ERR00001, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // TearDown and SetUp are run by hand for each case, so the environment, globals and
        // program folder start fresh each time.
        TearDown();
        QDir(m_program).removeRecursively();
        SetUp();
        mainWindowCreated = false;
        events.clear();
        // Bare and NoProgramFolder leave all folders to the entry; NoHelpFile gets the folders but
        // no index.html.
        if (c.setup != Bare && c.setup != NoProgramFolder)
            makeFolders({QStringLiteral("log"), QStringLiteral("conf"), QStringLiteral("report"), QStringLiteral("help")});
        if (c.setup != Bare && c.setup != NoProgramFolder && c.setup != NoHelpFile)
            qmtest::WriteTextFile(path(QStringLiteral("help/index.html")), QStringLiteral("help"));
        if (c.setup == NoProgramFolder)
            QDir(m_program).removeRecursively();
        // A plain file is put where the folder should be, so the entry can neither find it nor
        // create it.
        for (auto [setup, folder] : {std::pair{ConfIsFile, "conf"}, std::pair{ReportIsFile, "report"}}) {
            if (c.setup == setup) {
                QDir(path(QString::fromLatin1(folder))).removeRecursively();
                qmtest::WriteTextFile(path(QString::fromLatin1(folder)), QStringLiteral("not a folder"));
            }
        }
        // The lock is built in every case but acquired only for SecondInstance, where holding it
        // makes the entry see another instance.
        SingleInstanceLock otherInstance(QString::fromLatin1(InstanceLockName));
        if (c.setup == SecondInstance) {
            ASSERT_TRUE(otherInstance.acquire());
        }

        RecordingBoxes boxes;
        // Only NoDriverLibrary supplies a check, and that check reports the library as missing.
        const int exitCode =
            run({}, c.setup == NoDriverLibrary ? std::function<bool()>([] { return false; }) : std::function<bool()>());

        EXPECT_EQ(exitCode, 0);
        if (c.box) {
            // A case with a box expects exactly one.
            ASSERT_EQ(boxes.boxes.size(), 1);
            EXPECT_EQ(boxes.boxes[0].kind, *c.box);
            EXPECT_EQ(boxes.boxes[0].text, QString::fromUtf8(c.text));
        } else {
            EXPECT_TRUE(boxes.boxes.isEmpty());
        }
        EXPECT_EQ(logText(), QString::fromUtf8(c.logLine));
        EXPECT_EQ(mainWindowCreated, c.goesOn);
        if (c.goesOn) {
            for (const char *folder : {"log", "conf", "report"})
                EXPECT_TRUE(QFileInfo(path(QString::fromLatin1(folder))).isDir()) << folder;
            // The termination asked for while the main window was created keeps the loop from running.
            EXPECT_EQ(events, QStringList{QStringLiteral("main window destroyed before the data modules")});
        }
        // Whether the entry went on or stopped, both data module globals must be null after each
        // run.
        EXPECT_EQ(DUZuvaduRezodez, nullptr);
        EXPECT_EQ(DataModuleQuillmark, nullptr);
    }
}

TEST_F(EntryTest, PathGlobalsOfAFirstStart)
{
    RecordingBoxes boxes;
    // No folders or help file are prepared, so this is a first start: the entry creates the
    // folders and warns about the help file.
    run();
    EXPECT_EQ(AppPath, m_program);
    EXPECT_EQ(AlternateRowColor, QColor(0xCE, 0xF0, 0xD0));
    // Only the checks that found their folder already there set their global; the log folder's
    // is set by the help file's warning, whose log write checks the folder again.
    EXPECT_EQ(LogDirectory, m_program + QStringLiteral("/log/"));
    EXPECT_EQ(IniFilePath, QString());
    EXPECT_EQ(ReportDirectory, QString());
    EXPECT_EQ(ReportTemplateDirectory, m_program + QStringLiteral("/report/"));
    EXPECT_EQ(HelpFilePath, QString());
    // The settings and the key of the stored passwords are for the owner only.
    EXPECT_EQ(qmtest::FileMode(m_program + QStringLiteral("/conf")), 0700);
    // Every window keeps its own title: no display name that the platform would append to it.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

TEST_F(EntryTest, WithoutAppPathTheFoldersAreFoundAbsoluteBesideTheWorkingFolder)
{
    // An empty AppPath leaves ".."; with the working folder at program/bin, that names the program
    // folder in canonical form.
    WriteAppPath(m_config.path(), QString());
    makeFolders({QStringLiteral("bin"), QStringLiteral("log"), QStringLiteral("conf"), QStringLiteral("report"),
                 QStringLiteral("help")});
    qmtest::WriteTextFile(path(QStringLiteral("help/index.html")), QStringLiteral("help"));
    const QString program = QFileInfo(m_program).canonicalFilePath();
    const QString oldCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(path(QStringLiteral("bin"))));
    RecordingBoxes boxes;
    // The working folder changes while the program runs (a file dialog, a process of its own):
    // what was found at start still names the program folder.
    run([&]() -> QWidget * {
        // The window moves the working folder to the root during the run, so the globals found at
        // start must already be absolute.
        QDir::setCurrent(QDir::rootPath());
        RequestTerminate();
        return new ProbeWindow(QStringLiteral("main window"), &events);
    });
    QDir::setCurrent(oldCurrent);
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_EQ(AppPath, program);
    EXPECT_EQ(IniFilePath, program + QStringLiteral("/conf/SysInit.ini"));
    EXPECT_EQ(LogDirectory, program + QStringLiteral("/log/"));
    EXPECT_EQ(ReportDirectory, program + QStringLiteral("/report/"));
    EXPECT_EQ(ReportTemplateDirectory, program + QStringLiteral("/report/"));
    EXPECT_EQ(HelpFilePath, program + QStringLiteral("/help/index.html"));
}

TEST_F(EntryTest, SignalInTheLoopShutsDownInOrder)
{
    makeFolders({QStringLiteral("log"), QStringLiteral("conf"), QStringLiteral("report"), QStringLiteral("help")});
    qmtest::WriteTextFile(path(QStringLiteral("help/index.html")), QStringLiteral("help"));
    RecordingBoxes boxes;
    std::optional<bool> lockHeldWhileRunning;
    const int exitCode = run([&]() -> QWidget * {
        // A window that belongs to the application, created after the main window.
        auto *main = new ProbeWindow(QStringLiteral("main window"), &events);
        // The dialog is created after the main window and adopted by the application; the expected
        // events show it destroyed first, both windows before the data modules.
        AdoptByApplication(new ProbeWindow(QStringLiteral("dialog"), &events));
        main->onShow = [&] {
            // A second lock taken while the program runs must fail, so true here means the entry
            // holds the lock.
            lockHeldWhileRunning = !SingleInstanceLock(QString::fromLatin1(InstanceLockName)).acquire();
            // Arrives once the loop runs; ends the program like the "Close" action.
            QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        };
        return main;
    });
    EXPECT_EQ(exitCode, 0);
    // The signal is turned into a termination request, and the run still returns 0.
    EXPECT_TRUE(TerminateRequested());
    EXPECT_EQ(lockHeldWhileRunning, std::optional<bool>(true));
    EXPECT_EQ(events, (QStringList{QStringLiteral("main window shown"),
                                   QStringLiteral("dialog destroyed before the data modules"),
                                   QStringLiteral("main window destroyed before the data modules")}));
    // The lock is free again.
    EXPECT_TRUE(SingleInstanceLock(QString::fromLatin1(InstanceLockName)).acquire());
    EXPECT_TRUE(boxes.boxes.isEmpty());
}
