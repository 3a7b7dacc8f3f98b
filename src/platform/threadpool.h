#pragma once

// The thread pool that runs the program's work items (scans, imports, the version check).
//
// The main thread queues an item with QueueWorkItem; a pool thread runs the item's Execute.
// Every item the pool is given comes back to the main thread exactly once, through the
// OnWorkItemDone signal, delivered from the Qt event loop: after it ran, or at once when the
// pool refused it (queue full), or when it waited longer than MaxQueuedTime for a thread, or
// when the pool was shut down before it ran. The item's PoolStatus says which. The pool frees
// the item as soon as the handlers of OnWorkItemDone have returned, so a handler must keep no
// reference to it (connect directly, never queued).
//
// Handlers are called one at a time: a handler that runs a nested event loop (a message box)
// gets no second OnWorkItemDone until it has returned. Items that have finished by the time the
// event loop comes to them are reported together, as many as fit in a short time, between
// OnBatchBegin and OnBatchEnd, so that a receiver can apply many outcomes at once.
//
// Threads are started when an item needs one (never more than MaxPooled) and end after
// IdleThreadTimeout without work.

#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

#include <memory>
#include <vector>

class QThread;

namespace qm {

class TGpThreadPoolManager;

// The program is ending: the work of every thread is asked to stop (the entry asks when its
// message loop has returned). ClearProgramStop is for tests.
void RequestProgramStop();
bool ProgramStopRequested();
void ClearProgramStop();

// Whether the pool that runs the calling thread is shutting down (Shutdown asks its threads to
// stop), or the program is ending (on any thread): a long item checks this between its steps
// and ends early.
inline bool PoolStopRequested()
{
    return ProgramStopRequested() || QThread::currentThread()->isInterruptionRequested();
}

// The failure text of a work item that ended early on the pool's stop request.
inline constexpr char PoolStoppedText[] = "The scan was stopped.";

// How the pool finished with an item.
enum class TGpTPStatus
{
    Pending,     // still queued or running
    Done,        // Execute returned
    Failed,      // an exception left Execute; its text is the item's PoolErrorText
    Refused,     // MaxQueueLength items were already waiting when it was queued; it never ran
    Expired,     // it waited longer than MaxQueuedTime for a thread; it never ran
    Cancelled,   // the pool was shut down before it ran
};

// A unit of work for the pool. Derived classes override Execute; the pool calls DoExecute
// on one of its threads.
class TGpTPWorkItem
{
public:
    TGpTPWorkItem() = default;
    virtual ~TGpTPWorkItem() = default;
    TGpTPWorkItem(const TGpTPWorkItem &) = delete;
    TGpTPWorkItem &operator=(const TGpTPWorkItem &) = delete;

    // Runs Execute; an exception that leaves it is recorded as the item's failure.
    virtual void DoExecute();
    virtual void Execute() = 0;

    // Read on the main thread in the done handler.
    TGpTPStatus PoolStatus() const { return m_poolStatus; }
    const QString &PoolErrorText() const { return m_poolErrorText; }
    // Whether Execute was run (Done or Failed).
    bool PoolRan() const { return m_poolStatus == TGpTPStatus::Done || m_poolStatus == TGpTPStatus::Failed; }

private:
    friend class TGpThreadPoolManager;
    TGpTPStatus m_poolStatus = TGpTPStatus::Pending;
    QString m_poolErrorText;
    qint64 m_queuedAtMs = 0;   // monotonic clock, set by QueueWorkItem
};

class TGpThreadPoolManager : public QObject
{
    Q_OBJECT

public:
    explicit TGpThreadPoolManager(QObject *parent = nullptr);
    // Shuts the pool down like Shutdown() but raises no done event: items still queued are
    // freed without running, and the destructor waits for the running ones.
    ~TGpThreadPoolManager() override;

    // Threads at most (at least 1).
    int MaxPooled() const;
    void SetMaxPooled(int value);
    // Items that may wait for a free thread at most; an item queued while that many wait is
    // refused. 0: an item is refused unless a thread can take it at once.
    int MaxQueueLength() const;
    void SetMaxQueueLength(int value);
    // Seconds an item may wait for a thread; an item that waited longer is not run and comes
    // back with the status Expired. 0: no time limit.
    int MaxQueuedTime() const;
    void SetMaxQueuedTime(int seconds);
    // Milliseconds an idle thread waits for work before it ends.
    int IdleThreadTimeout() const;
    void SetIdleThreadTimeout(int milliseconds);

    // Takes ownership of the item and queues it (main thread only). OnWorkItemDone follows
    // later from the event loop, never inside this call. Returns false only after Shutdown:
    // the item is then freed at once and no done event follows.
    bool QueueWorkItem(TGpTPWorkItem *item);

    // Stops the pool (main thread only): items still waiting in the queue are not run and
    // come back Cancelled, running items are waited for (up to timeoutMs; -1 waits for as
    // long as they take), and the done events of all of them are raised before this returns.
    // The pool threads are asked to stop (QThread::requestInterruption), so that an item that
    // checks QThread::currentThread()->isInterruptionRequested() may end early.
    // Afterwards no done event is raised and QueueWorkItem refuses. Returns false when
    // running items were still busy at the time-out: they are neither waited for nor reported
    // any further, and their thread frees them when they end.
    bool Shutdown(int timeoutMs = -1);
    bool IsShutDown() const;

    // Threads that exist right now (running an item or idle).
    int ThreadCount() const;
    // Items that a thread would take at once if queued now: the idle threads and those that may
    // still be started, less the items already waiting. A caller that queues no more than this
    // never has an item refused or expired.
    int FreeThreads() const;

signals:
    void OnWorkItemDone(qm::TGpThreadPoolManager *pool, qm::TGpTPWorkItem *item);
    // Raised around the done events and errors reported together in one turn of the event loop.
    void OnBatchBegin();
    void OnBatchEnd();
    // A failure inside the pool: the text of an exception that left an item's Execute (raised
    // before that item's done event), or a thread that could not be started.
    void OnError(const QString &text);

private:
    struct State;
    struct Finished;

    static void WorkerLoop(const std::shared_ptr<State> &state);
    static void PostDelivery(State &state);
    static void PostReap(State &state);

    void StopAndWait(int timeoutMs, bool deliver, bool *allStopped);
    void DeliverNext();
    void Deliver(Finished &finished);
    // Takes the next item to report (false when none is left).
    bool TakeFinished(Finished &next);
    void ReapThreads();
    void SweepExpired();
    void ArmExpiryTimer();
    bool StartThreadsAsNeeded();
    bool StartThread();

    std::shared_ptr<State> m_state;
    std::vector<QThread *> m_threads;   // main thread only
    QTimer m_expiryTimer;
    bool m_delivering = false;
    bool m_shutDown = false;
};

} // namespace qm
