/*
 * Checks the helpers that build and take apart computer node captions of the form "address
 * [state]", plus the parsing of an active flag and of integer text. Each test walks a table of
 * cases and prints the input in quotes on failure, so leading and trailing blanks stay visible.
 * The caption test sets the shared ServerIPAddress global and restores it afterwards.
 */
#include "core/texthelpers.h"

#include "core/localsystem.h"
#include "core/messages.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

// One input and its expected output, both read as Latin-1 text.
struct TextCase
{
    const char *text;
    const char *expected;
};

} // namespace

// The cases show that FirstWord splits only at the first space, not at tabs, and trims what comes
// before it. Text without a space is returned untouched, and a leading space yields an empty word.
TEST(TextHelpers, FirstWord)
{
    const TextCase cases[] = {
        {"192.168.1.20 localhost [Active]", "192.168.1.20"},
        {"192.168.1.5 [Processing]", "192.168.1.5"},
        {"ALL PC", "ALL"},
        {" 192.168.1.20 [Active]", ""},              // begins with a blank
        {"", ""},
        {"10.0.0.1", "10.0.0.1"},                    // no blank: the whole text
        {"\t10.0.0.1\t", "\t10.0.0.1\t"},            // no blank: unchanged, tabs included
        {"\t10.0.0.1\t [Fail]", "10.0.0.1"},         // before the blank: trimmed
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(FirstWord(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected)) << '"' << c.text << '"';
}

// The result is the trimmed text between the first "[" and the first "]" after it, and only the
// first pair counts. Without a "[", without a later "]", or with an empty pair, the result is
// empty.
TEST(TextHelpers, TextInBrackets)
{
    const TextCase cases[] = {
        {"192.168.1.20 [Processing]", "Processing"},
        {"192.168.1.20 localhost [Active]", "Active"},
        {"ALL PC", ""},
        {"", ""},
        {"10.0.0.1 ] [Active", ""},                  // the only "]" before the "["
        {"10.0.0.1 [Active", ""},                    // no "]"
        {"10.0.0.1 [ Retry ]", "Retry"},
        {"10.0.0.1 [Fail] [Success]", "Fail"},       // the first pair
        {"10.0.0.1 []", ""},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(TextInBrackets(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected)) << '"' << c.text << '"';
}

// Both functions see the same input. ParseActiveFlag is Active only for the value 1, with leading
// blanks, "+" or "$" allowed. IsInteger accepts leading blanks, a sign, "$" before hex digits and
// the full signed 32-bit range. A trailing blank, letters among the digits, a lone "-" or
// 2147483648 make both reject the text.
TEST(TextHelpers, ParseActiveFlagAndIsInteger)
{
    struct Case
    {
        const char *text;
        int activeFlag;
        bool isInteger;
    };
    const Case cases[] = {
        {"1", ComputerStatusActive, true},
        {" 1", ComputerStatusActive, true},
        {"+1", ComputerStatusActive, true},
        {"$1", ComputerStatusActive, true},
        {"0", ComputerStatusInactive, true},
        {"2", ComputerStatusInactive, true},
        {"-1", ComputerStatusInactive, true},
        {"", ComputerStatusInactive, false},
        {"yes", ComputerStatusInactive, false},
        {"1 ", ComputerStatusInactive, false},       // trailing blank
        {"3306", ComputerStatusInactive, true},
        {" 42", ComputerStatusInactive, true},
        {"42 ", ComputerStatusInactive, false},
        {"33a6", ComputerStatusInactive, false},
        {"$FF", ComputerStatusInactive, true},
        {"2147483647", ComputerStatusInactive, true},
        {"-2147483648", ComputerStatusInactive, true},
        {"2147483648", ComputerStatusInactive, false},   // beyond 32 bits
        {"-", ComputerStatusInactive, false},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(ParseActiveFlag(text), c.activeFlag) << '"' << c.text << '"';
        EXPECT_EQ(IsInteger(text), c.isInteger) << '"' << c.text << '"';
    }
}

// The global is saved first because ComputerNodeCaption compares each address against it. The
// EXPECT checks do not abort the test, so the restore at the end always runs.
TEST(TextHelpers, ComputerNodeCaptionRoundTrips)
{
    const QString saved = ServerIPAddress;
    // "localhost" is inserted only for an exact match with this value. The ".20" case shows that a
    // longer address starting with it gets no marker.
    ServerIPAddress = QStringLiteral("192.168.1.2");
    struct Case
    {
        const char *address;
        const char *state;
        const char *caption;
    };
    const Case cases[] = {
        {"192.168.1.5", "Active", "192.168.1.5 [Active]"},
        {"192.168.1.2", "Active", "192.168.1.2 localhost [Active]"},
        {"192.168.1.2", "Processing", "192.168.1.2 localhost [Processing]"},
        {"192.168.1.20", "Fail", "192.168.1.20 [Fail]"},   // starts like this machine's address
    };
    // Each caption must also parse back: FirstWord returns the address even with "localhost" in
    // between, and TextInBrackets returns the state.
    for (const Case &c : cases) {
        const QString caption = ComputerNodeCaption(QString::fromLatin1(c.address), QString::fromLatin1(c.state));
        EXPECT_EQ(caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(FirstWord(caption), QString::fromLatin1(c.address));
        EXPECT_EQ(TextInBrackets(caption), QString::fromLatin1(c.state));
    }
    // Puts the global back so later tests see its earlier value.
    ServerIPAddress = saved;
}
