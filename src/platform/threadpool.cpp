#include "platform/threadpool.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

namespace qm {

namespace {

std::atomic<bool> g_programStop{false};

// How long one turn of the event loop may spend reporting finished items before it lets other
// events in; what is left is reported in the next turn.
constexpr qint64 kDeliveryBudgetMs = 10;

qint64 NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The text of the exception being handled.
QString CurrentExceptionText()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

// Runs a signal's handlers; a handler that throws is reported as a warning and stops nothing.
template <typename Emit>
void Guarded(const char *what, Emit emitSignal)
{
    try {
        emitSignal();
    } catch (const std::exception &e) {
        qWarning("Pool %s handler failed: %s", what, e.what());
    } catch (...) {
        qWarning("Pool %s handler failed", what);
    }
}

} // namespace

// An item the pool is done with, or an error of the pool itself (no item), waiting to be
// reported on the main thread.
struct TGpThreadPoolManager::Finished
{
    std::unique_ptr<TGpTPWorkItem> item;
    bool hasError = false;
    QString errorText;
};

// What the main thread and the pool threads share; guarded by `mutex`. The pool threads hold
// it by shared pointer, so that one still busy after a shut-down that gave up waiting never
// touches a destroyed manager.
struct TGpThreadPoolManager::State
{
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::unique_ptr<TGpTPWorkItem>> queue;   // oldest first
    std::deque<Finished> finished;                       // to be delivered, in order
    std::vector<QThread *> exited;                       // threads whose loop has returned
    TGpThreadPoolManager *owner = nullptr;               // null once shut down

    int maxPooled = 1000;
    int maxQueueLength = 1000;
    int maxQueuedTime = 600;        // seconds
    int idleTimeoutMs = 60000;

    int threads = 0;                // threads that exist
    int idle = 0;                   // threads not running an item (waiting or about to take one)
    bool stopping = false;
    bool deliveryPosted = false;
    bool reapPosted = false;

    bool expired(const TGpTPWorkItem &item, qint64 now) const
    {
        return maxQueuedTime > 0 && now - item.m_queuedAtMs > qint64(maxQueuedTime) * 1000;
    }

    // Moves the items at the front of the queue that waited too long to `finished`.
    bool expireWaiting(qint64 now)
    {
        bool any = false;
        while (!queue.empty() && expired(*queue.front(), now)) {
            queue.front()->m_poolStatus = TGpTPStatus::Expired;
            finished.push_back({std::move(queue.front()), false, QString()});
            queue.pop_front();
            any = true;
        }
        return any;
    }
};

void RequestProgramStop()
{
    g_programStop = true;
}

bool ProgramStopRequested()
{
    return g_programStop.load(std::memory_order_relaxed);
}

void ClearProgramStop()
{
    g_programStop = false;
}

void TGpTPWorkItem::DoExecute()
{
    try {
        Execute();
        m_poolStatus = TGpTPStatus::Done;
    } catch (...) {
        m_poolStatus = TGpTPStatus::Failed;
        m_poolErrorText = CurrentExceptionText();
    }
}

TGpThreadPoolManager::TGpThreadPoolManager(QObject *parent)
    : QObject(parent)
    , m_state(std::make_shared<State>())
{
    m_state->owner = this;
    m_expiryTimer.setSingleShot(true);
    connect(&m_expiryTimer, &QTimer::timeout, this, &TGpThreadPoolManager::SweepExpired);
}

TGpThreadPoolManager::~TGpThreadPoolManager()
{
    if (!m_shutDown)
        StopAndWait(-1, false, nullptr);
    // After a shut-down that gave up waiting, join what has ended since; a thread still
    // running keeps its QThread object.
    for (QThread *thread : m_threads) {
        if (thread->wait(QDeadlineTimer(0)))
            delete thread;
    }
}

int TGpThreadPoolManager::MaxPooled() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->maxPooled;
}

void TGpThreadPoolManager::SetMaxPooled(int value)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->maxPooled = std::max(1, value);
    }
    m_state->wake.notify_all();   // threads above a lowered limit end when idle
    StartThreadsAsNeeded();       // a raised limit may let waiting items start now
}

