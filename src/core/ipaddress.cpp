/*
 * Validates and converts dotted IPv4 texts. OctetValue checks each part, AddressParts cuts a text
 * at its first three dots, and the four numbers are packed into a host-order 32-bit value that
 * DottedAddress prints. AddressBox turns two corner addresses into a mixed-radix counter over the
 * per-octet ranges, so a scan can walk positions 0 to total()-1 through addressAt.
 */
#include "core/ipaddress.h"

#include "platform/integerparse.h"

#include <QStringList>

#include <algorithm>

namespace qm {

namespace {

std::optional<int> OctetValue(const QString &text)
{
    int value = 0;
    // The empty test comes first, so an empty part never reaches the parser; value is returned
    // only after the parse succeeds and the 0 to 255 check passes.
    if (text.isEmpty() || !TryParseInteger(text, value) || value < 0 || value > 255)
        return std::nullopt;
    return value;
}

// The four parts of an address text: before the first dot, between the first and the second,
// between the second and the third, and everything after the third.
std::optional<std::array<QString, 4>> AddressParts(const QString &text)
{
    std::array<QString, 4> parts;
    int start = 0;
    for (int k = 0; k < 3; ++k) {
        const int dot = text.indexOf(QLatin1Char('.'), start);
        if (dot < 0)
            return std::nullopt;
        parts[k] = text.mid(start, dot - start);
        start = dot + 1;
    }
    // Dots past the third stay inside part 3, so "1.2.3.4.5" leaves "4.5" for the octet test.
    parts[3] = text.mid(start);
    return parts;
}

std::optional<std::array<int, 4>> AddressValues(const QString &text)
{
    const auto parts = AddressParts(text);
    if (!parts)
        return std::nullopt;
    return OctetValues((*parts)[0], (*parts)[1], (*parts)[2], (*parts)[3]);
}

} // namespace

bool IsValidOctet(const QString &text)
{
    return OctetValue(text).has_value();
}

bool IsValidOctets(const QString &a, const QString &b, const QString &c, const QString &d)
{
    return OctetValues(a, b, c, d).has_value();
}

bool IsValidIP(const QString &text)
{
    return AddressValues(text).has_value();
}

std::optional<std::array<int, 4>> OctetValues(const QString &a, const QString &b, const QString &c, const QString &d)
{
    std::array<int, 4> values{};
    const QString *texts[] = {&a, &b, &c, &d};
    for (int k = 0; k < 4; ++k) {
        const auto value = OctetValue(*texts[k]);
        if (!value)
            return std::nullopt;
        values[k] = *value;
    }
    return values;
}

std::optional<QString> CanonicalIP(const QString &text)
{
    const auto values = AddressValues(text.trimmed());
    if (!values)
        return std::nullopt;
    return DottedAddress(std::uint32_t((*values)[0]) << 24 | std::uint32_t((*values)[1]) << 16
                         | std::uint32_t((*values)[2]) << 8 | std::uint32_t((*values)[3]));
}

QString DottedAddress(std::uint32_t address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

AddressBox::AddressBox(const std::array<int, 4> &from, const std::array<int, 4> &to)
{
    m_total = 1;
    for (int k = 0; k < 4; ++k) {
        m_low[k] = std::min(from[k], to[k]);
        // Each span is at least 1 whichever corner is larger, and the product of four spans is at
        // most 256^4, which fits in 64 bits.
        m_span[k] = std::max(from[k], to[k]) - m_low[k] + 1;
        m_total *= std::uint64_t(m_span[k]);
    }
}

std::uint32_t AddressBox::addressAt(std::uint64_t index) const
{
    std::uint32_t address = 0;
    std::uint32_t shift = 0;
    for (int k = 3; k >= 0; --k) {
        const std::uint64_t span = std::uint64_t(m_span[k]);
        address |= std::uint32_t(m_low[k] + int(index % span)) << shift;
        index /= span;
        shift += 8;
    }
    return address;
}

int ScanProgressPercent(std::uint64_t count, std::uint64_t total)
{
    // In integers: a double quotient misses whole percents (57 of 100 would give 56).
    return total == 0 ? 0 : int(count * 100 / total);
}

} // namespace qm
