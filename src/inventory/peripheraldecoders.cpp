/*
 * Holds the code tables of printer, bus, connector, slot, voltage, protocol, port and battery
 * values, and wraps each in a decoder that hands it to DecodeScalarForm or DecodeListForm;
 * PeripheralDecoderTables repeats every table with the decoder's name and form for the catalogue.
 * Lookups are exact text matches on keys that never carry a last key, so an unknown code comes
 * back unchanged from a scalar decoder and as an empty entry from a list decoder.
 * PrinterLanguageCodes serves two decoders, one scalar and one list, so editing it changes both.
 */
#include "inventory/peripheraldecoders.h"

namespace qm {

namespace {

// Each key is a single bit, 1 to 8192; a one-bit value decodes ("4" gives "Default"), but "12"
// (bits 4 and 8) has no row and returns "12".
constexpr CodeRow PrinterAttributesCodes[] = {
    {"1", "Queued"},
    {"2", "Direct"},
    {"4", "Default"},
    {"8", "Shared"},
    {"16", "Network"},
    {"32", "Hidden"},
    {"64", "Local"},
    {"128", "EnableDevQ"},
    {"256", "KeepPrintedJobs"},
    {"512", "DoCompleteFirst"},
    {"1024", "WorkOffline"},
    {"2048", "EnableBIDI"},
    {"4096", "Allow only raw data type jobs to be spooled."},
    {"8192", "Published"},
};

// Decoded as a list: "2|3" gives "Color Printing | Duplex Printing" in any mode other than Memo or
// HTML.
constexpr CodeRow PrinterCapabilitiesCodes[] = {
    {"0", "Unknown"},
    {"1", "Other"},
    {"2", "Color Printing"},
    {"3", "Duplex Printing"},
    {"4", "Copies"},
    {"5", "Collation"},
    {"6", "Stapling"},
    {"7", "Transparency Printing"},
    {"8", "Punch"},
    {"9", "Cover"},
    {"10", "Bind"},
    {"11", "Black and White Printing"},
    {"12", "One-Sided"},
    {"13", "Two-Sided Long Edge"},
    {"14", "Two-Sided Short Edge"},
    {"15", "Portrait"},
    {"16", "Landscape"},
    {"17", "Reverse Portrait"},
    {"18", "Reverse Landscape"},
    {"19", "Quality High"},
    {"20", "Quality Normal"},
    {"21", "Quality Low"},
};

// Codes 1 to 47, used by both the single-language and the supported-languages decoders; "6" gives
// "PS".
constexpr CodeRow PrinterLanguageCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "PCL"},
    {"4", "HPGL"},
    {"5", "PJL"},
    {"6", "PS"},
    {"7", "PSPrinter"},
    {"8", "IPDS"},
    {"9", "PPDS"},
    {"10", "EscapeP"},
    {"11", "Epson"},
    {"12", "DDIF"},
    {"13", "Interpress"},
    {"14", "ISO6429"},
    {"15", "LineData"},
    {"16", "DODCA"},
    {"17", "REGIS"},
    {"18", "SCS"},
    {"19", "SPDL"},
    {"20", "TEK4014"},
    {"21", "PDS"},
    {"22", "IGP"},
    {"23", "CodeV"},
    {"24", "DSCDSE"},
    {"25", "WPS"},
    {"26", "LN03"},
    {"27", "CCITT"},
    {"28", "QUIC"},
    {"29", "CPAP"},
    {"30", "DecPPL"},
    {"31", "SimpleText"},
    {"32", "NPAP"},
    {"33", "DOC"},
    {"34", "imPress"},
    {"35", "Pinwriter"},
    {"36", "NPDL"},
    {"37", "NEC201PL"},
    {"38", "Automatic"},
    {"39", "Pages"},
    {"40", "LIPS"},
    {"41", "TIFF"},
    {"42", "Diagnostic"},
    {"43", "CaPSL"},
    {"44", "EXCL"},
    {"45", "LCDS"},
    {"46", "XES"},
    {"47", "MIME"},
};

