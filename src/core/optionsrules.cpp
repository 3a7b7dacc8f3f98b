/*
 * Holds the Options dialog's rules, kept apart from its widgets. It checks the required text
 * fields in a fixed order and reports the first failure, with the page that holds it. It copies
 * values between the stored Settings, the inventory categories' Show flags and the OptionsFields
 * the dialog edits, turning numbers into decimal text and back. It also builds the values that
 * "Default" puts into the controls. Tables of pointers to members drive the copying, so one table
 * entry serves both directions.
 */
#include "core/optionsrules.h"

#include "core/messages.h"
#include "core/texthelpers.h"
#include "platform/integerparse.h"

#include <algorithm>
#include <iterator>

namespace qm {

namespace {

constexpr int kPageGeneral = 1;
constexpr int kPageConnections = 2;
constexpr int kPageDatabase = 3;

// The two kinds of check a required field can have; the kind also picks the message used when the
// check fails.
enum class Check { NotEmpty, Integer };

// One required field. It pairs a pointer to the field's text with its check, the name put into the
// message and the index of the page that holds the field.
struct FieldCheck
{
    OptionsField field;
    QString OptionsFields::*text;
    Check check;
    const char *name;
    int page;
};

// The order of this table is the order of checking. Take an empty backup path and a TCP port of
// "abc": only BackupFilePath is reported, on page 1, and the port is reported on a later Apply
// once the path is filled.
const FieldCheck kChecks[] = {
    {OptionsField::BackupFilePath, &OptionsFields::backupFilePath, Check::NotEmpty, "Quillmark File Path", kPageGeneral},
    {OptionsField::BackupFilePrefix, &OptionsFields::backupFilePrefix, Check::NotEmpty, "Quillmark Filename", kPageGeneral},
    {OptionsField::TCPPort, &OptionsFields::tcpPort, Check::Integer, "TCP Port", kPageConnections},
    {OptionsField::TCPConnectionTimeout, &OptionsFields::tcpConnectionTimeout, Check::Integer, "TCP Connection Timeout",
     kPageConnections},
    {OptionsField::TCPReadTimeout, &OptionsFields::tcpReadTimeout, Check::Integer, "TCP Read Timeout", kPageConnections},
    {OptionsField::DBHost, &OptionsFields::dbHost, Check::NotEmpty, "Database Host", kPageDatabase},
    {OptionsField::DBPort, &OptionsFields::dbPort, Check::Integer, "Database Port", kPageDatabase},
};

// The display names of the categories that "Default" checks.
const char *const kDefaultShown[] = {"Window OS", "Installed Software", "Installed Packs", "Running Services",
                                     "Drivers", "BIOS", "CPU", "Cache Memory", "Memory", "Logical Disk",
                                     "Tape Drive", "Motherboard", "Sound Card"};

} // namespace

std::optional<OptionsFieldFailure> ValidateOptionsFields(const OptionsFields &fields)
{
    for (const FieldCheck &check : kChecks) {
        const QString &text = fields.*check.text;
        // NotEmpty only tests isEmpty, so a text of spaces passes. The integer test is left to
        // IsInteger.
        const bool passes = check.check == Check::NotEmpty ? !text.isEmpty() : IsInteger(text);
        if (passes)
            continue;
        const char *format = check.check == Check::NotEmpty ? MsgFieldEmpty : MsgInvalidInteger;
        // The check's kind picks the message format, and the Latin-1 name of the field is
        // formatted into it.
        return OptionsFieldFailure{check.field, FormatMessage(format, QString::fromLatin1(check.name)), check.page};
    }
    return std::nullopt;
}

int HouseKeepIndex(int houseKeepDay)
{
    // A day count maps to a zero-based list position when it lies in 1..999. For example, 7 gives
    // index 6, while 0 or 1000 give -1, meaning no item.
    return houseKeepDay >= 1 && houseKeepDay <= HouseKeepDayItems ? houseKeepDay - 1 : -1;
}

int HouseKeepDayOf(int index, int currentDay)
{
    // This is the inverse of HouseKeepIndex. Index 998 gives 999, and -1 or any out-of-range index
    // hands back currentDay, so an unselected list leaves the stored count as it is.
    return index >= 0 && index < HouseKeepDayItems ? index + 1 : currentDay;
}

namespace {

// The fields that the dialog shows as they are stored.
struct TextSetting
{
    QString OptionsFields::*field;
    QString Settings::*setting;
};
// Each text pair is copied verbatim in both directions, both by OptionsFieldsFromSettings and by
// ApplyOptionsFields.
const TextSetting kTextSettings[] = {
    {&OptionsFields::backupFilePath, &Settings::BackupFilePath},
    {&OptionsFields::backupFilePrefix, &Settings::BackupFilePrefix},
    {&OptionsFields::logFilePrefix, &Settings::LogFilePrefix},
    {&OptionsFields::wmiNamespace, &Settings::WMINamespace},
    {&OptionsFields::wmiUsername, &Settings::WMIUsername},
    {&OptionsFields::wmiPassword, &Settings::WMIPassword},
    {&OptionsFields::dbHost, &Settings::DBHost},
    {&OptionsFields::dbPort, &Settings::DBPort},
    {&OptionsFields::dbUsername, &Settings::DBUsername},
    {&OptionsFields::dbPassword, &Settings::DBPassword},
};

struct FlagSetting
{
    bool OptionsFields::*field;
    bool Settings::*setting;
};
const FlagSetting kFlagSettings[] = {
    {&OptionsFields::runAsService, &Settings::RunAsService},
    {&OptionsFields::autoUpdatePC, &Settings::AutoUpdatePC},
    {&OptionsFields::autoSaveConfig, &Settings::AutoSaveConfig},
};

// The numbers shown in decimal and stored as the integers typed.
struct NumberSetting
{
    QString OptionsFields::*field;
    int Settings::*setting;
};
// These settings are ints, but the dialog edits them as text. They become decimal text on load and
// are parsed back on apply.
const NumberSetting kNumberSettings[] = {
    {&OptionsFields::tcpPort, &Settings::TCPPort},
    {&OptionsFields::tcpConnectionTimeout, &Settings::TCPConnectionTimeout},
    {&OptionsFields::tcpReadTimeout, &Settings::TCPReadTimeout},
};

} // namespace

OptionsFields OptionsFieldsFromSettings(const Settings &settings, const InventoryCategoryRecords &categories)
{
    OptionsFields fields;
    for (const TextSetting &text : kTextSettings)
        fields.*text.field = settings.*text.setting;
    for (const FlagSetting &flag : kFlagSettings)
        fields.*flag.field = settings.*flag.setting;
    for (const NumberSetting &number : kNumberSettings)
        fields.*number.field = QString::number(settings.*number.setting);
    fields.houseKeepIndex = HouseKeepIndex(settings.HouseKeepDay);
    // Show flags are matched to categories by position, and both arrays have
    // InventoryCategoryCount entries.
    for (int i = 0; i < InventoryCategoryCount; ++i)
        fields.show[i] = categories[i].Show;
    return fields;
}

void ApplyOptionsFields(const OptionsFields &fields, Settings &settings, InventoryCategoryRecords &categories)
{
    for (const TextSetting &text : kTextSettings)
        settings.*text.setting = fields.*text.field;
    for (const FlagSetting &flag : kFlagSettings)
        settings.*flag.setting = fields.*flag.field;
    for (const NumberSetting &number : kNumberSettings)
        TryParseInteger(fields.*number.field, settings.*number.setting);
    // The current HouseKeepDay is passed in so that a list with no selection (index -1) keeps it.
    settings.HouseKeepDay = HouseKeepDayOf(fields.houseKeepIndex, settings.HouseKeepDay);
    for (int i = 0; i < InventoryCategoryCount; ++i)
        categories[i].Show = fields.show[i];
}

std::array<bool, InventoryCategoryCount> DefaultOptionsShowFlags()
{
    std::array<bool, InventoryCategoryCount> show{};
    for (int i = 0; i < InventoryCategoryCount; ++i) {
        // Each category's display name is compared case-sensitively with every entry of
        // kDefaultShown. Only exact matches are checked.
        const QLatin1String name(CategorySpecs[i].DisplayName);
        show[i] = std::any_of(std::begin(kDefaultShown), std::end(kDefaultShown),
                              [&name](const char *shown) { return name == QLatin1String(shown); });
    }
    return show;
}

OptionsFields DefaultOptionsFields(const OptionsFields &current, const QString &reportDirectory)
{
    // The struct starts from its member defaults, and then every field is set explicitly. The WMI
    // user name and password are the only values taken from current. HouseKeepIndex(7) selects
    // list index 6.
    OptionsFields defaults;
    defaults.runAsService = false;
    defaults.autoUpdatePC = true;
    defaults.autoSaveConfig = false;
    defaults.backupFilePath = reportDirectory;
    defaults.backupFilePrefix = QStringLiteral("QuillMk_");
    defaults.logFilePrefix = QStringLiteral("system_");
    defaults.houseKeepIndex = HouseKeepIndex(7);
    defaults.tcpPort = QStringLiteral("8099");
    defaults.tcpConnectionTimeout = QStringLiteral("5000");
    defaults.tcpReadTimeout = QStringLiteral("5000");
    defaults.wmiNamespace = QStringLiteral("root\\CIMV2");
    defaults.wmiUsername = current.wmiUsername;
    defaults.wmiPassword = current.wmiPassword;
    defaults.dbHost = QStringLiteral("localhost");
    defaults.dbPort = QStringLiteral("3306");
    defaults.dbUsername = QStringLiteral("root");
    defaults.dbPassword.clear();
    defaults.show = DefaultOptionsShowFlags();
    return defaults;
}

} // namespace qm
