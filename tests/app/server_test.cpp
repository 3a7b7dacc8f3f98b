// The built program as a process: a first start in a bare program folder, the end on SIGTERM,
// a second start while the first runs, and what a start removes of a crash's leftovers.

#include "core/entry.h"
#include "core/messages.h"
#include "platform/instancelock.h"
#include "support/testsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>

namespace {

// Bounds for waiting on the program; they only keep a broken program from hanging the test.
constexpr int kStartBoundMs = 60000;
constexpr int kStopBoundMs = 5000;

template <typename Done>
bool WaitUntil(Done done, int boundMs)
{
    QDeadlineTimer deadline(boundMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Whether the process holds the single-instance lock: /proc/locks names the holder of every
// flock; where it cannot be read, a probe that takes the lock and drops it at once.
bool HoldsInstanceLock(qint64 pid)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) {
        qm::SingleInstanceLock probe(QString::fromLatin1(qm::InstanceLockName));
        return QFileInfo::exists(probe.filePath()) && !probe.acquire();
    }
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 4 && fields[1] == "FLOCK" && fields[4] == QByteArray::number(pid))
            return true;
    }
    return false;
}

class ServerProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("program/bin")));
        ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("config")));
        ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("run")));
        QFile::setPermissions(path(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));   // no AppPath value
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        m_hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path(QStringLiteral("run"))));
    }

    void TearDown() override
    {
        for (const auto &process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
        m_hadRuntime ? qputenv("XDG_RUNTIME_DIR", m_oldRuntime) : qunsetenv("XDG_RUNTIME_DIR");
    }

    QString path(const QString &relative) const { return m_root.path() + QLatin1Char('/') + relative; }
    QString programPath(const QString &relative) const { return path(QStringLiteral("program/") + relative); }

    // Starts the program from bin/ of the program folder, as an installation runs it.
    QProcess *start()
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(m_env);
        process->setWorkingDirectory(programPath(QStringLiteral("bin")));
        process->start(QStringLiteral(QUILLMARK_SERVER_BINARY), QStringList());
        EXPECT_TRUE(process->waitForStarted());
        m_processes.push_back(std::move(process));
        return m_processes.back().get();
    }

    // Waits until the program is past its start-up checks and holds the single-instance lock.
    bool waitUntilRunning(QProcess *process)
    {
        return WaitUntil([&] { return process->state() != QProcess::Running || HoldsInstanceLock(process->processId()); },
                         kStartBoundMs)
               && process->state() == QProcess::Running;
    }

    static void stop(QProcess *process)
    {
        ASSERT_EQ(::kill(pid_t(process->processId()), SIGTERM), 0);
        ASSERT_TRUE(process->waitForFinished(kStopBoundMs)) << "no exit within 5 s of SIGTERM";
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }

    // Settings that name a database port where nothing answers: the program logs that it
    // cannot connect and then waits for a login. More lines may follow.
    void writeSettingsWithoutDatabase(const QString &more = QString()) const
    {
        qmtest::WriteTextFile(programPath(QStringLiteral("conf/SysInit.ini")),
                              QStringLiteral("[Database]\nHost=127.0.0.1\nPort=1\n") + more);
    }

    // Every log file with its content.
    QMap<QString, QString> logFiles() const
    {
        QMap<QString, QString> files;
        const QDir log(programPath(QStringLiteral("log")));
        for (const QString &name : log.entryList(QDir::Files))
            files.insert(name, qmtest::ReadTextFile(log.filePath(name)));
        return files;
    }

    QTemporaryDir m_root;
    QProcessEnvironment m_env;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    QByteArray m_oldRuntime;
    bool m_hadRuntime = false;
};

} // namespace

TEST_F(ServerProcessTest, FirstStartInABareFolderEndsOnSigterm)
{
    QProcess *server = start();
    ASSERT_TRUE(waitUntilRunning(server)) << server->readAllStandardError().toStdString();
    for (const char *folder : {"log", "conf", "report"})
        EXPECT_TRUE(QFileInfo(programPath(QString::fromLatin1(folder))).isDir()) << folder;

    stop(server);

    EXPECT_EQ(qmtest::FileMode(programPath(QStringLiteral("conf/SysInit.ini"))), 0600);
    EXPECT_TRUE(qmtest::ReadTextFile(programPath(QStringLiteral("conf/SysInit.ini"))).contains(QStringLiteral("[System]")));
    const QMap<QString, QString> logs = logFiles();
    ASSERT_FALSE(logs.isEmpty());
    const QString lastLog = logs.last();   // names carry the date: the last one is today's
    EXPECT_TRUE(lastLog.trimmed().endsWith(QStringLiteral("[INFO] Application stops."))) << lastLog.toStdString();
}

