/*
 * Exercises TGpThreadPoolManager through TestItem objects that record what happens to them into a
 * shared Trace, which outlives the item after the pool frees it. The fixture connects the done and
 * error signals and appends each event to `done`, `errors` and an `order` log. Done events reach
 * the handlers only through the Qt event loop. Because of that, spinUntil (which runs the loop)
 * and waitUntil (which does not) let a test choose whether pending reports are delivered or held
 * back while it inspects threads, counts and batching.
 */
#include "platform/threadpool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

using qm::TGpThreadPoolManager;
using qm::TGpTPStatus;
using qm::TGpTPWorkItem;

namespace {

// A gate that items wait at until the test opens it.
class Gate
{
public:
    // Opening cannot be undone; the flag is set under the mutex so a waiter cannot check it and
    // then miss the notification, and notify_all releases every item parked at the gate.
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(m_mutex);
        // The predicate form returns at once if the gate was opened before the item arrived, and
        // checks again after a spurious wakeup.
        m_changed.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// What the test sees of one item, also after the pool has freed it.
struct Trace
{
    // Each flag is written on a pool thread and read on the test thread, hence atomics; the test
    // and the item both hold the Trace through shared_ptr, so the flags stay readable after the
    // pool deletes the item.
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> destroyed{false};
    std::atomic<QThread *> ranOn{nullptr};
};

enum class Mode
{
    Quick,
    AtGate,              // waits until the gate opens
    UntilInterrupted,    // waits until the pool asks its thread to stop
    Throws,
};

class TestItem : public TGpTPWorkItem
{
public:
    TestItem(int id, std::shared_ptr<Trace> trace, Mode run = Mode::Quick, Gate *gate = nullptr)
        : id(id), m_trace(std::move(trace)), m_run(run), m_gate(gate)
    {
    }
    // Setting the flag here is how tests learn when, and whether, the pool has freed the item.
    ~TestItem() override { m_trace->destroyed = true; }

    void Execute() override
    {
        // ranOn is stored before started, and both are sequentially consistent atomics, so a test
        // that waits for started and then reads ranOn always sees the thread.
        m_trace->ranOn = QThread::currentThread();
        m_trace->started = true;
        if (m_run == Mode::AtGate)
            m_gate->wait();
        // An UntilInterrupted item polls every millisecond and ends only when interruption is
        // requested on the thread that runs it; Shutdown and the pool's destructor are expected to
        // make that request.
        while (m_run == Mode::UntilInterrupted && !QThread::currentThread()->isInterruptionRequested())
            QThread::msleep(1);
        // Marked finished before throwing, so a Throws item counts as finished even though it is
        // reported as Failed.
        m_trace->finished = true;
        if (m_run == Mode::Throws)
            throw std::runtime_error("disk on fire");
    }

    const int id;

private:
    std::shared_ptr<Trace> m_trace;
    Mode m_run;
    Gate *m_gate;
};

// One done event as the handler saw it.
struct DoneEvent
{
    // A snapshot taken inside the handler; the item itself may be gone by the time the test reads
    // it.
    int id;
    TGpTPStatus status;
    QString errorText;
    bool onMainThread;
    // The handler must still see a live item; this records whether the destructor had already run
    // at that moment.
    bool destroyedBeforeHandler;
};

class ThreadPoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With the pool as context object, the lambda runs on the pool's thread (the main thread),
        // whichever thread emits. The static_cast relies on every queued item being a TestItem,
        // and traces.at throws for an id the fixture did not hand out.
        QObject::connect(&pool, &TGpThreadPoolManager::OnWorkItemDone, &pool,
                         [this](TGpThreadPoolManager *sender, TGpTPWorkItem *item) {
                             EXPECT_EQ(sender, &pool);
                             auto *testItem = static_cast<TestItem *>(item);
                             done.push_back({testItem->id, item->PoolStatus(), item->PoolErrorText(),
                                             QThread::currentThread() == qApp->thread(),
                                             traces.at(testItem->id)->destroyed.load()});
                             // Entries go into the same log as the OnError lambda's, so a test can
                             // compare the order of the two kinds of event.
                             order.push_back(QStringLiteral("done %1").arg(testItem->id));
                         });
        QObject::connect(&pool, &TGpThreadPoolManager::OnError, &pool, [this](const QString &text) {
            errors.push_back(text);
            order.push_back(QStringLiteral("error ") + text);
        });
    }

