#pragma once

// Small readers shared by the class readers of the Linux WMI provider. Every path is an
// absolute path of the real system ("/sys/class/net") read below the provider's root folder.

#include "platform/wmi/linuxwmiprovider.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

namespace qm::linuxwmi {

// A text file with trailing blanks and line ends removed; empty (ok false) when unreadable.
QString ReadSysText(const SysRoot &root, const QString &path, bool *ok = nullptr);
// A whole file as bytes; empty (ok false) when unreadable.
QByteArray ReadSysBytes(const SysRoot &root, const QString &path, bool *ok = nullptr);
// The lines of a text file (without line ends); empty when unreadable.
QStringList ReadSysLines(const SysRoot &root, const QString &path);
// The entries of a folder (no "." and ".."), sorted by name with numbers in natural order
// ("eth2" before "eth10"); empty when the folder is missing.
QStringList ListSysDir(const SysRoot &root, const QString &path);
bool SysPathExists(const SysRoot &root, const QString &path);
// The file name of a symbolic link's target ("e1000e" for .../driver -> ../../bus/pci/drivers/e1000e);
// empty when the path is no link.
QString SysLinkTargetName(const SysRoot &root, const QString &path);

// "key: value" or "key=value" lines into a map (keys and values trimmed; first key wins).
QHash<QString, QString> ParseKeyValueLines(const QStringList &lines, QChar separator);

// A CIM date-time: "yyyyMMddHHmmss.ffffff" and the offset from UTC in minutes with its sign
// ("20240317100005.000000+060").
QString CimDateTime(const QDateTime &time);

} // namespace qm::linuxwmi
