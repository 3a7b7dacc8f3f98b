/*
 * Builds the table that pairs stored inventory properties with the decoders that turn their codes
 * into text, and answers lookups against it for view rows, the meaning box and the report. The
 * table is built once, on first use, from each category's group flags (shared device, power-list
 * and protocol pairings) followed by that category's own pairings. Lookups walk it in order and
 * take the first case-insensitive match of category and property. A pairing's uses bits decide
 * where it applies, and GetDecodedPropertyValue reads a property from the stored result tables and
 * sends it through the report path.
 */
#include "inventory/propertypairing.h"

#include "inventory/decoders.h"
#include "platform/textutil.h"

#include <QList>

namespace qm {

namespace {

// Default uses of Value: the decoded text shows both in view rows and in the report.
constexpr unsigned ViewsAndReport = ViewRow | Report;
// Default uses of List: the list is spelled out in the meaning box and in the report, never in a
// view row.
constexpr unsigned BoxAndReport = MeaningBox | Report;

// Fills only the value decoder slot, leaving the list decoder and size formatter null, so the view
// and report paths call the value decoder.
constexpr PropertyPairing Value(const char *category, const char *property, ValueDecoder decoder,
                                unsigned uses = ViewsAndReport)
{
    return {category, property, decoder, nullptr, nullptr, uses};
}

// Fills only the list decoder slot; DecodeForReport checks the list decoder first, so a list
// pairing is always decoded as a list.
constexpr PropertyPairing List(const char *category, const char *property, ListDecoder decoder,
                               unsigned uses = BoxAndReport)
{
    return {category, property, nullptr, decoder, nullptr, uses};
}

// Pairings that many categories share.
enum PairingGroup : unsigned {
    // The flags are distinct bits so a category can OR several of them, as DisplayCard does with
    // all three.
    DeviceTrio = 1,  // Availability, ConfigManagerErrorCode, StatusInfo
    PowerList = 2,   // PowerManagementCapabilities as a list
    Protocol = 4,    // ProtocolSupported
};

// One row of PairedCategories; groups is an OR of PairingGroup bits and may be zero for a category
// that has only its own pairings.
struct CategoryGroups
{
    // Compared to OwnPairings keys with case-sensitive qstrcmp in BuildPairings, so both spellings
    // must match exactly.
    const char *categoryKey;
    unsigned groups;
};

// The paired categories in category order (InstalledSoftware, InstalledPacks, RunningServices,
// Drivers and Motherboard have no pairing) with the groups they take.
constexpr CategoryGroups PairedCategories[] = {
    {"WindowOS", 0},
    {"BIOS", 0},
    {"CPU", DeviceTrio},
    {"CacheMemory", DeviceTrio},
    {"Memory", 0},
    {"Harddisk", DeviceTrio},
    {"LogicalDisk", DeviceTrio},
    {"DVDCD_Rom", DeviceTrio | PowerList},
    {"FloppyDrive", DeviceTrio | PowerList},
    {"TapeDrive", DeviceTrio | PowerList},
    {"Monitor", DeviceTrio | PowerList},
    {"DisplayCard", DeviceTrio | PowerList | Protocol},
    {"SoundCard", DeviceTrio | PowerList},
    {"NetworkAdapter", DeviceTrio | PowerList},
    {"Modem", DeviceTrio | PowerList},
    {"Keyboard", DeviceTrio | PowerList},
    {"PointingDevice", DeviceTrio | PowerList},
    {"Printer", DeviceTrio | PowerList},
    {"BUS", DeviceTrio | PowerList},
    {"SystemSlot", 0},
    {"1394Controller", DeviceTrio | PowerList | Protocol},
    {"IDEController", DeviceTrio | PowerList | Protocol},
    {"USBController", DeviceTrio | PowerList | Protocol},
    {"SCSIController", DeviceTrio | PowerList | Protocol},
    {"PCMCIAController", DeviceTrio | PowerList | Protocol},
    {"SerialPort", DeviceTrio | PowerList | Protocol},
    {"ParallelPort", DeviceTrio | PowerList | Protocol},
    {"Battery", DeviceTrio | PowerList},
};

// The pairings of single categories, in category order.
constexpr PropertyPairing OwnPairings[] = {
    Value("WindowOS", "DataExecutionPrevention_SupportPolicy", DecodeDataExecutionPreventionSupportPolicy),
    Value("WindowOS", "ForegroundApplicationBoost", DecodeForegroundApplicationBoost),
    Value("WindowOS", "LargeSystemCache", DecodeLargeSystemCache),
    Value("WindowOS", "OperatingSystemSKU", DecodeOperatingSystemSku),
    Value("WindowOS", "OSLanguage", DecodeOsLanguage),
    Value("WindowOS", "OSProductSuite", DecodeOsProductSuite),
    Value("WindowOS", "OSType", DecodeOsType),
    Value("WindowOS", "ProductType", DecodeProductType),
    Value("WindowOS", "QuantumLength", DecodeQuantumLength),
    Value("WindowOS", "QuantumType", DecodeQuantumType),
    Value("WindowOS", "SuiteMask", DecodeSuiteMask),
    Value("WindowOS", "InstallDate", FormatWmiDateTime),
    Value("WindowOS", "LastBootUpTime", FormatWmiDateTime),
    Value("WindowOS", "LocalDateTime", FormatWmiDateTime),
    Value("WindowOS", "FreePhysicalMemory", FormatKilobytes),
    Value("WindowOS", "FreeSpaceInPagingFiles", FormatKilobytes),
    Value("WindowOS", "FreeVirtualMemory", FormatKilobytes),
    Value("WindowOS", "MaxProcessMemorySize", FormatKilobytes),
    Value("WindowOS", "SizeStoredInPagingFiles", FormatKilobytes),
    Value("WindowOS", "TotalSwapSpaceSize", FormatKilobytes),
    Value("WindowOS", "TotalVirtualMemorySize", FormatKilobytes),
    Value("WindowOS", "TotalVisibleMemorySize", FormatKilobytes),

    List("BIOS", "BiosCharacteristics", DecodeBiosCharacteristics),
    Value("BIOS", "ReleaseDate", FormatWmiDateTime),
    Value("BIOS", "SoftwareElementState", DecodeSoftwareElementState),
    Value("BIOS", "TargetOperatingSystem", DecodeOsType),

    Value("CPU", "Architecture", DecodeArchitecture),
    Value("CPU", "CpuStatus", DecodeCpuStatus),
    Value("CPU", "Family", DecodeProcessorFamily),
    Value("CPU", "PowerManagementCapabilities", DecodePowerManagementCapability),
    Value("CPU", "ProcessorType", DecodeProcessorType),
    Value("CPU", "UpgradeMethod", DecodeUpgradeMethod),
    Value("CPU", "VoltageCaps", DecodeVoltageCaps),

    Value("CacheMemory", "PowerManagementCapabilities", DecodePowerManagementCapability),
    List("CacheMemory", "CurrentSRAM", DecodeSramTypes),
    List("CacheMemory", "SupportedSRAM", DecodeSramTypes),
    Value("CacheMemory", "Access", DecodeAccess, Report),
    Value("CacheMemory", "Associativity", DecodeCacheAssociativity, Report),
    Value("CacheMemory", "CacheType", DecodeCacheType, Report),
    Value("CacheMemory", "ErrorAccess", DecodeErrorAccess, Report),
    Value("CacheMemory", "ErrorCorrectType", DecodeErrorCorrectType, Report),
    Value("CacheMemory", "ErrorDataOrder", DecodeErrorDataOrder, Report),
    Value("CacheMemory", "ErrorInfo", DecodeErrorInfo, Report),
    Value("CacheMemory", "Level", DecodeCacheLevel, Report),
    Value("CacheMemory", "Location", DecodeCacheLocation, Report),
    Value("CacheMemory", "ReadPolicy", DecodeReadPolicy, Report),
    Value("CacheMemory", "ReplacementPolicy", DecodeReplacementPolicy, Report),
    Value("CacheMemory", "WritePolicy", DecodeWritePolicy, Report),

    Value("Memory", "FormFactor", DecodeMemoryFormFactor),
    Value("Memory", "InterleavePosition", DecodeInterleavePosition),
    Value("Memory", "MemoryType", DecodeMemoryType),
    Value("Memory", "TypeDetail", DecodeMemoryTypeDetail),
    // The memory total of the one-computer views; the Capacity row itself shows as stored.
    {"Memory", "Capacity", nullptr, nullptr, BytesToSizeText, SizeTotal},

    Value("Harddisk", "PowerManagementCapabilities", DecodePowerManagementCapability),
    List("Harddisk", "Capabilities", DecodeDiskCapabilities),

    Value("LogicalDisk", "Access", DecodeAccess),
    Value("LogicalDisk", "DriveType", DecodeDriveType),
    Value("LogicalDisk", "MediaType", DecodeMediaType),
    List("LogicalDisk", "PowerManagementCapabilities", DecodeLogicalDiskPowerCapabilities),

    List("DVDCD_Rom", "Capabilities", DecodeDriveCapabilities),
    List("FloppyDrive", "Capabilities", DecodeDriveCapabilities),
    List("TapeDrive", "Capabilities", DecodeDriveCapabilities),
    Value("TapeDrive", "Compression", FormatBooleanText),
    Value("TapeDrive", "ECC", FormatBooleanText),
    Value("TapeDrive", "ReportSetMarks", FormatBooleanText),

    Value("Monitor", "DisplayType", DecodeMonitorDisplayType),

    Value("DisplayCard", "CurrentScanMode", DecodeCurrentScanMode),
    Value("DisplayCard", "DitherType", DecodeDitherType),
    Value("DisplayCard", "ICMIntent", DecodeIcmIntent),
    Value("DisplayCard", "ICMMethod", DecodeIcmMethod),
    Value("DisplayCard", "VideoArchitecture", DecodeVideoArchitecture),
    Value("DisplayCard", "VideoMemoryType", DecodeVideoMemoryType),
    List("DisplayCard", "AcceleratorCapabilities", DecodeAcceleratorCapabilities, MeaningBox),

    Value("NetworkAdapter", "AdapterTypeID", DecodeAdapterTypeId),
    Value("NetworkAdapter", "NetConnectionStatus", DecodeNetConnectionStatus),

    Value("Modem", "AnswerMode", DecodeAnswerMode),
    Value("Modem", "CompressionInfo", DecodeCompressionInfo),
    Value("Modem", "DialType", DecodeDialType),
    Value("Modem", "ErrorControlInfo", DecodeErrorControlInfo),
    Value("Modem", "ModulationScheme", DecodeModulationScheme),
    Value("Modem", "PortSubClass", DecodePortSubClass),
    Value("Modem", "SpeakerVolumeInfo", DecodeSpeakerVolumeInfo),

    Value("Keyboard", "Password", DecodeKeyboardPassword),

    Value("PointingDevice", "DeviceInterface", DecodeDeviceInterface),
    Value("PointingDevice", "Handedness", DecodeHandedness),
    Value("PointingDevice", "PointingType", DecodePointingType),

    Value("Printer", "Attributes", DecodePrinterAttributes),
    Value("Printer", "CurrentLanguage", DecodePrinterLanguage),
    Value("Printer", "DefaultLanguage", DecodePrinterLanguage),
    Value("Printer", "DetectedErrorState", DecodeDetectedErrorState),
    Value("Printer", "ExtendedDetectedErrorState", DecodeExtendedDetectedErrorState),
    Value("Printer", "ExtendedPrinterStatus", DecodeExtendedPrinterStatus),
    Value("Printer", "MarkingTechnology", DecodeMarkingTechnology),
    Value("Printer", "PrinterState", DecodePrinterState),
    Value("Printer", "PrinterStatus", DecodePrinterStatus),
    List("Printer", "Capabilities", DecodePrinterCapabilities),
    List("Printer", "CurrentCapabilities", DecodePrinterCapabilities),
    List("Printer", "DefaultCapabilities", DecodePrinterCapabilities),
    List("Printer", "LanguagesSupported", DecodePrinterLanguagesSupported),
    List("Printer", "PaperSizesSupported", DecodePaperSizesSupported),

    Value("BUS", "BusType", DecodeBusType),

    Value("SystemSlot", "CurrentUsage", DecodeSlotCurrentUsage),
    Value("SystemSlot", "MaxDataWidth", DecodeMaxDataWidth),
    List("SystemSlot", "ConnectorType", DecodeConnectorTypes),
    List("SystemSlot", "VccMixedVoltageSupport", DecodeVccMixedVoltageSupport),
    List("SystemSlot", "VppMixedVoltageSupport", DecodeVppMixedVoltageSupport),

    Value("SCSIController", "ProtectionManagement", DecodeProtectionManagement),

    // The parallel port's capabilities go through the serial port's table.
    List("SerialPort", "Capabilities", DecodeSerialPortCapabilities),
    List("ParallelPort", "Capabilities", DecodeSerialPortCapabilities),

    Value("Battery", "BatteryStatus", DecodeBatteryStatus),
    Value("Battery", "Chemistry", DecodeBatteryChemistry),
};

// Walks PairedCategories in order and, for each category, appends its group pairings before its
// own pairings from OwnPairings. An own pairing whose category key is absent from
// PairedCategories, or spelled with other case, is silently dropped. Because lookups return the
// first match, a group pairing would win over an own pairing with the same category and property.
QList<PropertyPairing> BuildPairings()
{
    QList<PropertyPairing> pairings;
    for (const CategoryGroups &category : PairedCategories) {
        const char *key = category.categoryKey;
        // The three device pairings use value decoders, so they show in view rows and in the
        // report.
        if (category.groups & DeviceTrio) {
            pairings.append(Value(key, "Availability", DecodeAvailability));
            pairings.append(Value(key, "ConfigManagerErrorCode", DecodeConfigManagerErrorCode));
            pairings.append(Value(key, "StatusInfo", DecodeStatusInfo));
        }
        // The shared list form; CPU, CacheMemory and Harddisk lack this flag and pair the same
        // property with the single-value decoder instead, and LogicalDisk with its own list
        // decoder.
        if (category.groups & PowerList)
            pairings.append(List(key, "PowerManagementCapabilities", DecodePowerManagementCapabilities));
        if (category.groups & Protocol)
            pairings.append(Value(key, "ProtocolSupported", DecodeProtocolSupported));
        // Scans the whole own table for every category; it runs only once per process, so the
        // quadratic cost is paid once.
        for (const PropertyPairing &own : OwnPairings) {
            if (qstrcmp(own.categoryKey, key) == 0)
                pairings.append(own);
        }
    }
    return pairings;
}

// Case-insensitive, so "cpu" matches the "CPU" key; the known name is read as Latin-1.
bool SameName(const QString &name, const char *known)
{
    return name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0;
}

// Only pairings marked Report are decoded. A list decoder gets the trimmed value in "HTML" mode
// and its output goes out as is, while value-decoder output and undecoded values are HTML-escaped.
// A pairing with neither decoder, such as the Memory Capacity total, falls through to the escaped
// raw value.
QString DecodeForReport(const PropertyPairing *pairing, const QString &value)
{
    if (pairing && (pairing->uses & Report)) {
        // The list decoder is tried first, so a pairing carrying both decoders is treated as a
        // list.
        if (pairing->list)
            return pairing->list(TrimBlanks(value), QStringLiteral("HTML"));
        if (pairing->value)
            return pairing->value(value).toHtmlEscaped();
    }
    return value.toHtmlEscaped();
}

} // namespace

std::span<const PropertyPairing> PropertyPairings()
{
    // A function-local static, built on the first call with initialization the language makes
    // thread-safe, and kept for the life of the program; the returned span and the pointers from
    // FindPropertyPairing therefore stay valid.
    static const QList<PropertyPairing> pairings = BuildPairings();
    return pairings;
}

// Linear search over the built table comparing both names case-insensitively; returns the first
// match, or nullptr when the category or property has no pairing.
const PropertyPairing *FindPropertyPairing(const QString &categoryKey, const QString &property)
{
    for (const PropertyPairing &pairing : PropertyPairings()) {
        if (SameName(categoryKey, pairing.categoryKey) && SameName(property, pairing.property))
            return &pairing;
    }
    return nullptr;
}

// Returns the value unchanged unless the pairing is marked ViewRow and has a value decoder. For
// example, CacheMemory Access is marked Report only, so its view row shows the stored code, while
// the report shows the decoded text.
QString DecodePropertyForView(const QString &categoryKey, const QString &property,
                              const QString &value)
{
    const PropertyPairing *pairing = FindPropertyPairing(categoryKey, property);
    if (pairing && (pairing->uses & ViewRow) && pairing->value)
        return pairing->value(value);
    return value;
}

// Yields a result only for pairings marked MeaningBox that have a list decoder, decoding in "Memo"
// mode. nullopt tells the caller there is nothing to spell out, which is distinct from an empty
// decoded string. DisplayCard AcceleratorCapabilities appears here but never in the report.
std::optional<QString> DecodePropertyMeanings(const QString &categoryKey, const QString &property,
                                              const QString &list)
{
    const PropertyPairing *pairing = FindPropertyPairing(categoryKey, property);
    if (pairing && (pairing->uses & MeaningBox) && pairing->list)
        return pairing->list(list, QStringLiteral("Memo"));
    return std::nullopt;
}

QString GetDecodedPropertyValue(const QString &categoryKey, const QString &propertyName,
                                std::span<const ResultTableRef> store)
{
    // These categories give an empty result before the store is searched, whatever it holds.
    for (const char *unstored : {"InstalledSoftware", "InstalledPacks", "Drivers"}) {
        if (SameName(categoryKey, unstored))
            return QString();
    }
    const ResultTableRef *found = nullptr;
    // The first store entry whose key matches case-insensitively is used; later entries with the
    // same key are ignored.
    for (const ResultTableRef &ref : store) {
        if (ref.categoryKey.compare(categoryKey, Qt::CaseInsensitive) == 0) {
            found = &ref;
            break;
        }
    }
    // An empty string here looks the same to the caller as a property that is found but decodes to
    // empty text.
    if (!found || !found->table || found->propertyCount <= 0 || found->instanceCount <= 0)
        return QString();

    const T2DimStrArray &table = *found->table;
    // Row 0 holds the property names and row 1 the first instance's values; further instance rows
    // are never read, so a table with fewer than two rows yields nothing.
    if (table.size() < 2)
        return QString();
    const QStringList &names = table.at(0);
    const QStringList &values = table.at(1);
    QString output;
    // Column 0 is skipped and columns 1 through propertyCount are read. The loop stops early when
    // either row is shorter: with propertyCount 5 and a names row of 4 entries, columns 1 to 3 are
    // checked and the loop breaks at column 4.
    for (int column = 1; column <= found->propertyCount; ++column) {
        if (column >= names.size() || column >= values.size())
            break;
        // The property name is matched case-insensitively, like the pairing lookup.
        if (names.at(column).compare(propertyName, Qt::CaseInsensitive) != 0)
            continue;
        // The search goes on: when two columns bear the name, the last one decides.
        output = DecodeForReport(FindPropertyPairing(found->categoryKey, propertyName),
                                 values.at(column));
    }
    // Empty when no column bears the name; otherwise the report form of the last matching column,
    // escaped or list HTML as DecodeForReport gives.
    return output;
}

} // namespace qm
