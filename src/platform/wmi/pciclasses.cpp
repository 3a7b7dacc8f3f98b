/*
 * Sorts PCI devices into WMI device kinds by their 24-bit class code and builds the instances
 * shared by the PCI controller classes. ClassifyPciDevice is the single mapping. PciDevicesOfKind
 * filters a fresh ReadPciDevices listing through it, and ReadPciControllerClass turns each
 * matching device into one instance. SetPciDeviceValues fills the naming and common values, and a
 * caller-supplied callback may then add or override class-specific ones.
 */
#include "platform/wmi/pciclasses.h"

#include "platform/wmi/devicecommon.h"

#include <QFileInfo>

namespace qm::linuxwmi {

PciDeviceKind ClassifyPciDevice(quint32 classCode)
{
    // The code is base class, subclass and programming interface, one byte each. For example,
    // 0x0c0330 gives base 0x0c, sub 0x03, prog-if 0x30, which is a USB controller; 0x0c03fe falls
    // through to Other.
    const quint32 baseClass = (classCode >> 16) & 0xff;
    const quint32 subClass = (classCode >> 8) & 0xff;
    const quint32 progIf = classCode & 0xff;
    switch (baseClass) {
    case 0x01:   // mass storage
        switch (subClass) {
        case 0x01:
        case 0x05:
        case 0x06:
            return PciDeviceKind::IdeController;
        case 0x00:
        case 0x04:
        case 0x07:
        case 0x08:
        case 0x80:   // virtio block devices and other storage controllers
            return PciDeviceKind::ScsiController;
        default:
            return PciDeviceKind::Other;
        }
    case 0x03:
        return PciDeviceKind::VideoController;
    case 0x04:   // multimedia
        return subClass == 0x01 || subClass == 0x03 ? PciDeviceKind::SoundDevice : PciDeviceKind::Other;
    case 0x06:   // bridges
        return subClass == 0x05 || subClass == 0x07 ? PciDeviceKind::PcmciaController : PciDeviceKind::Other;
    case 0x0c:   // serial bus controllers
        if (subClass == 0x00)
            return PciDeviceKind::Ieee1394Controller;
        if (subClass == 0x03 && progIf != 0xfe)
            return PciDeviceKind::UsbController;
        return PciDeviceKind::Other;
    default:
        return PciDeviceKind::Other;
    }
}

QList<PciDevice> PciDevicesOfKind(const SysRoot &root, PciDeviceKind kind)
{
    QList<PciDevice> devices;
    // The device list is re-read on every call, so each class read sees the current tree.
    for (const PciDevice &device : ReadPciDevices(root)) {
        if (ClassifyPciDevice(device.classCode) == kind)
            devices.append(device);
    }
    return devices;
}

QStringList PciControllerProperties(bool withProtocol)
{
    QStringList properties{QStringLiteral("Availability"), QStringLiteral("Caption"), QStringLiteral("ConfigManagerErrorCode"),
                           QStringLiteral("CreationClassName"), QStringLiteral("Description"), QStringLiteral("DeviceID"),
                           QStringLiteral("Manufacturer"), QStringLiteral("Name"), QStringLiteral("PNPDeviceID"),
                           QStringLiteral("ProtocolSupported"), QStringLiteral("Status"), QStringLiteral("StatusInfo"),
                           QStringLiteral("SystemCreationClassName"), QStringLiteral("SystemName")};
    if (!withProtocol)
        properties.removeAll(QStringLiteral("ProtocolSupported"));
    return properties;
}

QString PciDeviceFolder(const SysRoot &root, const PciDevice &device)
{
    // canonicalFilePath resolves the slot's symlink to its real folder and returns an empty string
    // when the path does not exist.
    return QFileInfo(root.path(QStringLiteral("/sys/bus/pci/devices/") + device.slot)).canonicalFilePath();
}

void SetPciDeviceValues(QVariantHash &instance, const QString &className, const PciDevice &device)
{
    // The third argument tells SetDeviceValues whether a driver is bound to the device.
    SetDeviceValues(instance, className, !device.driver.isEmpty());
    const QString caption = PciDeviceCaption(device);
    instance.insert(QStringLiteral("Caption"), caption);
    instance.insert(QStringLiteral("Description"), caption);
    instance.insert(QStringLiteral("Name"), caption);
    instance.insert(QStringLiteral("PNPDeviceID"), device.pnpDeviceId);
}

WmiClassData ReadPciControllerClass(const SysRoot &root, const QString &className, PciDeviceKind kind,
                                    const QStringList &properties, int protocol,
                                    const std::function<void(const PciDevice &, QVariantHash &)> &extra)
{
    WmiClassData data;
    data.properties = properties;
    for (const PciDevice &device : PciDevicesOfKind(root, kind)) {
        QVariantHash instance;
        SetPciDeviceValues(instance, className, device);
        // DeviceID repeats the PNP id, overriding any DeviceID that SetPciDeviceValues may have
        // set.
        instance.insert(QStringLiteral("DeviceID"), device.pnpDeviceId);
        if (!device.vendorName.isEmpty())
            instance.insert(QStringLiteral("Manufacturer"), device.vendorName);
        // A protocol of 0 or less leaves ProtocolSupported unset.
        if (protocol > 0)
            instance.insert(QStringLiteral("ProtocolSupported"), protocol);
        // extra runs last, so it can add values or replace any value set above for this instance.
        if (extra)
            extra(device, instance);
        data.instances.append(instance);
    }
    return data;
}

} // namespace qm::linuxwmi
