/*
 * Implements the agent scan's TCP client on non-blocking sockets. connectToAgent resolves the host
 * and tries each address in turn; every later send and receive that would block waits through
 * WaitUntil, which polls in slices of at most 100 ms so that a stop request of the pool ends the
 * wait with AgentError. receiveChunk is the one reader: it fills m_chunk, charges each arrival to
 * the throughput floor, and marks the peer closed on a zero read. readExactly keeps surplus bytes
 * in m_buffer, and readUntilClosed hands them to the sink before streaming the rest. disconnect
 * resets socket, buffer and floor, and connectToAgent calls it first.
 */
#include "collect/agent/agentclient.h"

#include "platform/threadpool.h"

#include "collect/agent/agentprotocol.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qm {

namespace {

// Bytes asked of one recv; m_chunk is sized to this on the first receive and reused after.
constexpr qsizetype ChunkSize = 256 * 1024;
// The longest single wait between two looks at the thread's stop request.
constexpr int WaitSliceMs = 100;

[[noreturn]] void ThrowSocketError(int error)
{
    throw AgentError(AgentError::Kind::SocketError, QString::fromLocal8Bit(std::strerror(error)));
}

[[noreturn]] void ThrowReadTimeout()
{
    throw AgentError(AgentError::Kind::Other, QStringLiteral("Read timed out."));
}

void ThrowIfStopRequested()
{
    if (PoolStopRequested())
        throw AgentError(AgentError::Kind::Other, QStringLiteral("The scan was stopped."));
}

// Waits for events on a socket until the deadline, in slices so that a stop request is seen;
// false on time-out, and when `giveUp` answers true between two slices.
bool WaitUntil(int socket, short events, const QDeadlineTimer &deadline, const std::function<bool()> &giveUp = {})
{
    // Each pass checks the stop request and giveUp before polling, so either is seen at most one
    // slice after it is raised.
    for (;;) {
        ThrowIfStopRequested();
        if (giveUp && giveUp())
            return false;
        const qint64 remaining = deadline.remainingTime();
        pollfd fd{socket, events, 0};
        // With 350 ms left the passes wait 100, 100, 100 and then 50 ms; an expired deadline gives
        // 0, so poll returns at once and the expiry check below ends the loop.
        const int slice = int(std::min<qint64>(remaining, WaitSliceMs));
        const int ready = ::poll(&fd, 1, slice);
        if (ready > 0)
            return true;
        // EINTR only restarts the pass; any other poll failure becomes a socket error.
        if (ready < 0 && errno != EINTR)
            ThrowSocketError(errno);
        if (deadline.hasExpired())
            return false;
    }
}

// Owns the getaddrinfo result, so the list is freed on every exit from connectToAgent, the throws
// included.
struct AddressList
{
    addrinfo *first = nullptr;
    ~AddressList()
    {
        if (first)
            ::freeaddrinfo(first);
    }
};

} // namespace

AgentClient::AgentClient(const QString &host, int port, int readTimeoutMs, const ThroughputFloor &floor)
    : m_host(host), m_port(port), m_readTimeout(readTimeoutMs), m_floor(floor)
{
    m_clock.start();
}

AgentClient::~AgentClient()
{
    disconnect();
}

void AgentClient::connectToAgent(int timeoutMs)
{
    // Any previous connection is closed and its buffered bytes dropped before a new one is made.
    disconnect();
    // One deadline covers every address tried, so time spent on one address leaves less for the
    // next; a time-out of 0 or less still gives 1 ms.
    const QDeadlineTimer deadline(std::max(timeoutMs, 1));
    if (m_port < 1 || m_port > 65535)
        throw AgentError(AgentError::Kind::SocketError, QStringLiteral("Invalid port %1.").arg(m_port));

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is passed as its decimal text, so no service-name lookup is made.
    hints.ai_flags = AI_NUMERICSERV;
    AddressList addresses;
    const int resolved = ::getaddrinfo(m_host.toUtf8().constData(), QByteArray::number(m_port).constData(), &hints,
                                       &addresses.first);
    if (resolved != 0)
        throw AgentError(AgentError::Kind::SocketError, QString::fromLocal8Bit(::gai_strerror(resolved)));

    // The error thrown after the loop is that of the last address tried.
    int lastError = ECONNREFUSED;
    for (const addrinfo *address = addresses.first; address; address = address->ai_next) {
        const int socket = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                    address->ai_protocol);
        if (socket < 0) {
            lastError = errno;
            continue;
        }
        int error = 0;
        if (::connect(socket, address->ai_addr, address->ai_addrlen) != 0) {
            error = errno;
            // A non-blocking connect reports EINPROGRESS; writability then means the attempt
            // ended, and SO_ERROR gives 0 on success or the reason it failed.
            if (error == EINPROGRESS) {
                bool ready = false;
                // A stop request thrown from the wait must not leak the socket, so it is closed
                // and the exception passed on.
                try {
                    ready = WaitUntil(socket, POLLOUT, deadline);
                } catch (...) {
                    ::close(socket);
                    throw;
                }
                // A time-out ends the whole connect instead of trying the next address, since the
                // shared deadline has run out.
                if (!ready) {
                    ::close(socket);
                    throw AgentError(AgentError::Kind::ConnectTimeout,
                                     QStringLiteral("Connect timed out after %1 ms.").arg(timeoutMs));
                }
                socklen_t length = sizeof(error);
                if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                    error = errno;
            }
        }
        if (error == 0) {
            m_socket = socket;
            m_peerClosed = false;
            return;
        }
        ::close(socket);
        lastError = error;
    }
    ThrowSocketError(lastError);
}