    // Queues a new item; returns its id (its index in `traces`).
    int queue(Mode run = Mode::Quick, Gate *gate = nullptr)
    {
        // The id is the index the new trace will get: 0, 1, 2 and so on in queueing order.
        const int id = int(traces.size());
        traces.push_back(std::make_shared<Trace>());
        // From here on the pool owns the item; tests learn its fate only through the trace.
        pool.QueueWorkItem(new TestItem(id, traces.back(), run, gate));
        return id;
    }

    // Runs the event loop until the condition holds; false after a generous time-out.
    static bool spinUntil(const std::function<bool()> &condition, int timeoutMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        // Each pass checks the condition first, then checks the time-out, then runs events for up
        // to 10 ms and sleeps 1 ms, so a condition that is already true returns true without
        // running the loop.
        while (!condition()) {
            if (timer.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        return true;
    }

    // Waits without running the event loop (so that no done event can be delivered).
    static bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > timeoutMs)
                return false;
            // No events are processed here, so queued done events stay pending until a later
            // spinUntil or processEvents.
            QThread::msleep(1);
        }
        return true;
    }

    // Linear search; the returned pointer is valid only until `done` grows again.
    const DoneEvent *doneOf(int id) const
    {
        for (const DoneEvent &event : done)
            if (event.id == id)
                return &event;
        return nullptr;
    }

    TGpThreadPoolManager pool;
    std::vector<std::shared_ptr<Trace>> traces;
    std::vector<DoneEvent> done;
    std::vector<QString> errors;
    std::vector<QString> order;
};

} // namespace

TEST_F(ThreadPoolTest, RunsItemsOnPoolThreadsAndReportsEachOnceOnTheMainThread)
{
    // Ten items on at most four threads forces items to wait and reuse threads.
    pool.SetMaxPooled(4);
    for (int i = 0; i < 10; ++i)
        queue();
    ASSERT_TRUE(spinUntil([&] { return done.size() == 10; }));

    for (int id = 0; id < 10; ++id) {
        SCOPED_TRACE(id);
        const DoneEvent *event = doneOf(id);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->status, TGpTPStatus::Done);
        EXPECT_TRUE(event->onMainThread);
        EXPECT_FALSE(event->destroyedBeforeHandler);
        EXPECT_TRUE(traces[id]->finished);
        EXPECT_NE(traces[id]->ranOn.load(), qApp->thread());
        EXPECT_TRUE(traces[id]->destroyed);   // freed once the handler returned
    }
    // Nothing comes twice.
    QCoreApplication::processEvents();
    // The extra processEvents above would deliver any duplicate report; the count must still be
    // ten.
    EXPECT_EQ(done.size(), 10u);
    EXPECT_LE(pool.ThreadCount(), 4);
}

TEST_F(ThreadPoolTest, StartsThreadsOnDemandAndEndsIdleOnes)
{
    // A high maximum shows that threads are started on demand; the 50 ms idle time-out lets them
    // end soon after the work runs out.
    pool.SetMaxPooled(1000);
    pool.SetIdleThreadTimeout(50);
    Gate gate;
    for (int i = 0; i < 3; ++i)
        queue(Mode::AtGate, &gate);
    ASSERT_TRUE(waitUntil([&] { return traces[0]->started && traces[1]->started && traces[2]->started; }));
    // Three blocked items need exactly three threads, and the set of ranOn values shows they are
    // distinct.
    EXPECT_EQ(pool.ThreadCount(), 3);   // one per item, not 1000 up front
    const std::set<QThread *> threads{traces[0]->ranOn, traces[1]->ranOn, traces[2]->ranOn};
    EXPECT_EQ(threads.size(), 3u);

    gate.open();
    // Once the gate opens, all three items finish, and the idle time-out then brings the thread
    // count to zero.
    ASSERT_TRUE(spinUntil([&] { return done.size() == 3 && pool.ThreadCount() == 0; }));

    // The pool starts a thread again for the next item.
    queue();
    // The count reaches four only if the emptied pool started a thread again.
    ASSERT_TRUE(spinUntil([&] { return done.size() == 4; }));
    EXPECT_EQ(done.back().status, TGpTPStatus::Done);
}

