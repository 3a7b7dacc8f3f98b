/*
 * Parses text files in /proc and the os-release file, read through ReadSysLines below the given
 * root, into numbers, maps and MountEntry records. Each function reads its file afresh on every
 * call and keeps no state. A missing file gives an empty result, nullopt or a fixed fallback.
 * OsName ties three of them together by joining the OS caption, "/" and the root device.
 */
#include "platform/wmi/procinfo.h"

#include "platform/wmi/sysfs.h"

#include <cmath>

namespace qm::linuxwmi {

namespace {

// mountinfo writes blanks, tabs, newlines and backslashes of paths as \ooo.
QString DecodeOctalEscapes(const QString &text)
{
    // Text without a backslash has nothing to decode.
    if (!text.contains(QLatin1Char('\\')))
        return text;
    // Works on UTF-8 bytes, because an escape stands for one byte, which can be part of a
    // multibyte character.
    QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
    for (int i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\\' && i + 3 < bytes.size() && isOctal(bytes.at(i + 1)) && isOctal(bytes.at(i + 2))
            && isOctal(bytes.at(i + 3))) {
            // Three octal digits make one byte: "\040" gives 4*8 = 32, a blank, so
            // "/mnt/my\040disk" becomes "/mnt/my disk".
            out.append(char(((bytes.at(i + 1) - '0') << 6) | ((bytes.at(i + 2) - '0') << 3) | (bytes.at(i + 3) - '0')));
            i += 3;
            continue;
        }
        out.append(bytes.at(i));
    }
    return QString::fromUtf8(out);
}

QString Unquote(QString value)
{
    value = value.trimmed();
    // Strips one pair of matching single or double quotes, then undoes shell-style backslash
    // escapes, so "\"Example Linux\"" becomes Example Linux. Unquoted values are only trimmed.
    if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\'')))
        && value.endsWith(value.at(0))) {
        value = value.mid(1, value.size() - 2);
        value.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        value.replace(QStringLiteral("\\$"), QStringLiteral("$"));
        value.replace(QStringLiteral("\\`"), QStringLiteral("`"));
        value.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    }
    return value;
}

} // namespace

QDateTime TimeInZone(qint64 secondsSinceEpoch, const QTimeZone &zone)
{
    // Without a known zone (no zone data on the system), local time.
    return zone.isValid() ? QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, zone) : QDateTime::fromSecsSinceEpoch(secondsSinceEpoch);
}

std::optional<qint64> BootTimeSeconds(const SysRoot &root)
{
    for (const QString &line : ReadSysLines(root, QStringLiteral("/proc/stat"))) {
        if (!line.startsWith(QLatin1String("btime ")))
            continue;
        bool ok = false;
        // "btime 1700000000" yields 1700000000; the first line that parses wins.
        const qint64 seconds = line.mid(6).trimmed().toLongLong(&ok);
        if (ok)
            return seconds;
    }
    return std::nullopt;
}

QHash<QString, qint64> ReadMemInfo(const SysRoot &root)
{
    QHash<QString, qint64> values;
    const QHash<QString, QString> lines = ParseKeyValueLines(ReadSysLines(root, QStringLiteral("/proc/meminfo")), QLatin1Char(':'));
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        QString number = it.value();
        // "MemTotal:       16318540 kB" becomes 16318540. Counts without a unit, such as
        // HugePages_Total, are kept as they are, and values that do not parse are dropped.
        if (number.endsWith(QLatin1String(" kB")))
            number.chop(3);
        bool ok = false;
        const qint64 value = number.trimmed().toLongLong(&ok);
        if (ok)
            values.insert(it.key(), value);
    }
    return values;
}

QList<QHash<QString, QString>> ReadCpuInfo(const SysRoot &root)
{
    QList<QHash<QString, QString>> blocks;
    QStringList current;
    const auto flush = [&] {
        if (!current.isEmpty())
            blocks.append(ParseKeyValueLines(current, QLatin1Char(':')));
        current.clear();
    };
    for (const QString &line : ReadSysLines(root, QStringLiteral("/proc/cpuinfo"))) {
        // Blank lines separate the processor blocks; whitespace-only lines count as blank.
        if (line.trimmed().isEmpty())
            flush();
        else
            current.append(line);
    }
    // The last block may have no blank line after it, so it is stored here.
    flush();
    return blocks;
}

