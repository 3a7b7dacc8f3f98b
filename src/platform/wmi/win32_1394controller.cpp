#include "platform/wmi/pciclasses.h"
#include "platform/wmi/readers.h"

namespace qm::linuxwmi {

// FireWire controllers of the PCI bus; no protocol code.
WmiClassData ReadWin32_1394Controller(const SysRoot &root)
{
    return ReadPciControllerClass(root, QStringLiteral("Win32_1394Controller"), PciDeviceKind::Ieee1394Controller,
                                  PciControllerProperties(false), 0);
}

} // namespace qm::linuxwmi
