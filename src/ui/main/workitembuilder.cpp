/*
 * Turns a queue request into the work item for its kind, and reads a finished WMI scan item back
 * into a WorkItemOutcome. Only the remote and local WMI scans are built. Every other kind makes
 * BuildWorkItem throw std::runtime_error, so the pool's Queue reports a failure and queues
 * nothing.
 */
#include "ui/main/workitemqueue.h"

#include "collect/wmi/wmilocalscan.h"
#include "collect/wmi/wmiscan.h"

#include <stdexcept>

namespace qm {

namespace {

// Both WMI item types are built with the same argument list, in this order: the computer, the WMI
// connection, the database settings, the driver library, then the backup folder and prefix.
template <typename Item>
std::unique_ptr<TGpTPWorkItem> BuildWmiScan(const WorkItemRequest &request)
{
    const DbSettings &db = request.database;
    return std::make_unique<Item>(request.computerId, request.address, request.wmiHost, request.wmiNamespace,
                                  request.wmiUser, request.wmiPassword, db.host, db.port, db.database, db.user,
                                  db.password, request.driverLibraryPath, request.backupFolder, request.backupPrefix);
}

// Copies the four fields the main window reads from either scan item through their shared
// WmiScanWorkItem members.
void ReadScanOutcome(const WmiScanWorkItem &item, WorkItemOutcome &outcome)
{
    outcome.computerId = item.FComputerId;
    outcome.ip = item.FIP;
    outcome.success = item.FSuccess;
    outcome.errorText = item.FErrorText;
}

} // namespace

bool WorkItemKindAvailable(WorkItemKind kind)
{
    // The agent scan, the import and the version check come with their own parts.
    return kind == WorkItemKind::WmiScan || kind == WorkItemKind::LocalScan;
}

// Build failures throw instead of returning null. VersionCheck breaks out of the switch to reach
// the throw below, and so would any value outside the enum.
std::unique_ptr<TGpTPWorkItem> BuildWorkItem(const WorkItemRequest &request)
{
    switch (request.kind) {
    case WorkItemKind::WmiScan:
        return BuildWmiScan<ThreadWMIReceiver>(request);
    case WorkItemKind::LocalScan:
        return BuildWmiScan<ThreadWMILocalReceiver>(request);
    case WorkItemKind::AgentScan:
        throw std::runtime_error("The agent scan is not available.");
    case WorkItemKind::Import:
        throw std::runtime_error("The XML import is not available.");
    case WorkItemKind::VersionCheck:
        break;
    }
    throw std::runtime_error("The new-version check is not available.");
}

// Kind, id, address, success and error text are filled only for the two scan types. For any other
// item the outcome is left as it was and false comes back.
bool ReadWorkItemOutcome(const TGpTPWorkItem &item, WorkItemOutcome &outcome)
{
    // The local scan first: it is a WMI scan item too.
    if (const auto *local = dynamic_cast<const ThreadWMILocalReceiver *>(&item)) {
        outcome.kind = WorkItemKind::LocalScan;
        ReadScanOutcome(*local, outcome);
        return true;
    }
    if (const auto *remote = dynamic_cast<const ThreadWMIReceiver *>(&item)) {
        outcome.kind = WorkItemKind::WmiScan;
        ReadScanOutcome(*remote, outcome);
        return true;
    }
    return false;
}

} // namespace qm
