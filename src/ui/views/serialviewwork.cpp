/*
 * Runs pieces of view work strictly one at a time in arrival order, each tagged with a kind.
 * enqueue applies the merge rule against the waiting pieces, queues the new piece and tries to
 * start one. startNext hands the front piece to RunViewLoad when nothing is running. Its
 * completion calls done, clears the running state and starts the next piece.
 */
#include "ui/views/serialviewwork.h"

#include <algorithm>

namespace qm {

bool SerialViewWork::enqueue(int kind, Merge merge, Work work, Done done, AtProgramEnd atEnd)
{
    const auto sameKind = [kind](const Piece &piece) { return piece.kind == kind; };
    // Only waiting pieces count here; a running piece of the same kind does not prevent queueing.
    if (merge == Merge::JoinWaiting && std::any_of(m_waiting.begin(), m_waiting.end(), sameKind))
        return false;
    // Only waiting pieces of the kind are dropped; a running one finishes.
    if (merge == Merge::ReplaceWaiting)
        m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(), sameKind), m_waiting.end());
    m_waiting.push_back({kind, std::move(work), std::move(done), atEnd});
    startNext();
    return true;
}

bool SerialViewWork::hasPiece(int kind) const
{
    return isRunning(kind)
           || std::any_of(m_waiting.begin(), m_waiting.end(), [kind](const Piece &piece) { return piece.kind == kind; });
}

void SerialViewWork::startNext()
{
    // Together with m_running, this keeps at most one piece running at a time.
    if (m_running || m_waiting.empty())
        return;
    Piece piece = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_running = true;
    m_runningKind = piece.kind;
    RunViewLoad(
        this, std::move(piece.work),
        [this, done = std::move(piece.done)](const QString &failure) {
            // The result is taken while this piece still counts as running, so that what it
            // queues follows the pieces already waiting.
            done(failure);
            m_running = false;
            m_runningKind = -1;
            startNext();
        },
        piece.atEnd);
}

} // namespace qm
