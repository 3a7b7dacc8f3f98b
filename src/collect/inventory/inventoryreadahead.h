#pragma once

// An inventory file read on a thread of its own, ahead of the one that stores it: while the
// store waits for the server (its lock, the turnover of the generations, the batches), the
// next elements are already being read. The elements are those ReadInventoryElements visits,
// each made into an Item on the reading thread (what the store needs of it) and taken in
// document order with next(); a fault of the file is raised by next() once every element
// before it has been taken, as the reading in hand would have raised it.
// The reading stays about maxAheadChars characters (names and values, and a share per value
// child for what holds it) ahead of the caller, or one element when that alone is larger, so
// that a file of any size takes a bounded amount of memory. Destroying the object before the
// end stops the reading and waits for its thread, which ends at the next element it reads.

#include "collect/inventory/inventoryfile.h"
#include "collect/inventory/inventoryrecords.h"

#include <QString>
#include <QStringView>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace qm {

// How far the reading goes ahead: a document of 3,528 records in 2.8 MB weighs 5.7M, so it is
// read ahead whole. What is held comes to at most about two bytes per character of weight.
inline constexpr qsizetype InventoryReadAheadChars = 8 * 1024 * 1024;

// What an element counts against the reading's limit.
qsizetype InventoryElementWeight(const InventoryElement &element);

template<typename Item>
class InventoryReadAhead
{
public:
    using Make = std::function<Item(const InventoryElement &element)>;

    // Starts reading `path`; `wanted` and `make` are called on the reading thread, in document
    // order. An exception that `make` lets out ends the reading as a fault of the file would.
    InventoryReadAhead(const QString &path, std::function<bool(QStringView name)> wanted, Make make,
                       qsizetype maxAheadChars = InventoryReadAheadChars)
        : m_maxAheadChars(maxAheadChars)
    {
        m_thread = std::thread(
            [this, path, wanted = std::move(wanted), make = std::move(make)] { read(path, wanted, make); });
    }

    ~InventoryReadAhead()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    InventoryReadAhead(const InventoryReadAhead &) = delete;
    InventoryReadAhead &operator=(const InventoryReadAhead &) = delete;

    // The next element, valid until the next call; nullptr once the file has been read to its
    // end. Throws what ReadInventoryElements throws for the file.
    Item *next()
    {
        if (m_next < m_taken.size())
            return &m_taken[m_next++];
        m_taken.clear();
        m_next = 0;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_chunks.empty() || m_done; });
            if (m_chunks.empty()) {
                if (m_failure)
                    std::rethrow_exception(m_failure);
                return nullptr;
            }
            m_taken = std::move(m_chunks.front().first);
            m_waiting -= m_chunks.front().second;
            m_chunks.pop_front();
        }
        m_changed.notify_all();
        return &m_taken[m_next++];
    }

private:
    // The two threads meet a few times per file rather than at every element.
    static constexpr std::size_t ChunkElements = 64;
    static constexpr qsizetype ChunkChars = 64 * 1024;

    using Chunk = std::vector<Item>;

    // Ends the reading when the owner goes away.
    struct Stopped
    {
    };

    void publish(Chunk &chunk, qsizetype &weight)
    {
        if (chunk.empty())
            return;
        {
            std::unique_lock lock(m_mutex);
            // A chunk always goes when nothing waits, however large it is.
            m_changed.wait(lock,
                           [&] { return m_stop || m_waiting == 0 || m_waiting + weight <= m_maxAheadChars; });
            if (m_stop)
                throw Stopped();
            m_chunks.emplace_back(std::move(chunk), weight);
            m_waiting += weight;
        }
        m_changed.notify_all();
        chunk = Chunk();
        chunk.reserve(ChunkElements);
        weight = 0;
    }

    void read(const QString &path, const std::function<bool(QStringView name)> &wanted, const Make &make)
    {
        Chunk chunk;
        chunk.reserve(ChunkElements);
        qsizetype weight = 0;
        std::exception_ptr failure;
        try {
            ReadInventoryElements(path, wanted, [&](const InventoryElement &element) {
                chunk.push_back(make(element));
                weight += InventoryElementWeight(element);
                if (chunk.size() >= ChunkElements || weight >= ChunkChars)
                    publish(chunk, weight);
            });
        } catch (const Stopped &) {
            // Nobody takes what is left.
        } catch (...) {
            failure = std::current_exception();
        }
        // The elements read before a fault go before it.
        try {
            publish(chunk, weight);
        } catch (const Stopped &) {
        }
        {
            std::lock_guard lock(m_mutex);
            m_failure = failure;
            m_done = true;
        }
        m_changed.notify_all();
    }

    const qsizetype m_maxAheadChars;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::pair<Chunk, qsizetype>> m_chunks;   // read, not yet taken, with their weight
    qsizetype m_waiting = 0;                            // the weight of m_chunks
    bool m_done = false;                                // the reading has ended
    bool m_stop = false;                                // the owner is going away
    std::exception_ptr m_failure;                       // why the reading ended early

    // The caller's side.
    Chunk m_taken;
    std::size_t m_next = 0;

    std::thread m_thread;   // last: it starts once everything above is in place
};

} // namespace qm
