#include "core/appcontrol.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>

namespace qm {

namespace {
std::atomic<bool> g_terminate{false};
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
