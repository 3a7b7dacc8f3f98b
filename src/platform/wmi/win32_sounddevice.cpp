/*
 * Reads Win32_SoundDevice by handing the PCI controller reader a fixed property list, the sound
 * device kind, and a callback that adds a per-device value.
 */
#include "platform/wmi/pciclasses.h"
#include "platform/wmi/readers.h"

namespace qm::linuxwmi {

// Audio and HD audio controllers of the PCI bus.
WmiClassData ReadWin32_SoundDevice(const SysRoot &root)
{
    const QStringList properties{
        QStringLiteral("Availability"), QStringLiteral("Caption"), QStringLiteral("ConfigManagerErrorCode"),
        QStringLiteral("CreationClassName"), QStringLiteral("Description"), QStringLiteral("DeviceID"),
        QStringLiteral("Manufacturer"), QStringLiteral("Name"), QStringLiteral("PNPDeviceID"), QStringLiteral("ProductName"),
        QStringLiteral("Status"), QStringLiteral("StatusInfo"), QStringLiteral("SystemCreationClassName"),
        QStringLiteral("SystemName")};
    return ReadPciControllerClass(root, QStringLiteral("Win32_SoundDevice"), PciDeviceKind::SoundDevice, properties, 0,
                                  [](const PciDevice &device, QVariantHash &instance) {
                                      // ProductName is filled with PciDeviceCaption's text for
                                      // each matched device.
                                      instance.insert(QStringLiteral("ProductName"), PciDeviceCaption(device));
                                  });
}

} // namespace qm::linuxwmi
