/*
 * Holds the two tables that drive the main window's views: each view's row, and the view bar's
 * buttons. ViewSlotOf and ViewSlotFor answer lookups against the row table.
 */
#include "ui/main/viewslots.h"

#include "ui/common/formmenusupport.h"

namespace qm {

const std::array<ViewSlotSpec, InventoryViewSlotCount> ViewSlots = {{
    {InventoryViewSlot::General, false, ERR90008, ViewPage::General},
    {InventoryViewSlot::Software, false, ERR90009, ViewPage::Software},
    {InventoryViewSlot::Hardware, false, ERR90010, ViewPage::Hardware},
    {InventoryViewSlot::AllGeneral, true, ERR90011, ViewPage::General},
    {InventoryViewSlot::AllSoftware, true, ERR90012, ViewPage::Software},
    {InventoryViewSlot::AllHardware, true, ERR90013, ViewPage::Hardware},
}};

const std::array<ViewPageButton, ViewPageCount> ViewPageButtons = {{
    {ViewPage::General, "ToolButtonAll", "General Info", "Click to general information."},
    {ViewPage::Software, "ToolButtonAllSoftware", "All Software", "Show all software information..."},
    {ViewPage::Hardware, "ToolButtonAllHardware", "All Hardware", "Show all hardware information..."},
}};

const ViewSlotSpec &ViewSlotOf(InventoryViewSlot slot)
{
    // The slot's enum value is used directly as an index, so each row must sit at its slot's
    // position. For example, AllSoftware is the fifth row.
    return ViewSlots[std::size_t(slot)];
}

// Searches the six rows in order. For example, (Software, true) matches only the AllSoftware row,
// and (General, false) matches the first row.
InventoryViewSlot ViewSlotFor(ViewPage page, bool allComputers)
{
    for (const ViewSlotSpec &spec : ViewSlots) {
        if (spec.page == page && spec.allComputers == allComputers)
            return spec.slot;
    }
    return InventoryViewSlot::General;   // every page has both views in the table
}

} // namespace qm
