#include "collect/queue/workitemqueue.h"

#include "collect/queue/workitemfactory.h"

#include <QElapsedTimer>
#include <QObject>

#include <deque>
#include <stdexcept>

namespace qm {

namespace {

constexpr char kShutDown[] = "The thread pool has been shut down.";
// How long one turn of the event loop may spend handing waiting items to the pool.
constexpr qint64 kFeedBudgetMs = 5;

class PoolWorkItemQueue : public WorkItemQueue
{
public:
    PoolWorkItemQueue(const PoolLimits &limits, WorkItemBuilder build)
        : PoolManager(std::make_unique<TGpThreadPoolManager>())
        , Build(build ? std::move(build) : WorkItemBuilder(BuildWorkItem))
    {
        PoolManager->SetMaxPooled(limits.maxPooled);
        PoolManager->SetMaxQueueLength(limits.maxQueueLength);
        PoolManager->SetMaxQueuedTime(limits.maxQueuedTime);
        TGpThreadPoolManager *pool = PoolManager.get();
        // Direct connections: the pool frees the item as soon as the handlers have returned.
        QObject::connect(pool, &TGpThreadPoolManager::OnWorkItemDone, pool,
                         [this](TGpThreadPoolManager *, TGpTPWorkItem *item) { Done(*item); });
        QObject::connect(pool, &TGpThreadPoolManager::OnError, pool, [this](const QString &text) {
            if (OnWorkItemError)
                OnWorkItemError(text);
        });
        QObject::connect(pool, &TGpThreadPoolManager::OnBatchBegin, pool, [this] {
            if (OnCompletionBatch)
                OnCompletionBatch();
        });
        // The threads of the items just reported are free again.
        QObject::connect(pool, &TGpThreadPoolManager::OnBatchEnd, pool, [this] { Feed(); });
    }

    ~PoolWorkItemQueue() override { Shutdown(-1); }

    bool Supports(WorkItemKind kind) const override { return WorkItemKindAvailable(kind); }

    void Queue(const WorkItemRequest &request) override
    {
        if (!PoolManager)
            throw std::runtime_error(kShutDown);
        Waiting.push_back(Build(request));
        // Handed over from the event loop: a pass that queues thousands of items at once does
        // not wait for the pool threads to be woken one by one.
        PostFeed();
    }

    bool Shutdown(int waitMs) override
    {
        Waiting.clear();
        if (!PoolManager)
            return true;
        // Nothing is reported any more: the pool's events go to no one.
        QObject::disconnect(PoolManager.get(), nullptr, nullptr, nullptr);
        const bool allEnded = PoolManager->Shutdown(waitMs);
        PoolManager.reset();
        return allEnded;
    }

private:
    // Hands waiting items to the pool while it has a thread free for them, for at most
    // kFeedBudgetMs; the rest follows in a later turn of the event loop, or once threads free up.
    void Feed()
    {
        FeedPosted = false;
        QElapsedTimer spent;
        spent.start();
        while (!Waiting.empty() && PoolManager && PoolManager->FreeThreads() > 0) {
            if (spent.elapsed() >= kFeedBudgetMs) {
                PostFeed();
                return;
            }
            std::unique_ptr<CollectWorkItem> item = std::move(Waiting.front());
            Waiting.pop_front();
            PoolManager->QueueWorkItem(item.release());
        }
    }

    void PostFeed()
    {
        if (FeedPosted || !PoolManager)
            return;
        FeedPosted = true;
        // Dropped with the pool when the queue is shut down first.
        QMetaObject::invokeMethod(PoolManager.get(), [this] { Feed(); }, Qt::QueuedConnection);
    }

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
    WorkItemBuilder Build;
    // Built, in the order queued, not yet given to the pool.
    std::deque<std::unique_ptr<CollectWorkItem>> Waiting;
    bool FeedPosted = false;
};

} // namespace

std::unique_ptr<WorkItemQueue> CreatePoolWorkItemQueue(const PoolLimits &limits, WorkItemBuilder build)
{
    return std::make_unique<PoolWorkItemQueue>(limits, std::move(build));
}

} // namespace qm
