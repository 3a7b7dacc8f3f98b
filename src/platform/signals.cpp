/*
 * Installs one process-wide handler for SIGTERM, SIGINT and SIGHUP. The handler sets a flag and
 * writes the signal number as one byte into a non-blocking pipe, and a QSocketNotifier on the read
 * end calls readPipe on the owning thread, which emits terminationRequested once per byte. The
 * pipe, flag and saved actions are file globals, so only the first instance installs anything.
 */
#include "platform/signals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace qm {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_received = 0;
struct sigaction g_previous[kSignals.size()];

extern "C" void OnTerminationSignal(int signalNumber)
{
    // write() may change errno, and the interrupted code may be in the middle of using it, so it
    // is restored before returning.
    const int savedErrno = errno;
    g_received = 1;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // The pipe is non-blocking: when it is full, a wake-up is pending anyway.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (g_pipe[0] >= 0)
        return;   // another instance holds the handlers
    // When the pipe cannot be made, no handler is installed, isInstalled() stays false and the
    // signals keep their former actions.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    g_received = 0;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    struct sigaction action{};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
    m_installed = true;
}

TerminationSignals::~TerminationSignals()
{
    if (!m_installed)
        return;
    // The former actions come back first, so no handler can write into the pipe after it is closed
    // below.
    for (size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

bool TerminationSignals::received()
{
    return g_received != 0;
}

void TerminationSignals::readPipe()
{
    unsigned char bytes[16];
    ssize_t count;
    // The read end is non-blocking, so the loop ends when read returns -1 on an empty pipe instead
    // of blocking.
    while ((count = ::read(g_pipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            emit terminationRequested(int(bytes[i]));
    }
}

} // namespace qm
