/*
 * Turns the stored codes of operating system, BIOS, processor, device status and related
 * properties into display text. The code tables are arrays of code-text rows in an unnamed
 * namespace. Each decoder passes its table and the stored value, or the list and mode, to
 * DecodeScalarForm or DecodeListForm. SystemDecoderTables lists every decoder with its name, its
 * form and the same table. DecodePowerManagementCapability uses the table returned by
 * PowerManagementCapabilityTable, the same one the storage decoders read as a list. No decoder
 * here keeps any state, so they can be called in any order and from any place.
 */
#include "inventory/systemdecoders.h"
#include "inventory/devicedecoders.h"

namespace qm {

namespace {

// The four policies are codes 0 to 3. There is no Unknown row, so for any other code
// DecodeScalarForm decides the output.
constexpr CodeRow DataExecutionPreventionSupportPolicyCodes[] = {
    {"0", "Always Off"},
    {"1", "Always On"},
    {"2", "Opt In"},
    {"3", "Opt Out"},
};

// Codes 0 to 2, from no boost up to the maximum.
constexpr CodeRow ForegroundApplicationBoostCodes[] = {
    {"0", "None"},
    {"1", "Minimum"},
    {"2", "Maximum"},
};

// Two rows: 0 favours applications and 1 favours system performance. Any other value has no row.
constexpr CodeRow LargeSystemCacheCodes[] = {
    {"0", "Optimize memory for applications"},
    {"1", "Optimize memory for system performance"},
};

// Rows 0 to 25 with no gaps. 0 is Undefined, so there is no separate Unknown row.
constexpr CodeRow OperatingSystemSkuCodes[] = {
    {"0", "Undefined"},
    {"1", "Ultimate Edition"},
    {"2", "Home Basic Edition"},
    {"3", "Home Basic Premium Edition"},
    {"4", "Enterprise Edition"},
    {"5", "Home Basic N Edition"},
    {"6", "Business Edition"},
    {"7", "Standard Server Edition"},
    {"8", "Datacenter Server Edition"},
    {"9", "Small Business Server Edition"},
    {"10", "Enterprise Server Edition"},
    {"11", "Starter Edition"},
    {"12", "Datacenter Server Core Edition"},
    {"13", "Standard Server Core Edition"},
    {"14", "Enterprise Server Core Edition"},
    {"15", "Enterprise Server IA64 Edition"},
    {"16", "Business N Edition"},
    {"17", "Web Server Edition"},
    {"18", "Cluster Server Edition"},
    {"19", "Home Server Edition"},
    {"20", "Storage Express Server Edition"},
    {"21", "Storage Standard Server Edition"},
    {"22", "Storage Workgroup Server Edition"},
    {"23", "Storage Enterprise Server Edition"},
    {"24", "Server For Small Business Edition"},
    {"25", "Small Business Server Premium Edition"},
};

// Keys are decimal language identifiers, and the rows ascend by code. The larger codes are a
// primary code plus a multiple of 1024. For example, 9 is English, 1033 (1024 + 9) is English -
// United States, 2057 (2048 + 9) is English - United Kingdom and 3081 (3072 + 9) is English -
// Australia. In the same way, 1 is Arabic and 1025 is Arabic - Saudi Arabia.
constexpr CodeRow OsLanguageCodes[] = {
    {"1", "Arabic"},
    {"4", "Simplified Chinese - China"},
    {"9", "English"},
    {"1025", "Arabic - Saudi Arabia"},
    {"1026", "Bulgarian"},
    {"1027", "Catalan"},
    {"1028", "Traditional Chinese - Taiwan"},
    {"1029", "Czech"},
    {"1030", "Danish"},
    {"1031", "German - Germany"},
    {"1032", "Greek"},
    {"1033", "English - United States"},
    {"1034", "Spanish - Traditional Sort"},
    {"1035", "Finnish"},
    {"1036", "French - France"},
    {"1037", "Hebrew"},
    {"1038", "Hungarian"},
    {"1039", "Icelandic"},
    {"1040", "Italisn - Italy"},
    {"1041", "Japanese"},
    {"1042", "Korean"},
    {"1043", "Dutch - Netherlands"},
    {"1044", "Norwegian - Bokmal"},
    {"1045", "Polish"},
    {"1046", "Portuguese - Brazil"},
    {"1047", "Rhaeto-Romanic"},
    {"1048", "Romanian"},
    {"1049", "Russian"},
    {"1050", "Croatian"},
    {"1051", "Slovak"},
    {"1052", "Albanian"},
    {"1053", "Swedish"},
    {"1054", "Thai"},
    {"1055", "Turkish"},
    {"1056", "Urdu"},
    {"1057", "Indonesian"},
    {"1058", "Ukrainian"},
    {"1059", "Belarusian"},
    {"1060", "Slovenian"},
    {"1061", "Estonian"},
    {"1062", "Latvian"},
    {"1063", "Lithuanian"},
    {"1064", "Thai"},
    {"1065", "Persion"},
    {"1066", "Vietnamese"},
    {"1069", "Basque"},
    {"1070", "Serbian"},
    {"1071", "Macedonian (FYROM)"},
    {"1072", "Sutu"},
    {"1073", "Tsonga"},
    {"1074", "Tswana"},
    {"1076", "Xhosa"},
    {"1077", "Zulu"},
    {"1078", "Afrikaans"},
    {"1080", "Faeroese"},
    {"1081", "Hindi"},
    {"1082", "Maltese"},
    {"1084", "Gaelic"},
    {"1085", "Yiddish"},
    {"1086", "Malay - Malaysia"},
    {"2049", "Arabic - Iraq"},
    {"2052", "Chinese - PRC"},
    {"2055", "German - Switzerland"},
    {"2057", "English - United Kingdom"},
    {"2058", "Spanish - Mexico"},
    {"2060", "French - Belgium"},
    {"2064", "Italian - Switzerland"},
    {"2067", "Dutch - Belgium"},
    {"2068", "Norwegian - Nynorsk"},
    {"2070", "Portuguese - Portugal"},
    {"2072", "Romanian - Moldova"},
    {"2073", "Russian - Moldova"},
    {"2074", "Serbian - Latin"},
    {"2077", "Swedish - Finland"},
    {"3073", "Arabic - Egypt"},
    {"3076", "Chinese - Hong Kong SAR"},
    {"3079", "German - Austria"},
    {"3081", "English - Australia"},
    {"3082", "Spanish - International Sort"},
    {"3084", "French - Canada"},
    {"3098", "Serbian - Cyrillic"},
    {"4097", "Arabic - Libya"},
    {"4100", "Chinese - Singapore"},
    {"4103", "German - Luxembourg"},
    {"4105", "English - Canada"},
    {"4106", "Spanish - Guatemala"},
    {"4108", "French - Switzerland"},
    {"5121", "Arabic - Algeria"},
    {"5127", "German - Liechtenstein"},
    {"5129", "English - New Zealand"},
    {"5130", "Spanish - Costa Rica"},
    {"5132", "French - Luxembourg"},
    {"6145", "Arabic - Morocco"},
    {"6153", "English - Ireland"},
    {"6154", "Spanish - Panama"},
    {"7169", "Arabic - Tunisia"},
    {"7177", "English - South Africa"},
    {"7178", "Spanish - Dominican Republic"},
    {"8193", "Arabic - Oman"},
    {"8201", "English - Jamaica"},
    {"8202", "Spanish - Venezuela"},
    {"9217", "Arabic - Yemen"},
    {"9226", "Spanish - Colombia"},
    {"10241", "Arabic - Syria"},
    {"10249", "English - Belize"},
    {"10250", "Spanish - Peru"},
    {"11265", "Arabic - Jordan"},
    {"11273", "English - Trinidad"},
    {"11274", "Spanish - Argentina"},
    {"12289", "Arabic - Lebanon"},
    {"12298", "Spanish - Ecuador"},
    {"13313", "Arabic - Kuwait"},
    {"13322", "Spanish - Chile"},
    {"14337", "Arabic - U.A.E."},
    {"14346", "Spanish - Uruguay"},
    {"15361", "Arabic - Bahrain"},
    {"15370", "Spanish - Paraguay"},
    {"16385", "Arabic - Qatar"},
    {"16394", "Spanish - Bolivia"},
    {"17418", "Spanish - El Salvador"},
    {"18442", "Spanish - Honduras"},
    {"19466", "Spanish - Nicaragua"},
    {"20490", "Spanish - Puerto Rico"},
};

// Codes are single bits from 1 to 16384, with 2048 and 4096 absent. Five of them (256, 512, 1024,
// 8192 and 16384) share one text, so the decoded text cannot separate those bits. The registry
// lists this table as a bit mask, and SuiteMaskCodes uses the same low bits with shorter names.
constexpr CodeRow OsProductSuiteCodes[] = {
    {"1", "Windows Server 2003, Windows XP, and Windows 2000:  Small Business"},
    {"2", "Windows Server 2003, Windows XP, and Windows 2000:  Enterprise"},
    {"4", "Windows Server 2003, Windows XP, and Windows 2000:  Backoffice"},
    {"8", "Windows Server 2003, Windows XP, and Windows 2000:  Communication Server"},
    {"16", "Windows Server 2003, Windows XP, and Windows 2000:  Terminal Server"},
    {"32", "Windows Server 2003, Windows XP, and Windows 2000:  Small Business (Restricted)"},
    {"64", "Windows Server 2003 and Windows XP:  Embedded NT"},
    {"128", "Windows Server 2003, Windows XP, and Windows 2000:  Data Center"},
    {"256", "Windows Server 2003, Windows XP, and Windows 2000:  This value is not available"},
    {"512", "Windows Server 2003, Windows XP, and Windows 2000:  This value is not available"},
    {"1024", "Windows Server 2003, Windows XP, and Windows 2000:  This value is not available"},
    {"8192", "Windows Server 2003, Windows XP, and Windows 2000:  This value is not available"},
    {"16384", "Windows Server 2003, Windows XP, and Windows 2000:  This value is not available"},
};

// Rows 0 to 61 with no gaps; 0 is Unknown and 1 is Other. The Windows family entries sit at 15 to
// 19 and 58.
constexpr CodeRow OsTypeCodes[] = {
    {"0", "Unknown"},
    {"1", "Other"},
    {"2", "MACROS"},
    {"3", "ATTUNIX"},
    {"4", "DGUX"},
    {"5", "DECNT"},
    {"6", "Digital Unix"},
    {"7", "OpenVMS"},
    {"8", "HPUX"},
    {"9", "AIX"},
    {"10", "MVS"},
    {"11", "OS400"},
    {"12", "OS/2"},
    {"13", "JavaVM"},
    {"14", "MSDOS"},
    {"15", "WIN3x"},
    {"16", "WIN95"},
    {"17", "WIN98"},
    {"18", "WINNT"},
    {"19", "WINCE"},
    {"20", "NCR3000"},
    {"21", "NetWare"},
    {"22", "OSF"},
    {"23", "DC/OS"},
    {"24", "Reliant UNIX"},
    {"25", "SCO UnixWare"},
    {"26", "SCO OpenServer"},
    {"27", "Sequent"},
    {"28", "IRIX"},
    {"29", "Solaris"},
    {"30", "SunOS"},
    {"31", "U6000"},
    {"32", "ASERIES"},
    {"33", "TandemNSK"},
    {"34", "TandemNT"},
    {"35", "BS2000"},
    {"36", "LINUX"},
    {"37", "Lynx"},
    {"38", "XENIX"},
    {"39", "VM/ESA"},
    {"40", "Interactive UNIX"},
    {"41", "BSDUNIX"},
    {"42", "FreeBSD"},
    {"43", "NetBSD"},
    {"44", "GNU Hurd"},
    {"45", "OS9"},
    {"46", "MACH Kernel"},
    {"47", "Inferno"},
    {"48", "QNX"},
    {"49", "EPOC"},
    {"50", "IxWorks"},
    {"51", "VxWorks"},
    {"52", "MiNT"},
    {"53", "BeOS"},
    {"54", "HP MPE"},
    {"55", "NextStep"},
    {"56", "PalmPilot"},
    {"57", "Rhapsody"},
    {"58", "Windows 2000"},
    {"59", "Dedicated"},
    {"60", "VSE"},
    {"61", "TPF"},
};

// Only 1 to 3 (workstation, domain controller, server). There is no row for 0.
constexpr CodeRow ProductTypeCodes[] = {
    {"1", "Work Station"},
    {"2", "Domain Controller"},
    {"3", "Server"},
};

// Both quantum tables put Unknown at 1 and have no row for 0. Here the tick count is the code
// minus 1: 2 is one tick and 3 is two ticks.
constexpr CodeRow QuantumLengthCodes[] = {
    {"1", "Unknown"},
    {"2", "One tick"},
    {"3", "Two ticks"},
};

// Codes 2 and 3 distinguish fixed from variable quanta.
constexpr CodeRow QuantumTypeCodes[] = {
    {"1", "Unknown"},
    {"2", "Fixed"},
    {"3", "Variable"},
};

// Single bits from 1 to 1024, with no gaps, listed in the registry as a bit mask. A value such as
// 272 has no row of its own; it is 256 + 16, the sum of Single User and Terminal.
constexpr CodeRow SuiteMaskCodes[] = {
    {"1", "Small Business"},
    {"2", "Enterprise"},
    {"4", "Back Office"},
    {"8", "Communications"},
    {"16", "Terminal"},
    {"32", "Small Business Restricted"},
    {"64", "Embedded NT"},
    {"128", "Data Center"},
    {"256", "Single User"},
    {"512", "Personal"},
    {"1024", "Blade"},
};

// DecodeBiosCharacteristics reads this table as a list. Codes 0 to 39 each have a row, and both 0
// and 1 are Reserved. Only the last two rows carry a third value, 47 and 63. The row after 40 is
// 48, so codes 41 to 47 and 49 to 63 have no row of their own.
constexpr CodeRow BiosCharacteristicsCodes[] = {
    {"0", "Reserved"},
    {"1", "Reserved"},
    {"2", "Unknown"},
    {"3", "BIOS Characteristics Not Supported"},
    {"4", "ISA is supported"},
    {"5", "MCA is supported"},
    {"6", "EISA is supported"},
    {"7", "PCI is supported"},
    {"8", "PC Card (PCMCIA) is supported"},
    {"9", "Plug and Play is supported"},
    {"10", "APM is supported"},
    {"11", "BIOS is Upgradable (Flash)"},
    {"12", "BIOS shadowing is allowed"},
    {"13", "VL-VESA is supported"},
    {"14", "ESCD support is available"},
    {"15", "Boot from CD is supported"},
    {"16", "Selectable Boot is supported"},
    {"17", "BIOS ROM is socketed"},
    {"18", "Boot From PC Card (PCMCIA) is supported"},
    {"19", "EDD (Enhanced Disk Drive) Specification is supported"},
    {"20", "Int 13h - Japanese Floppy for NEC 9800 1.2mb (3.5, 1k Bytes/Sector, 360 RPM) is supported"},
    {"21", "Int 13h - Japanese Floppy for Toshiba 1.2mb (3.5, 360 RPM) is supported"},
    {"22", "Int 13h - 5.25 / 360 KB Floppy Services are supported"},
    {"23", "Int 13h - 5.25 /1.2MB Floppy Services are supported"},
    {"24", "Int 13h - 3.5 / 720 KB Floppy Services are supported"},
    {"25", "Int 13h - 3.5 / 2.88 MB Floppy Services are supported"},
    {"26", "Int 5h, Print Screen Service is supported"},
    {"27", "Int 9h, 8042 Keyboard services are supported"},
    {"28", "Int 14h, Serial Services are supported"},
    {"29", "Int 17h, printer services are supported"},
    {"30", "Int 10h, CGA/Mono Video Services are supported"},
    {"31", "NEC PC-98"},
    {"32", "ACPI supported"},
    {"33", "USB Legacy is supported"},
    {"34", "AGP is supported"},
    {"35", "I2O boot is supported"},
    {"36", "LS-120 boot is supported"},
    {"37", "ATAPI ZIP Drive boot is supported"},
    {"38", "1394 boot is supported"},
    {"39", "Smart Battery supported"},
    {"40", "Reserved for BIOS vendor", "47"},
    {"48", "Reserved for system vendor", "63"},
};

// Codes 4, 5, 7 and 8 have no row. x64 is 9 and the Itanium family is 6, so the codes do not
// follow word size.
constexpr CodeRow ArchitectureCodes[] = {
    {"0", "x86"},
    {"1", "MIPS"},
    {"2", "Alpha"},
    {"3", "PowerPC"},
    {"6", "Intel Itanium Processor Family (IPF)"},
    {"9", "x64"},
};

// Codes 0 to 3, from deployable to running.
constexpr CodeRow SoftwareElementStateCodes[] = {
    {"0", "Deployable"},
    {"1", "Installable"},
    {"2", "Executable"},
    {"3", "Running"},
};

// Codes 1 to 17, with no row for 0. Code 3 is the normal running state, and codes 13 to 17 cover
// the power-save and power-cycle states.
constexpr CodeRow AvailabilityCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "Running/Full Power"},
    {"4", "Warning"},
    {"5", "In Test"},
    {"6", "Not Applicable"},
    {"7", "Power Off"},
    {"8", "Off Line"},
    {"9", "Off Duty"},
    {"10", "Degraded"},
    {"11", "Not Installed"},
    {"12", "Install Error"},
    {"13", "Power Save - Unknown"},
    {"14", "Power Save - Low Power Mode"},
    {"15", "Power Save - Standby"},
    {"16", "Power Cycle"},
    {"17", "Power Save - Warning"},
};

