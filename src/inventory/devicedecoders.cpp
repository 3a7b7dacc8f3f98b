/*
 * Holds the constant code tables of device-class values and wraps each in a one-line decoder that
 * passes it to DecodeScalarForm or DecodeListForm; DeviceDecoderTables lists the same arrays again
 * with each decoder's name and form for the catalogue. Every row here is an exact key without a
 * last key, so a code is found only when its text matches a key character for character. A code
 * missing from a table comes back unchanged from a scalar decoder and as an empty entry from a
 * list decoder. Editing a table changes both the decoder and its catalogue entry, because they
 * share the array.
 */
#include "inventory/devicedecoders.h"

namespace qm {

namespace {

// Shared by DecodePowerManagementCapabilities and PowerManagementCapabilityTable; "3|5" in mode
// "HTML" gives "Enabled<br>Power State Settable".
constexpr CodeRow PowerManagementCapabilityCodes[] = {
    {"0", "Unknown"},
    {"1", "Not Supported"},
    {"2", "Disabled"},
    {"3", "Enabled"},
    {"4", "Power Saving Modes Entered Automatically"},
    {"5", "Power State Settable"},
    {"6", "Power Cycling Supported"},
    {"7", "Timed Power On Supported"},
};

// Codes 0 to 5; "6" has no row, so DecodeMonitorDisplayType returns "6".
constexpr CodeRow MonitorDisplayTypeCodes[] = {
    {"0", "Unknown"},
    {"1", "Other"},
    {"2", "Multiscan Color"},
    {"3", "Multiscan Monochrome"},
    {"4", "Fixed Frequency Color"},
    {"5", "Fixed Frequency Monochrome"},
};

// Starts at 1: a stored "0" is not decoded and comes back as "0".
constexpr CodeRow DitherTypeCodes[] = {
    {"1", "No Dithering"},
    {"2", "Coarse Brush"},
    {"3", "Fine Brush"},
    {"4", "Line Art"},
    {"5", "Greyscale"},
};

// Only three codes; "4" or " 1" (with a blank) come back as given, since the match is exact.
constexpr CodeRow IcmIntentCodes[] = {
    {"1", "Saturation"},
    {"2", "Contrast"},
    {"3", "Exact Color"},
};

// Code 2 reads "Windows"; codes outside 1 to 4 pass through unchanged.
constexpr CodeRow IcmMethodCodes[] = {
    {"1", "Disabled"},
    {"2", "Windows"},
    {"3", "Device Driver"},
    {"4", "Device"},
};

// Here 1 is "Other" and 2 "Unknown", unlike MonitorDisplayTypeCodes, where 0 is "Unknown" and 1
// "Other"; check each table before reusing a code.
constexpr CodeRow CurrentScanModeCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "Interlaced"},
    {"4", "Non Interlaced"},
};

// Codes 1 to 12, then 160 alone: anything from 13 to 159 is returned as its own number.
constexpr CodeRow VideoArchitectureCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "CGA"},
    {"4", "EGA"},
    {"5", "VGA"},
    {"6", "SVGA"},
    {"7", "MDA"},
    {"8", "HGC"},
    {"9", "MCGA"},
    {"10", "8514A"},
    {"11", "XGA"},
    {"12", "Linear Frame Buffer"},
    {"160", "PC-98"},
};

// Thirteen consecutive codes, from 1 "Other" to 13 "SGRAM".
constexpr CodeRow VideoMemoryTypeCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "VRAM"},
    {"4", "DRAM"},
    {"5", "SRAM"},
    {"6", "WRAM"},
    {"7", "EDO RAM"},
    {"8", "Burst Synchronous DRAM"},
    {"9", "Pipelined Burst SRAM"},
    {"10", "CDRAM"},
    {"11", "3DRAM"},
    {"12", "SDRAM"},
    {"13", "SGRAM"},
};

// Decoded as a list: "2|3" in mode "Memo" gives "Graphics Accelerator", CR LF, "3D Accelerator".
constexpr CodeRow AcceleratorCapabilitiesCodes[] = {
    {"0", "Unknown"},
    {"1", "Other"},
    {"2", "Graphics Accelerator"},
    {"3", "3D Accelerator"},
};

// Starts at 0, which decodes to "Ethernet 802.3" rather than to an unknown marker.
constexpr CodeRow AdapterTypeIdCodes[] = {
    {"0", "Ethernet 802.3"},
    {"1", "Token Ring 802.5"},
    {"2", "Fiber Distributed Data Interface (FDDI)"},
    {"3", "Wide Area Network (WAN)"},
    {"4", "LocalTalk"},
    {"5", "Ethernet using DIX header format"},
    {"6", "ARCNET"},
    {"7", "ARCNET (878.2)"},
    {"8", "ATM"},
    {"9", "Wireless"},
    {"10", "Infrared Wireless"},
    {"11", "Bpc"},
    {"12", "CoWan"},
    {"13", "1394"},
};

