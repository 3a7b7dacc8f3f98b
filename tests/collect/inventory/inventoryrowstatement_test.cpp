/*
 * Checks InventoryRowStatement, the insert builder found by table name: the literal column list of
 * its prefix, each column's property and value rule, lookup by property and by column name, how
 * InventoryStatementValue writes a value under each rule, and whole statements built from a value
 * list or a hash keyed by column name. IsBareNumber, the test a numeric value must pass, is
 * checked on its own. The count table ties the sections of InventorySections to their statements
 * one to one.
 */
#include "collect/inventory/inventoryrowstatement.h"
#include "collect/inventory/inventorysections.h"
#include "core/db/dbconnection.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

const SqlQuoter Quote = [](const QString &text) { return SqlQuote(text); };

const InventoryRowStatement &Statement(const char *table)
{
    const InventoryRowStatement *statement = InventoryRowStatement::ForTable(QString::fromLatin1(table));
    EXPECT_NE(statement, nullptr) << table;
    // When the table is unknown the failure is already recorded, and ci_bus's statement is
    // returned so the caller still gets a reference instead of dereferencing null; the case then
    // fails on its own checks.
    static const InventoryRowStatement *fallback = InventoryRowStatement::ForTable(QStringLiteral("ci_bus"));
    return statement ? *statement : *fallback;
}

} // namespace

TEST(InventoryRowStatement, PrefixesAreTheLiteralColumnLists)
{
    const struct
    {
        const char *table;
        const char *prefix;
    } cases[] = {
        {"ci_bus",
         "insert into ci_bus (_computer_id,_Availability,_BusNum,_BusType,_Caption,_ConfigManagerErrorCode,"
         "_ConfigManagerUserConfig,_CreationClassName,_Description,_DeviceID,_ErrorCleared,_ErrorDescription,"
         "_InstallDate,_LastErrorCode,_Name,_PNPDeviceID,_PowerManagementCapabilities,_PowerManagementSupported,"
         "_Status,_StatusInfo,_SystemCreationClassName,_SystemName) values ("},
        {"ci_driver", "insert into ci_driver (_computer_id,_name) values ("},
        {"ci_installedsoftwares",
         "insert into ci_installedsoftwares (_computer_id,_DisplayName,_DisplayVersion,_Publisher) values ("},
        {"ci_installedpacks",
         "insert into ci_installedpacks (_computer_id,_DisplayName,_DisplayVersion,_Publisher) values ("},
    };
    // Each prefix starts with _computer_id, lists the columns in their fixed order and ends at
    // "values (", ready for build to append the values; ci_driver's single column is the lowercase
    // _name.
    for (const auto &c : cases)
        EXPECT_EQ(Statement(c.table).prefix(), QString::fromLatin1(c.prefix)) << c.table;

    // The operating system's list names _PRIMARY as _Primary; the serial port keeps _Binary_.
    EXPECT_TRUE(Statement("ci_operatingsystem").prefix().contains(
        QLatin1String(",_PAEEnabled,_PlusProductID,_PlusVersionNumber,_Primary,_ProductType,")));
    // The serial port's Binary property is written to a column named _Binary_, so property and
    // column name can differ.
    EXPECT_TRUE(Statement("ci_serialport").prefix().startsWith(
        QLatin1String("insert into ci_serialport (_computer_id,_Availability,_Binary_,_Capabilities,")));
    // The computer table has no insert statement; its row is changed through
    // ComputerUpdateStatement instead.
    EXPECT_EQ(InventoryRowStatement::ForTable(QStringLiteral("computer")), nullptr);
}

