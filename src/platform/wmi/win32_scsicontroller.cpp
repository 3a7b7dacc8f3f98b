#include "platform/wmi/pciclasses.h"
#include "platform/wmi/readers.h"
#include "platform/wmi/sysfs.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace qm::linuxwmi {

namespace {

// The SCSI host number the kernel gave the controller (its "hostN" folder, directly below the
// PCI device or below one intermediate device such as a virtio one); -1 when it has none
// (an NVMe controller, a virtio block device).
int ScsiHostNumber(const QString &pciFolder)
{
    static const QRegularExpression hostPattern(QStringLiteral("^host(\\d+)$"));
    const SysRoot real;
    const QStringList children = ListSysDir(real, pciFolder);
    for (const QString &child : children) {
        const QRegularExpressionMatch match = hostPattern.match(child);
        if (match.hasMatch())
            return match.captured(1).toInt();
    }
    for (const QString &child : children) {
        const QString folder = pciFolder + QLatin1Char('/') + child;
        if (QFileInfo(folder).isSymLink() || !QFileInfo(folder).isDir())
            continue;
        for (const QString &grandChild : ListSysDir(real, folder)) {
            const QRegularExpressionMatch match = hostPattern.match(grandChild);
            if (match.hasMatch())
                return match.captured(1).toInt();
        }
    }
    return -1;
}

} // namespace

// Storage controllers of the PCI bus: SCSI, RAID, SAS, NVMe and virtio storage.
WmiClassData ReadWin32_SCSIController(const SysRoot &root)
{
    const QStringList properties{
        QStringLiteral("Availability"), QStringLiteral("Caption"), QStringLiteral("ConfigManagerErrorCode"),
        QStringLiteral("CreationClassName"), QStringLiteral("Description"), QStringLiteral("DeviceID"),
        QStringLiteral("DriverName"), QStringLiteral("Index"), QStringLiteral("Manufacturer"), QStringLiteral("Name"),
        QStringLiteral("PNPDeviceID"), QStringLiteral("Status"), QStringLiteral("StatusInfo"),
        QStringLiteral("SystemCreationClassName"), QStringLiteral("SystemName")};
    return ReadPciControllerClass(root, QStringLiteral("Win32_SCSIController"), PciDeviceKind::ScsiController, properties, 0,
                                  [&root](const PciDevice &device, QVariantHash &instance) {
                                      if (!device.driver.isEmpty())
                                          instance.insert(QStringLiteral("DriverName"), device.driver);
                                      const QString folder = PciDeviceFolder(root, device);
                                      const int host = folder.isEmpty() ? -1 : ScsiHostNumber(folder);
                                      if (host >= 0)
                                          instance.insert(QStringLiteral("Index"), host);
                                  });
}

} // namespace qm::linuxwmi
