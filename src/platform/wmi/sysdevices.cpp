/*
 * Resolves sysfs links below the root folder and reads udev block-device entries.
 * PciDeviceAtOrAbove walks up from the resolved folder.
 */
#include "platform/wmi/sysdevices.h"

#include "platform/wmi/sysfs.h"

#include <QFileInfo>

namespace qm::linuxwmi {

QString SysCanonicalPath(const SysRoot &root, const QString &path)
{
    const QString canonical = QFileInfo(root.path(path)).canonicalFilePath();
    if (canonical.isEmpty() || root.root.isEmpty())
        return canonical;
    const QString top = QFileInfo(root.root).canonicalFilePath();
    // Both sides are canonical, so a root reached through a link still matches. With root /tmp/r,
    // /tmp/r/sys/devices/x becomes /sys/devices/x.
    if (!canonical.startsWith(top + QLatin1Char('/')))
        return QString();   // a link that leaves the root folder
    return canonical.mid(top.size());
}

std::optional<PciDevice> PciDeviceAtOrAbove(const SysRoot &root, const QString &deviceFolder)
{
    QString folder = SysCanonicalPath(root, deviceFolder);
    while (folder.startsWith(QLatin1String("/sys/devices/"))) {
        if (std::optional<PciDevice> device = ReadPciDevice(root, folder))
            return device;
        // Drops the last path component on each pass. The loop ends at /sys/devices itself or on
        // an empty path.
        folder = folder.section(QLatin1Char('/'), 0, -2);
    }
    return std::nullopt;
}

QHash<QString, QString> UdevBlockProperties(const SysRoot &root, const QString &majorMinor)
{
    QHash<QString, QString> properties;
    for (const QString &line : ReadSysLines(root, QStringLiteral("/run/udev/data/b") + majorMinor)) {
        if (!line.startsWith(QLatin1String("E:")))
            continue;
        const int at = line.indexOf(QLatin1Char('='));
        if (at > 2)
            properties.insert(line.mid(2, at - 2), line.mid(at + 1));
    }
    return properties;
}

} // namespace qm::linuxwmi
