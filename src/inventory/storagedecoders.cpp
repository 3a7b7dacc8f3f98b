/*
 * Turns the stored codes of cache memory, physical memory, disk drive, logical disk and removable
 * drive properties into display text. Each code table below is a fixed array of code-text rows in
 * an unnamed namespace, so it can only be reached in two ways: through the one decoder that passes
 * it, with the stored value or the list and mode, to DecodeScalarForm or DecodeListForm, and
 * through StorageDecoderTables, which lists each decoder of this file by name with its form and
 * the same table. The logical-disk power decoder has no table of its own and borrows the one
 * PowerManagementCapabilityTable returns.
 */
#include "inventory/storagedecoders.h"
#include "inventory/devicedecoders.h"

namespace qm {

namespace {

// Codes are kept as decimal strings, the same form as the stored value text the decoders receive.
// Here 0 is Unknown, while several tables below have no row for 0 and put Unknown at 2.
constexpr CodeRow AccessCodes[] = {
    {"0", "Unknown"},
    {"1", "Readable"},
    {"2", "Writable"},
    {"3", "Read/Write Supported"},
    {"4", "Write Once"},
};

// Code 1 is Other and 2 is Unknown, with no row for 0. The named associativities start at 3, and
// the 8-way and 16-way cases come at 7 and 8, after Fully Associative at 6, so the codes do not
// rise with the way count.
constexpr CodeRow CacheAssociativityCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "Direct Mapped"},
    {"4", "2-way Set-Associative"},
    {"5", "4-way Set-Associative"},
    {"6", "Fully Associative"},
    {"7", "8-way Set-Associative"},
    {"8", "16-way Set-Associative"},
};

// Same 1 Other, 2 Unknown opening as the associativity table, with the named cache kinds at 3 to
// 5.
constexpr CodeRow CacheTypeCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "Instruction"},
    {"4", "Data"},
    {"5", "Unified"},
};

// DecodeSramTypes reads this table as a list, so one stored value can refer to several rows: the
// list 2|3 refers to Non-Burst and Burst. Numbering starts at 0 for Other and 1 for Unknown, one
// below the neighbouring cache tables.
constexpr CodeRow SramTypesCodes[] = {
    {"0", "Other"},
    {"1", "Unknown"},
    {"2", "Non-Burst"},
    {"3", "Burst"},
    {"4", "Pipeline Burst"},
    {"5", "Synchronous"},
    {"6", "Asynchronous"},
};

// Only codes 1 to 5 have rows. For any other code, DecodeScalarForm decides what is shown.
constexpr CodeRow ErrorAccessCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "Read"},
    {"4", "Write"},
    {"5", "Partial Write"},
};

// 0 maps to Reserved, not to None; the no-correction case is 3. Parity and the two ECC kinds are 4
// to 6.
constexpr CodeRow ErrorCorrectTypeCodes[] = {
    {"0", "Reserved"},
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "None"},
    {"4", "Parity"},
    {"5", "Single-bit ECC"},
    {"6", "Multi-bit ECC"},
};

// Three rows, 0 to 2. Only 1 and 2 name a byte order.
constexpr CodeRow ErrorDataOrderCodes[] = {
    {"0", "Unknown"},
    {"1", "Least Significant Byte First"},
    {"2", "Most Significant Byte First"},
};

// Codes 12, 13 and 14 share the text Undefined, so the decoded text alone cannot tell those three
// codes apart.
constexpr CodeRow ErrorInfoCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "0K"},
    {"4", "Bad Read"},
    {"5", "Parity Error"},
    {"6", "Single-Bit Error"},
    {"7", "Double-Bit Error"},
    {"8", "Multi-Bit Error"},
    {"9", "Nibble Error"},
    {"10", "Checksum Error"},
    {"11", "CRC Error"},
    {"12", "Undefined"},
    {"13", "Undefined"},
    {"14", "Undefined"},
};

// Named levels start at 3, so the cache level number is the code minus 2: Primary is 3 and
// Secondary is 4. Code 6 is Not Applicable.
constexpr CodeRow CacheLevelCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "Primary"},
    {"4", "Secondary"},
    {"5", "Tertiary"},
    {"6", "Not Applicable"},
};

// Starts at 0 like the access table, but puts Unknown last, at 3, rather than first.
constexpr CodeRow CacheLocationCodes[] = {
    {"0", "Internal"},
    {"1", "External"},
    {"2", "Reserved"},
    {"3", "Unknown"},
};

// Same 1 Other, 2 Unknown opening. Code 6 means the policy is decided per I/O rather than fixed.
constexpr CodeRow ReadPolicyCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "Read"},
    {"4", "Read-Ahead"},
    {"5", "Read and Read-Ahead"},
    {"6", "Determination Per I/O"},
};

