/*
 * Table-driven tests of the text normalizers used when inventory values become SQL text. Each case
 * carries a name that is printed when its comparison fails. The cases pin exact edges: which
 * spellings count as flags, which characters CleanSqlText replaces or escapes, and where
 * LimitText256 cuts and trims.
 */
#include "collect/inventory/normalizers.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

struct TextCase
{
    // Printed with a failed comparison to name the case.
    const char *name;
    QString input;
    QString expected;
};

QString Repeat(QChar ch, int count)
{
    return QString(count, ch);
}

// "a".."z" repeated up to the given length: no character is a blank.
QString Letters(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text.append(QChar(u'a' + i % 26));
    return text;
}

} // namespace

// Only ASCII spellings of empty, null, false and true, in any letter case, are mapped, to 0 or 1.
// Any other text, including one with surrounding blanks, comes back unchanged.
TEST(Normalizers, NormalizeFlag)
{
    const TextCase cases[] = {
        {"empty", "", "0"},
        {"null lower", "null", "0"},
        {"null upper", "NULL", "0"},
        {"null mixed", "Null", "0"},
        {"false lower", "false", "0"},
        {"false upper", "FALSE", "0"},
        {"false mixed", "False", "0"},
        {"true lower", "true", "1"},
        {"true upper", "TRUE", "1"},
        {"true mixed", "True", "1"},
        {"number", "12", "12"},
        {"negative", "-1", "-1"},
        {"zero", "0", "0"},
        {"one", "1", "1"},
        {"decimal", "3.5", "3.5"},
        {"leading blank not trimmed", " true", " true"},
        {"trailing blank not trimmed", "null ", "null "},
        {"other word kept with its capitals", "Yes", "Yes"},
        // Unicode case folding would make these "false" and "null": not here.
        {"long s is no s", QStringLiteral("fal\u017Fe"), QStringLiteral("fal\u017Fe")},
        {"fullwidth is no ascii", QStringLiteral("\uFF4E\uFF55\uFF4C\uFF4C"), QStringLiteral("\uFF4E\uFF55\uFF4C\uFF4C")},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(NormalizeFlag(c.input), c.expected) << c.name;
}

// Semicolon, colon, both quotes and \n \r \t \b \x1A become spaces. A backslash is doubled and %
// and _ each get a backslash before them. In the "\\%" case, the backslash becomes two and the
// percent adds a third, giving three backslashes and a percent sign.
TEST(Normalizers, CleanSqlText)
{
    const TextCase cases[] = {
        {"drive path", "C:\\WINDOWS", "C \\\\WINDOWS"},
        {"percent and underscore", "50%_off", "50\\%\\_off"},
        {"separators and quotes", "a;b:c'd\"e", "a b c d e"},
        {"control characters", QStringLiteral("a\nb\rc\td\be\x1A" "f"), "a b c d e f"},
        {"nothing to replace", "Microsoft Windows 10 Pro", "Microsoft Windows 10 Pro"},
        {"empty", "", ""},
        // The backslash of a "\%" already in the value is doubled; the one added before the
        // percent sign stays single.
        {"backslash before percent", "\\%", "\\\\\\%"},
        {"backslash before underscore", "x\\_y", "x\\\\\\_y"},
        {"other control characters stay", QStringLiteral("a\x01" "b\x1B" "c"), QStringLiteral("a\x01" "b\x1B" "c")},
        {"non-ascii kept", QStringLiteral("Gr\u00FC\u00DFe \u65E5\u672C"), QStringLiteral("Gr\u00FC\u00DFe \u65E5\u672C")},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(CleanSqlText(c.input), c.expected) << c.name;
}

TEST(Normalizers, CleanSqlTextLeavesNothingThatEndsAQuotedValue)
{
    QString all;
    // All 128 ASCII code units, so every replacement and escape rule is hit at least once.
    for (char16_t c = 0; c < 128; ++c)
        all.append(QChar(c));
    const QString cleaned = CleanSqlText(all);
    EXPECT_FALSE(cleaned.contains(QLatin1Char('"')));
    EXPECT_FALSE(cleaned.contains(QLatin1Char('\'')));
    // Every backslash stands in a pair or before "%" or "_": none can escape a closing quote.
    for (qsizetype i = 0; i < cleaned.size(); ++i) {
        if (cleaned.at(i) != QLatin1Char('\\'))
            continue;
        ASSERT_LT(i + 1, cleaned.size());
        const QChar next = cleaned.at(i + 1);
        EXPECT_TRUE(next == QLatin1Char('\\') || next == QLatin1Char('%') || next == QLatin1Char('_'));
        // Skips the partner so that the second of a pair is not read as a new backslash.
        ++i;
    }
}

TEST(Normalizers, LimitText256)
{
    // A text of up to 256 characters is returned as it is, even with blanks at either end.
    const QString blanks256 = Letters(250) + Repeat(QLatin1Char(' '), 6);
    const QString blankAt256 = Letters(255) + QLatin1Char(' ') + QLatin1Char('z');
    const QString leadingBlanks300 = QStringLiteral("  ") + Letters(298);
    const QString controlsAround = QStringLiteral("\t\x01") + Letters(254) + QStringLiteral("\n\r") + Letters(10);
    const QString surrogatePair = QStringLiteral("\U0001F600");
    const QString wide = Repeat(QLatin1Char('x'), 255) + surrogatePair + Letters(5);

    // Longer text is cut to 256 characters first and trimmed afterwards. So 2 blanks plus 298
    // letters keep the blanks and 254 letters, and then lose the blanks. A blank left at position
    // 256 is trimmed, giving 255.
    const TextCase cases[] = {
        {"exactly 256 ending in blanks stays", blanks256, blanks256},
        {"short text keeps its blanks", "  Foo  ", "  Foo  "},
        {"empty", "", ""},
        {"257 with a blank at 256 gives 255", blankAt256, Letters(255)},
        {"300 with two leading blanks gives characters 3 to 256", leadingBlanks300, Letters(254)},
        {"control characters count as blanks", controlsAround, Letters(254)},
        {"blanks inside stay", Letters(100) + QStringLiteral("   ") + Letters(200),
         Letters(100) + QStringLiteral("   ") + Letters(153)},
        // A character outside the BMP is one character: cut after it, never inside it.
        {"surrogate pair is one character", wide, Repeat(QLatin1Char('x'), 255) + surrogatePair},
        {"256 characters in 257 UTF-16 units stay", Repeat(QLatin1Char('x'), 255) + surrogatePair,
         Repeat(QLatin1Char('x'), 255) + surrogatePair},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(LimitText256(c.input), c.expected) << c.name;
}

// Lower-case or all-capital spellings are false for both checks, and "AutoUpdate" counts, so the
// words are matched case-sensitively and need not start a word. Service Pack and Hotfix are names
// only, not release types.
TEST(Normalizers, UpdateClassifiers)
{
    struct Case
    {
        const char *text;
        bool name;          // IsUpdateName
        bool releaseType;   // IsUpdateReleaseType
    };
    const Case cases[] = {
        {"Security Update for Windows (KB123)", true, true},
        {"Windows XP Service Pack 3", true, false},
        {"Hotfix for .NET Framework", true, false},
        {"AutoUpdate Helper", true, true},
        {"Update", true, true},
        {"Software Update", true, true},
        {"Update Rollup", true, true},
        {"Service Pack", true, false},
        {"Hotfix", true, false},
        {"windows update agent", false, false},
        {"HOTFIX 42", false, false},
        {"service pack 2", false, false},
        {"Mozilla Firefox", false, false},
        {"", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IsUpdateName(QString::fromUtf8(c.text)), c.name) << c.text;
        EXPECT_EQ(IsUpdateReleaseType(QString::fromUtf8(c.text)), c.releaseType) << c.text;
    }
}

// Space, slash and backslash each become an underscore. Other punctuation, tabs and non-ASCII
// letters stay.
TEST(Normalizers, ReplaceSeparators)
{
    const TextCase cases[] = {
        {"all three", "a b/c\\d", "a_b_c_d"},
        {"leading blank of a record name", " 1394_Controller", "_1394_Controller"},
        {"other characters stay", QStringLiteral("x\ty.z-\u00E9"), QStringLiteral("x\ty.z-\u00E9")},
        {"empty", "", ""},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(ReplaceSeparators(c.input), c.expected) << c.name;
}
