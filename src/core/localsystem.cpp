/*
 * Finds this machine's host name and address through the hooks set by SetHostLookup, falling back
 * to the system functions when a hook is empty, and reports failures as both a warning box and a
 * log entry. PickServerAddress narrows the resolved addresses to one by comparing them with the
 * interface addresses.
 */
#include "core/localsystem.h"

#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/systemlog.h"
#include "platform/host.h"
#include "platform/services.h"

#include <cerrno>

namespace qm {

namespace {

HostNameSource g_hostName;
HostResolver g_resolver;

bool HostName(QString &name, int &errorNumber)
{
    return g_hostName ? g_hostName(name, errorNumber) : SystemHostName(name, errorNumber);
}

// The address of this machine for a host name; empty (with the resolver's message) when the
// name does not resolve.
QString AddressOf(const QString &hostName, QString *errorText)
{
    QStringList resolved;
    QString error;
    const bool ok = g_resolver ? g_resolver(hostName, resolved, error) : ResolveIPv4Addresses(hostName, resolved, error);
    if (!ok) {
        if (errorText)
            *errorText = error;
        return QString();
    }
    return PickServerAddress(resolved, InterfaceIPv4Addresses());
}

void Warn(const QString &text)
{
    ShowWarningBox(text);
    WriteSystemLog(text, LogLevelWarning);
}

} // namespace

void SetHostLookup(HostNameSource hostName, HostResolver resolver)
{
    g_hostName = std::move(hostName);
    g_resolver = std::move(resolver);
}

bool GetLocalHostNameAndIp(QString &hostName, QString &address)
{
    // Cleared first, so a failed name lookup leaves the address empty while hostName keeps its old
    // value.
    address.clear();
    int errorNumber = 0;
    QString name;
    if (!HostName(name, errorNumber))
        return false;
    hostName = name;
    address = AddressOf(name, nullptr);
    return true;
}

void ReadLocalHostInfo()
{
    // Cleared before the lookup so that no failure leaves a stale address; only the two error
    // numbers below raise a warning, and any other returns silently.
    ServerIPAddress.clear();
    int errorNumber = 0;
    QString name;
    if (!HostName(name, errorNumber)) {
        if (errorNumber == EINPROGRESS)
            Warn(QString::fromUtf8(ERR00304));
        else if (errorNumber == ENETDOWN)
            Warn(QString::fromUtf8(ERR00303));
        return;
    }
    ServerHostName = name;
    QString error;
    ServerIPAddress = AddressOf(name, &error);
    if (ServerIPAddress.isEmpty())
        Warn(WithFailure(ERR00305, error));
}

void GetCurrentWindowsUserName(QString &name)
{
    name = CurrentUserName();
}

bool ListWindowsServices(const QString &machineName, int serviceType, int serviceState,
                         QStringList &serviceNames, QStringList &displayNames)
{
    Q_UNUSED(serviceType);
    Q_UNUSED(serviceState);
    // Only this machine can be asked; any other name fails before anything is read.
    if (!machineName.isEmpty())
        return false;
    QStringList drivers;
    if (!ListKernelDrivers(QStringLiteral("/"), KernelRelease(), drivers))
        return false;
    // Appended rather than replaced, so entries already in the lists stay.
    serviceNames.append(drivers);
    displayNames.append(drivers);
    return true;
}

} // namespace qm
