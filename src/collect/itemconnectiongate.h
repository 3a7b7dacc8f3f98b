#pragma once

// The work items' database connections are bounded by one counting gate, so that a pass over
// many computers never asks the server for more connections than it serves: every item opens
// its connection through OpenItemConnection, which waits for a free slot of the gate (in the
// order the items came), holds the slot while the connection is open and gives it back when
// the connection closes (ReleaseItemDatabase, or the connection's destructor). A connect that
// the server still refuses for want of connections (other clients use them too) is tried again
// after a growing pause, a bounded number of times, before the item fails with the server's
// message. A stop request of the pool ends the wait and the pauses.
//
// The gate holds DefaultItemConnections slots until the start-up sizes it once from the
// server's limits (SizeItemConnectionGate): its max_connections (and max_user_connections when
// set) less a reserve for the main window's own connection and the views' workers.

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <vector>

namespace qm {

class DbConnection;
class DbError;

// Slots of the gate before the server's limits are known, and the most it ever gets: the
// server stores no more inventories per second with more stores at once than this (measured
// by bench/storebench.cpp with 8, 16, 32 and 64), a pass over many agents ends sooner with 16
// than with 32 (bench/agentpass.cpp: 300 and 1,000 agents), and every further connection
// costs the server memory.
inline constexpr int DefaultItemConnections = 16;

class ItemConnectionGate
{
public:
    explicit ItemConnectionGate(int count = DefaultItemConnections);
    ItemConnectionGate(const ItemConnectionGate &) = delete;
    ItemConnectionGate &operator=(const ItemConnectionGate &) = delete;

    // At least 1. Waiting items take the slots that a larger figure frees at once.
    void setCapacity(int count);
    int capacity() const;
    // Slots held, and items waiting for one.
    int inUse() const;
    int waiting() const;

    // Waits for a free slot, first come first served. False when the pool asked the calling
    // thread to stop before a slot was free (no slot is held then).
    bool acquire();
    void release();

private:
    struct Waiter
    {
        std::condition_variable wake;
    };
    // Wakes the first waiter, which may now find a free slot.
    void wakeFirst();

    mutable std::mutex m_mutex;
    int m_slots;
    int m_inUse = 0;
    std::list<Waiter *> m_waiters;
};

// The gate of the work items' connections.
ItemConnectionGate &ItemConnections();

// The slots for a server that takes `maxConnections` clients at once (and `maxUserConnections`
// per user when above 0), with `reserve` of them left to the program's other connections: at
// least 1, at most DefaultItemConnections.
int ItemConnectionSlots(qint64 maxConnections, qint64 maxUserConnections, int reserve);

// Sizes the work items' gate from the limits of the server the (open) main connection reaches;
// returns the slots. A server that does not tell leaves the gate as it is.
int SizeItemConnectionGate(DbConnection &mainConnection, int reserve);

// Whether the server refused a connect because all its connections (or all those of the user)
// are taken: errors 1040 and 1203.
bool IsConnectionLimitRefusal(const DbError &error);

// The pauses before each further connect after such a refusal; the item gives up after the
// last. Tests shorten them.
std::vector<std::chrono::milliseconds> ItemConnectRetryPauses();
void SetItemConnectRetryPauses(std::vector<std::chrono::milliseconds> pauses);
// Refused connects so far, in this process (each one that was tried again or gave up).
int ItemConnectRefusals();

// Opens a work item's connection with its stored settings, through the gate (see above).
// Throws DbError: the server's message of the last refusal or of any other failure, or
// PoolStoppedText after a stop request; the connection is then closed and no slot held.
void OpenItemConnection(DbConnection &connection, ItemConnectionGate &gate = ItemConnections());

} // namespace qm
