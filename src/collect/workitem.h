#pragma once

// What every collection work item shares: the request it is built from, the outcome the main
// thread reads when the pool is done with it, and the base class that hands that outcome over.
// A work item never shows a dialog; it owns its own database connection, created on the main
// thread and opened and used only inside Execute, through the gate of the items' connections
// (OpenItemConnection).

#include "collect/itemconnectiongate.h"
#include "core/db/dbconnection.h"
#include "core/db/dbquery.h"
#include "platform/threadpool.h"

#include <QString>

#include <variant>

namespace qm {

// The kinds of work item. A new kind is added here, with its arguments below, and gets its
// traits row and its build in workitemfactory.cpp.
enum class WorkItemKind { AgentScan, WmiScan, LocalScan, Import, VersionCheck };
inline constexpr int WorkItemKindCount = 5;

// The job kinds a collection item can be given; the main window gives the agent scan and the
// import the first.
inline constexpr const char *UpdateKinds[] = {"Product"};

// The arguments of one kind of work item (WorkItemRequest::arguments).
// Agent scan: the agent's port and the time-outs in milliseconds.
struct AgentArguments
{
    int port = 0;
    int connectTimeout = 0;
    int readTimeout = 0;
};
// WMI scans (remote and local): the computer WMI connects to, the namespace, user and password
// (in clear).
struct WmiArguments
{
    QString host;
    QString nameSpace;
    QString user;
    QString password;
};
// Import: the folder (ending with a separator) and the bare file name.
struct ImportArguments
{
    QString folder;
    QString fileName;
};
// Version check: the address of the version page.
struct VersionArguments
{
    QString address;
};
using WorkItemArguments = std::variant<WmiArguments, AgentArguments, ImportArguments, VersionArguments>;

// The values a work item is constructed from: what every kind has, and the kind's own
// arguments.
struct WorkItemRequest
{
    WorkItemKind kind = WorkItemKind::WmiScan;
    // Scans: the computer's __id and address.
    int computerId = 0;
    QString address;
    // Scans: the folder and file-name prefix of the inventory backup files.
    QString backupFolder;
    QString backupPrefix;
    // The kind's own arguments (AgentScan: AgentArguments; WmiScan and LocalScan: WmiArguments;
    // Import: ImportArguments; VersionCheck: VersionArguments).
    WorkItemArguments arguments;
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
    QString detailText;    // WMI scans: one more log line on why the computer could not be read
    QString versionText;   // version check
    // How the pool finished with the item: Done when Execute returned; Refused, Expired or
    // Cancelled when it never ran; Failed when an exception left Execute. Filled in by the queue.
    TGpTPStatus poolStatus = TGpTPStatus::Done;
    QString poolErrorText;
};

// The outcome fields every collection item fills.
inline WorkItemOutcome CollectOutcome(WorkItemKind kind, int computerId, const QString &ip, bool success,
                                      const QString &errorText)
{
    WorkItemOutcome outcome;
    outcome.kind = kind;
    outcome.computerId = computerId;
    outcome.ip = ip;
    outcome.success = success;
    outcome.errorText = errorText;
    return outcome;
}

// The end of an item's use of its database, on the pool thread: its query and connection are
// closed (which gives the connection's slot back to the gate) and the thread's client-library
// data released. Failures are ignored.
inline void ReleaseItemDatabase(DbQuery &query, DbConnection &connection) noexcept
{
    try {
        query.close();
        connection.close();
        EndDatabaseThread();
    } catch (...) {
    }
}

// The base of every collection work item.
class CollectWorkItem : public TGpTPWorkItem
{
public:
    // The item's outcome as far as the item knows it (kind, computer, success, texts); read on
    // the main thread once the pool is done with the item.
    virtual WorkItemOutcome Outcome() const = 0;
};

} // namespace qm
