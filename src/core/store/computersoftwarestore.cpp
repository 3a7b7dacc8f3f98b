/*
 * Loads one computer's software tabs from its latest scan: the operating system, three list tabs
 * and the drivers. Property tables pair each caption shown with the column or alias read for it.
 * AppendRows turns a result's current row into one row per property. LoadComputerSoftware first
 * resolves the computer id by address and stops if that fails. It then runs each tab's loader, and
 * each loader catches its own exceptions into a failure message, so the later tabs still load. A
 * list loader also reads the details of its first item.
 */
#include "core/store/computersoftwarestore.h"

#include "core/db/dberror.h"
#include "core/store/hardwarestore.h"
#include "inventory/propertypairing.h"

#include <exception>

namespace qm {

namespace {

// clang-format off
const SoftwareProperty kWindowOs[] = {
    {"BootDevice", "_BootDevice"}, {"BuildNumber", "_BuildNumber"}, {"BuildType", "_BuildType"},
    {"Caption", "_Caption"}, {"CodeSet", "_CodeSet"}, {"CountryCode", "_CountryCode"},
    {"CreationClassName", "_CreationClassName"}, {"CSCreationClassName", "_CSCreationClassName"},
    {"CSDVersion", "_CSDVersion"}, {"CSName", "_CSName"}, {"CurrentTimeZone", "_CurrentTimeZone"},
    {"DataExecutionPrevention_Available", "_DEP_Available"},
    {"DataExecutionPrevention_32BitApplications", "_DEP_32BitApplications"},
    {"DataExecutionPrevention_Drivers", "_DEP_Drivers"},
    {"DataExecutionPrevention_SupportPolicy", "_DEP_SupportPolicy"},
    {"Debug", "_Debug"}, {"Description", "_Description"}, {"Distributed", "_Distributed"},
    {"EncryptionLevel", "_EncryptionLevel"}, {"ForegroundApplicationBoost", "_ForegroundApplicationBoost"},
    {"FreePhysicalMemory", "_FreePhysicalMemory"}, {"FreeSpaceInPagingFiles", "_FreeSpaceInPagingFiles"},
    {"FreeVirtualMemory", "_FreeVirtualMemory"}, {"InstallDate", "_InstallDate"},
    {"LargeSystemCache", "_LargeSystemCache"}, {"LastBootUpTime", "_LastBootUpTime"},
    {"LocalDateTime", "_LocalDateTime"}, {"Locale", "_Locale"}, {"Manufacturer", "_Manufacturer"},
    {"MaxNumberOfProcesses", "_MaxNumberOfProcesses"}, {"MaxProcessMemorySize", "_MaxProcessMemorySize"},
    {"MUILanguages", "_MUILanguages"}, {"Name", "_Name"}, {"NumberOfLicensedUsers", "_NumberOfLicensedUsers"},
    {"NumberOfProcesses", "_NumberOfProcesses"}, {"NumberOfUsers", "_NumberOfUsers"},
    {"OperatingSystemSKU", "_OperatingSystemSKU"}, {"Organization", "_Organization"},
    {"OSArchitecture", "_OSArchitecture"}, {"OSLanguage", "_OSLanguage"}, {"OSProductSuite", "_OSProductSuite"},
    {"OSType", "_OSType"}, {"OtherTypeDescription", "_OtherTypeDescription"}, {"PAEEnabled", "_PAEEnabled"},
    {"PlusProductID", "_PlusProductID"}, {"PlusVersionNumber", "_PlusVersionNumber"}, {"Primary", "_PRIMARY"},
    {"ProductType", "_ProductType"}, {"QuantumLength", "_QuantumLength"}, {"QuantumType", "_QuantumType"},
    {"RegisteredUser", "_RegisteredUser"}, {"SerialNumber", "_SerialNumber"},
    {"ServicePackMajorVersion", "_ServicePackMajorVersion"}, {"ServicePackMinorVersion", "_ServicePackMinorVersion"},
    {"SizeStoredInPagingFiles", "_SizeStoredInPagingFiles"}, {"Status", "_Status"}, {"SuiteMask", "_SuiteMask"},
    {"SystemDevice", "_SystemDevice"}, {"SystemDirectory", "_SystemDirectory"}, {"SystemDrive", "_SystemDrive"},
    {"TotalSwapSpaceSize", "_TotalSwapSpaceSize"}, {"TotalVirtualMemorySize", "_TotalVirtualMemorySize"},
    {"TotalVisibleMemorySize", "_TotalVisibleMemorySize"}, {"Version", "_Version"},
    {"WindowsDirectory", "_WindowsDirectory"},
};

// The properties shown for a running process, read from the columns of the same name under a
// leading underscore.
const SoftwareProperty kProcess[] = {
    {"Caption", "_Caption"}, {"CommandLine", "_CommandLine"}, {"CreationClassName", "_CreationClassName"},
    {"CreationDate", "_CreationDate"}, {"CSCreationClassName", "_CSCreationClassName"}, {"CSName", "_CSName"},
    {"Description", "_Description"}, {"ExecutablePath", "_ExecutablePath"}, {"ExecutionState", "_ExecutionState"},
    {"Handle", "_Handle"}, {"HandleCount", "_HandleCount"}, {"InstallDate", "_InstallDate"},
    {"KernelModeTime", "_KernelModeTime"}, {"MaximumWorkingSetSize", "_MaximumWorkingSetSize"},
    {"MinimumWorkingSetSize", "_MinimumWorkingSetSize"}, {"Name", "_Name"},
    {"OSCreationClassName", "_OSCreationClassName"}, {"OSName", "_OSName"},
    {"OtherOperationCount", "_OtherOperationCount"}, {"OtherTransferCount", "_OtherTransferCount"},
    {"PageFaults", "_PageFaults"}, {"PageFileUsage", "_PageFileUsage"}, {"ParentProcessId", "_ParentProcessId"},
    {"PeakPageFileUsage", "_PeakPageFileUsage"}, {"PeakVirtualSize", "_PeakVirtualSize"},
    {"PeakWorkingSetSize", "_PeakWorkingSetSize"}, {"Priority", "_Priority"},
    {"PrivatePageCount", "_PrivatePageCount"}, {"ProcessId", "_ProcessId"},
    {"QuotaNonPagedPoolUsage", "_QuotaNonPagedPoolUsage"}, {"QuotaPagedPoolUsage", "_QuotaPagedPoolUsage"},
    {"QuotaPeakNonPagedPoolUsage", "_QuotaPeakNonPagedPoolUsage"},
    {"QuotaPeakPagedPoolUsage", "_QuotaPeakPagedPoolUsage"}, {"ReadOperationCount", "_ReadOperationCount"},
    {"ReadTransferCount", "_ReadTransferCount"}, {"SessionId", "_SessionId"}, {"Status", "_Status"},
    {"TerminationDate", "_TerminationDate"}, {"ThreadCount", "_ThreadCount"}, {"UserModeTime", "_UserModeTime"},
    {"VirtualSize", "_VirtualSize"}, {"WindowsVersion", "_WindowsVersion"}, {"WorkingSetSize", "_WorkingSetSize"},
    {"WriteOperationCount", "_WriteOperationCount"}, {"WriteTransferCount", "_WriteTransferCount"},
};

// The three properties shown for an installed software or pack record.
const SoftwareProperty kProduct[] = {
    {"DisplayName", "_DisplayName"}, {"DisplayVersion", "_DisplayVersion"}, {"Publisher", "_Publisher"},
};
// clang-format on

// The category of each list, in SoftwareList order.
constexpr Category kListCategories[SoftwareListCount] = {
    Category::InstalledSoftware,
    Category::InstalledPacks,
    Category::RunningServices,
};

// The table comes from the category spec at the list's position, so list must be one of the three
// enum values.
const char *ListTable(SoftwareList list)
{
    return SpecOf(kListCategories[int(list)]).Table;
}

// The rows of a record from the current row of a result (every row present, empty values when
// the result has no row); with a category key the values are decoded as its pairing says.
void AppendRows(std::span<const SoftwareProperty> properties, const DbResult &result, const QString &decodeKey,
                ListRows &rows)
{
    // Always one row per property, even when the result has no row. With an empty decodeKey the
    // value is left as read.
    for (const SoftwareProperty &property : properties) {
        const QString caption = QString::fromLatin1(property.caption);
        // Reads only the current row, so the caller positions the result before the call.
        const QString value = result.eof() ? QString() : result.value(QString::fromLatin1(property.column));
        rows.push_back({caption, {decodeKey.isEmpty() ? value : DecodePropertyForView(decodeKey, caption, value)}});
    }
}

} // namespace

// The fields follow SoftwareCodes: the id lookup, the operating system, one list code per tab, one
// details code per tab, then the drivers. The frame's details codes for the first two tabs are its
// list codes with "-2" appended.
const SoftwareCodes FrameSoftwareCodes{
    "ERR90069", "ERR90070", {"ERR90071", "ERR90072", "ERR90073"}, {"ERR90071-2", "ERR90072-2", "ERR90074"}, "ERR90075"};
const SoftwareCodes WindowSoftwareCodes{
    "ERR90085", "ERR90087", {"ERR90088", "ERR90090", "ERR90092"}, {"ERR90089", "ERR90091", "ERR90093"}, "ERR90094"};

std::span<const SoftwareProperty> WindowOsProperties()
{
    return kWindowOs;
}

std::span<const SoftwareProperty> ProcessProperties()
{
    return kProcess;
}

Category SoftwareListCategory(SoftwareList list)
{
    return kListCategories[int(list)];
}

// On top of SELECT *, the four DataExecutionPrevention columns are aliased to the shorter _DEP_
// names that kWindowOs reads.
QString WindowOsStatement(int computerId)
{
    return QStringLiteral("SELECT *,_DataExecutionPrevention_Available AS _DEP_Available,"
                          "_DataExecutionPrevention_32BitApplications AS _DEP_32BitApplications,"
                          "_DataExecutionPrevention_Drivers AS _DEP_Drivers,"
                          "_DataExecutionPrevention_SupportPolicy AS _DEP_SupportPolicy  "
                          "FROM ci_operatingsystem WHERE _mostupdate=1 AND _computer_id=")
           + QString::number(computerId);
}

QString SoftwareListStatement(SoftwareList list, int computerId)
{
    // The table is filled in first and the id second. Table names come only from the category
    // specs.
    return QStringLiteral("SELECT * FROM %1 WHERE _mostupdate=1 AND _computer_id=%2")
        .arg(QLatin1String(ListTable(list)))
        .arg(computerId);
}

QString SoftwareDetailsStatement(SoftwareList list, qint64 recordId)
{
    // The record id goes in as a qint64 number, not as quoted text.
    return QStringLiteral("SELECT * FROM %1 WHERE _mostupdate=1 AND __id=%2").arg(QLatin1String(ListTable(list))).arg(recordId);
}

QString DriversStatement(int computerId)
{
    return QStringLiteral("SELECT * FROM ci_driver WHERE _mostupdate=1 AND _computer_id=") + QString::number(computerId);
}

WindowOsLoad LoadWindowOsDetails(DbConnection &db, int computerId, bool show)
{
    WindowOsLoad load;
    // A clear show flag returns loaded false, with nothing read.
    if (!show)
        return load;
    load.loaded = true;
    try {
        const DbResult result = db.query(WindowOsStatement(computerId));
        // Each value is decoded for showing under the key "WindowOS".
        AppendRows(kWindowOs, result, QStringLiteral("WindowOS"), load.rows);
        // columns matches WindowOsHeaderLabels by position, and both hold five entries.
        const char *const columns[] = {"_Caption", "_Version", "_CSDVersion", "_SerialNumber", "_RegisteredUser"};
        for (std::size_t i = 0; i < WindowOsHeaderLabels.size(); ++i)
            load.labels.emplace_back(QString::fromLatin1(WindowOsHeaderLabels[i]),
                                     result.eof() ? QString() : result.value(QString::fromLatin1(columns[i])));
    } catch (const std::exception &e) {
        // Rows appended before the failure are kept, but the labels are cleared so no partial
        // header is shown.
        load.labels.clear();
        load.failure = FailureMessage(e);
    }
    return load;
}

void LoadSoftwareDetails(DbConnection &db, SoftwareList list, const QString &recordId, ListRows &rows)
{
    // The id is a list caption the view set from __id; it goes in as a number, never as text.
    bool ok = false;
    // The text is trimmed first, so "12 " gives 12. Text that is not an integer, such as "abc", is
    // replaced by 0.
    const qint64 id = recordId.trimmed().toLongLong(&ok);
    const DbResult result = db.query(SoftwareDetailsStatement(list, ok ? id : 0));
    // Running services use the process properties. The other two lists use the product properties.
    if (list == SoftwareList::RunningServices)
        AppendRows(kProcess, result, QString(), rows);
    else
        AppendRows(kProduct, result, QString(), rows);
}

SoftwareListLoad LoadSoftwareList(DbConnection &db, SoftwareList list, int computerId, bool show)
{
    SoftwareListLoad load;
    if (!show)
        return load;
    load.loaded = true;
    try {
        DbResult result = db.query(SoftwareListStatement(list, computerId));
        for (; !result.eof(); result.next()) {
            // A process is named by its caption. Others join DisplayName and DisplayVersion with a
            // space, so "Editor" and "2.1" give "Editor 2.1".
            const QString name = list == SoftwareList::RunningServices
                                     ? result.value(QStringLiteral("_Caption"))
                                     : result.value(QStringLiteral("_DisplayName")) + QLatin1Char(' ')
                                           + result.value(QStringLiteral("_DisplayVersion"));
            // The __id is kept as the caption text, which LoadSoftwareDetails parses back.
            load.items.push_back({result.value(QStringLiteral("__id")), {name}});
        }
    } catch (const std::exception &e) {
        load.listFailure = FailureMessage(e);
    }
    // With no items, whether the list is empty or failed before its first row, no details are read
    // and details stays empty.
    if (load.items.empty())
        return load;
    try {
        // The details failure is recorded on its own, and the list items already read are kept.
        LoadSoftwareDetails(db, list, load.items.front().caption, load.details);
    } catch (const std::exception &e) {
        load.detailsFailure = FailureMessage(e);
    }
    return load;
}

DriversLoad LoadDriversList(DbConnection &db, int computerId, bool show)
{
    DriversLoad load;
    if (!show)
        return load;
    load.loaded = true;
    try {
        DbResult result = db.query(DriversStatement(computerId));
        for (; !result.eof(); result.next())
            load.drivers.push_back({result.value(QStringLiteral("_name")), {}});
    } catch (const std::exception &e) {
        load.failure = FailureMessage(e);
    }
    return load;
}

SoftwareLoad LoadComputerSoftware(DbConnection &db, const QString &address, const CategoryShowFlags &show)
{
    SoftwareLoad load;
    try {
        // A failed id lookup ends the load: every tab stays unloaded.
        load.computerId = HardwareComputerId(db, address);
    } catch (const std::exception &e) {
        load.failure = FailureMessage(e);
        return load;
    }
    // The operating system and driver tabs use the fixed category indexes. The list tabs map
    // through SoftwareListCategory.
    load.windowOs = LoadWindowOsDetails(db, load.computerId, show[WindowOsCategory]);
    for (int i = 0; i < SoftwareListCount; ++i) {
        const auto list = SoftwareList(i);
        // The list loads fill the array in enum order, each checked against its own category's
        // show flag.
        load.lists[std::size_t(i)] =
            LoadSoftwareList(db, list, load.computerId, show[CategoryIndex(SoftwareListCategory(list))]);
    }
    load.drivers = LoadDriversList(db, load.computerId, show[DriversCategory]);
    return load;
}

} // namespace qm