int TGpThreadPoolManager::MaxQueueLength() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->maxQueueLength;
}

void TGpThreadPoolManager::SetMaxQueueLength(int value)
{
    std::lock_guard lock(m_state->mutex);
    m_state->maxQueueLength = std::max(0, value);
}

int TGpThreadPoolManager::MaxQueuedTime() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->maxQueuedTime;
}

void TGpThreadPoolManager::SetMaxQueuedTime(int seconds)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->maxQueuedTime = std::max(0, seconds);
    }
    ArmExpiryTimer();
}

int TGpThreadPoolManager::IdleThreadTimeout() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->idleTimeoutMs;
}

void TGpThreadPoolManager::SetIdleThreadTimeout(int milliseconds)
{
    std::lock_guard lock(m_state->mutex);
    m_state->idleTimeoutMs = std::max(0, milliseconds);
}

int TGpThreadPoolManager::ThreadCount() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->threads;
}

int TGpThreadPoolManager::FreeThreads() const
{
    std::lock_guard lock(m_state->mutex);
    const State &s = *m_state;
    return std::max(0, s.idle + std::max(0, s.maxPooled - s.threads) - int(s.queue.size()));
}

bool TGpThreadPoolManager::IsShutDown() const
{
    return m_shutDown;
}

bool TGpThreadPoolManager::QueueWorkItem(TGpTPWorkItem *rawItem)
{
    Q_ASSERT(QThread::currentThread() == thread());
    std::unique_ptr<TGpTPWorkItem> item(rawItem);
    if (!item || m_shutDown)
        return false;

    State &s = *m_state;
    const qint64 now = NowMs();
    item->m_poolStatus = TGpTPStatus::Pending;
    item->m_poolErrorText.clear();
    item->m_queuedAtMs = now;

    std::unique_lock lock(s.mutex);
    bool post = s.expireWaiting(now);
    // Items that would wait for a thread once this one is queued: those not matched by an
    // idle thread or by a thread that may still be started.
    const qint64 startable = std::max(0, s.maxPooled - s.threads);
    const qint64 waiting = qint64(s.queue.size()) + 1 - s.idle - startable;
    if (waiting > s.maxQueueLength) {
        item->m_poolStatus = TGpTPStatus::Refused;
        s.finished.push_back({std::move(item), false, QString()});
        post = true;
    } else {
        s.queue.push_back(std::move(item));
    }
    if (post)
        PostDelivery(s);
    lock.unlock();

    if (!StartThreadsAsNeeded())
        s.wake.notify_one();
    ArmExpiryTimer();
    return true;
}

// Starts a thread for each waiting item that no idle thread will take, as far as MaxPooled
// allows. Returns whether it started any.
bool TGpThreadPoolManager::StartThreadsAsNeeded()
{
    State &s = *m_state;
    bool started = false;
    while (!m_shutDown) {
        {
            std::lock_guard lock(s.mutex);
            if (s.queue.size() <= size_t(s.idle) || s.threads >= s.maxPooled)
                break;
            ++s.threads;   // counted at once, so that the next decision sees it
            ++s.idle;
        }
        if (!StartThread())
            break;
        started = true;
    }
    return started;
}

// Starts one pool thread; the caller has already counted it in `threads` and `idle`.
bool TGpThreadPoolManager::StartThread()
{
    std::shared_ptr<State> state = m_state;
    QThread *thread = QThread::create([state] { WorkerLoop(state); });
    thread->setObjectName(QStringLiteral("PoolThread"));
    thread->start();
    if (thread->isRunning() || thread->isFinished()) {
        m_threads.push_back(thread);
        return true;
    }

    delete thread;
    State &s = *m_state;
    std::lock_guard lock(s.mutex);
    --s.threads;
    --s.idle;
    const QString text = QStringLiteral("A pool thread could not be started.");
    s.finished.push_back({nullptr, true, text});
    if (s.threads == 0) {
        // No thread will ever take what waits: give it back now.
        while (!s.queue.empty()) {
            s.queue.front()->m_poolStatus = TGpTPStatus::Refused;
            s.queue.front()->m_poolErrorText = text;
            s.finished.push_back({std::move(s.queue.front()), false, QString()});
            s.queue.pop_front();
        }
    }
    PostDelivery(s);
    return false;
}