// Rows 0 to 31 with no gaps. 0 is the only code whose text reports a working device. Codes 21 and
// 23 share a text, as do 25 and 26, and 9 and 31, so the decoded text alone cannot tell those
// codes apart.
constexpr CodeRow ConfigManagerErrorCodeCodes[] = {
    {"0", "Device is working properly."},
    {"1", "Device is not configured correctly."},
    {"2", "Windows cannot load the driver for this device."},
    {"3", "Driver for this device might be corrupted or the system may be low on memory or other resources."},
    {"4", "Device is not working properly. One of its drivers or the registry might be corrupted."},
    {"5", "Driver for the device requires a resource that Windows cannot manage."},
    {"6", "Boot configuration for the device conflicts with other devices."},
    {"7", "Cannot filter."},
    {"8", "Driver loader for the device is missing."},
    {"9", "Device is not working properly."},
    {"10", "Device cannot start."},
    {"11", "Device failed."},
    {"12", "Device cannot find enough free resources to use."},
    {"13", "Windows cannot verify the device's resources."},
    {"14", "Device cannot work properly until the computer is restarted."},
    {"15", "Device is not working properly due to a possible re-enumeration problem."},
    {"16", "Windows cannot identify all of the resources that the device uses."},
    {"17", "Device is requesting an unknown resource type."},
    {"18", "Device drivers must be reinstalled."},
    {"19", "Failure using the VxD loader."},
    {"20", "Registry might be corrupted."},
    {"21", "System failure."},
    {"22", "Device is disabled."},
    {"23", "System failure."},
    {"24", "Device is not present, not working properly, or does not have all of its drivers installed."},
    {"25", "Windows is still setting up the device."},
    {"26", "Windows is still setting up the device."},
    {"27", "Device does not have valid log configuration."},
    {"28", "Device drivers are not installed."},
    {"29", "Device is disabled; the device firmware did not provide the required resources."},
    {"30", "Device is using an IRQ resource that another device is using."},
    {"31", "Device is not working properly."},
};

