#include "core/categories.h"

#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/systemlog.h"

#include <exception>

namespace qm {

const std::array<InventoryCategoryInfo, InventoryCategoryCount> InventoryCategoryInfos = {{
    {"Win32_OperatingSystem", "Window OS", "WindowOS", true, "ci_operatingsystem"},
    {"Win32_Software", "Installed Software", "InstalledSoftware", true, "ci_installedsoftwares"},
    {"Win32_Pack", "Installed Packs", "InstalledPacks", true, "ci_installedpacks"},
    {"Win32_Process", "Running Services", "RunningServices", true, "ci_process"},
    {"Win32_Driver", "Drivers", "Drivers", true, "ci_driver"},
    {"Win32_BIOS", "BIOS", "BIOS", true, "ci_bios"},
    {"Win32_Processor", "CPU", "CPU", true, "ci_processor"},
    {"Win32_CacheMemory", "Cache Memory", "CacheMemory", true, "ci_cachememory"},
    {"Win32_PhysicalMemory", "Memory", "Memory", true, "ci_physicalmemory"},
    {"Win32_DiskDrive", "Harddisk", "Harddisk", true, "ci_diskdrive"},
    {"Win32_LogicalDisk", "Logical Disk", "LogicalDisk", false, "ci_logicaldisk"},
    {"Win32_CDROMDrive", "DVD/CD-Rom", "DVDCD_Rom", true, "ci_cdromdrive"},
    {"Win32_FloppyDrive", "Floppy Drive", "FloppyDrive", false, "ci_floppydrive"},
    {"Win32_TapeDrive", "Tape Drive", "TapeDrive", false, "ci_tapedrive"},
    {"Win32_BaseBoard", "Motherboard", "Motherboard", true, "ci_baseboard"},
    {"Win32_DesktopMonitor", "Monitor", "Monitor", true, "ci_desktopmonitor"},
    {"Win32_VideoController", "Display Card", "DisplayCard", false, "ci_videocontroller"},
    {"Win32_SoundDevice", "Sound Card", "SoundCard", false, "ci_sounddevice"},
    {"Win32_NetworkAdapter", "Network Adapter", "NetworkAdapter", true, "ci_networkadapter"},
    {"Win32_POTSModem", "Modem", "Modem", false, "ci_potsmoderm"},
    {"Win32_Keyboard", "Keyboard", "Keyboard", false, "ci_keyboard"},
    {"Win32_PointingDevice", "Pointing Device", "PointingDevice", false, "ci_pointingdevice"},
    {"Win32_Printer", "Printer", "Printer", false, "ci_printer"},
    {"Win32_Bus", "BUS", "BUS", false, "ci_bus"},
    {"Win32_SystemSlot", "System Slot", "SystemSlot", false, "ci_systemslot"},
    {"Win32_1394Controller", "1394 Controller", "1394Controller", false, "ci_1394controller"},
    {"Win32_IDEController", "IDE Controller", "IDEController", false, "ci_idecontroller"},
    {"Win32_USBController", "USB Controller", "USBController", false, "ci_usbcontroller"},
    {"Win32_SCSIController", "SCSI Controller", "SCSIController", false, "ci_scsicontroller"},
    {"Win32_PCMCIAController", "PCMCIA Controller", "PCMCIAController", false, "ci_pcmciacontroller"},
    {"Win32_SerialPort", "Serial Port", "SerialPort", false, "ci_serialport"},
    {"Win32_ParallelPort", "Parallel Port", "ParallelPort", false, "ci_parallelport"},
    {"Win32_Battery", "Battery", "Battery", false, "ci_battery"},
}};

void AssignInventoryCategoryNames()
{
    for (int i = 0; i < InventoryCategoryCount; ++i) {
        InventoryCategories[i].DisplayName = QString::fromUtf8(InventoryCategoryInfos[i].DisplayName);
        InventoryCategories[i].Key = QString::fromUtf8(InventoryCategoryInfos[i].Key);
    }
}

void FreeResultArrays()
{
    try {
        for (auto &table : ResultArrays)
            table.clear();
        ResultArrayCounts.fill(0);
    } catch (const std::exception &e) {
        ShowErrorBox(WithFailure(ERR01201, QString::fromUtf8(e.what())));
        WriteSystemLog(QString::fromUtf8(ERR01201), LogLevelError);
    }
}

} // namespace qm
