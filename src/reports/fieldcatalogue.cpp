/*
 * Lists the tables a report template can name and the fields each one offers: three summary tables
 * with their own caption and table name, then category entries whose caption and table name come
 * from InventoryCategories. A compile-time check keeps the summaries first and the categories in
 * strictly rising category order. BuildCatalogueElement turns an entry, a list of checked flags
 * parallel to its fields and an address into a core.table element like those of the built-in
 * templates. FindCatalogueEntry finds an entry by the caption it shows.
 */
#include "reports/fieldcatalogue.h"

#include "core/categories.h"

namespace qm {

namespace {

// The position of a name here is the position of its flag in the checked list
// BuildCatalogueElement reads, so inserting or moving a name shifts which flag selects which
// field. These names, in this order, are the fields of the All General built-in template.
constexpr CatalogueField AllGeneralFields[] = {
    {"Computer"}, {"IP"}, {"OperationSystem"}, {"SerialNumber"}, {"RegisterUser"}, {"BIOS"}, {"CPU"},
    {"Memory"}, {"Harddisk"}, {"LogicalDisk"}, {"DVDCD_Rom"}, {"FloppyDrive"}, {"TapeDrive"}, {"Motherboard"},
    {"Monitor"}, {"DisplayCard"}, {"SoundCard"}, {"NetworkAdapter"}, {"Modem"},
};
// These match the All Hardware built-in template, name for name and in order.
constexpr CatalogueField AllHardwareFields[] = {
    {"Computer"}, {"IP"}, {"CPU"}, {"NoOfCPU"}, {"OS"}, {"BIOS"}, {"Memory"}, {"MemorySlots"},
    {"NoOfHarddisk"}, {"TotalHarddiskSpace"}, {"TotalHarddiskFreeSpace"},
};
// The All Software table; its entry offers no address choice, so elements built from it get no ip
// attribute.
constexpr CatalogueField AllSoftwareFields[] = {
    {"Software"}, {"Version"}, {"Publisher"}, {"NoOfAvailableLicenses"}, {"NoOfUsedLicenses"},
};
// Elements built from this table list their fields in this array's order, not in a template's
// hand-written order. The Detail Hardware Info template asks for Caption, Version, SerialNumber,
// RegisteredUser, while checking the same four here yields Caption, RegisteredUser, SerialNumber,
// Version.
constexpr CatalogueField WindowOSFields[] = {
    {"BootDevice"}, {"BuildNumber"}, {"BuildType"}, {"Caption"}, {"CodeSet"}, {"CountryCode"},
    {"CreationClassName"}, {"CSCreationClassName"}, {"CSDVersion"}, {"CSName"}, {"CurrentTimeZone"},
    {"DataExecutionPrevention_Available"}, {"DataExecutionPrevention_32BitApplications"},
    {"DataExecutionPrevention_Drivers"}, {"DataExecutionPrevention_SupportPolicy"}, {"Debug"},
    {"Description"}, {"Distributed"}, {"EncryptionLevel"}, {"ForegroundApplicationBoost"},
    {"FreePhysicalMemory"}, {"FreeSpaceInPagingFiles"}, {"FreeVirtualMemory"}, {"InstallDate"},
    {"LargeSystemCache"}, {"LastBootUpTime"}, {"LocalDateTime"}, {"Locale"}, {"Manufacturer"},
    {"MaxNumberOfProcesses"}, {"MaxProcessMemorySize"}, {"MUILanguages"}, {"Name"}, {"NumberOfLicensedUsers"},
    {"NumberOfProcesses"}, {"NumberOfUsers"}, {"OperatingSystemSKU"}, {"Organization"}, {"OSArchitecture"},
    {"OSLanguage"}, {"OSProductSuite"}, {"OSType"}, {"OtherTypeDescription"}, {"PAEEnabled"},
    {"PlusProductID"}, {"PlusVersionNumber"}, {"Primary"}, {"ProductType"}, {"QuantumLength"},
    {"QuantumType"}, {"RegisteredUser"}, {"SerialNumber"}, {"ServicePackMajorVersion"},
    {"ServicePackMinorVersion"}, {"SizeStoredInPagingFiles"}, {"Status"}, {"SuiteMask"}, {"SystemDevice"},
    {"SystemDirectory"}, {"SystemDrive"}, {"TotalSwapSpaceSize"}, {"TotalVirtualMemorySize"},
    {"TotalVisibleMemorySize"}, {"Version"}, {"WindowsDirectory"},
};
// Shared by the InstalledSoftware and InstalledPacks entries, so a change here changes the fields
// offered for both; the Detail Software Info template reads DisplayName and DisplayVersion from
// both tables.
constexpr CatalogueField InstalledSoftwareFields[] = {
    {"DisplayName"}, {"DisplayVersion"}, {"Publisher"},
};
// The names are string literals in constexpr arrays with static storage, so the spans kept in
// Entries stay valid for the whole run. Each name is written into the element unescaped, so it
// must hold no quote, '<' or '&'.
constexpr CatalogueField BIOSFields[] = {
    {"BiosCharacteristics"}, {"BIOSVersion"}, {"BuildNumber"}, {"Caption"}, {"CodeSet"}, {"CurrentLanguage"},
    {"Description"}, {"IdentificationCode"}, {"InstallableLanguages"}, {"InstallDate"}, {"LanguageEdition"},
    {"ListOfLanguages"}, {"Manufacturer"}, {"Name"}, {"OtherTargetOS"}, {"PrimaryBIOS"}, {"ReleaseDate"},
    {"SerialNumber"}, {"SMBIOSBIOSVersion"}, {"SMBIOSMajorVersion"}, {"SMBIOSMinorVersion"},
    {"SMBIOSPresent"}, {"SoftwareElementID"}, {"SoftwareElementState"}, {"Status"}, {"TargetOperatingSystem"},
    {"Version"},
};
// Name and L2CacheSize are the two fields the Detail Hardware Info template takes from the CPU
// table.
constexpr CatalogueField CPUFields[] = {
    {"AddressWidth"}, {"Architecture"}, {"Availability"}, {"Caption"}, {"ConfigManagerErrorCode"},
    {"ConfigManagerUserConfig"}, {"CpuStatus"}, {"CreationClassName"}, {"CurrentClockSpeed"},
    {"CurrentVoltage"}, {"DataWidth"}, {"Description"}, {"DeviceID"}, {"ErrorCleared"}, {"ErrorDescription"},
    {"ExtClock"}, {"Family"}, {"InstallDate"}, {"L2CacheSize"}, {"L2CacheSpeed"}, {"L3CacheSize"},
    {"L3CacheSpeed"}, {"LastErrorCode"}, {"Level"}, {"LoadPercentage"}, {"Manufacturer"}, {"MaxClockSpeed"},
    {"Name"}, {"NumberOfCores"}, {"NumberOfLogicalProcessors"}, {"OtherFamilyDescription"}, {"PNPDeviceID"},
    {"PowerManagementCapabilities"}, {"PowerManagementSupported"}, {"ProcessorId"}, {"ProcessorType"},
    {"Revision"}, {"Role"}, {"SocketDesignation"}, {"Status"}, {"StatusInfo"}, {"Stepping"},
    {"SystemCreationClassName"}, {"SystemName"}, {"UniqueId"}, {"UpgradeMethod"}, {"Version"},
    {"VoltageCaps"},
};
// No built-in template names fields of this table; they are offered only through its catalogue
// entry.
constexpr CatalogueField CacheMemoryFields[] = {
    {"Caption"}, {"ConfigManagerErrorCode"}, {"ConfigManagerUserConfig"}, {"CorrectableError"},
    {"CreationClassName"}, {"CurrentSRAM"}, {"Description"}, {"DeviceID"}, {"EndingAddress"}, {"ErrorAccess"},
    {"ErrorAddress"}, {"ErrorCleared"}, {"ErrorCorrectType"}, {"ErrorData"}, {"ErrorDataOrder"},
    {"ErrorDescription"}, {"ErrorInfo"}, {"ErrorMethodology"}, {"ErrorResolution"}, {"ErrorTime"},
    {"ErrorTransferSize"}, {"FlushTimer"}, {"InstallDate"}, {"InstalledSize"}, {"LastErrorCode"}, {"Level"},
    {"LineSize"}, {"Location"}, {"MaxCacheSize"}, {"Name"}, {"NumberOfBlocks"}, {"OtherErrorDescription"},
    {"PNPDeviceID"}, {"PowerManagementCapabilities"}, {"PowerManagementSupported"}, {"Purpose"},
    {"ReadPolicy"}, {"ReplacementPolicy"}, {"StartingAddress"}, {"Status"}, {"StatusInfo"}, {"SupportedSRAM"},
    {"SystemCreationClassName"}, {"SystemLevelAddress"}, {"SystemName"}, {"WritePolicy"},
};
// BankLabel, Capacity and MemoryType are the fields the Detail Hardware Info template asks of the
// Memory table.
constexpr CatalogueField MemoryFields[] = {
    {"BankLabel"}, {"Capacity"}, {"Caption"}, {"CreationClassName"}, {"DataWidth"}, {"Description"},
    {"DeviceLocator"}, {"FormFactor"}, {"HotSwappable"}, {"InstallDate"}, {"InterleaveDataDepth"},
    {"InterleavePosition"}, {"Manufacturer"}, {"MemoryType"}, {"Model"}, {"Name"}, {"OtherIdentifyingInfo"},
    {"PartNumber"}, {"PositionInRow"}, {"PoweredOn"}, {"Removable"}, {"Replaceable"}, {"SerialNumber"},
    {"SKU"}, {"Speed"}, {"Status"}, {"Tag"}, {"TotalWidth"}, {"TypeDetail"}, {"Version"},
};
// The Detail Hardware Info template uses Name, Caption, Capabilities and Size from the Harddisk
// table.
constexpr CatalogueField HarddiskFields[] = {
    {"Availability"}, {"BytesPerSector"}, {"Capabilities"}, {"CapabilityDescriptions"}, {"Caption"},
    {"CompressionMethod"}, {"ConfigManagerErrorCode"}, {"ConfigManagerUserConfig"}, {"CreationClassName"},
    {"DefaultBlockSize"}, {"Description"}, {"DeviceID"}, {"ErrorCleared"}, {"ErrorDescription"},
    {"ErrorMethodology"}, {"FirmwareRevision"}, {"Index"}, {"InstallDate"}, {"InterfaceType"},
    {"LastErrorCode"}, {"Manufacturer"}, {"MaxBlockSize"}, {"MaxMediaSize"}, {"MediaLoaded"}, {"MediaType"},
    {"MinBlockSize"}, {"Model"}, {"Name"}, {"NeedsCleaning"}, {"NumberOfMediaSupported"}, {"Partitions"},
    {"PNPDeviceID"}, {"PowerManagementCapabilities"}, {"PowerManagementSupported"}, {"SCSIBus"},
    {"SCSILogicalUnit"}, {"SCSIPort"}, {"SCSITargetId"}, {"SectorsPerTrack"}, {"SerialNumber"}, {"Signature"},
    {"Size"}, {"Status"}, {"StatusInfo"}, {"SystemCreationClassName"}, {"SystemName"}, {"TotalCylinders"},
    {"TotalHeads"}, {"TotalSectors"}, {"TotalTracks"}, {"TracksPerCylinder"},
};
// The Detail Hardware Info template takes Name and Size from here.
constexpr CatalogueField LogicalDiskFields[] = {
    {"Access"}, {"Availability"}, {"BlockSize"}, {"Caption"}, {"Compressed"}, {"ConfigManagerErrorCode"},
    {"ConfigManagerUserConfig"}, {"CreationClassName"}, {"Description"}, {"DeviceID"}, {"DriveType"},
    {"ErrorCleared"}, {"ErrorDescription"}, {"ErrorMethodology"}, {"FileSystem"}, {"FreeSpace"},
    {"InstallDate"}, {"LastErrorCode"}, {"MaximumComponentLength"}, {"MediaType"}, {"Name"},
    {"NumberOfBlocks"}, {"PNPDeviceID"}, {"PowerManagementCapabilities"}, {"PowerManagementSupported"},
    {"ProviderName"}, {"Purpose"}, {"QuotasDisabled"}, {"QuotasIncomplete"}, {"QuotasRebuilding"}, {"Size"},
    {"Status"}, {"StatusInfo"}, {"SupportsDiskQuotas"}, {"SupportsFileBasedCompression"},
    {"SystemCreationClassName"}, {"SystemName"}, {"VolumeDirty"}, {"VolumeName"}, {"VolumeSerialNumber"},
};
// Name and Drive are the fields the Detail Hardware Info template shows from its DVDCD_Rom table.
constexpr CatalogueField DVDCDRomFields[] = {
    {"Availability"}, {"Capabilities"}, {"CapabilityDescriptions"}, {"Caption"}, {"CompressionMethod"},
    {"ConfigManagerErrorCode"}, {"ConfigManagerUserConfig"}, {"CreationClassName"}, {"DefaultBlockSize"},
    {"Description"}, {"DeviceID"}, {"Drive"}, {"DriveIntegrity"}, {"ErrorCleared"}, {"ErrorDescription"},
    {"ErrorMethodology"}, {"FileSystemFlags"}, {"FileSystemFlagsEx"}, {"Id"}, {"InstallDate"},
    {"LastErrorCode"}, {"Manufacturer"}, {"MaxBlockSize"}, {"MaximumComponentLength"}, {"MaxMediaSize"},
    {"MediaLoaded"}, {"MediaType"}, {"MfrAssignedRevisionLevel"}, {"MinBlockSize"}, {"Name"},
    {"NeedsCleaning"}, {"NumberOfMediaSupported"}, {"PNPDeviceID"}, {"PowerManagementCapabilities"},
    {"PowerManagementSupported"}, {"RevisionLevel"}, {"SCSIBus"}, {"SCSILogicalUnit"}, {"SCSIPort"},
    {"SCSITargetId"}, {"SerialNumber"}, {"Size"}, {"Status"}, {"StatusInfo"}, {"SystemCreationClassName"},
    {"SystemName"}, {"TransferRate"}, {"VolumeName"}, {"VolumeSerialNumber"},
};
// This table, TapeDrive and the tables after Motherboard that are not used by the Detail Hardware
// Info template (DisplayCard, SoundCard, Modem and the rest) appear in no built-in template, so
// they are named only through the catalogue entries below.
constexpr CatalogueField FloppyDriveFields[] = {
    {"Availability"}, {"Capabilities"}, {"CapabilityDescriptions"}, {"Caption"}, {"CompressionMethod"},
    {"ConfigManagerErrorCode"}, {"ConfigManagerUserConfig"}, {"CreationClassName"}, {"DefaultBlockSize"},
    {"Description"}, {"DeviceID"}, {"ErrorCleared"}, {"ErrorDescription"}, {"ErrorMethodology"},
    {"InstallDate"}, {"LastErrorCode"}, {"Manufacturer"}, {"MaxBlockSize"}, {"MaxMediaSize"},
    {"MinBlockSize"}, {"Name"}, {"NeedsCleaning"}, {"NumberOfMediaSupported"}, {"PNPDeviceID"},
    {"PowerManagementCapabilities"}, {"PowerManagementSupported"}, {"Status"}, {"StatusInfo"},
    {"SystemCreationClassName"}, {"SystemName"},
};
constexpr CatalogueField TapeDriveFields[] = {
    {"Availability"}, {"Capabilities"}, {"CapabilityDescriptions"}, {"Caption"}, {"Compression"},
    {"CompressionMethod"}, {"ConfigManagerErrorCode"}, {"ConfigManagerUserConfig"}, {"CreationClassName"},
    {"DefaultBlockSize"}, {"Description"}, {"DeviceID"}, {"ECC"}, {"EOTWarningZoneSize"}, {"ErrorCleared"},
    {"ErrorDescription"}, {"ErrorMethodology"}, {"FeaturesHigh"}, {"FeaturesLow"}, {"Id"}, {"InstallDate"},
    {"LastErrorCode"}, {"Manufacturer"}, {"MaxBlockSize"}, {"MaxMediaSize"}, {"MaxPartitionCount"},
    {"MediaType"}, {"MinBlockSize"}, {"Name"}, {"NeedsCleaning"}, {"NumberOfMediaSupported"}, {"Padding"},
    {"PNPDeviceID"}, {"PowerManagementCapabilities"}, {"PowerManagementSupported"}, {"ReportSetMarks"},
    {"Status"}, {"StatusInfo"}, {"SystemCreationClassName"}, {"SystemName"},
};
// Manufacturer and Product are the two fields the Detail Hardware Info template takes from the
// Motherboard table.
constexpr CatalogueField MotherboardFields[] = {
    {"Caption"}, {"ConfigOptions"}, {"CreationClassName"}, {"Depth"}, {"Description"}, {"Height"},
    {"HostingBoard"}, {"HotSwappable"}, {"InstallDate"}, {"Manufacturer"}, {"Model"}, {"Name"},
    {"OtherIdentifyingInfo"}, {"PartNumber"}, {"PoweredOn"}, {"Product"}, {"Removable"}, {"Replaceable"},
    {"RequirementsDescription"}, {"RequiresDaughterBoard"}, {"SerialNumber"}, {"SKU"}, {"SlotLayout"},
    {"SpecialRequirements"}, {"Status"}, {"Tag"}, {"Version"}, {"Weight"}, {"Width"},
};
// The Detail Hardware Info template shows Name and both PixelsPerLogicalInch fields from here.
constexpr CatalogueField MonitorFields[] = {
    {"Availability"}, {"Bandwidth"}, {"Caption"}, {"ConfigManagerErrorCode"}, {"ConfigManagerUserConfig"},
    {"CreationClassName"}, {"Description"}, {"DeviceID"}, {"DisplayType"}, {"ErrorCleared"},
    {"ErrorDescription"}, {"InstallDate"}, {"IsLocked"}, {"LastErrorCode"}, {"MonitorManufacturer"},
    {"MonitorType"}, {"Name"}, {"PixelsPerXLogicalInch"}, {"PixelsPerYLogicalInch"}, {"PNPDeviceID"},
    {"PowerManagementCapabilities"}, {"PowerManagementSupported"}, {"ScreenHeight"}, {"ScreenWidth"},
    {"Status"}, {"StatusInfo"}, {"SystemCreationClassName"}, {"SystemName"},
};
// The All General summary also has a DisplayCard field; that is a field of the summary table and
// is separate from this table, which only the DisplayCard entry offers.
constexpr CatalogueField DisplayCardFields[] = {
    {"AcceleratorCapabilities"}, {"AdapterCompatibility"}, {"AdapterDACType"}, {"AdapterRAM"},
    {"Availability"}, {"CapabilityDescriptions"}, {"Caption"}, {"ColorTableEntries"},
    {"ConfigManagerErrorCode"}, {"ConfigManagerUserConfig"}, {"CreationClassName"}, {"CurrentBitsPerPixel"},
    {"CurrentHorizontalResolution"}, {"CurrentNumberOfColors"}, {"CurrentNumberOfColumns"},
    {"CurrentNumberOfRows"}, {"CurrentRefreshRate"}, {"CurrentScanMode"}, {"CurrentVerticalResolution"},
    {"Description"}, {"DeviceID"}, {"DeviceSpecificPens"}, {"DitherType"}, {"DriverDate"}, {"DriverVersion"},
    {"ErrorCleared"}, {"ErrorDescription"}, {"ICMIntent"}, {"ICMMethod"}, {"InfFilename"}, {"InfSection"},
    {"InstallDate"}, {"InstalledDisplayDrivers"}, {"LastErrorCode"}, {"MaxMemorySupported"},
    {"MaxNumberControlled"}, {"MaxRefreshRate"}, {"MinRefreshRate"}, {"Monochrome"}, {"Name"},
    {"NumberOfColorPlanes"}, {"NumberOfVideoPages"}, {"PNPDeviceID"}, {"PowerManagementCapabilities"},
    {"PowerManagementSupported"}, {"ProtocolSupported"}, {"ReservedSystemPaletteEntries"},
    {"SpecificationVersion"}, {"Status"}, {"StatusInfo"}, {"SystemCreationClassName"}, {"SystemName"},
    {"SystemPaletteEntries"}, {"TimeOfLastReset"}, {"VideoArchitecture"}, {"VideoMemoryType"}, {"VideoMode"},
    {"VideoModeDescription"}, {"VideoProcessor"},
};
constexpr CatalogueField SoundCardFields[] = {
    {"Availability"}, {"Caption"}, {"ConfigManagerErrorCode"}, {"ConfigManagerUserConfig"},
    {"CreationClassName"}, {"Description"}, {"DeviceID"}, {"DMABufferSize"}, {"ErrorCleared"},
    {"ErrorDescription"}, {"InstallDate"}, {"LastErrorCode"}, {"Manufacturer"}, {"MPU401Address"}, {"Name"},
    {"PNPDeviceID"}, {"PowerManagementCapabilities"}, {"PowerManagementSupported"}, {"ProductName"},
    {"Status"}, {"StatusInfo"}, {"SystemCreationClassName"}, {"SystemName"},
};
// Name and Availability are the fields the Detail Hardware Info template takes from the
// NetworkAdapter table.
constexpr CatalogueField NetworkAdapterFields[] = {
    {"AdapterType"}, {"AdapterTypeID"}, {"AutoSense"}, {"Availability"}, {"Caption"},
    {"ConfigManagerErrorCode"}, {"ConfigManagerUserConfig"}, {"CreationClassName"}, {"Description"},
    {"DeviceID"}, {"ErrorCleared"}, {"ErrorDescription"}, {"GUID"}, {"Index"}, {"InstallDate"}, {"Installed"},
    {"InterfaceIndex"}, {"LastErrorCode"}, {"MACAddress"}, {"Manufacturer"}, {"MaxNumberControlled"},
    {"MaxSpeed"}, {"Name"}, {"NetConnectionID"}, {"NetConnectionStatus"}, {"NetEnabled"},
    {"NetworkAddresses"}, {"PermanentAddress"}, {"PhysicalAdapter"}, {"PNPDeviceID"},
    {"PowerManagementCapabilities"}, {"PowerManagementSupported"}, {"ProductName"}, {"ServiceName"},
    {"Speed"}, {"Status"}, {"StatusInfo"}, {"SystemCreationClassName"}, {"SystemName"}, {"TimeOfLastReset"},
};
constexpr CatalogueField ModemFields[] = {
    {"AnswerMode"}, {"AttachedTo"}, {"Availability"}, {"BlindOff"}, {"BlindOn"}, {"Caption"},
    {"CompatibilityFlags"}, {"CompressionInfo"}, {"CompressionOff"}, {"CompressionOn"},
    {"ConfigManagerErrorCode"}, {"ConfigManagerUserConfig"}, {"ConfigurationDialog"}, {"CountriesSupported"},
    {"CountrySelected"}, {"CreationClassName"}, {"CurrentPasswords"}, {"DCB"}, {"Default"}, {"Description"},
    {"DeviceID"}, {"DeviceLoader"}, {"DeviceType"}, {"DialType"}, {"DriverDate"}, {"ErrorCleared"},
    {"ErrorControlForced"}, {"ErrorControlInfo"}, {"ErrorControlOff"}, {"ErrorControlOn"},
    {"ErrorDescription"}, {"FlowControlHard"}, {"FlowControlOff"}, {"FlowControlSoft"}, {"InactivityScale"},
    {"InactivityTimeout"}, {"Index"}, {"InstallDate"}, {"LastErrorCode"}, {"MaxBaudRateToPhone"},
    {"MaxBaudRateToSerialPort"}, {"MaxNumberOfPasswords"}, {"Model"}, {"ModemInfPath"}, {"ModemInfSection"},
    {"ModulationBell"}, {"ModulationCCITT"}, {"ModulationScheme"}, {"Name"}, {"PNPDeviceID"},
    {"PortSubClass"}, {"PowerManagementCapabilities"}, {"PowerManagementSupported"}, {"Prefix"},
    {"Properties"}, {"ProviderName"}, {"Pulse"}, {"Reset"}, {"ResponsesKeyName"}, {"RingsBeforeAnswer"},
    {"SpeakerModeDial"}, {"SpeakerModeOff"}, {"SpeakerModeOn"}, {"SpeakerModeSetup"}, {"SpeakerVolumeHigh"},
    {"SpeakerVolumeInfo"}, {"SpeakerVolumeLow"}, {"SpeakerVolumeMed"}, {"Status"}, {"StatusInfo"},
    {"StringFormat"}, {"SupportsCallback"}, {"SupportsSynchronousConnect"}, {"SystemCreationClassName"},
    {"SystemName"}, {"Terminator"}, {"TimeOfLastReset"}, {"Tone"}, {"VoiceSwitchFeature"},
};
// Keyboard and PointingDevice have no field in the All General summary either, so reports reach
// them only through these tables.
constexpr CatalogueField KeyboardFields[] = {
    {"Availability"}, {"Caption"}, {"ConfigManagerErrorCode"}, {"ConfigManagerUserConfig"},
    {"CreationClassName"}, {"Description"}, {"DeviceID"}, {"ErrorCleared"}, {"ErrorDescription"},
    {"InstallDate"}, {"IsLocked"}, {"LastErrorCode"}, {"Layout"}, {"Name"}, {"NumberOfFunctionKeys"},
    {"Password"}, {"PNPDeviceID"}, {"PowerManagementCapabilities"}, {"PowerManagementSupported"}, {"Status"},
    {"StatusInfo"}, {"SystemCreationClassName"}, {"SystemName"},
};
constexpr CatalogueField PointingDeviceFields[] = {
    {"Availability"}, {"Caption"}, {"ConfigManagerErrorCode"}, {"ConfigManagerUserConfig"},
    {"CreationClassName"}, {"Description"}, {"DeviceID"}, {"DeviceInterface"}, {"DoubleSpeedThreshold"},
    {"ErrorCleared"}, {"ErrorDescription"}, {"Handedness"}, {"HardwareType"}, {"InfFileName"}, {"InfSection"},
    {"InstallDate"}, {"IsLocked"}, {"LastErrorCode"}, {"Manufacturer"}, {"Name"}, {"NumberOfButtons"},
    {"PNPDeviceID"}, {"PointingType"}, {"PowerManagementCapabilities"}, {"PowerManagementSupported"},
    {"QuadSpeedThreshold"}, {"Resolution"}, {"SampleRate"}, {"Status"}, {"StatusInfo"}, {"Synch"},
    {"SystemCreationClassName"}, {"SystemName"},
};
// The WinPublished entry is the only one in these tables given two strings; BuildCatalogueElement
// writes whatever name() returns for it.
constexpr CatalogueField PrinterFields[] = {
    {"Attributes"}, {"Availability"}, {"AvailableJobSheets"}, {"AveragePagesPerMinute"}, {"Capabilities"},
    {"CapabilityDescriptions"}, {"Caption"}, {"CharSetsSupported"}, {"Comment"}, {"ConfigManagerErrorCode"},
    {"ConfigManagerUserConfig"}, {"CreationClassName"}, {"CurrentCapabilities"}, {"CurrentCharSet"},
    {"CurrentLanguage"}, {"CurrentMimeType"}, {"CurrentNaturalLanguage"}, {"CurrentPaperType"}, {"Default"},
    {"DefaultCapabilities"}, {"DefaultCopies"}, {"DefaultLanguage"}, {"DefaultMimeType"}, {"DefaultNumberUp"},
    {"DefaultPaperType"}, {"DefaultPriority"}, {"Description"}, {"DetectedErrorState"}, {"DeviceID"},
    {"Direct"}, {"DoCompleteFirst"}, {"DriverName"}, {"EnableBIDI"}, {"EnableDevQueryPrint"},
    {"ErrorCleared"}, {"ErrorDescription"}, {"ErrorInformation"}, {"ExtendedDetectedErrorState"},
    {"ExtendedPrinterStatus"}, {"Hidden"}, {"HorizontalResolution"}, {"InstallDate"},
    {"JobCountSinceLastReset"}, {"KeepPrintedJobs"}, {"LanguagesSupported"}, {"LastErrorCode"}, {"Local"},
    {"Location"}, {"MarkingTechnology"}, {"MaxCopies"}, {"MaxNumberUp"}, {"MaxSizeSupported"},
    {"MimeTypesSupported"}, {"Name"}, {"NaturalLanguagesSupported"}, {"Network"}, {"PaperSizesSupported"},
    {"PaperTypesAvailable"}, {"Parameters"}, {"PNPDeviceID"}, {"PortName"}, {"PowerManagementCapabilities"},
    {"PowerManagementSupported"}, {"PrinterPaperNames"}, {"PrinterState"}, {"PrinterStatus"},
    {"PrintJobDataType"}, {"PrintProcessor"}, {"Priority"}, {"WinPublished", "Published"}, {"Queued"},
    {"RawOnly"}, {"SeparatorFile"}, {"ServerName"}, {"Shared"}, {"ShareName"}, {"SpoolEnabled"},
    {"StartTime"}, {"Status"}, {"StatusInfo"}, {"SystemCreationClassName"}, {"SystemName"},
    {"TimeOfLastReset"}, {"UntilTime"}, {"VerticalResolution"}, {"WorkOffline"},
};
constexpr CatalogueField BUSFields[] = {
    {"Availability"}, {"BusNum"}, {"BusType"}, {"Caption"}, {"ConfigManagerErrorCode"},
    {"ConfigManagerUserConfig"}, {"CreationClassName"}, {"Description"}, {"DeviceID"}, {"ErrorCleared"},
    {"ErrorDescription"}, {"InstallDate"}, {"LastErrorCode"}, {"Name"}, {"PNPDeviceID"},
    {"PowerManagementCapabilities"}, {"PowerManagementSupported"}, {"Status"}, {"StatusInfo"},
    {"SystemCreationClassName"}, {"SystemName"},
};
constexpr CatalogueField SystemSlotFields[] = {
    {"Caption"}, {"ConnectorPinout"}, {"ConnectorType"}, {"CreationClassName"}, {"CurrentUsage"},
    {"Description"}, {"HeightAllowed"}, {"InstallDate"}, {"LengthAllowed"}, {"Manufacturer"},
    {"MaxDataWidth"}, {"Model"}, {"Name"}, {"Number"}, {"OtherIdentifyingInfo"}, {"PartNumber"},
    {"PMESignal"}, {"PoweredOn"}, {"PurposeDescription"}, {"SerialNumber"}, {"Shared"}, {"SKU"},
    {"SlotDesignation"}, {"SpecialPurpose"}, {"Status"}, {"SupportsHotPlug"}, {"Tag"}, {"ThermalRating"},
    {"VccMixedVoltageSupport"}, {"Version"}, {"VppMixedVoltageSupport"},
};
// Shared by four entries (the 1394, IDE, USB and PCMCIA controllers), so a field added here is
// offered for all four.
constexpr CatalogueField C1394ControllerFields[] = {
    {"Availability"}, {"Caption"}, {"ConfigManagerErrorCode"}, {"ConfigManagerUserConfig"},
    {"CreationClassName"}, {"Description"}, {"DeviceID"}, {"ErrorCleared"}, {"ErrorDescription"},
    {"InstallDate"}, {"LastErrorCode"}, {"Manufacturer"}, {"MaxNumberControlled"}, {"Name"}, {"PNPDeviceID"},
    {"PowerManagementCapabilities"}, {"PowerManagementSupported"}, {"ProtocolSupported"}, {"Status"},
    {"StatusInfo"}, {"SystemCreationClassName"}, {"SystemName"}, {"TimeOfLastReset"},
};
// SCSI controllers have a table of their own rather than the shared controller table.
constexpr CatalogueField SCSIControllerFields[] = {
    {"Availability"}, {"Caption"}, {"ConfigManagerErrorCode"}, {"ConfigManagerUserConfig"},
    {"ControllerTimeouts"}, {"CreationClassName"}, {"Description"}, {"DeviceID"}, {"DeviceMap"},
    {"DriverName"}, {"ErrorCleared"}, {"ErrorDescription"}, {"HardwareVersion"}, {"Index"}, {"InstallDate"},
    {"LastErrorCode"}, {"Manufacturer"}, {"MaxDataWidth"}, {"MaxNumberControlled"}, {"MaxTransferRate"},
    {"Name"}, {"PNPDeviceID"}, {"PowerManagementCapabilities"}, {"PowerManagementSupported"},
    {"ProtectionManagement"}, {"ProtocolSupported"}, {"Status"}, {"StatusInfo"}, {"SystemCreationClassName"},
    {"SystemName"}, {"TimeOfLastReset"},
};
constexpr CatalogueField SerialPortFields[] = {
    {"Availability"}, {"Binary"}, {"Capabilities"}, {"CapabilityDescriptions"}, {"Caption"},
    {"ConfigManagerErrorCode"}, {"ConfigManagerUserConfig"}, {"CreationClassName"}, {"Description"},
    {"DeviceID"}, {"ErrorCleared"}, {"ErrorDescription"}, {"InstallDate"}, {"LastErrorCode"}, {"MaxBaudRate"},
    {"MaximumInputBufferSize"}, {"MaximumOutputBufferSize"}, {"MaxNumberControlled"}, {"Name"},
    {"OSAutoDiscovered"}, {"PNPDeviceID"}, {"PowerManagementCapabilities"}, {"PowerManagementSupported"},
    {"ProtocolSupported"}, {"ProviderType"}, {"SettableBaudRate"}, {"SettableDataBits"},
    {"SettableFlowControl"}, {"SettableParity"}, {"SettableParityCheck"}, {"SettableRLSD"},
    {"SettableStopBits"}, {"Status"}, {"StatusInfo"}, {"Supports16BitMode"}, {"SupportsDTRDSR"},
    {"SupportsElapsedTimeouts"}, {"SupportsIntTimeouts"}, {"SupportsParityCheck"}, {"SupportsRLSD"},
    {"SupportsRTSCTS"}, {"SupportsSpecialCharacters"}, {"SupportsXOnXOff"}, {"SupportsXOnXOffSet"},
    {"SystemCreationClassName"}, {"SystemName"}, {"TimeOfLastReset"},
};
constexpr CatalogueField ParallelPortFields[] = {
    {"Availability"}, {"Capabilities"}, {"CapabilityDescriptions"}, {"Caption"}, {"ConfigManagerErrorCode"},
    {"ConfigManagerUserConfig"}, {"CreationClassName"}, {"Description"}, {"DeviceID"}, {"DMASupport"},
    {"ErrorCleared"}, {"ErrorDescription"}, {"InstallDate"}, {"LastErrorCode"}, {"MaxNumberControlled"},
    {"Name"}, {"OSAutoDiscovered"}, {"PNPDeviceID"}, {"PowerManagementCapabilities"},
    {"PowerManagementSupported"}, {"ProtocolSupported"}, {"Status"}, {"StatusInfo"},
    {"SystemCreationClassName"}, {"SystemName"}, {"TimeOfLastReset"},
};
// Battery is the last entry, so its category index must be the highest the order check meets.
constexpr CatalogueField BatteryFields[] = {
    {"Availability"}, {"BatteryRechargeTime"}, {"BatteryStatus"}, {"Caption"}, {"Chemistry"},
    {"ConfigManagerErrorCode"}, {"ConfigManagerUserConfig"}, {"CreationClassName"}, {"Description"},
    {"DesignCapacity"}, {"DesignVoltage"}, {"DeviceID"}, {"ErrorCleared"}, {"ErrorDescription"},
    {"EstimatedChargeRemaining"}, {"EstimatedRunTime"}, {"ExpectedBatteryLife"}, {"ExpectedLife"},
    {"FullChargeCapacity"}, {"InstallDate"}, {"LastErrorCode"}, {"MaxRechargeTime"}, {"Name"},
    {"PNPDeviceID"}, {"PowerManagementCapabilities"}, {"PowerManagementSupported"}, {"SmartBatteryVersion"},
    {"Status"}, {"StatusInfo"}, {"SystemCreationClassName"}, {"SystemName"}, {"TimeOnBattery"},
    {"TimeToFullCharge"},
};

// Each entry gives, in order, the summary caption, the summary table name, whether the element
// gets an ip attribute, the category and the fields. A summary entry has both names and no
// category; a category entry has neither name and takes its caption and table name from
// InventoryCategories. All Software is the only entry without an address choice. Entries may share
// a fields array, as InstalledPacks and three of the controller entries do.
constexpr CatalogueEntry Entries[] = {
    {"All General", "AllGeneral", true, std::nullopt, AllGeneralFields},
    {"All Hardware", "AllHardware", true, std::nullopt, AllHardwareFields},
    {"All Software", "AllSoftware", false, std::nullopt, AllSoftwareFields},
    {nullptr, nullptr, true, Category::WindowOS, WindowOSFields},
    {nullptr, nullptr, true, Category::InstalledSoftware, InstalledSoftwareFields},
    {nullptr, nullptr, true, Category::InstalledPacks, InstalledSoftwareFields},
    {nullptr, nullptr, true, Category::BIOS, BIOSFields},
    {nullptr, nullptr, true, Category::CPU, CPUFields},
    {nullptr, nullptr, true, Category::CacheMemory, CacheMemoryFields},
    {nullptr, nullptr, true, Category::Memory, MemoryFields},
    {nullptr, nullptr, true, Category::Harddisk, HarddiskFields},
    {nullptr, nullptr, true, Category::LogicalDisk, LogicalDiskFields},
    {nullptr, nullptr, true, Category::DVDCDRom, DVDCDRomFields},
    {nullptr, nullptr, true, Category::FloppyDrive, FloppyDriveFields},
    {nullptr, nullptr, true, Category::TapeDrive, TapeDriveFields},
    {nullptr, nullptr, true, Category::Motherboard, MotherboardFields},
    {nullptr, nullptr, true, Category::Monitor, MonitorFields},
    {nullptr, nullptr, true, Category::DisplayCard, DisplayCardFields},
    {nullptr, nullptr, true, Category::SoundCard, SoundCardFields},
    {nullptr, nullptr, true, Category::NetworkAdapter, NetworkAdapterFields},
    {nullptr, nullptr, true, Category::Modem, ModemFields},
    {nullptr, nullptr, true, Category::Keyboard, KeyboardFields},
    {nullptr, nullptr, true, Category::PointingDevice, PointingDeviceFields},
    {nullptr, nullptr, true, Category::Printer, PrinterFields},
    {nullptr, nullptr, true, Category::BUS, BUSFields},
    {nullptr, nullptr, true, Category::SystemSlot, SystemSlotFields},
    {nullptr, nullptr, true, Category::Controller1394, C1394ControllerFields},
    {nullptr, nullptr, true, Category::IDEController, C1394ControllerFields},
    {nullptr, nullptr, true, Category::USBController, C1394ControllerFields},
    {nullptr, nullptr, true, Category::SCSIController, SCSIControllerFields},
    {nullptr, nullptr, true, Category::PCMCIAController, C1394ControllerFields},
    {nullptr, nullptr, true, Category::SerialPort, SerialPortFields},
    {nullptr, nullptr, true, Category::ParallelPort, ParallelPortFields},
    {nullptr, nullptr, true, Category::Battery, BatteryFields},
};

// The summaries first, then the category entries in category order.
constexpr bool EntriesInOrder()
{
    // categories turns true at the first category entry; a summary entry met after that fails the
    // check.
    bool categories = false;
    int last = -1;
    for (const CatalogueEntry &entry : Entries) {
        // A summary is recognised by having no category, not by its caption or table name.
        if (!entry.category) {
            if (categories)
                return false;
            continue;
        }
        categories = true;
        // last starts at -1, so the first category passes whatever its index. The comparison is
        // strict, so a category listed twice fails: indexes 3, 5, 5 fail at the second 5.
        if (int(CategoryIndex(*entry.category)) <= last)
            return false;
        last = int(CategoryIndex(*entry.category));
    }
    return true;
}
// The order is checked when compiling, so an entry out of place stops the build instead of
// misordering the list.
static_assert(EntriesInOrder());

} // namespace

QString CatalogueEntry::caption() const
{
    // Every entry must carry either a summary caption or a category, because the category is
    // dereferenced without a check when the caption is null.
    return summaryCaption ? QString::fromUtf8(summaryCaption) : InventoryCategories[CategoryIndex(*category)].DisplayName;
}

QString CatalogueEntry::tableName() const
{
    // Category tables use the category's Key as their table name; the summaries use their own
    // literal names.
    return summaryTable ? QString::fromUtf8(summaryTable) : InventoryCategories[CategoryIndex(*category)].Key;
}

QString BuildCatalogueElement(const CatalogueEntry &entry, const QList<bool> &checked, const QString &address)
{
    // The table name and the address are HTML-escaped for the attribute; field names are inserted
    // as they stand.
    QString element = QStringLiteral("<core.table name=\"") + entry.tableName().toHtmlEscaped() + QLatin1Char('"');
    // With an address choice, the ip attribute is written even when the address is empty, as
    // ip="".
    if (entry.addressChoice)
        element += QStringLiteral(" ip=\"") + address.toHtmlEscaped() + QLatin1Char('"');
    element += QLatin1Char('>');
    // Flags beyond the end of checked count as unchecked, and extra flags are ignored. Example:
    // five fields with checked {true, false, true} give fields 0 and 2, in array order.
    for (std::size_t i = 0; i < entry.fields.size(); ++i) {
        if (qsizetype(i) < checked.size() && checked[qsizetype(i)])
            element += QStringLiteral("<fields name=\"%1\" />").arg(QString::fromUtf8(entry.fields[i].name()));
    }
    // With nothing checked, the element still comes out, with no fields between its tags.
    return element + QStringLiteral("</core.table>");
}

std::span<const CatalogueEntry> ReportFieldCatalogue()
{
    // The span covers the static array, so it and the entries it points to stay valid for the
    // whole run.
    return Entries;
}

const CatalogueEntry *FindCatalogueEntry(const QString &caption)
{
    // An empty caption returns null at once, so it matches no entry even if an entry would render
    // an empty caption.
    if (caption.isEmpty())
        return nullptr;
    // The scan is linear and case-sensitive and builds each entry's caption as it goes; the first
    // match wins.
    for (const CatalogueEntry &entry : Entries) {
        if (entry.caption() == caption)
            return &entry;
    }
    return nullptr;
}

} // namespace qm
