#pragma once

// The PCI devices of this machine as /sys/bus/pci shows them, named from the PCI name
// database (pci.ids) through libpci.

#include "platform/wmi/linuxwmiprovider.h"

#include <QList>
#include <QString>

#include <optional>

namespace qm::linuxwmi {

struct PciDevice
{
    QString slot;            // "0000:00:14.0"
    quint16 vendor = 0, device = 0, subVendor = 0, subDevice = 0;
    quint8 revision = 0;
    quint32 classCode = 0;   // base class, sub-class and programming interface: 0x0c0330
    QString driver;          // the bound driver ("xhci_hcd"), empty when none is bound
    QString vendorName;      // from pci.ids; empty when the database does not know the id
    QString deviceName;      // likewise
    QString pnpDeviceId;     // "PCI\VEN_8086&DEV_A12F&SUBSYS_86941043&REV_31\0000:00:14.0"
};

// Every device of /sys/bus/pci/devices, in slot order.
QList<PciDevice> ReadPciDevices(const SysRoot &root);
// The PCI device of a sysfs device folder or of a link to one ("/sys/class/net/eth0/device");
// nothing when the path is not a PCI device.
std::optional<PciDevice> ReadPciDevice(const SysRoot &root, const QString &sysfsDevicePath);

// A human name of the device: "<vendor> <device>" from the name database, "<vendor> Device
// a352" when only the vendor is known, else "PCI device 8086:a352".
QString PciDeviceCaption(const PciDevice &device);

// The name database lookups; empty when the id is not known. The database is pci.ids below
// the root when the root folder holds one, else the system's.
QString PciVendorName(const SysRoot &root, quint16 vendor);
QString PciDeviceName(const SysRoot &root, quint16 vendor, quint16 device);

} // namespace qm::linuxwmi
