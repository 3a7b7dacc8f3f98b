/*
 * Checks the decoder functions that turn inventory code values into display text, and the
 * catalogue returned by AllDecoderTables. Scalar decoders map one value text to a row's text and
 * return the input unchanged when no row matches. List decoders split a "|" list, decode each
 * element and join the results by a mode: CRLF for "Memo", "<br>" for "HTML" and " | " for
 * anything else. The catalogue tests pin each table's form and row count and check rules on keys
 * and texts that hold for every table.
 */
#include "inventory/decoders.h"

#include <QSet>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

using namespace qm;

namespace {

using ScalarDecoder = QString (*)(const QString &);
using ListDecoderFn = QString (*)(const QString &, const QString &);

// One scalar call: the decoder under test, its input and the exact text it must return.
struct ScalarCase
{
    ScalarDecoder decode;
    const char *value;
    const char *text;
};

// One list call: the decoder, the "|" list, the join mode and the expected joined text.
struct ListCase
{
    ListDecoderFn decode;
    const char *list;
    const char *mode;
    const char *text;
};

// Runs every case and counts its position in the list, so a failure names the case index along
// with the quoted input.
void CheckScalar(std::initializer_list<ScalarCase> cases)
{
    int line = 0;
    for (const ScalarCase &c : cases) {
        // Converting to std::string makes gtest print readable text on a mismatch.
        EXPECT_EQ(c.decode(QString::fromLatin1(c.value)).toStdString(), c.text)
            << "case " << line << ": \"" << c.value << '"';
        ++line;
    }
}

// Same as CheckScalar, but also prints the mode, since one list can give different output per
// mode.
void CheckList(std::initializer_list<ListCase> cases)
{
    int line = 0;
    for (const ListCase &c : cases) {
        EXPECT_EQ(c.decode(QString::fromLatin1(c.list), QString::fromLatin1(c.mode)).toStdString(), c.text)
            << "case " << line << ": \"" << c.list << "\" in mode \"" << c.mode << '"';
        ++line;
    }
}

// Several product-suite codes share this one long text, so it is written once here.
const char *const ProductSuiteNotAvailable =
    "Windows Server 2003, Windows XP, and Windows 2000:  This value is not available";

} // namespace

