#pragma once

// Locks by name: a process-wide set of mutexes, one per key in use, so that two work items
// that would touch the same thing (the same received file, the same computer's inventory)
// run that part one after the other, while work on different keys goes on side by side. A
// key's mutex exists only while somebody holds or waits for it.
//
// Locks of different families are always taken in one order, received file before computer,
// so that two items can never wait for each other.

#include <QString>

#include <memory>

namespace qm {

class KeyedLock
{
public:
    KeyedLock();
    ~KeyedLock();
    KeyedLock(const KeyedLock &) = delete;
    KeyedLock &operator=(const KeyedLock &) = delete;

    // Holds the key's mutex until destroyed or released; an empty guard holds nothing.
    class Guard
    {
    public:
        Guard() = default;
        ~Guard() { release(); }
        Guard(Guard &&other) noexcept;
        Guard &operator=(Guard &&other) noexcept;
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;

        bool holds() const { return m_owner != nullptr; }
        void release();

    private:
        friend class KeyedLock;
        Guard(KeyedLock *owner, QString key) : m_owner(owner), m_key(std::move(key)) {}
        KeyedLock *m_owner = nullptr;
        QString m_key;
    };

    // Blocks until the key is free, then holds it.
    Guard lock(const QString &key);

private:
    void unlock(const QString &key);

    struct State;
    std::unique_ptr<State> m_state;
};

// The lock of one received or imported inventory file, by its full path: held from the file's
// creation (or its cleaning, for an import) until it has been parsed.
KeyedLock::Guard LockInventoryFile(const QString &path);

// The lock of one computer's inventory, by its __id: held by every scan and import from the
// turnover of the generations until its last row has been written.
KeyedLock::Guard LockComputerInventory(int computerId);

} // namespace qm
