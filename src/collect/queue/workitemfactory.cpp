#include "collect/queue/workitemfactory.h"

#include "collect/agent/threadtcpreceiver.h"
#include "collect/import/threadxmlloading.h"
#include "collect/version/versioncheck.h"
#include "collect/wmi/wmilocalscan.h"
#include "collect/wmi/wmiscan.h"

#include <array>
#include <stdexcept>

namespace qm {

namespace {

// The arguments of the request's kind.
template <typename Arguments>
const Arguments &ArgumentsOf(const WorkItemRequest &request)
{
    if (const auto *arguments = std::get_if<Arguments>(&request.arguments))
        return *arguments;
    throw std::runtime_error("The work item request's arguments do not fit its kind.");
}

template <typename Item>
std::unique_ptr<CollectWorkItem> BuildWmiScan(const WorkItemRequest &request)
{
    const DbSettings &db = request.database;
    const WmiArguments &wmi = ArgumentsOf<WmiArguments>(request);
    return std::make_unique<Item>(request.computerId, request.address, wmi.host, wmi.nameSpace, wmi.user,
                                  wmi.password, db.host, db.port, db.database, db.user, db.password,
                                  request.driverLibraryPath, request.backupFolder, request.backupPrefix);
}

// clang-format off
// kind, scansComputer, oneAtATime, logsFailure, addsComputerNode, checksVersion, refreshesViews, queueCode
constexpr std::array<WorkItemKindTraits, WorkItemKindCount> KindTraits = {{
    {WorkItemKind::AgentScan,    true,  false, true,  false, false, true,  ERR90003},
    {WorkItemKind::WmiScan,      true,  false, true,  false, false, true,  ERR90004},
    {WorkItemKind::LocalScan,    true,  true,  true,  false, false, true,  ERR90004_1},
    {WorkItemKind::Import,       false, false, true,  true,  false, true,  ERR90004_1},
    // Its queue failure is only logged, with its own text (ERR00004).
    {WorkItemKind::VersionCheck, false, false, false, false, true,  false, nullptr},
}};
// clang-format on

constexpr bool RowsInKindOrder()
{
    for (int i = 0; i < WorkItemKindCount; ++i) {
        if (int(KindTraits[std::size_t(i)].kind) != i)
            return false;
    }
    return true;
}
static_assert(RowsInKindOrder(), "one traits row per work item kind, in the order of WorkItemKind");

} // namespace

// ---- The kinds ------------------------------------------------------------------------------
// To add a kind: give it its traits row above, return true for it in WorkItemKindAvailable and
// build its item in BuildWorkItem from the request (its own folder under src/collect holds the
// item; its arguments are an alternative of WorkItemArguments).

const WorkItemKindTraits &WorkItemTraits(WorkItemKind kind)
{
    return KindTraits.at(std::size_t(kind));
}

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
        const AgentArguments &agent = ArgumentsOf<AgentArguments>(request);
        return std::make_unique<ThreadTCPReceiver>(QString::fromLatin1(UpdateKinds[0]), request.computerId, nullptr,
                                                   request.address, agent.port, request.backupFolder,
                                                   request.backupPrefix, agent.connectTimeout, agent.readTimeout,
                                                   db.host, db.port, db.database, db.user, db.password,
                                                   request.driverLibraryPath, 0);
    }
    case WorkItemKind::Import: {       // kind: XML import (collect/import)
        const DbSettings &db = request.database;
        const ImportArguments &import = ArgumentsOf<ImportArguments>(request);
        return std::make_unique<ThreadXMLLoading>(QString::fromLatin1(UpdateKinds[0]), import.folder,
                                                  import.fileName, db.host, db.port, db.database, db.user,
                                                  db.password, request.driverLibraryPath, 0);
    }
    case WorkItemKind::VersionCheck:   // kind: version check (collect/version)
        return std::make_unique<ThreadURLVersionUpgrade>(QString::fromLatin1(VersionReplyElement),
                                                         ArgumentsOf<VersionArguments>(request).address,
                                                         VersionPagePort);
    }
    throw std::runtime_error("Unknown work item kind.");
}

} // namespace qm
