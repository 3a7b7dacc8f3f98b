// The tables of zelvar_db as data: the four bookkeeping tables and scheduling column by
// column, and the value columns of the 33 inventory tables in the compact form of their
// CREATE TABLE statements.

#include "core/schema/schemadata.h"

namespace qm::schema::detail {

namespace {

// Builds the key column that every table here but scheduling starts with. It is an auto-increment
// INTEGER, NOT NULL, with no DEFAULT clause, because the server generates its values.
Column Key()
{
    // The braces fill Column's fields in declaration order: name, type, notNull, defaultValue,
    // autoIncrement. Reordering Column's members would silently shift these values, and the same
    // holds for the positional initializers in Nn and Nullable below.
    return {QStringLiteral("__id"), QStringLiteral("INTEGER"), true, QString(), true};
}

// Builds a NOT NULL column. A null defaultValue becomes an empty string, which Column treats as
// "no DEFAULT clause". For example, Nn("_ip", "VARCHAR(500)") has no default, while Nn("_status",
// "INTEGER", "0") later reads "_status INTEGER NOT NULL DEFAULT 0".
Column Nn(const char *name, const char *type, const char *defaultValue = nullptr)
{
    // Each argument is read as Latin-1 bytes; the names, types and literals passed in this file
    // are plain ASCII. A text default keeps its own quotes (the caller writes "'tcp'"), so
    // definition() can paste the literal into the statement unchanged.
    return {QString::fromLatin1(name), QString::fromLatin1(type), true,
            defaultValue ? QString::fromLatin1(defaultValue) : QString(), false};
}

// Builds a column that allows NULL and never has a default. The bookkeeping tables use it for the
// free-text fields that may be left unset.
Column Nullable(const char *name, const char *type)
{
    // notNull is false and defaultValue is empty, so the definition is just "name TYPE". For
    // example, "_comp VARCHAR(100)".
    return {QString::fromLatin1(name), QString::fromLatin1(type), false, QString(), false};
}

// Names an index "idx_" + table + "_" + suffix. For example, MakeIndex("computer", "ip",
// {"_ip(500)"}) gives "idx_computer_ip" on table computer. The suffix is chosen by each caller and
// need not match the column's own spelling.
Index MakeIndex(const char *table, const char *suffix, QStringList columns)
{
    // The table name is converted once because it is needed twice: inside the index name and as
    // the index's table field.
    const QString tableName = QString::fromLatin1(table);
    // The column list is moved into the Index, so each entry stays exactly as the caller wrote it,
    // prefix length included.
    return {QStringLiteral("idx_") + tableName + QLatin1Char('_') + QString::fromLatin1(suffix), tableName,
            std::move(columns)};
}

} // namespace

// Returns the four tables that come before the inventory tables in creation order: computer,
// computer_group, software_inventory, computer_software_mapping. Each is given "__id" as primary
// key and Key() as its first column.
QList<Table> BookkeepingTables()
{
    // Tables are appended in the order they must be created; the caller relies on this order to
    // build the full list.
    QList<Table> tables;

    // The fields are name, inventory flag, columns, primary key and indexes. Columns and indexes
    // start empty and are filled below. primaryKey "__id" makes createStatement place "PRIMARY KEY
    // (__id)" right after the key column.
    Table computer{QStringLiteral("computer"), false, {}, QStringLiteral("__id"), {}};
    // _computer_group_id sits second with the same type, NOT NULL rule and DEFAULT 0 that
    // ComputerGroupUpgradeStatement adds to older databases. A new database and an upgraded one
    // therefore end up with the same column definition. _method defaults to the quoted text 'tcp';
    // the numeric counters default to a bare 0.
    computer.columns = {
        Key(),
        Nn("_computer_group_id", "INTEGER", "0"),
        Nn("_ip", "VARCHAR(500)"),
        Nullable("_current_username", "VARCHAR(100)"),
        Nullable("_computer_name", "VARCHAR(100)"),
        Nullable("_comp", "VARCHAR(100)"),
        Nullable("_namespace", "VARCHAR(100)"),
        Nullable("_username", "VARCHAR(50)"),
        Nullable("_password", "VARCHAR(250)"),
        Nn("_method", "VARCHAR(10)", "'tcp'"),
        Nn("_cpu_number", "INTEGER", "0"),
        Nn("_physical_total_memory", "BIGINT", "0"),
        Nn("_physical_used_slot", "INTEGER", "0"),
        Nn("_physical_slot", "INTEGER", "0"),
        Nn("_hd_number", "INTEGER", "0"),
        Nn("_hd_space", "BIGINT", "0"),
        Nn("_hd_freespace", "BIGINT", "0"),
        Nn("_status", "INTEGER", "0"),
    };
    // Each prefix length on a VARCHAR column equals that column's declared length: _ip(500),
    // _current_username(100), _computer_name(100), _method(10). The INTEGER columns
    // _computer_group_id and _status take no prefix. Changing a VARCHAR length above without
    // changing its prefix here would leave the two out of step.
    computer.indexes = {
        MakeIndex("computer", "computer_group_id", {QStringLiteral("_computer_group_id")}),
        MakeIndex("computer", "ip", {QStringLiteral("_ip(500)")}),
        MakeIndex("computer", "current_username", {QStringLiteral("_current_username(100)")}),
        MakeIndex("computer", "computer_name", {QStringLiteral("_computer_name(100)")}),
        MakeIndex("computer", "method", {QStringLiteral("_method(10)")}),
        MakeIndex("computer", "status", {QStringLiteral("_status")}),
    };
    // The table is appended only after its columns and indexes are set. The list holds the value
    // as it is at this point, so later edits to the local would not reach it.
    tables.append(computer);

    // The local is named group, but the table it builds is computer_group.
    Table group{QStringLiteral("computer_group"), false, {}, QStringLiteral("__id"), {}};
    // Only _status has a default. _name and _details may be left NULL.
    group.columns = {
        Key(),
        Nullable("_name", "VARCHAR(50)"),
        Nullable("_details", "VARCHAR(250)"),
        Nn("_status", "INTEGER", "0"),
    };
    // computer_group declares no indexes, so its indexes list stays empty from the initializer and
    // it contributes none to the full index list.
    tables.append(group);

    // software_inventory keeps one row per piece of software, holding license counts. The
    // _DisplayName, _DisplayVersion and _Publisher columns have the same names as the value
    // columns of the InstalledSoftware inventory text.
    Table software{QStringLiteral("software_inventory"), false, {}, QStringLiteral("__id"), {}};
    // The three text columns are VARCHAR(256) and may be NULL. The two license counts are NOT NULL
    // and default to 0, so a row inserted without them starts with zero licenses.
    software.columns = {
        Key(),
        Nullable("_DisplayName", "VARCHAR(256)"),
        Nullable("_DisplayVersion", "VARCHAR(256)"),
        Nullable("_Publisher", "VARCHAR(256)"),
        Nn("_no_of_available_license", "INTEGER", "0"),
        Nn("_no_of_used_license", "INTEGER", "0"),
    };
    // The first index covers two columns, each with a 256 prefix that matches its VARCHAR(256).
    // Its statement reads "CREATE INDEX idx_software_inventory_display_name_version ON
    // software_inventory(_DisplayName(256),_DisplayVersion(256));". The two count columns get
    // plain single-column indexes.
    software.indexes = {
        MakeIndex("software_inventory", "display_name_version",
                  {QStringLiteral("_DisplayName(256)"), QStringLiteral("_DisplayVersion(256)")}),
        MakeIndex("software_inventory", "no_of_available_license", {QStringLiteral("_no_of_available_license")}),
        MakeIndex("software_inventory", "no_of_used_license", {QStringLiteral("_no_of_used_license")}),
    };
    // software_inventory is appended third, after computer and computer_group.
    tables.append(software);

    // The mapping table links software_inventory rows to computer rows through two integer id
    // columns. It is not flagged as an inventory table, so valueColumns() returns nothing for it.
    Table mapping{QStringLiteral("computer_software_mapping"), false, {}, QStringLiteral("__id"), {}};
    // _software_inventory_id and _computer_id are NOT NULL with no DEFAULT clause, so every insert
    // has to supply both. _mostupdate defaults to 1.
    mapping.columns = {
        Key(),
        Nn("_software_inventory_id", "INTEGER"),
        Nn("_computer_id", "INTEGER"),
        Nn("_mostupdate", "INTEGER", "1"),
    };
    // One index per id column, with no prefix lengths, since both are INTEGER.
    mapping.indexes = {
        MakeIndex("computer_software_mapping", "software_inventory_id", {QStringLiteral("_software_inventory_id")}),
        MakeIndex("computer_software_mapping", "computer_id", {QStringLiteral("_computer_id")}),
    };
    // The mapping table is appended last, giving the four bookkeeping tables in the order
    // computer, computer_group, software_inventory, computer_software_mapping.
    tables.append(mapping);

    // The returned list always holds these four tables, fully built.
    return tables;
}

// Builds scheduling, the last table in creation order: one time column followed by seven weekday
// columns, eight columns in all.
Table SchedulingTable()
{
    // primaryKey is empty and no Key() column is added, so createStatement writes no PRIMARY KEY
    // clause for this table and it has no __id column.
    Table scheduling{QStringLiteral("scheduling"), false, {}, QString(), {}};
    // The type is written in lower case ("integer"), and definition() writes it as stored. The
    // column defaults to 0.
    scheduling.columns = {Nn("schedule_time", "integer", "0")};
    // The days run Monday to Sunday, the order SchedulingDayColumns reports. Each is a varchar(3)
    // that is NOT NULL with default 'yes', so a row inserted with only schedule_time set is "yes"
    // on every day. For example, the first day column reads "mon varchar(3) NOT NULL DEFAULT
    // 'yes'".
    for (const char *day : {"mon", "tue", "wed", "thu", "fri", "sat", "sun"})
        scheduling.columns.append(Nn(day, "varchar(3)", "'yes'"));
    // A single index, idx_scheduling_time, on schedule_time with no prefix length.
    scheduling.indexes = {MakeIndex("scheduling", "time", {QStringLiteral("schedule_time")})};
    // Returns the finished table with its eight columns and one index.
    return scheduling;
}

// Each inventory table's value columns in table order, as "name TYPE" joined by ","; a
// column written without a type is VARCHAR(256).
constexpr std::array<InventoryTableText, InventoryTableCount> InventoryTableTexts = {{
    {Category::WindowOS,
     "_BootDevice,_BuildNumber,_BuildType,_Caption,_CodeSet,_CountryCode,"
     "_CreationClassName LONGTEXT,_CSCreationClassName,_CSDVersion,_CSName,"
     "_CurrentTimeZone SMALLINT,_DataExecutionPrevention_Available INT,"
     "_DataExecutionPrevention_32BitApplications INT,_DataExecutionPrevention_Drivers INT,"
     "_DataExecutionPrevention_SupportPolicy TINYINT,_Debug INT,_Description,_Distributed INT,"
     "_EncryptionLevel INT,_ForegroundApplicationBoost TINYINT,_FreePhysicalMemory BIGINT,"
     "_FreeSpaceInPagingFiles BIGINT,_FreeVirtualMemory BIGINT,_InstallDate,"
     "_LargeSystemCache INT,_LastBootUpTime,_LocalDateTime,_Locale,_Manufacturer,"
     "_MaxNumberOfProcesses INT,_MaxProcessMemorySize BIGINT,_MUILanguages LONGTEXT,_Name,"
     "_NumberOfLicensedUsers INT,_NumberOfProcesses INT,_NumberOfUsers INT,"
     "_OperatingSystemSKU INT,_Organization,_OSArchitecture,_OSLanguage INT,"
     "_OSProductSuite INT,_OSType SMALLINT,_OtherTypeDescription,_PAEEnabled INT,"
     "_PlusProductID,_PlusVersionNumber,_PRIMARY INT,_ProductType INT,_QuantumLength TINYINT,"
     "_QuantumType TINYINT,_RegisteredUser,_SerialNumber,_ServicePackMajorVersion SMALLINT,"
     "_ServicePackMinorVersion SMALLINT,_SizeStoredInPagingFiles BIGINT,_Status,"
     "_SuiteMask INT,_SystemDevice,_SystemDirectory,_SystemDrive,_TotalSwapSpaceSize BIGINT,"
     "_TotalVirtualMemorySize BIGINT,_TotalVisibleMemorySize BIGINT,_Version,"
     "_WindowsDirectory VARCHAR(50)"},
    {Category::InstalledSoftware,
     "_DisplayName,_DisplayVersion,_Publisher"},
    {Category::InstalledPacks,
     "_DisplayName,_DisplayVersion,_Publisher"},
    {Category::RunningServices,
     "_Caption,_CommandLine TEXT,_CreationClassName,_CreationDate VARCHAR(50),"
     "_CSCreationClassName,_CSName,_Description,_ExecutablePath,_ExecutionState SMALLINT,"
     "_Handle,_HandleCount INT,_InstallDate VARCHAR(50),_KernelModeTime BIGINT,"
     "_MaximumWorkingSetSize INT,_MinimumWorkingSetSize INT,_Name,_OSCreationClassName,"
     "_OSName,_OtherOperationCount BIGINT,_OtherTransferCount BIGINT,_PageFaults INT,"
     "_PageFileUsage INT,_ParentProcessId INT,_PeakPageFileUsage INT,_PeakVirtualSize BIGINT,"
     "_PeakWorkingSetSize INT,_Priority INT,_PrivatePageCount BIGINT,_ProcessId INT,"
     "_QuotaNonPagedPoolUsage INT,_QuotaPagedPoolUsage INT,_QuotaPeakNonPagedPoolUsage INT,"
     "_QuotaPeakPagedPoolUsage INT,_ReadOperationCount BIGINT,_ReadTransferCount BIGINT,"
     "_SessionId INT,_Status,_TerminationDate VARCHAR(50),_ThreadCount INT,"
     "_UserModeTime BIGINT,_VirtualSize BIGINT,_WindowsVersion,_WorkingSetSize BIGINT,"
     "_WriteOperationCount BIGINT,_WriteTransferCount BIGINT"},
    {Category::Drivers,
     "_name TEXT"},
    {Category::BIOS,
     "_BiosCharacteristics TEXT,_BIOSVersion TEXT,_BuildNumber,_Caption,_CodeSet,"
     "_CurrentLanguage,_Description,_IdentificationCode,_InstallableLanguages SMALLINT,"
     "_InstallDate VARCHAR(50),_LanguageEdition,_ListOfLanguages TEXT,_Manufacturer,_Name,"
     "_OtherTargetOS,_PrimaryBIOS INT,_ReleaseDate VARCHAR(50),_SerialNumber,"
     "_SMBIOSBIOSVersion,_SMBIOSMajorVersion SMALLINT,_SMBIOSMinorVersion SMALLINT,"
     "_SMBIOSPresent INT,_SoftwareElementID,_SoftwareElementState SMALLINT,_Status,"
     "_TargetOperatingSystem SMALLINT,_Version"},
    {Category::CPU,
     "_AddressWidth SMALLINT,_Architecture SMALLINT,_Availability SMALLINT,_Caption,"
     "_ConfigManagerErrorCode INT,_ConfigManagerUserConfig INT,_CpuStatus SMALLINT,"
     "_CreationClassName,_CurrentClockSpeed INT,_CurrentVoltage SMALLINT,_DataWidth SMALLINT,"
     "_Description,_DeviceID,_ErrorCleared INT,_ErrorDescription,_ExtClock INT,"
     "_Family SMALLINT,_InstallDate VARCHAR(50),_L2CacheSize INT,_L2CacheSpeed INT,"
     "_L3CacheSize INT,_L3CacheSpeed INT,_LastErrorCode INT,_Level SMALLINT,"
     "_LoadPercentage SMALLINT,_Manufacturer,_MaxClockSpeed INT,_Name,_NumberOfCores INT,"
     "_NumberOfLogicalProcessors INT,_OtherFamilyDescription,_PNPDeviceID,"
     "_PowerManagementCapabilities TEXT,_PowerManagementSupported INT,_ProcessorId,"
     "_ProcessorType SMALLINT,_Revision SMALLINT,_Role,_SocketDesignation,_Status,"
     "_StatusInfo SMALLINT,_Stepping,_SystemCreationClassName,_SystemName,_UniqueId,"
     "_UpgradeMethod SMALLINT,_Version,_VoltageCaps INT"},
    {Category::CacheMemory,
     "_Access SMALLINT,_AdditionalErrorData TEXT,_Associativity SMALLINT,"
     "_Availability SMALLINT,_BlockSize BIGINT,_CacheSpeed INT,_CacheType SMALLINT,_Caption,"
     "_ConfigManagerErrorCode INT,_ConfigManagerUserConfig INT,_CorrectableError INT,"
     "_CreationClassName,_CurrentSRAM TEXT,_Description,_DeviceID,_EndingAddress BIGINT,"
     "_ErrorAccess SMALLINT,_ErrorAddress BIGINT,_ErrorCleared INT,_ErrorCorrectType SMALLINT,"
     "_ErrorData TEXT,_ErrorDataOrder SMALLINT,_ErrorDescription,_ErrorInfo SMALLINT,"
     "_ErrorMethodology,_ErrorResolution BIGINT,_ErrorTime VARCHAR(50),_ErrorTransferSize INT,"
     "_FlushTimer INT,_InstallDate VARCHAR(50),_InstalledSize INT,_LastErrorCode INT,"
     "_Level SMALLINT,_LineSize INT,_Location SMALLINT,_MaxCacheSize INT,_Name,"
     "_NumberOfBlocks BIGINT,_OtherErrorDescription,_PNPDeviceID,"
     "_PowerManagementCapabilities TEXT,_PowerManagementSupported INT,_Purpose,"
     "_ReadPolicy SMALLINT,_ReplacementPolicy SMALLINT,_StartingAddress BIGINT,_Status,"
     "_StatusInfo SMALLINT,_SupportedSRAM TEXT,_SystemCreationClassName,"
     "_SystemLevelAddress INT,_SystemName,_WritePolicy SMALLINT"},
    {Category::Memory,
     "_BankLabel,_Capacity BIGINT,_Caption,_CreationClassName,_DataWidth SMALLINT,"
     "_Description,_DeviceLocator,_FormFactor SMALLINT,_HotSwappable INT,"
     "_InstallDate VARCHAR(50),_InterleaveDataDepth SMALLINT,_InterleavePosition INT,"
     "_Manufacturer,_MemoryType SMALLINT,_Model,_Name,_OtherIdentifyingInfo,_PartNumber,"
     "_PositionInRow INT,_PoweredOn INT,_Removable INT,_Replaceable INT,_SerialNumber,_SKU,"
     "_Speed INT,_Status,_Tag,_TotalWidth SMALLINT,_TypeDetail SMALLINT,_Version"},
    {Category::Harddisk,
     "_Availability SMALLINT,_BytesPerSector INT,_Capabilities TEXT,"
     "_CapabilityDescriptions TEXT,_Caption,_CompressionMethod,_ConfigManagerErrorCode INT,"
     "_ConfigManagerUserConfig INT,_CreationClassName,_DefaultBlockSize BIGINT,_Description,"
     "_DeviceID,_ErrorCleared INT,_ErrorDescription,_ErrorMethodology,_FirmwareRevision,"
     "_Index INT,_InstallDate VARCHAR(50),_InterfaceType,_LastErrorCode INT,_Manufacturer,"
     "_MaxBlockSize BIGINT,_MaxMediaSize BIGINT,_MediaLoaded INT,_MediaType,"
     "_MinBlockSize BIGINT,_Model,_Name,_NeedsCleaning INT,_NumberOfMediaSupported INT,"
     "_Partitions INT,_PNPDeviceID,_PowerManagementCapabilities TEXT,"
     "_PowerManagementSupported INT,_SCSIBus INT,_SCSILogicalUnit SMALLINT,_SCSIPort SMALLINT,"
     "_SCSITargetId SMALLINT,_SectorsPerTrack INT,_SerialNumber,_Signature INT,_Size BIGINT,"
     "_Status,_StatusInfo SMALLINT,_SystemCreationClassName,_SystemName,"
     "_TotalCylinders BIGINT,_TotalHeads INT,_TotalSectors BIGINT,_TotalTracks BIGINT,"
     "_TracksPerCylinder INT"},
    {Category::LogicalDisk,
     "_Access SMALLINT,_Availability SMALLINT,_BlockSize BIGINT,_Caption,_Compressed INT,"
     "_ConfigManagerErrorCode INT,_ConfigManagerUserConfig INT,_CreationClassName,"
     "_Description,_DeviceID,_DriveType INT,_ErrorCleared INT,_ErrorDescription,"
     "_ErrorMethodology,_FileSystem,_FreeSpace BIGINT,_InstallDate VARCHAR(50),"
     "_LastErrorCode INT,_MaximumComponentLength INT,_MediaType INT,_Name,"
     "_NumberOfBlocks BIGINT,_PNPDeviceID,_PowerManagementCapabilities TEXT,"
     "_PowerManagementSupported INT,_ProviderName,_Purpose,_QuotasDisabled INT,"
     "_QuotasIncomplete INT,_QuotasRebuilding INT,_Size BIGINT,_Status,_StatusInfo SMALLINT,"
     "_SupportsDiskQuotas INT,_SupportsFileBasedCompression INT,_SystemCreationClassName,"
     "_SystemName,_VolumeDirty INT,_VolumeName,_VolumeSerialNumber"},
    {Category::DVDCDRom,
     "_Availability SMALLINT,_Capabilities TEXT,_CapabilityDescriptions TEXT,_Caption,"
     "_CompressionMethod,_ConfigManagerErrorCode INT,_ConfigManagerUserConfig INT,"
     "_CreationClassName,_DefaultBlockSize BIGINT,_Description,_DeviceID,_Drive,"
     "_DriveIntegrity INT,_ErrorCleared INT,_ErrorDescription,_ErrorMethodology,"
     "_FileSystemFlags SMALLINT,_FileSystemFlagsEx INT,_Id,_InstallDate VARCHAR(50),"
     "_LastErrorCode INT,_Manufacturer,_MaxBlockSize BIGINT,_MaximumComponentLength INT,"
     "_MaxMediaSize BIGINT,_MediaLoaded INT,_MediaType,_MfrAssignedRevisionLevel,"
     "_MinBlockSize BIGINT,_Name,_NeedsCleaning INT,_NumberOfMediaSupported INT,_PNPDeviceID,"
     "_PowerManagementCapabilities TEXT,_PowerManagementSupported INT,_RevisionLevel,"
     "_SCSIBus INT,_SCSILogicalUnit SMALLINT,_SCSIPort SMALLINT,_SCSITargetId SMALLINT,"
     "_SerialNumber SMALLINT,_Size BIGINT,_Status,_StatusInfo SMALLINT,"
     "_SystemCreationClassName,_SystemName,_TransferRate REAL,_VolumeName,_VolumeSerialNumber"},
    {Category::FloppyDrive,
     "_Availability SMALLINT,_Capabilities TEXT,_CapabilityDescriptions TEXT,_Caption,"
     "_CompressionMethod,_ConfigManagerErrorCode INT,_ConfigManagerUserConfig INT,"
     "_CreationClassName,_DefaultBlockSize BIGINT,_Description,_DeviceID,_ErrorCleared INT,"
     "_ErrorDescription,_ErrorMethodology,_InstallDate VARCHAR(50),_LastErrorCode INT,"
     "_Manufacturer,_MaxBlockSize BIGINT,_MaxMediaSize BIGINT,_MinBlockSize BIGINT,_Name,"
     "_NeedsCleaning INT,_NumberOfMediaSupported INT,_PNPDeviceID,"
     "_PowerManagementCapabilities TEXT,_PowerManagementSupported INT,_Status,"
     "_StatusInfo SMALLINT,_SystemCreationClassName,_SystemName"},
    {Category::TapeDrive,
     "_Availability SMALLINT,_Capabilities TEXT,_CapabilityDescriptions TEXT,_Caption,"
     "_Compression INT,_CompressionMethod,_ConfigManagerErrorCode INT,"
     "_ConfigManagerUserConfig INT,_CreationClassName,_DefaultBlockSize BIGINT,_Description,"
     "_DeviceID,_ECC INT,_EOTWarningZoneSize INT,_ErrorCleared INT,_ErrorDescription,"
     "_ErrorMethodology,_FeaturesHigh INT,_FeaturesLow INT,_Id,_InstallDate VARCHAR(50),"
     "_LastErrorCode INT,_Manufacturer,_MaxBlockSize BIGINT,_MaxMediaSize BIGINT,"
     "_MaxPartitionCount INT,_MediaType,_MinBlockSize BIGINT,_Name,_NeedsCleaning INT,"
     "_NumberOfMediaSupported INT,_Padding INT,_PNPDeviceID,_PowerManagementCapabilities TEXT,"
     "_PowerManagementSupported INT,_ReportSetMarks INT,_Status,_StatusInfo SMALLINT,"
     "_SystemCreationClassName,_SystemName"},
    {Category::Motherboard,
     "_Caption,_ConfigOptions TEXT,_CreationClassName,_Depth REAL,_Description,_Height REAL,"
     "_HostingBoard INT,_HotSwappable INT,_InstallDate VARCHAR(50),_Manufacturer,_Model,_Name,"
     "_OtherIdentifyingInfo,_PartNumber,_PoweredOn INT,_Product,_Removable INT,"
     "_Replaceable INT,_RequirementsDescription,_RequiresDaughterBoard INT,_SerialNumber,_SKU,"
     "_SlotLayout,_SpecialRequirements INT,_Status,_Tag,_Version,_Weight REAL,_Width REAL"},
    {Category::Monitor,
     "_Availability SMALLINT,_Bandwidth INT,_Caption,_ConfigManagerErrorCode INT,"
     "_ConfigManagerUserConfig INT,_CreationClassName,_Description,_DeviceID,"
     "_DisplayType SMALLINT,_ErrorCleared INT,_ErrorDescription,_InstallDate VARCHAR(50),"
     "_IsLocked INT,_LastErrorCode INT,_MonitorManufacturer,_MonitorType,_Name,"
     "_PixelsPerXLogicalInch INT,_PixelsPerYLogicalInch INT,_PNPDeviceID,"
     "_PowerManagementCapabilities TEXT,_PowerManagementSupported INT,_ScreenHeight INT,"
     "_ScreenWidth INT,_Status,_StatusInfo SMALLINT,_SystemCreationClassName,_SystemName"},
    {Category::DisplayCard,
     "_AcceleratorCapabilities TEXT,_AdapterCompatibility,_AdapterDACType,_AdapterRAM INT,"
     "_Availability SMALLINT,_CapabilityDescriptions TEXT,_Caption,_ColorTableEntries INT,"
     "_ConfigManagerErrorCode INT,_ConfigManagerUserConfig INT,_CreationClassName,"
     "_CurrentBitsPerPixel INT,_CurrentHorizontalResolution INT,_CurrentNumberOfColors BIGINT,"
     "_CurrentNumberOfColumns INT,_CurrentNumberOfRows INT,_CurrentRefreshRate INT,"
     "_CurrentScanMode SMALLINT,_CurrentVerticalResolution INT,_Description,_DeviceID,"
     "_DeviceSpecificPens INT,_DitherType INT,_DriverDate VARCHAR(50),_DriverVersion,"
     "_ErrorCleared INT,_ErrorDescription,_ICMIntent INT,_ICMMethod INT,_InfFilename,"
     "_InfSection,_InstallDate VARCHAR(50),_InstalledDisplayDrivers,_LastErrorCode INT,"
     "_MaxMemorySupported INT,_MaxNumberControlled INT,_MaxRefreshRate INT,"
     "_MinRefreshRate INT,_Monochrome INT,_Name,_NumberOfColorPlanes SMALLINT,"
     "_NumberOfVideoPages INT,_PNPDeviceID,_PowerManagementCapabilities TEXT,"
     "_PowerManagementSupported INT,_ProtocolSupported SMALLINT,"
     "_ReservedSystemPaletteEntries INT,_SpecificationVersion INT,_Status,"
     "_StatusInfo SMALLINT,_SystemCreationClassName,_SystemName,_SystemPaletteEntries INT,"
     "_TimeOfLastReset VARCHAR(50),_VideoArchitecture SMALLINT,_VideoMemoryType SMALLINT,"
     "_VideoMode SMALLINT,_VideoModeDescription,_VideoProcessor"},
    {Category::SoundCard,
     "_Availability SMALLINT,_Caption,_ConfigManagerErrorCode INT,"
     "_ConfigManagerUserConfig INT,_CreationClassName,_Description,_DeviceID VARCHAR(260),"
     "_DMABufferSize SMALLINT,_ErrorCleared INT,_ErrorDescription,_InstallDate VARCHAR(50),"
     "_LastErrorCode INT,_Manufacturer,_MPU401Address INT,_Name,_PNPDeviceID,"
     "_PowerManagementCapabilities TEXT,_PowerManagementSupported INT,_ProductName,_Status,"
     "_StatusInfo SMALLINT,_SystemCreationClassName,_SystemName"},
    {Category::NetworkAdapter,
     "_AdapterType,_AdapterTypeID SMALLINT,_AutoSense INT,_Availability SMALLINT,_Caption,"
     "_ConfigManagerErrorCode INT,_ConfigManagerUserConfig INT,_CreationClassName,"
     "_Description,_DeviceID,_ErrorCleared INT,_ErrorDescription,_GUID,_Index INT,"
     "_InstallDate VARCHAR(50),_Installed INT,_InterfaceIndex INT,_LastErrorCode INT,"
     "_MACAddress,_Manufacturer,_MaxNumberControlled INT,_MaxSpeed BIGINT,_Name,"
     "_NetConnectionID,_NetConnectionStatus SMALLINT,_NetEnabled INT,_NetworkAddresses TEXT,"
     "_PermanentAddress,_PhysicalAdapter INT,_PNPDeviceID,_PowerManagementCapabilities TEXT,"
     "_PowerManagementSupported INT,_ProductName,_ServiceName,_Speed BIGINT,_Status,"
     "_StatusInfo SMALLINT,_SystemCreationClassName,_SystemName,_TimeOfLastReset VARCHAR(50)"},
    {Category::Modem,
     "_AnswerMode SMALLINT,_AttachedTo,_Availability SMALLINT,_BlindOff,_BlindOn,_Caption,"
     "_CompatibilityFlags,_CompressionInfo SMALLINT,_CompressionOff,_CompressionOn,"
     "_ConfigManagerErrorCode INT,_ConfigManagerUserConfig INT,_ConfigurationDialog,"
     "_CountriesSupported TEXT,_CountrySelected,_CreationClassName,_CurrentPasswords TEXT,"
     "_DCB TEXT,_Default TEXT,_Description,_DeviceID,_DeviceLoader,_DeviceType,"
     "_DialType SMALLINT,_DriverDate VARCHAR(50),_ErrorCleared INT,_ErrorControlForced,"
     "_ErrorControlInfo SMALLINT,_ErrorControlOff,_ErrorControlOn,_ErrorDescription,"
     "_FlowControlHard,_FlowControlOff,_FlowControlSoft,_InactivityScale,"
     "_InactivityTimeout INT,_Index INT,_InstallDate VARCHAR(50),_LastErrorCode INT,"
     "_MaxBaudRateToPhone INT,_MaxBaudRateToSerialPort INT,_MaxNumberOfPasswords SMALLINT,"
     "_Model,_ModemInfPath,_ModemInfSection,_ModulationBell,_ModulationCCITT,"
     "_ModulationScheme SMALLINT,_Name,_PNPDeviceID,_PortSubClass,"
     "_PowerManagementCapabilities TEXT,_PowerManagementSupported INT,_Prefix,"
     "_Properties TEXT,_ProviderName,_Pulse,_Reset,_ResponsesKeyName,"
     "_RingsBeforeAnswer TINYINT,_SpeakerModeDial,_SpeakerModeOff,_SpeakerModeOn,"
     "_SpeakerModeSetup,_SpeakerVolumeHigh,_SpeakerVolumeInfo SMALLINT,_SpeakerVolumeLow,"
     "_SpeakerVolumeMed,_Status,_StatusInfo SMALLINT,_StringFormat,_SupportsCallback INT,"
     "_SupportsSynchronousConnect INT,_SystemCreationClassName,_SystemName,_Terminator,"
     "_TimeOfLastReset VARCHAR(50),_Tone,_VoiceSwitchFeature"},
    {Category::Keyboard,
     "_Availability SMALLINT,_Caption,_ConfigManagerErrorCode INT,"
     "_ConfigManagerUserConfig INT,_CreationClassName,_Description,_DeviceID,"
     "_ErrorCleared INT,_ErrorDescription,_InstallDate VARCHAR(50),_IsLocked INT,"
     "_LastErrorCode INT,_Layout,_Name,_NumberOfFunctionKeys SMALLINT,_Password SMALLINT,"
     "_PNPDeviceID,_PowerManagementCapabilities TEXT,_PowerManagementSupported INT,_Status,"
     "_StatusInfo SMALLINT,_SystemCreationClassName,_SystemName"},
    {Category::PointingDevice,
     "_Availability SMALLINT,_Caption,_ConfigManagerErrorCode INT,"
     "_ConfigManagerUserConfig INT,_CreationClassName,_Description,_DeviceID,"
     "_DeviceInterface SMALLINT,_DoubleSpeedThreshold INT,_ErrorCleared INT,_ErrorDescription,"
     "_Handedness SMALLINT,_HardwareType,_InfFileName,_InfSection,_InstallDate VARCHAR(50),"
     "_IsLocked INT,_LastErrorCode INT,_Manufacturer,_Name,_NumberOfButtons TINYINT,"
     "_PNPDeviceID,_PointingType SMALLINT,_PowerManagementCapabilities TEXT,"
     "_PowerManagementSupported INT,_QuadSpeedThreshold INT,_Resolution INT,_SampleRate INT,"
     "_Status,_StatusInfo SMALLINT,_Synch INT,_SystemCreationClassName,_SystemName"},
    {Category::Printer,
     "_Attributes INT,_Availability SMALLINT,_AvailableJobSheets TEXT,"
     "_AveragePagesPerMinute INT,_Capabilities TEXT,_CapabilityDescriptions TEXT,_Caption,"
     "_CharSetsSupported TEXT,_Comment,_ConfigManagerErrorCode INT,"
     "_ConfigManagerUserConfig INT,_CreationClassName,_CurrentCapabilities TEXT,"
     "_CurrentCharSet,_CurrentLanguage SMALLINT,_CurrentMimeType,_CurrentNaturalLanguage,"
     "_CurrentPaperType,_Default INT,_DefaultCapabilities TEXT,_DefaultCopies INT,"
     "_DefaultLanguage SMALLINT,_DefaultMimeType,_DefaultNumberUp INT,_DefaultPaperType,"
     "_DefaultPriority INT,_Description,_DetectedErrorState SMALLINT,_DeviceID,_Direct INT,"
     "_DoCompleteFirst INT,_DriverName,_EnableBIDI INT,_EnableDevQueryPrint INT,"
     "_ErrorCleared INT,_ErrorDescription,_ErrorInformation TEXT,"
     "_ExtendedDetectedErrorState SMALLINT,_ExtendedPrinterStatus SMALLINT,_Hidden INT,"
     "_HorizontalResolution INT,_InstallDate VARCHAR(50),_JobCountSinceLastReset INT,"
     "_KeepPrintedJobs INT,_LanguagesSupported TEXT,_LastErrorCode INT,_Local INT,_Location,"
     "_MarkingTechnology SMALLINT,_MaxCopies INT,_MaxNumberUp INT,_MaxSizeSupported INT,"
     "_MimeTypesSupported TEXT,_Name,_NaturalLanguagesSupported TEXT,_Network INT,"
     "_PaperSizesSupported TEXT,_PaperTypesAvailable TEXT,_Parameters,_PNPDeviceID,_PortName,"
     "_PowerManagementCapabilities TEXT,_PowerManagementSupported INT,_PrinterPaperNames TEXT,"
     "_PrinterState INT,_PrinterStatus SMALLINT,_PrintJobDataType,_PrintProcessor,"
     "_Priority INT,_Published INT,_Queued INT,_RawOnly INT,_SeparatorFile,_ServerName,"
     "_Shared INT,_ShareName,_SpoolEnabled INT,_StartTime VARCHAR(50),_Status,"
     "_StatusInfo SMALLINT,_SystemCreationClassName,_SystemName,_TimeOfLastReset VARCHAR(50),"
     "_UntilTime VARCHAR(50),_VerticalResolution INT,_WorkOffline INT"},
    {Category::BUS,
     "_Availability SMALLINT,_BusNum INT,_BusType INT,_Caption,_ConfigManagerErrorCode INT,"
     "_ConfigManagerUserConfig INT,_CreationClassName,_Description,_DeviceID,"
     "_ErrorCleared INT,_ErrorDescription,_InstallDate VARCHAR(50),_LastErrorCode INT,_Name,"
     "_PNPDeviceID,_PowerManagementCapabilities TEXT,_PowerManagementSupported INT,_Status,"
     "_StatusInfo SMALLINT,_SystemCreationClassName,_SystemName"},
    {Category::SystemSlot,
     "_Caption,_ConnectorPinout,_ConnectorType TEXT,_CreationClassName,_CurrentUsage SMALLINT,"
     "_Description,_HeightAllowed REAL,_InstallDate VARCHAR(50),_LengthAllowed REAL,"
     "_Manufacturer,_MaxDataWidth SMALLINT,_Model,_Name,_Number SMALLINT,"
     "_OtherIdentifyingInfo,_PartNumber,_PMESignal INT,_PoweredOn INT,_PurposeDescription,"
     "_SerialNumber,_Shared INT,_SKU,_SlotDesignation,_SpecialPurpose INT,_Status,"
     "_SupportsHotPlug INT,_Tag,_ThermalRating INT,_VccMixedVoltageSupport TEXT,_Version,"
     "_VppMixedVoltageSupport TEXT"},
    {Category::Controller1394,
     "_Availability SMALLINT,_Caption,_ConfigManagerErrorCode INT,"
     "_ConfigManagerUserConfig INT,_CreationClassName,_Description,_DeviceID,"
     "_ErrorCleared INT,_ErrorDescription,_InstallDate VARCHAR(50),_LastErrorCode INT,"
     "_Manufacturer,_MaxNumberControlled INT,_Name,_PNPDeviceID,"
     "_PowerManagementCapabilities VARCHAR(50),_PowerManagementSupported INT,"
     "_ProtocolSupported SMALLINT,_Status,_StatusInfo SMALLINT,_SystemCreationClassName,"
     "_SystemName,_TimeOfLastReset VARCHAR(50)"},
    {Category::IDEController,
     "_Availability SMALLINT,_Caption,_ConfigManagerErrorCode INT,"
     "_ConfigManagerUserConfig INT,_CreationClassName,_Description,_DeviceID,"
     "_ErrorCleared INT,_ErrorDescription,_InstallDate VARCHAR(50),_LastErrorCode INT,"
     "_Manufacturer,_MaxNumberControlled INT,_Name,_PNPDeviceID,"
     "_PowerManagementCapabilities TEXT,_PowerManagementSupported INT,"
     "_ProtocolSupported SMALLINT,_Status,_StatusInfo SMALLINT,_SystemCreationClassName,"
     "_SystemName,_TimeOfLastReset VARCHAR(50)"},
    {Category::USBController,
     "_Availability SMALLINT,_Caption,_ConfigManagerErrorCode INT,"
     "_ConfigManagerUserConfig INT,_CreationClassName,_Description,_DeviceID,"
     "_ErrorCleared INT,_ErrorDescription,_InstallDate VARCHAR(50),_LastErrorCode INT,"
     "_Manufacturer,_MaxNumberControlled INT,_Name,_PNPDeviceID,"
     "_PowerManagementCapabilities TEXT,_PowerManagementSupported INT,"
     "_ProtocolSupported SMALLINT,_Status,_StatusInfo SMALLINT,_SystemCreationClassName,"
     "_SystemName,_TimeOfLastReset VARCHAR(50)"},
    {Category::SCSIController,
     "_Availability SMALLINT,_Caption,_ConfigManagerErrorCode INT,"
     "_ConfigManagerUserConfig INT,_ControllerTimeouts INT,_CreationClassName,_Description,"
     "_DeviceID,_DeviceMap,_DriverName,_ErrorCleared INT,_ErrorDescription,_HardwareVersion,"
     "_Index INT,_InstallDate VARCHAR(50),_LastErrorCode INT,_Manufacturer,_MaxDataWidth INT,"
     "_MaxNumberControlled INT,_MaxTransferRate BIGINT,_Name,_PNPDeviceID,"
     "_PowerManagementCapabilities TEXT,_PowerManagementSupported INT,"
     "_ProtectionManagement SMALLINT,_ProtocolSupported SMALLINT,_Status,_StatusInfo SMALLINT,"
     "_SystemCreationClassName,_SystemName,_TimeOfLastReset VARCHAR(50)"},
    {Category::PCMCIAController,
     "_Availability SMALLINT,_Caption,_ConfigManagerErrorCode INT,"
     "_ConfigManagerUserConfig INT,_CreationClassName,_Description,_DeviceID,"
     "_ErrorCleared INT,_ErrorDescription,_InstallDate VARCHAR(50),_LastErrorCode INT,"
     "_Manufacturer,_MaxNumberControlled INT,_Name,_PNPDeviceID,"
     "_PowerManagementCapabilities TEXT,_PowerManagementSupported INT,"
     "_ProtocolSupported SMALLINT,_Status,_StatusInfo SMALLINT,_SystemCreationClassName,"
     "_SystemName,_TimeOfLastReset VARCHAR(50)"},
    {Category::SerialPort,
     "_Availability SMALLINT,_Binary_ INT,_Capabilities TEXT,_CapabilityDescriptions TEXT,"
     "_Caption,_ConfigManagerErrorCode INT,_ConfigManagerUserConfig INT,_CreationClassName,"
     "_Description,_DeviceID,_ErrorCleared INT,_ErrorDescription,_InstallDate VARCHAR(50),"
     "_LastErrorCode INT,_MaxBaudRate INT,_MaximumInputBufferSize INT,"
     "_MaximumOutputBufferSize INT,_MaxNumberControlled INT,_Name,_OSAutoDiscovered INT,"
     "_PNPDeviceID,_PowerManagementCapabilities TEXT,_PowerManagementSupported INT,"
     "_ProtocolSupported SMALLINT,_ProviderType,_SettableBaudRate INT,_SettableDataBits INT,"
     "_SettableFlowControl INT,_SettableParity INT,_SettableParityCheck INT,_SettableRLSD INT,"
     "_SettableStopBits INT,_Status,_StatusInfo SMALLINT,_Supports16BitMode INT,"
     "_SupportsDTRDSR INT,_SupportsElapsedTimeouts INT,_SupportsIntTimeouts INT,"
     "_SupportsParityCheck INT,_SupportsRLSD INT,_SupportsRTSCTS INT,"
     "_SupportsSpecialCharacters INT,_SupportsXOnXOff INT,_SupportsXOnXOffSet INT,"
     "_SystemCreationClassName,_SystemName,_TimeOfLastReset VARCHAR(50)"},
    {Category::ParallelPort,
     "_Availability SMALLINT,_Capabilities TEXT,_CapabilityDescriptions TEXT,_Caption,"
     "_ConfigManagerErrorCode INT,_ConfigManagerUserConfig INT,_CreationClassName,"
     "_Description,_DeviceID,_DMASupport INT,_ErrorCleared INT,_ErrorDescription,"
     "_InstallDate VARCHAR(50),_LastErrorCode INT,_MaxNumberControlled INT,_Name,"
     "_OSAutoDiscovered INT,_PNPDeviceID,_PowerManagementCapabilities TEXT,"
     "_PowerManagementSupported INT,_ProtocolSupported SMALLINT,_Status,_StatusInfo SMALLINT,"
     "_SystemCreationClassName,_SystemName,_TimeOfLastReset VARCHAR(50)"},
    {Category::Battery,
     "_Availability SMALLINT,_BatteryRechargeTime INT,_BatteryStatus SMALLINT,_Caption,"
     "_Chemistry SMALLINT,_ConfigManagerErrorCode INT,_ConfigManagerUserConfig INT,"
     "_CreationClassName,_Description,_DesignCapacity INT,_DesignVoltage BIGINT,_DeviceID,"
     "_ErrorCleared INT,_ErrorDescription,_EstimatedChargeRemaining SMALLINT,"
     "_EstimatedRunTime INT,_ExpectedBatteryLife INT,_ExpectedLife INT,"
     "_FullChargeCapacity INT,_InstallDate VARCHAR(50),_LastErrorCode INT,"
     "_MaxRechargeTime INT,_Name,_PNPDeviceID,_PowerManagementCapabilities TEXT,"
     "_PowerManagementSupported INT,_SmartBatteryVersion,_Status,_StatusInfo SMALLINT,"
     "_SystemCreationClassName,_SystemName,_TimeOnBattery INT,_TimeToFullCharge INT"},
}};
// The std::array's size is fixed at InventoryTableCount. Listing more entries than that would fail
// to compile, but listing fewer would still compile, with the missing entries value-initialized.
// This static_assert runs CoversEveryCategory over the entries at compile time, so the build stops
// here if that check fails.
static_assert(CoversEveryCategory(InventoryTableTexts), "one inventory table per category, in category order");

} // namespace qm::schema::detail
