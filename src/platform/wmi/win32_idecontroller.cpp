#include "platform/wmi/pciclasses.h"
#include "platform/wmi/readers.h"

namespace qm::linuxwmi {

// IDE, ATA and SATA controllers of the PCI bus; protocol 37 (IDE).
WmiClassData ReadWin32_IDEController(const SysRoot &root)
{
    return ReadPciControllerClass(root, QStringLiteral("Win32_IDEController"), PciDeviceKind::IdeController,
                                  PciControllerProperties(true), 37);
}

} // namespace qm::linuxwmi
