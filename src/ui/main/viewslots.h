#pragma once

// The main window's slot table: one row per view of the right-hand panel, in the order the
// panel holds them. The window builds, shows, loads and switches its views from this table
// alone, so a new view is one row here (and its view in src/ui/views).

#include "ui/views/inventoryview.h"

#include <array>

namespace qm {

// The pages of the view bar: each has one button, which shows the page's one-computer or
// all-computer view by the selection.
enum class ViewPage { General, Software, Hardware };
inline constexpr int ViewPageCount = 3;

// A button of the view bar.
struct ViewPageButton
{
    ViewPage page;
    const char *objectName;
    const char *caption;
    const char *toolTip;
};

// One view: its slot, whether it shows all computers or one, the code a failure of its load is
// reported with, and the page whose button shows it.
struct ViewSlotSpec
{
    InventoryViewSlot slot;
    bool allComputers;
    const char *loadCode;
    ViewPage page;
};

// Every slot once, in slot order; a selection's views load in this order.
extern const std::array<ViewSlotSpec, InventoryViewSlotCount> ViewSlots;
// Every page once, in the order of the view bar.
extern const std::array<ViewPageButton, ViewPageCount> ViewPageButtons;

// The row of a slot.
const ViewSlotSpec &ViewSlotOf(InventoryViewSlot slot);
// The slot of a page's one-computer (allComputers false) or all-computer view.
InventoryViewSlot ViewSlotFor(ViewPage page, bool allComputers);

} // namespace qm
