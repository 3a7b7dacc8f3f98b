#pragma once

// The 33 inventory categories, in the fixed order of the inventory tables, of the settings
// sections and of the Options dialog's check list.

#include "platform/wmi.h"

#include <QString>
#include <array>

namespace qm {

struct TInventoryCategory
{
    QString DisplayName;   // the name in the windows and the section in SysInit.ini
    QString Key;           // the name in the report templates and the views
    bool Show = false;     // whether the views show the category
};

inline constexpr int InventoryCategoryCount = 33;

// The constant description of one category.
struct InventoryCategoryInfo
{
    const char *RecordType;    // the WMI class, or Win32_Software / Win32_Pack / Win32_Driver
    const char *DisplayName;
    const char *Key;
    bool ShowDefault;
    const char *Table;         // the ci_ table that holds the category's rows
};

extern const std::array<InventoryCategoryInfo, InventoryCategoryCount> InventoryCategoryInfos;

// Filled by LoadSettings (names and keys are empty, Show false, until then).
inline std::array<TInventoryCategory, InventoryCategoryCount> InventoryCategories;

// Sets every record's display name and key from the constant table.
void AssignInventoryCategoryNames();

// The result tables the report engine consults: one per category but Drivers, never filled.
inline std::array<T2DimStrArray, InventoryCategoryCount - 1> ResultArrays;
inline std::array<int, InventoryCategoryCount - 1> ResultArrayCounts{};

// Releases the result tables (shut-down); a failure shows ERR01201 and shut-down goes on.
void FreeResultArrays();

} // namespace qm
