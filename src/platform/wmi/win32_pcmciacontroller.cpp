#include "platform/wmi/pciclasses.h"
#include "platform/wmi/readers.h"

namespace qm::linuxwmi {

// PCMCIA and CardBus bridges of the PCI bus; protocol 15 (PCMCIA).
WmiClassData ReadWin32_PCMCIAController(const SysRoot &root)
{
    return ReadPciControllerClass(root, QStringLiteral("Win32_PCMCIAController"), PciDeviceKind::PcmciaController,
                                  PciControllerProperties(true), 15);
}

} // namespace qm::linuxwmi
