#include "platform/icmppinger.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

namespace qm {

namespace {

constexpr std::size_t Ipv4MinHeaderSize = 20;
constexpr std::uint8_t IpProtocolIcmp = 1;
constexpr std::size_t ReceiveBufferSize = 2048;

std::uint16_t ReadBigEndian16(const std::uint8_t *bytes)
{
    return std::uint16_t((bytes[0] << 8) | bytes[1]);
}

std::uint32_t ReadBigEndian32(const std::uint8_t *bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8)
           | std::uint32_t(bytes[3]);
}

// Closes the descriptor when it goes.
class SocketHandle
{
public:
    explicit SocketHandle(int fd) : m_fd(fd) {}
    ~SocketHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SocketHandle(const SocketHandle &) = delete;
    SocketHandle &operator=(const SocketHandle &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

int OpenIcmpSocket(IcmpSocketKind kind)
{
    const int type = kind == IcmpSocketKind::Raw ? SOCK_RAW : SOCK_DGRAM;
    return ::socket(AF_INET, type | SOCK_CLOEXEC, IPPROTO_ICMP);
}

// Identifiers and sequence numbers of this process: every request gets its own pair, so that a
// reply to one request can never be taken for the reply to another sent at the same time.
std::atomic<std::uint32_t> g_requestCounter{0};

std::uint16_t IdentifierBase()
{
    static const std::uint16_t base = std::uint16_t(::getpid() * 2654435761u >> 16);
    return base;
}

} // namespace

std::uint16_t InternetChecksum(std::span<const std::uint8_t> bytes)
{
    std::uint32_t sum = 0;
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2)
        sum += ReadBigEndian16(bytes.data() + i);
    if (i < bytes.size())
        sum += std::uint32_t(bytes[i]) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return std::uint16_t(~sum);
}

std::vector<std::uint8_t> BuildEchoRequest(std::uint16_t identifier, std::uint16_t sequence)
{
    std::vector<std::uint8_t> packet(IcmpHeaderSize + EchoPayloadSize, 0);
    packet[0] = IcmpEchoRequest;
    packet[1] = 0;
    packet[4] = std::uint8_t(identifier >> 8);
    packet[5] = std::uint8_t(identifier);
    packet[6] = std::uint8_t(sequence >> 8);
    packet[7] = std::uint8_t(sequence);
    for (std::size_t i = 0; i < EchoPayloadSize; ++i)
        packet[IcmpHeaderSize + i] = std::uint8_t('a' + i % 23);
    const std::uint16_t checksum = InternetChecksum(packet);
    packet[2] = std::uint8_t(checksum >> 8);
    packet[3] = std::uint8_t(checksum);
    return packet;
}

int MatchEchoReply(const ReceivedPacket &packet, const EchoExpectation &expected)
{
    std::span<const std::uint8_t> icmp = packet.bytes;
    std::uint32_t source = packet.source;
    if (packet.withIpHeader) {
        if (icmp.size() < Ipv4MinHeaderSize || (icmp[0] >> 4) != 4)
            return 0;
        const std::size_t headerSize = std::size_t(icmp[0] & 0x0F) * 4;
        if (headerSize < Ipv4MinHeaderSize || icmp.size() < headerSize || icmp[9] != IpProtocolIcmp)
            return 0;
        source = ReadBigEndian32(icmp.data() + 12);
        icmp = icmp.subspan(headerSize);
        if (icmp.size() >= IcmpHeaderSize && InternetChecksum(icmp) != 0)
            return 0;
    }
    if (icmp.size() < IcmpHeaderSize)
        return 0;
    if (icmp[0] != IcmpEchoReply || icmp[1] != 0)
        return 0;
    if (source != expected.target)
        return 0;
    if (ReadBigEndian16(icmp.data() + 4) != expected.identifier || ReadBigEndian16(icmp.data() + 6) != expected.sequence)
        return 0;
    return int(icmp.size());
}

std::unique_ptr<IcmpPinger> IcmpPinger::Open()
{
    for (const IcmpSocketKind kind : {IcmpSocketKind::Raw, IcmpSocketKind::Datagram}) {
        const SocketHandle probe(OpenIcmpSocket(kind));
        if (probe.fd() >= 0)
            return std::unique_ptr<IcmpPinger>(new IcmpPinger(kind));
    }
    throw std::runtime_error(
        "ICMP echo requests cannot be sent: a raw socket needs root or the capability CAP_NET_RAW, and "
        "net.ipv4.ping_group_range does not allow this user's group to open an ICMP datagram socket.");
}

std::unique_ptr<IcmpPinger> IcmpPinger::Open(IcmpSocketKind kind)
{
    const SocketHandle probe(OpenIcmpSocket(kind));
    if (probe.fd() < 0)
        throw std::runtime_error(std::string(kind == IcmpSocketKind::Raw ? "A raw ICMP socket" : "An ICMP datagram socket")
                                 + " cannot be opened: " + std::strerror(errno));
    return std::unique_ptr<IcmpPinger>(new IcmpPinger(kind));
}

int IcmpPinger::Ping(std::uint32_t address, int timeoutMs)
{
    const SocketHandle socket(OpenIcmpSocket(m_kind));
    if (socket.fd() < 0)
        return 0;

    const std::uint32_t request = g_requestCounter.fetch_add(1, std::memory_order_relaxed);
    EchoExpectation expected;
    expected.target = address;
    expected.identifier = std::uint16_t(IdentifierBase() + (request >> 16));
    expected.sequence = std::uint16_t(request);

    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(address);
    const std::vector<std::uint8_t> packet = BuildEchoRequest(expected.identifier, expected.sequence);
    if (::sendto(socket.fd(), packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr *>(&target),
                 sizeof target)
        < 0)
        return 0;

    const bool raw = m_kind == IcmpSocketKind::Raw;
    if (!raw) {
        // The kernel puts the socket's own identifier into a datagram socket's requests.
        sockaddr_in local{};
        socklen_t length = sizeof local;
        if (::getsockname(socket.fd(), reinterpret_cast<sockaddr *>(&local), &length) < 0)
            return 0;
        expected.identifier = ntohs(local.sin_port);
    }

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::uint8_t buffer[ReceiveBufferSize];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return 0;
        pollfd waiting{socket.fd(), POLLIN, 0};
        const int ready = ::poll(&waiting, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return 0;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t received = ::recvfrom(socket.fd(), buffer, sizeof buffer, MSG_DONTWAIT,
                                            reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (received < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return 0;
        }
        ReceivedPacket reply;
        reply.bytes = std::span<const std::uint8_t>(buffer, std::size_t(received));
        reply.withIpHeader = raw;
        reply.source = ntohl(from.sin_addr.s_addr);
        if (const int bytes = MatchEchoReply(reply, expected); bytes > 0)
            return bytes;
    }
}

} // namespace qm
