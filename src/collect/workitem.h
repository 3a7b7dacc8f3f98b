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

namespace qm {

// The kinds of work item. A new kind is added here and built in workitemfactory.cpp.
enum class WorkItemKind { AgentScan, WmiScan, LocalScan, Import, VersionCheck };

// The job kinds a collection item can be given; the main window gives the agent scan and the
// import the first.
inline constexpr const char *UpdateKinds[] = {"Product"};

// The values a work item is constructed from, by kind.
struct WorkItemRequest
{
    WorkItemKind kind = WorkItemKind::WmiScan;
    // Scans: the computer's __id and address. Version check: the version page's address.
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
