#pragma once

// This machine's name, IPv4 address and user.

#include <QString>
#include <QStringList>

namespace qm {

// gethostname(); on failure returns false with errno in errorNumber.
bool SystemHostName(QString &name, int &errorNumber);
// The IPv4 addresses a host name resolves to, in the resolver's order; on failure returns
// false with the resolver's message.
bool ResolveIPv4Addresses(const QString &host, QStringList &addresses, QString &errorText);
// The IPv4 addresses of the interfaces that are up, loopback left out.
QStringList InterfaceIPv4Addresses();
// The address that stands for this machine: the first resolved address that is not a
// loopback address, else the first address of an interface that is up, else the first
// resolved address, else empty.
QString PickServerAddress(const QStringList &resolved, const QStringList &interfaceAddresses);
bool IsLoopbackIPv4(const QString &address);
// The name of the user the program runs as (effective user id), empty when unknown.
QString CurrentUserName();
// The home folder of the user the program runs as ($HOME, else the password database).
QString CurrentUserHomeFolder();

} // namespace qm
