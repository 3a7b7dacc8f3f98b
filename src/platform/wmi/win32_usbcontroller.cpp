#include "platform/wmi/pciclasses.h"
#include "platform/wmi/readers.h"

namespace qm::linuxwmi {

// USB host controllers of the PCI bus; protocol 16 (Universal Serial Bus).
WmiClassData ReadWin32_USBController(const SysRoot &root)
{
    return ReadPciControllerClass(root, QStringLiteral("Win32_USBController"), PciDeviceKind::UsbController,
                                  PciControllerProperties(true), 16);
}

} // namespace qm::linuxwmi