// Per table: the columns that take a value, and those of them whose value passes through
// NormalizeFlag (written bare, or quoted after it for the network adapter's class name).
TEST(InventoryRowStatement, ColumnCountsAndNormalisedColumnsPerTable)
{
    // values is the number of columns the statement fills after _computer_id; normalised counts
    // those whose rule is Number or FlagText, while Raw columns are not counted. For example
    // ci_bus has 21 columns, 9 of them Number or FlagText.
    const struct
    {
        const char *table;
        int values;
        int normalised;
    } cases[] = {
        {"ci_operatingsystem", 65, 34}, {"ci_installedsoftwares", 3, 0}, {"ci_installedpacks", 3, 0},
        {"ci_process", 45, 28},         {"ci_driver", 1, 0},             {"ci_bios", 27, 7},
        {"ci_processor", 48, 25},       {"ci_cachememory", 53, 33},      {"ci_physicalmemory", 30, 14},
        {"ci_diskdrive", 51, 29},       {"ci_logicaldisk", 40, 22},      {"ci_cdromdrive", 49, 25},
        {"ci_floppydrive", 30, 13},     {"ci_tapedrive", 40, 21},        {"ci_baseboard", 29, 11},
        {"ci_desktopmonitor", 28, 14},  {"ci_videocontroller", 59, 35},  {"ci_sounddevice", 23, 9},
        {"ci_networkadapter", 40, 19},  {"ci_potsmoderm", 79, 21},       {"ci_keyboard", 23, 10},
        {"ci_pointingdevice", 33, 17},  {"ci_printer", 86, 42},          {"ci_bus", 21, 9},
        {"ci_systemslot", 31, 11},      {"ci_1394controller", 23, 9},    {"ci_idecontroller", 23, 9},
        {"ci_usbcontroller", 23, 9},    {"ci_scsicontroller", 31, 14},   {"ci_pcmciacontroller", 23, 9},
        {"ci_serialport", 47, 31},      {"ci_parallelport", 26, 11},     {"ci_battery", 33, 20},
    };
    // The table must list as many tables as InventorySections has sections, so a section added
    // without a row here fails before any count is compared.
    ASSERT_EQ(std::size(cases), size_t(InventorySections().size()));
    for (const auto &c : cases) {
        const InventoryRowStatement &statement = Statement(c.table);
        int normalised = 0;
        for (const InventoryStatementColumn &column : statement.columns()) {
            if (column.rule == InventoryValueRule::Number || column.rule == InventoryValueRule::FlagText)
                ++normalised;
        }
        EXPECT_EQ(statement.columns().size(), c.values) << c.table;
        EXPECT_EQ(normalised, c.normalised) << c.table;
    }
}

TEST(InventoryRowStatement, ColumnRulesAndProperties)
{
    // Each case pins a property to its column and rule; the same property can take different rules
    // in different tables, as CreationClassName is FlagText for the network adapter but Text for
    // the floppy drive.
    const struct
    {
        const char *table;
        const char *property;
        const char *column;
        InventoryValueRule rule;
    } cases[] = {
        {"ci_operatingsystem", "Name", "_Name", InventoryValueRule::CleanedText},
        {"ci_operatingsystem", "SystemDirectory", "_SystemDirectory", InventoryValueRule::CleanedText},
        {"ci_operatingsystem", "SystemDrive", "_SystemDrive", InventoryValueRule::CleanedText},
        {"ci_operatingsystem", "WindowsDirectory", "_WindowsDirectory", InventoryValueRule::CleanedText},
        {"ci_operatingsystem", "Primary", "_Primary", InventoryValueRule::Number},
        {"ci_operatingsystem", "Caption", "_Caption", InventoryValueRule::Text},
        {"ci_process", "CommandLine", "_CommandLine", InventoryValueRule::CleanedText},
        {"ci_process", "SessionId", "_SessionId", InventoryValueRule::Raw},
        {"ci_process", "ProcessId", "_ProcessId", InventoryValueRule::Number},
        {"ci_processor", "PowerManagementSupported", "_PowerManagementSupported", InventoryValueRule::Raw},
        {"ci_processor", "Revision", "_Revision", InventoryValueRule::Raw},
        {"ci_processor", "StatusInfo", "_StatusInfo", InventoryValueRule::Raw},
        {"ci_bus", "StatusInfo", "_StatusInfo", InventoryValueRule::Number},
        {"ci_potsmoderm", "InactivityScale", "_InactivityScale", InventoryValueRule::CleanedText},
        {"ci_potsmoderm", "PortSubClass", "_PortSubClass", InventoryValueRule::CleanedText},
        {"ci_networkadapter", "CreationClassName", "_CreationClassName", InventoryValueRule::FlagText},
        {"ci_floppydrive", "CreationClassName", "_CreationClassName", InventoryValueRule::Text},
        {"ci_cdromdrive", "SerialNumber", "_SerialNumber", InventoryValueRule::Number},
        {"ci_diskdrive", "SerialNumber", "_SerialNumber", InventoryValueRule::Text},
        {"ci_installedsoftwares", "DisplayName", "_DisplayName", InventoryValueRule::LimitedText},
        {"ci_installedpacks", "Publisher", "_Publisher", InventoryValueRule::LimitedText},
        {"ci_serialport", "Binary", "_Binary_", InventoryValueRule::Number},
        {"ci_driver", "Name", "_name", InventoryValueRule::Text},
    };
    for (const auto &c : cases) {
        const InventoryRowStatement &statement = Statement(c.table);
        const int index = statement.propertyIndex(QString::fromLatin1(c.property));
        ASSERT_GE(index, 0) << c.table << " " << c.property;
        EXPECT_EQ(statement.columns()[index].column, QString::fromLatin1(c.column)) << c.table;
        EXPECT_EQ(statement.columns()[index].rule, c.rule) << c.table << " " << c.column;
        // Looking up the upper-cased column name finds the same index, so columnIndex ignores case
        // while propertyIndex, below, does not.
        EXPECT_EQ(statement.columnIndex(QString::fromLatin1(c.column).toUpper()), index) << c.table;
    }

    // Properties match with case; names that are not the property fill nothing.
    const struct
    {
        const char *table;
        const char *property;
    } unmatched[] = {
        {"ci_operatingsystem", "PRIMARY"}, {"ci_operatingsystem", "caption"}, {"ci_serialport", "Binary_"},
        {"ci_driver", "name"},             {"ci_bus", "_Caption"},
    };
    // Properties are compared with case, and a column name such as _Caption or Binary_ is not a
    // property, so each lookup gives -1.
    for (const auto &c : unmatched)
        EXPECT_EQ(Statement(c.table).propertyIndex(QString::fromLatin1(c.property)), -1) << c.property;
}