// Codes 0 to 11; from 9 on they differ from ExtendedDetectedErrorStateCodes, where 9 is "Service
// Requested" and no code reads "Offline".
constexpr CodeRow DetectedErrorStateCodes[] = {
    {"0", "Unknown"},
    {"1", "Other"},
    {"2", "No Error"},
    {"3", "Low Paper"},
    {"4", "No Paper"},
    {"5", "Low Toner"},
    {"6", "No Toner"},
    {"7", "Door Open"},
    {"8", "Jammed"},
    {"9", "Offline"},
    {"10", "Service Requested"},
    {"11", "Output Bin Full"},
};

// Codes 0 to 15; codes 0 to 8 read the same as in DetectedErrorStateCodes, so a value decoded with
// the wrong table looks right only up to 8.
constexpr CodeRow ExtendedDetectedErrorStateCodes[] = {
    {"0", "Unknown"},
    {"1", "Other"},
    {"2", "No Error"},
    {"3", "Low Paper"},
    {"4", "No Paper"},
    {"5", "Low Toner"},
    {"6", "No Toner"},
    {"7", "Door Open"},
    {"8", "Jammed"},
    {"9", "Service Requested"},
    {"10", "Output Bin Full"},
    {"11", "Paper Problem"},
    {"12", "Cannot Print Page"},
    {"13", "User Intervention Required"},
    {"14", "Out of Memory"},
    {"15", "Server Unknown"},
};

// Codes 1 to 18; "4" gives "Printing".
constexpr CodeRow ExtendedPrinterStatusCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "Idle"},
    {"4", "Printing"},
    {"5", "Warmup"},
    {"6", "Stopped Printing"},
    {"7", "Offline"},
    {"8", "Paused"},
    {"9", "Error"},
    {"10", "Busy"},
    {"11", "Not Available"},
    {"12", "Waiting"},
    {"13", "Processing"},
    {"14", "Initialization"},
    {"15", "Power Save"},
    {"16", "Pending Deletion"},
    {"17", "I/O Active"},
    {"18", "Manual Feed"},
};

// Codes 1 to 27; "4" gives "Electrophotographic Laser".
constexpr CodeRow MarkingTechnologyCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "Electrophotographic LED"},
    {"4", "Electrophotographic Laser"},
    {"5", "Electrophotographic Other"},
    {"6", "Impact Moving Head Dot Matrix 9pin"},
    {"7", "Impact Moving Head Dot Matrix 24pin"},
    {"8", "Impact Moving Head Dot Matrix Other"},
    {"9", "Impact Moving Head Fully Formed"},
    {"10", "Impact Band"},
    {"11", "Impact Other"},
    {"12", "Inkjet Aqueous"},
    {"13", "Inkjet Solid"},
    {"14", "Inkjet Other"},
    {"15", "Pen"},
    {"16", "Thermal Transfer"},
    {"17", "Thermal Sensitive"},
    {"18", "Thermal Diffusion"},
    {"19", "Thermal Other"},
    {"20", "Electroerosion"},
    {"21", "Electrostatic"},
    {"22", "Photographic Microfiche"},
    {"23", "Photographic Imagesetter"},
    {"24", "Photographic Other"},
    {"25", "Ion Deposition"},
    {"26", "eBeam"},
    {"27", "Typesetter"},
};

// Codes 0 to 59 for the list decoder; "7|22" gives "Letter | A4" in the default mode.
constexpr CodeRow PaperSizesSupportedCodes[] = {
    {"0", "Unknown"},
    {"1", "Other"},
    {"2", "A"},
    {"3", "B"},
    {"4", "C"},
    {"5", "D"},
    {"6", "E"},
    {"7", "Letter"},
    {"8", "Legal"},
    {"9", "NA-10x13-Envelope"},
    {"10", "NA-9x12-Envelope"},
    {"11", "NA-Number-10-Envelope"},
    {"12", "NA-7x9-Envelope"},
    {"13", "NA-9x11-Envelope"},
    {"14", "NA-10x14-Envelope"},
    {"15", "NA-Number-9-Envelope"},
    {"16", "NA-6x9-Envelope"},
    {"17", "NA-10x15-Envelope"},
    {"18", "A0"},
    {"19", "A1"},
    {"20", "A2"},
    {"21", "A3"},
    {"22", "A4"},
    {"23", "A5"},
    {"24", "A6"},
    {"25", "A7"},
    {"26", "A8"},
    {"27", "A9A10"},
    {"28", "B0"},
    {"29", "B1"},
    {"30", "B2"},
    {"31", "B3"},
    {"32", "B4"},
    {"33", "B5"},
    {"34", "B6"},
    {"35", "B7"},
    {"36", "B8"},
    {"37", "B9"},
    {"38", "B10"},
    {"39", "C0"},
    {"40", "C1"},
    {"41", "C2"},
    {"42", "C3"},
    {"43", "C4"},
    {"44", "C5"},
    {"45", "C6"},
    {"46", "C7"},
    {"47", "C8"},
    {"48", "ISO-Designated"},
    {"49", "JIS B0"},
    {"50", "JIS B1"},
    {"51", "JIS B2"},
    {"52", "JIS B3"},
    {"53", "JIS B4"},
    {"54", "JIS B5"},
    {"55", "JIS B6"},
    {"56", "JIS B7"},
    {"57", "JIS B8"},
    {"58", "JIS B9"},
    {"59", "JIS B10"},
};