void TGpThreadPoolManager::WorkerLoop(const std::shared_ptr<State> &statePtr)
{
    State &s = *statePtr;
    std::unique_lock lock(s.mutex);
    for (;;) {
        if (s.queue.empty() && !s.stopping && s.threads <= s.maxPooled) {
            s.wake.wait_for(lock, std::chrono::milliseconds(s.idleTimeoutMs),
                            [&s] { return !s.queue.empty() || s.stopping; });
        }
        if (s.stopping || s.queue.empty() || s.threads > s.maxPooled) {
            --s.idle;
            --s.threads;
            s.exited.push_back(QThread::currentThread());
            PostReap(s);
            return;
        }

        std::unique_ptr<TGpTPWorkItem> item = std::move(s.queue.front());
        s.queue.pop_front();
        --s.idle;
        if (s.expired(*item, NowMs())) {
            item->m_poolStatus = TGpTPStatus::Expired;
            s.finished.push_back({std::move(item), false, QString()});
            PostDelivery(s);
            ++s.idle;
            continue;
        }

        lock.unlock();
        try {
            item->DoExecute();
        } catch (...) {   // a DoExecute that does not catch itself
            item->m_poolStatus = TGpTPStatus::Failed;
            item->m_poolErrorText = CurrentExceptionText();
        }
        if (item->m_poolStatus == TGpTPStatus::Pending)
            item->m_poolStatus = TGpTPStatus::Done;
        lock.lock();

        if (s.owner) {
            const bool failed = item->m_poolStatus == TGpTPStatus::Failed;
            const QString errorText = item->m_poolErrorText;
            s.finished.push_back({std::move(item), failed, errorText});
            PostDelivery(s);
        } else {
            // The pool was shut down without waiting for this item: nobody reports it.
            lock.unlock();
            item.reset();
            lock.lock();
        }
        ++s.idle;
    }
}

// Asks the main thread to deliver what has finished (once until it has run). Under the lock.
void TGpThreadPoolManager::PostDelivery(State &s)
{
    if (s.deliveryPosted || !s.owner || s.finished.empty())
        return;
    s.deliveryPosted = true;
    TGpThreadPoolManager *owner = s.owner;
    QMetaObject::invokeMethod(owner, [owner] { owner->DeliverNext(); }, Qt::QueuedConnection);
}

// Asks the main thread to join the threads that have ended. Under the lock.
void TGpThreadPoolManager::PostReap(State &s)
{
    if (s.reapPosted || !s.owner)
        return;
    s.reapPosted = true;
    TGpThreadPoolManager *owner = s.owner;
    QMetaObject::invokeMethod(owner, [owner] { owner->ReapThreads(); }, Qt::QueuedConnection);
}

// Delivers the finished items as one batch, for at most kDeliveryBudgetMs, so that the event
// loop stays responsive while many items come back at once; the rest follows in the next turn.
void TGpThreadPoolManager::DeliverNext()
{
    State &s = *m_state;
    {
        std::lock_guard lock(s.mutex);
        s.deliveryPosted = false;
    }
    // A handler that runs a nested event loop gets no second event; the outer delivery posts
    // again when it returns.
    if (m_delivering || m_shutDown)
        return;
    Finished next;
    if (!TakeFinished(next))
        return;
    const qint64 deadline = NowMs() + kDeliveryBudgetMs;
    m_delivering = true;
    Guarded("batch", [this] { emit OnBatchBegin(); });
    do {
        Deliver(next);
    } while (!m_shutDown && NowMs() < deadline && TakeFinished(next));
    Guarded("batch", [this] { emit OnBatchEnd(); });
    m_delivering = false;
    std::lock_guard lock(s.mutex);
    PostDelivery(s);
}