// Keys are compared as whole texts, so "02", " 2", "", "NULL" and any code without a row come back
// unchanged. Different codes can share one text, for example 1054 and 1064, or 9 and 31. Bit-mask
// tables are still matched as single values: 272 = 256 + 16 is not split into its bits and is
// returned as "272". A scalar decoder likewise does not split "1|3".
TEST(SystemDecoders, KnownAndUnknownCodes)
{
    CheckScalar({
        {DecodeDataExecutionPreventionSupportPolicy, "3", "Opt Out"},
        {DecodeLargeSystemCache, "1", "Optimize memory for system performance"},
        {DecodeOperatingSystemSku, "25", "Small Business Server Premium Edition"},
        {DecodeOperatingSystemSku, "26", "26"},
        {DecodeOsLanguage, "1054", "Thai"},
        {DecodeOsLanguage, "1064", "Thai"},
        {DecodeOsLanguage, "1040", "Italisn - Italy"},
        {DecodeOsLanguage, "1065", "Persion"},
        {DecodeOsLanguage, "20490", "Spanish - Puerto Rico"},
        {DecodeOsLanguage, "1067", "1067"},
        {DecodeOsProductSuite, "1", "Windows Server 2003, Windows XP, and Windows 2000:  Small Business"},
        {DecodeOsProductSuite, "64", "Windows Server 2003 and Windows XP:  Embedded NT"},
        {DecodeOsProductSuite, "256", ProductSuiteNotAvailable},
        {DecodeOsProductSuite, "16384", ProductSuiteNotAvailable},
        {DecodeOsProductSuite, "2048", "2048"},
        {DecodeOsProductSuite, "272", "272"},
        {DecodeSuiteMask, "1024", "Blade"},
        {DecodeSuiteMask, "2048", "2048"},
        {DecodeSuiteMask, "3", "3"},
        {DecodeOsType, "2", "MACROS"},
        {DecodeOsType, "36", "LINUX"},
        {DecodeOsType, "61", "TPF"},
        {DecodeOsType, "62", "62"},
        {DecodeOsType, "02", "02"},
        {DecodeOsType, " 2", " 2"},
        {DecodeOsType, "", ""},
        {DecodeOsType, "NULL", "NULL"},
        {DecodeQuantumLength, "3", "Two ticks"},
        {DecodeArchitecture, "9", "x64"},
        {DecodeArchitecture, "4", "4"},
        {DecodeSoftwareElementState, "3", "Running"},
        {DecodeAvailability, "3", "Running/Full Power"},
        {DecodeAvailability, "17", "Power Save - Warning"},
        {DecodeAvailability, "0", "0"},
        {DecodeConfigManagerErrorCode, "9", "Device is not working properly."},
        {DecodeConfigManagerErrorCode, "31", "Device is not working properly."},
        {DecodeConfigManagerErrorCode, "13", "Windows cannot verify the device's resources."},
        {DecodeConfigManagerErrorCode, "26", "Windows is still setting up the device."},
        {DecodeConfigManagerErrorCode, "32", "32"},
        {DecodeCpuStatus, "5", "Reserved"},
        {DecodeCpuStatus, "7", "Other"},
        {DecodeProcessorFamily, "131", "AMD Athlon? 64 Processor Famiily"},
        {DecodeProcessorFamily, "178", "Pentium 4"},
        {DecodeProcessorFamily, "500", "Video Processor"},
        {DecodeProcessorFamily, "20", "20"},
        {DecodeProcessorFamily, "186", "186"},
        {DecodePowerManagementCapability, "3", "Enabled"},
        {DecodePowerManagementCapability, "1|3", "1|3"},
        {DecodeProcessorType, "3", "Central Processor"},
        {DecodeStatusInfo, "5", "Not Applicable"},
        {DecodeUpgradeMethod, "14", "Socket A (Socket 462)"},
        {DecodeVoltageCaps, "4", "2.9 volts"},
        {DecodeVoltageCaps, "3", "3"},
    });
}

// Codes 40 to 47 decode as BIOS-vendor reserved and 48 to 63 as system-vendor reserved. Both 64
// and "045" match nothing, and because they follow a match they leave an empty last entry. An
// empty list and "NULL" both give an empty result.
TEST(SystemDecoders, BiosCharacteristicsWithVendorRanges)
{
    CheckList({
        {DecodeBiosCharacteristics, "4|7|9", "Memo", "ISA is supported\r\nPCI is supported\r\nPlug and Play is supported"},
        {DecodeBiosCharacteristics, "0|7", "Memo", "Reserved\r\nPCI is supported"},
        {DecodeBiosCharacteristics, "7|45|50", "Memo", "PCI is supported\r\nReserved for BIOS vendor\r\nReserved for system vendor"},
        {DecodeBiosCharacteristics, "40|47|48|63", "HTML", "Reserved for BIOS vendor<br>Reserved for BIOS vendor<br>Reserved for system vendor<br>Reserved for system vendor"},
        {DecodeBiosCharacteristics, "7|64", "Memo", "PCI is supported\r\n"},
        {DecodeBiosCharacteristics, "7|045", "Memo", "PCI is supported\r\n"},
        {DecodeBiosCharacteristics, "7|9", "HTML", "PCI is supported<br>Plug and Play is supported"},
        {DecodeBiosCharacteristics, "7|9", "", "PCI is supported | Plug and Play is supported"},
        {DecodeBiosCharacteristics, "", "Memo", ""},
        {DecodeBiosCharacteristics, "NULL", "HTML", ""},
    });
}

