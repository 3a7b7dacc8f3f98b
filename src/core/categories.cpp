/*
 * Fills the category records' names from the constant specs and empties the report result tables,
 * turning an exception while clearing into an error box and a log line.
 */
#include "core/categories.h"

#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/systemlog.h"

#include <exception>

namespace qm {

void AssignInventoryCategoryNames()
{
    // Index i matches Category(i), because CategorySpecs is asserted to hold one row per category
    // in category order.
    for (int i = 0; i < InventoryCategoryCount; ++i) {
        InventoryCategories[i].DisplayName = QString::fromUtf8(CategorySpecs[i].DisplayName);
        InventoryCategories[i].Key = QString::fromUtf8(CategorySpecs[i].Key);
    }
}

void FreeResultArrays()
{
    try {
        for (auto &table : ResultArrays)
            table.clear();
        ResultArrayCounts.fill(0);
    } catch (const std::exception &e) {
        ShowErrorBox(WithFailure(ERR01201, QString::fromUtf8(e.what())));
        WriteSystemLog(QString::fromUtf8(ERR01201), LogLevelError);
    }
}

} // namespace qm