// Codes 0 to 12; "2" gives "Connected".
constexpr CodeRow NetConnectionStatusCodes[] = {
    {"0", "Disconnected"},
    {"1", "Connecting"},
    {"2", "Connected"},
    {"3", "Disconnecting"},
    {"4", "Hardware not present"},
    {"5", "Hardware disabled"},
    {"6", "Hardware malfunction"},
    {"7", "Media disconnected"},
    {"8", "Authenticating"},
    {"9", "Authentication succeeded"},
    {"10", "Authentication failed"},
    {"11", "Invalid address"},
    {"12", "Credentials required"},
};

// Codes 1 to 6, with 1 "Unknown" and 2 "Other".
constexpr CodeRow AnswerModeCodes[] = {
    {"1", "Unknown"},
    {"2", "Other"},
    {"3", "Disabled"},
    {"4", "Manual Answer"},
    {"5", "Auto Answer"},
    {"6", "Auto Answer with Call-Back"},
};

// Codes 1 to 5; "3" decodes to "No Compression".
constexpr CodeRow CompressionInfoCodes[] = {
    {"1", "Unknown"},
    {"2", "Other"},
    {"3", "No Compression"},
    {"4", "MNP 5"},
    {"5", "V.42bis"},
};

// Only 0 to 2; a value of "2" reads "Pulse".
constexpr CodeRow DialTypeCodes[] = {
    {"0", "Unknown"},
    {"1", "Tone"},
    {"2", "Pulse"},
};

// Same layout as CompressionInfoCodes for 1 to 3: "Unknown", "Other", then the "No ..." entry.
constexpr CodeRow ErrorControlInfoCodes[] = {
    {"1", "Unknown"},
    {"2", "Other"},
    {"3", "No Error Correction"},
    {"4", "MNP 4"},
    {"5", "LAPM"},
};

// Codes 1 to 12; "11" gives "V.34".
constexpr CodeRow ModulationSchemeCodes[] = {
    {"1", "Unknown"},
    {"2", "Other"},
    {"3", "Not Supported"},
    {"4", "Bell 103"},
    {"5", "Bell 212A"},
    {"6", "V.22bis"},
    {"7", "V.32"},
    {"8", "V.32bis"},
    {"9", "V.turbo"},
    {"10", "V.FC"},
    {"11", "V.34"},
    {"12", "V.34bis"},
};

// Keys are two digits with a leading zero: only "00", "01" and "02" match, so a value "1" comes
// back as "1".
constexpr CodeRow PortSubClassCodes[] = {
    {"00", "Parallel Port"},
    {"01", "Serial Port"},
    {"02", "Modem"},
};

// Codes 0 to 7, "6" being "Off".
constexpr CodeRow SpeakerVolumeInfoCodes[] = {
    {"0", "Unknown"},
    {"1", "Other"},
    {"2", "Not Supported"},
    {"3", "High"},
    {"4", "Medium"},
    {"5", "Low"},
    {"6", "Off"},
    {"7", "Auto"},
};

// Codes 1 to 5 of the password state; "4" gives "Enabled".
constexpr CodeRow KeyboardPasswordCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "Disabled"},
    {"4", "Enabled"},
    {"5", "Not Implemented"},
};

// Codes 1 to 8, then 160 to 162; "162" gives "USB", and 9 to 159 pass through.
constexpr CodeRow DeviceInterfaceCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "Serial"},
    {"4", "PS/2"},
    {"5", "Infrared"},
    {"6", "HP-HIL"},
    {"7", "Bus mouse"},
    {"8", "ADB (Apple Desktop Bus)"},
    {"160", "Bus mouse DB-9"},
    {"161", "Bus mouse micro-DIN"},
    {"162", "USB"},
};

// Codes 0 to 3; "2" gives "Right Handed Operation".
constexpr CodeRow HandednessCodes[] = {
    {"0", "Unknown"},
    {"1", "Not Applicable"},
    {"2", "Right Handed Operation"},
    {"3", "Left Handed Operation"},
};

// Codes 1 to 9; "7" gives "Touch Pad".
constexpr CodeRow PointingTypeCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "Mouse"},
    {"4", "Track Ball"},
    {"5", "Track Point"},
    {"6", "Glide Point"},
    {"7", "Touch Pad"},
    {"8", "Touch Screen"},
    {"9", "Mouse - Optical Sensor"},
};

} // namespace

// Hands out the list decoder's own array as a span of its eight rows, so callers see the very same
// entries.
CodeTable PowerManagementCapabilityTable()
{
    return PowerManagementCapabilityCodes;
}

// List form: each "|"-separated code is looked up in PowerManagementCapabilityCodes, and the
// entries are joined with the separator that mode picks.
QString DecodePowerManagementCapabilities(const QString &list, const QString &mode)
{
    return DecodeListForm(PowerManagementCapabilityCodes, list, mode);
}

QString DecodeMonitorDisplayType(const QString &value)
{
    return DecodeScalarForm(MonitorDisplayTypeCodes, value);
}

QString DecodeDitherType(const QString &value)
{
    return DecodeScalarForm(DitherTypeCodes, value);
}

QString DecodeIcmIntent(const QString &value)
{
    return DecodeScalarForm(IcmIntentCodes, value);
}

