/*
 * The local scan adds software, packs and drivers read from this machine to the WMI sections.
 * Execute runs the base pass with local sections on, and the base pass calls WriteLocalSection for
 * each section without a WMI class, which picks the writer by table name. The uninstall key is
 * walked once per table, with IsPack deciding which of the two tables an entry belongs to. Each
 * kept entry becomes one document record and one row statement. OpenUninstallRegistry and
 * ListDrivers are virtual, so another source can take their place.
 */
#include "collect/wmi/wmilocalscan.h"

#include "collect/inventory/inventorydocument.h"
#include "collect/inventory/inventoryrowstatement.h"
#include "collect/inventory/normalizers.h"
#include "core/localsystem.h"
#include "platform/uninstallregistry.h"

namespace qm {

namespace {

// The service type (kernel, file-system and recogniser drivers) and state (active and
// inactive) of the driver list.
constexpr int DriverServiceType = 11;
constexpr int DriverServiceState = 3;

// Closes the open key when the pass ends, also on failure.
struct KeyCloser
{
    UninstallRegistry &registry;
    // Runs on every way out of WriteUninstallPass once built: the early return when the root key
    // fails to open, the end of the loop, and an exception thrown by a row write.
    ~KeyCloser() { registry.closeKey(); }
};

} // namespace

void ThreadWMILocalReceiver::Execute()
{
    RunPass(true);
}

bool ThreadWMILocalReceiver::IsPack(const QString &publisher, const QString &displayName,
                                    const QString &releaseType)
{
    // An exact, case-sensitive comparison: a publisher spelled in other case is never a pack.
    return publisher == QLatin1String("Microsoft Corporation")
           && (IsUpdateName(displayName) || IsUpdateReleaseType(releaseType));
}

std::unique_ptr<UninstallRegistry> ThreadWMILocalReceiver::OpenUninstallRegistry()
{
    return CreateUninstallRegistry();
}

QStringList ThreadWMILocalReceiver::ListDrivers()
{
    QStringList names;
    QStringList displayNames;
    // The display names are read but discarded; only service names are returned.
    ListWindowsServices(QString(), DriverServiceType, DriverServiceState, names, displayNames);
    return names;
}

void ThreadWMILocalReceiver::WriteLocalSection(InventoryDocument &document, const InventorySection &section)
{
    // Any other table name writes nothing, and that section stays empty.
    if (section.table == QLatin1String("ci_installedsoftwares"))
        WriteUninstallPass(document, section, false);
    else if (section.table == QLatin1String("ci_installedpacks"))
        WriteUninstallPass(document, section, true);
    else if (section.table == QLatin1String("ci_driver"))
        WriteDrivers(document, section);
}

void ThreadWMILocalReceiver::WriteUninstallPass(InventoryDocument &document, const InventorySection &section,
                                                bool packs)
{
    const InventoryRowStatement *statement = InventoryRowStatement::ForTable(section.table);
    const std::unique_ptr<UninstallRegistry> registry = OpenUninstallRegistry();
    // A missing statement or registry ends the pass quietly: the table gets no rows and the scan
    // still succeeds.
    if (!statement || !registry)
        return;
    const KeyCloser closer{*registry};
    const QString keyPath = UninstallKeyPath();
    if (!registry->openKey(keyPath))
        return;
    const QStringList subKeys = registry->subKeyNames();
    const SqlQuoter quote = Quoter();

    // Counts only kept entries, so records are numbered 1, 2, 3 without gaps even when subkeys are
    // skipped.
    int counter = 1;
    for (const QString &subKey : subKeys) {
        QString displayName, displayVersion, publisher, releaseType;
        // Each subkey is opened from the full path, replacing the key opened before; a subkey that
        // fails to open is skipped.
        if (!registry->openKey(keyPath + QLatin1Char('\\') + subKey))
            continue;
        for (const QString &valueName : registry->valueNames()) {
            if (valueName == QLatin1String("DisplayName"))
                displayName = registry->readString(valueName);
            else if (valueName == QLatin1String("DisplayVersion"))
                displayVersion = registry->readString(valueName);
            else if (valueName == QLatin1String("Publisher"))
                publisher = registry->readString(valueName);
            else if (valueName == QLatin1String("ReleaseType"))
                releaseType = registry->readString(valueName);
        }
        // Entries without a display name go to neither table. An entry counts in the packs pass
        // only when IsPack is true, so it lands in exactly one of the two tables.
        if (displayName.isEmpty() || IsPack(publisher, displayName, releaseType) != packs)
            continue;

        QDomElement record = document.addRecord(section.recordName, counter++);
        document.addChild(record, QStringLiteral("DisplayName"), displayName);
        document.addChild(record, QStringLiteral("DisplayVersion"), displayVersion);
        document.addChild(record, QStringLiteral("Publisher"), publisher);
        // The record and the row carry the same three values in the same order.
        ExecuteRow(*statement, QStringList{displayName, displayVersion, publisher}, quote);
    }
}

void ThreadWMILocalReceiver::WriteDrivers(InventoryDocument &document, const InventorySection &section)
{
    const InventoryRowStatement *statement = InventoryRowStatement::ForTable(section.table);
    if (!statement)
        return;
    const QStringList names = ListDrivers();
    const SqlQuoter quote = Quoter();
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Driver records are numbered from 0, while uninstall records start at 1.
        QDomElement record = document.addRecord(section.recordName, int(i));
        document.addChild(record, QStringLiteral("Name"), names[i]);
        ExecuteRow(*statement, QStringList{names[i]}, quote);
    }
}

} // namespace qm
