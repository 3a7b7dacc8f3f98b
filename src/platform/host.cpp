/*
 * Reports facts about this machine and the user the program runs as: the host name from
 * gethostname, IPv4 addresses from the resolver and from Qt's interface list, and the effective
 * user's name and home folder. PickServerAddress chooses among address lists like those the two
 * lookups return, preferring any address outside 127.x. The user lookups share one
 * password-database helper, and each takes only the field it needs.
 */
#include "platform/host.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <netdb.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace qm {

bool SystemHostName(QString &name, int &errorNumber)
{
    // Zero-filled, and gethostname is given one byte less than the buffer, so the last byte stays
    // zero and the name is terminated even if it is cut short.
    char buffer[HOST_NAME_MAX + 2] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0) {
        errorNumber = errno;
        return false;
    }
    name = QString::fromLocal8Bit(buffer);
    return true;
}

bool ResolveIPv4Addresses(const QString &host, QStringList &addresses, QString &errorText)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *result = nullptr;
    // SOCK_STREAM keeps the resolver from listing each address once per socket type.
    const int rc = getaddrinfo(host.toLocal8Bit().constData(), nullptr, &hints, &result);
    if (rc != 0) {
        errorText = QString::fromLocal8Bit(gai_strerror(rc));
        return false;
    }
    // Addresses are appended to the caller's list, which is not cleared first.
    for (addrinfo *ai = result; ai; ai = ai->ai_next) {
        if (ai->ai_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto *sin = reinterpret_cast<const sockaddr_in *>(ai->ai_addr);
        if (inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text)) {
            const QString address = QString::fromLatin1(text);
            // The resolver can still list one address more than once; only its first position is
            // kept.
            if (!addresses.contains(address))
                addresses.append(address);
        }
    }
    freeaddrinfo(result);
    if (addresses.isEmpty()) {
        errorText = QStringLiteral("no IPv4 address for host ") + host;
        return false;
    }
    return true;
}

QStringList InterfaceIPv4Addresses()
{
    QStringList result;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                result.append(ip.toString());
        }
    }
    return result;
}

bool IsLoopbackIPv4(const QString &address)
{
    return address.startsWith(QLatin1String("127."));
}

QString PickServerAddress(const QStringList &resolved, const QStringList &interfaceAddresses)
{
    for (const QString &address : resolved) {
        if (!IsLoopbackIPv4(address))
            return address;
    }
    for (const QString &address : interfaceAddresses) {
        if (!IsLoopbackIPv4(address))
            return address;
    }
    return resolved.isEmpty() ? QString() : resolved.first();
}

namespace {

// The password-database entry of the effective user: its name and its home folder.
bool CurrentPasswdEntry(QString *name, QString *home)
{
    // sysconf can return -1 when there is no fixed limit; 16384 bytes is then used.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(size_t(size), 0);
    passwd pwd{};
    passwd *found = nullptr;
    // A zero return with found still null means there is no entry for this user id.
    if (getpwuid_r(geteuid(), &pwd, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    if (name)
        *name = QString::fromLocal8Bit(found->pw_name);
    if (home)
        *home = QString::fromLocal8Bit(found->pw_dir);
    return true;
}

} // namespace

QString CurrentUserName()
{
    QString name;
    // The result is ignored, so a failed lookup leaves the name empty.
    CurrentPasswdEntry(&name, nullptr);
    return name;
}

QString CurrentUserHomeFolder()
{
    // An unset or empty HOME falls back to the password database.
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        CurrentPasswdEntry(nullptr, &home);
    return home;
}

} // namespace qm