// Codes 0 to 7. Both 5 and 6 are Reserved, and Other is 7 rather than 1 as in most tables here.
constexpr CodeRow CpuStatusCodes[] = {
    {"0", "Unknown"},
    {"1", "CPU Enabled"},
    {"2", "CPU Disabled by User via BIOS Setup"},
    {"3", "CPU Disabled By BIOS (POST Error)"},
    {"4", "CPU is Idle"},
    {"5", "Reserved"},
    {"6", "Reserved"},
    {"7", "Other"},
};

// Codes run from 1 to 500 with many gaps; for example, 20 to 23 and 40 to 47 have no row. Rows
// ascend by code, and families fall in blocks such as 48 Alpha, 64 MIPS, 80 SPARC and 144 PA-RISC.
constexpr CodeRow ProcessorFamilyCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "8086"},
    {"4", "80286"},
    {"5", "Intel386 TM processor"},
    {"6", "Intel486 TM processor"},
    {"7", "8087"},
    {"8", "80287"},
    {"9", "80387"},
    {"10", "80487"},
    {"11", "Pentium brand"},
    {"12", "Pentium Pro"},
    {"13", "Pentium II"},
    {"14", "Pentium processor with MMX TM technology"},
    {"15", "Celeron TM"},
    {"16", "Pentium II Xeon TM"},
    {"17", "Pentium III"},
    {"18", "M1 Family"},
    {"19", "M2 Family"},
    {"24", "AMD Duron TM Processor Family"},
    {"25", "K5 Family"},
    {"26", "K6 Family"},
    {"27", "K6-2"},
    {"28", "K6-3"},
    {"29", "AMD Athlon TM Processor Family"},
    {"30", "AMD2900 Family"},
    {"31", "K6-2+"},
    {"32", "Power PC Family"},
    {"33", "Power PC 601"},
    {"34", "Power PC 603"},
    {"35", "Power PC 603+"},
    {"36", "Power PC 604"},
    {"37", "Power PC 620"},
    {"38", "Power PC X704"},
    {"39", "Power PC 750"},
    {"48", "Alpha Family"},
    {"49", "Alpha 21064"},
    {"50", "Alpha 21066"},
    {"51", "Alpha 21164"},
    {"52", "Alpha 21164PC"},
    {"53", "Alpha 21164a"},
    {"54", "Alpha 21264"},
    {"55", "Alpha 21364"},
    {"64", "MIPS Family"},
    {"65", "MIPS R4000"},
    {"66", "MIPS R4200"},
    {"67", "MIPS R4400"},
    {"68", "MIPS R4600"},
    {"69", "MIPS R10000"},
    {"80", "SPARC Family"},
    {"81", "SuperSPARC"},
    {"82", "microSPARC II"},
    {"83", "microSPARC IIep"},
    {"84", "UltraSPARC"},
    {"85", "UltraSPARC II"},
    {"86", "UltraSPARC IIi"},
    {"87", "UltraSPARC III"},
    {"88", "UltraSPARC IIIi"},
    {"96", "68040"},
    {"97", "68xxx Family"},
    {"98", "68000"},
    {"99", "68010"},
    {"100", "68020"},
    {"101", "68030"},
    {"112", "Hobbit Family"},
    {"120", "Crusoe TM TM5000 Family"},
    {"121", "Crusoe TM TM3000 Family"},
    {"122", "Efficeon TM TM8000 Family"},
    {"128", "Weitek"},
    {"130", "Itanium TM Processor"},
    {"131", "AMD Athlon? 64 Processor Famiily"},
    {"132", "AMD Opteron TM Processor Family"},
    {"144", "PA-RISC Family"},
    {"145", "PA-RISC 8500"},
    {"146", "PA-RISC 8000"},
    {"147", "PA-RISC 7300LC"},
    {"148", "PA-RISC 7200"},
    {"149", "PA-RISC 7100LC"},
    {"150", "PA-RISC 7100"},
    {"160", "V30 Family"},
    {"176", "Pentium III Xeon TM processor"},
    {"177", "Pentium III Processor with Intel SpeedStep TM Technology"},
    {"178", "Pentium 4"},
    {"179", "Intel Xeon TM"},
    {"180", "AS400 Family"},
    {"181", "Intel Xeon TM processor MP"},
    {"182", "AMD Athlon TM XP Family"},
    {"183", "AMD Athlon TM MP Family"},
    {"184", "Intel Itanium 2"},
    {"185", "Intel Pentium M Processor"},
    {"190", "K7"},
    {"200", "IBM390 Family"},
    {"201", "G4"},
    {"202", "G5"},
    {"203", "G6"},
    {"204", "z/Architecture base"},
    {"250", "i860"},
    {"251", "i960"},
    {"260", "SH-3"},
    {"261", "SH-4"},
    {"280", "ARM"},
    {"281", "StrongARM"},
    {"300", "6x86"},
    {"301", "MediaGX"},
    {"302", "MII"},
    {"320", "WinChip"},
    {"350", "DSP"},
    {"500", "Video Processor"},
};

