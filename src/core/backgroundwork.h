#pragma once

// The program's work off the main thread besides its work items: the views' loads and the
// software refresh (on Qt's global pool), the sort ranks of long lists (there too) and a report
// page's rendering (on a thread of its own). When the program ends, all of it is told to stop at
// once (StopBackgroundWork), and the entry waits for it a bounded time (WaitForBackgroundWork):
// Qt's global pool would otherwise be waited for without a limit when the application object is
// destroyed.
//
// Shutting a connection's socket (DbConnection::interrupt) ends only the client's wait: the
// server would go on with the statement and hold its locks. So the statement of every connection
// registered here (StoppableConnection) is ended on the server first, by KILL QUERY from a second
// connection whose every step is bounded; the server rolls the statement back and, once the
// connection is gone, the transaction around it.

#include "core/db/dbconnection.h"

#include <QDeadlineTimer>

namespace qm {

// How long each step (connect, KILL QUERY) of the cut-off may wait for the server.
inline constexpr unsigned int CutOffWaitSeconds = 2;

// Registers an open connection of background work for as long as the object lives (destroy it
// before the connection is closed). A connection registered after the stop is cut off at once.
class StoppableConnection
{
public:
    explicit StoppableConnection(const DbConnection &connection);
    ~StoppableConnection();
    StoppableConnection(const StoppableConnection &) = delete;
    StoppableConnection &operator=(const StoppableConnection &) = delete;
};

// Counts a piece of background work that does not run on Qt's global pool (a thread of its own)
// for as long as the object lives, so that WaitForBackgroundWork waits for it too.
class BackgroundWorkScope
{
public:
    BackgroundWorkScope();
    ~BackgroundWorkScope();
    BackgroundWorkScope(const BackgroundWorkScope &) = delete;
    BackgroundWorkScope &operator=(const BackgroundWorkScope &) = delete;
};

// Tells all background work to stop: PoolStopRequested() becomes true on every thread, and the
// statement of every registered connection is ended on the server and its socket shut. Returns
// once that is done (each KILL QUERY bounded by CutOffWaitSeconds per step); does not wait for
// the work itself. Main thread.
void StopBackgroundWork();

// Waits until the counted pieces and everything on Qt's global pool have ended, at most until
// the deadline; true when nothing runs any more.
bool WaitForBackgroundWork(QDeadlineTimer deadline);

} // namespace qm
