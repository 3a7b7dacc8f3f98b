/*
 * Checks the text forms of sizes, WMI date-times, kilobyte counts and boolean flags against fixed
 * inputs. BytesToSizeText runs over one boundary table twice, the second time with Qt's default
 * locale and the C numeric locale set to German, so its decimal point must not follow the locale.
 */
#include "inventory/formatters.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// Built as qint64, so products such as 100 * GiB stay in 64 bits.
constexpr qint64 MiB = qint64(1) << 20;
constexpr qint64 GiB = qint64(1) << 30;

struct SizeCase
{
    qint64 bytes;
    const char *text;
};

// Below one GiB the text is whole MiB, rounded half away from zero; from one GiB the decimals go
// from two to one to none at 10G and 100G. The step is picked before rounding: 10 * GiB - 1 is
// 9.999...G, which rounds to 10.00G and keeps two decimals.
const SizeCase SizeTextCases[] = {
    {0, "0M"},
    {1023, "0M"},
    {1024, "0M"},
    {524287, "0M"},
    {524288, "1M"},                 // half a MiB rounds up
    {3 * 524288, "2M"},             // 1.5 rounds up, not to even
    {5 * 524288, "3M"},             // 2.5 too
    {536870912, "512M"},
    {GiB - 1, "1024M"},
    {GiB, "1.00G"},
    {1610612736, "1.50G"},
    {10 * GiB - 1, "10.00G"},
    {10 * GiB, "10.0G"},
    {100 * GiB - 1, "100.0G"},
    {100 * GiB, "100G"},
    {2048 * GiB, "2048G"},
    {-MiB, "-1M"},
    {-524288, "-1M"},               // away from zero on the negative side as well
    {-1, "0M"},
};

} // namespace

TEST(BytesToSizeText, BoundaryTable)
{
    for (const SizeCase &c : SizeTextCases)
        EXPECT_EQ(BytesToSizeText(c.bytes).toStdString(), c.text) << c.bytes;
}

TEST(BytesToSizeText, SameUnderGermanLocale)
{
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // If the C library lacks this locale, setlocale fails and leaves LC_NUMERIC as it was, so only
    // Qt's locale is changed.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");   // where the C library has it
    for (const SizeCase &c : SizeTextCases)
        EXPECT_EQ(BytesToSizeText(c.bytes).toStdString(), c.text) << c.bytes;
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(old);
}

// Fourteen characters or more are cut at fixed places into date and time; fewer come back
// unchanged, as the thirteen-character case shows.
TEST(FormatWmiDateTime, CutsTheFirstFourteenCharactersByPosition)
{
    const struct
    {
        const char *input;
        const char *text;
    } cases[] = {
        {"20230115123456.000000+060", "2023-01-15 12:34:56"},
        {"20230115123456", "2023-01-15 12:34:56"},
        {"abcdefghijklmnop", "abcd-ef-gh ij:kl:mn"},   // nothing is tested, only cut up
        {"", ""},
        {"NULL", "NULL"},                               // too short: unchanged
        {"2023011512345", "2023011512345"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatWmiDateTime(QString::fromLatin1(c.input)).toStdString(), c.text) << c.input;
}

TEST(FormatKilobytesAndBooleanText, KeepTheirSpecialInputs)
{
    // Only the exact uppercase "NULL" passes unchanged; any other text, the empty one included,
    // gets the suffix.
    EXPECT_EQ(FormatKilobytes("NULL"), "NULL");
    EXPECT_EQ(FormatKilobytes("null"), "null kilobytes");
    EXPECT_EQ(FormatKilobytes(""), " kilobytes");
    EXPECT_EQ(FormatKilobytes("1024"), "1024 kilobytes");

    EXPECT_EQ(FormatBooleanText("0"), "FALSE");
    for (const char *other : {"1", "true", "false", "NULL", "", " 0", "00"})
        EXPECT_EQ(FormatBooleanText(QString::fromLatin1(other)), "TRUE") << other;
}
