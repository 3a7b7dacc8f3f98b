/*
 * Checks the message table, word lists, fixed constants and inventory category table against exact
 * expected values. The message texts are compared character for character, so any edit to a
 * constant's wording breaks this test. The long HTML and spreadsheet fragments are checked only at
 * their beginnings, ends and key parts. Two formatting helpers are checked for where they put
 * their argument. The category table is checked for its size, fixed order and default visibility.
 */
#include "core/categories.h"
#include "core/messages.h"

#include <gtest/gtest.h>

using namespace qm;

TEST(MessageTable, TextsStandCharacterForCharacter)
{
    // Each pair holds the constant as the program sees it and the exact expected text, read as
    // UTF-8 so both sides are QStrings.
    const std::pair<QString, const char *> cases[] = {
        {ERR00001, "ERR00001 : The application is already startup."},
        {ERR00101, "ERR00101 : Connot make connection to MySQL database."},
        {ERR00105, "ERR00105 : Cannot create MySQL table [%s]."},
        {ERR00107, "ERR00107 : Cannot create MySQL date [%s]."},
        {ERR00207, "ERR00207 : Report/data directory not found."},
        {ERR00302, "ERR00302 : Winsock is not initialised."},
        {ERR01201, "ERR01201 : Cannot free results resources."},
        {MsgFirstStartPatience, "Please be patient, it may take a few second for first start."},
        {MsgImportPatience, "Please be patient... it will take a few second to import file %s."},
        {MsgScheduleOnePerDay, "Please note that it assumes only one checking everyday."},
        {MsgSelectReport, "Please select any default or customerized report."},
        {MsgConfirmDeleteReportFile, "Do you confirm to delete this file "},
        {MsgGroupDeleted, "The contact person has been deleted."},
        {MsgInvalidInteger, "%s is invalid integer or empty."},
    };
    for (const auto &[actual, expected] : cases)
        EXPECT_EQ(actual, QString::fromUtf8(expected));
}

TEST(MessageTable, WordListsAndConstants)
{
    // The order of both lists counts, because QStringList equality compares position by position.
    EXPECT_EQ(RetrieveMethods, QStringList({"local", "wmi", "tcp"}));
    EXPECT_EQ(StatusWords, QStringList({"Processing", "Success", "Fail", "Retry", "Active", "Inactive"}));
    EXPECT_EQ(ComputerStatusActive, 1);
    EXPECT_EQ(ComputerStatusInactive, 0);
    // The row colour is checked as exact RGB components, not as a name.
    EXPECT_EQ(RowColor, QColor(0xCE, 0xF0, 0xD0));
    EXPECT_TRUE(QString::fromLatin1(MakerWebHost).endsWith(".invalid"));
}

TEST(MessageTable, LongTextsOfReportsAndExports)
{
    // Only the start, one inner part and the end of the header are compared, so the title and
    // other middle text may change without failing here.
    const QString header = QString::fromUtf8(ReportPageHeader);
    EXPECT_TRUE(header.startsWith("<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>"));
    EXPECT_TRUE(header.contains("<link rel=\"stylesheet\" type=\"text/css\" href=\"images/styles.css\" title=\"default\"></head><body>"));
    EXPECT_TRUE(header.endsWith("<td><img src=\"images/logo.gif\" border=\"0\"></td><td></td></tr></table>"));
    EXPECT_TRUE(QString::fromUtf8(ReportPageFooter).endsWith("</span></div></body></html>"));
    EXPECT_TRUE(QString::fromUtf8(SpreadsheetXmlHeader).contains("\"  xmlns:x=\"urn:schemas-microsoft-com:office:excel\"  xmlns:ss="));
    EXPECT_EQ(QString::fromUtf8(SpreadsheetXmlFooter), "</Table></Worksheet></Workbook>");

}

TEST(MessageTable, Formats)
{
    // WithFailure keeps the message and appends " : " plus the failure detail, e.g. ERR00203 plus
    // "disk full".
    EXPECT_EQ(WithFailure(ERR00203, "disk full"), "ERR00203 : System init file not found. : disk full");
    // FormatMessage puts its argument where the template has %s: "%s is invalid integer or empty."
    // with "Database Port" gives "Database Port is invalid integer or empty."
    EXPECT_EQ(FormatMessage(MsgInvalidInteger, "Database Port"), "Database Port is invalid integer or empty.");
    EXPECT_EQ(FormatMessage(ERR00105, "computer"), "ERR00105 : Cannot create MySQL table [computer].");
}

TEST(InventoryCategories, FixedOrderAndNames)
{
    // ASSERT stops the test here if the size differs, so the indexed reads below never go past the
    // table's end.
    ASSERT_EQ(CategorySpecs.size(), 33u);
    EXPECT_STREQ(CategorySpecs[0].Table, "ci_operatingsystem");
    EXPECT_STREQ(CategorySpecs[19].DisplayName, "Modem");
    EXPECT_STREQ(CategorySpecs[19].Table, "ci_potsmoderm");
    EXPECT_STREQ(CategorySpecs[25].Key, "1394Controller");
    EXPECT_STREQ(CategorySpecs[32].RecordType, "Win32_Battery");
    int shown = 0;
    for (const auto &info : CategorySpecs)
        shown += info.ShowDefault ? 1 : 0;
    // Exactly 14 of the 33 categories are marked ShowDefault.
    EXPECT_EQ(shown, 14);
}

TEST(InventoryCategories, FreeResultArraysOnEmptyTablesReportsNothing)
{
    // With nothing loaded, freeing the result arrays must leave every count at zero rather than
    // fail.
    FreeResultArrays();
    for (int count : ResultArrayCounts)
        EXPECT_EQ(count, 0);
}
