/*
 * Lists the SCSI tape drives under the scsi_tape class folder as Win32_TapeDrive instances, one
 * for each entry named st followed only by digits. Each drive's identity is read through its
 * device link, and its caption falls back to the entry name when the identity gives none. The /dev
 * path fills both DeviceID and Id. Shared helpers set the common device values and the
 * sequential-access and removable-media capabilities.
 */
#include "platform/wmi/devicecommon.h"
#include "platform/wmi/readers.h"
#include "platform/wmi/sysfs.h"

#include <QRegularExpression>

namespace qm::linuxwmi {

// The SCSI tape drives (/sys/class/scsi_tape/st<N>; the mode and no-rewind variants of each
// drive are left out).
WmiClassData ReadWin32_TapeDrive(const SysRoot &root)
{
    const QString className = QStringLiteral("Win32_TapeDrive");
    WmiClassData data;
    data.properties = QStringList{
        QStringLiteral("Availability"), QStringLiteral("Capabilities"), QStringLiteral("CapabilityDescriptions"),
        QStringLiteral("Caption"), QStringLiteral("ConfigManagerErrorCode"), QStringLiteral("CreationClassName"),
        QStringLiteral("DefaultBlockSize"), QStringLiteral("Description"), QStringLiteral("DeviceID"),
        QStringLiteral("Id"), QStringLiteral("Manufacturer"), QStringLiteral("Name"), QStringLiteral("Status"),
        QStringLiteral("StatusInfo"), QStringLiteral("SystemCreationClassName"), QStringLiteral("SystemName")};
    // The pattern is anchored at both ends, so st0 and st12 match while nst0 or st0a are skipped.
    static const QRegularExpression driveName(QStringLiteral("^st\\d+$"));
    for (const QString &name : ListSysDir(root, QStringLiteral("/sys/class/scsi_tape"))) {
        if (!driveName.match(name).hasMatch())
            continue;
        const QString folder = QStringLiteral("/sys/class/scsi_tape/") + name;
        const ScsiIdentity identity = ReadScsiIdentity(root, folder + QStringLiteral("/device"));
        QVariantHash instance;
        SetDeviceValues(instance, className);
        // Caption, Description and Name take the same text, so the three always agree.
        const QString caption = identity.caption().isEmpty() ? name : identity.caption();
        instance.insert(QStringLiteral("Caption"), caption);
        instance.insert(QStringLiteral("Description"), caption);
        instance.insert(QStringLiteral("Name"), caption);
        instance.insert(QStringLiteral("DeviceID"), QStringLiteral("/dev/") + name);
        instance.insert(QStringLiteral("Id"), QStringLiteral("/dev/") + name);
        if (!identity.vendor.isEmpty())
            instance.insert(QStringLiteral("Manufacturer"), identity.vendor);
        bool ok = false;
        // A missing file or text that is not a number leaves ok false; together with the check
        // below, 0 and negative sizes also leave DefaultBlockSize unset.
        const qint64 blockSize = ReadSysText(root, folder + QStringLiteral("/default_blksize")).toLongLong(&ok);
        if (ok && blockSize > 0)   // -1: the drive's own setting
            instance.insert(QStringLiteral("DefaultBlockSize"), blockSize);
        SetDriveCapabilities(instance, {CapabilitySequentialAccess, CapabilityRemovableMedia});
        data.instances.append(instance);
    }
    return data;
}

} // namespace qm::linuxwmi
