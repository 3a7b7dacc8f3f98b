#pragma once

// ICMP echo ("ping") of one IPv4 address at a time.
//
// The echo request goes out through a raw ICMP socket when the process may open one (root, or
// the capability CAP_NET_RAW), otherwise through an unprivileged ICMP datagram socket, which
// the kernel allows to the groups of net.ipv4.ping_group_range. A raw socket sees every ICMP
// message that reaches the machine (on the loopback device even our own request), so only an
// Echo Reply from the pinged address with our identifier and sequence number counts as the
// answer; everything else is read and dropped until the time-out.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace qm {

// Pings one address; the real pinger and the tests' fakes implement it. Ping may be called
// from several threads at once.
class Pinger
{
public:
    virtual ~Pinger() = default;
    // Sends one echo request to the IPv4 address (host byte order, 127.0.0.1 is 0x7F000001)
    // and waits at most timeoutMs for its reply. Returns the number of bytes of the reply's
    // ICMP message (> 0), or 0 after the time-out or any error.
    virtual int Ping(std::uint32_t address, int timeoutMs) = 0;
};

enum class IcmpSocketKind { Raw, Datagram };

// Pings through one socket of its own, opened when it is made: every ping sends on it, and one
// receiving thread hands each Echo Reply to the ping that waits for it (by the sequence number;
// the identifier is the pinger's). One socket rather than one per ping: a raw socket receives a
// copy of every ICMP message of the machine, and many sockets at once lose replies under load.
class IcmpPinger : public Pinger
{
public:
    // A pinger over the first socket kind this process may open: raw, then datagram. Throws
    // std::runtime_error with a message that says why neither can be opened.
    static std::unique_ptr<IcmpPinger> Open();
    // A pinger over that socket kind only; throws std::runtime_error when it cannot be opened.
    static std::unique_ptr<IcmpPinger> Open(IcmpSocketKind kind);
    ~IcmpPinger() override;
    IcmpPinger(const IcmpPinger &) = delete;
    IcmpPinger &operator=(const IcmpPinger &) = delete;

    IcmpSocketKind kind() const { return m_kind; }
    int Ping(std::uint32_t address, int timeoutMs) override;

private:
    struct Waiting;
    IcmpPinger(IcmpSocketKind kind, int fd, std::uint16_t identifier);
    void receive();

    IcmpSocketKind m_kind;
    int m_fd;
    int m_stopPipe[2] = {-1, -1};
    std::uint16_t m_identifier;
    std::mutex m_mutex;
    std::condition_variable m_answered;
    std::map<std::uint16_t, Waiting *> m_waiting;   // by sequence number
    std::uint16_t m_nextSequence = 0;
    std::thread m_receiver;
};

// ---- Packets (pure functions) ----------------------------------------------------------------

inline constexpr std::uint8_t IcmpEchoReply = 0;
inline constexpr std::uint8_t IcmpEchoRequest = 8;
inline constexpr std::size_t IcmpHeaderSize = 8;
// The data an echo request carries after its header.
inline constexpr std::size_t EchoPayloadSize = 32;

// The Internet checksum (one's complement of the one's complement sum of 16-bit words).
std::uint16_t InternetChecksum(std::span<const std::uint8_t> bytes);

// An echo request: type 8, code 0, checksum, identifier, sequence number (both in network byte
// order), then EchoPayloadSize bytes of data.
std::vector<std::uint8_t> BuildEchoRequest(std::uint16_t identifier, std::uint16_t sequence);

// What the answer to one echo request must be.
struct EchoExpectation
{
    std::uint32_t target = 0;     // the pinged address, host byte order
    std::uint16_t identifier = 0;
    std::uint16_t sequence = 0;
};

// How a received packet reads.
struct ReceivedPacket
{
    std::span<const std::uint8_t> bytes;
    // A raw socket delivers the IPv4 header before the ICMP message (and the message's checksum
    // is checked here); a datagram socket delivers the ICMP message alone, checked by the kernel.
    bool withIpHeader = false;
    std::uint32_t source = 0;     // the sender's address from the socket, host byte order
};

// The sequence number of an echo message (0 or 8) in a received packet; nullopt for anything else.
std::optional<std::uint16_t> EchoSequenceOf(const ReceivedPacket &packet);

// The size of the ICMP message when the packet is the Echo Reply expected (type 0, code 0, from
// the target, with the identifier and the sequence number; for a raw socket also a well-formed
// IPv4 header carrying ICMP and a correct checksum); 0 for anything else.
int MatchEchoReply(const ReceivedPacket &packet, const EchoExpectation &expected);

} // namespace qm
