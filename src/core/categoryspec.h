#pragma once

// The 33 inventory categories, each described once: `Category` names them in the fixed
// category order (the order of the inventory tables, of the settings sections, of the Options
// dialog's check list and of the sections of an inventory document), and `CategorySpecs` holds
// one constant row per category. Every other table keyed by category holds a `Category` in its
// rows and checks its order or size at compile time with the helpers below.
//
// Pure constant data: no Qt, readable from any thread.

#include <array>
#include <cstddef>
#include <span>

namespace qm {

enum class Category {
    WindowOS,
    InstalledSoftware,
    InstalledPacks,
    RunningServices,
    Drivers,
    BIOS,
    CPU,
    CacheMemory,
    Memory,
    Harddisk,
    LogicalDisk,
    DVDCDRom,
    FloppyDrive,
    TapeDrive,
    Motherboard,
    Monitor,
    DisplayCard,
    SoundCard,
    NetworkAdapter,
    Modem,
    Keyboard,
    PointingDevice,
    Printer,
    BUS,
    SystemSlot,
    Controller1394,
    IDEController,
    USBController,
    SCSIController,
    PCMCIAController,
    SerialPort,
    ParallelPort,
    Battery,
};

// The number of categories: the last one's position plus one.
inline constexpr int CategoryCount = int(Category::Battery) + 1;

// A category's position in category order, for arrays indexed by category.
constexpr std::size_t CategoryIndex(Category category)
{
    return std::size_t(category);
}

// How a column's value text becomes the value of the statement.
enum class InventoryValueRule
{
    Text,          // quoted as read
    Number,        // NormalizeFlag, bare
    Raw,           // bare as read, without NormalizeFlag (empty or "NULL" give 0, true/false 1/0)
    CleanedText,   // CleanSqlText, between double quotes as it is
    FlagText,      // NormalizeFlag, quoted
    LimitedText,   // LimitText256, quoted
};

// A column of a category's table whose value is written otherwise than its type says (a
// numeric column is written bare, a text column quoted as read).
struct ColumnWrite
{
    const char *column;   // as the table declares it
    InventoryValueRule rule;
};

// The categories' columns of their own write form.
inline constexpr ColumnWrite WindowOSWrites[] = {
    {"_Name", InventoryValueRule::CleanedText},
    {"_SystemDirectory", InventoryValueRule::CleanedText},
    {"_SystemDrive", InventoryValueRule::CleanedText},
    {"_WindowsDirectory", InventoryValueRule::CleanedText},
};
inline constexpr ColumnWrite RunningServicesWrites[] = {
    {"_CommandLine", InventoryValueRule::CleanedText},
    {"_SessionId", InventoryValueRule::Raw},
};
inline constexpr ColumnWrite ModemWrites[] = {
    {"_InactivityScale", InventoryValueRule::CleanedText},
    {"_PortSubClass", InventoryValueRule::CleanedText},
};
inline constexpr ColumnWrite CPUWrites[] = {
    {"_PowerManagementSupported", InventoryValueRule::Raw},
    {"_Revision", InventoryValueRule::Raw},
    {"_StatusInfo", InventoryValueRule::Raw},
};
inline constexpr ColumnWrite NetworkAdapterWrites[] = {
    {"_CreationClassName", InventoryValueRule::FlagText},
};
inline constexpr ColumnWrite InstalledSoftwareWrites[] = {
    {"_DisplayName", InventoryValueRule::LimitedText},
    {"_DisplayVersion", InventoryValueRule::LimitedText},
    {"_Publisher", InventoryValueRule::LimitedText},
};

// The constant description of one category.
struct CategorySpec
{
    Category category;
    const char *RecordType;      // the WMI class, or Win32_Software / Win32_Pack / Win32_Driver
    const char *DisplayName;     // the name in the windows and the section in SysInit.ini
    const char *Key;             // the name in the report templates and the views
    bool ShowDefault;            // whether the views show it when the settings do not say
    const char *Table;           // the ci_ table that holds the category's rows
    const char *RecordElement;   // the record element of the inventory document, before
                                 // ReplaceSeparators (" 1394_Controller" is written "_1394_Controller")
    std::span<const ColumnWrite> Writes = {};   // the columns written otherwise than their type says
};

// clang-format off
inline constexpr std::array<CategorySpec, CategoryCount> CategorySpecs = {{
    {Category::WindowOS, "Win32_OperatingSystem", "Window OS", "WindowOS", true, "ci_operatingsystem", "Window_OS", WindowOSWrites},
    {Category::InstalledSoftware, "Win32_Software", "Installed Software", "InstalledSoftware", true, "ci_installedsoftwares", "Installed_Software", InstalledSoftwareWrites},
    {Category::InstalledPacks, "Win32_Pack", "Installed Packs", "InstalledPacks", true, "ci_installedpacks", "Installed_Packs", InstalledSoftwareWrites},
    {Category::RunningServices, "Win32_Process", "Running Services", "RunningServices", true, "ci_process", "Running_Services", RunningServicesWrites},
    {Category::Drivers, "Win32_Driver", "Drivers", "Drivers", true, "ci_driver", "Drivers"},
    {Category::BIOS, "Win32_BIOS", "BIOS", "BIOS", true, "ci_bios", "BIOS"},
    {Category::CPU, "Win32_Processor", "CPU", "CPU", true, "ci_processor", "CPU", CPUWrites},
    {Category::CacheMemory, "Win32_CacheMemory", "Cache Memory", "CacheMemory", true, "ci_cachememory", "Cache_Memory"},
    {Category::Memory, "Win32_PhysicalMemory", "Memory", "Memory", true, "ci_physicalmemory", "Memory"},
    {Category::Harddisk, "Win32_DiskDrive", "Harddisk", "Harddisk", true, "ci_diskdrive", "Harddisk"},
    {Category::LogicalDisk, "Win32_LogicalDisk", "Logical Disk", "LogicalDisk", false, "ci_logicaldisk", "Logical_Disk"},
    {Category::DVDCDRom, "Win32_CDROMDrive", "DVD/CD-Rom", "DVDCD_Rom", true, "ci_cdromdrive", "DVD_CD-Rom"},
    {Category::FloppyDrive, "Win32_FloppyDrive", "Floppy Drive", "FloppyDrive", false, "ci_floppydrive", "Floppy_Drive"},
    {Category::TapeDrive, "Win32_TapeDrive", "Tape Drive", "TapeDrive", false, "ci_tapedrive", "Tape_Drive"},
    {Category::Motherboard, "Win32_BaseBoard", "Motherboard", "Motherboard", true, "ci_baseboard", "Motherboard"},
    {Category::Monitor, "Win32_DesktopMonitor", "Monitor", "Monitor", true, "ci_desktopmonitor", "Monitor"},
    {Category::DisplayCard, "Win32_VideoController", "Display Card", "DisplayCard", false, "ci_videocontroller", "Display_Card"},
    {Category::SoundCard, "Win32_SoundDevice", "Sound Card", "SoundCard", false, "ci_sounddevice", "Sound_Card"},
    {Category::NetworkAdapter, "Win32_NetworkAdapter", "Network Adapter", "NetworkAdapter", true, "ci_networkadapter", "Network_Adapter", NetworkAdapterWrites},
    {Category::Modem, "Win32_POTSModem", "Modem", "Modem", false, "ci_potsmoderm", "Modem", ModemWrites},
    {Category::Keyboard, "Win32_Keyboard", "Keyboard", "Keyboard", false, "ci_keyboard", "Keyboard"},
    {Category::PointingDevice, "Win32_PointingDevice", "Pointing Device", "PointingDevice", false, "ci_pointingdevice", "Pointing_Device"},
    {Category::Printer, "Win32_Printer", "Printer", "Printer", false, "ci_printer", "Printer"},
    {Category::BUS, "Win32_Bus", "BUS", "BUS", false, "ci_bus", "BUS"},
    {Category::SystemSlot, "Win32_SystemSlot", "System Slot", "SystemSlot", false, "ci_systemslot", "System_Slot"},
    {Category::Controller1394, "Win32_1394Controller", "1394 Controller", "1394Controller", false, "ci_1394controller", " 1394_Controller"},
    {Category::IDEController, "Win32_IDEController", "IDE Controller", "IDEController", false, "ci_idecontroller", "IDE_Controller"},
    {Category::USBController, "Win32_USBController", "USB Controller", "USBController", false, "ci_usbcontroller", "USB_Controller"},
    {Category::SCSIController, "Win32_SCSIController", "SCSI Controller", "SCSIController", false, "ci_scsicontroller", "SCSI_Controller"},
    {Category::PCMCIAController, "Win32_PCMCIAController", "PCMCIA Controller", "PCMCIAController", false, "ci_pcmciacontroller", "PCMCIA_Controller"},
    {Category::SerialPort, "Win32_SerialPort", "Serial Port", "SerialPort", false, "ci_serialport", "Serial_Port"},
    {Category::ParallelPort, "Win32_ParallelPort", "Parallel Port", "ParallelPort", false, "ci_parallelport", "Parallel_Port"},
    {Category::Battery, "Win32_Battery", "Battery", "Battery", false, "ci_battery", "Battery"},
}};
// clang-format on

// The row of a category.
constexpr const CategorySpec &SpecOf(Category category)
{
    return CategorySpecs[CategoryIndex(category)];
}

// Whether a table of rows with a `category` member has one row per category, in category
// order (row i describes Category(i)).
template <class Rows>
constexpr bool CoversEveryCategory(const Rows &rows)
{
    std::size_t position = 0;
    for (const auto &row : rows) {
        if (CategoryIndex(row.category) != position)
            return false;
        ++position;
    }
    return position == std::size_t(CategoryCount);
}

// Whether the categories of a table's rows rise strictly: each category at most once, in
// category order (the tables that describe some of the categories).
template <class Rows>
constexpr bool InCategoryOrder(const Rows &rows)
{
    bool first = true;
    Category last{};
    for (const auto &row : rows) {
        if (!first && CategoryIndex(row.category) <= CategoryIndex(last))
            return false;
        first = false;
        last = row.category;
    }
    return true;
}

static_assert(CoversEveryCategory(CategorySpecs), "one spec row per category, in category order");

} // namespace qm
