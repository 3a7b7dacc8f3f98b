#pragma once

// Which WMI class a PCI device belongs to, by its PCI class code, and the reader that the
// controller classes (1394, IDE, USB, SCSI, PCMCIA) share.

#include "platform/wmi/pcidevices.h"
#include "platform/wmi.h"

#include <QStringList>

#include <functional>

namespace qm::linuxwmi {

enum class PciDeviceKind
{
    Other,
    VideoController,      // 03xx: display controllers
    SoundDevice,          // 0401 audio, 0403 HD audio
    Ieee1394Controller,   // 0c00: FireWire
    IdeController,        // 0101 IDE, 0105 ATA, 0106 SATA
    UsbController,        // 0c03, but not prog-if fe (a USB device, no controller)
    ScsiController,       // 0100 SCSI, 0104 RAID, 0107 SAS, 0108 NVM, 0180 other storage
    PcmciaController,     // 0605 PCMCIA bridge, 0607 CardBus bridge
};

PciDeviceKind ClassifyPciDevice(quint32 classCode);
// The PCI devices of one kind, in slot order.
QList<PciDevice> PciDevicesOfKind(const SysRoot &root, PciDeviceKind kind);

// The real sysfs folder of a PCI device (the root folder included); empty when it is gone.
QString PciDeviceFolder(const SysRoot &root, const PciDevice &device);

// The WMI class of PCI controllers: one instance per device of the kind, named from the name
// database, its vendor as Manufacturer, its Windows Plug and Play id as DeviceID and PNPDeviceID. `properties` is the
// class's property list; `protocol` the ProtocolSupported code (0: none); `extra` fills
// further values of an instance.
WmiClassData ReadPciControllerClass(const SysRoot &root, const QString &className, PciDeviceKind kind,
                                    const QStringList &properties, int protocol,
                                    const std::function<void(const PciDevice &, QVariantHash &)> &extra = {});

// The property list of the 1394, IDE, USB and PCMCIA controller classes; without
// ProtocolSupported when the class has no protocol code.
QStringList PciControllerProperties(bool withProtocol);

// Sets Caption, Description, Name (the device's caption), PNPDeviceID and the common device
// values of a PCI device instance.
void SetPciDeviceValues(QVariantHash &instance, const QString &className, const PciDevice &device);

} // namespace qm::linuxwmi
