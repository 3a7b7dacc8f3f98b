#pragma once

// The rules of the Options dialog, apart from its widgets: the values its controls hold, the
// checks of the required fields in their fixed order, and what "Default" puts into the
// controls. The dialog edits these values and hands them back as a whole.

#include "core/categories.h"
#include "core/settings.h"

#include <QString>

#include <array>
#include <optional>

namespace qm {

// The number of items of the house-keep list ("1" .. "999").
inline constexpr int HouseKeepDayItems = 999;

// The controls' contents: texts as typed, the house-keep list's selected index (-1: none).
struct OptionsFields
{
    bool runAsService = false;
    bool autoUpdatePC = true;
    bool autoSaveConfig = false;
    QString backupFilePath;
    QString backupFilePrefix;
    QString logFilePrefix;
    int houseKeepIndex = -1;
    QString tcpPort;
    QString tcpConnectionTimeout;
    QString tcpReadTimeout;
    QString wmiNamespace;
    QString wmiUsername;
    QString wmiPassword;
    QString dbHost;
    QString dbPort;
    QString dbUsername;
    QString dbPassword;
    std::array<bool, InventoryCategoryCount> show{};

    bool operator==(const OptionsFields &) const = default;
};

// The fields that are checked on Apply, in their checking order.
enum class OptionsField { BackupFilePath, BackupFilePrefix, TCPPort, TCPConnectionTimeout, TCPReadTimeout, DBHost, DBPort };

// The first field that failed its check: the message for the information box and the index
// of the page that holds the field.
struct OptionsFieldFailure
{
    OptionsField field;
    QString message;
    int page = 0;
};

// Runs the field checks in order and stops at the first that fails: the two backup-file
// fields must not be empty (blanks count), the three TCP numbers must be integers, the
// database host must not be empty and its port must be an integer.
std::optional<OptionsFieldFailure> ValidateOptionsFields(const OptionsFields &fields);

// The house-keep list's index for a day count (-1 when the list has no such item), and the
// day count an index stands for (the current count when no item is selected).
int HouseKeepIndex(int houseKeepDay);
int HouseKeepDayOf(int index, int currentDay);

using InventoryCategoryRecords = std::array<TInventoryCategory, InventoryCategoryCount>;

// The controls loaded from the settings and the categories' Show flags.
OptionsFields OptionsFieldsFromSettings(const Settings &settings, const InventoryCategoryRecords &categories);
// Copies checked fields into the settings and the categories' Show flags. The three TCP
// numbers take their integer values; a house-keep list without a selected item keeps the day
// count; the settings the dialog does not show keep their values.
void ApplyOptionsFields(const OptionsFields &fields, Settings &settings, InventoryCategoryRecords &categories);

// The "Default" column: every field its default, but the WMI user name and password, which
// stay as they are; the backup folder is the report folder.
OptionsFields DefaultOptionsFields(const OptionsFields &current, const QString &reportDirectory);
// The categories "Default" checks (13 of the 33).
std::array<bool, InventoryCategoryCount> DefaultOptionsShowFlags();

} // namespace qm