// ErrorInfo is known for 3 to 14 only, so 0 and 15 are echoed. MemoryTypeDetail 132 = 128 + 4 is
// not split into its two bits, and 8192 has no row.
TEST(StorageDecoders, KnownAndUnknownCodes)
{
    CheckScalar({
        {DecodeAccess, "3", "Read/Write Supported"},
        {DecodeCacheAssociativity, "8", "16-way Set-Associative"},
        {DecodeCacheType, "5", "Unified"},
        {DecodeErrorInfo, "3", "0K"},
        {DecodeErrorInfo, "14", "Undefined"},
        {DecodeErrorInfo, "0", "0"},
        {DecodeErrorInfo, "15", "15"},
        {DecodeCacheLocation, "2", "Reserved"},
        {DecodeCacheLocation, "3", "Unknown"},
        {DecodeErrorCorrectType, "0", "Reserved"},
        {DecodeCacheLevel, "3", "Primary"},
        {DecodeWritePolicy, "6", "Determination Per I/O"},
        {DecodeMemoryFormFactor, "8", "DIMM"},
        {DecodeMemoryFormFactor, "12", "SODIMM"},
        {DecodeMemoryFormFactor, "24", "24"},
        {DecodeMemoryType, "20", "DDR"},
        {DecodeMemoryType, "21", "21"},
        {DecodeMemoryTypeDetail, "128", "Synchronous"},
        {DecodeMemoryTypeDetail, "4096", "Non-volatile"},
        {DecodeMemoryTypeDetail, "132", "132"},
        {DecodeMemoryTypeDetail, "8192", "8192"},
        {DecodeDriveType, "3", "Local Disk"},
        {DecodeDriveType, "7", "7"},
        {DecodeMediaType, "0", "Unknown Format is unknown"},
        {DecodeMediaType, "2", "31/2-Inch Floppy Disk - 1.44Mb -512 bytes/sector"},
        {DecodeMediaType, "12", "Fixed hard disk media"},
        {DecodeMediaType, "23", "23"},
        {DecodeMediaType, "NULL", "NULL"},
        {DecodeMediaType, "", ""},
    });
    // In the list cases, an unmatched code alone, such as SRAM type 7, gives an empty string. An
    // unmatched 8 after a match leaves a trailing "<br>".
    CheckList({
        {DecodeDiskCapabilities, "3|4|11|12", "Memo", "Random Access\r\nSupports Writing\r\nSupports Dual Sided Media\r\nEjection Prior to Drive Dismount Not Required"},
        {DecodeDriveCapabilities, "3|4|11|12", "Memo", "Random Access\r\nSupports Writing\r\nSupports Dual-sided Media\r\nPredismount Eject Not Required"},
        {DecodeSramTypes, "2|5", "Memo", "Non-Burst\r\nSynchronous"},
        {DecodeSramTypes, "2|5", "HTML", "Non-Burst<br>Synchronous"},
        {DecodeSramTypes, "7", "Memo", ""},
        {DecodeLogicalDiskPowerCapabilities, "0|3", "HTML", "Unknown<br>Enabled"},
        {DecodeLogicalDiskPowerCapabilities, "3|8", "HTML", "Enabled<br>"},
    });
}

