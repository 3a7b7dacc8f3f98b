/*
 * Tests the parsing and checking of dotted IPv4 text, rebuilding the canonical text from the four
 * numbers, the AddressBox that a scan walks, and the percentage that a scan reports. AddressBox
 * takes a start and an end address and ranges each octet on its own, with octet 4 innermost;
 * addressAt maps an index in 0..total()-1 to a packed 32-bit address. Visits and Address are
 * helpers that enumerate a box and pack four octets.
 */
#include "core/ipaddress.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qm;

namespace {

struct ValidityCase
{
    const char *text;
    bool valid;
};

// The counter is 64-bit because total() reaches 2^32 for the widest box.
std::vector<std::uint32_t> Visits(const AddressBox &box)
{
    std::vector<std::uint32_t> addresses;
    for (std::uint64_t i = 0; i < box.total(); ++i)
        addresses.push_back(box.addressAt(i));
    return addresses;
}

// The first octet goes in the top byte; for example, Address(10,0,0,1) is 0x0A000001.
std::uint32_t Address(int a, int b, int c, int d)
{
    return std::uint32_t(a) << 24 | std::uint32_t(b) << 16 | std::uint32_t(c) << 8 | std::uint32_t(d);
}

} // namespace

TEST(IpAddress, IsValidOctet)
{
    // Leading blanks and a sign are accepted, but a trailing blank is not. "$" prefixes a hex
    // value and "007" reads as 7. Only 0..255 passes, so "-0" is valid and "$100" is not.
    const ValidityCase cases[] = {
        {"0", true},     {"255", true},  {"256", false}, {"-1", false}, {"", false},
        {" ", false},    {"  7", true},  {"7 ", false},  {"+7", true},  {"-0", true},
        {"+", false},    {"1a", false},  {"a", false},   {"007", true}, {"$FF", true},
        {"$100", false}, {"1.5", false}, {"99999999999", false},
    };
    for (const ValidityCase &c : cases)
        EXPECT_EQ(IsValidOctet(QString::fromLatin1(c.text)), c.valid) << '"' << c.text << '"';
    EXPECT_TRUE(IsValidOctets(QStringLiteral("10"), QStringLiteral("0"), QStringLiteral(" 0"), QStringLiteral("+1")));
    // A single empty octet makes the whole set invalid.
    EXPECT_FALSE(IsValidOctets(QStringLiteral("10"), QStringLiteral("0"), QString(), QStringLiteral("1")));
}

TEST(IpAddress, IsValidIP)
{
    const ValidityCase cases[] = {
        {"10.0.0.1", true},     {"0.0.0.0", true},     {"255.255.255.255", true},
        {"10.0.0", false},      {"10.0.0.1.5", false}, {"10..0.1", false},
        {"10.0.0.300", false},  {"", false},           {"...", false},
        {" 10.0.0.1", true},    {"10. 0.+0.1", true},  {"10.0.0.1 ", false},
        {"10.0.0.-1", false},   {"a.b.c.d", false},    {"10.0.0.1.", false},
    };
    for (const ValidityCase &c : cases)
        EXPECT_EQ(IsValidIP(QString::fromLatin1(c.text)), c.valid) << '"' << c.text << '"';
}

TEST(IpAddress, CanonicalFormIsRebuiltFromTheNumbers)
{
    EXPECT_EQ(CanonicalIP(QStringLiteral("10.0.0.1")), QStringLiteral("10.0.0.1"));
    // A leading blank would hide the address from the tree's caption parsing; trailing blanks too.
    EXPECT_EQ(CanonicalIP(QStringLiteral("  010.0.+0. 1 ")), QStringLiteral("10.0.0.1"));
    // "$A" reads as 10 and "-0" as 0, and the text is rebuilt without signs or leading zeros.
    EXPECT_EQ(CanonicalIP(QStringLiteral("192.168.$A.-0")), QStringLiteral("192.168.10.0"));
    EXPECT_FALSE(CanonicalIP(QStringLiteral("10.0.0")).has_value());
    EXPECT_FALSE(CanonicalIP(QStringLiteral("10.0.0.256")).has_value());
    EXPECT_FALSE(CanonicalIP(QStringLiteral("   ")).has_value());
}

TEST(IpAddress, BoxVisitsEveryOctetFromItsSmallerToItsLargerValue)
{
    // Start and end in either order, octet by octet.
    EXPECT_EQ(Visits(AddressBox({10, 0, 0, 5}, {10, 0, 0, 1})),
              (std::vector<std::uint32_t>{Address(10, 0, 0, 1), Address(10, 0, 0, 2), Address(10, 0, 0, 3),
                                          Address(10, 0, 0, 4), Address(10, 0, 0, 5)}));
    // A box, not the interval between the two addresses: octet 4 innermost.
    const AddressBox box({10, 0, 1, 200}, {10, 0, 2, 10});
    // Octet 3 takes 2 values (1..2) and octet 4 takes 191 values (10..200), which gives 382
    // addresses. Index 191 is 1*191+0, so it is the first address with octet 3 equal to 2.
    EXPECT_EQ(box.total(), 2u * 191u);
    EXPECT_EQ(box.addressAt(0), Address(10, 0, 1, 10));
    EXPECT_EQ(box.addressAt(190), Address(10, 0, 1, 200));
    EXPECT_EQ(box.addressAt(191), Address(10, 0, 2, 10));
    EXPECT_EQ(box.addressAt(381), Address(10, 0, 2, 200));
    // The widest box holds more addresses than 32 bits count.
    const AddressBox widest({0, 0, 0, 0}, {255, 255, 255, 255});
    // 2^32 addresses do not fit in 32 bits, so total() is 64-bit.
    EXPECT_EQ(widest.total(), 4294967296ull);
    EXPECT_EQ(widest.addressAt(widest.total() - 1), 0xFFFFFFFFu);
    // Every octet of this box spans 0..255, so an index equals the address it maps to.
    EXPECT_EQ(widest.addressAt(0x01020304), Address(1, 2, 3, 4));
    EXPECT_EQ(DottedAddress(Address(192, 168, 1, 20)), QStringLiteral("192.168.1.20"));
}

TEST(IpAddress, ProgressIsTheExactWholePercent)
{
    EXPECT_EQ(ScanProgressPercent(1, 3), 33);
    EXPECT_EQ(ScanProgressPercent(2, 3), 66);
    EXPECT_EQ(ScanProgressPercent(3, 3), 100);
    // Integer arithmetic gives 57*100/100 = 57 exactly.
    EXPECT_EQ(ScanProgressPercent(57, 100), 57);   // a double quotient gives 56
    // (2^32-1)*100 fits in 64 bits, and the division rounds down to 99 rather than up to 100.
    EXPECT_EQ(ScanProgressPercent(4294967295ull, 4294967296ull), 99);
}