TEST_F(ThreadPoolTest, RefusesItemsBeyondTheQueueLength)
{
    struct Case
    {
        int maxQueueLength;
        int queuedBehind;    // items queued while the only thread is busy
        int refused;
    };
    // Take {1, 3, 2}: item 0 runs, item 1 takes the single queue slot, and items 2 and 3 are
    // refused, so 2 are refused and 4 - 2 = 2 items run. With length 0 both items behind are
    // refused; with length 2 both fit.
    const Case cases[] = {{0, 2, 2}, {1, 3, 2}, {2, 2, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.maxQueueLength);
        // Each case gets its own pool and signal handler, shadowing the fixture's pool, so earlier
        // cases leave no events behind.
        TGpThreadPoolManager pool;
        pool.SetMaxPooled(1);
        pool.SetMaxQueueLength(c.maxQueueLength);
        std::vector<std::pair<int, TGpTPStatus>> seen;
        QObject::connect(&pool, &TGpThreadPoolManager::OnWorkItemDone, &pool,
                         [&seen](TGpThreadPoolManager *, TGpTPWorkItem *item) {
                             seen.emplace_back(static_cast<TestItem *>(item)->id, item->PoolStatus());
                         });
        Gate gate;
        std::vector<std::shared_ptr<Trace>> local;
        for (int i = 0; i <= c.queuedBehind; ++i) {
            local.push_back(std::make_shared<Trace>());
            pool.QueueWorkItem(new TestItem(i, local.back(), Mode::AtGate, &gate));
            if (i == 0) {
                // Only after item 0 occupies the one thread do the following items have to queue.
                ASSERT_TRUE(waitUntil([&] { return local[0]->started.load(); }));
            }
        }
        // A refused item is reported from the event loop, never inside QueueWorkItem.
        EXPECT_TRUE(seen.empty());

        ASSERT_TRUE(spinUntil([&] { return int(seen.size()) == c.refused; }));
        for (const auto &[id, status] : seen) {
            EXPECT_EQ(status, TGpTPStatus::Refused);
            EXPECT_FALSE(local[id]->started);
            // With {1, 3, 2}, ids must exceed 3 - 2 = 1: the refused ones are 2 and 3, and item 1
            // keeps the slot.
            EXPECT_GT(id, c.queuedBehind - c.refused);   // the last ones queued are refused
        }
        gate.open();
        ASSERT_TRUE(spinUntil([&] { return int(seen.size()) == c.queuedBehind + 1; }));
        int ran = 0;
        for (const auto &[id, status] : seen)
            ran += status == TGpTPStatus::Done ? 1 : 0;
        // Every item is reported exactly once, and all the ones not refused are reported as Done.
        EXPECT_EQ(ran, c.queuedBehind + 1 - c.refused);
    }
}

TEST_F(ThreadPoolTest, FreeThreadsCountsWhatWouldStartAtOnceAndFinishedItemsComeBackInOneBatch)
{
    pool.SetMaxPooled(3);
    pool.SetMaxQueueLength(10);
    QObject::connect(&pool, &TGpThreadPoolManager::OnBatchBegin, &pool, [this] { order.push_back("begin"); });
    QObject::connect(&pool, &TGpThreadPoolManager::OnBatchEnd, &pool, [this] { order.push_back("end"); });
    // With nothing running, FreeThreads equals the maximum: 3.
    EXPECT_EQ(pool.FreeThreads(), 3);
    Gate gate;
    queue(Mode::AtGate, &gate);
    queue(Mode::AtGate, &gate);
    ASSERT_TRUE(waitUntil([&] { return traces[0]->started && traces[1]->started; }));
    // Two busy threads leave 3 - 2 = 1.
    EXPECT_EQ(pool.FreeThreads(), 1);
    queue(Mode::AtGate, &gate);
    queue(Mode::AtGate, &gate);   // waits for a thread
    ASSERT_TRUE(waitUntil([&] { return traces[2]->started.load(); }));
    // The fourth item waits in the queue, yet the count stays at 0 rather than going negative.
    EXPECT_EQ(pool.FreeThreads(), 0);

    // All four end before the event loop runs again: one batch reports them.
    gate.open();
    // waitUntil keeps the event loop idle, so all four finish and their reports pile up
    // undelivered.
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(traces.begin(), traces.end(), [](const auto &trace) { return trace->finished.load(); });
    }));
    ASSERT_TRUE(waitUntil([&] { return pool.FreeThreads() == 3; }));
    ASSERT_TRUE(spinUntil([&] { return done.size() == 4; }));
    // A single begin, four done entries and a single end give 6 entries; a second batch would add
    // another begin and end pair.
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order.front(), QStringLiteral("begin"));
    EXPECT_EQ(order.back(), QStringLiteral("end"));
    for (int id = 0; id < 4; ++id)
        EXPECT_EQ(doneOf(id)->status, TGpTPStatus::Done);
}