// PortSubClass keys are compared as text, so "00" and "01" match while "1" does not.
TEST(DeviceDecoders, KnownAndUnknownCodes)
{
    CheckScalar({
        {DecodeMonitorDisplayType, "5", "Fixed Frequency Monochrome"},
        {DecodeDitherType, "5", "Greyscale"},
        {DecodeIcmMethod, "4", "Device"},
        {DecodeCurrentScanMode, "4", "Non Interlaced"},
        {DecodeVideoArchitecture, "160", "PC-98"},
        {DecodeVideoArchitecture, "13", "13"},
        {DecodeVideoArchitecture, "159", "159"},
        {DecodeVideoMemoryType, "13", "SGRAM"},
        {DecodeAdapterTypeId, "0", "Ethernet 802.3"},
        {DecodeAdapterTypeId, "13", "1394"},
        {DecodeNetConnectionStatus, "7", "Media disconnected"},
        {DecodeAnswerMode, "0", "0"},
        {DecodeAnswerMode, "6", "Auto Answer with Call-Back"},
        {DecodeCompressionInfo, "0", "0"},
        {DecodeErrorControlInfo, "0", "0"},
        {DecodeDialType, "0", "Unknown"},
        {DecodeModulationScheme, "9", "V.turbo"},
        {DecodePortSubClass, "00", "Parallel Port"},
        {DecodePortSubClass, "01", "Serial Port"},
        {DecodePortSubClass, "1", "1"},
        {DecodeSpeakerVolumeInfo, "6", "Off"},
        {DecodeKeyboardPassword, "5", "Not Implemented"},
        {DecodeDeviceInterface, "8", "ADB (Apple Desktop Bus)"},
        {DecodeDeviceInterface, "162", "USB"},
        {DecodeDeviceInterface, "9", "9"},
        {DecodeHandedness, "3", "Left Handed Operation"},
        {DecodePointingType, "9", "Mouse - Optical Sensor"},
        {DecodePointingType, "", ""},
        {DecodePointingType, "NULL", "NULL"},
    });
    // The "Text" mode is not a known mode and falls back to " | ". In "2|9|3", the unmatched 9
    // between two matches leaves an empty entry ("<br><br>"). The same 9 at the front leaves no
    // trace.
    CheckList({
        {DecodePowerManagementCapabilities, "3|4", "HTML", "Enabled<br>Power Saving Modes Entered Automatically"},
        {DecodePowerManagementCapabilities, "3|4", "Memo", "Enabled\r\nPower Saving Modes Entered Automatically"},
        {DecodePowerManagementCapabilities, "3|4", "Text", "Enabled | Power Saving Modes Entered Automatically"},
        {DecodePowerManagementCapabilities, "", "Memo", ""},
        {DecodeAcceleratorCapabilities, "2|9|3", "HTML", "Graphics Accelerator<br><br>3D Accelerator"},
        {DecodeAcceleratorCapabilities, "9|3", "HTML", "3D Accelerator"},
    });
}

