#pragma once

// The one-computer software view: five tabs, "Window OS" (the operating system's header
// values above all its properties), "Installed Software", "Installed Update/Hotfix/Packs",
// "Running Services" (each a list of the computer's records beside the properties of one of
// them) and "Drivers". Each tab is shown when its category's Show flag is set; a hidden
// category reads nothing and keeps what it showed. A load fills every list and the properties
// of each list's first record, which stays unselected; a double click on a record loads its
// properties. Every list sorts on a header click, with the direction flags of this frame class.
//
// A load reads on a worker with its own connection (viewloader.h) and fills the tabs on the
// main thread; a loader's failure is shown and logged with its code, and the others go on.
// The frame in the main window reports with the frame's codes; the PC information window
// hands it loads read under the window's codes (its own double clicks use the frame's).

#include "core/store/computersoftwarestore.h"
#include "ui/views/inventorylistview.h"
#include "ui/views/inventoryview.h"
#include "ui/common/viewloader.h"

#include <QFrame>
#include <array>

class QLabel;
class QTabWidget;

namespace qm {

class TFrameSoftwareInformation : public QFrame, public InventoryView
{
    Q_OBJECT
public:
    explicit TFrameSoftwareInformation(QWidget *parent = nullptr);

    QWidget *Widget() override { return this; }
    void LoadAll() override {}
    // Shows the tabs by the Show flags and loads the computer with that address.
    void LoadComputer(const QString &address) override;

    // Each tab visible exactly when its category's Show flag is set.
    void SetTabsShown(const CategoryShowFlags &show);
    // Fills the tabs from a load done elsewhere and reports its failures under `codes`.
    void ShowLoad(const SoftwareLoad &load, const SoftwareCodes &codes);

    bool isLoading() const { return m_loading; }
    QTabWidget *pages() const { return m_pages; }

    // The double click on the record list of a tab (also what tests call).
    void RecordListDblClick(SoftwareList list);

    // The direction flags shared by every list of this frame class.
    static SortFlagTable &SortFlags();

signals:
    // A load or a details load has ended and its rows are shown.
    void loaded();

private:
    struct ListTab
    {
        InventoryListView *records = nullptr;
        InventoryListView *properties = nullptr;
    };
    QWidget *buildWindowOsTab();
    QWidget *buildListTab(SoftwareList list, const char *sheet, const char *recordsName, const char *propertiesName);
    QWidget *buildDriversTab();

    QTabWidget *m_pages;
    InventoryListView *m_windowOs = nullptr;
    std::array<QLabel *, WindowOsHeaderLabels.size()> m_osLabels{};
    std::array<ListTab, SoftwareListCount> m_lists;
    InventoryListView *m_drivers = nullptr;
    LoadSerial m_serial;
    bool m_loading = false;
};

} // namespace qm
