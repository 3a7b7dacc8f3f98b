/*
 * Sets up the security services the encrypted-message tests need, each in a temporary folder of
 * its own: an NTLM user file, and a private Kerberos realm. For the realm, TestKdc writes its
 * configuration files, builds its database and principals with the Kerberos admin tools, and
 * starts its KDC as a child process. Environment variables are pointed at these folders through
 * ScopedEnvironment objects, which put the previous values back when they go.
 */
#include "support/gssfixtures.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>
#include <QUuid>

#include <cstdlib>

// Debian's libfaketime.
#define FAKETIME_LIBRARY "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"

namespace qmtest {

// Records whether the variable was set at all, as well as its old value, so that a variable that
// was set to an empty value is restored as empty rather than removed.
ScopedEnvironment::ScopedEnvironment(const char *name, const QByteArray &value)
    : m_name(name)
    , m_old(qgetenv(name))
    , m_had(qEnvironmentVariableIsSet(name))
{
    qputenv(name, value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_had)
        qputenv(m_name.constData(), m_old);
    else
        qunsetenv(m_name.constData());
}

// Writes the single line "domain:user:password", readable and writable by the owner only. On any
// failure m_valid stays false and NTLM_USER_FILE is left untouched.
NtlmUserFile::NtlmUserFile(const QString &domain, const QString &user, const QString &password)
{
    if (!m_dir.isValid())
        return;
    const QString path = m_dir.filePath(QStringLiteral("ntlm-users"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return;
    file.write((domain + QLatin1Char(':') + user + QLatin1Char(':') + password + QLatin1Char('\n')).toUtf8());
    file.close();
    m_variable = std::make_unique<ScopedEnvironment>("NTLM_USER_FILE", QFile::encodeName(path));
    m_valid = true;
}

} // namespace qmtest

namespace qmtest {

namespace {

// A port of 127.0.0.1 free for both TCP and UDP at the time of the call.
quint16 FreeLoopbackPort()
{
    // Listening on port 0 lets the system pick a free TCP port, which is then tried for UDP as
    // well. Both sockets close on return, so the port is known to be free only at that moment.
    // After 20 attempts with no port that suits both, 0 is returned, and the KDC treats 0 as an
    // error.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QTcpServer tcp;
        if (!tcp.listen(QHostAddress::LocalHost, 0))
            continue;
        QUdpSocket udp;
        if (udp.bind(QHostAddress::LocalHost, tcp.serverPort()))
            return tcp.serverPort();
    }
    return 0;
}

} // namespace

TestKdc::TestKdc(const QString &user, const QString &password, int clockOffsetSeconds)
    : m_user(user)
{
    m_port = FreeLoopbackPort();
    if (!m_dir.isValid() || m_port == 0) {
        m_error = QStringLiteral("no temporary folder or no free port");
        return;
    }
    const QByteArray dir = QFile::encodeName(m_dir.path());
    const QByteArray address = "127.0.0.1:" + QByteArray::number(m_port);
    const QByteArray realm = Realm;
    const bool written =
        write(QStringLiteral("krb5.conf"),
              "[libdefaults]\n default_realm = " + realm
                  + "\n dns_lookup_kdc = false\n dns_lookup_realm = false\n dns_canonicalize_hostname = false\n"
                    " rdns = false\n udp_preference_limit = 1\n"
                    "[realms]\n "
                  + realm + " = {\n  kdc = " + address + "\n }\n[domain_realm]\n 127.0.0.1 = " + realm + "\n")
        && write(QStringLiteral("kdc.conf"),
                 "[kdcdefaults]\n kdc_listen = " + address + "\n kdc_tcp_listen = " + address + "\n[realms]\n " + realm
                     + " = {\n  database_name = " + dir + "/principal\n  key_stash_file = " + dir
                     + "/stash\n  acl_file = " + dir + "/kadm5.acl\n  kdc_listen = " + address
                     + "\n  kdc_tcp_listen = " + address
                     + "\n  default_principal_flags = +preauth\n }\n[logging]\n kdc = FILE:" + dir + "/kdc.log\n")
        && write(QStringLiteral("kadm5.acl"), "");
    if (!written)
        return;
    // One random UUID serves as the database's master password, which -s stores in the stash file.
    // Its first 8 characters name the memory credential cache, so each realm gets a cache name of
    // its own.
    const QByteArray master = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    const QString keyTable = m_dir.filePath(QStringLiteral("http.keytab"));
    // The order matters: the database must exist before the user and the service can be added, and
    // the key table is written from the service principal. The first tool that fails stops the
    // sequence, and its output goes to m_error.
    if (!run(QStringLiteral("kdb5_util"), {QStringLiteral("create"), QStringLiteral("-s"), QStringLiteral("-r"),
                                           QString::fromLatin1(realm), QStringLiteral("-P"), QString::fromLatin1(master)})
        || !run(QStringLiteral("kadmin.local"),
                {QStringLiteral("-r"), QString::fromLatin1(realm), QStringLiteral("-q"),
                 QStringLiteral("addprinc -pw %1 %2").arg(password, user)})
        || !run(QStringLiteral("kadmin.local"), {QStringLiteral("-r"), QString::fromLatin1(realm), QStringLiteral("-q"),
                                                 QStringLiteral("addprinc -randkey HTTP/127.0.0.1")})
        || !run(QStringLiteral("kadmin.local"), {QStringLiteral("-r"), QString::fromLatin1(realm), QStringLiteral("-q"),
                                                 QStringLiteral("ktadd -k %1 HTTP/127.0.0.1").arg(keyTable)}))
        return;

    m_kdc = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KRB5_CONFIG"), m_dir.filePath(QStringLiteral("krb5.conf")));
    environment.insert(QStringLiteral("KRB5_KDC_PROFILE"), m_dir.filePath(QStringLiteral("kdc.conf")));
    m_kdc->setProcessEnvironment(environment);
    m_kdc->setProcessChannelMode(QProcess::MergedChannels);
    if (clockOffsetSeconds != 0) {
        // libfaketime moves the KDC's clock; loaded into the KDC itself, so that the process we
        // stop is the KDC.
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAKETIME_LIBRARY));
        // An offset of 30 gives "+30", and an offset of -30 gives "-30", because the number
        // carries its own minus sign.
        environment.insert(QStringLiteral("FAKETIME"), QStringLiteral("%1%2").arg(clockOffsetSeconds > 0 ? "+" : "").arg(clockOffsetSeconds));
        m_kdc->setProcessEnvironment(environment);
    }
    // With -n the KDC stays in the foreground, so the QProcess tracks the KDC itself and can read
    // its output if it exits.
    m_kdc->start(QStringLiteral("krb5kdc"), {QStringLiteral("-n"), QStringLiteral("-r"), QString::fromLatin1(realm)});
    if (!m_kdc->waitForStarted(10000) || !waitForPort()) {
        m_error = QStringLiteral("the KDC did not start: ") + QString::fromUtf8(m_kdc->readAll());
        return;
    }
    // The process's own Kerberos library is pointed at the realm only once the KDC answers, so a
    // failed start leaves the environment as it was.
    m_config = std::make_unique<ScopedEnvironment>("KRB5_CONFIG", QFile::encodeName(m_dir.filePath(QStringLiteral("krb5.conf"))));
    m_keyTable = std::make_unique<ScopedEnvironment>("KRB5_KTNAME", "FILE:" + QFile::encodeName(keyTable));
    m_cache = std::make_unique<ScopedEnvironment>("KRB5CCNAME", "MEMORY:quillmark-test-" + master.left(8));
    m_valid = true;
}

