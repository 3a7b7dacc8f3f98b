/*
 * Tests PingSweep with a fake Pinger. Answering addresses and reply delays are under the test's
 * control, and the fake counts how many pings overlap. The signals are recorded into a Recorded
 * struct while WaitFor pumps the event loop until the sweep finishes. The tests check that results
 * are reported in address order even when replies complete out of order, that progress rises in
 * whole percents, that the worker count limits overlap, and that cancel stops further reports.
 */
#include "core/pingsweep.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

using namespace qm;

namespace {

// Answers the addresses of its set (after a delay that varies by address, so that replies
// complete out of order) and records how many pings were in flight at once. Each ping waits a
// moment for a second one to begin, so that parallel pinging shows.
class FakePinger : public Pinger
{
public:
    explicit FakePinger(std::set<std::uint32_t> answering) : m_answering(std::move(answering)) {}

    // Called from the sweep's workers, so every counter is changed under m_mutex.
    int Ping(std::uint32_t address, int timeoutMs) override
    {
        {
            std::unique_lock lock(m_mutex);
            ++m_inFlight;
            m_maxInFlight = std::max(m_maxInFlight, m_inFlight);
            m_changed.notify_all();
            // Waits up to 200 ms for a second ping to start, so that parallel workers really
            // overlap. With a single worker the wait always runs its full length.
            m_changed.wait_for(lock, std::chrono::milliseconds(200), [&] { return m_inFlight > 1; });
        }
        // The delay, (address * 7) % 13 ms, ranges over 0 to 12 ms. Neighbouring addresses finish
        // in a different order than they started.
        std::this_thread::sleep_for(std::chrono::milliseconds((address * 7) % 13));
        {
            std::lock_guard lock(m_mutex);
            --m_inFlight;
            ++m_pings;
        }
        // 40 stands in for a reply size; a silent address returns 0 after waiting at most 20 ms of
        // its timeout.
        if (m_answering.count(address))
            return 40;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, 20)));
        return 0;
    }

    int maxInFlight() const
    {
        std::lock_guard lock(m_mutex);
        return m_maxInFlight;
    }
    int pings() const
    {
        std::lock_guard lock(m_mutex);
        return m_pings;
    }

private:
    std::set<std::uint32_t> m_answering;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_inFlight = 0;
    int m_maxInFlight = 0;
    int m_pings = 0;
};

constexpr std::uint32_t Net10 = 0x0A000000;

struct Recorded
{
    QList<int> progress;          // each new whole percent
    QList<std::uint32_t> found;   // newest first, as the find dialog lists them
    QList<std::uint32_t> visitOrder;
    bool finished = false;
    bool cancelled = false;
};

// The captured out must outlive the sweep's signals, which holds because each test declares it
// beside the sweep.
void Record(PingSweep &sweep, Recorded &out)
{
    QObject::connect(&sweep, &PingSweep::visited, [&out](quint64 count, quint64 total, quint32 address, int bytes) {
        // A percent is appended only when it changes, so repeated values collapse into one entry.
        const int percent = ScanProgressPercent(count, total);
        if (out.progress.isEmpty() || out.progress.last() != percent)
            out.progress.append(percent);
        out.visitOrder.append(address);
        if (bytes > 0)
            out.found.prepend(address);
    });
    QObject::connect(&sweep, &PingSweep::finished, [&out](bool cancelled) {
        out.finished = true;
        out.cancelled = cancelled;
    });
}

// Processes the test thread's events in slices of up to 20 ms until done() holds or ms elapse,
// then re-checks done() for the result.
bool WaitFor(const std::function<bool()> &done, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace

TEST(PingSweep, ReportsInVisitOrderWithSeveralPingsInFlight)
{
    auto pinger = std::make_shared<FakePinger>(std::set<std::uint32_t>{Net10 | 1, Net10 | 3, Net10 | 20});
    PingSweep sweep(pinger, AddressBox({10, 0, 0, 1}, {10, 0, 0, 20}), 1000);
    Recorded recorded;
    Record(sweep, recorded);
    sweep.start();
    ASSERT_TRUE(WaitFor([&] { return recorded.finished; }));

    EXPECT_FALSE(recorded.cancelled);
    EXPECT_GT(pinger->maxInFlight(), 1);
    EXPECT_EQ(pinger->pings(), 20);
    // Every visit yields a new whole percent here, since 100 / 20 = 5.
    EXPECT_EQ(recorded.progress, (QList<int>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100}));
    QList<std::uint32_t> expectedOrder;
    for (std::uint32_t i = 1; i <= 20; ++i)
        expectedOrder.append(Net10 | i);
    EXPECT_EQ(recorded.visitOrder, expectedOrder);
    // The newest answer on top.
    EXPECT_EQ(recorded.found, (QList<std::uint32_t>{Net10 | 20, Net10 | 3, Net10 | 1}));
}

TEST(PingSweep, ThreeAddressesGiveThirtyThreeSixtySixHundred)
{
    auto pinger = std::make_shared<FakePinger>(std::set<std::uint32_t>{Net10 | 1, Net10 | 3});
    // The fourth argument is the worker count; one worker means pings never overlap.
    PingSweep sweep(pinger, AddressBox({10, 0, 0, 1}, {10, 0, 0, 3}), 1000, 1);
    Recorded recorded;
    Record(sweep, recorded);
    sweep.start();
    ASSERT_TRUE(WaitFor([&] { return recorded.finished; }));
    // Percentages are truncated: 1 * 100 / 3 = 33 and 2 * 100 / 3 = 66.
    EXPECT_EQ(recorded.progress, (QList<int>{33, 66, 100}));
    EXPECT_EQ(recorded.found, (QList<std::uint32_t>{Net10 | 3, Net10 | 1}));
    EXPECT_EQ(pinger->maxInFlight(), 1);   // one worker: one ping at a time
}

TEST(PingSweep, CancelStopsSendingAndReportsNothingMore)
{
    auto pinger = std::make_shared<FakePinger>(std::set<std::uint32_t>{});
    // 65536 silent addresses would take minutes.
    PingSweep sweep(pinger, AddressBox({10, 0, 0, 0}, {10, 0, 255, 255}), 1000, 8);
    Recorded recorded;
    Record(sweep, recorded);
    sweep.start();
    // Cancels only after at least one visit has been reported, so the sweep is surely under way.
    ASSERT_TRUE(WaitFor([&] { return !recorded.visitOrder.isEmpty(); }));
    sweep.cancel();
    // Snapshot of the visit count at cancel time. It must not grow, even while the pings in flight
    // finish.
    const int visitsAtCancel = int(recorded.visitOrder.size());
    ASSERT_TRUE(WaitFor([&] { return recorded.finished; }, 3000));   // the pings in flight end
    EXPECT_TRUE(recorded.cancelled);
    EXPECT_EQ(recorded.visitOrder.size(), visitsAtCancel);
    // Fewer than 65536 pings shows that sending stopped, not just reporting.
    EXPECT_LT(pinger->pings(), 65536);
    EXPECT_FALSE(sweep.isRunning());
}