// Eight rows, 1 to 8. The named replacement algorithms are 3 to 7.
constexpr CodeRow ReplacementPolicyCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "Least Recently Used (LRU)"},
    {"4", "First In First Out (FIFO)"},
    {"5", "Last In First Out (LIFO)"},
    {"6", "Least Frequently Used (LFU)"},
    {"7", "Most Frequently Used (MFU)"},
    {"8", "Data Dependent Multiple Algorithms"},
};

// Code 6 has the same text as code 6 of the read policy table, so both policies show the same
// words for per-I/O determination.
constexpr CodeRow WritePolicyCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "Write Back"},
    {"4", "Write Through"},
    {"5", "Varies with Address"},
    {"6", "Determination Per I/O"},
};

// 24 rows, 0 to 23, with no gaps. 0 is Unknown and 1 Other, the reverse of the cache tables above.
constexpr CodeRow MemoryFormFactorCodes[] = {
    {"0", "Unknown"},
    {"1", "Other"},
    {"2", "SIP"},
    {"3", "DIP"},
    {"4", "ZIP"},
    {"5", "SOJ"},
    {"6", "Proprietary"},
    {"7", "SIMM"},
    {"8", "DIMM"},
    {"9", "TSOP"},
    {"10", "PGA"},
    {"11", "RIMM"},
    {"12", "SODIMM"},
    {"13", "SRIMM"},
    {"14", "SMD"},
    {"15", "SSMP"},
    {"16", "QFP"},
    {"17", "TQFP"},
    {"18", "SOIC"},
    {"19", "LCC"},
    {"20", "PLCC"},
    {"21", "BGA"},
    {"22", "FPBGA"},
    {"23", "LGA"},
};

// Only 0 to 2: non-interleaved, or the first or second position.
constexpr CodeRow InterleavePositionCodes[] = {
    {"0", "Non-interleaved"},
    {"1", "First position"},
    {"2", "Second position"},
};

// Rows 0 to 20 with no gaps, in the same 0 Unknown, 1 Other order as the form-factor table.
constexpr CodeRow MemoryTypeCodes[] = {
    {"0", "Unknown"},
    {"1", "Other"},
    {"2", "DRAM"},
    {"3", "Synchronous DRAM"},
    {"4", "Cache DRAM"},
    {"5", "EDO"},
    {"6", "EDRAM"},
    {"7", "VRAM"},
    {"8", "SRAM"},
    {"9", "RAM"},
    {"10", "ROM"},
    {"11", "Flash"},
    {"12", "EEPROM"},
    {"13", "FEPROM"},
    {"14", "EPROM"},
    {"15", "CDRAM"},
    {"16", "3DRAM"},
    {"17", "SDRAM"},
    {"18", "SGRAM"},
    {"19", "RDRAM"},
    {"20", "DDR"},
};

// Each code is a single bit, from 1 to 4096, and the registry below lists this table as a bit
// mask. A combined value such as 136 (128 + 8) has no row of its own; it is the sum of the
// Synchronous and Fast-paged codes.
constexpr CodeRow MemoryTypeDetailCodes[] = {
    {"1", "Reserved"},
    {"2", "Other"},
    {"4", "Unknown"},
    {"8", "Fast-paged"},
    {"16", "Static column"},
    {"32", "Pseudo-static"},
    {"64", "RAMBUS"},
    {"128", "Synchronous"},
    {"256", "CMOS"},
    {"512", "EDO"},
    {"1024", "Window DRAM"},
    {"2048", "Cache DRAM"},
    {"4096", "Non-volatile"},
};

// Read as a list: the stored list 3|4 refers to Random Access and Supports Writing. The codes are
// the same as in DriveCapabilitiesCodes, but the texts for 11 and 12 are worded differently, so a
// disk drive and a removable drive show different words for them.
constexpr CodeRow DiskCapabilitiesCodes[] = {
    {"0", "Unknown"},
    {"1", "Other"},
    {"2", "Sequential Access"},
    {"3", "Random Access"},
    {"4", "Supports Writing"},
    {"5", "Encryption"},
    {"6", "Compression"},
    {"7", "Supports Removable Media"},
    {"8", "Manual Cleaning"},
    {"9", "Automatic Cleaning"},
    {"10", "SMART Notification"},
    {"11", "Supports Dual Sided Media"},
    {"12", "Ejection Prior to Drive Dismount Not Required"},
};

// Seven rows, 0 to 6, with no gaps.
constexpr CodeRow DriveTypeCodes[] = {
    {"0", "Unknown"},
    {"1", "No Root Directory"},
    {"2", "Removable Disk"},
    {"3", "Local Disk"},
    {"4", "Network Drive"},
    {"5", "Compact Disc"},
    {"6", "RAM Disk"},
};

