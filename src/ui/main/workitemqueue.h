#pragma once

// How the main window hands work to the thread pool and hears back from it. A queue operation
// fills a WorkItemRequest with the values its work item is constructed from; the queue builds
// the item and queues it. When the pool is done with an item, the queue reads the item's
// outcome into a WorkItemOutcome and reports it on the main thread. Tests put a recording
// queue in the pool's place.

#include "core/db/dbconnection.h"
#include "platform/threadpool.h"

#include <QString>

#include <functional>
#include <memory>

namespace qm {

enum class WorkItemKind { AgentScan, WmiScan, LocalScan, Import, VersionCheck };

// The values a work item is constructed from, by kind.
struct WorkItemRequest
{
    WorkItemKind kind = WorkItemKind::WmiScan;
    // Scans: the computer's __id and address.
    int computerId = 0;
    QString address;
    // WMI scans: the computer WMI connects to, the namespace, user and password.
    QString wmiHost;
    QString wmiNamespace;
    QString wmiUser;
    QString wmiPassword;
    // Agent scan: the agent's port and the time-outs in milliseconds.
    int agentPort = 0;
    int connectTimeout = 0;
    int readTimeout = 0;
    // Scans: the folder and file-name prefix of the inventory backup files.
    QString backupFolder;
    QString backupPrefix;
    // Import: the folder (ending with a separator) and the bare file name.
    QString folder;
    QString fileName;
    // Every collection item: the inventory database (DBHost, DBPort, zelvar_db, DBUsername,
    // DBPassword) and the driver library path.
    DbSettings database;
    QString driverLibraryPath;
};

// What the main window reads of an item the pool is done with.
struct WorkItemOutcome
{
    WorkItemKind kind = WorkItemKind::WmiScan;
    int computerId = 0;
    QString ip;
    bool success = true;
    QString errorText;
    QString versionText;   // version check
    // How the pool finished with the item: Done when Execute returned; Refused, Expired or
    // Cancelled when it never ran; Failed when an exception left Execute.
    TGpTPStatus poolStatus = TGpTPStatus::Done;
    QString poolErrorText;
};

class WorkItemQueue
{
public:
    virtual ~WorkItemQueue() = default;

    // Whether items of the kind can be built (the kinds whose work items exist).
    virtual bool Supports(WorkItemKind kind) const = 0;
    // Builds the item of the request and queues it; throws std::exception when that fails
    // (nothing is queued then).
    virtual void Queue(const WorkItemRequest &request) = 0;
    // Ends the queue for good: running items finish, waiting ones never run, and nothing is
    // reported any more.
    virtual void Shutdown() = 0;

    // Installed by the main window; called on the main thread.
    std::function<void(const WorkItemOutcome &)> OnWorkItemDone;
    std::function<void(const QString &)> OnWorkItemError;
};

// The thread pool of the main window with its limits (1000 threads, 1000 waiting items, 600 s
// in the queue), building the work items of the kinds that exist.
std::unique_ptr<WorkItemQueue> CreatePoolWorkItemQueue();

// Building a request's work item, and reading a finished item's outcome (false for an item
// of no known kind). Kept apart from the pool so that each kind is named in one place.
bool WorkItemKindAvailable(WorkItemKind kind);
std::unique_ptr<TGpTPWorkItem> BuildWorkItem(const WorkItemRequest &request);
bool ReadWorkItemOutcome(const TGpTPWorkItem &item, WorkItemOutcome &outcome);

} // namespace qm
