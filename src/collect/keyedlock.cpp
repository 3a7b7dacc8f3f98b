/*
 * Keeps the held keys of one lock in a set guarded by a single mutex, with one condition variable
 * shared by every waiter. A Guard removes its key when it is released or destroyed; a guard that
 * was moved from holds nothing.
 */
#include "collect/keyedlock.h"

#include <condition_variable>
#include <mutex>
#include <set>

namespace qm {

struct KeyedLock::State
{
    std::mutex mutex;
    std::condition_variable released;
    std::set<QString> held;   // the keys held right now
};

KeyedLock::KeyedLock() : m_state(std::make_unique<State>()) {}

KeyedLock::~KeyedLock() = default;

KeyedLock::Guard KeyedLock::lock(const QString &key)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    // A thread that asks again for a key it already holds waits for ever, since only its own guard
    // can remove the key.
    m_state->released.wait(lock, [&] { return !m_state->held.contains(key); });
    m_state->held.insert(key);
    return Guard(this, key);
}

void KeyedLock::unlock(const QString &key)
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->held.erase(key);
    }
    // notify_all is used because waiters for other keys share this condition variable; each waiter
    // rechecks only its own key.
    m_state->released.notify_all();
}

KeyedLock::Guard::Guard(Guard &&other) noexcept
    : m_owner(other.m_owner), m_key(std::move(other.m_key))
{
    other.m_owner = nullptr;
}

KeyedLock::Guard &KeyedLock::Guard::operator=(Guard &&other) noexcept
{
    if (this != &other) {
        release();
        m_owner = other.m_owner;
        m_key = std::move(other.m_key);
        other.m_owner = nullptr;
    }
    return *this;
}

void KeyedLock::Guard::release()
{
    if (m_owner) {
        m_owner->unlock(m_key);
        m_owner = nullptr;
    }
}

KeyedLock::Guard LockInventoryFile(const QString &path)
{
    // Keys are compared as exact text, so two spellings of one path lock separately.
    static KeyedLock files;
    return files.lock(path);
}

KeyedLock::Guard LockComputerInventory(int computerId)
{
    static KeyedLock computers;
    return computers.lock(QString::number(computerId));
}

} // namespace qm