// Starts at 1 with no row for 0, so a stored "0" is shown as "0".
constexpr CodeRow PrinterStateCodes[] = {
    {"1", "Paused"},
    {"2", "Error"},
    {"3", "Pending Deletion"},
    {"4", "Paper Jam"},
    {"5", "Paper Out"},
    {"6", "Manual Feed"},
    {"7", "Paper Problem"},
    {"8", "Offline"},
    {"9", "IO Active"},
    {"10", "Busy"},
    {"11", "Printing"},
    {"12", "Output Bin Full"},
    {"13", "Not Available"},
    {"14", "Waiting"},
    {"15", "Processing"},
    {"16", "Initialization"},
    {"17", "Warming Up"},
    {"18", "Toner Low"},
    {"19", "No Toner"},
    {"20", "Page Punt"},
    {"21", "User Intervention Required"},
    {"22", "Out of Memory"},
    {"23", "Door Open"},
    {"24", "Server_Unknown"},
    {"25", "Power Save"},
};

// Only 1 to 7; higher codes pass through as numbers.
constexpr CodeRow PrinterStatusCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "Idle"},
    {"4", "Printing"},
    {"5", "Warmup"},
    {"6", "Stopped printing"},
    {"7", "Offline"},
};

// The only negative key: "-1" matches as text and gives "Undefined"; the numeric range test, which
// rejects signs, is never used, because this row has no last key.
constexpr CodeRow BusTypeCodes[] = {
    {"-1", "Undefined"},
    {"0", "Internal"},
    {"1", "ISA"},
    {"2", "EISA"},
    {"3", "MicroChannel"},
    {"4", "TurboChannel"},
    {"5", "PCI Bus"},
    {"6", "VME Bus"},
    {"7", "NuBus"},
    {"8", "PCMCIA Bus"},
    {"9", "C Bus"},
    {"10", "MPI Bus"},
    {"11", "MPSA Bus"},
    {"12", "Internal Processor"},
    {"13", "Internal Power Bus"},
    {"14", "PNP ISA Bus"},
    {"15", "PNP Bus"},
    {"16", "Maximum Interface Type"},
};

