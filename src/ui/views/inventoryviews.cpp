// The views the main window shows in its six slots: the one place that names each slot's view.

#include "ui/views/inventoryview.h"

#include "ui/views/frameallgeneral.h"
#include "ui/views/frameallhardware.h"
#include "ui/views/frameallsoftware.h"
#include "ui/views/framegeneral.h"
#include "ui/views/framehardware.h"
#include "ui/views/framesoftware.h"

namespace qm {

QString InventoryViewName(InventoryViewSlot slot)
{
    static const char *const names[InventoryViewSlotCount] = {
        "FrameGeneralInformation",    "FrameSoftwareInformation",    "FrameHardwareInformation",
        "FrameAllGeneralInformation", "FrameAllSoftwareInformation", "FrameAllHardwareInformation",
    };
    // Indexes by the enum's value, so the names must stay in the order of InventoryViewSlot.
    return QString::fromLatin1(names[int(slot)]);
}

namespace {

std::function<InventoryView *(InventoryViewSlot, QWidget *)> &Factory()
{
    // A function-local static, created on first use and empty until SetInventoryViewFactory fills
    // it.
    static std::function<InventoryView *(InventoryViewSlot, QWidget *)> factory;
    return factory;
}

} // namespace

void SetInventoryViewFactory(std::function<InventoryView *(InventoryViewSlot, QWidget *)> factory)
{
    // Replaces any earlier factory.
    Factory() = std::move(factory);
}

InventoryView *CreateInventoryView(InventoryViewSlot slot, QWidget *parent)
{
    // The factory's view is given the slot's object name here, so a placeholder is found under the
    // same name as the real view.
    if (Factory()) {
        InventoryView *view = Factory()(slot, parent);
        view->Widget()->setObjectName(InventoryViewName(slot));
        return view;
    }
    // Each real frame is created with `parent`, which owns it.
    switch (slot) {
    case InventoryViewSlot::AllGeneral:
        return new TFrameAllGeneralInformation(parent);
    case InventoryViewSlot::AllHardware:
        return new TFrameAllHardwareInformation(parent);
    case InventoryViewSlot::Hardware:
        return new TFrameHardwareInformation(parent);
    case InventoryViewSlot::General:
        return new TFrameGeneralInformation(parent);
    case InventoryViewSlot::Software:
        return new TFrameSoftwareInformation(parent);
    case InventoryViewSlot::AllSoftware:
        return new TFrameAllSoftwareInformation(parent);
    }
    return nullptr;   // every slot has its view above
}

} // namespace qm
