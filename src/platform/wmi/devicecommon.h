#pragma once

// What the device classes of the Linux WMI provider report alike: the class and system
// names, the state of a working device, and the Plug and Play ids in their Windows form.

#include "platform/wmi/linuxwmiprovider.h"

#include <QList>
#include <QString>
#include <QVariantHash>

namespace qm::linuxwmi {

// The WMI codes of a device's state.
inline constexpr int AvailabilityRunning = 3;        // Running/Full Power
inline constexpr int StatusInfoEnabled = 3;
inline constexpr int ConfigManagerWorking = 0;       // This device is working properly
inline constexpr int ConfigManagerNoDriver = 28;     // The drivers for this device are not installed

// Sets Availability, ConfigManagerErrorCode, CreationClassName, Status, StatusInfo,
// SystemCreationClassName and SystemName of a device instance. A device without a driver
// has the code 28 and the status "Error".
void SetDeviceValues(QVariantHash &instance, const QString &className, bool hasDriver = true);
// Sets only CreationClassName, SystemCreationClassName and SystemName.
void SetSystemValues(QVariantHash &instance, const QString &className);

// "USB\VID_046D&PID_C52B\<instance>"
QString UsbPnpDeviceId(quint16 vendor, quint16 product, const QString &instance);
// "ACPI\PNP0501\1" for a device folder with an ACPI node (its firmware_node, or the folder
// itself), or "ACPI\PNP0501" from the id of a PNP device; empty when the device has neither.
QString AcpiPnpDeviceId(const SysRoot &root, const QString &deviceFolder);

// The USB device (the folder with idVendor) at or above a sysfs device folder or link;
// empty when the device does not sit on USB.
QString UsbDeviceFolder(const SysRoot &root, const QString &deviceFolder);
// "USB\VID_...&PID_...\<serial or bus path>" of the USB device at or above a device folder;
// empty when the device does not sit on USB.
QString UsbPnpDeviceIdOf(const SysRoot &root, const QString &deviceFolder);

// Drive capability codes (Capabilities of the drive classes).
inline constexpr int CapabilitySequentialAccess = 2;
inline constexpr int CapabilityRandomAccess = 3;
inline constexpr int CapabilitySupportsWriting = 4;
inline constexpr int CapabilityRemovableMedia = 7;
// Sets Capabilities (the codes) and CapabilityDescriptions (their WMI texts).
void SetDriveCapabilities(QVariantHash &instance, const QList<int> &codes);

// What a SCSI device (a disk, an optical or a tape drive) tells of itself in sysfs.
struct ScsiIdentity
{
    QString vendor;
    QString model;
    QString revision;
    // The address "host:channel:target:lun" of the device; -1 when the device has none.
    int host = -1, channel = -1, target = -1, lun = -1;

    // "<vendor> <model>", or whichever of them is known.
    QString caption() const;
};
ScsiIdentity ReadScsiIdentity(const SysRoot &root, const QString &deviceFolder);

} // namespace qm::linuxwmi