// BusType has a key "-1". PrinterAttributes 2624 is a sum of bits and is echoed unchanged, as is
// 0.
TEST(PeripheralDecoders, KnownAndUnknownCodes)
{
    CheckScalar({
        {DecodePrinterAttributes, "16", "Network"},
        {DecodePrinterAttributes, "8192", "Published"},
        {DecodePrinterAttributes, "4096", "Allow only raw data type jobs to be spooled."},
        {DecodePrinterAttributes, "2624", "2624"},
        {DecodePrinterAttributes, "0", "0"},
        {DecodePrinterLanguage, "47", "MIME"},
        {DecodePrinterLanguage, "34", "imPress"},
        {DecodeDetectedErrorState, "11", "Output Bin Full"},
        {DecodeExtendedDetectedErrorState, "15", "Server Unknown"},
        {DecodeExtendedPrinterStatus, "6", "Stopped Printing"},
        {DecodeExtendedPrinterStatus, "17", "I/O Active"},
        {DecodeMarkingTechnology, "26", "eBeam"},
        {DecodePrinterState, "4", "Paper Jam"},
        {DecodePrinterState, "9", "IO Active"},
        {DecodePrinterState, "24", "Server_Unknown"},
        {DecodePrinterState, "0", "0"},
        {DecodePrinterStatus, "6", "Stopped printing"},
        {DecodePrinterStatus, "0", "0"},
        {DecodeBusType, "-1", "Undefined"},
        {DecodeBusType, "16", "Maximum Interface Type"},
        {DecodeBusType, "17", "17"},
        {DecodeSlotCurrentUsage, "4", "In use"},
        {DecodeMaxDataWidth, "4", "128 bits"},
        {DecodeProtocolSupported, "16", "Universal Serial Bus"},
        {DecodeProtocolSupported, "47", "IrBus"},
        {DecodeProtectionManagement, "6", "Protected through SCC-2 (SCSI-3 Controller Command)"},
        {DecodeBatteryStatus, "1", "The battery is discharging"},
        {DecodeBatteryStatus, "2", "The system has access to AC so no battery is being discharged. However, the battery is not necessarily charging."},
        {DecodeBatteryStatus, "12", "12"},
        {DecodeBatteryChemistry, "6", "Lithium-ion"},
        {DecodeBatteryChemistry, "", ""},
        {DecodeBatteryChemistry, "NULL", "NULL"},
    });
    // Two keys can share a text, as with 88 and 99. Key 125 has no row even though the table has
    // 125 rows, so keys are not row positions. A row's text is used as is, so "27" yields the
    // single entry "A9A10". An empty mode joins with " | ".
    CheckList({
        {DecodeConnectorTypes, "88|99", "HTML", "PCI-X<br>PCI-X"},
        {DecodeConnectorTypes, "2|3", "HTML", "Male<br>Female"},
        {DecodeConnectorTypes, "125", "HTML", ""},
        {DecodePaperSizesSupported, "27", "Memo", "A9A10"},
        {DecodePaperSizesSupported, "7|22", "Memo", "Letter\r\nA4"},
        {DecodeSerialPortCapabilities, "160|161", "Memo", "8251 Compatible\r\n8251FIFO Compatible"},
        {DecodeSerialPortCapabilities, "4|5|6", "Memo", "16450 Compatible\r\n16550 Compatible\r\n16550A Compatible"},
        {DecodePrinterCapabilities, "2|3", "Memo", "Color Printing\r\nDuplex Printing"},
        {DecodePrinterLanguagesSupported, "3|6", "", "PCL | PS"},
        {DecodeVccMixedVoltageSupport, "2|3", "Memo", "3.3V\r\n5V"},
        {DecodeVppMixedVoltageSupport, "4", "Memo", "12V"},
    });
}

