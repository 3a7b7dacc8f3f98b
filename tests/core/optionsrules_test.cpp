/*
 * Tests the rules behind the options dialog. Validation stops at the first failing field and
 * reports the field, the message and a page number. The house-keeping day count converts to and
 * from a list index. Reset to defaults keeps the WMI login. Loading fields from the settings and
 * applying them back changes only what the dialog covers. Every case starts from ValidFields, so a
 * case needs to change only the fields it is about.
 */
#include "core/optionsrules.h"

#include "core/messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace qm;

namespace {

// Builds fields that pass every check, as the base each validation case changes.
OptionsFields ValidFields()
{
    OptionsFields fields;
    fields.backupFilePath = QStringLiteral("/srv/quillmark/report/");
    fields.backupFilePrefix = QStringLiteral("QuillMk_");
    fields.tcpPort = QStringLiteral("8099");
    fields.tcpConnectionTimeout = QStringLiteral("5000");
    fields.tcpReadTimeout = QStringLiteral("5000");
    fields.dbHost = QStringLiteral("localhost");
    fields.dbPort = QStringLiteral("3306");
    return fields;
}

// One row of the parameterised validation test: a name, a change applied to valid fields, and the
// first failure that change must cause.
struct ValidationCase
{
    const char *name;
    // Applied to a fresh copy of ValidFields before validation.
    std::function<void(OptionsFields &)> change;
    // The expected first failure; empty message: every check passes.
    OptionsField field;
    // Compared as text with the failure's message; an empty string means validation must return no
    // failure at all.
    const char *message;
    // Page number the failure must carry; 0 in the rows that expect no failure, where it is not
    // compared.
    int page;
};

// Makes gtest print a case by its name in failure output instead of as raw bytes.
void PrintTo(const ValidationCase &c, std::ostream *out)
{
    *out << c.name;
}

class OptionsValidationTest : public ::testing::TestWithParam<ValidationCase>
{
};

// Checks only the first failure, because ValidateOptionsFields returns at most one.
TEST_P(OptionsValidationTest, StopsAtTheFirstFailingField)
{
    const ValidationCase &c = GetParam();
    OptionsFields fields = ValidFields();
    c.change(fields);
    const std::optional<OptionsFieldFailure> failure = ValidateOptionsFields(fields);
    // An empty expected message marks a case where every check must pass.
    if (!*c.message) {
        // The streamed message is built only when the expectation fails, which happens only when
        // failure holds a value.
        EXPECT_FALSE(failure.has_value()) << failure->message.toStdString();
        return;
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->field, c.field);
    EXPECT_EQ(failure->message.toStdString(), c.message);
    EXPECT_EQ(failure->page, c.page);
}

using F = OptionsFields;
// The rows show the checking order: backup path, then backup prefix, then TCP port, connection
// timeout and read timeout, then database host and port. A case that breaks two fields therefore
// expects the one checked first.
INSTANTIATE_TEST_SUITE_P(
    Fields, OptionsValidationTest,
    ::testing::Values(
        ValidationCase{"AllValid", [](F &) {}, {}, "", 0},
        ValidationCase{"EmptyBackupPath", [](F &f) { f.backupFilePath.clear(); }, OptionsField::BackupFilePath,
                       "Quillmark File Path field is empty.", 1},
        ValidationCase{"EmptyBackupPrefixBeforeEmptyHost", [](F &f) { f.backupFilePrefix.clear(); f.dbHost.clear(); },
                       OptionsField::BackupFilePrefix, "Quillmark Filename field is empty.", 1},
        ValidationCase{"BlanksAreNotEmpty", [](F &f) { f.backupFilePrefix = QStringLiteral("  "); f.dbHost = QStringLiteral(" "); },
                       {}, "", 0},
        ValidationCase{"PortIsNoInteger", [](F &f) { f.tcpPort = QStringLiteral("abc"); f.dbPort = QStringLiteral("x"); },
                       OptionsField::TCPPort, "TCP Port is invalid integer or empty.", 2},
        ValidationCase{"EmptyConnectionTimeout", [](F &f) { f.tcpConnectionTimeout.clear(); },
                       OptionsField::TCPConnectionTimeout, "TCP Connection Timeout is invalid integer or empty.", 2},
        ValidationCase{"ReadTimeoutWithTrailingText", [](F &f) { f.tcpReadTimeout = QStringLiteral("50s"); },
                       OptionsField::TCPReadTimeout, "TCP Read Timeout is invalid integer or empty.", 2},
        ValidationCase{"EmptyHost", [](F &f) { f.dbHost.clear(); }, OptionsField::DBHost,
                       "Database Host field is empty.", 3},
        ValidationCase{"DatabasePortTooLarge", [](F &f) { f.dbPort = QStringLiteral("99999999999"); },
                       OptionsField::DBPort, "Database Port is invalid integer or empty.", 3},
        ValidationCase{"ZeroAndNegativePass", [](F &f) { f.tcpPort = QStringLiteral("-1"); f.tcpReadTimeout = QStringLiteral("0"); },
                       {}, "", 0},
        ValidationCase{"PathCheckedBeforeEverything",
                       [](F &f) { f = OptionsFields(); },
                       OptionsField::BackupFilePath, "Quillmark File Path field is empty.", 1}),
    [](const ::testing::TestParamInfo<ValidationCase> &info) { return std::string(info.param.name); });

// HouseKeepIndex maps a day count of 1 to 999 onto list index count - 1, and anything outside that
// range onto -1. HouseKeepDayOf does the reverse: index 6 gives 7 days.
TEST(OptionsHouseKeep, ListIndexAndDayCount)
{
    EXPECT_EQ(HouseKeepIndex(1), 0);
    EXPECT_EQ(HouseKeepIndex(7), 6);
    EXPECT_EQ(HouseKeepIndex(999), 998);
    EXPECT_EQ(HouseKeepIndex(1000), -1);
    EXPECT_EQ(HouseKeepIndex(0), -1);
    EXPECT_EQ(HouseKeepDayOf(6, 30), 7);
    // No item selected (a day count the list does not hold): the count stays.
    EXPECT_EQ(HouseKeepDayOf(-1, 1200), 1200);
}

// Reset to defaults replaces most fields, but keeps the WMI username and password from the current
// values. The database password becomes empty.
TEST(OptionsDefaults, TheDefaultColumnKeepsTheWmiLogin)
{
    OptionsFields current = ValidFields();
    current.runAsService = true;
    current.autoUpdatePC = false;
    current.autoSaveConfig = true;
    current.wmiUsername = QStringLiteral("CORP\\scanner");
    current.wmiPassword = QStringLiteral("s3cret");
    current.wmiNamespace = QStringLiteral("root\\other");
    current.dbPassword = QStringLiteral("dbpass");
    current.houseKeepIndex = 29;
    current.show.fill(true);

    // The second argument becomes the default backup path as given.
    const OptionsFields defaults = DefaultOptionsFields(current, QStringLiteral("/opt/qm/report/"));
    EXPECT_FALSE(defaults.runAsService);
    EXPECT_TRUE(defaults.autoUpdatePC);
    EXPECT_FALSE(defaults.autoSaveConfig);
    EXPECT_EQ(defaults.backupFilePath, QStringLiteral("/opt/qm/report/"));
    EXPECT_EQ(defaults.backupFilePrefix, QStringLiteral("QuillMk_"));
    EXPECT_EQ(defaults.logFilePrefix, QStringLiteral("system_"));
    // Index 6 stands for 7 days, per HouseKeepIndex above, whatever index was current (29 here).
    EXPECT_EQ(defaults.houseKeepIndex, 6);
    EXPECT_EQ(defaults.tcpPort, QStringLiteral("8099"));
    EXPECT_EQ(defaults.tcpConnectionTimeout, QStringLiteral("5000"));
    EXPECT_EQ(defaults.tcpReadTimeout, QStringLiteral("5000"));
    // The namespace is reset although the login beside it is kept.
    EXPECT_EQ(defaults.wmiNamespace, QStringLiteral("root\\CIMV2"));
    EXPECT_EQ(defaults.wmiUsername, QStringLiteral("CORP\\scanner"));
    EXPECT_EQ(defaults.wmiPassword, QStringLiteral("s3cret"));
    EXPECT_EQ(defaults.dbHost, QStringLiteral("localhost"));
    EXPECT_EQ(defaults.dbPort, QStringLiteral("3306"));
    EXPECT_EQ(defaults.dbUsername, QStringLiteral("root"));
    EXPECT_TRUE(defaults.dbPassword.isEmpty());
    // The show flags come from DefaultOptionsShowFlags, not from the current all-true array.
    EXPECT_EQ(defaults.show, DefaultOptionsShowFlags());
}

// The dialog's default show flags are a separate set from CategorySpecs' ShowDefault column. The
// dialog shows 13 categories against the table's 14, and they disagree in 7.
TEST(OptionsDefaults, ShowFlagsDifferFromTheFileDefaultsInSevenCategories)
{
    // Indexed in CategorySpecs order, so entry i belongs to CategorySpecs[i].
    const std::array<bool, InventoryCategoryCount> show = DefaultOptionsShowFlags();
    QStringList shown;
    QStringList differing;
    for (int i = 0; i < InventoryCategoryCount; ++i) {
        const QString name = QString::fromLatin1(CategorySpecs[i].DisplayName);
        if (show[i])
            shown.append(name);
        // A category counts as differing when exactly one of the two sources shows it.
        if (show[i] != CategorySpecs[i].ShowDefault)
            differing.append(name);
    }
    EXPECT_EQ(shown, QStringList({"Window OS", "Installed Software", "Installed Packs", "Running Services", "Drivers",
                                  "BIOS", "CPU", "Cache Memory", "Memory", "Logical Disk", "Tape Drive", "Motherboard",
                                  "Sound Card"}));
    EXPECT_EQ(differing, QStringList({"Harddisk", "Logical Disk", "DVD/CD-Rom", "Tape Drive", "Monitor", "Sound Card",
                                      "Network Adapter"}));
}

} // namespace