// Codes 1 to 6, with no row for 0. Video Processor is 6 here, while ProcessorFamilyCodes gives the
// same text the code 500.
constexpr CodeRow ProcessorTypeCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "Central Processor"},
    {"4", "Math Processor"},
    {"5", "DSP Processor"},
    {"6", "Video Processor"},
};

// Codes 1 to 5, with the same 1 Other, 2 Unknown opening as the processor type table.
constexpr CodeRow StatusInfoCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "Enabled"},
    {"4", "Disabled"},
    {"5", "Not Applicable"},
};

// Codes 1 to 18 with no gaps. From 3 onward, each code names a board, slot or socket kind.
constexpr CodeRow UpgradeMethodCodes[] = {
    {"1", "Other"},
    {"2", "Unknown"},
    {"3", "Daughter Board"},
    {"4", "ZIF Socket"},
    {"5", "Replacement/Piggy Back"},
    {"6", "None"},
    {"7", "LIF Socket"},
    {"8", "Slot 1"},
    {"9", "Slot 2"},
    {"10", "370 Pin Socket"},
    {"11", "Slot A"},
    {"12", "Slot M"},
    {"13", "Socket 423"},
    {"14", "Socket A (Socket 462)"},
    {"15", "Socket 478"},
    {"16", "Socket 754"},
    {"17", "Socket 940"},
    {"18", "Socket 939"},
};

