// scripts/run.sh as the README runs it, from a copy of the repository's files, beside a database
// server on 127.0.0.1:3306 that lets root in only through its own socket, as a distribution's
// packaged server does.

#include "core/messages.h"
#include "platform/inifile.h"
#include "support/qstringprint.h"
#include "support/testsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// Bounds that only a hang reaches: a first start creates the database and shows its splash.
constexpr int kStartBoundMs = 180000;
constexpr int kStopBoundMs = 60000;
constexpr int kToolBoundMs = 120000;
constexpr int kPackagedPort = 3306;

const QString kSourceDir = QStringLiteral(QUILLMARK_SOURCE_DIR);

struct ToolRun
{
    int exitCode = -1;   // -1 when it crashed or did not end
    QString output;      // standard output and error
};

ToolRun RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForFinished(kToolBoundMs)) {
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

bool PortAnswers(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(port));
    return socket.waitForConnected(5000);
}

QStringList UserOption()
{
    return ::geteuid() == 0 ? QStringList{QStringLiteral("--user=root")} : QStringList();
}

void CopyFiles(const QString &from, const QString &to)
{
    ASSERT_TRUE(QDir().mkpath(to));
    for (const QString &name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name)) << name.toStdString();
}

// A server set up as a distribution's package sets it up: root has no password and may log in
// only through the local socket (over TCP it is refused), and client addresses are resolved to
// names, so 127.0.0.1 is 'localhost'.
class PackagedLikeServer
{
public:
    explicit PackagedLikeServer(const QString &folder)
        : m_folder(folder)
    {}
    ~PackagedLikeServer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        RunTool(QStringLiteral("mariadb-admin"), clientOptions() << QStringLiteral("shutdown"));
        if (!m_process.waitForFinished(kStopBoundMs)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Returns what went wrong, empty when it answers.
    QString start()
    {
        // Its temporary files in a folder of its own: a server that starts clears its folder.
        QDir().mkpath(path("tmp"));
        const ToolRun install
            = RunTool(QStringLiteral("mariadb-install-db"),
                      QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + path("data"),
                                  QStringLiteral("--tmpdir=") + path("tmp"), QStringLiteral("--skip-test-db")}
                          + UserOption());
        if (install.exitCode != 0)
            return install.output;
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(
            QStringLiteral("mariadbd"),
            QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + path("data"),
                        QStringLiteral("--port=%1").arg(kPackagedPort), QStringLiteral("--bind-address=127.0.0.1"),
                        QStringLiteral("--socket=") + socketPath(), QStringLiteral("--pid-file=") + path("mysqld.pid"),
                        QStringLiteral("--tmpdir=") + path("tmp"), QStringLiteral("--log-error=") + path("error.log")}
                + UserOption());
        QDeadlineTimer deadline(kToolBoundMs);
        while (!answers()) {
            if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
                return qmtest::ReadTextFile(path("error.log"));
            QThread::msleep(200);
        }
        return QString();
    }

    bool answers() const
    {
        return RunTool(QStringLiteral("mariadb-admin"), clientOptions() << QStringLiteral("ping")).exitCode == 0;
    }

    // Runs statements as root through the socket.
    ToolRun sql(const QString &statements) const
    {
        return RunTool(QStringLiteral("mariadb"),
                       clientOptions() << QStringLiteral("-N") << QStringLiteral("-B") << QStringLiteral("-e")
                                       << statements);
    }

private:
    QString path(const char *name) const { return m_folder + QLatin1Char('/') + QLatin1String(name); }
    QString socketPath() const { return path("mysqld.sock"); }
    QStringList clientOptions() const
    {
        return {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=socket"),
                QStringLiteral("--socket=") + socketPath(), QStringLiteral("-uroot")};
    }

    QString m_folder;
    QProcess m_process;
};

class RunScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (PortAnswers(kPackagedPort))
            GTEST_SKIP() << "something answers on 127.0.0.1:3306 already; scripts/test.sh runs this test in a network "
                            "namespace of its own, where the port is free";
        ASSERT_TRUE(m_root.isValid());
        // The repository as far as scripts/run.sh reads it; setup.sh would install and build.
        for (const char *script : {"scripts/run.sh", "scripts/mariadb.sh"}) {
            ASSERT_TRUE(QDir().mkpath(repo("scripts")));
            ASSERT_TRUE(
                QFile::copy(kSourceDir + QLatin1Char('/') + QLatin1String(script), repo(QLatin1String(script))));
        }
        qmtest::WriteTextFile(repo(QStringLiteral("scripts/setup.sh")), QStringLiteral("exit 0\n"));
        ASSERT_TRUE(QDir().mkpath(repo(QStringLiteral("build/src/app"))));
        ASSERT_TRUE(QFile::link(QStringLiteral(QUILLMARK_SERVER_BINARY),
                                repo(QStringLiteral("build/src/app/quillmark-server"))));
        for (const char *folder : {"bin", "help", "report/images"})
            CopyFiles(kSourceDir + QLatin1Char('/') + QLatin1String(folder), repo(QLatin1String(folder)));

        m_packaged = std::make_unique<PackagedLikeServer>(path(QStringLiteral("packaged")));
        const QString failure = m_packaged->start();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        // What the program meets there with its default login.
        const ToolRun tcpRoot = RunTool(QStringLiteral("mariadb"),
                                        {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=tcp"),
                                         QStringLiteral("-h127.0.0.1"), QStringLiteral("-P%1").arg(kPackagedPort),
                                         QStringLiteral("-uroot"), QStringLiteral("-e"), QStringLiteral("SELECT 1")});
        ASSERT_NE(tcpRoot.exitCode, 0);
        ASSERT_TRUE(tcpRoot.output.contains(QStringLiteral("Access denied for user 'root'@'localhost'")))
            << tcpRoot.output.toStdString();
    }

    void TearDown() override
    {
        if (m_script && m_script->state() != QProcess::NotRunning) {
            ::kill(-pid_t(m_script->processId()), SIGKILL);   // the script, the program, the script's server
            m_script->waitForFinished();
        }
        // A server of the script's that outlived it.
        RunTool(QStringLiteral("mariadb-admin"),
                {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=socket"),
                 QStringLiteral("--socket=") + repo(QStringLiteral("build/mariadb-data/mysqld.sock")),
                 QStringLiteral("-uroot"), QStringLiteral("shutdown")});
        m_packaged.reset();
    }

    QString path(const QString &relative) const { return m_root.path() + QLatin1Char('/') + relative; }
    QString repo(const QString &relative) const { return path(QStringLiteral("repo/") + relative); }
    QString settingsPath() const { return repo(QStringLiteral("build/program/conf/SysInit.ini")); }

    // The text of every log file of the program folder, in the order of their dates.
    QString logText() const
    {
        const QDir log(repo(QStringLiteral("build/program/log")));
        QString text;
        for (const QString &name : log.entryList({QStringLiteral("system_*.log")}, QDir::Files, QDir::Name))
            text += qmtest::ReadTextFile(log.filePath(name));
        return text;
    }

    // Starts the script as a user runs it from a terminal without a display or runtime folder; it
    // leads a process group of its own with the program and its server.
    void startScript()
    {
        m_logOffset = logText().size();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        m_script = std::make_unique<QProcess>();
        m_script->setProcessEnvironment(env);
        m_script->setWorkingDirectory(m_root.path());
        m_script->setProcessChannelMode(QProcess::MergedChannels);
        m_script->setChildProcessModifier([] { ::setpgid(0, 0); });
        m_script->start(QStringLiteral("bash"), {repo(QStringLiteral("scripts/run.sh"))});
        ASSERT_TRUE(m_script->waitForStarted());
    }

    // This run's part of the log once the program has finished its start-up, or has given up on
    // the database (both connections failed: it waits for a login), or the script has ended.
    QString waitForStartup()
    {
        QDeadlineTimer deadline(kStartBoundMs);
        QString log;
        for (;;) {
            log = logText().mid(m_logOffset);
            if (log.contains(QLatin1String(qm::MsgServiceSchedulingStarts))
                || log.count(QLatin1String(qm::ERR00101)) >= 2 || m_script->state() == QProcess::NotRunning
                || deadline.hasExpired())
                return log;
            QThread::msleep(200);
        }
    }

    // Ends the script as `kill` or a service manager would.
    void stopScript()
    {
        ASSERT_EQ(m_script->state(), QProcess::Running) << scriptOutput();
        ASSERT_EQ(::kill(pid_t(m_script->processId()), SIGTERM), 0);
        ASSERT_TRUE(m_script->waitForFinished(kStopBoundMs)) << "no end within 60 s of SIGTERM";
        EXPECT_EQ(m_script->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_script->exitCode(), 0) << scriptOutput();
        // The script ends once the program has ended.
        EXPECT_TRUE(logText().mid(m_logOffset).trimmed().endsWith(QStringLiteral("[INFO] Application stops.")))
            << logText().mid(m_logOffset).toStdString();
    }

    std::string scriptOutput() const { return QString::fromLocal8Bit(m_script->readAll()).toStdString(); }

    static QString DatabaseValue(const QString &settingsFile, const char *key)
    {
        return qm::ProfileIniFile(settingsFile)
            .readString(QStringLiteral("Database"), QLatin1String(key), QStringLiteral("<missing>"));
    }

    QTemporaryDir m_root;
    std::unique_ptr<PackagedLikeServer> m_packaged;
    std::unique_ptr<QProcess> m_script;
    qsizetype m_logOffset = 0;
};

