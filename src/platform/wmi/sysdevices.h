#pragma once

// Device folders of sysfs and the udev database, as the disk and network readers need them.

#include "platform/wmi/linuxwmiprovider.h"
#include "platform/wmi/pcidevices.h"

#include <QHash>
#include <QString>

#include <optional>

namespace qm::linuxwmi {

// The path with its links resolved, as a path of the real system (the root folder left
// off): "/sys/block/sda" -> "/sys/devices/pci0000:00/.../block/sda"; empty when missing.
QString SysCanonicalPath(const SysRoot &root, const QString &path);
// The PCI function at a device folder or above it (a virtio device sits below its PCI
// function, a disk below its controller).
std::optional<PciDevice> PciDeviceAtOrAbove(const SysRoot &root, const QString &deviceFolder);
// The properties (the "E:" lines) of the udev database entry of a block device ("8:0").
QHash<QString, QString> UdevBlockProperties(const SysRoot &root, const QString &majorMinor);

} // namespace qm::linuxwmi
