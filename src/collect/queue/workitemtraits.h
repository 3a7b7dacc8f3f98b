#pragma once

// What the main window does with each kind of work item, one row per kind (the rows lie beside
// BuildWorkItem in workitemfactory.cpp): whether it scans one computer, what its end changes,
// and the code a failed queue operation of the kind is reported with.

#include "collect/workitem.h"

namespace qm {

// The main window's codes of the queue operations; a failure's text is the code, " : " and its
// message. ERR90003 and ERR90004 also name the tree operations that share them.
inline constexpr char ERR90003[] = "ERR90003";     // agent scan queueing; building the tree
inline constexpr char ERR90004[] = "ERR90004";     // remote WMI scan queueing; adding a node
inline constexpr char ERR90004_1[] = "ERR90004-1"; // local scan and import queueing

struct WorkItemKindTraits
{
    WorkItemKind kind;
    // A scan of one computer: the computer is marked in flight from its queueing to the item's
    // end, which its tree node then shows.
    bool scansComputer;
    // At most one item of the kind at a time (the main window's LocalScanRunning).
    bool oneAtATime;
    // A failure (also an item that never ran or broke off) is written to the log at its end.
    bool logsFailure;
    // An ended item that registered a computer gives the computer a tree node when it has none.
    bool addsComputerNode;
    // The outcome's version text is compared with the program's version.
    bool checksVersion;
    // Once it has ended and no scan is busy any more, the software counts and views are
    // refreshed.
    bool refreshesViews;
    // The code a failed queue operation of the kind is shown and logged with; nullptr when the
    // caller reports the failure its own way.
    const char *queueCode;
};

// The row of a kind.
const WorkItemKindTraits &WorkItemTraits(WorkItemKind kind);

} // namespace qm
