#pragma once

// Ending the program on request. A request made before the message loop runs (a failing log
// write or schema statement during start-up, "Cancel" in the login form) must be honoured
// too, but QCoreApplication::quit() does nothing then: the entry checks the flag before it
// enters the loop.

#include <QDateTime>
#include <functional>

namespace qm {

void RequestTerminate();
bool TerminateRequested();
void ClearTerminateRequest();   // for tests (the stop of the background work too)

// A termination signal (SIGTERM, SIGINT, SIGHUP) ends the program like "Close" also while a
// modal box or dialog is open: the end is asked for, and the modal windows close as cancelled
// (through the closer the user interface installs), so that the normal shut-down follows at
// once. From then on no box waits for an answer (EndingOnSignal).
void TerminateOnSignal();
bool EndingOnSignal();
void SetModalWindowCloser(std::function<void()> closer);

// Ends the process at once with exit code 0, without static destructors or library clean-up:
// for a shut-down that leaves work items running on their threads, which would use what those
// destroy. Standard output and error are flushed first (the system log writes each line
// through).
[[noreturn]] void EndProcessNow();

// The local clock of the system log and the scheduler; tests fix it.
QDateTime CurrentDateTime();
void SetClock(std::function<QDateTime()> clock);   // an empty function restores the real clock

} // namespace qm