// A start-up that logged in: the start and the scheduling logged, and no connection refused
// (on a new database the first connection fails on the missing database and is logged).
void ExpectStartedUp(const QString &log)
{
    const qsizetype started = log.indexOf(QLatin1String(qm::MsgApplicationStarts));
    EXPECT_GE(started, 0) << log.toStdString();
    EXPECT_GT(log.indexOf(QLatin1String(qm::MsgServiceSchedulingStarts)), started) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Access denied"))) << log.toStdString();
    EXPECT_LE(log.count(QLatin1String(qm::ERR00101)), log.count(QStringLiteral("Unknown database 'zelvar_db'")))
        << log.toStdString();
}

} // namespace

TEST_F(RunScriptTest, SettingsOfItsOwnGetAServerOfItsOwnBesideAForeignOne)
{
    // Three runs in one copy: the settings untouched (no file yet), then as the program saved
    // them, then a hand-made file (CR LF line ends) with Host at its default and no Port.
    // "%1" is the port the first run chose; without "before" the file stays as it is, without
    // "atStart" the program must find it unchanged.
    struct Run
    {
        const char *name;
        std::optional<QString> before;
        std::optional<QString> atStart;   // the file while the program runs
    };
    const QString handMade = QStringLiteral(";my notes\r\n[System]\r\nInitStart=1\r\n[database]\r\nHost=localhost\r\n"
                                            "DBUsername=root\r\n\r\n[Other]\r\nHost=elsewhere\r\n");
    const Run runs[] = {
        {"no settings file", std::nullopt, QStringLiteral("[Database]\nHost=127.0.0.1\nPort=%1\n")},
        {"the settings the program saved", std::nullopt, std::nullopt},
        {"defaults in a file of the user's", handMade,
         QStringLiteral(";my notes\r\n[System]\r\nInitStart=1\r\n[database]\r\nHost=127.0.0.1\r\nDBUsername=root\r\n"
                        "Port=%1\r\n\r\n[Other]\r\nHost=elsewhere\r\n")},
    };
    QString port;
    for (const Run &run : runs) {
        SCOPED_TRACE(run.name);
        if (run.before)
            qmtest::WriteTextFile(settingsPath(), *run.before);
        const QString before = qmtest::ReadTextFile(settingsPath());
        startScript();
        const QString log = waitForStartup();
        ExpectStartedUp(log);

        const QString settings = qmtest::ReadTextFile(settingsPath());
        if (port.isEmpty())
            port = DatabaseValue(settingsPath(), "Port");
        EXPECT_NE(port, QStringLiteral("3306"));
        EXPECT_EQ(settings, run.atStart ? run.atStart->arg(port) : before);
        EXPECT_EQ(qmtest::FileMode(settingsPath()), 0600);
        EXPECT_TRUE(PortAnswers(port.toInt())) << port.toStdString();

        stopScript();
        EXPECT_FALSE(PortAnswers(port.toInt())) << "the script's server still answers on " << port.toStdString();
        EXPECT_TRUE(m_packaged->answers());
        EXPECT_EQ(DatabaseValue(settingsPath(), "Host"), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(DatabaseValue(settingsPath(), "Port"), port);
        if (HasFailure())   // each run builds on the one before
            return;
    }
    // No temporary file of the script's is left beside the settings.
    EXPECT_EQ(QDir(repo(QStringLiteral("build/program/conf")))
                  .entryList({QStringLiteral(".SysInit.ini.*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

TEST_F(RunScriptTest, SettingsOfAUsersServerAreLeftAsTheyAre)
{
    const ToolRun user = m_packaged->sql(
        QStringLiteral("CREATE USER 'qm'@'127.0.0.1' IDENTIFIED BY 'Pw=9 x'; GRANT ALL ON *.* TO 'qm'@'127.0.0.1';"
                       "CREATE USER 'qm'@'localhost' IDENTIFIED BY 'Pw=9 x'; GRANT ALL ON *.* TO 'qm'@'localhost';"));
    ASSERT_EQ(user.exitCode, 0) << user.output.toStdString();
    const QString own
        = QStringLiteral("; the inventory on my own server\r\n[Database]\r\nHost=127.0.0.1\r\nPort=3306\r\n"
                         "DBUsername=qm\r\nDBPassword=Pw=9 x\r\n\r\n[Other]\r\nPort=1\r\n");
    qmtest::WriteTextFile(settingsPath(), own);

    startScript();
    ExpectStartedUp(waitForStartup());
    EXPECT_EQ(qmtest::ReadTextFile(settingsPath()), own);
    EXPECT_FALSE(QFileInfo::exists(repo(QStringLiteral("build/mariadb-data"))))
        << "the script set up a server of its own";
    // The program made its database on that server.
    const ToolRun databases = m_packaged->sql(QStringLiteral("SHOW DATABASES LIKE 'zelvar_db'"));
    EXPECT_EQ(databases.output.trimmed(), QStringLiteral("zelvar_db")) << databases.output.toStdString();

    stopScript();
    // Started without a display: the script said where to look instead of the window.
    const QString output = QString::fromLocal8Bit(m_script->readAll());
    EXPECT_TRUE(output.contains(QStringLiteral("No display (DISPLAY and WAYLAND_DISPLAY are unset): the program runs "
                                               "offscreen and its window is not shown; see its log in "
                                               "build/program/log/.\n")))
        << output.toStdString();
    for (const auto &[key, value] : {std::pair{"Host", "127.0.0.1"}, std::pair{"Port", "3306"},
                                     std::pair{"DBUsername", "qm"}, std::pair{"DBPassword", "Pw=9 x"}})
        EXPECT_EQ(DatabaseValue(settingsPath(), key), QLatin1String(value)) << key;
    const QString after = qmtest::ReadTextFile(settingsPath());
    EXPECT_TRUE(after.startsWith(QStringLiteral("; the inventory on my own server\r\n[Database]\r\n")))
        << after.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("\r\n[Other]\r\nPort=1\r\n"))) << after.toStdString();
    EXPECT_TRUE(m_packaged->answers());
}
