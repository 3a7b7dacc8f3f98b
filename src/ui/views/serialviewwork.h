#pragma once

// A view's database work in order: each piece runs on a worker with a connection of its own
// (RunViewLoad), one after the other, and its result is taken on the main thread before the
// next piece starts. So a write is read back by the load queued after it, and a load queued
// while a long rebuild runs shows the rebuilt tables. A piece that waits in the queue may be
// merged with one of its own kind that comes later. When the owner is destroyed, the pieces
// still queued are dropped and the running one's result is never taken.

#include "core/db/dbconnection.h"
#include "ui/common/viewloader.h"

#include <QObject>
#include <deque>
#include <functional>

namespace qm {

class SerialViewWork : public QObject
{
    Q_OBJECT
public:
    using Work = std::function<void(DbConnection &)>;
    using Done = std::function<void(const QString &failure)>;

    // What a new piece does to a waiting piece of the same kind.
    enum class Merge {
        Append,          // nothing: both run
        ReplaceWaiting,  // the waiting one is dropped; the new one goes to the end of the queue
        JoinWaiting,     // the new one is dropped when one of its kind is waiting (not running)
    };

    explicit SerialViewWork(QObject *parent) : QObject(parent) {}

    // Returns false when the piece joined a waiting one (JoinWaiting): then it is not run, and
    // its `done` is not called. `atEnd`: what the end of the program does to the piece when it
    // runs then (ui/common/viewloader.h); a piece still waiting then never runs.
    bool enqueue(int kind, Merge merge, Work work, Done done, AtProgramEnd atEnd = AtProgramEnd::CutOff);
    // Whether a piece is running or waiting.
    bool isBusy() const { return m_running || !m_waiting.empty(); }
    // Whether a piece of that kind is running.
    bool isRunning(int kind) const { return m_running && m_runningKind == kind; }
    // Whether a piece of that kind is running or waiting.
    bool hasPiece(int kind) const;

private:
    struct Piece
    {
        int kind;
        Work work;
        Done done;
        AtProgramEnd atEnd;
    };
    void startNext();

    std::deque<Piece> m_waiting;
    bool m_running = false;
    int m_runningKind = -1;
};

} // namespace qm
