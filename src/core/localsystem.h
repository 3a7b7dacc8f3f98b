#pragma once

// What the server knows of the machine it runs on.

#include <QString>
#include <QStringList>

#include <functional>

namespace qm {

inline QString ServerHostName;
inline QString ServerIPAddress;   // marks this machine's node "localhost" in the tree
inline QString LocalHostName;
inline QString LocalIPAddress;
inline QString LocalUserName;

// The host name and this machine's address; true when the host name was obtained (the
// address is then empty when the name does not resolve).
bool GetLocalHostNameAndIp(QString &hostName, QString &address);
// Fills ServerHostName and ServerIPAddress; reports its failures as warnings.
void ReadLocalHostInfo();
void GetCurrentWindowsUserName(QString &name);

// The drivers of this machine (its kernel modules), appended to both lists: the service name
// and the display name of each (both the module's name). An empty machine name means this
// machine, the only one that can be asked; the service type and state are accepted for the
// callers' sake (every kernel module is a driver, loaded or built in). False, with the lists
// unchanged, when no driver list can be read.
bool ListWindowsServices(const QString &machineName, int serviceType, int serviceState,
                         QStringList &serviceNames, QStringList &displayNames);

// The operating system's host name and resolver, replaceable so that their failures can be
// tried (an empty function restores the system's).
using HostNameSource = std::function<bool(QString &name, int &errorNumber)>;
using HostResolver = std::function<bool(const QString &host, QStringList &addresses, QString &errorText)>;
void SetHostLookup(HostNameSource hostName, HostResolver resolver);

} // namespace qm
