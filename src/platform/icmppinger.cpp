#include "platform/icmppinger.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/filter.h>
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
// The socket's receive queue: room for the replies of a whole sweep window at once.
constexpr int SocketReceiveBytes = 1 << 20;

std::uint16_t ReadBigEndian16(const std::uint8_t *bytes)
{
    return std::uint16_t((bytes[0] << 8) | bytes[1]);
}

std::uint32_t ReadBigEndian32(const std::uint8_t *bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8)
           | std::uint32_t(bytes[3]);
}

// The ICMP message of a received packet and its sender (from the IPv4 header on a raw socket);
// nullopt when a raw packet's IPv4 header is not a well-formed one carrying ICMP.
struct IcmpMessage
{
    std::span<const std::uint8_t> bytes;
    std::uint32_t source = 0;
};

std::optional<IcmpMessage> IcmpMessageOf(const ReceivedPacket &packet)
{
    IcmpMessage message{packet.bytes, packet.source};
    if (!packet.withIpHeader)
        return message;
    const std::span<const std::uint8_t> bytes = packet.bytes;
    if (bytes.size() < Ipv4MinHeaderSize || (bytes[0] >> 4) != 4)
        return std::nullopt;
    const std::size_t headerSize = std::size_t(bytes[0] & 0x0F) * 4;
    if (headerSize < Ipv4MinHeaderSize || bytes.size() < headerSize || bytes[9] != IpProtocolIcmp)
        return std::nullopt;
    message.source = ReadBigEndian32(bytes.data() + 12);
    message.bytes = bytes.subspan(headerSize);
    return message;
}

int OpenIcmpSocket(IcmpSocketKind kind)
{
    const int type = kind == IcmpSocketKind::Raw ? SOCK_RAW : SOCK_DGRAM;
    return ::socket(AF_INET, type | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_ICMP);
}

// Lets the kernel queue on a raw socket only the Echo Replies with the pinger's identifier:
// without it the socket receives a copy of every ICMP message that reaches the machine.
void AttachEchoReplyFilter(int fd, std::uint16_t identifier)
{
    sock_filter code[] = {
        BPF_STMT(BPF_LDX | BPF_B | BPF_MSH, 0),                     // X = length of the IPv4 header
        BPF_STMT(BPF_LD | BPF_B | BPF_IND, 0),                      // A = ICMP type
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, IcmpEchoReply, 0, 3),
        BPF_STMT(BPF_LD | BPF_H | BPF_IND, 4),                      // A = identifier
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, identifier, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, 0xFFFF),                          // keep the packet
        BPF_STMT(BPF_RET | BPF_K, 0),                               // drop it
    };
    sock_fprog program{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
    // Without the filter every reply is still found by its identifier and sequence number.
    ::setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program);
}

// Raw sockets choose their identifier: one of their own for every pinger of this process.
std::uint16_t NewRawIdentifier()
{
    static std::atomic<std::uint16_t> pingers{0};
    return std::uint16_t(std::uint32_t(::getpid()) * 2654435761u >> 16) + pingers.fetch_add(1);
}

