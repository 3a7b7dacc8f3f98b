#include "support/fakeagent.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qmtest {

namespace {

constexpr int ReplySize = 303;
constexpr int NameLengthOffset = 101;
// Bounds each poll and sleep, so m_stopping is checked again at least every 50 ms.
constexpr int SliceMs = 50;
// How long a connection waits for a command line or for the server's close at most.
constexpr int GuardMs = 10000;

using Clock = std::chrono::steady_clock;

qint64 MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A socket bound to 127.0.0.1 on a free port; -1 on failure.
int BoundLoopbackSocket(quint16 *port)
{
    // SOCK_CLOEXEC keeps the descriptor out of any process the code under test starts with exec.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname then reads back which one it chose.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

// Waits for an event in slices while `stopping` is false and the guard has not run out.
bool WaitFor(int fd, short events, int guardMs, const std::atomic<bool> &stopping)
{
    const Clock::time_point start = Clock::now();
    // Returns false both on stop and when guardMs passes without the event; either way the caller
    // gives up.
    while (!stopping && MsSince(start) < guardMs) {
        pollfd p{fd, events, 0};
        if (::poll(&p, 1, SliceMs) > 0)
            return true;
    }
    return false;
}

bool SendAll(int fd, const char *data, qint64 size, const std::atomic<bool> &stopping, qint64 &sent)
{
    while (size > 0) {
        if (!WaitFor(fd, POLLOUT, GuardMs, stopping))
            return false;
        // Each send is nonblocking and capped at 1 MiB (1 << 20). MSG_NOSIGNAL turns a closed peer
        // into an error return instead of SIGPIPE. EAGAIN and EINTR go back to polling, while any
        // other error ends the send with false. `sent` counts bytes the kernel took, even if a
        // later piece fails.
        const ssize_t n = ::send(fd, data, size_t(std::min<qint64>(size, 1 << 20)), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
        sent += n;
    }
    return true;
}

} // namespace

QByteArray MakeAgentReply(const QByteArray &name, int lengthByte)
{
    QByteArray reply(ReplySize, '\0');
    // A negative lengthByte stores the real name size; any other value is stored as given, so a
    // test can state a length that disagrees with the name. Only the low 8 bits are kept, e.g. a
    // 300-byte name stores 300 & 0xFF = 44.
    reply[NameLengthOffset] = char((lengthByte < 0 ? name.size() : lengthByte) & 0xFF);
    // The name is cut to 303 - 101 - 1 = 201 bytes so it never runs past the reply; the remaining
    // bytes stay NUL.
    const QByteArray fitting = name.left(ReplySize - NameLengthOffset - 1);
    reply.replace(NameLengthOffset + 1, fitting.size(), fitting);
    return reply;
}

AgentScript AgentScript::Reply(const QByteArray &reply, const QByteArray &payload)
{
    AgentScript script;
    // One piece with no pause, with reply and payload back to back.
    script.sends.append({0, reply + payload});
    return script;
}

AgentScript AgentScript::RefreshReply()
{
    AgentScript script = Reply(MakeAgentReply(QByteArray()));
    // hold keeps serve from shutting its write side, so the connection stays open until the server
    // closes it, and closedByServer records that.
    script.hold = true;
    return script;
}

FakeAgent::FakeAgent()
{
    m_listener = BoundLoopbackSocket(&m_port);
    // If the socket, bind or listen fails, no accept thread starts and no connection is ever
    // accepted.
    if (m_listener >= 0 && ::listen(m_listener, 16) == 0)
        m_acceptor = std::thread([this] { acceptLoop(); });
}

FakeAgent::~FakeAgent()
{
    stop();
}

void FakeAgent::addScript(const AgentScript &script)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scripts.append(script);
}

// Counts ended connections, not accepted ones, so this is true only once n connections were fully
// served or refused. It checks every 10 ms.
bool FakeAgent::waitForConnections(int n, int timeoutMs) const
{
    const Clock::time_point start = Clock::now();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_ended >= n)
                return true;
        }
        if (MsSince(start) >= timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

QList<AgentConnection> FakeAgent::connections() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connections;
}

