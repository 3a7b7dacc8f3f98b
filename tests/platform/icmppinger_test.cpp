#include "platform/icmppinger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace qm;

namespace {

constexpr std::uint32_t Loopback = 0x7F000001;      // 127.0.0.1
constexpr std::uint32_t Loopback2 = 0x7F000002;     // 127.0.0.2
constexpr std::uint16_t Id = 0x1234;
constexpr std::uint16_t Seq = 7;

// An ICMP message of a type, with an identifier and a sequence number, and a correct checksum.
std::vector<std::uint8_t> IcmpMessage(std::uint8_t type, std::uint16_t id, std::uint16_t seq, std::uint8_t code = 0)
{
    // Starting from a real echo request puts identifier, sequence and payload where the parser
    // reads them; the checksum field is zeroed before summing because the sum must cover the
    // message with that field cleared, and the result is stored high byte first.
    std::vector<std::uint8_t> message = BuildEchoRequest(id, seq);
    message[0] = type;
    message[1] = code;
    message[2] = message[3] = 0;
    const std::uint16_t checksum = InternetChecksum(message);
    message[2] = std::uint8_t(checksum >> 8);
    message[3] = std::uint8_t(checksum);
    return message;
}

// The message behind an IPv4 header from `source` (options make the header longer).
std::vector<std::uint8_t> WithIpHeader(const std::vector<std::uint8_t> &message, std::uint32_t source,
                                       std::uint8_t protocol = 1, int optionWords = 0)
{
    std::vector<std::uint8_t> packet(std::size_t(20 + 4 * optionWords), 0);
    // Byte 0 holds version 4 in the high nibble and the header length in 32-bit words in the low
    // one: two option words give 0x47, a 28-byte header.
    packet[0] = std::uint8_t(0x40 | (5 + optionWords));
    packet[9] = protocol;
    for (int i = 0; i < 4; ++i) {
        // Source goes in bytes 12 to 15 and destination in 16 to 19, most significant byte first.
        packet[12 + i] = std::uint8_t(source >> (24 - 8 * i));
        packet[16 + i] = std::uint8_t(Loopback >> (24 - 8 * i));
    }
    packet.insert(packet.end(), message.begin(), message.end());
    return packet;
}

std::vector<std::uint8_t> Corrupted(std::vector<std::uint8_t> packet, std::size_t at)
{
    packet[at] ^= 0x01;
    return packet;
}

std::vector<std::uint8_t> Prefix(const std::vector<std::uint8_t> &packet, std::size_t size)
{
    return std::vector<std::uint8_t>(packet.begin(), packet.begin() + std::ptrdiff_t(size));
}

// One packet as a socket hands it over, with the source address the socket reported; expected is
// the ICMP message length on a match and 0 on a rejection.
struct ReplyCase
{
    const char *name;
    std::vector<std::uint8_t> bytes;
    bool withIpHeader;
    std::uint32_t socketSource;
    int expected;
};

} // namespace

