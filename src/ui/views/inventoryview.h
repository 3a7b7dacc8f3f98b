#pragma once

// The six inventory views of the main window's right-hand panel, as the main window sees them.
// A view shows either one computer (the one-computer frames) or all computers (the "all"
// frames); the main window tells it which to load and shows its widget.
//
// A view loads on a worker with its own database connection and fills its model on the main
// thread, so that a list over all computers never freezes the window.
//
// To put a real view in place: implement InventoryView in src/ui/views and return it for its
// slot from CreateInventoryView (inventoryviews.cpp). The main window creates the six views
// through that function when it is built; tests may replace one with
// TFormMenu::SetInventoryView.

#include <QString>
#include <functional>

class QWidget;

namespace qm {

// Where a view sits; the object name of each slot's widget is given by InventoryViewName.
enum class InventoryViewSlot { General, Software, Hardware, AllGeneral, AllSoftware, AllHardware };
inline constexpr int InventoryViewSlotCount = 6;

class InventoryView
{
public:
    virtual ~InventoryView() = default;

    // The widget the main window shows (it becomes a child of the view panel).
    virtual QWidget *Widget() = 0;
    // An all-computer view: loads all computers.
    virtual void LoadAll() = 0;
    // A one-computer view: loads the computer with that address.
    virtual void LoadComputer(const QString &address) = 0;
    // The all-software view rebuilds the software counts (software_inventory and the
    // computer-software mappings) on a worker; the other views do nothing. `whenDone` runs on
    // the main thread once that rebuild has ended and its failure, if any, has been reported
    // (at once for the other views); never when the view is destroyed first.
    virtual void RebuildSoftwareInventory(std::function<void()> whenDone = {})
    {
        if (whenDone)
            whenDone();
    }
    // Runs `done` once the loads asked of the view so far have ended and their failures have
    // been reported: at once when none is under way (and for views that load at once).
    virtual void WhenLoaded(std::function<void()> done) { done(); }
};

// The object name of a slot's widget: "FrameGeneralInformation", "FrameSoftwareInformation",
// "FrameHardwareInformation", "FrameAllGeneralInformation", "FrameAllSoftwareInformation",
// "FrameAllHardwareInformation".
QString InventoryViewName(InventoryViewSlot slot);

// The view of a slot, its widget a child of `parent` (which owns it) and named after the slot.
InventoryView *CreateInventoryView(InventoryViewSlot slot, QWidget *parent);

// Tests of the main window without a database put other views in the slots (placeholders that
// never read the database); an empty function restores the real views.
void SetInventoryViewFactory(std::function<InventoryView *(InventoryViewSlot, QWidget *)> factory);

} // namespace qm
