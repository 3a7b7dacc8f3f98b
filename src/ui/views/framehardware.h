#pragma once

// The one-computer hardware view: one tab per hardware category, BIOS to Battery, built from
// the category table (core/store/hardwarecategories.h), the tabs in rows so that every one
// shows at once (wrappingtabbar.h). A multi-instance tab lists the
// computer's instances on the left and one instance's properties on the right; a
// single-instance tab shows a header of chosen values above its properties. A double click
// on an instance loads its properties; a double click on a property with coded meanings opens
// the tab's box of decoded meanings beside the list, one meaning per line, and on any other
// property hides it.
//
// A load reads on a worker with its own connection (viewloader.h) and fills the tabs on the
// main thread; a loader's failure is shown and logged with its code, and the others go on.
// The frame in the main window reports with the frame's codes, the one in a PC information
// window loads with the window's codes (its own double clicks use the frame's).

#include "core/store/allgeneralstore.h"
#include "core/store/hardwarestore.h"
#include "ui/views/hardwaretabnames.h"
#include "ui/views/inventorylistview.h"
#include "ui/views/inventoryview.h"
#include "ui/common/viewloader.h"

#include <QFrame>
#include <vector>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;

namespace qm {

// Which codes a load reports under.
enum class HardwareCodes { Frame, Window };

class TFrameHardwareInformation : public QFrame, public InventoryView
{
    Q_OBJECT
public:
    explicit TFrameHardwareInformation(QWidget *parent = nullptr);

    QWidget *Widget() override { return this; }
    void LoadAll() override {}
    // Shows the tabs by the Show flags and loads every category of the computer.
    void LoadComputer(const QString &address) override;

    // Each tab visible exactly when its category's Show flag is set.
    void SetTabsShown(const CategoryShowFlags &show);
    // Loads without touching the tabs' visibility, reporting under `codes`; `lookupCode` is
    // the code of the id lookup (ERR90016 in the frame).
    void LoadHardware(const QString &address, const CategoryShowFlags &show, HardwareCodes codes, int lookupCode);
    // Fills the tabs from a load done elsewhere and reports its failures (the PC information
    // window reads on its own worker).
    void ShowLoad(const HardwareLoad &load, HardwareCodes codes, int lookupCode);

    bool isLoading() const { return m_loading; }
    QTabWidget *pages() const { return m_pages; }

    // The double clicks (also what tests call): on the instance list of a tab, on its
    // property list.
    void InstanceListDblClick(int tab);
    void PropertyListDblClick(int tab);

    // The direction flags shared by every list of this frame class.
    static SortFlagTable &SortFlags();

signals:
    // A load or a details load has ended and its rows are shown.
    void loaded();

private:
    struct Tab
    {
        const HardwareCategory *category = nullptr;
        const HardwareTabNames *names = nullptr;
        InventoryListView *instances = nullptr;
        InventoryListView *properties = nullptr;
        QGroupBox *box = nullptr;
        QPlainTextEdit *memo = nullptr;
    };
    QWidget *buildTab(Tab &tab);
    void fillTab(std::size_t index, const HardwareTabLoad &load, HardwareCodes codes);
    QLabel *label(const QString &name) const;

    QTabWidget *m_pages;
    std::vector<Tab> m_tabs;
    LoadSerial m_serial;
    bool m_loading = false;
};

} // namespace qm