// Rows 0 to 22 with no gaps. Codes 11 and 12 are removable non-floppy and fixed hard disk media;
// every other code above 0 names a floppy size.
constexpr CodeRow MediaTypeCodes[] = {
    {"0", "Unknown Format is unknown"},
    {"1", "51/4-Inch Floppy Disk - 1.2Mb - 512 bytes/sector"},
    {"2", "31/2-Inch Floppy Disk - 1.44Mb -512 bytes/sector"},
    {"3", "31/2-Inch Floppy Disk - 2.88Mb - 512 bytes/sector"},
    {"4", "31/2-Inch Floppy Disk - 20.8Mb - 512 bytes/sector"},
    {"5", "31/2-Inch Floppy Disk - 720Kb - 512 bytes/sector"},
    {"6", "51/4-Inch Floppy Disk - 360Kb - 512 bytes/sector"},
    {"7", "51/4-Inch Floppy Disk - 320Kb - 512 bytes/sector"},
    {"8", "51/4-Inch Floppy Disk - 320Kb - 1024 bytes/sector"},
    {"9", "51/4-Inch Floppy Disk - 180Kb - 512 bytes/sector"},
    {"10", "51/4-Inch Floppy Disk - 160Kb - 512 bytes/sector"},
    {"11", "Removable media other than floppy"},
    {"12", "Fixed hard disk media"},
    {"13", "31/2-Inch Floppy Disk - 120Mb - 512 bytes/sector"},
    {"14", "31/2-Inch Floppy Disk - 640Kb - 512 bytes/sector"},
    {"15", "51/4-Inch Floppy Disk - 640Kb - 512 bytes/sector"},
    {"16", "51/4-Inch Floppy Disk - 720Kb - 512 bytes/sector"},
    {"17", "31/2-Inch Floppy Disk - 1.2Mb - 512 bytes/sector"},
    {"18", "31/2-Inch Floppy Disk - 1.23Mb - 1024 bytes/sector"},
    {"19", "51/4-Inch Floppy Disk - 1.23Mb - 1024 bytes/sector"},
    {"20", "31/2-Inch Floppy Disk - 128Mb - 512 bytes/sector"},
    {"21", "31/2-Inch Floppy Disk - 230Mb - 512 bytes/sector"},
    {"22", "8-Inch Floppy Disk - 256Kb - 128 bytes/sector"},
};

// Read by DecodeDriveCapabilities for the CD-ROM, floppy and tape drive classes. Its codes match
// DiskCapabilitiesCodes row for row.
constexpr CodeRow DriveCapabilitiesCodes[] = {
    {"0", "Unknown"},
    {"1", "Other"},
    {"2", "Sequential Access"},
    {"3", "Random Access"},
    {"4", "Supports Writing"},
    {"5", "Encryption"},
    {"6", "Compression"},
    {"7", "Supports Removable Media"},
    {"8", "Manual Cleaning"},
    {"9", "Automatic Cleaning"},
    {"10", "SMART Notification"},
    {"11", "Supports Dual-sided Media"},
    {"12", "Predismount Eject Not Required"},
};

} // namespace

// Each decoder below only forwards its stored value, or its list and mode, together with its own
// table to the shared form. A change of wording therefore belongs in the table, and the registry
// below sees the change too because it holds the same array.
QString DecodeAccess(const QString &value)
{
    return DecodeScalarForm(AccessCodes, value);
}

QString DecodeCacheAssociativity(const QString &value)
{
    return DecodeScalarForm(CacheAssociativityCodes, value);
}

QString DecodeCacheType(const QString &value)
{
    return DecodeScalarForm(CacheTypeCodes, value);
}

// The mode is passed through unchanged; the caller chooses it (the pairings use Memo for the
// meanings box and HTML for reports).
QString DecodeSramTypes(const QString &list, const QString &mode)
{
    return DecodeListForm(SramTypesCodes, list, mode);
}

QString DecodeErrorAccess(const QString &value)
{
    return DecodeScalarForm(ErrorAccessCodes, value);
}

QString DecodeErrorCorrectType(const QString &value)
{
    return DecodeScalarForm(ErrorCorrectTypeCodes, value);
}

QString DecodeErrorDataOrder(const QString &value)
{
    return DecodeScalarForm(ErrorDataOrderCodes, value);
}

QString DecodeErrorInfo(const QString &value)
{
    return DecodeScalarForm(ErrorInfoCodes, value);
}

QString DecodeCacheLevel(const QString &value)
{
    return DecodeScalarForm(CacheLevelCodes, value);
}

