#pragma once

// How the views read the database without freezing the window: the reading runs on a worker
// thread with a connection of its own (opened with the inventory database's settings there,
// closed when the work ends), and the result is handed back to the main thread, where the view
// fills its model. A view that starts a new load while one is running keeps only the newest
// result; a view that is destroyed first never receives one.

#include "core/db/dbconnection.h"
#include "core/store/listrows.h"

#include <QObject>
#include <QString>
#include <functional>

namespace qm {

// The settings the views' workers connect with (by default those of the inventory database);
// tests and tools may point them elsewhere (an empty function restores the default).
DbSettings ViewDbSettings();
void SetViewDbSettingsSource(std::function<DbSettings()> source);

// What the end of the program does to a view's database work (core/backgroundwork.h): a load
// or a refresh is cut off (its statement ended on the server, its result never taken); a write
// the user asked for is let finish.
enum class AtProgramEnd
{
    CutOff,
    Finish,
};

// Runs `work` on a worker thread with a connection of its own, then `done` on the main thread
// in the context of `receiver`, with the message of the failure that ended the work (empty
// when none: the connection could not be opened, or `work` threw). `work` writes its results
// into state that `done` reads; nothing else may touch that state in between.
void RunViewLoad(QObject *receiver, std::function<void(DbConnection &)> work, std::function<void(const QString &)> done,
                 AtProgramEnd atEnd = AtProgramEnd::CutOff);

// RunViewLoad for one list's rows: `read` fills them on the worker; `done` receives them (those
// read before a failure too) and the failure's message (empty when none).
void RunRowsLoad(QObject *receiver, std::function<void(DbConnection &, ListRows &)> read,
                 std::function<void(ListRows, const QString &)> done);

// Counts the loads of a view, so that only the newest one's result is taken.
class LoadSerial
{
public:
    int next() { return ++m_serial; }
    bool isCurrent(int serial) const { return serial == m_serial; }

private:
    int m_serial = 0;
};

} // namespace qm
