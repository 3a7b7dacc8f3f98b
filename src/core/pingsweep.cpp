/*
 * Pings every address of an AddressBox from up to `parallelism` worker threads, all sharing one
 * mutex-guarded State. Workers claim increasing indexes, ping without holding the lock, and store
 * each result in a ring of ReorderWindow slots. Whichever worker completes the leading run of
 * results moves it, in index order, into a batch posted to the object's thread. There deliver
 * emits visited for each address, and the last worker to stop posts finished. start must be called
 * once for anything to run; cancel stops new pings and further signals.
 */
#include "core/pingsweep.h"

#include <QMetaObject>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace qm {

namespace {

// How far the pings may run ahead of the first address not yet answered or timed out.
constexpr quint64 ReorderWindow = 4096;

} // namespace

// Everything the workers touch lives here, behind `mutex`. `progressed` wakes the workers waiting
// for the reorder window to move, or for cancel.
struct PingSweep::State
{
    std::shared_ptr<Pinger> pinger;
    AddressBox box;
    int timeoutMs = 0;
    int parallelism = 1;

    std::mutex mutex;
    std::condition_variable progressed;
    bool started = false;
    bool cancelled = false;
    int workersRunning = 0;
    quint64 nextToPing = 0;
    quint64 nextToDeliver = 0;
    // Results of the window after nextToDeliver: -1 while the ping is still in flight.
    std::vector<int> results = std::vector<int>(ReorderWindow, -1);
    std::vector<std::thread> workers;

    State(std::shared_ptr<Pinger> p, const AddressBox &b) : pinger(std::move(p)), box(b) {}
};

PingSweep::PingSweep(std::shared_ptr<Pinger> pinger, const AddressBox &box, int timeoutMs, int parallelism,
                     QObject *parent)
    : QObject(parent), m_state(std::make_shared<State>(std::move(pinger), box))
{
    m_state->timeoutMs = timeoutMs;
    // Any value below 1 is raised to 1, so a sweep always has at least one worker when the box is
    // not empty.
    m_state->parallelism = std::max(1, parallelism);
}

PingSweep::~PingSweep()
{
    cancel();
    // The workers capture `this`, so they are joined before the object goes away. Each one ends
    // once its ping in flight returns.
    for (std::thread &worker : m_state->workers)
        if (worker.joinable())
            worker.join();
}

void PingSweep::start()
{
    State &state = *m_state;
    std::lock_guard lock(state.mutex);
    if (state.started)
        return;
    state.started = true;
    // The workers are capped by the number of addresses. With 64 and a box of 10, ten threads
    // start. With an empty box none start, and finished(false) is posted instead, so it still
    // arrives through the event loop.
    const quint64 count = std::min<quint64>(quint64(state.parallelism), state.box.total());
    state.workersRunning = int(count);
    for (quint64 i = 0; i < count; ++i)
        state.workers.emplace_back([this] { workerLoop(); });
    if (count == 0)
        QMetaObject::invokeMethod(this, [this] { emit finished(false); }, Qt::QueuedConnection);
}

void PingSweep::cancel()
{
    std::lock_guard lock(m_state->mutex);
    m_state->cancelled = true;
    m_state->progressed.notify_all();
}

bool PingSweep::isRunning() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->workersRunning > 0;
}

bool PingSweep::isCancelled() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->cancelled;
}

void PingSweep::workerLoop()
{
    State &state = *m_state;
    std::unique_lock lock(state.mutex);
    for (;;) {
        // A worker waits while it is 4096 indexes ahead of the first undelivered one. For example,
        // with nextToDeliver at 0, index 4096 is not claimed until address 0 has been delivered,
        // so no two results in flight share a slot.
        state.progressed.wait(lock, [&] {
            return state.cancelled || state.nextToPing >= state.box.total()
                   || state.nextToPing < state.nextToDeliver + ReorderWindow;
        });
        if (state.cancelled || state.nextToPing >= state.box.total())
            break;
        const quint64 index = state.nextToPing++;
        lock.unlock();
        // The lock is released for the blocking ping. A negative result is clamped to 0 so it
        // cannot be taken for the -1 that marks a slot as still in flight.
        const int bytes = std::max(0, state.pinger->Ping(state.box.addressAt(index), state.timeoutMs));
        lock.lock();

        state.results[index % ReorderWindow] = bytes;
        std::vector<Visit> ready;
        // This drains the contiguous run of finished slots starting at nextToDeliver and resets
        // each slot to -1 for reuse. A result that arrives ahead of a gap waits in its slot until
        // the gap fills.
        while (state.nextToDeliver < state.box.total() && state.results[state.nextToDeliver % ReorderWindow] >= 0) {
            int &slot = state.results[state.nextToDeliver % ReorderWindow];
            ready.push_back({state.nextToDeliver, state.box.addressAt(state.nextToDeliver), slot});
            slot = -1;
            ++state.nextToDeliver;
        }
        if (!ready.empty()) {
            // Moving nextToDeliver widens the window, so blocked workers are woken to claim more
            // indexes.
            state.progressed.notify_all();
            // Posted while the lock is held, so batches arrive in the order they were formed.
            if (!state.cancelled)
                QMetaObject::invokeMethod(this, [this, ready] { deliver(ready); }, Qt::QueuedConnection);
        }
    }
    // Only the last worker to leave the loop posts finished, with the cancel state read under the
    // lock.
    if (--state.workersRunning == 0) {
        const bool cancelled = state.cancelled;
        QMetaObject::invokeMethod(this, [this, cancelled] { emit finished(cancelled); }, Qt::QueuedConnection);
    }
}

void PingSweep::deliver(const std::vector<Visit> &visits)
{
    const quint64 total = m_state->box.total();
    for (const Visit &visit : visits) {
        // A cancel that happens between batches, or partway through one, stops the remaining
        // emissions.
        if (isCancelled())
            return;
        // The index is zero-based, so the first address reports count 1 of total.
        emit visited(visit.index + 1, total, visit.address, visit.bytes);
    }
}

} // namespace qm
