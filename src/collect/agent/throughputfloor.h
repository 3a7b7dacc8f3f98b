#pragma once

// The least an agent must send while it is sending: once bytes have started to arrive on a
// connection, fewer than `minimumBytes` in any `windowMs` break the floor. A trickle (one byte
// every few seconds, each within the read time-out) thus ends within about one window of its
// first byte, while a large transfer at any useful speed is never cut. The wait for the first
// byte is the read time-out's business, so an agent may take its time to answer.
// Times are milliseconds of one steady clock, given by the caller.

#include <QtGlobal>

#include <deque>

namespace qm {

class ThroughputFloor
{
public:
    static constexpr int DefaultWindowMs = 30000;
    static constexpr qint64 DefaultMinimumBytes = 64 * 1024;

    explicit ThroughputFloor(int windowMs = DefaultWindowMs, qint64 minimumBytes = DefaultMinimumBytes);

    int windowMs() const { return m_windowMs; }
    qint64 minimumBytes() const { return m_minimumBytes; }

    // Forgets everything received: a new connection.
    void restart();
    // Counts bytes received at `nowMs`.
    void received(qint64 nowMs, qint64 bytes);
    // Whether the floor is broken at `nowMs`: the first byte came a whole window ago or more, and
    // fewer than the minimum came in the last window.
    bool broken(qint64 nowMs) const;

private:
    // Bytes received in one slice of the window, from `startMs` on.
    struct Slice
    {
        qint64 startMs;
        qint64 bytes;
    };
    // The bytes of the slices that reach into the window ending at `nowMs` (up to one slice
    // more than the window holds, never less).
    qint64 bytesInWindow(qint64 nowMs) const;

    int m_windowMs;
    qint64 m_minimumBytes;
    int m_sliceMs;
    qint64 m_firstMs = -1;          // when the first byte came; -1: none yet
    std::deque<Slice> m_slices;     // oldest first; at most one window and one slice long
};

} // namespace qm
