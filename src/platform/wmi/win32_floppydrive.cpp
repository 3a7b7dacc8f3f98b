/*
 * Builds one Win32_FloppyDrive instance, with fixed names and random-access and removable-media
 * capabilities, for each /sys/block entry named "fd" followed by digits.
 */
#include "platform/wmi/devicecommon.h"
#include "platform/wmi/readers.h"
#include "platform/wmi/sysfs.h"

#include <QRegularExpression>

namespace qm::linuxwmi {

// The floppy disk drives (/sys/block/fd*).
WmiClassData ReadWin32_FloppyDrive(const SysRoot &root)
{
    const QString className = QStringLiteral("Win32_FloppyDrive");
    WmiClassData data;
    data.properties = QStringList{
        QStringLiteral("Availability"), QStringLiteral("Capabilities"), QStringLiteral("CapabilityDescriptions"),
        QStringLiteral("Caption"), QStringLiteral("ConfigManagerErrorCode"), QStringLiteral("CreationClassName"),
        QStringLiteral("Description"), QStringLiteral("DeviceID"), QStringLiteral("Name"), QStringLiteral("Status"),
        QStringLiteral("StatusInfo"), QStringLiteral("SystemCreationClassName"), QStringLiteral("SystemName")};
    // Anchored at both ends, so only names like "fd0" match and nothing follows the digits.
    static const QRegularExpression driveName(QStringLiteral("^fd\\d+$"));
    for (const QString &name : ListSysDir(root, QStringLiteral("/sys/block"))) {
        if (!driveName.match(name).hasMatch())
            continue;
        QVariantHash instance;
        SetDeviceValues(instance, className);
        instance.insert(QStringLiteral("Caption"), QStringLiteral("Floppy disk drive"));
        instance.insert(QStringLiteral("Description"), QStringLiteral("Floppy disk drive"));
        instance.insert(QStringLiteral("Name"), QStringLiteral("Floppy disk drive"));
        // The device node path is the only value that differs from one floppy drive to another.
        instance.insert(QStringLiteral("DeviceID"), QStringLiteral("/dev/") + name);
        SetDriveCapabilities(instance, {CapabilityRandomAccess, CapabilityRemovableMedia});
        data.instances.append(instance);
    }
    return data;
}

} // namespace qm::linuxwmi