// Codes 0 to 124, decoded as a list; "39|53" gives "RJ45 | USB".
constexpr CodeRow ConnectorTypesCodes[] = {
    {"0", "Unknown"},
    {"1", "Other"},
    {"2", "Male"},
    {"3", "Female"},
    {"4", "Shielded"},
    {"5", "Unshielded"},
    {"6", "SCSI (A) High-Density (50 pins)"},
    {"7", "SCSI (A) Low-Density (50 pins)"},
    {"8", "SCSI (P) High-Density (68 pins)"},
    {"9", "SCSI SCA-I (80 pins)"},
    {"10", "SCSI SCA-II (80 pins)"},
    {"11", "SCSI Fibre Channel (DB-9, Copper)"},
    {"12", "SCSI Fibre Channel (Fibre)"},
    {"13", "SCSI Fibre Channel SCA-II (40 pins)"},
    {"14", "SCSI Fibre Channel SCA-II (20 pins)"},
    {"15", "SCSI Fibre Channel BNC"},
    {"16", "ATA 3-1/2 Inch (40 pins)"},
    {"17", "ATA 2-1/2 Inch (44 pins)"},
    {"18", "ATA-2"},
    {"19", "ATA-3"},
    {"20", "ATA/66"},
    {"21", "DB-9"},
    {"22", "DB-15"},
    {"23", "DB-25"},
    {"24", "DB-36"},
    {"25", "RS-232C"},
    {"26", "RS-422"},
    {"27", "RS-423"},
    {"28", "RS-485"},
    {"29", "RS-449"},
    {"30", "V.35"},
    {"31", "X.21"},
    {"32", "IEEE-488"},
    {"33", "AUI"},
    {"34", "UTP Category 3"},
    {"35", "UTP Category 4"},
    {"36", "UTP Category 5"},
    {"37", "BNC"},
    {"38", "RJ11"},
    {"39", "RJ45"},
    {"40", "Fiber MIC"},
    {"41", "Apple AUI"},
    {"42", "Apple GeoPort"},
    {"43", "PCI"},
    {"44", "ISA"},
    {"45", "EISA"},
    {"46", "VESA"},
    {"47", "PCMCIA"},
    {"48", "PCMCIA Type I"},
    {"49", "PCMCIA Type II"},
    {"50", "PCMCIA Type III"},
    {"51", "ZV Port"},
    {"52", "CardBus"},
    {"53", "USB"},
    {"54", "IEEE 1394"},
    {"55", "HIPPI"},
    {"56", "HSSDC (6 pins)"},
    {"57", "GBIC"},
    {"58", "DIN"},
    {"59", "Mini-DIN"},
    {"60", "Micro-DIN"},
    {"61", "PS/2"},
    {"62", "Infrared"},
    {"63", "HP-HIL"},
    {"64", "Access.bus"},
    {"65", "NuBus"},
    {"66", "Centronics"},
    {"67", "Mini-Centronics"},
    {"68", "Mini-Centronics Type-14"},
    {"69", "Mini-Centronics Type-20"},
    {"70", "Mini-Centronics Type-26"},
    {"71", "Bus Mouse"},
    {"72", "ADB"},
    {"73", "AGP"},
    {"74", "VME Bus"},
    {"75", "VME64"},
    {"76", "Proprietary"},
    {"77", "Proprietary Processor Card Slot"},
    {"78", "Proprietary Memory Card Slot"},
    {"79", "Proprietary I/O Riser Slot"},
    {"80", "PCI-66MHZ"},
    {"81", "AGP2X"},
    {"82", "AGP4X"},
    {"83", "PC-98"},
    {"84", "PC-98-Hireso"},
    {"85", "PC-H98"},
    {"86", "PC-98Note"},
    {"87", "PC-98Full"},
    {"88", "PCI-X"},
    {"89", "SSA SCSI"},
    {"90", "Circular"},
    {"91", "On Board IDE Connector"},
    {"92", "On Board Floppy Connector"},
    {"93", "9 Pin Dual Inline"},
    {"94", "25 Pin Dual Inline"},
    {"95", "50 Pin Dual Inline"},
    {"96", "68 Pin Dual Inline"},
    {"97", "On Board Sound Connector"},
    {"98", "Mini-jack"},
    {"99", "PCI-X"},
    {"100", "Sbus IEEE 1396-1993 32 bit"},
    {"101", "Sbus IEEE 1396-1993 64 bit"},
    {"102", "MCA"},
    {"103", "GIO"},
    {"104", "XIO"},
    {"105", "HIO"},
    {"106", "NGIO"},
    {"107", "PMC"},
    {"108", "MTRJ"},
    {"109", "VF-45"},
    {"110", "Future I/O"},
    {"111", "SC"},
    {"112", "SG"},
    {"113", "Electrical"},
    {"114", "Optical"},
    {"115", "Ribbon"},
    {"116", "GLM"},
    {"117", "1x9"},
    {"118", "Mini SG"},
    {"119", "LC"},
    {"120", "HSSC"},
    {"121", "VHDCI Shielded (68 pins)"},
    {"122", "InfiniBand"},
    {"123", "AGP8X"},
    {"124", "PCI-E"},
};