TEST_F(ThreadPoolTest, ItemsThatWaitTooLongExpireWithoutRunning)
{
    // Expired by the pool's timer while the event loop runs, and by the thread that takes it
    // when the event loop was blocked meanwhile.
    pool.SetMaxPooled(1);
    // With a single thread and a limit of 1, the second item outlives its allowed waiting time
    // while the first one blocks the thread.
    pool.SetMaxQueuedTime(1);
    // A zero idle time-out lets the thread end once it is idle, so a thread count of 0 tells the
    // blocked pass that the waiting item has been dealt with.
    pool.SetIdleThreadTimeout(0);
    // Both passes share the pool and the traces, so the second pass gets ids 2 and 3; clearing
    // `done` keeps the count of 2 per pass.
    for (const bool eventLoopRuns : {true, false}) {
        SCOPED_TRACE(eventLoopRuns);
        done.clear();
        Gate gate;
        const int busy = queue(Mode::AtGate, &gate);
        ASSERT_TRUE(waitUntil([&] { return traces[busy]->started.load(); }));
        const int waiting = queue();

        if (eventLoopRuns) {
            // With the loop running, the pool's own timer expires the item while item `busy` still
            // holds the thread.
            ASSERT_TRUE(spinUntil([&] { return doneOf(waiting) != nullptr; }));
            EXPECT_FALSE(traces[busy]->finished);   // reported while the thread is still busy
            gate.open();
        } else {
            // Sleeping without the loop lets the limit pass with no timer firing; only the thread
            // taking the item can then find it expired.
            QThread::msleep(1300);
            gate.open();
            // The thread ends only once it has dealt with the waiting item.
            ASSERT_TRUE(waitUntil([&] { return pool.ThreadCount() == 0; }));
        }
        // Both passes end with the waiting item Expired, never started, and the blocking one Done.
        ASSERT_TRUE(spinUntil([&] { return done.size() == 2; }));
        EXPECT_EQ(doneOf(waiting)->status, TGpTPStatus::Expired);
        EXPECT_FALSE(traces[waiting]->started);
        EXPECT_EQ(doneOf(busy)->status, TGpTPStatus::Done);
    }
}

TEST_F(ThreadPoolTest, AnExceptionFromExecuteIsTheItemsFailure)
{
    // With the pool's default settings, one item that throws and one that runs normally.
    const int failing = queue(Mode::Throws);
    const int fine = queue();
    ASSERT_TRUE(spinUntil([&] { return done.size() == 2; }));

    EXPECT_EQ(doneOf(failing)->status, TGpTPStatus::Failed);
    // The failure text is the exception's message, passed on unchanged.
    EXPECT_EQ(doneOf(failing)->errorText, QStringLiteral("disk on fire"));
    EXPECT_EQ(doneOf(fine)->status, TGpTPStatus::Done);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], QStringLiteral("disk on fire"));
    // The error event comes before the failed item's done event.
    const auto errorAt = std::find(order.begin(), order.end(), QStringLiteral("error disk on fire"));
    // std::find returns end() for a missing entry, so a missing error entry would fail the
    // less-than check.
    const auto doneAt = std::find(order.begin(), order.end(), QStringLiteral("done %1").arg(failing));
    EXPECT_LT(errorAt, doneAt);
}

TEST_F(ThreadPoolTest, HandlersRunOneAtATimeEvenWithANestedEventLoop)
{
    // A handler that shows a message box runs a nested event loop; the pool must not call
    // the next handler inside it.
    int depth = 0;
    int deepest = 0;
    Gate gate;
    // Connected after the fixture's handler, so for item 0 the fixture has already added its entry
    // to `done` when this lambda runs.
    QObject::connect(&pool, &TGpThreadPoolManager::OnWorkItemDone, &pool,
                     [&](TGpThreadPoolManager *, TGpTPWorkItem *item) {
                         ++depth;
                         deepest = std::max(deepest, depth);
                         if (static_cast<TestItem *>(item)->id == 0) {
                             gate.open();
                             // Items 1 and 2 finish here without the event loop running, so their
                             // reports are pending when the nested loop below starts.
                             waitUntil([&] { return traces[1]->finished && traces[2]->finished; });
                             QElapsedTimer timer;
                             timer.start();
                             while (timer.elapsed() < 200)
                                 QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                             // The 200 ms nested loop must not deliver the reports for items 1 and
                             // 2; only item 0's entry exists.
                             EXPECT_EQ(done.size(), 1u);
                         }
                         --depth;
                     });
    queue();
    queue(Mode::AtGate, &gate);
    queue(Mode::AtGate, &gate);
    ASSERT_TRUE(spinUntil([&] { return done.size() == 3; }));
    // A depth of 1 means no handler ever ran inside another.
    EXPECT_EQ(deepest, 1);
}

