#pragma once

// Facts about the running system that several class readers share: /proc/stat, /proc/meminfo,
// /proc/cpuinfo, the mount table and the operating system's release data, read below the
// provider's root folder.

#include "platform/wmi/linuxwmiprovider.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

namespace qm::linuxwmi {

// Seconds since the epoch as a time in the given zone.
QDateTime TimeInZone(qint64 secondsSinceEpoch, const QTimeZone &zone);
// The boot time: "btime" of /proc/stat, in seconds since the epoch.
std::optional<qint64> BootTimeSeconds(const SysRoot &root);

// /proc/meminfo as numbers (the "kB" unit dropped): "MemTotal" -> 16318540.
QHash<QString, qint64> ReadMemInfo(const SysRoot &root);

// /proc/cpuinfo: one map per processor block, in file order.
QList<QHash<QString, QString>> ReadCpuInfo(const SysRoot &root);
// The flags of the first processor ("flags" on x86, "Features" on ARM).
QStringList CpuFlags(const QList<QHash<QString, QString>> &cpuInfo);

// One line of /proc/self/mountinfo, with the octal escapes of paths decoded.
struct MountEntry
{
    int major = 0;
    int minor = 0;
    QString mountPoint;
    QString fileSystem;
    QString source;
    QStringList options;   // the mount options and the file system's own options
};
QList<MountEntry> ReadMountInfo(const SysRoot &root);

// /etc/os-release (else /usr/lib/os-release) with the quotes of its values removed.
QHash<QString, QString> ReadOsRelease(const SysRoot &root);
// The operating system's caption: PRETTY_NAME, else NAME, else "Linux".
QString OsCaption(const QHash<QString, QString> &osRelease);
// The device mounted on "/" ("/dev/sda2"), empty when unknown.
QString RootDevice(const QList<MountEntry> &mounts);
// The operating system's Name as WMI forms it: caption, system folder and boot device
// joined by "|".
QString OsName(const SysRoot &root);

// The numeric entries of /proc: one per process.
QStringList ProcessIds(const SysRoot &root);

// "1.5" -> 2 and "-2.5" -> -3: half away from zero, from a decimal text; nullopt when the
// text is no number.
std::optional<qint64> RoundDecimalText(const QString &text);

} // namespace qm::linuxwmi