TestKdc::~TestKdc()
{
    // The variables are restored before the KDC stops. The KDC gets 5 seconds after terminate
    // before it is killed.
    m_cache.reset();
    m_keyTable.reset();
    m_config.reset();
    if (m_kdc && m_kdc->state() != QProcess::NotRunning) {
        m_kdc->terminate();
        if (!m_kdc->waitForFinished(5000)) {
            m_kdc->kill();
            m_kdc->waitForFinished(5000);
        }
    }
}

QString TestKdc::principal() const
{
    return m_user + QLatin1Char('@') + QLatin1String(Realm);
}

// Counts the log lines that both name the request kind and contain ": ISSUE:"; each such line adds
// one through the bool-to-int conversion. A log that is missing or cannot be read counts as 0.
int TestKdc::ticketsIssued(const char *request) const
{
    QFile log(m_dir.filePath(QStringLiteral("kdc.log")));
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    int issued = 0;
    for (const QByteArray &line : log.readAll().split('\n'))
        issued += line.contains(request) && line.contains(": ISSUE:");
    return issued;
}

bool TestKdc::write(const QString &name, const QByteArray &text)
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        m_error = QStringLiteral("cannot write ") + name;
        return false;
    }
    return true;
}

bool TestKdc::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KRB5_CONFIG"), m_dir.filePath(QStringLiteral("krb5.conf")));
    environment.insert(QStringLiteral("KRB5_KDC_PROFILE"), m_dir.filePath(QStringLiteral("kdc.conf")));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The tool must finish within 30 seconds, exit normally and return 0. Its output is cut to 500
    // characters.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // The tool's own output; the arguments may hold the test password and are not shown.
        m_error = program + QStringLiteral(" failed: ") + QString::fromUtf8(process.readAll()).left(500);
        return false;
    }
    return true;
}

// Tries up to 100 connections, each with 100 ms to connect followed by a 50 ms pause, which is
// about 15 seconds at most. It gives up at once if the KDC process has exited.
bool TestKdc::waitForPort()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (m_kdc->state() == QProcess::NotRunning)
            return false;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (socket.waitForConnected(100))
            return true;
        QThread::msleep(50);
    }
    return false;
}

} // namespace qmtest