QString DecodeCacheLocation(const QString &value)
{
    return DecodeScalarForm(CacheLocationCodes, value);
}

QString DecodeReadPolicy(const QString &value)
{
    return DecodeScalarForm(ReadPolicyCodes, value);
}

QString DecodeReplacementPolicy(const QString &value)
{
    return DecodeScalarForm(ReplacementPolicyCodes, value);
}

QString DecodeWritePolicy(const QString &value)
{
    return DecodeScalarForm(WritePolicyCodes, value);
}

QString DecodeMemoryFormFactor(const QString &value)
{
    return DecodeScalarForm(MemoryFormFactorCodes, value);
}

QString DecodeInterleavePosition(const QString &value)
{
    return DecodeScalarForm(InterleavePositionCodes, value);
}

QString DecodeMemoryType(const QString &value)
{
    return DecodeScalarForm(MemoryTypeCodes, value);
}

// Forwards the value with the single-bit table, exactly like the decoders that pass plain scalar
// tables.
QString DecodeMemoryTypeDetail(const QString &value)
{
    return DecodeScalarForm(MemoryTypeDetailCodes, value);
}

QString DecodeDiskCapabilities(const QString &list, const QString &mode)
{
    return DecodeListForm(DiskCapabilitiesCodes, list, mode);
}

QString DecodeDriveType(const QString &value)
{
    return DecodeScalarForm(DriveTypeCodes, value);
}

QString DecodeMediaType(const QString &value)
{
    return DecodeScalarForm(MediaTypeCodes, value);
}

// Borrows PowerManagementCapabilityTable(). DecodePowerManagementCapability in the system decoders
// reads that same table as a scalar, so a row changed there alters both outputs.
QString DecodeLogicalDiskPowerCapabilities(const QString &list, const QString &mode)
{
    return DecodeListForm(PowerManagementCapabilityTable(), list, mode);
}

QString DecodeDriveCapabilities(const QString &list, const QString &mode)
{
    return DecodeListForm(DriveCapabilitiesCodes, list, mode);
}

// Lists each decoder of this file with its name, form and table, in the same order as the
// functions above.
std::span<const DecoderTable> StorageDecoderTables()
{
    // A function-local static, built once on the first call; the language makes that
    // initialisation happen once even with concurrent callers. PowerManagementCapabilityTable() is
    // called at that moment, so it must already return a usable table.
    static const DecoderTable tables[] = {
        {"DecodeAccess", DecoderForm::Scalar, AccessCodes},
        {"DecodeCacheAssociativity", DecoderForm::Scalar, CacheAssociativityCodes},
        {"DecodeCacheType", DecoderForm::Scalar, CacheTypeCodes},
        {"DecodeSramTypes", DecoderForm::List, SramTypesCodes},
        {"DecodeErrorAccess", DecoderForm::Scalar, ErrorAccessCodes},
        {"DecodeErrorCorrectType", DecoderForm::Scalar, ErrorCorrectTypeCodes},
        {"DecodeErrorDataOrder", DecoderForm::Scalar, ErrorDataOrderCodes},
        {"DecodeErrorInfo", DecoderForm::Scalar, ErrorInfoCodes},
        {"DecodeCacheLevel", DecoderForm::Scalar, CacheLevelCodes},
        {"DecodeCacheLocation", DecoderForm::Scalar, CacheLocationCodes},
        {"DecodeReadPolicy", DecoderForm::Scalar, ReadPolicyCodes},
        {"DecodeReplacementPolicy", DecoderForm::Scalar, ReplacementPolicyCodes},
        {"DecodeWritePolicy", DecoderForm::Scalar, WritePolicyCodes},
        {"DecodeMemoryFormFactor", DecoderForm::Scalar, MemoryFormFactorCodes},
        {"DecodeInterleavePosition", DecoderForm::Scalar, InterleavePositionCodes},
        {"DecodeMemoryType", DecoderForm::Scalar, MemoryTypeCodes},
        {"DecodeMemoryTypeDetail", DecoderForm::BitMask, MemoryTypeDetailCodes},
        {"DecodeDiskCapabilities", DecoderForm::List, DiskCapabilitiesCodes},
        {"DecodeDriveType", DecoderForm::Scalar, DriveTypeCodes},
        {"DecodeMediaType", DecoderForm::Scalar, MediaTypeCodes},
        {"DecodeLogicalDiskPowerCapabilities", DecoderForm::List, PowerManagementCapabilityTable()},
        {"DecodeDriveCapabilities", DecoderForm::List, DriveCapabilitiesCodes},
    };
    // The array converts to a span over all 22 rows, which stays valid for the whole run. Nothing
    // ties a name string to the function it names, so renaming a decoder means editing its string
    // here as well.
    return tables;
}

} // namespace qm
