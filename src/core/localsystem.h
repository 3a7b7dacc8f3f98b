#pragma once

// What the server knows of the machine it runs on.

#include <QString>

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

} // namespace qm