TEST(IcmpPacket, EchoRequestCarriesItsIdentifierSequenceAndAValidChecksum)
{
    const std::vector<std::uint8_t> request = BuildEchoRequest(0xBEEF, 0x0102);
    ASSERT_EQ(request.size(), IcmpHeaderSize + EchoPayloadSize);
    EXPECT_EQ(request[0], IcmpEchoRequest);
    EXPECT_EQ(request[1], 0);
    EXPECT_EQ(request[4], 0xBE);
    EXPECT_EQ(request[5], 0xEF);
    EXPECT_EQ(request[6], 0x01);
    EXPECT_EQ(request[7], 0x02);
    EXPECT_EQ(InternetChecksum(request), 0);   // a message with its checksum sums to zero
    // The classic worked example of the checksum (RFC 1071): words 0001 f203 f4f5 f6f7.
    const std::uint8_t words[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
    // Traced: 0x0001 + 0xf203 = 0xf204, plus 0xf4f5 = 0x1e6f9 which folds to 0xe6fa, plus 0xf6f7 =
    // 0x1ddf1 which folds to 0xddf2, and its complement is 0x220d.
    EXPECT_EQ(InternetChecksum(words), 0x220d);
    const std::uint8_t odd[] = {0x01};   // an odd byte counts as the high byte of a word
    EXPECT_EQ(InternetChecksum(odd), 0xFEFF);
}

TEST(IcmpPacket, OnlyTheExpectedEchoReplyCounts)
{
    const std::vector<std::uint8_t> reply = IcmpMessage(IcmpEchoReply, Id, Seq);
    // A match reports the ICMP length only, so raw cases expect this size although their buffers
    // are 20 or 28 bytes longer.
    const int size = int(reply.size());
    // Byte 30 in the damaged case is byte 10 of the ICMP message, inside the payload, so only the
    // checksum can catch it; the late reply carries sequence 6 against an expected 7; in the
    // not-IPv4 case 0x45 becomes 0x44, a 16-byte header below the 20-byte minimum.
    const std::vector<ReplyCase> cases = {
        {"raw: the echo reply", WithIpHeader(reply, Loopback), true, Loopback, size},
        {"raw: header with options", WithIpHeader(reply, Loopback, 1, 2), true, Loopback, size},
        {"raw: our own request seen on loopback", WithIpHeader(IcmpMessage(IcmpEchoRequest, Id, Seq), Loopback), true,
         Loopback, 0},
        {"raw: destination unreachable", WithIpHeader(IcmpMessage(3, Id, Seq, 1), Loopback), true, Loopback, 0},
        {"raw: another identifier", WithIpHeader(IcmpMessage(IcmpEchoReply, Id + 1, Seq), Loopback), true, Loopback, 0},
        {"raw: a late reply to an earlier request", WithIpHeader(IcmpMessage(IcmpEchoReply, Id, Seq - 1), Loopback), true,
         Loopback, 0},
        {"raw: from another address", WithIpHeader(reply, Loopback2), true, Loopback, 0},
        {"raw: echo reply with a code", WithIpHeader(IcmpMessage(IcmpEchoReply, Id, Seq, 1), Loopback), true, Loopback, 0},
        {"raw: damaged checksum", Corrupted(WithIpHeader(reply, Loopback), 30), true, Loopback, 0},
        {"raw: not ICMP", WithIpHeader(reply, Loopback, 17), true, Loopback, 0},
        {"raw: not IPv4", Corrupted(WithIpHeader(reply, Loopback), 0) /* version 4 -> 4, ihl 5 -> 4 */, true, Loopback, 0},
        {"raw: IP header only", Prefix(WithIpHeader(reply, Loopback), 20), true, Loopback, 0},
        {"raw: truncated header", std::vector<std::uint8_t>(12, 0x45), true, Loopback, 0},
        {"datagram: the echo reply", reply, false, Loopback, size},
        {"datagram: from another address", reply, false, Loopback2, 0},
        {"datagram: request", IcmpMessage(IcmpEchoRequest, Id, Seq), false, Loopback, 0},
        {"datagram: shorter than a header", Prefix(reply, 7), false, Loopback, 0},
        {"empty", {}, false, Loopback, 0},
    };
    const EchoExpectation expected{Loopback, Id, Seq};
    for (const ReplyCase &c : cases) {
        ReceivedPacket packet;
        packet.bytes = c.bytes;
        packet.withIpHeader = c.withIpHeader;
        packet.source = c.socketSource;
        EXPECT_EQ(MatchEchoReply(packet, expected), c.expected) << c.name;
    }
    // The receiving thread finds the waiting ping by the sequence number of an echo message.
    const std::vector<std::uint8_t> rawReply = WithIpHeader(reply, Loopback);
    // The sequence is read from raw and datagram forms alike, but a non-echo type such as
    // destination unreachable yields nothing even with the same sequence bytes.
    EXPECT_EQ(EchoSequenceOf(ReceivedPacket{rawReply, true, Loopback}), std::optional<std::uint16_t>(Seq));
    EXPECT_EQ(EchoSequenceOf(ReceivedPacket{reply, false, Loopback}), std::optional<std::uint16_t>(Seq));
    const std::vector<std::uint8_t> unreachable = WithIpHeader(IcmpMessage(3, Id, Seq, 1), Loopback);
    EXPECT_EQ(EchoSequenceOf(ReceivedPacket{unreachable, true, Loopback}), std::nullopt);
}

namespace {

// A pinger of that kind, or a skip message when this machine allows none.
std::unique_ptr<IcmpPinger> OpenOrSkip(const IcmpSocketKind *kind, std::string &skip)
{
    try {
        // A null kind leaves the choice of socket to Open; a runtime_error from either overload
        // becomes the skip reason.
        return kind ? IcmpPinger::Open(*kind) : IcmpPinger::Open();
    } catch (const std::runtime_error &e) {
        skip = e.what();
        return nullptr;
    }
}

} // namespace

// Loopback only: no test sends a packet outside 127.0.0.0/8.
TEST(IcmpPinger, LoopbackAnswersThroughTheSocketThisMachineAllows)
{
    std::string skip;
    const std::unique_ptr<IcmpPinger> pinger = OpenOrSkip(nullptr, skip);
    if (!pinger)
        GTEST_SKIP() << skip;
    EXPECT_EQ(pinger->Ping(Loopback, 1000), int(IcmpHeaderSize + EchoPayloadSize));
    EXPECT_EQ(pinger->Ping(0x7F00000A, 1000), int(IcmpHeaderSize + EchoPayloadSize));   // 127.0.0.10
}

TEST(IcmpPinger, ConcurrentPingsEachGetTheirOwnReply)
{
    std::string skip;
    const std::unique_ptr<IcmpPinger> pinger = OpenOrSkip(nullptr, skip);
    if (!pinger)
        GTEST_SKIP() << skip;
    // Each raw socket sees every reply; the filter must hand each ping its own.
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    // Sixty-four threads share one pinger, each pinging its own 127.0.0.x address; the counter
    // reaches 64 only if every thread gets a reply, so a reply taken by the wrong waiter shows as
    // a shortfall.
    for (std::uint32_t i = 1; i <= 64; ++i)
        threads.emplace_back([&, i] {
            if (pinger->Ping(0x7F000000 | i, 1000) > 0)
                ++answered;
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(answered.load(), 64);
}

// Each socket kind on its own, where this machine allows it.
class IcmpSocketKindTest : public ::testing::TestWithParam<IcmpSocketKind>
{
};

TEST_P(IcmpSocketKindTest, PingsLoopback)
{
    const IcmpSocketKind kind = GetParam();
    std::string skip;
    const std::unique_ptr<IcmpPinger> pinger = OpenOrSkip(&kind, skip);
    if (!pinger)
        GTEST_SKIP() << skip;
    EXPECT_EQ(pinger->kind(), kind);
    // One socket serves ping after ping, each with its own sequence number.
    for (std::uint32_t i = 1; i <= 200; ++i)
        ASSERT_EQ(pinger->Ping(0x7F000000 | i, 1000), int(IcmpHeaderSize + EchoPayloadSize)) << i;
}

// The name generator labels the two runs Raw and Datagram instead of numeric indices; each run
// skips on its own if its kind cannot be opened.
INSTANTIATE_TEST_SUITE_P(Sockets, IcmpSocketKindTest,
                         ::testing::Values(IcmpSocketKind::Raw, IcmpSocketKind::Datagram),
                         [](const ::testing::TestParamInfo<IcmpSocketKind> &info) {
                             return std::string(info.param == IcmpSocketKind::Raw ? "Raw" : "Datagram");
                         });
