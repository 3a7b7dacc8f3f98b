/*
 * Runs a MariaDB server in a temporary data folder on a loopback port through scripts/mariadb.sh
 * and builds root settings for it. The constructor starts the server only if the folder was
 * created. The destructor stops it only when that start succeeded.
 */
#include "privateserver.h"

#include <QProcess>
#include <QTcpServer>

namespace qmbench {

namespace {

// Binds any free loopback port and returns its number. The listener closes on return, which frees
// the port for the server.
int FreeLoopbackPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

// Runs a function of scripts/mariadb.sh.
bool RunMariaDbScript(const QString &call, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // The function named in `call` runs after the script is sourced. "bench" becomes $0, so "$@"
    // expands to exactly `arguments`.
    process.start(QStringLiteral("bash"),
                  QStringList{QStringLiteral("-c"),
                              QStringLiteral("source '" QUILLMARK_SOURCE_DIR "/scripts/mariadb.sh' && ") + call
                                  + QStringLiteral(" \"$@\""),
                              QStringLiteral("bench")}
                      + arguments);
    // True only if the script ends within two minutes, exits normally and returns code 0.
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

PrivateServer::PrivateServer(int port, const QStringList &options) : m_port(port ? port : FreeLoopbackPort())
{
    m_started = m_folder.isValid()
                && RunMariaDbScript(QStringLiteral("mariadb_start"),
                                    QStringList{m_folder.filePath(QStringLiteral("db")), QString::number(m_port)}
                                        + options);
}

PrivateServer::~PrivateServer()
{
    if (m_started)
        RunMariaDbScript(QStringLiteral("mariadb_stop"), {m_folder.filePath(QStringLiteral("db"))});
}

qm::DbSettings PrivateServer::settings(const QString &database) const
{
    return qm::DbSettings::Of(QStringLiteral("127.0.0.1"), QString::number(m_port), database, QStringLiteral("root"),
                              QString());
}

} // namespace qmbench