TEST_F(ServerProcessTest, SecondStartEndsAndLeavesTheFirstRunning)
{
    qmtest::WriteTextFile(programPath(QStringLiteral("help/index.html")), QStringLiteral("help"));
    // A database port where nothing answers: the first instance logs that it cannot connect,
    // once to the inventory database and once to the server, and then waits for a login, so
    // its log is quiet from the second line on.
    writeSettingsWithoutDatabase();
    // What a crash of an earlier run left: the first instance removes it when it starts.
    const QString leftover = programPath(QStringLiteral("conf/.SysInit.ini.quillmark-tmp.XiAl2m"));
    qmtest::WriteTextFile(leftover, QStringLiteral("[Database]\n"));
    QProcess *first = start();
    ASSERT_TRUE(waitUntilRunning(first)) << first->readAllStandardError().toStdString();
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QMap<QString, QString> logs = logFiles();
            return !logs.isEmpty() && logs.last().count(QLatin1String(qm::ERR00101)) >= 2;
        },
        kStartBoundMs));
    ASSERT_TRUE(WaitUntil([&] { return !QFileInfo::exists(leftover); }, kStartBoundMs));
    const QMap<QString, QString> logsBefore = logFiles();

    // A replacement the first instance writes under its temporary name is not the second's
    // to remove.
    qmtest::WriteTextFile(leftover, QStringLiteral("[Database]\n"));
    QProcess *second = start();
    ASSERT_TRUE(second->waitForFinished(kStartBoundMs));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    // Without a display the box goes to standard error.
    EXPECT_TRUE(second->readAllStandardError().contains(QByteArray(qm::ERR00001)));
    EXPECT_EQ(logFiles(), logsBefore);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(QFileInfo::exists(leftover));

    stop(first);
}

TEST_F(ServerProcessTest, AStartRemovesWhatACrashLeftOfReplacedFiles)
{
    // The backup folder is a folder of its own, named in the settings.
    const QString backup = path(QStringLiteral("backup"));
    ASSERT_TRUE(QDir().mkpath(backup));
    writeSettingsWithoutDatabase(QStringLiteral("[Quillmark Backup File]\nFilenamePath=%1/\n").arg(backup));
    const QStringList leftovers = {
        programPath(QStringLiteral("conf/.SysInit.ini.quillmark-tmp.XiAl2m")),
        programPath(QStringLiteral("report/.Detail Software Info.html.quillmark-tmp.CTKtVR")),
        programPath(QStringLiteral("report/.All General.report.quillmark-tmp.Ab3dE9")),
        backup + QStringLiteral("/.QuillMk_127.0.0.5.xml.quillmark-tmp.q1W2e3"),
    };
    // The targets, and a user's copies beside them (an earlier build's leftover among them).
    const QStringList kept = {
        programPath(QStringLiteral("conf/SysInit.ini.backup")),
        programPath(QStringLiteral("conf/SysInit.ini.Backup")),
        programPath(QStringLiteral("conf/SysInit.ini.bak001")),
        programPath(QStringLiteral("conf/SysInit.ini.XiAl2m")),
        programPath(QStringLiteral("report/Detail Software Info.html")),
        programPath(QStringLiteral("report/All General.html.Draft1")),
        programPath(QStringLiteral("report/Summary.report.Copy01")),
        programPath(QStringLiteral("report/page.html.201912")),
        programPath(QStringLiteral("report/.notes.txt.quillmark-tmp.Ab3dE9")),
        backup + QStringLiteral("/QuillMk_127.0.0.5.xml"),
        backup + QStringLiteral("/QuillMk_127.0.0.5.xml.backup"),
        backup + QStringLiteral("/export.xml.Final2"),
        backup + QStringLiteral("/pom.xml.Orig01"),
    };
    for (const QString &file : leftovers + kept)
        qmtest::WriteTextFile(file, QStringLiteral("content"));

    // Without a database the program waits for a login; the leftovers are gone meanwhile.
    QProcess *server = start();
    ASSERT_TRUE(waitUntilRunning(server)) << server->readAllStandardError().toStdString();
    EXPECT_TRUE(WaitUntil(
        [&] { return std::none_of(leftovers.begin(), leftovers.end(), [](const QString &f) { return QFileInfo::exists(f); }); },
        kStartBoundMs));
    EXPECT_EQ(server->state(), QProcess::Running);
    stop(server);

    for (const QString &file : leftovers)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    for (const QString &file : kept)
        EXPECT_EQ(qmtest::ReadTextFile(file), QStringLiteral("content")) << file.toStdString();
    EXPECT_TRUE(qmtest::ReadTextFile(programPath(QStringLiteral("conf/SysInit.ini"))).contains(backup));
}
