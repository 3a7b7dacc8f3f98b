#pragma once

// How the main window hands work to the thread pool and hears back from it. A queue operation
// fills a WorkItemRequest with the values its work item is constructed from; the queue builds
// the item (workitemfactory.h) and queues it. When the pool is done with an item, the queue
// reads the item's Outcome() and reports it on the main thread. Tests put a recording
// queue in the pool's place.

#include "collect/workitem.h"

#include <QString>

#include <functional>
#include <memory>

namespace qm {

class WorkItemQueue
{
public:
    virtual ~WorkItemQueue() = default;

    // Whether items of the kind can be built (the kinds whose work items exist).
    virtual bool Supports(WorkItemKind kind) const = 0;
    // Builds the item of the request and queues it; throws std::exception when that fails
    // (nothing is queued then).
    virtual void Queue(const WorkItemRequest &request) = 0;
    // Ends the queue for good: waiting items never run and nothing is reported any more;
    // running items are waited for up to waitMs (-1: for as long as they take). Returns false
    // when some were still running then: they go on alone and are never reported.
    virtual bool Shutdown(int waitMs) = 0;

    // Installed by the main window; called on the main thread.
    std::function<void(const WorkItemOutcome &)> OnWorkItemDone;
    std::function<void(const QString &)> OnWorkItemError;
    // Called before outcomes that come back together (OnWorkItemDone for each follows at
    // once), so that they can be shown in one batch.
    std::function<void()> OnCompletionBatch;
};

// The limits of the pool: threads at most, items waiting for a thread at most, seconds an item
// may wait for a thread.
struct PoolLimits
{
    int maxPooled = 1000;
    int maxQueueLength = 1000;
    int maxQueuedTime = 600;
};

// Turns a request into its work item (BuildWorkItem of workitemfactory.h; tests give their own).
using WorkItemBuilder = std::function<std::unique_ptr<CollectWorkItem>(const WorkItemRequest &)>;

// The thread pool of the main window with its limits, building the work items through the
// factory (workitemfactory.h). It gives the pool only as many items as it has free threads and
// keeps the rest, in the order queued, until threads free up: however many items are queued at
// once, none is refused or expires in the pool's queue, and each runs once.
std::unique_ptr<WorkItemQueue> CreatePoolWorkItemQueue(const PoolLimits &limits = PoolLimits(),
                                                       WorkItemBuilder build = WorkItemBuilder());

} // namespace qm
