#include "collect/queue/scanrequest.h"

#include "core/database.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/secretstore.h"

namespace qm {

namespace {

WorkItemRequest ComputerScanRequest(WorkItemKind kind, int computerId, const QString &address,
                                    const Settings &settings)
{
    WorkItemRequest request = NewWorkItemRequest(kind, settings);
    request.computerId = computerId;
    request.address = address;
    request.backupFolder = BackupFolder(settings);
    request.backupPrefix = settings.BackupFilePrefix;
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

std::optional<WorkItemRequest> ScanRequestFor(const ComputerRow &row, const Settings &settings)
{
    if (row.method == QLatin1String(RetrieveMethodLocal) || row.method == QLatin1String(RetrieveMethodWmi)) {
        WorkItemRequest request = ComputerScanRequest(WorkItemKind::WmiScan, row.id, row.address, settings);
        request.arguments =
            WmiArguments{row.comp, row.nameSpace, row.userName, DecryptStoredPassword(row.storedPassword)};
        return request;
    }
    if (row.method == QLatin1String(RetrieveMethodTcp)) {
        WorkItemRequest request = ComputerScanRequest(WorkItemKind::AgentScan, row.id, row.address, settings);
        request.arguments = AgentArguments{settings.TCPPort, settings.TCPConnectionTimeout, settings.TCPReadTimeout};
        return request;
    }
    return std::nullopt;
}

WorkItemRequest LocalScanRequest(int computerId, const QString &address, const Settings &settings)
{
    WorkItemRequest request = ComputerScanRequest(WorkItemKind::LocalScan, computerId, address, settings);
    request.arguments = WmiArguments{QStringLiteral("."), settings.WMINamespace, QString(), QString()};
    return request;
}

} // namespace qm