// Lists every table by name with its form and row count. The size check below fails unless each
// table returned by AllDecoderTables has a line here, so adding or removing a table means editing
// this list.
TEST(DecoderCatalogue, EveryTableHasItsFormAndRowCount)
{
    const struct
    {
        const char *name;
        DecoderForm form;
        int rows;
    } expected[] = {
    {"DecodeDataExecutionPreventionSupportPolicy", DecoderForm::Scalar, 4},
    {"DecodeForegroundApplicationBoost", DecoderForm::Scalar, 3},
    {"DecodeLargeSystemCache", DecoderForm::Scalar, 2},
    {"DecodeOperatingSystemSku", DecoderForm::Scalar, 26},
    {"DecodeOsLanguage", DecoderForm::Scalar, 123},
    {"DecodeOsProductSuite", DecoderForm::BitMask, 13},
    {"DecodeOsType", DecoderForm::Scalar, 62},
    {"DecodeProductType", DecoderForm::Scalar, 3},
    {"DecodeQuantumLength", DecoderForm::Scalar, 3},
    {"DecodeQuantumType", DecoderForm::Scalar, 3},
    {"DecodeSuiteMask", DecoderForm::BitMask, 11},
    {"DecodeBiosCharacteristics", DecoderForm::List, 42},
    {"DecodeArchitecture", DecoderForm::Scalar, 6},
    {"DecodeSoftwareElementState", DecoderForm::Scalar, 4},
    {"DecodeAvailability", DecoderForm::Scalar, 17},
    {"DecodeConfigManagerErrorCode", DecoderForm::Scalar, 32},
    {"DecodeCpuStatus", DecoderForm::Scalar, 8},
    {"DecodeProcessorFamily", DecoderForm::Scalar, 108},
    {"DecodePowerManagementCapability", DecoderForm::Scalar, 8},
    {"DecodeProcessorType", DecoderForm::Scalar, 6},
    {"DecodeStatusInfo", DecoderForm::Scalar, 5},
    {"DecodeUpgradeMethod", DecoderForm::Scalar, 18},
    {"DecodeVoltageCaps", DecoderForm::BitMask, 3},
    {"DecodeAccess", DecoderForm::Scalar, 5},
    {"DecodeCacheAssociativity", DecoderForm::Scalar, 8},
    {"DecodeCacheType", DecoderForm::Scalar, 5},
    {"DecodeSramTypes", DecoderForm::List, 7},
    {"DecodeErrorAccess", DecoderForm::Scalar, 5},
    {"DecodeErrorCorrectType", DecoderForm::Scalar, 7},
    {"DecodeErrorDataOrder", DecoderForm::Scalar, 3},
    {"DecodeErrorInfo", DecoderForm::Scalar, 14},
    {"DecodeCacheLevel", DecoderForm::Scalar, 6},
    {"DecodeCacheLocation", DecoderForm::Scalar, 4},
    {"DecodeReadPolicy", DecoderForm::Scalar, 6},
    {"DecodeReplacementPolicy", DecoderForm::Scalar, 8},
    {"DecodeWritePolicy", DecoderForm::Scalar, 6},
    {"DecodeMemoryFormFactor", DecoderForm::Scalar, 24},
    {"DecodeInterleavePosition", DecoderForm::Scalar, 3},
    {"DecodeMemoryType", DecoderForm::Scalar, 21},
    {"DecodeMemoryTypeDetail", DecoderForm::BitMask, 13},
    {"DecodeDiskCapabilities", DecoderForm::List, 13},
    {"DecodeDriveType", DecoderForm::Scalar, 7},
    {"DecodeMediaType", DecoderForm::Scalar, 23},
    {"DecodeLogicalDiskPowerCapabilities", DecoderForm::List, 8},
    {"DecodeDriveCapabilities", DecoderForm::List, 13},
    {"DecodePowerManagementCapabilities", DecoderForm::List, 8},
    {"DecodeMonitorDisplayType", DecoderForm::Scalar, 6},
    {"DecodeDitherType", DecoderForm::Scalar, 5},
    {"DecodeIcmIntent", DecoderForm::Scalar, 3},
    {"DecodeIcmMethod", DecoderForm::Scalar, 4},
    {"DecodeCurrentScanMode", DecoderForm::Scalar, 4},
    {"DecodeVideoArchitecture", DecoderForm::Scalar, 13},
    {"DecodeVideoMemoryType", DecoderForm::Scalar, 13},
    {"DecodeAcceleratorCapabilities", DecoderForm::List, 4},
    {"DecodeAdapterTypeId", DecoderForm::Scalar, 14},
    {"DecodeNetConnectionStatus", DecoderForm::Scalar, 13},
    {"DecodeAnswerMode", DecoderForm::Scalar, 6},
    {"DecodeCompressionInfo", DecoderForm::Scalar, 5},
    {"DecodeDialType", DecoderForm::Scalar, 3},
    {"DecodeErrorControlInfo", DecoderForm::Scalar, 5},
    {"DecodeModulationScheme", DecoderForm::Scalar, 12},
    {"DecodePortSubClass", DecoderForm::Scalar, 3},
    {"DecodeSpeakerVolumeInfo", DecoderForm::Scalar, 8},
    {"DecodeKeyboardPassword", DecoderForm::Scalar, 5},
    {"DecodeDeviceInterface", DecoderForm::Scalar, 11},
    {"DecodeHandedness", DecoderForm::Scalar, 4},
    {"DecodePointingType", DecoderForm::Scalar, 9},
    {"DecodePrinterAttributes", DecoderForm::BitMask, 14},
    {"DecodePrinterCapabilities", DecoderForm::List, 22},
    {"DecodePrinterLanguage", DecoderForm::Scalar, 47},
    {"DecodeDetectedErrorState", DecoderForm::Scalar, 12},
    {"DecodeExtendedDetectedErrorState", DecoderForm::Scalar, 16},
    {"DecodeExtendedPrinterStatus", DecoderForm::Scalar, 18},
    {"DecodePrinterLanguagesSupported", DecoderForm::List, 47},
    {"DecodeMarkingTechnology", DecoderForm::Scalar, 27},
    {"DecodePaperSizesSupported", DecoderForm::List, 60},
    {"DecodePrinterState", DecoderForm::Scalar, 25},
    {"DecodePrinterStatus", DecoderForm::Scalar, 7},
    {"DecodeBusType", DecoderForm::Scalar, 18},
    {"DecodeConnectorTypes", DecoderForm::List, 125},
    {"DecodeSlotCurrentUsage", DecoderForm::Scalar, 5},
    {"DecodeMaxDataWidth", DecoderForm::Scalar, 5},
    {"DecodeVccMixedVoltageSupport", DecoderForm::List, 4},
    {"DecodeVppMixedVoltageSupport", DecoderForm::List, 5},
    {"DecodeProtocolSupported", DecoderForm::Scalar, 47},
    {"DecodeProtectionManagement", DecoderForm::Scalar, 6},
    {"DecodeSerialPortCapabilities", DecoderForm::List, 8},
    {"DecodeBatteryStatus", DecoderForm::Scalar, 11},
    {"DecodeBatteryChemistry", DecoderForm::Scalar, 8},
    };
    // Tables are looked up by name, so their order in the returned list does not matter.
    const QList<DecoderTable> tables = AllDecoderTables();
    // ASSERT stops the test on a count mismatch, before the per-name checks run on an incomplete
    // catalogue.
    ASSERT_EQ(tables.size(), int(std::size(expected)));
    int total = 0;
    for (const auto &e : expected) {
        // name fields are C strings, so they are compared by content with qstrcmp, not by pointer.
        const auto found = std::find_if(tables.begin(), tables.end(), [&](const DecoderTable &t) {
            return qstrcmp(t.name, e.name) == 0;
        });
        // ASSERT stops the test when a name is missing, so found is never dereferenced at end().
        ASSERT_NE(found, tables.end()) << e.name;
        EXPECT_EQ(found->form, e.form) << e.name;
        EXPECT_EQ(int(found->rows.size()), e.rows) << e.name;
        total += int(found->rows.size());
    }
    // 1414 must equal the sum of the listed counts, so changing any count above also requires
    // changing this total.
    EXPECT_EQ(total, 1414);
}

