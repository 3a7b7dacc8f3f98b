/*
 * Gives the benchmark programs one shared list of WMI class names; wsmanhostile_bench walks it
 * with a range-for so that each endpoint answers for every class.
 */
#pragma once

// The 30 WMI classes of a scan, in the order the scans read them.

#include <iterator>

namespace qmbench {

// As an inline variable, every file that includes this header shares one array, and its length
// follows from the initializer alone.
inline const char *const kWmiClasses[] = {
    "Win32_OperatingSystem", "Win32_Process",        "Win32_BIOS",           "Win32_Processor",
    "Win32_CacheMemory",     "Win32_PhysicalMemory", "Win32_DiskDrive",      "Win32_LogicalDisk",
    "Win32_CDROMDrive",      "Win32_FloppyDrive",    "Win32_TapeDrive",      "Win32_BaseBoard",
    "Win32_DesktopMonitor",  "Win32_VideoController", "Win32_SoundDevice",   "Win32_NetworkAdapter",
    "Win32_POTSModem",       "Win32_Keyboard",       "Win32_PointingDevice", "Win32_Printer",
    "Win32_Bus",             "Win32_SystemSlot",     "Win32_1394Controller", "Win32_IDEController",
    "Win32_USBController",   "Win32_SCSIController", "Win32_PCMCIAController", "Win32_SerialPort",
    "Win32_ParallelPort",    "Win32_Battery",
};

} // namespace qmbench
