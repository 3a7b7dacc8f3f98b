#include "collect/queue/workitemfactory.h"

#include "collect/agent/threadtcpreceiver.h"
#include "collect/import/threadxmlloading.h"
#include "collect/version/versioncheck.h"
#include "collect/wmi/wmilocalscan.h"
#include "collect/wmi/wmiscan.h"

#include <stdexcept>

namespace qm {

namespace {

template <typename Item>
std::unique_ptr<CollectWorkItem> BuildWmiScan(const WorkItemRequest &request)
{
    const DbSettings &db = request.database;
    return std::make_unique<Item>(request.computerId, request.address, request.wmiHost, request.wmiNamespace,
                                  request.wmiUser, request.wmiPassword, db.host, db.port, db.database, db.user,
                                  db.password, request.driverLibraryPath, request.backupFolder, request.backupPrefix);
}

} // namespace

// ---- The kinds ------------------------------------------------------------------------------
// To add a kind: return true for it in WorkItemKindAvailable and build its item in
// BuildWorkItem from the request (its own folder under src/collect holds the item).

bool WorkItemKindAvailable(WorkItemKind kind)
{
    switch (kind) {
    case WorkItemKind::WmiScan:
    case WorkItemKind::LocalScan:
    case WorkItemKind::VersionCheck:   // kind: version check (collect/version)
    case WorkItemKind::AgentScan:      // kind: agent scan (collect/agent)
    case WorkItemKind::Import:         // kind: XML import (collect/import)
        return true;
    }
    return false;
}

std::unique_ptr<CollectWorkItem> BuildWorkItem(const WorkItemRequest &request)
{
    switch (request.kind) {
    case WorkItemKind::WmiScan:
        return BuildWmiScan<ThreadWMIReceiver>(request);
    case WorkItemKind::LocalScan:
        return BuildWmiScan<ThreadWMILocalReceiver>(request);
    case WorkItemKind::AgentScan: {    // kind: agent scan (collect/agent)
        const DbSettings &db = request.database;
        return std::make_unique<ThreadTCPReceiver>(QString::fromLatin1(UpdateKinds[0]), request.computerId, nullptr,
                                                   request.address, request.agentPort, request.backupFolder,
                                                   request.backupPrefix, request.connectTimeout, request.readTimeout,
                                                   db.host, db.port, db.database, db.user, db.password,
                                                   request.driverLibraryPath, 0);
    }
    case WorkItemKind::Import: {       // kind: XML import (collect/import)
        const DbSettings &db = request.database;
        return std::make_unique<ThreadXMLLoading>(QString::fromLatin1(UpdateKinds[0]), request.folder,
                                                  request.fileName, db.host, db.port, db.database, db.user,
                                                  db.password, request.driverLibraryPath, 0);
    }
    case WorkItemKind::VersionCheck:   // kind: version check (collect/version)
        // The request's address is the version page's.
        return std::make_unique<ThreadURLVersionUpgrade>(QString::fromLatin1(VersionReplyElement), request.address,
                                                         VersionPagePort);
    }
    throw std::runtime_error("Unknown work item kind.");
}

} // namespace qm
