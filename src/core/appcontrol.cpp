/*
 * Keeps the program's end request and signal flag as atomics readable from any thread, plus the
 * modal-window closer and a clock that tests can replace.
 */
#include "core/appcontrol.h"

#include "platform/threadpool.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <cstdio>

#include <unistd.h>

namespace qm {

namespace {
std::atomic<bool> g_terminate{false};
std::atomic<bool> g_endingOnSignal{false};
std::function<void()> g_modalWindowCloser;
std::function<QDateTime()> g_clock;
} // namespace

void RequestTerminate()
{
    g_terminate = true;
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool TerminateRequested()
{
    return g_terminate;
}

void ClearTerminateRequest()
{
    g_terminate = false;
    g_endingOnSignal = false;
    ClearProgramStop();
}

void TerminateOnSignal()
{
    // Set before RequestTerminate and the closer, so the boxes the closer cancels already see
    // EndingOnSignal true and do not wait for an answer.
    g_endingOnSignal = true;
    RequestTerminate();
    if (g_modalWindowCloser)
        g_modalWindowCloser();
}

void EndProcessNow()
{
    // _exit skips stdio's own flush, so buffered output would be lost without this call.
    std::fflush(nullptr);
    ::_exit(0);
}

bool EndingOnSignal()
{
    return g_endingOnSignal;
}

void SetModalWindowCloser(std::function<void()> closer)
{
    g_modalWindowCloser = std::move(closer);
}

QDateTime CurrentDateTime()
{
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

void SetClock(std::function<QDateTime()> clock)
{
    g_clock = std::move(clock);
}

} // namespace qm
