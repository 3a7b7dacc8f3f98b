/*
 * Parses a 32-bit integer by hand in one pass. It skips leading spaces, takes at most one sign,
 * and picks base 16 after a "$" or "0x"/"0X" prefix. It then builds the digits into a 64-bit
 * magnitude that is checked against a limit after every digit, so an overlong text is refused
 * before anything can wrap.
 */
#include "platform/integerparse.h"

#include <limits>

namespace qm {

bool TryParseInteger(const QString &text, int &value)
{
    int i = 0;
    const int n = text.size();
    // Only the space character is skipped, not tabs; a trailing space reaches the digit loop and
    // makes the parse fail.
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && text.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text.at(i) == QLatin1Char('0')
               && (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // An empty text, or a sign or prefix with no digits after it, such as "-" or "$", is refused
    // here.
    if (i >= n)
        return false;
    qint64 magnitude = 0;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        int digit;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = c.unicode() - '0';
        else if (base == 16 && c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            digit = c.unicode() - 'a' + 10;
        else if (base == 16 && c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            digit = c.unicode() - 'A' + 10;
        else
            return false;
        magnitude = magnitude * base + digit;
        // Hexadecimal texts may use the full 32 bits (as "$FFFFFFFF" is -1); decimal ones may not.
        const qint64 limit = base == 16 ? qint64(std::numeric_limits<quint32>::max())
                                        : qint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
        // For decimal the limit is 2147483647, or 2147483648 with a minus so that "-2147483648"
        // parses; for hex it is 4294967295 whatever the sign.
        if (magnitude > limit)
            return false;
    }
    qint64 result = negative ? -magnitude : magnitude;
    // Example: "$FFFFFFFF" gives 4294967295, folded here to -1; "-$FFFFFFFF" gives -4294967295 and
    // fails the range check below.
    if (base == 16 && !negative && result > std::numeric_limits<int>::max())
        result = qint64(qint32(quint32(result)));
    if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max())
        return false;
    value = int(result);
    return true;
}

} // namespace qm
