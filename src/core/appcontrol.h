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
void ClearTerminateRequest();   // for tests

// The local clock of the system log and the scheduler; tests fix it.
QDateTime CurrentDateTime();
void SetClock(std::function<QDateTime()> clock);   // an empty function restores the real clock

} // namespace qm