// Codes 0 to 4, where 0 reads "Reserved" rather than "Unknown".
constexpr CodeRow SlotCurrentUsageCodes[] = {
    {"0", "Reserved"},
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "Available"},
    {"4", "In use"},
};

// The codes are indexes, not widths: "3" gives "64 bits", while a stored "64" comes back as "64".
constexpr CodeRow MaxDataWidthCodes[] = {
    {"0", "8 bits"},
    {"1", "16 bits"},
    {"2", "32 bits"},
    {"3", "64 bits"},
    {"4", "128 bits"},
};

// Codes 0 to 3, decoded as a list: "2|3" gives "3.3V | 5V".
constexpr CodeRow VccMixedVoltageSupportCodes[] = {
    {"0", "Unknown"},
    {"1", "Other"},
    {"2", "3.3V"},
    {"3", "5V"},
};

// The same as VccMixedVoltageSupportCodes plus code 4, "12V".
constexpr CodeRow VppMixedVoltageSupportCodes[] = {
    {"0", "Unknown"},
    {"1", "Other"},
    {"2", "3.3V"},
    {"3", "5V"},
    {"4", "12V"},
};

// Codes 1 to 47, one protocol each, decoded as a scalar; "16" gives "Universal Serial Bus".
constexpr CodeRow ProtocolSupportedCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "EISA"},
    {"4", "ISA"},
    {"5", "PCI"},
    {"6", "ATA/ATAPI"},
    {"7", "Flexible Diskette"},
    {"8", "1496"},
    {"9", "SCSI Parallel Interface"},
    {"10", "SCSI Fibre Channel Protocol"},
    {"11", "SCSI Serial Bus Protocol"},
    {"12", "SCSI Serial Bus Protocol-2 (1394)"},
    {"13", "SCSI Serial Storage Architecture"},
    {"14", "VESA"},
    {"15", "PCMCIA"},
    {"16", "Universal Serial Bus"},
    {"17", "Parallel Protocol"},
    {"18", "ESCON"},
    {"19", "Diagnostic"},
    {"20", "I2C"},
    {"21", "Power"},
    {"22", "HIPPI"},
    {"23", "MultiBus"},
    {"24", "VME"},
    {"25", "IPI"},
    {"26", "IEEE-488"},
    {"27", "RS232"},
    {"28", "IEEE 802.3 10BASE5"},
    {"29", "IEEE 802.3 10BASE2"},
    {"30", "IEEE 802.3 1BASE5"},
    {"31", "IEEE 802.3 10BROAD36"},
    {"32", "IEEE 802.3 100BASEVG"},
    {"33", "IEEE 802.5 Token-Ring"},
    {"34", "ANSI X3T9.5 FDDI"},
    {"35", "MCA"},
    {"36", "ESDI"},
    {"37", "IDE"},
    {"38", "CMD"},
    {"39", "ST506"},
    {"40", "DSSI"},
    {"41", "QIC2"},
    {"42", "Enhanced ATA/IDE"},
    {"43", "AGP"},
    {"44", "TWIRP (two-way infrared)"},
    {"45", "FIR (fast infrared)"},
    {"46", "SIR (serial infrared)"},
    {"47", "IrBus"},
};

// Codes 1 to 6; "3" gives "Unprotected".
constexpr CodeRow ProtectionManagementCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "Unprotected"},
    {"4", "Protected"},
    {"5", "Protected through SCC (SCSI-3 Controller Command)"},
    {"6", "Protected through SCC-2 (SCSI-3 Controller Command)"},
};

// Codes 1 to 6, then 160 and 161; decoded as a list, so "5|160" gives "16550 Compatible | 8251
// Compatible".
constexpr CodeRow SerialPortCapabilitiesCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "XT/AT Compatible"},
    {"4", "16450 Compatible"},
    {"5", "16550 Compatible"},
    {"6", "16550A Compatible"},
    {"160", "8251 Compatible"},
    {"161", "8251FIFO Compatible"},
};