TEST(InventoryRowStatement, ValuesByRule)
{
    // 302 characters; the first 256 end in a blank.
    const QString long300 =
        QStringLiteral("  ") + QString(253, QLatin1Char('n')) + QStringLiteral("  tail") + QString(41, QLatin1Char('x'));
    // Text quotes as read, escaping single quotes too; Number and Raw write bare, with empty and
    // NULL as 0 and True/False as 1/0 in any case; CleanedText blanks colons, quotes and
    // semicolons and escapes % and _; FlagText quotes, turning empty and NULL into "0".
    // LimitedText keeps a short value with its blanks, but long300 is cut to its first 256
    // characters (two blanks, 253 n's, one blank), which are trimmed to the 253 n's.
    const struct
    {
        const char *name;
        InventoryValueRule rule;
        QString value;
        QString expected;
    } cases[] = {
        {"text as read", InventoryValueRule::Text, "Base Board", "\"Base Board\""},
        {"text NULL stays a word", InventoryValueRule::Text, "NULL", "\"NULL\""},
        {"text escaped", InventoryValueRule::Text, "a\"b\\c'd", "\"a\\\"b\\\\c\\'d\""},
        {"text empty", InventoryValueRule::Text, "", "\"\""},
        {"number bare", InventoryValueRule::Number, "12", "12"},
        {"number negative", InventoryValueRule::Number, "-1", "-1"},
        {"number decimal", InventoryValueRule::Number, "3.5", "3.5"},
        {"number empty", InventoryValueRule::Number, "", "0"},
        {"number NULL", InventoryValueRule::Number, "NULL", "0"},
        {"number True", InventoryValueRule::Number, "True", "1"},
        {"number False", InventoryValueRule::Number, "False", "0"},
        {"number exponent", InventoryValueRule::Number, "1e5", "1e5"},
        {"number exponent signed", InventoryValueRule::Number, "-2.5E-3", "-2.5E-3"},
        {"raw number", InventoryValueRule::Raw, "21767", "21767"},
        {"raw True read as 1", InventoryValueRule::Raw, "True", "1"},
        {"raw false read as 0", InventoryValueRule::Raw, "false", "0"},
        {"raw empty stores 0", InventoryValueRule::Raw, "", "0"},
        {"raw NULL stores 0", InventoryValueRule::Raw, "NULL", "0"},
        {"cleaned path", InventoryValueRule::CleanedText, "C:\\WINDOWS", "\"C \\\\WINDOWS\""},
        {"cleaned percent", InventoryValueRule::CleanedText, "50%_off", "\"50\\%\\_off\""},
        {"cleaned quotes", InventoryValueRule::CleanedText, "a\"b'c;d", "\"a b c d\""},
        {"flag text empty", InventoryValueRule::FlagText, "", "\"0\""},
        {"flag text NULL", InventoryValueRule::FlagText, "NULL", "\"0\""},
        {"flag text class", InventoryValueRule::FlagText, "Win32_NetworkAdapter", "\"Win32_NetworkAdapter\""},
        {"flag text escaped", InventoryValueRule::FlagText, "a\"b", "\"a\\\"b\""},
        {"limited short", InventoryValueRule::LimitedText, " 7-Zip ", "\" 7-Zip \""},
        {"limited long", InventoryValueRule::LimitedText, long300,
         "\"" + QString(253, QLatin1Char('n')) + "\""},
        {"limited escaped", InventoryValueRule::LimitedText, "x\"y", "\"x\\\"y\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InventoryStatementValue(c.rule, c.value, Quote), c.expected) << c.name;

    // A numeric column's text that is no number refuses the row, never quoted into a number.
    for (const char *text : {"KZ8G4HC3351", "1),(999", "0 where 1=1 -- ", " 5", "3,5", "0x10", "yes"}) {
        // Number and Raw apply the same test, so a leading blank, a comma decimal, hex or a word
        // throws InventoryRowRefused rather than being written as 0.
        for (InventoryValueRule rule : {InventoryValueRule::Number, InventoryValueRule::Raw})
            EXPECT_THROW(InventoryStatementValue(rule, QString::fromLatin1(text), Quote), InventoryRowRefused) << text;
    }
}

TEST(InventoryRowStatement, BuildsWholeStatements)
{
    const InventoryRowStatement &bus = Statement("ci_bus");
    // Values are placed by column position; every slot left empty is written by its rule's empty
    // form.
    QStringList values(bus.columns().size());
    values[bus.propertyIndex(QStringLiteral("BusType"))] = QStringLiteral("5");
    values[bus.propertyIndex(QStringLiteral("Caption"))] = QStringLiteral("Bus");
    values[bus.propertyIndex(QStringLiteral("DeviceID"))] = QStringLiteral("PCI_BUS_0");
    values[bus.propertyIndex(QStringLiteral("PowerManagementSupported"))] = QStringLiteral("False");
    values[bus.propertyIndex(QStringLiteral("PNPDeviceID"))] = QStringLiteral("NULL");
    // Computer id 7 comes first; empty numeric slots give 0, empty text slots "", "False" in
    // PowerManagementSupported gives 0, and NULL in the text column PNPDeviceID stays the quoted
    // word "NULL".
    EXPECT_EQ(bus.build(7, values, Quote),
              bus.prefix()
                  + QStringLiteral("7,0,0,5,\"Bus\",0,0,\"\",\"\",\"PCI_BUS_0\",0,\"\",\"\",0,\"\",\"NULL\",\"\",0,\"\",0,\"\",\"\")"));

    // A second instance starts from nothing: a missing or short value list gives empty values.
    EXPECT_EQ(bus.build(7, QStringList(), Quote),
              bus.prefix() + QStringLiteral("7,0,0,0,\"\",0,0,\"\",\"\",\"\",0,\"\",\"\",0,\"\",\"\",\"\",0,\"\",0,\"\",\"\")"));

    // By column name (the document writer's form): unknown names are ignored, names match
    // without regard to case.
    const InventoryRowStatement &software = Statement("ci_installedsoftwares");
    // "_displayname" matches _DisplayName without regard to case, _Bogus matches no column and is
    // dropped, and _DisplayVersion, absent, is written as "".
    const QHash<QString, QString> byColumn = {{QStringLiteral("_displayname"), QStringLiteral("libc6")},
                                              {QStringLiteral("_Publisher"), QStringLiteral("GNU \"libc\"")},
                                              {QStringLiteral("_Bogus"), QStringLiteral("x")}};
    EXPECT_EQ(software.build(12, byColumn, Quote),
              software.prefix() + QStringLiteral("12,\"libc6\",\"\",\"GNU \\\"libc\\\"\")"));
}

TEST(InventoryRowStatement, BareNumbers)
{
    // A sign, digits with a point that may lead or trail, and an exponent with its own sign are
    // accepted; 18446744073709551616 shows there is no range limit, the test being on form only.
    for (const char *text : {"0", "12", "-1", "+4", "3.5", "-0.25", "18446744073709551616", ".5", "5.", "1e5",
                             "1E+5", "-2.5e-3"})
        EXPECT_TRUE(IsBareNumber(QString::fromLatin1(text))) << text;
    // Rejected: empty, a sign or point alone, an exponent without digits on either side, two
    // points, two exponents, two signs, hex, a comma, any blank at either end, a closing
    // parenthesis, the word NULL, and digits outside ASCII.
    for (const char *text : {"", "-", ".", "e5", "1e", "1e+", "1.2.3", "0x10", " 1", "1 ", "1,5", "NULL", "1)",
                             "١٢", "1e5e5", "--1"})
        EXPECT_FALSE(IsBareNumber(QString::fromUtf8(text))) << text;
}
