/*
 * Checks FormatByteSize against a boundary table, once as is and once under a German locale, and
 * checks ScaledFixedPointText, which turns an integer shifted right into fixed-point text rounded
 * half away from zero. LocaleGuard sets Qt's default and the C numeric locale on construction and
 * puts them back on destruction, so they are restored even when an assertion leaves the test
 * early.
 */
#include "platform/formatbytesize.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>
#include <limits>

using qm::FormatByteSize;
using qm::ScaledFixedPointText;

namespace {

// qint64 constants, so 100 * GiB and the like do not overflow int.
constexpr qint64 KiB = qint64(1) << 10;
constexpr qint64 MiB = qint64(1) << 20;
constexpr qint64 GiB = qint64(1) << 30;

struct SizeCase
{
    qint64 bytes;
    const char *text;
};

// Every step of the formatter on both sides of its threshold, halves, and the extremes.
const SizeCase ByteSizeCases[] = {
    {0, "0"},
    {1, "1"},
    {1023, "1023"},
    {KiB, "1.00K"},
    {KiB + 5, "1.00K"},             // 1.0048828125
    {KiB + 6, "1.01K"},             // 1.005859375
    {1535, "1.50K"},
    {10 * KiB - 1, "10.00K"},       // 9.999 rounds up within its step
    {10 * KiB, "10.0K"},
    {10 * KiB + 51, "10.0K"},       // 10.0498...
    {10 * KiB + 52, "10.1K"},       // 10.0507...
    {100 * KiB - 1, "100.0K"},
    {100 * KiB, "100K"},
    {100 * KiB + 512, "101K"},      // 100.5: the half goes up
    {MiB - 1, "1024K"},
    {MiB, "1.00M"},
    {524288 * 3, "1.50M"},
    {10 * MiB, "10.0M"},
    {100 * MiB, "100M"},
    {100 * MiB + 524288, "101M"},
    {GiB - 1, "1024M"},
    {GiB, "1.00G"},
    {GiB + 5368709, "1.00G"},       // 1.004999...
    {GiB + 5368710, "1.01G"},       // 1.005000...
    {10 * GiB, "10.0G"},
    {80000000000LL, "74.5G"},
    {100 * GiB - 1, "100.0G"},
    {100 * GiB, "100G"},
    {2048 * GiB, "2048G"},
    {std::numeric_limits<qint64>::max(), "8589934592G"},
    {-5, "-5"},
    {-KiB, "-1024"},
};

class LocaleGuard
{
public:
    explicit LocaleGuard(const QLocale &locale)
        : m_old(QLocale())
    {
        QLocale::setDefault(locale);
        // Where the C library lacks this locale, setlocale fails and leaves the numeric locale
        // unchanged.
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");   // where the C library has it
    }
    ~LocaleGuard()
    {
        QLocale::setDefault(m_old);
        // Sets "C" rather than the earlier C numeric locale, which was never saved.
        std::setlocale(LC_NUMERIC, "C");
    }

private:
    QLocale m_old;
};

} // namespace

// Below 1024 the count shows as plain bytes, then each unit has two decimals below 10, one below
// 100 and none from 100 on, the step being picked before rounding: 10 * KiB - 1 is 9.999K, which
// rounds to 10.00K. Negative counts stay in bytes, so -KiB is -1024, and the largest qint64 comes
// out exactly as 8589934592G.
TEST(FormatByteSize, BoundaryTable)
{
    for (const SizeCase &c : ByteSizeCases)
        EXPECT_EQ(FormatByteSize(c.bytes).toStdString(), c.text) << c.bytes;
}

TEST(FormatByteSize, SameUnderGermanLocale)
{
    LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    for (const SizeCase &c : ByteSizeCases)
        EXPECT_EQ(FormatByteSize(c.bytes).toStdString(), c.text) << c.bytes;
}

TEST(ScaledFixedPointText, RoundsHalvesAwayFromZeroExactly)
{
    struct Case
    {
        qint64 count;
        // The count is divided by 2 to this power.
        int shift;
        int decimals;
        const char *text;
    };
    // Halves round away from zero on both sides: 9 >> 3 is 1.125, which gives 1.13 to two
    // decimals, and -9 gives -1.13. The last two cases need exact integer work, since a double
    // cannot hold 2^53 + 1.
    const Case cases[] = {
        {1, 1, 0, "1"},                  // 0.5
        {5, 1, 0, "3"},                  // 2.5, where printf gives 2
        {-1, 1, 0, "-1"},                // -0.5
        {-1, 2, 0, "0"},                 // -0.25 rounds to zero without a sign
        {9, 3, 2, "1.13"},               // 1.125
        {-9, 3, 2, "-1.13"},
        {1, 10, 3, "0.001"},             // leading zeros of the fraction are kept
        {std::numeric_limits<qint64>::min(), 0, 2, "-9223372036854775808.00"},
        {(qint64(1) << 53) + 1, 0, 0, "9007199254740993"},   // beyond a double's precision
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScaledFixedPointText(c.count, c.shift, c.decimals).toStdString(), c.text)
            << c.count << " >> " << c.shift;
}