// Codes 1 to 11; code 2 decodes to a two-sentence text, far longer than the others.
constexpr CodeRow BatteryStatusCodes[] = {
    {"1", "The battery is discharging"},
    {"2", "The system has access to AC so no battery is being discharged. However, the battery is not necessarily charging."},
    {"3", "Fully Charged"},
    {"4", "Low"},
    {"5", "Critical"},
    {"6", "Charging"},
    {"7", "Charging and High"},
    {"8", "Charging and Low"},
    {"9", "Charging and Critical"},
    {"10", "Undefined"},
    {"11", "Partially Charged"},
};

// Codes 1 to 8; "6" gives "Lithium-ion".
constexpr CodeRow BatteryChemistryCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "Lead Acid"},
    {"4", "Nickel Cadmium"},
    {"5", "Nickel Metal Hydride"},
    {"6", "Lithium-ion"},
    {"7", "Zinc air"},
    {"8", "Lithium Polymer"},
};

} // namespace

// Scalar form over single-bit keys, so it decodes one attribute bit at a time and leaves a
// combined mask as its number.
QString DecodePrinterAttributes(const QString &value)
{
    return DecodeScalarForm(PrinterAttributesCodes, value);
}

// Each capability code in the "|"-list is looked up on its own; an unknown one adds an empty entry
// once a text has been written.
QString DecodePrinterCapabilities(const QString &list, const QString &mode)
{
    return DecodeListForm(PrinterCapabilitiesCodes, list, mode);
}

// Decodes one language code; the same table serves DecodePrinterLanguagesSupported as a list.
QString DecodePrinterLanguage(const QString &value)
{
    return DecodeScalarForm(PrinterLanguageCodes, value);
}

// Uses the shorter error table, where "9" reads "Offline".
QString DecodeDetectedErrorState(const QString &value)
{
    return DecodeScalarForm(DetectedErrorStateCodes, value);
}

// Uses the extended table, where "9" reads "Service Requested", unlike DecodeDetectedErrorState.
QString DecodeExtendedDetectedErrorState(const QString &value)
{
    return DecodeScalarForm(ExtendedDetectedErrorStateCodes, value);
}

// Scalar lookup of codes 1 to 18; "0" comes back as "0".
QString DecodeExtendedPrinterStatus(const QString &value)
{
    return DecodeScalarForm(ExtendedPrinterStatusCodes, value);
}

// List form over PrinterLanguageCodes: "3|6" gives "PCL | PS" in the default mode.
QString DecodePrinterLanguagesSupported(const QString &list, const QString &mode)
{
    return DecodeListForm(PrinterLanguageCodes, list, mode);
}

// Scalar lookup; any code above 27 is returned as given.
QString DecodeMarkingTechnology(const QString &value)
{
    return DecodeScalarForm(MarkingTechnologyCodes, value);
}

// List form; a list ending in "|" gets a final empty element, so "7|" gives "Letter | ", ending in
// a separator.
QString DecodePaperSizesSupported(const QString &list, const QString &mode)
{
    return DecodeListForm(PaperSizesSupportedCodes, list, mode);
}

// Scalar lookup of one state code from 1 to 25.
QString DecodePrinterState(const QString &value)
{
    return DecodeScalarForm(PrinterStateCodes, value);
}

// Shares codes 1 to 5 and 7 with ExtendedPrinterStatusCodes, but "6" reads "Stopped printing", in
// lower case, here.
QString DecodePrinterStatus(const QString &value)
{
    return DecodeScalarForm(PrinterStatusCodes, value);
}

// Scalar lookup; "5" gives "PCI Bus" and "-1" gives "Undefined".
QString DecodeBusType(const QString &value)
{
    return DecodeScalarForm(BusTypeCodes, value);
}

// List form over the connector codes; an empty list gives an empty text.
QString DecodeConnectorTypes(const QString &list, const QString &mode)
{
    return DecodeListForm(ConnectorTypesCodes, list, mode);
}

// Scalar lookup; "4" gives "In use".
QString DecodeSlotCurrentUsage(const QString &value)
{
    return DecodeScalarForm(SlotCurrentUsageCodes, value);
}

// Scalar lookup of the width index: "0" gives "8 bits".
QString DecodeMaxDataWidth(const QString &value)
{
    return DecodeScalarForm(MaxDataWidthCodes, value);
}

