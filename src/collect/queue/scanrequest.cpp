/*
 * Builds WorkItemRequest values. NewWorkItemRequest fills the parts common to every kind, and
 * ComputerScanRequest adds a computer's id, address, arguments and backup target. ScanRequestFor
 * picks the scan kind and its arguments from a computer row's method.
 */
#include "collect/queue/scanrequest.h"

#include "core/database.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/secretstore.h"

#include <utility>

namespace qm {

namespace {

// The arguments are taken by value and moved into the request; callers pass WmiArguments or
// AgentArguments, which convert into the variant.
WorkItemRequest ComputerScanRequest(WorkItemKind kind, int computerId, const QString &address,
                                    WorkItemArguments arguments, const QString &backupFolder,
                                    const QString &backupPrefix, const Settings &settings)
{
    WorkItemRequest request = NewWorkItemRequest(kind, settings);
    request.computerId = computerId;
    request.address = address;
    request.arguments = std::move(arguments);
    request.backupFolder = backupFolder;
    request.backupPrefix = backupPrefix;
    return request;
}

} // namespace

WorkItemRequest NewWorkItemRequest(WorkItemKind kind, const Settings &settings)
{
    WorkItemRequest request;
    request.kind = kind;
    request.database = DatabaseSettings(settings, ConnectInventoryDatabase);
    request.driverLibraryPath = DriverLibraryPath();
    return request;
}

WorkItemRequest AgentScanRequest(int computerId, const QString &address, const AgentArguments &agent,
                                 const QString &backupFolder, const QString &backupPrefix, const Settings &settings)
{
    return ComputerScanRequest(WorkItemKind::AgentScan, computerId, address, agent, backupFolder, backupPrefix,
                               settings);
}

WorkItemRequest WmiScanRequest(int computerId, const QString &address, const WmiArguments &wmi,
                               const QString &backupFolder, const QString &backupPrefix, const Settings &settings)
{
    return ComputerScanRequest(WorkItemKind::WmiScan, computerId, address, wmi, backupFolder, backupPrefix, settings);
}

std::optional<WorkItemRequest> ScanRequestFor(const ComputerRow &row, const Settings &settings)
{
    // The method is compared with exact case, so a row whose method differs only in case gets
    // nullopt. Both "local" and "wmi" rows scan their own _comp host remotely. The password is
    // decrypted here, so the request carries it in clear.
    if (row.method == QLatin1String(RetrieveMethodLocal) || row.method == QLatin1String(RetrieveMethodWmi)) {
        const WmiArguments wmi{row.comp, row.nameSpace, row.userName, DecryptStoredPassword(row.storedPassword)};
        return WmiScanRequest(row.id, row.address, wmi, BackupFolder(settings), settings.BackupFilePrefix, settings);
    }
    if (row.method == QLatin1String(RetrieveMethodTcp)) {
        // Port and time-outs come from the settings, not the row, so every agent scan built here
        // uses the same values.
        const AgentArguments agent{settings.TCPPort, settings.TCPConnectionTimeout, settings.TCPReadTimeout};
        return AgentScanRequest(row.id, row.address, agent, BackupFolder(settings), settings.BackupFilePrefix,
                                settings);
    }
    return std::nullopt;
}

WorkItemRequest LocalScanRequest(int computerId, const QString &address, const Settings &settings)
{
    // Unlike the rows handled in ScanRequestFor, the WMI host here is "." and the user and
    // password are empty.
    return ComputerScanRequest(WorkItemKind::LocalScan, computerId, address,
                               WmiArguments{QStringLiteral("."), settings.WMINamespace, QString(), QString()},
                               BackupFolder(settings), settings.BackupFilePrefix, settings);
}

} // namespace qm