bool TGpThreadPoolManager::TakeFinished(Finished &next)
{
    std::lock_guard lock(m_state->mutex);
    if (m_state->finished.empty())
        return false;
    next = std::move(m_state->finished.front());
    m_state->finished.pop_front();
    return true;
}

void TGpThreadPoolManager::Deliver(Finished &finished)
{
    const bool outer = m_delivering;
    m_delivering = true;
    if (finished.hasError)
        Guarded("error", [&] { emit OnError(finished.errorText); });
    if (finished.item)
        Guarded("done", [&] { emit OnWorkItemDone(this, finished.item.get()); });
    m_delivering = outer;
    finished.item.reset();   // the handlers have returned: free the item
}

void TGpThreadPoolManager::ReapThreads()
{
    std::vector<QThread *> exited;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->reapPosted = false;
        exited.swap(m_state->exited);
    }
    for (QThread *thread : exited) {
        thread->wait();   // its loop has returned; this only waits for the thread's own end
        m_threads.erase(std::remove(m_threads.begin(), m_threads.end(), thread), m_threads.end());
        delete thread;
    }
}

void TGpThreadPoolManager::SweepExpired()
{
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->expireWaiting(NowMs()))
            PostDelivery(*m_state);
    }
    ArmExpiryTimer();
}

// Times the next sweep for the moment the oldest waiting item runs out of time.
void TGpThreadPoolManager::ArmExpiryTimer()
{
    qint64 remaining = -1;
    {
        std::lock_guard lock(m_state->mutex);
        const State &s = *m_state;
        if (!m_shutDown && !s.queue.empty() && s.maxQueuedTime > 0)
            remaining = std::max<qint64>(
                0, s.queue.front()->m_queuedAtMs + qint64(s.maxQueuedTime) * 1000 - NowMs() + 1);
    }
    if (remaining >= 0)
        m_expiryTimer.start(int(std::min<qint64>(remaining, 24 * 3600 * 1000)));
    else
        m_expiryTimer.stop();
}

bool TGpThreadPoolManager::Shutdown(int timeoutMs)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_shutDown)
        return true;
    bool allStopped = true;
    StopAndWait(timeoutMs, true, &allStopped);
    return allStopped;
}

void TGpThreadPoolManager::StopAndWait(int timeoutMs, bool deliver, bool *allStopped)
{
    State &s = *m_state;
    m_expiryTimer.stop();
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
        while (!s.queue.empty()) {
            s.queue.front()->m_poolStatus = TGpTPStatus::Cancelled;
            s.finished.push_back({std::move(s.queue.front()), false, QString()});
            s.queue.pop_front();
        }
    }
    s.wake.notify_all();
    // An item that looks at QThread::isInterruptionRequested() may end early.
    for (QThread *thread : m_threads)
        thread->requestInterruption();

    const QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                  : QDeadlineTimer(timeoutMs);
    std::vector<QThread *> busy;
    for (QThread *thread : m_threads) {
        if (thread->wait(deadline))
            delete thread;
        else
            busy.push_back(thread);   // still running an item: it cannot be deleted
    }
    m_threads = busy;
    if (allStopped)
        *allStopped = busy.empty();

    std::deque<Finished> rest;
    {
        std::lock_guard lock(s.mutex);
        s.owner = nullptr;   // from here on the pool threads report nothing
        rest.swap(s.finished);
        // The joined threads are gone; a reap still under way must not see them.
        s.exited.erase(std::remove_if(s.exited.begin(), s.exited.end(),
                                      [&busy](QThread *t) {
                                          return std::find(busy.begin(), busy.end(), t) == busy.end();
                                      }),
                       s.exited.end());
    }
    m_shutDown = true;
    if (deliver && !rest.empty()) {
        const bool outer = m_delivering;
        m_delivering = true;
        Guarded("batch", [this] { emit OnBatchBegin(); });
        for (Finished &finished : rest)
            Deliver(finished);
        Guarded("batch", [this] { emit OnBatchEnd(); });
        m_delivering = outer;
    }
}

} // namespace qm