// Three single-bit codes: 1, 2 and 4. The registry lists this table as a bit mask, so a value of 3
// has no row; it is 1 + 2, the sum of the 5-volt and 3.3-volt codes.
constexpr CodeRow VoltageCapsCodes[] = {
    {"1", "5 volts"},
    {"2", "3.3 volts"},
    {"4", "2.9 volts"},
};

} // namespace

// As in the storage decoders, each function here only forwards its value and its table to the
// shared scalar form. The table supplies the wording, and DecodeScalarForm decides what a code
// without a row yields.
QString DecodeDataExecutionPreventionSupportPolicy(const QString &value)
{
    return DecodeScalarForm(DataExecutionPreventionSupportPolicyCodes, value);
}

QString DecodeForegroundApplicationBoost(const QString &value)
{
    return DecodeScalarForm(ForegroundApplicationBoostCodes, value);
}

QString DecodeLargeSystemCache(const QString &value)
{
    return DecodeScalarForm(LargeSystemCacheCodes, value);
}

QString DecodeOperatingSystemSku(const QString &value)
{
    return DecodeScalarForm(OperatingSystemSkuCodes, value);
}

// Expects the decimal code that the table holds. For example, the stored value 1033 looks up
// English - United States.
QString DecodeOsLanguage(const QString &value)
{
    return DecodeScalarForm(OsLanguageCodes, value);
}

