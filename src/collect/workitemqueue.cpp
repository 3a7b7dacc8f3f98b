#include "collect/workitemqueue.h"

#include "collect/workitemfactory.h"

#include <QObject>

#include <stdexcept>

namespace qm {

namespace {

class PoolWorkItemQueue : public WorkItemQueue
{
public:
    PoolWorkItemQueue()
        : PoolManager(std::make_unique<TGpThreadPoolManager>())
    {
        PoolManager->SetMaxPooled(1000);
        PoolManager->SetMaxQueueLength(1000);
        PoolManager->SetMaxQueuedTime(600);
        TGpThreadPoolManager *pool = PoolManager.get();
        // Direct connections: the pool frees the item as soon as the handlers have returned.
        QObject::connect(pool, &TGpThreadPoolManager::OnWorkItemDone, pool,
                         [this](TGpThreadPoolManager *, TGpTPWorkItem *item) { Done(*item); });
        QObject::connect(pool, &TGpThreadPoolManager::OnError, pool, [this](const QString &text) {
            if (OnWorkItemError)
                OnWorkItemError(text);
        });
    }

    ~PoolWorkItemQueue() override { Shutdown(); }

    bool Supports(WorkItemKind kind) const override { return WorkItemKindAvailable(kind); }

    void Queue(const WorkItemRequest &request) override
    {
        if (!PoolManager)
            throw std::runtime_error("The thread pool has been shut down.");
        std::unique_ptr<CollectWorkItem> item = BuildWorkItem(request);
        if (!PoolManager->QueueWorkItem(item.release()))
            throw std::runtime_error("The thread pool has been shut down.");
    }

    void Shutdown() override
    {
        // The pool's destructor waits for the running items, frees the waiting ones without
        // running them and reports none of them.
        PoolManager.reset();
    }

private:
    void Done(const TGpTPWorkItem &poolItem)
    {
        // Only collection items are ever queued here (Queue).
        const auto &item = static_cast<const CollectWorkItem &>(poolItem);
        WorkItemOutcome outcome = item.Outcome();
        outcome.poolStatus = item.PoolStatus();
        outcome.poolErrorText = item.PoolErrorText();
        if (OnWorkItemDone)
            OnWorkItemDone(outcome);
    }

    std::unique_ptr<TGpThreadPoolManager> PoolManager;
};

} // namespace

std::unique_ptr<WorkItemQueue> CreatePoolWorkItemQueue()
{
    return std::make_unique<PoolWorkItemQueue>();
}

} // namespace qm
