#pragma once

// The class readers of the Linux WMI provider, one source file each (win32_<class>.cpp).

#include "platform/wmi/linuxwmiprovider.h"

namespace qm::linuxwmi {

// The operating system, processes, firmware, processors, caches, memory modules, main board,
// disks, mounted file systems and network interfaces.
WmiClassData ReadWin32_OperatingSystem(const SysRoot &root);
WmiClassData ReadWin32_Process(const SysRoot &root);
WmiClassData ReadWin32_BIOS(const SysRoot &root);
WmiClassData ReadWin32_Processor(const SysRoot &root);
WmiClassData ReadWin32_CacheMemory(const SysRoot &root);
WmiClassData ReadWin32_PhysicalMemory(const SysRoot &root);
WmiClassData ReadWin32_BaseBoard(const SysRoot &root);
WmiClassData ReadWin32_DiskDrive(const SysRoot &root);
WmiClassData ReadWin32_LogicalDisk(const SysRoot &root);
WmiClassData ReadWin32_NetworkAdapter(const SysRoot &root);

// Removable and tape drives, monitors, PCI display and sound devices, input devices,
// printers, buses, slots, PCI controllers, ports and batteries.
WmiClassData ReadWin32_CDROMDrive(const SysRoot &root);
WmiClassData ReadWin32_FloppyDrive(const SysRoot &root);
WmiClassData ReadWin32_TapeDrive(const SysRoot &root);
WmiClassData ReadWin32_DesktopMonitor(const SysRoot &root);
WmiClassData ReadWin32_VideoController(const SysRoot &root);
WmiClassData ReadWin32_SoundDevice(const SysRoot &root);
WmiClassData ReadWin32_Keyboard(const SysRoot &root);
WmiClassData ReadWin32_PointingDevice(const SysRoot &root);
WmiClassData ReadWin32_Printer(const SysRoot &root);
WmiClassData ReadWin32_Bus(const SysRoot &root);
WmiClassData ReadWin32_SystemSlot(const SysRoot &root);
WmiClassData ReadWin32_1394Controller(const SysRoot &root);
WmiClassData ReadWin32_IDEController(const SysRoot &root);
WmiClassData ReadWin32_USBController(const SysRoot &root);
WmiClassData ReadWin32_SCSIController(const SysRoot &root);
WmiClassData ReadWin32_PCMCIAController(const SysRoot &root);
WmiClassData ReadWin32_SerialPort(const SysRoot &root);
WmiClassData ReadWin32_ParallelPort(const SysRoot &root);
WmiClassData ReadWin32_Battery(const SysRoot &root);

} // namespace qm::linuxwmi
