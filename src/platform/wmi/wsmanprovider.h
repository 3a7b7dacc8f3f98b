#pragma once

// The WMI provider of the other computers of the network: their WMI classes read over
// WS-Management.

#include "platform/wmi.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace qm {

// Whether a computer is given as a full WS-Management address ("http://host:port/wsman",
// "https://..."); such an address is always reached over WS-Management.
bool IsWsManAddress(const QString &computer);
// The addresses tried for a computer, in order: a full address as it is given; for a host
// name or address, "https://<host>:5986/wsman", then "http://<host>:5985/wsman" (tried only
// when nothing listens at the first).
QStringList WsManEndpoints(const QString &computer);
// The CIM resource of a class in a WMI namespace: the namespace in lower case with "/"
// between its parts ("root\CIMV2" -> ".../wmi/root/cimv2/Win32_BIOS").
QString WsManResourceUri(const QString &nameSpace, const QString &className);

// The provider for one computer (a host name, an address or a full WS-Management address).
std::shared_ptr<WmiProvider> CreateWsManWmiProvider(const QString &computer);

} // namespace qm