QString DecodeOsProductSuite(const QString &value)
{
    return DecodeScalarForm(OsProductSuiteCodes, value);
}

QString DecodeOsType(const QString &value)
{
    return DecodeScalarForm(OsTypeCodes, value);
}

QString DecodeProductType(const QString &value)
{
    return DecodeScalarForm(ProductTypeCodes, value);
}

QString DecodeQuantumLength(const QString &value)
{
    return DecodeScalarForm(QuantumLengthCodes, value);
}

QString DecodeQuantumType(const QString &value)
{
    return DecodeScalarForm(QuantumTypeCodes, value);
}

QString DecodeSuiteMask(const QString &value)
{
    return DecodeScalarForm(SuiteMaskCodes, value);
}

// The only list decoder in this file. The mode goes to DecodeListForm unchanged, so the caller
// decides the output; the pairings use Memo for the meanings box and HTML for reports.
QString DecodeBiosCharacteristics(const QString &list, const QString &mode)
{
    return DecodeListForm(BiosCharacteristicsCodes, list, mode);
}

QString DecodeArchitecture(const QString &value)
{
    return DecodeScalarForm(ArchitectureCodes, value);
}

QString DecodeSoftwareElementState(const QString &value)
{
    return DecodeScalarForm(SoftwareElementStateCodes, value);
}

