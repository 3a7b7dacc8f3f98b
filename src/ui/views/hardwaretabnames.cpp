/*
 * Holds one compile-time row per hardware category and answers lookups on it. Each row names the
 * tab sheet, the property list, the instance list (nullptr for BIOS, Motherboard, Keyboard and
 * Battery, whose list codes are 0), the box stem and the header or summary value labels, and
 * carries four failure codes. The static_assert after the table checks the row order against the
 * categories at build time. HardwareTabNamesOf finds a row, HardwareLabelName turns a label
 * reference into one of that row's label names, and HardwareCodeText formats a code for a message.
 */
#include "ui/views/hardwaretabnames.h"

namespace qm {

namespace {

// The value labels of the header and summary groups, in the order of the category's labels.
constexpr const char *BiosLabelNames[] = {
    "TntLabelHardwareBIOSCaption",
    "TntLabelHardwareBIOSDescription",
    "TntLabelHardwareBIOSVersion",
    "TntLabelHardwareBIOSMajorVersion",
    "TntLabelHardwareBIOSManufacturer",
    "TntLabelHardwareBIOSMinorVersion",
};
// The first three entries come from the header's constants, so code that names these summary
// labels through the constants and this table spell them the same way.
constexpr const char *MemoryLabelNames[] = {
    MemoryNoOfRamLabel,
    MemoryTotalSizeLabel,
    MemorySlotsLabel,
    "TntLabelHardwareMemoryMaxCapacity",
};
// Every entry is a header constant; the order is count, total, used, free, which a
// HardwareLabelRef position indexes directly.
constexpr const char *HarddiskLabelNames[] = {
    HarddiskCountLabel,
    HarddiskTotalSizeLabel,
    HarddiskUsedSpaceLabel,
    HarddiskFreeSpaceLabel,
};
// Two labels, and the Motherboard row pairs them with a nullptr box stem, so this tab has labels
// but no box of decoded meanings.
constexpr const char *BoardLabelNames[] = {
    "TntLabelHardwareMotherBoardManufacturer",
    "TntLabelHardwareMotherBoardProduct",
};
// Read by the Keyboard row, which also has no instance list.
constexpr const char *KeyboardLabelNames[] = {
    "TntLabelHardwareKeyboardCaption",
    "TntLabelHardwareKeyboardDescription",
};
// Read by the Battery row, which, like BIOS, has both a box stem and value labels.
constexpr const char *BatteryLabelNames[] = {
    "TntLabelHardwareBatteryName",
    "TntLabelHardwareBatteryDeviceID",
};
// The empty span used by every category without labels; HardwareLabelName then returns an empty
// QString for any position.
constexpr std::span<const char *const> NoLabelNames;

// clang-format off
constexpr HardwareTabNames Rows[HardwareCategoryCount] = {
    {Category::BIOS, "TntTabSheetBIOS", "TntListViewHardwareBIOS", nullptr, "BIOS", BiosLabelNames, 0, 90017, 0, 90095},
    {Category::CPU, "TntTabSheetCPU", "ListViewHardwareCPU", "ListViewHardwareCPUList", nullptr, NoLabelNames, 90018, 90019, 90096, 90097},
    {Category::CacheMemory, "TntTabSheetCacheMemory", "ListViewHardwareCacheMemory", "ListViewHardwareCacheMemoryList", "CacheMemory", NoLabelNames, 90020, 90021, 90098, 90099},
    {Category::Memory, "TntTabSheetMemory", "ListViewHardwareMemory", "ListViewHardwareMemoryList", nullptr, MemoryLabelNames, 90022, 90023, 90100, 90101},
    {Category::Harddisk, "TntTabSheetHarddisk", "ListViewHardwareHarddisk", "ListViewHardwareHarddiskList", "Harddisk", HarddiskLabelNames, 90024, 90025, 90102, 90103},
    {Category::LogicalDisk, "TntTabSheetLogicalDisk", "ListViewHardwareLogicalDisk", "ListViewHardwareLogicalDiskList", "LogicalDisk", NoLabelNames, 90026, 90027, 90104, 90105},
    {Category::DVDCDRom, "TntTabSheetCDRom", "ListViewHardwareCDRom", "ListViewHardwareCDRomList", "DVDCDRom", NoLabelNames, 90028, 90029, 90106, 90107},
    {Category::FloppyDrive, "TntTabSheetFloppyDrive", "ListViewHardwareFloppyDrive", "ListViewHardwareFloppyDriveList", "FloppyDrive", NoLabelNames, 90030, 90031, 90108, 90109},
    {Category::TapeDrive, "TntTabSheetTapeDrive", "ListViewHardwareTapeDrive", "ListViewHardwareTapeDriveList", "TapeDrive", NoLabelNames, 90032, 90033, 90110, 90111},
    {Category::Motherboard, "TntTabSheetMotherboard", "TntListViewHardwareMotherboard", nullptr, nullptr, BoardLabelNames, 0, 90034, 0, 90112},
    {Category::Monitor, "TntTabSheetMonitor", "ListViewHardwareMonitor", "ListViewHardwareMonitorList", "Monitor", NoLabelNames, 90035, 90036, 90113, 90114},
    {Category::DisplayCard, "TntTabSheetDisplayCard", "ListViewHardwareDisplayCard", "ListViewHardwareDisplayCardList", "DisplayCard", NoLabelNames, 90037, 90038, 90115, 90116},
    {Category::SoundCard, "TntTabSheetSoundCard", "ListViewHardwareSoundCard", "ListViewHardwareSoundCardList", "SoundCard", NoLabelNames, 90039, 90040, 90117, 90118},
    {Category::NetworkAdapter, "TntTabSheetNetworkCard", "ListViewHardwareNetworkCard", "ListViewHardwareNetworkCardList", "NetworkCard", NoLabelNames, 90041, 90042, 90119, 90120},
    {Category::Modem, "TntTabSheetModemCard", "ListViewHardwareModemCard", "ListViewHardwareModemCardList", "ModemCard", NoLabelNames, 90043, 90044, 90121, 90122},
    {Category::Keyboard, "TntTabSheetKeyboard", "TntListViewHardwareKeyboard", nullptr, "Keyboard", KeyboardLabelNames, 0, 90045, 0, 90123},
    {Category::PointingDevice, "TntTabSheetMouse", "ListViewHardwareMouse", "ListViewHardwareMouseList", "PointingDevices", NoLabelNames, 90046, 90047, 90124, 90125},
    {Category::Printer, "TntTabSheetPrinter", "ListViewHardwarePrinter", "ListViewHardwarePrinterList", "Printer", NoLabelNames, 90048, 90049, 90126, 90127},
    {Category::BUS, "TntTabSheetBUS", "ListViewHardwareBUS", "ListViewHardwareBUSList", "BUS", NoLabelNames, 90050, 90051, 90128, 90129},
    {Category::SystemSlot, "TntTabSheetSystemSlot", "ListViewHardwareSystemSlot", "ListViewHardwareSystemSlotList", "SystemSlot", NoLabelNames, 90052, 90053, 90130, 90131},
    {Category::Controller1394, "TntTabSheet1394Controller", "ListViewHardware1394Controller", "ListViewHardware1394ControllerList", "1394Controller", NoLabelNames, 90054, 90055, 90132, 90133},
    {Category::IDEController, "TntTabSheetIDEController", "ListViewHardwareIDEController", "ListViewHardwareIDEControllerList", "IDEController", NoLabelNames, 90056, 90057, 90134, 90135},
    {Category::USBController, "TntTabSheetUSBController", "ListViewHardwareUSBController", "ListViewHardwareUSBControllerList", "USBController", NoLabelNames, 90058, 90059, 90136, 90137},
    {Category::SCSIController, "TntTabSheetSCSIController", "ListViewHardwareSCSIController", "ListViewHardwareSCSIControllerList", "SCSIController", NoLabelNames, 90060, 90061, 90138, 90139},
    {Category::PCMCIAController, "TntTabSheetPCMCIAController", "ListViewHardwarePCMCIAController", "ListViewHardwarePCMCIAControllerList", "PCMCIAController", NoLabelNames, 90062, 90063, 90140, 90141},
    {Category::SerialPort, "TntTabSheetSerialPort", "ListViewHardwareSerialPort", "ListViewHardwareSerialPortList", "SerialPort", NoLabelNames, 90064, 90065, 90142, 90143},
    {Category::ParallelPort, "TntTabSheetParallelPort", "ListViewHardwareParallelPort", "ListViewHardwareParallelPortList", "ParallelPort", NoLabelNames, 90066, 90067, 90144, 90145},
    {Category::Battery, "TntTabSheetBattery", "ListViewHardwareBattery", nullptr, "Battery", BatteryLabelNames, 0, 90068, 0, 90146},
};
// clang-format on
static_assert(InCategoryOrder(Rows));

} // namespace

// The span views the static table, so it stays valid for the whole run; its rows are in category
// order.
std::span<const HardwareTabNames> HardwareTabNameRows()
{
    return Rows;
}

// Scans the 28 rows in order and returns the first whose category matches.
const HardwareTabNames &HardwareTabNamesOf(Category category)
{
    for (const HardwareTabNames &row : Rows)
        if (row.category == category)
            return row;
    return Rows[0];   // not reached for one of the 28
}

// The position is checked on both ends: for Memory, position 3 gives
// "TntLabelHardwareMemoryMaxCapacity", while 4 or -1 gives an empty QString, as does any position
// on a tab that uses NoLabelNames.
QString HardwareLabelName(HardwareLabelRef label)
{
    const std::span<const char *const> names = HardwareTabNamesOf(label.tab).labelNames;
    return label.position >= 0 && std::size_t(label.position) < names.size()
               ? QString::fromLatin1(names[std::size_t(label.position)])
               : QString();
}

QString HardwareCodeText(int code)
{
    // The code is written in decimal after "ERR", and the trailing " : " leaves room for the
    // message that follows, e.g. 90095 gives "ERR90095 : ".
    return QStringLiteral("ERR%1 : ").arg(code);
}

} // namespace qm
