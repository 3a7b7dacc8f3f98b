#pragma once

// The settings' view of the inventory categories (names, keys and Show flags, filled at
// start-up) and the report engine's result tables; the constant description of each category
// is its row in core/categoryspec.h.

#include "core/categoryspec.h"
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

inline constexpr int InventoryCategoryCount = CategoryCount;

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
