#include "core/store/hardwarecategories.h"

#include "core/schema/schema.h"

namespace qm {

namespace {

// Box properties, by the tabs that share them.
constexpr const char *BiosBox[] = {"BiosCharacteristics"};
constexpr const char *CacheBox[] = {"CurrentSRAM", "SupportedSRAM"};
constexpr const char *CapabilitiesBox[] = {"Capabilities"};
constexpr const char *PowerBox[] = {"PowerManagementCapabilities"};
constexpr const char *DriveBox[] = {"Capabilities", "PowerManagementCapabilities"};
constexpr const char *DisplayBox[] = {"PowerManagementCapabilities", "AcceleratorCapabilities"};
constexpr const char *PrinterBox[] = {"Capabilities",        "CurrentCapabilities", "DefaultCapabilities",
                                      "LanguagesSupported",  "PaperSizesSupported", "PowerManagementCapabilities"};
constexpr const char *SlotBox[] = {"ConnectorType", "VccMixedVoltageSupport", "VppMixedVoltageSupport"};
constexpr std::span<const char *const> NoBox;

constexpr char PowerHint[] = "Double click to show the meaning of the values of PowerManagementCapabilities...";
constexpr char DriveHint[] =
    "Double click to show the meaning of the values of Capabilities and PowerManagementCapabilities...";
constexpr char PortHint[] = "Double click to show the meaning of the values of Capabilities and \n"
                            "PowerManagementCapabilities...";

constexpr HardwareLabel BiosLabels[] = {
    {"Caption :", "TntLabelHardwareBIOSCaption", "_Caption", true},
    {"Description :", "TntLabelHardwareBIOSDescription", "_Description", true},
    {"BIOS Version :", "TntLabelHardwareBIOSVersion", "_SMBIOSBIOSVersion"},
    {"Major Version :", "TntLabelHardwareBIOSMajorVersion", "_SMBIOSMajorVersion"},
    {"Manufacturer :", "TntLabelHardwareBIOSManufacturer", "_Manufacturer", true},
    {"Minor Version :", "TntLabelHardwareBIOSMinorVersion", "_SMBIOSMinorVersion"},
};
constexpr HardwareLabel MemoryLabels[] = {
    {"No of Ram(s) :", MemoryNoOfRamLabel, nullptr},
    {"Total size :", MemoryTotalSizeLabel, nullptr},
    {"Memory Slots :", MemorySlotsLabel, nullptr},
    {"Max Capacity :", "TntLabelHardwareMemoryMaxCapacity", nullptr, false, false, true},
};
constexpr HardwareLabel HarddiskLabels[] = {
    {"No of Harddisk(s) :", HarddiskCountLabel, nullptr},
    {"Total size :", HarddiskTotalSizeLabel, nullptr},
    {"Used Space :", HarddiskUsedSpaceLabel, nullptr},
    {"Free Space :", HarddiskFreeSpaceLabel, nullptr},
};
constexpr HardwareLabel BoardLabels[] = {
    {"Manufacturer :", "TntLabelHardwareMotherBoardManufacturer", "_Manufacturer", true},
    {"Product :", "TntLabelHardwareMotherBoardProduct", "_Product"},
};
constexpr HardwareLabel KeyboardLabels[] = {
    {"Caption :", "TntLabelHardwareKeyboardCaption", "_Caption", true},
    {"Description :", "TntLabelHardwareKeyboardDescription", "_Description"},
};
constexpr HardwareLabel BatteryLabels[] = {
    {"Name :", "TntLabelHardwareBatteryName", "_Name", true, true},
    {"Device ID :", "TntLabelHardwareBatteryDeviceID", "_DeviceID", false, true},
};
constexpr std::span<const HardwareLabel> NoLabels;

constexpr char MemoryFilter[] =
    "  AND _MemoryType<>10 AND _MemoryType<>11 AND _MemoryType<>12 AND _MemoryType<>13 AND _MemoryType<>14 ";

// clang-format off
constexpr HardwareCategory Categories[HardwareCategoryCount] = {
    {5, "BIOS", "ci_bios", "BIOS", "TntTabSheetBIOS", "TntListViewHardwareBIOS", nullptr, "BIOS", nullptr, "",
     SizeColumn::None, nullptr, BiosBox,
     "Double click to show the meaning of the values of BiosCharacteristics...", BiosLabels, false, 0, 90017, 0, 90095},
    {6, "CPU", "ci_processor", "CPU", "TntTabSheetCPU", "ListViewHardwareCPU", "ListViewHardwareCPUList", nullptr,
     "_Name", "", SizeColumn::None, nullptr, NoBox, nullptr, NoLabels, false, 90018, 90019, 90096, 90097},
    {7, "CacheMemory", "ci_cachememory", "Cache Memory", "TntTabSheetCacheMemory", "ListViewHardwareCacheMemory",
     "ListViewHardwareCacheMemoryList", "CacheMemory", "_Name", "", SizeColumn::Kilobytes, "_InstalledSize", CacheBox,
     "Double click to show the meaning of the values of CurrentSRAM and SupportedSRAM...", NoLabels, false,
     90020, 90021, 90098, 90099},
    {8, "Memory", "ci_physicalmemory", "Memory", "TntTabSheetMemory", "ListViewHardwareMemory",
     "ListViewHardwareMemoryList", nullptr, "_Name", MemoryFilter, SizeColumn::Bytes, "_Capacity", NoBox, nullptr,
     MemoryLabels, false, 90022, 90023, 90100, 90101},
    {9, "Harddisk", "ci_diskdrive", "Harddisk", "TntTabSheetHarddisk", "ListViewHardwareHarddisk",
     "ListViewHardwareHarddiskList", "Harddisk", "_Caption", "", SizeColumn::Bytes, "_Size", CapabilitiesBox,
     "Double click to show the meaning of the values of Capabilities...", HarddiskLabels, false,
     90024, 90025, 90102, 90103},
    {10, "LogicalDisk", "ci_logicaldisk", "Logical Disk", "TntTabSheetLogicalDisk", "ListViewHardwareLogicalDisk",
     "ListViewHardwareLogicalDiskList", "LogicalDisk", "_Name", " AND _MediaType=12", SizeColumn::Bytes, "_Size",
     PowerBox, PowerHint, NoLabels, false, 90026, 90027, 90104, 90105},
    {11, "DVDCD_Rom", "ci_cdromdrive", "DVD/CD-Rom", "TntTabSheetCDRom", "ListViewHardwareCDRom",
     "ListViewHardwareCDRomList", "DVDCDRom", "_Name", "", SizeColumn::None, nullptr, DriveBox, DriveHint, NoLabels,
     false, 90028, 90029, 90106, 90107},
    {12, "FloppyDrive", "ci_floppydrive", "Floppy Drive", "TntTabSheetFloppyDrive", "ListViewHardwareFloppyDrive",
     "ListViewHardwareFloppyDriveList", "FloppyDrive", "_Caption", "", SizeColumn::None, nullptr, DriveBox, DriveHint,
     NoLabels, false, 90030, 90031, 90108, 90109},
    {13, "TapeDrive", "ci_tapedrive", "Tape Drive", "TntTabSheetTapeDrive", "ListViewHardwareTapeDrive",
     "ListViewHardwareTapeDriveList", "TapeDrive", "_Caption", "", SizeColumn::None, nullptr, DriveBox, DriveHint,
     NoLabels, false, 90032, 90033, 90110, 90111},
    {14, "Motherboard", "ci_baseboard", "Motherboard", "TntTabSheetMotherboard", "TntListViewHardwareMotherboard",
     nullptr, nullptr, nullptr, "", SizeColumn::None, nullptr, NoBox, nullptr, BoardLabels, false, 0, 90034, 0, 90112},
    {15, "Monitor", "ci_desktopmonitor", "Monitor", "TntTabSheetMonitor", "ListViewHardwareMonitor",
     "ListViewHardwareMonitorList", "Monitor", "_Name", "", SizeColumn::None, nullptr, PowerBox, PowerHint, NoLabels,
     true, 90035, 90036, 90113, 90114},
    {16, "DisplayCard", "ci_videocontroller", "Display Card", "TntTabSheetDisplayCard", "ListViewHardwareDisplayCard",
     "ListViewHardwareDisplayCardList", "DisplayCard", "_Caption", "", SizeColumn::None, nullptr, DisplayBox,
     "Double click to show the meaning of the values of AcceleratorCapabilities and PowerManagementCapabilities...",
     NoLabels, false, 90037, 90038, 90115, 90116},
    {17, "SoundCard", "ci_sounddevice", "Sound Card", "TntTabSheetSoundCard", "ListViewHardwareSoundCard",
     "ListViewHardwareSoundCardList", "SoundCard", "_Name", "", SizeColumn::None, nullptr, PowerBox, PowerHint,
     NoLabels, false, 90039, 90040, 90117, 90118},
    {18, "NetworkAdapter", "ci_networkadapter", "Network Card", "TntTabSheetNetworkCard", "ListViewHardwareNetworkCard",
     "ListViewHardwareNetworkCardList", "NetworkCard", "_Description", " AND _NetConnectionStatus<>0",
     SizeColumn::None, nullptr, PowerBox, PowerHint, NoLabels, false, 90041, 90042, 90119, 90120},
    {19, "Modem", "ci_potsmoderm", "Modem Card", "TntTabSheetModemCard", "ListViewHardwareModemCard",
     "ListViewHardwareModemCardList", "ModemCard", "_Caption", "", SizeColumn::None, nullptr, PowerBox, PowerHint,
     NoLabels, false, 90043, 90044, 90121, 90122},
    {20, "Keyboard", "ci_keyboard", "Keyboard", "TntTabSheetKeyboard", "TntListViewHardwareKeyboard", nullptr,
     "Keyboard", nullptr, "", SizeColumn::None, nullptr, PowerBox, PowerHint, KeyboardLabels, false, 0, 90045, 0, 90123},
    {21, "PointingDevice", "ci_pointingdevice", "Pointing Devices", "TntTabSheetMouse", "ListViewHardwareMouse",
     "ListViewHardwareMouseList", "PointingDevices", "_Caption", "", SizeColumn::None, nullptr, PowerBox, PowerHint,
     NoLabels, true, 90046, 90047, 90124, 90125},
    {22, "Printer", "ci_printer", "Printer", "TntTabSheetPrinter", "ListViewHardwarePrinter",
     "ListViewHardwarePrinterList", "Printer", "_Caption", "", SizeColumn::None, nullptr, PrinterBox,
     "Double click to show the meaning of the values of Capabilities, \nCurrentCapabilities, DefaultCapabilities, "
     "LanguagesSupported, \nPaperSizesSupported, PowerManagementCapabilities...",
     NoLabels, false, 90048, 90049, 90126, 90127},
    {23, "BUS", "ci_bus", "BUS", "TntTabSheetBUS", "ListViewHardwareBUS", "ListViewHardwareBUSList", "BUS",
     "_DeviceID", "", SizeColumn::None, nullptr, PowerBox, PowerHint, NoLabels, false, 90050, 90051, 90128, 90129},
    {24, "SystemSlot", "ci_systemslot", "System Slot", "TntTabSheetSystemSlot", "ListViewHardwareSystemSlot",
     "ListViewHardwareSystemSlotList", "SystemSlot", "_Tag", "", SizeColumn::None, nullptr, SlotBox,
     "Double click to show the meaning of the values of ConnectorType, \nVccMixedVoltageSupport and "
     "VppMixedVoltageSupport...",
     NoLabels, false, 90052, 90053, 90130, 90131},
    {25, "1394Controller", "ci_1394controller", "1394 Controller", "TntTabSheet1394Controller",
     "ListViewHardware1394Controller", "ListViewHardware1394ControllerList", "1394Controller", "_Name", "",
     SizeColumn::None, nullptr, PowerBox, PowerHint, NoLabels, false, 90054, 90055, 90132, 90133},
    {26, "IDEController", "ci_idecontroller", "IDE Controller", "TntTabSheetIDEController",
     "ListViewHardwareIDEController", "ListViewHardwareIDEControllerList", "IDEController", "_Caption", "",
     SizeColumn::None, nullptr, PowerBox, PowerHint, NoLabels, false, 90056, 90057, 90134, 90135},
    {27, "USBController", "ci_usbcontroller", "USB Controller", "TntTabSheetUSBController",
     "ListViewHardwareUSBController", "ListViewHardwareUSBControllerList", "USBController", "_Caption", "",
     SizeColumn::None, nullptr, PowerBox, PowerHint, NoLabels, false, 90058, 90059, 90136, 90137},
    {28, "SCSIController", "ci_scsicontroller", "SCSI Controller", "TntTabSheetSCSIController",
     "ListViewHardwareSCSIController", "ListViewHardwareSCSIControllerList", "SCSIController", "_Caption", "",
     SizeColumn::None, nullptr, PowerBox, PowerHint, NoLabels, false, 90060, 90061, 90138, 90139},
    {29, "PCMCIAController", "ci_pcmciacontroller", "PCMCIA Controller", "TntTabSheetPCMCIAController",
     "ListViewHardwarePCMCIAController", "ListViewHardwarePCMCIAControllerList", "PCMCIAController", "_Caption", "",
     SizeColumn::None, nullptr, PowerBox, PowerHint, NoLabels, false, 90062, 90063, 90140, 90141},
    {30, "SerialPort", "ci_serialport", "Serial Port", "TntTabSheetSerialPort", "ListViewHardwareSerialPort",
     "ListViewHardwareSerialPortList", "SerialPort", "_Caption", "", SizeColumn::None, nullptr, DriveBox, PortHint,
     NoLabels, false, 90064, 90065, 90142, 90143},
    {31, "ParallelPort", "ci_parallelport", "Parallel Port", "TntTabSheetParallelPort", "ListViewHardwareParallelPort",
     "ListViewHardwareParallelPortList", "ParallelPort", "_Caption", "", SizeColumn::None, nullptr, DriveBox, PortHint,
     NoLabels, false, 90066, 90067, 90144, 90145},
    {32, "Battery", "ci_battery", "Battery", "TntTabSheetBattery", "ListViewHardwareBattery", nullptr, "Battery",
     nullptr, "", SizeColumn::None, nullptr, PowerBox, PowerHint, BatteryLabels, false, 0, 90068, 0, 90146},
};
// clang-format on

} // namespace

std::span<const HardwareCategory> HardwareCategories()
{
    return Categories;
}

const HardwareCategory *FindHardwareCategory(const QString &key)
{
    for (const HardwareCategory &category : Categories)
        if (key == QLatin1String(category.key))
            return &category;
    return nullptr;
}

QString HardwareCodeText(int code)
{
    return QStringLiteral("ERR%1 : ").arg(code);
}

QStringList HardwarePropertyColumns(const HardwareCategory &category)
{
    QStringList columns;
    const schema::Table *table = schema::FindTable(QString::fromLatin1(category.table));
    if (!table)
        return columns;
    const bool cache = QLatin1String(category.key) == QLatin1String("CacheMemory");
    for (const schema::Column &column : table->valueColumns())
        if (!(cache && column.name.compare(QLatin1String("_InstalledSize"), Qt::CaseInsensitive) == 0))
            columns << column.name;
    return columns;
}

QString HardwarePropertyCaption(const QString &column)
{
    QString caption = column;
    while (caption.startsWith(QLatin1Char('_')))
        caption.remove(0, 1);
    while (caption.endsWith(QLatin1Char('_')))   // _Binary_ is the property Binary
        caption.chop(1);
    return caption;
}

QString HardwareListStatement(const HardwareCategory &category, int computerId)
{
    return QStringLiteral("SELECT * FROM %1 WHERE _mostupdate=1%2 AND _computer_id=%3")
        .arg(QLatin1String(category.table), QLatin1String(category.filter))
        .arg(computerId);
}

QString HardwareDetailsStatement(const HardwareCategory &category, qint64 rowId)
{
    return QStringLiteral("SELECT * FROM %1 WHERE _mostupdate=1%2 AND __id=%3")
        .arg(QLatin1String(category.table), QLatin1String(category.filter))
        .arg(rowId);
}

} // namespace qm
