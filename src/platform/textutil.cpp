/*
 * Three small text helpers: trimming codes 0 to 32 from both ends, turning control characters into
 * blanks, and a hand-written scanner that checks a text against the shape of a numeric literal.
 */
#include "platform/textutil.h"

namespace qm {

QString TrimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() <= 32)
        ++start;
    while (end > start && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(start, end - start);
}

QString SingleLine(const QString &text)
{
    QString line = text;
    for (QChar &c : line) {
        // DEL (0x7F) counts as a control character here; every code above it is kept as is.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    }
    return line;
}

bool IsBareNumber(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Steps over a run of decimal digits and gives its length.
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
            ++i;
        return i - start;
    };
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    qsizetype mantissa = digits();
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        mantissa += digits();
    }
    // Digits are counted on both sides of the point, so "." or "+" alone is refused while ".5" and
    // "5." pass.
    if (mantissa == 0)
        return false;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ++i;
        // An exponent needs at least one digit: "1e" and "1e+" fail.
        if (digits() == 0)
            return false;
    }
    // Anything left over fails: "1.2.3" stops at the second point, and "5 " stops at the blank.
    return i == n;
}

} // namespace qm