namespace {

// Checks the round trip between Settings plus category records and the dialog's fields. Applying
// unchanged fields must leave both as they were, and applying changed fields must write only the
// fields the dialog owns.
TEST(OptionsStore, FieldsGoIntoACopyOfTheSettings)
{
    Settings settings;
    settings.InitStart = false;
    settings.ShowFunctionBar = false;
    settings.WindowWidth = 640;
    settings.isDebug = true;
    settings.HouseKeepDay = 1200;
    // Value-initialised, so every category starts hidden except the one set below.
    InventoryCategoryRecords categories{};
    categories[3].Show = true;

    // Loading and storing unchanged fields changes nothing.
    Settings copy = settings;
    InventoryCategoryRecords categoriesCopy = categories;
    // The stored day count of 1200 is outside 1..999. HouseKeepIndex would give -1 for it, and
    // HouseKeepDayOf(-1, 1200) keeps 1200, so the round trip preserves it.
    ApplyOptionsFields(OptionsFieldsFromSettings(settings, categories), copy, categoriesCopy);
    EXPECT_EQ(copy.HouseKeepDay, 1200);
    EXPECT_EQ(OptionsFieldsFromSettings(copy, categoriesCopy), OptionsFieldsFromSettings(settings, categories));
    EXPECT_TRUE(categoriesCopy[3].Show);

    OptionsFields fields = OptionsFieldsFromSettings(settings, categories);
    // The port text has a leading blank and a $ hexadecimal form; 0x1F90 = 4096 + 3840 + 144 =
    // 8080, the value expected below.
    fields.tcpPort = QStringLiteral(" $1F90");
    fields.tcpConnectionTimeout = QStringLiteral("-1");
    fields.tcpReadTimeout = QStringLiteral("0");
    // Index 13 is stored as a day count of 14.
    fields.houseKeepIndex = 13;
    fields.dbPassword = QStringLiteral("new");
    fields.show.fill(false);
    // Clearing every flag but the last shows that the applied flags replace the earlier ones:
    // category 3 turns off.
    fields.show[32] = true;
    ApplyOptionsFields(fields, settings, categories);
    EXPECT_EQ(settings.TCPPort, 8080);
    EXPECT_EQ(settings.TCPConnectionTimeout, -1);
    EXPECT_EQ(settings.TCPReadTimeout, 0);
    EXPECT_EQ(settings.HouseKeepDay, 14);
    EXPECT_EQ(settings.DBPassword, QStringLiteral("new"));
    EXPECT_FALSE(categories[3].Show);
    EXPECT_TRUE(categories[32].Show);
    // What the dialog does not show stays.
    EXPECT_FALSE(settings.InitStart);
    EXPECT_FALSE(settings.ShowFunctionBar);
    EXPECT_EQ(settings.WindowWidth, 640);
    EXPECT_TRUE(settings.isDebug);
}

} // namespace