bool AgentClient::connected() const
{
    // A connection the agent has closed still counts while buffered bytes remain to be read.
    return m_socket >= 0 && (!m_peerClosed || !m_buffer.isEmpty());
}

int AgentClient::requireSocket() const
{
    if (m_socket < 0)
        throw AgentError(AgentError::Kind::SocketError, QStringLiteral("Not connected."));
    return m_socket;
}

bool AgentClient::waitFor(short events, int timeoutMs, const std::function<bool()> &giveUp) const
{
    // Each wait gets its own deadline, so the read time-out bounds one wait, not a whole transfer.
    return WaitUntil(requireSocket(), events, QDeadlineTimer(std::max(timeoutMs, 1)), giveUp);
}

void AgentClient::writeLine(const QByteArray &line)
{
    const QByteArray data = line + "\r\n";
    qsizetype sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising a
        // signal that would end the process.
        const ssize_t n = ::send(requireSocket(), data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A full send buffer waits up to the read time-out for room; EINTR just retries the
            // send.
            if (!waitFor(POLLOUT, m_readTimeout))
                throw AgentError(AgentError::Kind::SocketError, QStringLiteral("Write timed out."));
        } else if (n < 0 && errno != EINTR) {
            ThrowSocketError(errno);
        }
    }
}

qsizetype AgentClient::receiveChunk()
{
    // After end of stream no further recv is made; each later call returns 0 at once.
    if (m_peerClosed)
        return 0;
    const int socket = requireSocket();
    if (m_chunk.empty())
        m_chunk.resize(ChunkSize);
    for (;;) {
        const ssize_t n = ::recv(socket, m_chunk.data(), m_chunk.size(), 0);
        if (n > 0) {
            // The floor is checked after each arrival and, through giveUp, between wait slices, so
            // a trickling agent fails as a read time-out even while bytes keep coming.
            m_floor.received(m_clock.elapsed(), n);
            if (m_floor.broken(m_clock.elapsed()))
                ThrowReadTimeout();
            return n;
        }
        if (n == 0) {
            m_peerClosed = true;
            return 0;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            ThrowSocketError(errno);
        if (!waitFor(POLLIN, m_readTimeout, [this] { return m_floor.broken(m_clock.elapsed()); }))
            ThrowReadTimeout();
    }
}

QByteArray AgentClient::readExactly(int n)
{
    // A 303-byte reply arriving together with 1000 bytes of file leaves those 1000 bytes in
    // m_buffer for the next read.
    while (m_buffer.size() < n) {
        const qsizetype received = receiveChunk();
        if (received == 0)
            throw AgentError(AgentError::Kind::Other, QStringLiteral("Connection closed by the agent."));
        m_buffer.append(m_chunk.data(), received);
    }
    QByteArray result = m_buffer.left(n);
    m_buffer.remove(0, n);
    return result;
}

void AgentClient::readUntilClosed(const Sink &sink)
{
    // Bytes read past the last readExactly are passed on first, so none of the stream is lost.
    if (!m_buffer.isEmpty()) {
        const QByteArray first = std::exchange(m_buffer, QByteArray());
        sink(first.constData(), first.size());
    }
    requireSocket();
    for (qsizetype n = receiveChunk(); n > 0; n = receiveChunk())
        sink(m_chunk.data(), n);
}

void AgentClient::disconnect()
{
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    // Reset even with no socket open, so the next connection starts with an empty buffer and a
    // restarted floor.
    m_peerClosed = false;
    m_buffer.clear();
    m_floor.restart();
}

} // namespace qm
