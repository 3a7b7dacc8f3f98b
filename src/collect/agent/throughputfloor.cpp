#include "collect/agent/throughputfloor.h"

#include <algorithm>

namespace qm {

namespace {

// The window is counted in this many slices: the bookkeeping stays small whatever the number
// of reads, at the price of up to one slice of leniency.
constexpr int SlicesPerWindow = 30;

} // namespace

ThroughputFloor::ThroughputFloor(int windowMs, qint64 minimumBytes)
    : m_windowMs(std::max(windowMs, 1))
    , m_minimumBytes(minimumBytes)
    , m_sliceMs(std::max(m_windowMs / SlicesPerWindow, 1))
{
}

void ThroughputFloor::restart()
{
    m_firstMs = -1;
    m_slices.clear();
}

void ThroughputFloor::received(qint64 nowMs, qint64 bytes)
{
    if (bytes <= 0)
        return;
    if (m_firstMs < 0)
        m_firstMs = nowMs;
    if (m_slices.empty() || nowMs >= m_slices.back().startMs + m_sliceMs)
        m_slices.push_back({nowMs, bytes});
    else
        m_slices.back().bytes += bytes;
    while (m_slices.front().startMs + m_sliceMs <= nowMs - m_windowMs)
        m_slices.pop_front();
}

qint64 ThroughputFloor::bytesInWindow(qint64 nowMs) const
{
    qint64 bytes = 0;
    for (const Slice &slice : m_slices) {
        if (slice.startMs + m_sliceMs > nowMs - m_windowMs)
            bytes += slice.bytes;
    }
    return bytes;
}

bool ThroughputFloor::broken(qint64 nowMs) const
{
    return m_firstMs >= 0 && nowMs - m_firstMs >= m_windowMs && bytesInWindow(nowMs) < m_minimumBytes;
}

} // namespace qm