QString DecodeAvailability(const QString &value)
{
    return DecodeScalarForm(AvailabilityCodes, value);
}

// The text for code 0 is the only one here that reports a working device, so a caller testing for
// health can compare against that code rather than the text.
QString DecodeConfigManagerErrorCode(const QString &value)
{
    return DecodeScalarForm(ConfigManagerErrorCodeCodes, value);
}

QString DecodeCpuStatus(const QString &value)
{
    return DecodeScalarForm(CpuStatusCodes, value);
}

QString DecodeProcessorFamily(const QString &value)
{
    return DecodeScalarForm(ProcessorFamilyCodes, value);
}

// Reads the shared power-management table as a scalar, one code per value.
// DecodeLogicalDiskPowerCapabilities in the storage decoders reads the same table as a list.
QString DecodePowerManagementCapability(const QString &value)
{
    return DecodeScalarForm(PowerManagementCapabilityTable(), value);
}

QString DecodeProcessorType(const QString &value)
{
    return DecodeScalarForm(ProcessorTypeCodes, value);
}

QString DecodeStatusInfo(const QString &value)
{
    return DecodeScalarForm(StatusInfoCodes, value);
}

QString DecodeUpgradeMethod(const QString &value)
{
    return DecodeScalarForm(UpgradeMethodCodes, value);
}

