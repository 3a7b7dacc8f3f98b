// The views the main window shows in its six slots: the one place where a real view takes the
// place of the placeholder.

#include "ui/views/inventoryview.h"

#include "ui/views/placeholderview.h"

namespace qm {

QString InventoryViewName(InventoryViewSlot slot)
{
    static const char *const names[InventoryViewSlotCount] = {
        "FrameGeneralInformation",    "FrameSoftwareInformation",    "FrameHardwareInformation",
        "FrameAllGeneralInformation", "FrameAllSoftwareInformation", "FrameAllHardwareInformation",
    };
    return QString::fromLatin1(names[int(slot)]);
}

InventoryView *CreateInventoryView(InventoryViewSlot slot, QWidget *parent)
{
    // Each slot: the placeholder until its view exists.
    switch (slot) {
    case InventoryViewSlot::General:
    case InventoryViewSlot::Software:
    case InventoryViewSlot::Hardware:
    case InventoryViewSlot::AllGeneral:
    case InventoryViewSlot::AllSoftware:
    case InventoryViewSlot::AllHardware:
        break;
    }
    return new TPlaceholderView(InventoryViewName(slot), parent);
}

} // namespace qm
