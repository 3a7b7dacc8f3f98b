/*
 * Counts the open item connections against a capacity and queues waiters in a list, so that slots
 * go out in arrival order. acquire and release share m_mutex; each waiter sleeps on its own
 * condition variable, and only the first in the list is woken. OpenItemConnection takes a slot and
 * retries refused connects after the pauses in Pauses. It gives the slot back on any failure, or
 * later through the connection's close hook.
 */
#include "collect/itemconnectiongate.h"

#include "core/db/dbconnection.h"
#include "platform/threadpool.h"

#include <QRandomGenerator>
#include <QThread>

#include <algorithm>

namespace qm {

namespace {

using std::chrono::milliseconds;

// How often a waiting item looks at the pool's stop request (nothing wakes it for that).
constexpr milliseconds StopCheckInterval{200};

std::mutex PausesMutex;
std::vector<milliseconds> Pauses = {milliseconds(100),  milliseconds(200),  milliseconds(400),
                                    milliseconds(800),  milliseconds(1600), milliseconds(3200),
                                    milliseconds(3200), milliseconds(3200)};
std::atomic<int> Refusals{0};

// Sleeps about `pause` (a random part added, so that items refused together do not all come
// back together); false when a stop request ended it.
bool PauseUnlessStopped(milliseconds pause)
{
    // bounded(n) gives 0 to n-1, so a 100 ms pause becomes 100 to 150 ms.
    const qint64 total = pause.count() + QRandomGenerator::global()->bounded(qint64(pause.count() / 2 + 1));
    for (qint64 slept = 0; slept < total;) {
        if (PoolStopRequested())
            return false;
        // Sleeps in steps of at most 50 ms, so a stop request ends the pause within about 50 ms.
        const qint64 step = std::min<qint64>(total - slept, 50);
        QThread::msleep(static_cast<unsigned long>(step));
        slept += step;
    }
    return !PoolStopRequested();
}

} // namespace

ItemConnectionGate::ItemConnectionGate(int count) : m_slots(std::max(1, count)) {}

void ItemConnectionGate::setCapacity(int count)
{
    const std::lock_guard lock(m_mutex);
    m_slots = std::max(1, count);
    wakeFirst();
}

int ItemConnectionGate::capacity() const
{
    const std::lock_guard lock(m_mutex);
    return m_slots;
}

int ItemConnectionGate::inUse() const
{
    const std::lock_guard lock(m_mutex);
    return m_inUse;
}

int ItemConnectionGate::waiting() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_waiters.size());
}

void ItemConnectionGate::wakeFirst()
{
    if (!m_waiters.empty())
        m_waiters.front()->wake.notify_one();
}

bool ItemConnectionGate::acquire()
{
    std::unique_lock lock(m_mutex);
    // The fast path is taken only when nobody is queued, so a newcomer cannot overtake waiters
    // even when a slot is free.
    if (m_waiters.empty() && m_inUse < m_slots) {
        ++m_inUse;
        return true;
    }
    Waiter self;
    // The list iterator stays valid while other waiters are erased, so this waiter can remove
    // itself from anywhere in the list.
    const auto place = m_waiters.insert(m_waiters.end(), &self);
    for (;;) {
        if (m_waiters.front() == &self && m_inUse < m_slots) {
            m_waiters.pop_front();
            ++m_inUse;
            // After a capacity increase several slots may be free at once, and each taker passes
            // the wake on. For example, raising capacity from 2 to 5 with three items queued lets
            // all three in, one after another.
            wakeFirst();   // the next one may find a slot too
            return true;
        }
        if (PoolStopRequested()) {
            // A first waiter that leaves must wake the next one, or that one would sleep until the
            // next release or time-out.
            const bool first = m_waiters.front() == &self;
            m_waiters.erase(place);
            if (first)
                wakeFirst();
            return false;
        }
        // The time-out makes the waiter look for a stop request every 200 ms even when nobody
        // notifies it.
        self.wake.wait_for(lock, StopCheckInterval);
    }
}

void ItemConnectionGate::release()
{
    const std::lock_guard lock(m_mutex);
    // A release without a held slot leaves the count at zero.
    if (m_inUse > 0)
        --m_inUse;
    wakeFirst();
}

ItemConnectionGate &ItemConnections()
{
    static ItemConnectionGate gate;
    return gate;
}

int ItemConnectionSlots(qint64 maxConnections, qint64 maxUserConnections, int reserve)
{
    qint64 limit = maxConnections;
    if (maxUserConnections > 0)
        limit = std::min(limit, maxUserConnections);
    // Example: max_connections 151, max_user_connections 0 and reserve 4 give 147, clamped to 16.
    // With max_user_connections 10 and reserve 4 the result is 6. A negative reserve counts as 0.
    return int(std::clamp<qint64>(limit - std::max(0, reserve), 1, DefaultItemConnections));
}

int SizeItemConnectionGate(DbConnection &mainConnection, int reserve)
{
    try {
        const DbResult limits =
            mainConnection.query(QStringLiteral("SELECT @@max_connections AS most, @@max_user_connections AS per_user"));
        // A result with no row leaves the capacity untouched, and so does a failing query, through
        // the catch.
        if (!limits.eof()) {
            ItemConnections().setCapacity(
                ItemConnectionSlots(limits.integer(QStringLiteral("most")),
                                    limits.integer(QStringLiteral("per_user")), reserve));
        }
    } catch (const std::exception &) {
        // The gate keeps its figure.
    }
    return ItemConnections().capacity();
}

bool IsConnectionLimitRefusal(const DbError &error)
{
    return error.code() == 1040 || error.code() == 1203;
}

std::vector<milliseconds> ItemConnectRetryPauses()
{
    const std::lock_guard lock(PausesMutex);
    return Pauses;
}

void SetItemConnectRetryPauses(std::vector<milliseconds> pauses)
{
    const std::lock_guard lock(PausesMutex);
    Pauses = std::move(pauses);
}

int ItemConnectRefusals()
{
    return Refusals;
}

void OpenItemConnection(DbConnection &connection, ItemConnectionGate &gate)
{
    if (!gate.acquire())
        throw DbError(QString::fromLatin1(PoolStoppedText));
    // The pauses are copied once, so a concurrent SetItemConnectRetryPauses does not change the
    // schedule of a connect already under way.
    const std::vector<milliseconds> pauses = ItemConnectRetryPauses();
    for (std::size_t attempt = 0;; ++attempt) {
        try {
            connection.open();
            break;
        } catch (const DbError &e) {
            // With n pauses, a refused item tries up to n+1 connects. The last refusal is counted,
            // the slot is given back and the server's error is rethrown.
            if (!IsConnectionLimitRefusal(e) || attempt >= pauses.size()) {
                if (IsConnectionLimitRefusal(e))
                    ++Refusals;
                gate.release();
                throw;
            }
            ++Refusals;
            if (!PauseUnlessStopped(pauses[attempt])) {
                gate.release();
                throw DbError(QString::fromLatin1(PoolStoppedText));
            }
        } catch (...) {
            gate.release();
            throw;
        }
    }
    // The lambda holds the gate by reference, so the gate must outlive the connection; the default
    // gate is a function-local static.
    connection.whenCloses([&gate] { gate.release(); });
}

} // namespace qm
