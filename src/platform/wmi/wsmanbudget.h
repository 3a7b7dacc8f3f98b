#pragma once

// One budget for the bytes that the WS-Management clients of all scans keep at once, beside
// the caps of one reply, one class and one scan (WsManSettings): however many computers answer
// with endless large pages at the same time, together they never keep more than the budget.
//
// Each client holds a share of it (WsManByteShare): the bytes of the classes it has read and
// its scan keeps until it has written them, of the class it is reading and of the reply under
// way. A share grows before the bytes arrive. When the budget has no room, the client waits for
// it, first come first served, for a bounded time. Nothing waits for ever and waiters never
// block each other for good: when a waiter's time is up while the first one still finds no
// room, the waiter holding the largest share gives all of it up (on a tie, the one that came
// first), then the next largest, until every waiter whose time is up has room or has given
// up. So a computer that sends endless pages, whose scan holds the most, ends first and
// leaves its room to the others. A share that has to give up, or that asks for more than the
// whole budget, ends its scan; the pool's stop request ends a wait too.

#include <QtGlobal>

#include <condition_variable>
#include <chrono>
#include <list>
#include <mutex>

namespace qm {

// The budget of all scans until the settings say otherwise: it holds one scan at all its own
// caps (a scan of 128 MiB with an encrypted reply of 16 MiB under way) with room to spare.
inline constexpr qint64 DefaultWsManBudgetBytes = 256 * 1024 * 1024;

// How a share's growth ended.
enum class WsManRoom {
    Granted,
    NoRoom,     // the wait was over without room, or the share was the largest of the waiters: it gave everything up
    TooLarge,   // more than the whole budget: refused at once, and the share gave everything up
    Stopped,    // the pool asked the thread to stop: the share gave everything up
};

class WsManMemoryBudget
{
public:
    // Below 0: no limit.
    explicit WsManMemoryBudget(qint64 limit);
    WsManMemoryBudget(const WsManMemoryBudget &) = delete;
    WsManMemoryBudget &operator=(const WsManMemoryBudget &) = delete;

    // Waiting shares that the new figure gives room get it at once.
    void setLimit(qint64 bytes);
    qint64 limit() const;
    // The bytes the shares hold, and the shares waiting for more.
    qint64 taken() const;
    int waiting() const;

    // `bytes` more for a share that holds `held`: at once when there is room and no share
    // waits, else in turn within `waitMs`. Unless Granted, the share's `held` bytes are given
    // back as well (the share then holds nothing).
    WsManRoom take(qint64 bytes, qint64 held, int waitMs);
    // `bytes` more only when they fit at once and no share waits; nothing is given back.
    bool tryTake(qint64 bytes);
    void give(qint64 bytes);

private:
    struct Waiter
    {
        qint64 need = 0;
        qint64 held = 0;
        std::chrono::steady_clock::time_point deadline;
        bool decided = false;
        WsManRoom outcome = WsManRoom::NoRoom;
    };
    qint64 room() const;   // with the mutex held
    // Serves the waiters in turn while there is room, and makes the largest waiter give up
    // while a waiter's time is up (see above); with the mutex held.
    void settle();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_limit;
    qint64 m_taken = 0;
    std::list<Waiter *> m_waiters;
};

// The budget of every WS-Management client of the process; SetWsManSettings sets its limit.
WsManMemoryBudget &GlobalWsManBudget();

// One client's share of a budget; it gives back what it holds when it goes.
class WsManByteShare
{
public:
    explicit WsManByteShare(WsManMemoryBudget &budget);
    ~WsManByteShare();
    WsManByteShare(const WsManByteShare &) = delete;
    WsManByteShare &operator=(const WsManByteShare &) = delete;

    // Makes the share hold at least `bytes` (somewhat more, so that a reply arriving in small
    // pieces does not ask for each of them); waits up to `waitMs` as WsManMemoryBudget::take does.
    WsManRoom ensure(qint64 bytes, int waitMs);
    // The same without waiting: false when the room is not there at once (the share keeps
    // what it holds).
    bool tryEnsure(qint64 bytes);
    // Gives back what the share holds beyond `bytes` (as ensure rounds it).
    void trim(qint64 bytes);
    qint64 held() const { return m_held; }
    const WsManMemoryBudget &budget() const { return m_budget; }

private:
    qint64 wanted(qint64 bytes) const;

    WsManMemoryBudget &m_budget;
    qint64 m_held = 0;
};

} // namespace qm