// Within each table, every key must appear only once. Every text must contain only printable ASCII
// from 0x20 to 0x7e, without "<", ">", "&" or a double quote.
TEST(DecoderCatalogue, KeysAreUniqueAndTextsArePlain)
{
    for (const DecoderTable &table : AllDecoderTables()) {
        // The set is rebuilt per table, so the same key in two different tables is allowed.
        QSet<QByteArray> keys;
        for (const CodeRow &row : table.rows) {
            EXPECT_FALSE(keys.contains(row.key)) << table.name << " repeats " << row.key;
            keys.insert(row.key);
            // The report joins decoded lists as HTML without escaping them.
            for (const char *c = row.text; *c; ++c)
                EXPECT_TRUE(*c >= 0x20 && *c < 0x7f && !std::strchr("<>&\"", *c)) << table.name << ": " << row.text;
            // Bit-mask keys must each name a single bit.
            if (table.form == DecoderForm::BitMask) {
                // toULongLong gives 0 for a key that is not a plain unsigned number, so such a key
                // fails the non-zero test below.
                const qulonglong bit = QByteArray(row.key).toULongLong();
                // bit & (bit - 1) clears the lowest set bit, so the result is zero only for a
                // power of two. For example, 1024 & 1023 = 0 passes, while 272 & 271 = 256 fails.
                EXPECT_TRUE(bit != 0 && (bit & (bit - 1)) == 0) << table.name << " key " << row.key;
            }
        }
    }
}