QStringList CpuFlags(const QList<QHash<QString, QString>> &cpuInfo)
{
    for (const QHash<QString, QString> &block : cpuInfo) {
        // "flags" is looked up first and "Features" is its fallback; blocks with neither are
        // passed over.
        const QString flags = block.value(QStringLiteral("flags"), block.value(QStringLiteral("Features")));
        if (!flags.isEmpty())
            return flags.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return {};
}

QList<MountEntry> ReadMountInfo(const SysRoot &root)
{
    QList<MountEntry> mounts;
    for (const QString &line : ReadSysLines(root, QStringLiteral("/proc/self/mountinfo"))) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The number of optional fields between field 6 and "-" varies, so the separator is
        // searched for. Example: "25 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw" gives
        // major 8, minor 2, mount point "/", file system ext4, source /dev/sda2 and options rw,
        // relatime, rw.
        const int separator = fields.indexOf(QStringLiteral("-"), 6);
        // Lines without a separator, or without both the file system type and the source after it,
        // are skipped.
        if (fields.size() < 6 || separator < 0 || separator + 2 >= fields.size())
            continue;
        const QStringList device = fields.at(2).split(QLatin1Char(':'));
        if (device.size() != 2)
            continue;
        MountEntry entry;
        entry.major = device.at(0).toInt();
        entry.minor = device.at(1).toInt();
        // Field 4 is the mount point; field 3 is the root inside the mounted file system.
        entry.mountPoint = DecodeOctalEscapes(fields.at(4));
        entry.options = fields.at(5).split(QLatin1Char(','));
        entry.fileSystem = fields.at(separator + 1);
        entry.source = DecodeOctalEscapes(fields.at(separator + 2));
        if (separator + 3 < fields.size())
            entry.options += fields.at(separator + 3).split(QLatin1Char(','));
        mounts.append(entry);
    }
    return mounts;
}

QHash<QString, QString> ReadOsRelease(const SysRoot &root)
{
    QStringList lines = ReadSysLines(root, QStringLiteral("/etc/os-release"));
    // The first file wins whenever it has any lines.
    if (lines.isEmpty())
        lines = ReadSysLines(root, QStringLiteral("/usr/lib/os-release"));
    QHash<QString, QString> values = ParseKeyValueLines(lines, QLatin1Char('='));
    for (auto it = values.begin(); it != values.end(); ++it)
        it.value() = Unquote(it.value());
    return values;
}

QString OsCaption(const QHash<QString, QString> &osRelease)
{
    // PRETTY_NAME is preferred, and an empty value counts as absent.
    for (const char *key : {"PRETTY_NAME", "NAME"}) {
        const QString value = osRelease.value(QLatin1String(key));
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("Linux");
}

QString RootDevice(const QList<MountEntry> &mounts)
{
    QString device;
    // The last mount on "/" is the one in use.
    for (const MountEntry &mount : mounts) {
        if (mount.mountPoint == QLatin1String("/"))
            device = mount.source;
    }
    return device;
}

QString OsName(const SysRoot &root)
{
    // Example: "Example Linux|/|/dev/sda2"; an empty root device leaves a trailing "|".
    return QStringList{OsCaption(ReadOsRelease(root)), QStringLiteral("/"), RootDevice(ReadMountInfo(root))}.join(QLatin1Char('|'));
}

QStringList ProcessIds(const SysRoot &root)
{
    QStringList ids;
    for (const QString &name : ListSysDir(root, QStringLiteral("/proc"))) {
        bool ok = false;
        // Only all-digit names such as "1234" are processes; names like "self" and "cpuinfo" fail
        // the conversion.
        name.toUInt(&ok);
        if (ok)
            ids.append(name);
    }
    return ids;
}

std::optional<qint64> RoundDecimalText(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Texts that are not numbers fail, and infinite or NaN values are rejected as well.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // llround rounds halves away from zero.
    return qint64(std::llround(value));
}

} // namespace qm::linuxwmi
