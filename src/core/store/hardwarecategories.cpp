/*
 * Holds one constant HardwareCategory per hardware tab, and the functions that read it. The table
 * is checked at compile time: InCategoryOrder keeps the entries in Category order, and the
 * static_asserts tie the label positions the header exports to the captions they must find. At run
 * time the entries are only read. FindHardwareCategory picks one by key, HardwarePropertyColumns
 * asks the schema for its table's value columns, and the two statement builders paste the entry's
 * table and filter around a computer id or a row id.
 */
#include "core/store/hardwarecategories.h"

#include "core/schema/schema.h"

#include <string_view>

namespace qm {

namespace {

// Box properties, by the tabs that share them.
constexpr const char *BiosBox[] = {"BiosCharacteristics"};
// Several categories share one array; for example, many devices use PowerBox, and the drives and
// both ports use DriveBox. An entry holds only a view of the array.
constexpr const char *CacheBox[] = {"CurrentSRAM", "SupportedSRAM"};
constexpr const char *CapabilitiesBox[] = {"Capabilities"};
constexpr const char *PowerBox[] = {"PowerManagementCapabilities"};
constexpr const char *DriveBox[] = {"Capabilities", "PowerManagementCapabilities"};
constexpr const char *DisplayBox[] = {"PowerManagementCapabilities", "AcceleratorCapabilities"};
constexpr const char *PrinterBox[] = {"Capabilities",        "CurrentCapabilities", "DefaultCapabilities",
                                      "LanguagesSupported",  "PaperSizesSupported", "PowerManagementCapabilities"};
constexpr const char *SlotBox[] = {"ConnectorType", "VccMixedVoltageSupport", "VppMixedVoltageSupport"};
// An empty view for the categories without box properties.
constexpr std::span<const char *const> NoBox;

// These hint texts are used by more than one entry; a category with a hint of its own writes it
// inline in Categories.
constexpr char PowerHint[] = "Double click to show the meaning of the values of PowerManagementCapabilities...";
constexpr char DriveHint[] =
    "Double click to show the meaning of the values of Capabilities and PowerManagementCapabilities...";
// The same words as DriveHint but broken by a newline; only the two port entries use it.
constexpr char PortHint[] = "Double click to show the meaning of the values of Capabilities and \n"
                            "PowerManagementCapabilities...";

// Each label pairs a caption with the column its value comes from; the trailing flags take their
// defaults where they are left out.
constexpr HardwareLabel BiosLabels[] = {
    {"Caption :", "_Caption", true},
    {"Description :", "_Description", true},
    {"BIOS Version :", "_SMBIOSBIOSVersion"},
    {"Major Version :", "_SMBIOSMajorVersion"},
    {"Manufacturer :", "_Manufacturer", true},
    {"Minor Version :", "_SMBIOSMinorVersion"},
};
// None of these labels names a column. The header's MemoryTotalSize and MemorySlots address them
// by position, which the static_asserts below guard.
constexpr HardwareLabel MemoryLabels[] = {
    {"No of Ram(s) :", nullptr},
    {"Total size :", nullptr},
    {"Memory Slots :", nullptr},
    {"Max Capacity :", nullptr, false, false, true},
};
// These labels have no columns either; HarddiskCount and HarddiskFreeSpace address two of them by
// position.
constexpr HardwareLabel HarddiskLabels[] = {
    {"No of Harddisk(s) :", nullptr},
    {"Total size :", nullptr},
    {"Used Space :", nullptr},
    {"Free Space :", nullptr},
};
constexpr HardwareLabel BoardLabels[] = {
    {"Manufacturer :", "_Manufacturer", true},
    {"Product :", "_Product"},
};
constexpr HardwareLabel KeyboardLabels[] = {
    {"Caption :", "_Caption", true},
    {"Description :", "_Description"},
};
constexpr HardwareLabel BatteryLabels[] = {
    {"Name :", "_Name", true, true},
    {"Device ID :", "_DeviceID", false, true},
};
// An empty view for the categories with no fixed labels.
constexpr std::span<const HardwareLabel> NoLabels;

// A filter starts with spaces and AND because the statement builders insert it straight after
// "_mostupdate=1". This one leaves out _MemoryType values 10 to 14, as " AND _MediaType=12" does
// for Logical Disk.
constexpr char MemoryFilter[] =
    "  AND _MemoryType<>10 AND _MemoryType<>11 AND _MemoryType<>12 AND _MemoryType<>13 AND _MemoryType<>14 ";

// clang-format off
constexpr HardwareCategory Categories[HardwareCategoryCount] = {
    {Category::BIOS, "BIOS", nullptr, "",
     SizeColumn::None, nullptr, BiosBox,
     "Double click to show the meaning of the values of BiosCharacteristics...", BiosLabels, false},
    {Category::CPU, "CPU", "_Name", "", SizeColumn::None, nullptr, NoBox, nullptr, NoLabels, false},
    {Category::CacheMemory, "Cache Memory", "_Name", "", SizeColumn::Kilobytes, "_InstalledSize", CacheBox,
     "Double click to show the meaning of the values of CurrentSRAM and SupportedSRAM...", NoLabels, false},
    {Category::Memory, "Memory", "_Name", MemoryFilter, SizeColumn::Bytes, "_Capacity", NoBox, nullptr,
     MemoryLabels, false},
    {Category::Harddisk, "Harddisk", "_Caption", "", SizeColumn::Bytes, "_Size", CapabilitiesBox,
     "Double click to show the meaning of the values of Capabilities...", HarddiskLabels, false},
    {Category::LogicalDisk, "Logical Disk", "_Name", " AND _MediaType=12", SizeColumn::Bytes, "_Size",
     PowerBox, PowerHint, NoLabels, false},
    {Category::DVDCDRom, "DVD/CD-Rom", "_Name", "", SizeColumn::None, nullptr, DriveBox, DriveHint, NoLabels,
     false},
    {Category::FloppyDrive, "Floppy Drive", "_Caption", "", SizeColumn::None, nullptr, DriveBox, DriveHint,
     NoLabels, false},
    {Category::TapeDrive, "Tape Drive", "_Caption", "", SizeColumn::None, nullptr, DriveBox, DriveHint,
     NoLabels, false},
    {Category::Motherboard, "Motherboard", nullptr, "", SizeColumn::None, nullptr, NoBox, nullptr, BoardLabels, false},
    {Category::Monitor, "Monitor", "_Name", "", SizeColumn::None, nullptr, PowerBox, PowerHint, NoLabels,
     true},
    {Category::DisplayCard, "Display Card", "_Caption", "", SizeColumn::None, nullptr, DisplayBox,
     "Double click to show the meaning of the values of AcceleratorCapabilities and PowerManagementCapabilities...",
     NoLabels, false},
    {Category::SoundCard, "Sound Card", "_Name", "", SizeColumn::None, nullptr, PowerBox, PowerHint,
     NoLabels, false},
    {Category::NetworkAdapter, "Network Card", "_Description", " AND _NetConnectionStatus<>0",
     SizeColumn::None, nullptr, PowerBox, PowerHint, NoLabels, false},
    {Category::Modem, "Modem Card", "_Caption", "", SizeColumn::None, nullptr, PowerBox, PowerHint,
     NoLabels, false},
    {Category::Keyboard, "Keyboard", nullptr, "", SizeColumn::None, nullptr, PowerBox, PowerHint, KeyboardLabels, false},
    {Category::PointingDevice, "Pointing Devices", "_Caption", "", SizeColumn::None, nullptr, PowerBox, PowerHint,
     NoLabels, true},
    {Category::Printer, "Printer", "_Caption", "", SizeColumn::None, nullptr, PrinterBox,
     "Double click to show the meaning of the values of Capabilities, \nCurrentCapabilities, DefaultCapabilities, "
     "LanguagesSupported, \nPaperSizesSupported, PowerManagementCapabilities...",
     NoLabels, false},
    {Category::BUS, "BUS", "_DeviceID", "", SizeColumn::None, nullptr, PowerBox, PowerHint, NoLabels, false},
    {Category::SystemSlot, "System Slot", "_Tag", "", SizeColumn::None, nullptr, SlotBox,
     "Double click to show the meaning of the values of ConnectorType, \nVccMixedVoltageSupport and "
     "VppMixedVoltageSupport...",
     NoLabels, false},
    {Category::Controller1394, "1394 Controller", "_Name", "",
     SizeColumn::None, nullptr, PowerBox, PowerHint, NoLabels, false},
    {Category::IDEController, "IDE Controller", "_Caption", "",
     SizeColumn::None, nullptr, PowerBox, PowerHint, NoLabels, false},
    {Category::USBController, "USB Controller", "_Caption", "",
     SizeColumn::None, nullptr, PowerBox, PowerHint, NoLabels, false},
    {Category::SCSIController, "SCSI Controller", "_Caption", "",
     SizeColumn::None, nullptr, PowerBox, PowerHint, NoLabels, false},
    {Category::PCMCIAController, "PCMCIA Controller", "_Caption", "",
     SizeColumn::None, nullptr, PowerBox, PowerHint, NoLabels, false},
    {Category::SerialPort, "Serial Port", "_Caption", "", SizeColumn::None, nullptr, DriveBox, PortHint,
     NoLabels, false},
    {Category::ParallelPort, "Parallel Port", "_Caption", "", SizeColumn::None, nullptr, DriveBox, PortHint,
     NoLabels, false},
    {Category::Battery, "Battery", nullptr, "", SizeColumn::None, nullptr, PowerBox, PowerHint, BatteryLabels, false},
};
// InCategoryOrder is evaluated on the whole table at compile time, so a misplaced entry stops the
// build.
static_assert(InCategoryOrder(Categories));
// These checks pin each position constant to its caption, so reordering MemoryLabels or
// HarddiskLabels without moving the constants fails the build.
static_assert(std::string_view(MemoryLabels[MemoryTotalSize.position].caption) == "Total size :");
static_assert(std::string_view(MemoryLabels[MemorySlots.position].caption) == "Memory Slots :");
static_assert(std::string_view(HarddiskLabels[HarddiskCount.position].caption) == "No of Harddisk(s) :");
static_assert(std::string_view(HarddiskLabels[HarddiskFreeSpace.position].caption) == "Free Space :");
// clang-format on

} // namespace

std::span<const HardwareCategory> HardwareCategories()
{
    // The view covers a table with static storage, so it stays valid for the whole run.
    return Categories;
}

const HardwareCategory *FindHardwareCategory(const QString &key)
{
    // A linear, case-sensitive comparison of the whole key; a key that differs only in case finds
    // nothing and gives nullptr.
    for (const HardwareCategory &category : Categories)
        if (key == QLatin1String(category.key()))
            return &category;
    return nullptr;
}

QStringList HardwarePropertyColumns(const HardwareCategory &category)
{
    QStringList columns;
    const schema::Table *table = schema::FindTable(QString::fromLatin1(category.table()));
    // An unknown table gives an empty list, not an error.
    if (!table)
        return columns;
    // Only Cache Memory drops a column: _InstalledSize, matched without regard to case, which is
    // its size column in Categories. Other categories keep their size columns.
    const bool cache = category.category == Category::CacheMemory;
    for (const schema::Column &column : table->valueColumns())
        if (!(cache && column.name.compare(QLatin1String("_InstalledSize"), Qt::CaseInsensitive) == 0))
            columns << column.name;
    return columns;
}

QString HardwarePropertyCaption(const QString &column)
{
    QString caption = column;
    // All leading and then all trailing underscores go: "__id" gives "id" and "_Binary_" gives
    // "Binary". A name made only of underscores gives an empty caption.
    while (caption.startsWith(QLatin1Char('_')))
        caption.remove(0, 1);
    while (caption.endsWith(QLatin1Char('_')))   // _Binary_ is the property Binary
        caption.chop(1);
    return caption;
}

QString HardwareListStatement(const HardwareCategory &category, int computerId)
{
    // The table and filter fill %1 and %2 together, then the id fills %3. Logical Disk and
    // computer 5 give "... WHERE _mostupdate=1 AND _MediaType=12 AND _computer_id=5".
    return QStringLiteral("SELECT * FROM %1 WHERE _mostupdate=1%2 AND _computer_id=%3")
        .arg(QLatin1String(category.table()), QLatin1String(category.filter))
        .arg(computerId);
}

QString HardwareDetailsStatement(const HardwareCategory &category, qint64 rowId)
{
    // The same text as the list statement, but it chooses one row by __id while keeping the filter
    // and _mostupdate=1, so a row outside them is not found.
    return QStringLiteral("SELECT * FROM %1 WHERE _mostupdate=1%2 AND __id=%3")
        .arg(QLatin1String(category.table()), QLatin1String(category.filter))
        .arg(rowId);
}

} // namespace qm
