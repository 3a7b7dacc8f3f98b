/*
 * Turns byte counts into short size texts: FormatByteSize picks a unit and precision from its
 * threshold table and hands them to ScaledFixedPointText, which does the exact rounded division
 * and builds the text.
 */
#include "platform/formatbytesize.h"

namespace qm {

QString ScaledFixedPointText(qint64 count, int shift, int decimals)
{
    Q_ASSERT(shift >= 0 && shift < 63 && decimals >= 0 && decimals <= 9);
    const bool negative = count < 0;
    // Negating in unsigned arithmetic gives the magnitude even for the smallest qint64.
    const quint64 magnitude = negative ? quint64(0) - quint64(count) : quint64(count);
    quint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;

    // magnitude * 10^decimals / 2^shift, rounded half up on the magnitude (so away from
    // zero for the signed value); 128 bits hold every intermediate value.
    unsigned __int128 scaled = static_cast<unsigned __int128>(magnitude) * scale;
    // Example: 80,000,000,000 with shift 30 and 1 decimal gives 800,000,000,000 / 2^30 ≈ 745.06,
    // which rounds to 745 and prints as "74.5".
    if (shift > 0)
        scaled = (scaled + (static_cast<unsigned __int128>(1) << (shift - 1))) >> shift;

    const quint64 whole = static_cast<quint64>(scaled / scale);
    const quint64 fraction = static_cast<quint64>(scaled % scale);
    QString text;
    // A negative value that rounds to zero prints without "-".
    if (negative && scaled != 0)
        text += QLatin1Char('-');
    text += QString::number(whole);
    if (decimals > 0)
        text += QLatin1Char('.') + QString::number(fraction).rightJustified(decimals, QLatin1Char('0'));
    return text;
}

QString FormatByteSize(qint64 count)
{
    struct Step
    {
        qint64 from;
        int shift;
        int decimals;
        char unit;
    };
    static constexpr qint64 KiB = qint64(1) << 10;
    static constexpr qint64 MiB = qint64(1) << 20;
    static constexpr qint64 GiB = qint64(1) << 30;
    static constexpr Step steps[] = {
        {100 * GiB, 30, 0, 'G'}, {10 * GiB, 30, 1, 'G'}, {GiB, 30, 2, 'G'},
        {100 * MiB, 20, 0, 'M'}, {10 * MiB, 20, 1, 'M'}, {MiB, 20, 2, 'M'},
        {100 * KiB, 10, 0, 'K'}, {10 * KiB, 10, 1, 'K'}, {KiB, 10, 2, 'K'},
    };
    // Thresholds run from the largest down, so the first match decides. A negative count matches
    // none.
    for (const Step &step : steps) {
        if (count >= step.from)
            return ScaledFixedPointText(count, step.shift, step.decimals) + QLatin1Char(step.unit);
    }
    return ScaledFixedPointText(count, 0, 0);
}

} // namespace qm