// The accept thread is joined first, so nothing adds to m_threads while they are joined. The
// listener is closed only after nothing polls it.
void FakeAgent::stop()
{
    m_stopping = true;
    if (m_acceptor.joinable())
        m_acceptor.join();
    for (std::thread &thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
    m_threads.clear();
    if (m_listener >= 0) {
        ::close(m_listener);
        m_listener = -1;
    }
}

void FakeAgent::acceptLoop()
{
    // acceptedMs and endedMs are all measured from m_start, so times compare across connections.
    const Clock::time_point start = m_start;
    while (!m_stopping) {
        pollfd p{m_listener, POLLIN, 0};
        // A timeout and an error both loop back to check m_stopping.
        if (::poll(&p, 1, SliceMs) <= 0)
            continue;
        const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        std::lock_guard<std::mutex> lock(m_mutex);
        const qsizetype index = m_connections.size();
        AgentConnection connection;
        connection.acceptedMs = MsSince(start);
        m_connections.append(connection);
        // The script index is the arrival order, e.g. the third accepted connection runs the third
        // script. The script is copied into the thread, so later addScript calls cannot touch it.
        if (index < m_scripts.size()) {
            m_threads.emplace_back([this, socket, index, script = m_scripts[index]] { serve(socket, index, script); });
        } else {
            ::close(socket);
            // Unscripted connections are closed at once and counted as ended, with no data
            // received.
            m_connections[index].endedMs = MsSince(start);
            ++m_ended;
        }
    }
}

void FakeAgent::serve(int socket, qsizetype index, AgentScript script)
{
    const Clock::time_point start = m_start;
    AgentConnection seen;
    char buffer[4096];
    // Every read, both while waiting for the command and while waiting for the close, appends to
    // seen.received.
    const auto receive = [&]() -> ssize_t {
        const ssize_t n = ::recv(socket, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n > 0)
            seen.received.append(buffer, n);
        return n;
    };

    if (script.readCommand) {
        // Reads until a CRLF has arrived, the peer closes or fails, or the guard runs out; the
        // sends follow in every case.
        while (!seen.received.contains("\r\n") && WaitFor(socket, POLLIN, GuardMs, m_stopping)) {
            if (receive() <= 0)
                break;
        }
    }

    bool ok = true;
    for (const AgentScript::Send &send : script.sends) {
        const Clock::time_point pauseStart = Clock::now();
        // Sleeps the piece's pause in slices of at most 50 ms so that stop is noticed; a pause of
        // 0 skips the loop.
        while (!m_stopping && MsSince(pauseStart) < send.pauseMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(SliceMs, send.pauseMs)));
        ok = SendAll(socket, send.bytes.constData(), send.bytes.size(), m_stopping, seen.bytesSent);
        if (!ok)
            break;
    }
    if (ok && script.streamBytes > 0) {
        // A 64 KiB repeating a-to-z pattern, sent in chunks; e.g. streamBytes 100000 goes out as
        // 65536 and then 34464 bytes.
        QByteArray pattern(1 << 16, 'a');
        for (qsizetype i = 0; i < pattern.size(); ++i)
            pattern[i] = char('a' + i % 26);
        qint64 left = script.streamBytes;
        while (ok && left > 0) {
            const qint64 piece = std::min<qint64>(left, pattern.size());
            ok = SendAll(socket, pattern.constData(), piece, m_stopping, seen.bytesSent);
            left -= piece;
        }
    }
    seen.sendFailed = !ok;

    // Without hold, the write side is shut so the server sees end of stream while this side can
    // still read the answer.
    if (!script.hold)
        ::shutdown(socket, SHUT_WR);
    // Wait for the server's close, recording anything it still sends.
    while (WaitFor(socket, POLLIN, GuardMs, m_stopping)) {
        const ssize_t n = receive();
        // A zero read is the server's orderly close; closedByServer is set only for holding
        // scripts and stays false if the guard runs out.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            seen.closedByServer = script.hold;
            break;
        }
    }
    ::close(socket);

    std::lock_guard<std::mutex> lock(m_mutex);
    // seen was built fresh, so the accept time is carried over. The record is replaced whole under
    // the lock before m_ended counts it, so waitForConnections never sees a half-written record.
    seen.acceptedMs = m_connections[index].acceptedMs;
    seen.endedMs = MsSince(start);
    m_connections[index] = seen;
    ++m_ended;
}

quint16 RefusedPort()
{
    quint16 port = 0;
    // Bound and released at once, giving a loopback port that nothing listens on right afterwards.
    const int fd = BoundLoopbackSocket(&port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

BlackholeListener::BlackholeListener()
{
    m_listener = BoundLoopbackSocket(&m_port);
    // Backlog 0 and no accept calls: the system queues only a few connections and leaves later
    // ones unanswered.
    if (m_listener < 0 || ::listen(m_listener, 0) != 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(m_port);
    // Connect until one gets no answer: the backlog is then full.
    for (int attempt = 0; attempt < 16 && !m_saturated; ++attempt) {
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (client < 0)
            break;
        m_clients.push_back(client);
        if (::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0)
            continue;
        if (errno != EINPROGRESS)
            break;
        pollfd p{client, POLLOUT, 0};
        m_saturated = ::poll(&p, 1, 300) == 0;
    }
}

BlackholeListener::~BlackholeListener()
{
    for (const int client : m_clients)
        ::close(client);
    if (m_listener >= 0)
        ::close(m_listener);
}

} // namespace qmtest
