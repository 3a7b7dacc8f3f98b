#pragma once

// IPv4 address texts as the computer dialogs take them: one octet, four octets, a dotted
// address, its canonical form, and the box of addresses between a start and an end address
// that the ping scan of the find dialog visits.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace qm {

// True exactly when the text reads as an integer from 0 to 255: leading blanks, a sign and the
// "$"/"0x" hexadecimal form are read as every number field of the program reads them; nothing
// may follow the digits; an empty text is no octet.
bool IsValidOctet(const QString &text);
// True when all four texts are valid octets.
bool IsValidOctets(const QString &a, const QString &b, const QString &c, const QString &d);
// Cuts the text at its dots (part 4 is everything after the third dot, so a fourth dot makes it
// invalid) and tests the four parts; fewer than three dots leave a part empty.
bool IsValidIP(const QString &text);

// The address rebuilt from its four numbers ("a.b.c.d" in decimal without leading zeros), after
// the surrounding blanks of the text are removed; nullopt when the trimmed text is no valid
// address. " 010.0.0.+1 " gives "10.0.0.1".
std::optional<QString> CanonicalIP(const QString &text);

// The numbers of four octet texts (each must be a valid octet).
std::optional<std::array<int, 4>> OctetValues(const QString &a, const QString &b, const QString &c, const QString &d);

// An address in host byte order as its dotted text.
QString DottedAddress(std::uint32_t address);

// The box of addresses o1.o2.o3.o4 with low[k] <= ok <= high[k] for every octet k, where low[k]
// and high[k] are the smaller and the larger of octet k of the two corner addresses: it is not
// the interval between the two addresses. Addresses are visited octet 1 outermost, octet 4
// innermost, each ascending.
class AddressBox
{
public:
    AddressBox(const std::array<int, 4> &from, const std::array<int, 4> &to);

    // The number of addresses (up to 256 to the fourth power, which 32 bits do not hold).
    std::uint64_t total() const { return m_total; }
    // The address visited at position index (0-based, below total()), host byte order.
    std::uint32_t addressAt(std::uint64_t index) const;

private:
    std::array<int, 4> m_low{};
    std::array<int, 4> m_span{};   // high - low + 1
    std::uint64_t m_total = 0;
};

// The progress of a scan after `count` of `total` addresses: floor(count / total * 100), exact
// (so 100 after the last address).
int ScanProgressPercent(std::uint64_t count, std::uint64_t total);

} // namespace qm
