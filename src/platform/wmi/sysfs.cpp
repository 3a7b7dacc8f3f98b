/*
 * Thin file readers that resolve each system path through root.path and read it whole, plus
 * parsers for key-value lines and CIM date-times. ReadSysText and ReadSysLines build on
 * ReadSysBytes, so all of them read an unreadable file as empty.
 */
#include "platform/wmi/sysfs.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace qm::linuxwmi {

QByteArray ReadSysBytes(const SysRoot &root, const QString &path, bool *ok)
{
    QFile file(root.path(path));
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return QByteArray();
    }
    // sysfs and procfs files report size 0: read until the end.
    QByteArray data;
    while (true) {
        const QByteArray chunk = file.read(65536);
        if (chunk.isEmpty())
            break;
        data += chunk;
    }
    // ok is false on a read error that comes after some chunks, and data still holds what was read
    // before it.
    if (ok)
        *ok = file.error() == QFileDevice::NoError;
    return data;
}

QString ReadSysText(const SysRoot &root, const QString &path, bool *ok)
{
    bool readOk = false;
    QString text = QString::fromUtf8(ReadSysBytes(root, path, &readOk));
    if (ok)
        *ok = readOk;
    int end = text.size();
    // Trailing NULs are stripped along with blanks, so ABC, a space, a newline and a NUL become
    // ABC.
    while (end > 0 && (text.at(end - 1).isSpace() || text.at(end - 1) == QChar(0)))
        --end;
    text.truncate(end);
    return text;
}

QStringList ReadSysLines(const SysRoot &root, const QString &path)
{
    const QString text = QString::fromUtf8(ReadSysBytes(root, path));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final newline leaves an empty last element, which is dropped here. a, newline, b, newline
    // gives two lines, and an empty file gives none.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

QStringList ListSysDir(const SysRoot &root, const QString &path)
{
    QStringList names = QDir(root.path(path)).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    QCollator collator(QLocale::c());
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(), [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return names;
}

bool SysPathExists(const SysRoot &root, const QString &path)
{
    // exists() follows links, so without the isSymLink check a link whose target is missing would
    // read as absent.
    return QFileInfo::exists(root.path(path)) || QFileInfo(root.path(path)).isSymLink();
}

QString SysLinkTargetName(const SysRoot &root, const QString &path)
{
    const QFileInfo info(root.path(path));
    if (!info.isSymLink())
        return QString();
    return QFileInfo(info.symLinkTarget()).fileName();
}

QHash<QString, QString> ParseKeyValueLines(const QStringList &lines, QChar separator)
{
    QHash<QString, QString> map;
    for (const QString &line : lines) {
        const int at = line.indexOf(separator);
        // Skips lines with no separator and lines whose key would be empty because the separator
        // comes first.
        if (at <= 0)
            continue;
        const QString key = line.left(at).trimmed();
        if (!map.contains(key))
            map.insert(key, line.mid(at + 1).trimmed());
    }
    return map;
}

QString CimDateTime(const QDateTime &time)
{
    // offsetFromUtc is in seconds: +3600 becomes +060 and -18000 becomes -300. The microseconds
    // are always zero.
    const int offsetMinutes = time.offsetFromUtc() / 60;
    return time.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".000000")
           + (offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
           + QStringLiteral("%1").arg(qAbs(offsetMinutes), 3, 10, QLatin1Char('0'));
}

} // namespace qm::linuxwmi
