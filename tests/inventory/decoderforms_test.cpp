#include "inventory/decoderforms.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

// A small table in the shape of the real ones: a, b = 1, 2; a range row; a two-digit key.
constexpr CodeRow Codes[] = {
    {"1", "One"},
    {"2", "Two"},
    {"4", "Four"},
    {"1", "Second one"},       // never reached: the first equal key wins
    {"10", "Ten to twelve", "12"},
    {"00", "Zero zero"},
};

std::string Scalar(const char *value)
{
    return DecodeScalarForm(Codes, QString::fromLatin1(value)).toStdString();
}

std::string List(const char *list, const char *mode)
{
    return DecodeListForm(Codes, QString::fromLatin1(list), QString::fromLatin1(mode)).toStdString();
}

} // namespace

TEST(DecoderForms, ScalarComparesWholeTextsExactly)
{
    const struct
    {
        const char *value;
        const char *text;
    } cases[] = {
        {"1", "One"},   {"2", "Two"},   {"00", "Zero zero"},
        {"01", "01"},   {" 1", " 1"},   {"1 ", "1 "},   {"1.0", "1.0"},  {"0x1", "0x1"},
        {"", ""},       {"NULL", "NULL"}, {"0", "0"},
        {"3", "3"},                     // a bit mask of two bits is not split
        {"10", "Ten to twelve"}, {"11", "Ten to twelve"}, {"12", "Ten to twelve"},
        {"9", "9"},     {"13", "13"},   {"011", "011"}, {"+11", "+11"}, {"-11", "-11"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Scalar(c.value), c.text) << '"' << c.value << '"';
}

TEST(DecoderForms, ListJoinsByModeAndKeepsEmptyEntriesAfterTheFirst)
{
    const struct
    {
        const char *list;
        const char *mode;
        const char *text;
    } cases[] = {
        {"1|2", "Memo", "One\r\nTwo"},
        {"1|2", "HTML", "One<br>Two"},
        {"1|2", "memo", "One | Two"},          // modes are compared exactly
        {"1|2", "", "One | Two"},
        {"9|1", "Memo", "One"},                // unmatched before the first match: no trace
        {"9|9|1|2", "HTML", "One<br>Two"},
        {"1|9|2", "Memo", "One\r\n\r\nTwo"},   // unmatched after it: an empty entry
        {"1|", "Memo", "One\r\n"},             // a trailing "|" is one more empty element
        {"1|2|", "HTML", "One<br>Two<br>"},
        {"", "Memo", ""},
        {"9", "HTML", ""},
        {"NULL", "HTML", ""},
        {"1 |2", "HTML", "Two"},               // elements are not trimmed
        {"|1", "Memo", "One"},
        {"11|4", "Memo", "Ten to twelve\r\nFour"},
        {"4|13", "Memo", "Four\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(List(c.list, c.mode), c.text) << '"' << c.list << "\" in mode \"" << c.mode << '"';
}
