#pragma once

// The main window's failure codes and own texts, how it reports a failure, and its way to the
// main thread's database connection.

#include "collect/queue/workitemtraits.h"
#include "core/db/dbconnection.h"

#include <QString>
#include <QUrl>

#include <exception>

namespace qm {

// Codes of the main window's operations; a failure's text is the code, " : " and its message.
inline constexpr char ERR90001[] = "ERR90001";     // schedule check
inline constexpr char ERR90002[] = "ERR90002";     // scan pass
inline constexpr char ERR90002_1[] = "ERR90002-1"; // "Retrieve PC Info"
inline constexpr char ERR90003_1[] = "ERR90003-1"; // one group's computers (logged only)
// ERR90003, ERR90004 and ERR90004-1, which name queue operations: collect/queue/workitemtraits.h.
inline constexpr char ERR90005[] = "ERR90005";     // replacing a node
inline constexpr char ERR90006[] = "ERR90006";     // showing a selection
inline constexpr char ERR90008[] = "ERR90008";     // loading the one-computer views
inline constexpr char ERR90009[] = "ERR90009";
inline constexpr char ERR90010[] = "ERR90010";
inline constexpr char ERR90011[] = "ERR90011";     // loading the all-computer views
inline constexpr char ERR90012[] = "ERR90012";
inline constexpr char ERR90013[] = "ERR90013";
inline constexpr char ERR90014[] = "ERR90014";     // removing a computer

// A row of a scan pass, or "Retrieve PC Info", for which no work item was queued: the log
// line that says why ("[address] " and the reason).
inline constexpr char NoWorkItemUnknownMethod[] = "No work item queued: unknown retrieve method \"%s\".";
inline constexpr char NoWorkItemLocalScan[] =
    "No work item queued: the retrieve method \"local\" scans only this machine (%s).";
// The outcome of an item that never ran or whose run broke off: "[address " and this "]".
inline constexpr char QueueErrorRefused[] = " Queue Error:the work queue was full";
inline constexpr char QueueErrorExpired[] = " Queue Error:waited too long in the work queue";
inline constexpr char QueueErrorCancelled[] = " Queue Error:cancelled";
inline constexpr char WorkItemErrorPrefix[] = " Work Item Error:";

// A page of the maker's web server: "http://", the server's name and the path.
QUrl MakerPage(const char *path);

// Shows the failure in an error box and writes the same text to the system log at ERROR.
void ReportFailure(const char *code, const std::exception &failure);
// Writes the failure to the system log at ERROR only.
void LogFailure(const char *code, const std::exception &failure);

// The main thread's connection (DUZuvaduRezodez.SQLConnection); throws DbError when the data
// module does not exist.
DbConnection &MainDbConnection();

} // namespace qm
