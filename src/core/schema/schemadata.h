#pragma once

// The typed table data behind the schema description (internal to the schema).

#include "core/schema/schema.h"

#include <array>

namespace qm::schema::detail {

struct InventoryTableText
{
    Category category;          // the table is the category's (CategorySpec::Table)
    const char *valueColumns;
};

// computer, computer_group, software_inventory, computer_software_mapping, with their indexes.
QList<Table> BookkeepingTables();
Table SchedulingTable();
// The 33 inventory tables in category order.
extern const std::array<InventoryTableText, InventoryTableCount> InventoryTableTexts;

} // namespace qm::schema::detail