QString DecodeIcmMethod(const QString &value)
{
    return DecodeScalarForm(IcmMethodCodes, value);
}

QString DecodeCurrentScanMode(const QString &value)
{
    return DecodeScalarForm(CurrentScanModeCodes, value);
}

QString DecodeVideoArchitecture(const QString &value)
{
    return DecodeScalarForm(VideoArchitectureCodes, value);
}

QString DecodeVideoMemoryType(const QString &value)
{
    return DecodeScalarForm(VideoMemoryTypeCodes, value);
}

// The only list decoder of this file besides DecodePowerManagementCapabilities.
QString DecodeAcceleratorCapabilities(const QString &list, const QString &mode)
{
    return DecodeListForm(AcceleratorCapabilitiesCodes, list, mode);
}

QString DecodeAdapterTypeId(const QString &value)
{
    return DecodeScalarForm(AdapterTypeIdCodes, value);
}

QString DecodeNetConnectionStatus(const QString &value)
{
    return DecodeScalarForm(NetConnectionStatusCodes, value);
}

QString DecodeAnswerMode(const QString &value)
{
    return DecodeScalarForm(AnswerModeCodes, value);
}

QString DecodeCompressionInfo(const QString &value)
{
    return DecodeScalarForm(CompressionInfoCodes, value);
}

QString DecodeDialType(const QString &value)
{
    return DecodeScalarForm(DialTypeCodes, value);
}

QString DecodeErrorControlInfo(const QString &value)
{
    return DecodeScalarForm(ErrorControlInfoCodes, value);
}

QString DecodeModulationScheme(const QString &value)
{
    return DecodeScalarForm(ModulationSchemeCodes, value);
}

// Decodes "01" to "Serial Port"; a value written without its leading zero is not decoded.
QString DecodePortSubClass(const QString &value)
{
    return DecodeScalarForm(PortSubClassCodes, value);
}

QString DecodeSpeakerVolumeInfo(const QString &value)
{
    return DecodeScalarForm(SpeakerVolumeInfoCodes, value);
}

QString DecodeKeyboardPassword(const QString &value)
{
    return DecodeScalarForm(KeyboardPasswordCodes, value);
}

QString DecodeDeviceInterface(const QString &value)
{
    return DecodeScalarForm(DeviceInterfaceCodes, value);
}

QString DecodeHandedness(const QString &value)
{
    return DecodeScalarForm(HandednessCodes, value);
}

QString DecodePointingType(const QString &value)
{
    return DecodeScalarForm(PointingTypeCodes, value);
}

std::span<const DecoderTable> DeviceDecoderTables()
{
    // Built once on the first call and kept for the program's life, so the returned span stays
    // valid; entries follow the order in which the decoders are defined, and each name is the
    // matching function's name as text.
    static const DecoderTable tables[] = {
        {"DecodePowerManagementCapabilities", DecoderForm::List, PowerManagementCapabilityCodes},
        {"DecodeMonitorDisplayType", DecoderForm::Scalar, MonitorDisplayTypeCodes},
        {"DecodeDitherType", DecoderForm::Scalar, DitherTypeCodes},
        {"DecodeIcmIntent", DecoderForm::Scalar, IcmIntentCodes},
        {"DecodeIcmMethod", DecoderForm::Scalar, IcmMethodCodes},
        {"DecodeCurrentScanMode", DecoderForm::Scalar, CurrentScanModeCodes},
        {"DecodeVideoArchitecture", DecoderForm::Scalar, VideoArchitectureCodes},
        {"DecodeVideoMemoryType", DecoderForm::Scalar, VideoMemoryTypeCodes},
        {"DecodeAcceleratorCapabilities", DecoderForm::List, AcceleratorCapabilitiesCodes},
        {"DecodeAdapterTypeId", DecoderForm::Scalar, AdapterTypeIdCodes},
        {"DecodeNetConnectionStatus", DecoderForm::Scalar, NetConnectionStatusCodes},
        {"DecodeAnswerMode", DecoderForm::Scalar, AnswerModeCodes},
        {"DecodeCompressionInfo", DecoderForm::Scalar, CompressionInfoCodes},
        {"DecodeDialType", DecoderForm::Scalar, DialTypeCodes},
        {"DecodeErrorControlInfo", DecoderForm::Scalar, ErrorControlInfoCodes},
        {"DecodeModulationScheme", DecoderForm::Scalar, ModulationSchemeCodes},
        {"DecodePortSubClass", DecoderForm::Scalar, PortSubClassCodes},
        {"DecodeSpeakerVolumeInfo", DecoderForm::Scalar, SpeakerVolumeInfoCodes},
        {"DecodeKeyboardPassword", DecoderForm::Scalar, KeyboardPasswordCodes},
        {"DecodeDeviceInterface", DecoderForm::Scalar, DeviceInterfaceCodes},
        {"DecodeHandedness", DecoderForm::Scalar, HandednessCodes},
        {"DecodePointingType", DecoderForm::Scalar, PointingTypeCodes},
    };
    // The array converts to a span of all 22 entries.
    return tables;
}

} // namespace qm