TEST_F(ThreadPoolTest, ShutdownCancelsQueuedItemsWaitsForRunningOnesAndThenStaysSilent)
{
    pool.SetMaxPooled(1);
    // This item can end only when the pool requests interruption, so Shutdown has to ask it to
    // stop.
    const int running = queue(Mode::UntilInterrupted);
    ASSERT_TRUE(waitUntil([&] { return traces[running]->started.load(); }));
    const int queued1 = queue();
    const int queued2 = queue();

    // Called with no argument, Shutdown is expected to block until the running item ends and to
    // return true.
    EXPECT_TRUE(pool.Shutdown());

    // Shutdown returned after the running item had ended, and reported all three.
    EXPECT_TRUE(traces[running]->finished);
    // No event loop ran after Shutdown, so all three reports were delivered during the call
    // itself.
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(doneOf(running)->status, TGpTPStatus::Done);
    EXPECT_EQ(doneOf(queued1)->status, TGpTPStatus::Cancelled);
    EXPECT_EQ(doneOf(queued2)->status, TGpTPStatus::Cancelled);
    EXPECT_FALSE(traces[queued1]->started);
    EXPECT_FALSE(traces[queued2]->started);
    for (const auto &trace : traces)
        EXPECT_TRUE(trace->destroyed);
    EXPECT_EQ(pool.ThreadCount(), 0);

    // Afterwards: no done event, and a new item is refused and freed at once.
    const int late = int(traces.size());
    traces.push_back(std::make_shared<Trace>());
    // After shutdown the item is refused synchronously, and the pool frees it before returning
    // false.
    EXPECT_FALSE(pool.QueueWorkItem(new TestItem(late, traces.back())));
    EXPECT_TRUE(traces[late]->destroyed);
    EXPECT_FALSE(traces[late]->started);
    // The always-false condition just runs the event loop for 200 ms, to prove that no late report
    // arrives.
    spinUntil([] { return false; }, 200);
    EXPECT_EQ(done.size(), 3u);
}

TEST_F(ThreadPoolTest, ShutdownThatGivesUpReportsNothingMoreAndTheThreadFreesTheItem)
{
    pool.SetMaxPooled(2);
    Gate gate;
    const int slow = queue(Mode::AtGate, &gate);
    const int quick = queue();
    ASSERT_TRUE(spinUntil([&] { return traces[slow]->started && done.size() == 1; }));

    // The 50 ms limit passes while `slow` is still at the gate, so Shutdown returns false.
    EXPECT_FALSE(pool.Shutdown(50));
    EXPECT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].id, quick);
    // The item abandoned by Shutdown is neither reported nor freed on the test thread.
    EXPECT_FALSE(traces[slow]->destroyed);

    gate.open();
    // Once released, the pool thread deletes the item itself, and still no done event follows.
    ASSERT_TRUE(spinUntil([&] { return traces[slow]->destroyed.load(); }));
    EXPECT_TRUE(traces[slow]->finished);
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(done.size(), 1u);
}

TEST_F(ThreadPoolTest, DestroyingThePoolFreesItsItemsWithoutReportingThem)
{
    std::vector<std::shared_ptr<Trace>> local;
    int reported = 0;
    {
        // A pool local to this block; its destructor runs at the closing brace while item 0 still
        // loops.
        TGpThreadPoolManager pool;
        pool.SetMaxPooled(1);
        QObject::connect(&pool, &TGpThreadPoolManager::OnWorkItemDone, &pool,
                         [&reported](TGpThreadPoolManager *, TGpTPWorkItem *) { ++reported; });
        for (int i = 0; i < 3; ++i) {
            local.push_back(std::make_shared<Trace>());
            pool.QueueWorkItem(new TestItem(i, local.back(), i == 0 ? Mode::UntilInterrupted : Mode::Quick));
        }
        ASSERT_TRUE(waitUntil([&] { return local[0]->started.load(); }));
    }
    // Delivers anything the destructor might have posted; no report may arrive.
    QCoreApplication::processEvents();
    EXPECT_EQ(reported, 0);
    // The destructor requested interruption and waited, so item 0 ran to its end before the items
    // were freed.
    EXPECT_TRUE(local[0]->finished);   // the destructor waited for it
    EXPECT_FALSE(local[1]->started);
    EXPECT_FALSE(local[2]->started);
    for (const auto &trace : local)
        EXPECT_TRUE(trace->destroyed);
}