QString DecodeVoltageCaps(const QString &value)
{
    return DecodeScalarForm(VoltageCapsCodes, value);
}

// Pairs each of the 23 decoders above with its name, form and table, in declaration order.
// DecodeBiosCharacteristics is the only list entry.
std::span<const DecoderTable> SystemDecoderTables()
{
    // Built once, on the first call, as a function-local static. PowerManagementCapabilityTable()
    // is called at that moment, so it must already return a usable table.
    static const DecoderTable tables[] = {
        {"DecodeDataExecutionPreventionSupportPolicy", DecoderForm::Scalar, DataExecutionPreventionSupportPolicyCodes},
        {"DecodeForegroundApplicationBoost", DecoderForm::Scalar, ForegroundApplicationBoostCodes},
        {"DecodeLargeSystemCache", DecoderForm::Scalar, LargeSystemCacheCodes},
        {"DecodeOperatingSystemSku", DecoderForm::Scalar, OperatingSystemSkuCodes},
        {"DecodeOsLanguage", DecoderForm::Scalar, OsLanguageCodes},
        {"DecodeOsProductSuite", DecoderForm::BitMask, OsProductSuiteCodes},
        {"DecodeOsType", DecoderForm::Scalar, OsTypeCodes},
        {"DecodeProductType", DecoderForm::Scalar, ProductTypeCodes},
        {"DecodeQuantumLength", DecoderForm::Scalar, QuantumLengthCodes},
        {"DecodeQuantumType", DecoderForm::Scalar, QuantumTypeCodes},
        {"DecodeSuiteMask", DecoderForm::BitMask, SuiteMaskCodes},
        {"DecodeBiosCharacteristics", DecoderForm::List, BiosCharacteristicsCodes},
        {"DecodeArchitecture", DecoderForm::Scalar, ArchitectureCodes},
        {"DecodeSoftwareElementState", DecoderForm::Scalar, SoftwareElementStateCodes},
        {"DecodeAvailability", DecoderForm::Scalar, AvailabilityCodes},
        {"DecodeConfigManagerErrorCode", DecoderForm::Scalar, ConfigManagerErrorCodeCodes},
        {"DecodeCpuStatus", DecoderForm::Scalar, CpuStatusCodes},
        {"DecodeProcessorFamily", DecoderForm::Scalar, ProcessorFamilyCodes},
        {"DecodePowerManagementCapability", DecoderForm::Scalar, PowerManagementCapabilityTable()},
        {"DecodeProcessorType", DecoderForm::Scalar, ProcessorTypeCodes},
        {"DecodeStatusInfo", DecoderForm::Scalar, StatusInfoCodes},
        {"DecodeUpgradeMethod", DecoderForm::Scalar, UpgradeMethodCodes},
        {"DecodeVoltageCaps", DecoderForm::BitMask, VoltageCapsCodes},
    };
    // Returns a span over all 23 rows, valid for the rest of the run. Nothing ties a name string
    // to the function it names, so renaming a decoder means editing its string here as well.
    return tables;
}

} // namespace qm