[[noreturn]] void ThrowSocketError(IcmpSocketKind kind, int error)
{
    throw std::runtime_error(std::string(kind == IcmpSocketKind::Raw ? "A raw ICMP socket" : "An ICMP datagram socket")
                             + " cannot be opened: " + std::strerror(error));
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

std::optional<std::uint16_t> EchoSequenceOf(const ReceivedPacket &packet)
{
    const std::optional<IcmpMessage> message = IcmpMessageOf(packet);
    if (!message || message->bytes.size() < IcmpHeaderSize)
        return std::nullopt;
    if (message->bytes[0] != IcmpEchoReply && message->bytes[0] != IcmpEchoRequest)
        return std::nullopt;
    return ReadBigEndian16(message->bytes.data() + 6);
}

int MatchEchoReply(const ReceivedPacket &packet, const EchoExpectation &expected)
{
    const std::optional<IcmpMessage> message = IcmpMessageOf(packet);
    if (!message)
        return 0;
    const std::span<const std::uint8_t> icmp = message->bytes;
    if (icmp.size() < IcmpHeaderSize)
        return 0;
    // The kernel has checked a datagram socket's messages; a raw socket's are checked here.
    if (packet.withIpHeader && InternetChecksum(icmp) != 0)
        return 0;
    if (icmp[0] != IcmpEchoReply || icmp[1] != 0)
        return 0;
    if (message->source != expected.target)
        return 0;
    if (ReadBigEndian16(icmp.data() + 4) != expected.identifier || ReadBigEndian16(icmp.data() + 6) != expected.sequence)
        return 0;
    return int(icmp.size());
}

// ---- The pinger ------------------------------------------------------------------------------

struct IcmpPinger::Waiting
{
    EchoExpectation expected;
    int bytes = 0;
};

std::unique_ptr<IcmpPinger> IcmpPinger::Open()
{
    for (const IcmpSocketKind kind : {IcmpSocketKind::Raw, IcmpSocketKind::Datagram}) {
        try {
            return Open(kind);
        } catch (const std::runtime_error &) {
            // Try the next kind.
        }
    }
    throw std::runtime_error(
        "ICMP echo requests cannot be sent: a raw socket needs root or the capability CAP_NET_RAW, and "
        "net.ipv4.ping_group_range does not allow this user's group to open an ICMP datagram socket.");
}

std::unique_ptr<IcmpPinger> IcmpPinger::Open(IcmpSocketKind kind)
{
    const int fd = OpenIcmpSocket(kind);
    if (fd < 0)
        ThrowSocketError(kind, errno);
    std::uint16_t identifier = 0;
    if (kind == IcmpSocketKind::Raw) {
        identifier = NewRawIdentifier();
        AttachEchoReplyFilter(fd, identifier);
    } else {
        // The kernel gives a datagram socket its identifier (its "port") when it is bound, puts
        // it into every request and hands the socket only the replies that carry it.
        sockaddr_in local{};
        local.sin_family = AF_INET;
        socklen_t length = sizeof local;
        if (::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) < 0
            || ::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) < 0) {
            const int error = errno;
            ::close(fd);
            ThrowSocketError(kind, error);
        }
        identifier = ntohs(local.sin_port);
    }
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &SocketReceiveBytes, sizeof SocketReceiveBytes);
    return std::unique_ptr<IcmpPinger>(new IcmpPinger(kind, fd, identifier));
}

IcmpPinger::IcmpPinger(IcmpSocketKind kind, int fd, std::uint16_t identifier)
    : m_kind(kind), m_fd(fd), m_identifier(identifier)
{
    if (::pipe2(m_stopPipe, O_CLOEXEC | O_NONBLOCK) < 0) {
        const int error = errno;
        ::close(m_fd);
        ThrowSocketError(kind, error);
    }
    m_receiver = std::thread([this] { receive(); });
}

IcmpPinger::~IcmpPinger()
{
    const char stop = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_stopPipe[1], &stop, 1);
    m_receiver.join();
    ::close(m_stopPipe[0]);
    ::close(m_stopPipe[1]);
    ::close(m_fd);
}

int IcmpPinger::Ping(std::uint32_t address, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    Waiting waiting;
    waiting.expected.target = address;
    waiting.expected.identifier = m_identifier;
    std::unique_lock lock(m_mutex);
    // The next sequence number that no ping in flight holds (a window holds far fewer than 65536).
    while (m_waiting.count(m_nextSequence))
        ++m_nextSequence;
    waiting.expected.sequence = m_nextSequence++;
    m_waiting[waiting.expected.sequence] = &waiting;
    lock.unlock();

    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(address);
    const std::vector<std::uint8_t> packet = BuildEchoRequest(waiting.expected.identifier, waiting.expected.sequence);
    const bool sent = ::sendto(m_fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr *>(&target),
                               sizeof target)
                      >= 0;

    lock.lock();
    if (sent)
        m_answered.wait_until(lock, Clock::now() + std::chrono::milliseconds(timeoutMs),
                              [&] { return waiting.bytes > 0; });
    m_waiting.erase(waiting.expected.sequence);
    return waiting.bytes;
}

void IcmpPinger::receive()
{
    std::uint8_t buffer[ReceiveBufferSize];
    pollfd watched[2] = {{m_fd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0 && errno != EINTR)
            return;
        if (watched[1].revents)
            return;
        for (;;) {
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t received =
                ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
            if (received < 0)
                break;   // nothing more queued (the socket does not block)
            ReceivedPacket packet;
            packet.bytes = std::span<const std::uint8_t>(buffer, std::size_t(received));
            packet.withIpHeader = m_kind == IcmpSocketKind::Raw;
            packet.source = ntohl(from.sin_addr.s_addr);
            const std::optional<std::uint16_t> sequence = EchoSequenceOf(packet);
            if (!sequence)
                continue;
            std::lock_guard lock(m_mutex);
            const auto found = m_waiting.find(*sequence);
            if (found == m_waiting.end() || found->second->bytes > 0)
                continue;
            if (const int bytes = MatchEchoReply(packet, found->second->expected); bytes > 0) {
                found->second->bytes = bytes;
                m_answered.notify_all();
            }
        }
    }
}

} // namespace qm
