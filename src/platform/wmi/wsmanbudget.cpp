/*
 * Implements the shared byte budget and the client shares over it. All budget state sits behind
 * one mutex. take queues a Waiter that lives on its own stack, by pointer, and polls the condition
 * variable. settle runs after every change of the limit, of the taken bytes or of the queue: it
 * grants the head of the queue, or, once any deadline has passed, evicts the waiter that holds the
 * most. A share rounds what it asks for up to 64 KiB steps, asks the budget only for the
 * difference from what it holds, and gives everything back in its destructor.
 */
#include "platform/wmi/wsmanbudget.h"

#include "platform/threadpool.h"

#include <algorithm>
#include <limits>

namespace qm {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// How often a waiting share looks at the pool's stop request and at the waiters' time
// (nothing wakes it for either).
constexpr milliseconds WakeInterval{50};
// A share grows in steps of this many bytes.
constexpr qint64 ShareStep = 64 * 1024;

} // namespace

WsManMemoryBudget::WsManMemoryBudget(qint64 limit) : m_limit(limit) {}

void WsManMemoryBudget::setLimit(qint64 bytes)
{
    const std::lock_guard lock(m_mutex);
    m_limit = bytes;
    settle();
}

qint64 WsManMemoryBudget::limit() const
{
    const std::lock_guard lock(m_mutex);
    return m_limit;
}

qint64 WsManMemoryBudget::taken() const
{
    const std::lock_guard lock(m_mutex);
    return m_taken;
}

int WsManMemoryBudget::waiting() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_waiters.size());
}

qint64 WsManMemoryBudget::room() const
{
    // A negative limit means no limit. The result can be negative when the limit is lowered below
    // what is taken, and then nothing fits until enough is given back.
    return m_limit < 0 ? std::numeric_limits<qint64>::max() : m_limit - m_taken;
}

void WsManMemoryBudget::settle()
{
    bool changed = false;
    const steady_clock::time_point now = steady_clock::now();
    while (!m_waiters.empty()) {
        Waiter *first = m_waiters.front();
        // Strict queue order: a later waiter that would fit is not served while the head does not.
        if (room() >= first->need) {
            m_taken += first->need;
            first->outcome = WsManRoom::Granted;
            first->decided = true;
            m_waiters.pop_front();
            changed = true;
            continue;
        }
        const bool timeUp = std::any_of(m_waiters.begin(), m_waiters.end(),
                                        [&](const Waiter *waiter) { return waiter->deadline <= now; });
        if (!timeUp)
            break;
        // A waiter's time is up: whoever waits with the largest share gives it up (the first
        // of them on a tie), so that the waiters holding parts of the budget never block each
        // other, and the scan that holds the most is the one that ends.
        Waiter *largest = first;
        // The > comparison keeps the earliest waiter on a tie, since the list runs from oldest to
        // newest.
        for (Waiter *waiter : m_waiters) {
            if (waiter->held > largest->held)
                largest = waiter;
        }
        // The evicted waiter's held bytes return to the budget, which may let the head fit on the
        // next turn of the loop.
        m_taken -= largest->held;
        largest->outcome = WsManRoom::NoRoom;
        largest->decided = true;
        m_waiters.remove(largest);
        changed = true;
    }
    if (changed)
        m_changed.notify_all();
}

WsManRoom WsManMemoryBudget::take(qint64 bytes, qint64 held, int waitMs)
{
    std::unique_lock lock(m_mutex);
    // A request that could not fit even in an empty budget is refused at once. For example, with a
    // limit of 256 MiB and 200 MiB held, asking for 64 MiB plus one byte gives TooLarge.
    if (m_limit >= 0 && held + bytes > m_limit) {
        m_taken -= held;
        settle();
        return WsManRoom::TooLarge;
    }
    // The fast path is taken only when nobody waits, so a newcomer never overtakes earlier
    // waiters.
    if (m_waiters.empty() && room() >= bytes) {
        m_taken += bytes;
        return WsManRoom::Granted;
    }
    // The Waiter lives on this stack frame. Every way out of the loop removes it from the list
    // first, either in settle when it is decided or in the stop branch.
    Waiter me;
    me.need = bytes;
    me.held = held;
    // A negative wait counts as 0, so the deadline is already due. If the head still does not fit,
    // the next settle makes the largest waiter give up.
    me.deadline = steady_clock::now() + milliseconds(std::max(0, waitMs));
    m_waiters.push_back(&me);
    settle();
    while (!me.decided) {
        if (PoolStopRequested()) {
            m_waiters.remove(&me);
            m_taken -= held;
            settle();
            return WsManRoom::Stopped;
        }
        m_changed.wait_for(lock, WakeInterval);
        settle();
    }
    return me.outcome;
}

bool WsManMemoryBudget::tryTake(qint64 bytes)
{
    const std::lock_guard lock(m_mutex);
    if (!m_waiters.empty() || room() < bytes)
        return false;
    m_taken += bytes;
    return true;
}

void WsManMemoryBudget::give(qint64 bytes)
{
    const std::lock_guard lock(m_mutex);
    // Clamped at 0, so giving back more than was taken never makes the total negative.
    m_taken = std::max<qint64>(0, m_taken - bytes);
    settle();
}

WsManMemoryBudget &GlobalWsManBudget()
{
    static WsManMemoryBudget budget(DefaultWsManBudgetBytes);
    return budget;
}

WsManByteShare::WsManByteShare(WsManMemoryBudget &budget) : m_budget(budget) {}

WsManByteShare::~WsManByteShare()
{
    if (m_held > 0)
        m_budget.give(m_held);
}

qint64 WsManByteShare::wanted(qint64 bytes) const
{
    // Rounds up to the next 64 KiB step, so 100000 bytes become 131072.
    const qint64 rounded = (bytes + ShareStep - 1) / ShareStep * ShareStep;
    const qint64 limit = m_budget.limit();
    // Near the limit the rounding is dropped. With a limit of 100000, a request of 70000 becomes
    // 100000 instead of 131072. A request of 150000 stays 150000, so take reports TooLarge.
    return limit >= 0 && rounded > limit ? std::max(bytes, limit) : rounded;
}

WsManRoom WsManByteShare::ensure(qint64 bytes, int waitMs)
{
    if (bytes <= m_held)
        return WsManRoom::Granted;
    const qint64 target = wanted(bytes);
    const WsManRoom room = m_budget.take(target - m_held, m_held, waitMs);
    // Any result other than Granted means the budget has already taken back the held bytes, so the
    // share drops to nothing to match.
    m_held = room == WsManRoom::Granted ? target : 0;
    return room;
}

bool WsManByteShare::tryEnsure(qint64 bytes)
{
    if (bytes <= m_held)
        return true;
    const qint64 target = wanted(bytes);
    if (!m_budget.tryTake(target - m_held))
        return false;
    m_held = target;
    return true;
}

void WsManByteShare::trim(qint64 bytes)
{
    // Trimming keeps the rounded figure, so trim(bytes) right after ensure(bytes) gives nothing
    // back.
    const qint64 keep = wanted(std::max<qint64>(0, bytes));
    if (m_held > keep) {
        m_budget.give(m_held - keep);
        m_held = keep;
    }
}

} // namespace qm
