/*
 * Turns stored inventory texts into display text: byte counts into G or M, CIM date-times by fixed
 * character positions, and kilobyte and flag fields by exact text tests.
 */
#include "inventory/formatters.h"

#include "platform/formatbytesize.h"

namespace qm {

QString BytesToSizeText(qint64 bytes)
{
    constexpr qint64 GiB = qint64(1) << 30;
    // The thresholds are multiples of 2^30, so exactly 100 GiB already takes the whole-G branch.
    if (bytes >= 100 * GiB)
        return ScaledFixedPointText(bytes, 30, 0) + QLatin1Char('G');
    if (bytes >= 10 * GiB)
        return ScaledFixedPointText(bytes, 30, 1) + QLatin1Char('G');
    if (bytes >= GiB)
        return ScaledFixedPointText(bytes, 30, 2) + QLatin1Char('G');
    return ScaledFixedPointText(bytes, 20, 0) + QLatin1Char('M');
}

QString FormatWmiDateTime(const QString &text)
{
    if (text.size() < 14)
        return text;
    return text.mid(0, 4) + QLatin1Char('-') + text.mid(4, 2) + QLatin1Char('-') + text.mid(6, 2)
        + QLatin1Char(' ') + text.mid(8, 2) + QLatin1Char(':') + text.mid(10, 2) + QLatin1Char(':')
        + text.mid(12, 2);
}

QString FormatKilobytes(const QString &text)
{
    if (text == QLatin1String("NULL"))
        return text;
    return text + QLatin1String(" kilobytes");
}

QString FormatBooleanText(const QString &text)
{
    // Only the exact text "0" is false; "", " 0" or "false" all give "TRUE".
    return text == QLatin1String("0") ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
}

} // namespace qm