// List form; a single code without "|" is a one-element list, so "3" gives "5V".
QString DecodeVccMixedVoltageSupport(const QString &list, const QString &mode)
{
    return DecodeListForm(VccMixedVoltageSupportCodes, list, mode);
}

// List form over the Vpp table; "4" alone gives "12V".
QString DecodeVppMixedVoltageSupport(const QString &list, const QString &mode)
{
    return DecodeListForm(VppMixedVoltageSupportCodes, list, mode);
}

// Scalar lookup, although the table covers many protocols; a "|"-joined list such as "1|2" matches
// no key and comes back unchanged.
QString DecodeProtocolSupported(const QString &value)
{
    return DecodeScalarForm(ProtocolSupportedCodes, value);
}

// Scalar lookup of codes 1 to 6.
QString DecodeProtectionManagement(const QString &value)
{
    return DecodeScalarForm(ProtectionManagementCodes, value);
}

// List form; "160" gives "8251 Compatible", while codes 7 to 159 give empty entries.
QString DecodeSerialPortCapabilities(const QString &list, const QString &mode)
{
    return DecodeListForm(SerialPortCapabilitiesCodes, list, mode);
}

// Scalar lookup; "6" gives "Charging".
QString DecodeBatteryStatus(const QString &value)
{
    return DecodeScalarForm(BatteryStatusCodes, value);
}

// Scalar lookup; "3" gives "Lead Acid".
QString DecodeBatteryChemistry(const QString &value)
{
    return DecodeScalarForm(BatteryChemistryCodes, value);
}

std::span<const DecoderTable> PeripheralDecoderTables()
{
    // Built once on first use and kept for the program's life, so the span stays valid.
    // PrinterAttributesCodes is the only BitMask entry here, and PrinterLanguageCodes appears
    // twice, once as Scalar and once as List; the names are the decoder functions' names as text,
    // in the order the functions are defined.
    static const DecoderTable tables[] = {
        {"DecodePrinterAttributes", DecoderForm::BitMask, PrinterAttributesCodes},
        {"DecodePrinterCapabilities", DecoderForm::List, PrinterCapabilitiesCodes},
        {"DecodePrinterLanguage", DecoderForm::Scalar, PrinterLanguageCodes},
        {"DecodeDetectedErrorState", DecoderForm::Scalar, DetectedErrorStateCodes},
        {"DecodeExtendedDetectedErrorState", DecoderForm::Scalar, ExtendedDetectedErrorStateCodes},
        {"DecodeExtendedPrinterStatus", DecoderForm::Scalar, ExtendedPrinterStatusCodes},
        {"DecodePrinterLanguagesSupported", DecoderForm::List, PrinterLanguageCodes},
        {"DecodeMarkingTechnology", DecoderForm::Scalar, MarkingTechnologyCodes},
        {"DecodePaperSizesSupported", DecoderForm::List, PaperSizesSupportedCodes},
        {"DecodePrinterState", DecoderForm::Scalar, PrinterStateCodes},
        {"DecodePrinterStatus", DecoderForm::Scalar, PrinterStatusCodes},
        {"DecodeBusType", DecoderForm::Scalar, BusTypeCodes},
        {"DecodeConnectorTypes", DecoderForm::List, ConnectorTypesCodes},
        {"DecodeSlotCurrentUsage", DecoderForm::Scalar, SlotCurrentUsageCodes},
        {"DecodeMaxDataWidth", DecoderForm::Scalar, MaxDataWidthCodes},
        {"DecodeVccMixedVoltageSupport", DecoderForm::List, VccMixedVoltageSupportCodes},
        {"DecodeVppMixedVoltageSupport", DecoderForm::List, VppMixedVoltageSupportCodes},
        {"DecodeProtocolSupported", DecoderForm::Scalar, ProtocolSupportedCodes},
        {"DecodeProtectionManagement", DecoderForm::Scalar, ProtectionManagementCodes},
        {"DecodeSerialPortCapabilities", DecoderForm::List, SerialPortCapabilitiesCodes},
        {"DecodeBatteryStatus", DecoderForm::Scalar, BatteryStatusCodes},
        {"DecodeBatteryChemistry", DecoderForm::Scalar, BatteryChemistryCodes},
    };
    // Converts the array to a span of its 22 entries.
    return tables;
}

} // namespace qm
