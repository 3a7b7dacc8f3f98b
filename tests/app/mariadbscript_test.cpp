// The private MariaDB servers that scripts/mariadb.sh starts (for the run script, the tests and
// the benchmarks): each keeps its temporary files in a folder of its own, so that a server that
// starts beside it (which clears the "#sql*" files of its temporary folder) leaves them alone,
// and that folder is no database.

#include "core/db/dbconnection.h"
#include "support/qstringprint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString ScriptPath = QStringLiteral(QUILLMARK_SOURCE_DIR "/scripts/mariadb.sh");
const QString OtherServersFile = QStringLiteral("#sql-temptable-1f2e-4-0.MAI");

// A bound that only a hung server start or stop reaches.
constexpr int kScriptBoundMs = 120000;

// A port in 20000-39999 that nothing on loopback listens on.
int FreeLoopbackPort()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int port = 20000 + int(QRandomGenerator::global()->bounded(20000));
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, quint16(port)))
            return port;
    }
    return 0;
}

class MariaDbScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_work.isValid());
        // The temporary folder that every process of the test is given, as $TMPDIR, with a
        // temporary table file of some other server in it.
        ASSERT_TRUE(QDir(m_work.path()).mkpath(QStringLiteral("shared")));
        QFile other(path(QStringLiteral("shared/") + OtherServersFile));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    }

    void TearDown() override
    {
        for (const QString &folder : m_started)
            runScript(QStringLiteral("mariadb_stop"), {folder});
    }

    QString path(const QString &relative) const { return m_work.path() + QLatin1Char('/') + relative; }

    // Runs a function of the script with $TMPDIR at the shared folder; whether it succeeded.
    bool runScript(const QString &function, const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("shared")));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral("bash"),
                      QStringList{QStringLiteral("-c"),
                                  QStringLiteral("source \"$0\" && ") + function + QStringLiteral(" \"$@\""),
                                  ScriptPath}
                          + arguments);
        return process.waitForFinished(kScriptBoundMs) && process.exitStatus() == QProcess::NormalExit
               && process.exitCode() == 0;
    }

    // Starts a server with mariadb_start on the data folder `name` of the test's folder and
    // opens `connection` to it as root.
    void start(const QString &name, qm::DbConnection &connection)
    {
        const int port = FreeLoopbackPort();
        ASSERT_NE(port, 0);
        m_started.append(path(name));
        ASSERT_TRUE(runScript(QStringLiteral("mariadb_start"), {path(name), QString::number(port)}))
            << "the server on " << name.toStdString() << " did not start";
        ASSERT_NO_THROW(connection.open(qm::DbSettings::Of(QStringLiteral("127.0.0.1"), QString::number(port),
                                                           QString(), QStringLiteral("root"), QString())));
    }

    void stop(const QString &name)
    {
        ASSERT_TRUE(runScript(QStringLiteral("mariadb_stop"), {path(name)}));
        m_started.removeAll(path(name));
    }

    // The server's temporary folder, which must lie inside its data folder `name`.
    QString temporaryFolder(qm::DbConnection &connection, const QString &name)
    {
        const QString folder = QDir::cleanPath(connection.query(QStringLiteral("select @@tmpdir")).value(0));
        EXPECT_TRUE(folder.startsWith(path(name) + QLatin1Char('/'))) << folder.toStdString();
        const QFileInfo info(folder);
        EXPECT_TRUE(info.isDir()) << folder.toStdString();
        // Only the server's own user may read its temporary tables.
        EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                        | QFile::WriteOther | QFile::ExeOther),
                  QFile::Permissions());
        return folder;
    }

    static QStringList temporaryFiles(const QString &folder)
    {
        return QDir(folder).entryList({QStringLiteral("#sql*")}, QDir::Files, QDir::Name);
    }

    QTemporaryDir m_work;
    QStringList m_started;   // the data folders of the servers still running
};

} // namespace

TEST_F(MariaDbScriptTest, AServerStartingBesideAnotherLeavesItsTemporaryTablesAlone)
{
    qm::DbConnection a;
    start(QStringLiteral("a"), a);
    if (HasFatalFailure())
        return;
    const QString folder = temporaryFolder(a, QStringLiteral("a"));

    // A temporary table on disk in a session of A.
    a.execute(QStringLiteral("create database probe"));
    a.execute(QStringLiteral("create temporary table probe.t (n int, s varchar(200)) engine=Aria"));
    a.execute(QStringLiteral("insert into probe.t select seq, repeat('x', 200) from probe.seq_1_to_1000"));
    const QStringList files = temporaryFiles(folder);
    ASSERT_FALSE(files.isEmpty()) << "no temporary table file in " << folder.toStdString();

    // B starts (a new data folder: the installer runs first) with the same $TMPDIR.
    qm::DbConnection b;
    start(QStringLiteral("b"), b);
    if (HasFatalFailure())
        return;
    temporaryFolder(b, QStringLiteral("b"));
    EXPECT_EQ(temporaryFiles(folder), files);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("shared/") + OtherServersFile)));
    EXPECT_EQ(a.query(QStringLiteral("select count(*) from probe.t")).value(0), QStringLiteral("1000"));
    EXPECT_NO_THROW(a.execute(QStringLiteral("drop temporary table probe.t")));
    EXPECT_EQ(temporaryFiles(folder), QStringList());

    // The temporary folder is no database.
    QStringList databases;
    for (qm::DbResult row = a.query(QStringLiteral("show databases")); !row.eof(); row.next())
        databases.append(row.value(0));
    databases.sort();
    EXPECT_EQ(databases, (QStringList{QStringLiteral("information_schema"), QStringLiteral("mysql"),
                                      QStringLiteral("performance_schema"), QStringLiteral("probe"),
                                      QStringLiteral("sys")}));

    // A data folder without its temporary folder (one initialised before the folder was made)
    // gets it at the next start.
    b.close();
    stop(QStringLiteral("b"));
    ASSERT_TRUE(QDir(path(QStringLiteral("b"))).exists(QFileInfo(folder).fileName()));
    ASSERT_TRUE(QDir(path(QStringLiteral("b/") + QFileInfo(folder).fileName())).removeRecursively());
    start(QStringLiteral("b"), b);
    if (HasFatalFailure())
        return;
    temporaryFolder(b, QStringLiteral("b"));
}
