// The software view and the PC information window's software page as widgets over the seeded
// database: tabs and captions, the first record's properties loaded but not selected, the
// double click, sorting, hidden categories, and the codes of the frame and of the window.

#include "core/categories.h"
#include "support/softwareseed.h"
#include "ui/common/uitestsupport.h"
#include "ui/views/formpcinformation.h"
#include "ui/views/framegeneral.h"
#include "ui/views/framesoftware.h"
#include "viewdbtest.h"
#include "viewtestsupport.h"

#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>

namespace {

using namespace qm;

class FrameSoftwareTest : public qmtest::SeededViewTest
{
protected:
    // The fixture adds the software rows on top of the base seed; SetUp runs the base SetUp first
    // so the tables exist before SeedSoftwareRows fills them.
    FrameSoftwareTest() : SeededViewTest(true) {}
    void SetUp() override
    {
        SeededViewTest::SetUp();
        qmtest::SeedSoftwareRows(*db);
    }
    static InventoryListView *list(const QWidget &frame, const char *name)
    {
        return qmtest::Find<InventoryListView>(frame, name);
    }
    static QStringList names(const InventoryListView *view)
    {
        // Collects column 1 of each shown row, which holds the names in the record lists.
        QStringList texts;
        for (int row = 0; row < view->rowCountShown(); ++row)
            texts << view->shownRow(row).text(1);
        return texts;
    }
    static QString value(const InventoryListView *view, const char *caption)
    {
        for (int row = 0; row < view->rowCountShown(); ++row)
            if (view->shownRow(row).caption == QLatin1String(caption))
                return view->shownRow(row).text(1);
        // The sentinel tells a missing row apart from a row whose value is empty, which the
        // DisplayVersion check relies on.
        return QStringLiteral("<none>");
    }
    static void select(InventoryListView *view, int row)
    {
        // Selects one row by its index, replacing any earlier selection.
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    QStringList boxCodes() const
    {
        QStringList codes;
        for (const auto &box : boxes->boxes)
            codes << box.text.section(QLatin1Char(' '), 0, 0);
        return codes;
    }
};

TEST_F(FrameSoftwareTest, LoadFillsEveryTabAndLeavesTheFirstRecordsUnselected)
{
    TFrameSoftwareInformation frame;
    const QStringList captions{"Window OS", "Installed Software", "Installed Update/Hotfix/Packs", "Running Services",
                               "Drivers"};
    const QStringList sheets{"TntTabSheetWindowOS", "TntTabSheetInstalledSoftwares", "TntTabSheetInstalledPacks",
                             "TntTabSheetRunningServices", "TntTabSheetDrivers"};
    ASSERT_EQ(frame.pages()->count(), 5);
    EXPECT_EQ(frame.pages()->objectName(), QStringLiteral("TntPageControlSoftware"));
    for (int tab = 0; tab < 5; ++tab) {
        EXPECT_EQ(frame.pages()->tabText(tab), captions[tab]);
        EXPECT_EQ(frame.pages()->widget(tab)->objectName(), sheets[tab]);
    }
    auto *version = qmtest::Find<QLabel>(frame, "TntLabelSoftwareWindowOSVersion");
    // Before loading, the labels show hyphen placeholders.
    EXPECT_TRUE(version->text().startsWith(QStringLiteral("-----")));
    EXPECT_TRUE(qmtest::Find<QLabel>(frame, "TntLabelSoftwareWindowOSVersionCaption")->font().bold());
    auto *products = list(frame, "ListViewSoftwareInstalledSoftwaresList");
    // Column 0 is narrowed to one pixel, and the visible name sits in column 1.
    EXPECT_EQ(products->header()->sectionSize(0), 1);
    EXPECT_EQ(products->listModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));

    frame.LoadComputer(QStringLiteral("10.0.0.1"));
    qmtest::WaitLoaded(frame);
    EXPECT_TRUE(boxes->boxes.empty());
    EXPECT_EQ(version->text(), QStringLiteral("5.1.2600"));
    EXPECT_EQ(qmtest::Find<QLabel>(frame, "TntLabelSoftwareWindowOSCSDVersion")->text(), QStringLiteral(" Service Pack 3 "));
    auto *os = list(frame, "TntListViewSoftwareWindowOS");
    EXPECT_EQ(os->rowCountShown(), 65);
    EXPECT_EQ(value(os, "LastBootUpTime"), QStringLiteral("2023-01-15 12:34:56"));
    EXPECT_EQ(value(os, "FreePhysicalMemory"), QStringLiteral("1048576 kilobytes"));
    // Duplicate names and trailing spaces are kept exactly as they are stored.
    EXPECT_EQ(names(products), (QStringList{"Office Suite 2.0", "Zeta Tool ", "Office Suite 2.0"}));
    // The first record's properties fill the lower list even though no row in the record list is
    // selected.
    EXPECT_TRUE(products->selectionModel()->selectedRows().isEmpty());
    auto *product = list(frame, "ListViewSoftwareInstalledSoftwares");
    EXPECT_EQ(value(product, "Publisher"), QStringLiteral("Quire Ltd"));
    EXPECT_EQ(names(list(frame, "ListViewSoftwareInstalledPacksList")), QStringList{"Security Update KB100 1"});
    EXPECT_EQ(list(frame, "ListViewSoftwareRunningServices")->rowCountShown(), 45);
    auto *drivers = list(frame, "ListViewSoftwareDrivers");
    ASSERT_EQ(drivers->rowCountShown(), 2);
    EXPECT_EQ(drivers->shownRow(0).caption, QStringLiteral("ext4"));

    // The double click: nothing without a selection, the selected record's rows with one.
    frame.RecordListDblClick(SoftwareList::InstalledSoftware);
    // Without a selection the double click starts no load, so the frame is already idle with
    // nothing to wait for.
    EXPECT_FALSE(frame.isLoading());
    select(products, 1);
    frame.RecordListDblClick(SoftwareList::InstalledSoftware);
    qmtest::WaitLoaded(frame);
    EXPECT_EQ(value(product, "DisplayName"), QStringLiteral("Zeta Tool"));
    EXPECT_EQ(value(product, "DisplayVersion"), QString());

    // A loaded computer without packs empties both pack lists.
    frame.LoadComputer(QStringLiteral("10.0.0.3"));
    qmtest::WaitLoaded(frame);
    // Loading a computer with no packs empties both pack lists instead of keeping the previous
    // computer's rows.
    EXPECT_EQ(list(frame, "ListViewSoftwareInstalledPacksList")->rowCountShown(), 0);
    EXPECT_EQ(list(frame, "ListViewSoftwareInstalledPacks")->rowCountShown(), 0);
    EXPECT_EQ(names(products), QStringList{"Viewer   1 "});
}

TEST_F(FrameSoftwareTest, EveryListSortsWithTheFlagsOfTheFrameClass)
{
    TFrameSoftwareInformation frame;
    frame.LoadComputer(QStringLiteral("10.0.0.1"));
    qmtest::WaitLoaded(frame);
    auto *processes = list(frame, "ListViewSoftwareRunningServicesList");
    auto *drivers = list(frame, "ListViewSoftwareDrivers");
    // Read before the click, because a click flips the stored direction for that column position.
    const bool descending = TFrameSoftwareInformation::SortFlags().descending(1);
    processes->columnClicked(1);
    EXPECT_EQ(names(processes), descending ? (QStringList{"init", " bash "}) : (QStringList{" bash ", "init"}));
    // The next click on position 1 of another list of the class goes the other way.
    auto *os = list(frame, "TntListViewSoftwareWindowOS");
    os->columnClicked(1);
    // The sort direction is stored per column position and shared by all lists of the class, so
    // this second click on position 1 sorts the opposite way; with descending true, row 0 ends at
    // or below row 64.
    EXPECT_EQ(CompareListTexts(os->shownRow(0).text(1), os->shownRow(64).text(1)) <= 0, descending);
    const bool driversDescending = TFrameSoftwareInformation::SortFlags().descending(0);
    drivers->columnClicked(0);
    EXPECT_EQ(drivers->shownRow(0).caption, driversDescending ? QStringLiteral("ext4") : QStringLiteral("e1000e"));
}

TEST_F(FrameSoftwareTest, HiddenCategoryKeepsItsTabHiddenAndReadsNothing)
{
    // With the category hidden, the dropped table raises no box, which shows the hidden tab's
    // loader never runs.
    InventoryCategories[2].Show = false;   // Installed Packs
    db->exec(QStringLiteral("DROP TABLE zelvar_db.ci_installedpacks"));
    TFrameSoftwareInformation frame;
    frame.LoadComputer(QStringLiteral("10.0.0.1"));
    qmtest::WaitLoaded(frame);
    EXPECT_TRUE(boxes->boxes.empty());
    EXPECT_FALSE(frame.pages()->isTabVisible(2));
    EXPECT_TRUE(frame.pages()->isTabVisible(3));
    EXPECT_EQ(list(frame, "ListViewSoftwareInstalledPacksList")->rowCountShown(), 0);
    EXPECT_EQ(list(frame, "ListViewSoftwareRunningServicesList")->rowCountShown(), 2);
}

TEST_F(FrameSoftwareTest, FrameReportsEachLoaderUnderItsCodeAndGoesOn)
{
    db->exec(QStringLiteral("RENAME TABLE zelvar_db.ci_installedpacks TO zelvar_db.packs_elsewhere"));
    // Removing one process column makes the running-services details fail partway, after 26 rows.
    db->exec(QStringLiteral("ALTER TABLE zelvar_db.ci_process DROP COLUMN _Priority"));
    TFrameSoftwareInformation frame;
    frame.LoadComputer(QStringLiteral("10.0.0.1"));
    qmtest::WaitLoaded(frame);
    // The missing packs table and the missing process column are each reported once, in load
    // order.
    EXPECT_EQ(boxCodes(), (QStringList{"ERR90072", "ERR90074"}));
    EXPECT_TRUE(boxes->boxes.at(0).text.startsWith(QStringLiteral("ERR90072 : ")));
    EXPECT_TRUE(systemLogText().contains(boxes->boxes.at(1).text));
    EXPECT_EQ(list(frame, "ListViewSoftwareRunningServicesList")->rowCountShown(), 2);
    EXPECT_EQ(list(frame, "ListViewSoftwareRunningServices")->rowCountShown(), 26);   // up to the missing column
    // The drivers still load after both failures, so the frame keeps going past a failing loader.
    EXPECT_EQ(list(frame, "ListViewSoftwareDrivers")->rowCountShown(), 2);

    // A failing double click: its details code.
    db->exec(QStringLiteral("ALTER TABLE zelvar_db.ci_installedsoftwares DROP COLUMN _Publisher"));
    auto *products = list(frame, "ListViewSoftwareInstalledSoftwaresList");
    select(products, 0);
    frame.RecordListDblClick(SoftwareList::InstalledSoftware);
    qmtest::WaitLoaded(frame);
    // A failing double click on an installed software record reports its details code, and the
    // list keeps the two rows read before the failure.
    EXPECT_EQ(boxCodes().last(), QStringLiteral("ERR90071-2"));
    EXPECT_EQ(list(frame, "ListViewSoftwareInstalledSoftwares")->rowCountShown(), 2);
}

TEST_F(FrameSoftwareTest, WindowShowsItsSoftwarePageAndReportsUnderItsOwnCodes)
{
    db->exec(QStringLiteral("RENAME TABLE zelvar_db.ci_installedpacks TO zelvar_db.packs_elsewhere"));
    // This single dropped table fails both the general rows and the BIOS tab, which accounts for
    // two of the window's codes.
    db->exec(QStringLiteral("DROP TABLE zelvar_db.ci_bios"));   // read by the general rows and the BIOS tab
    InventoryCategories[4].Show = false;                        // Drivers
    QPointer<TFormPCInformation> window = OpenPCInformationWindow(QStringLiteral("10.0.0.1"));
    qmtest::WaitLoaded(*window);
    EXPECT_EQ(boxCodes(), (QStringList{"ERR90084", "ERR90090", "ERR90095"}));
    TFrameSoftwareInformation *software = window->softwareFrame();
    // The software frame stays hidden until its tool button is clicked.
    EXPECT_FALSE(software->isVisible());
    qmtest::Find<QToolButton>(*window, "ToolButtonAllSoftware")->click();
    EXPECT_TRUE(software->isVisible());
    EXPECT_FALSE(window->generalFrame()->isVisible());
    EXPECT_FALSE(software->pages()->isTabVisible(4));
    EXPECT_EQ(list(*software, "TntListViewSoftwareWindowOS")->rowCountShown(), 65);
    EXPECT_EQ(qmtest::Find<QLabel>(*software, "TntLabelSoftwareWindowOSRegisteredUser")->text(), QStringLiteral("alice"));
    EXPECT_EQ(names(list(*software, "ListViewSoftwareInstalledSoftwaresList")).size(), 3);
    // The general rows read before the failure stay.
    EXPECT_GT(window->generalFrame()->list()->rowCountShown(), 0);

    // A double click inside the window afterwards is the frame's own: the frame's code.
    db->exec(QStringLiteral("ALTER TABLE zelvar_db.ci_process DROP COLUMN _Priority"));
    auto *processes = list(*software, "ListViewSoftwareRunningServicesList");
    select(processes, 1);
    // A double click inside an open window uses the frame's own code, ERR90074, not the window's.
    software->RecordListDblClick(SoftwareList::RunningServices);
    qmtest::WaitLoaded(*software);
    EXPECT_EQ(boxCodes().last(), QStringLiteral("ERR90074"));

    // The window's own load of the same failure: the window's code.
    QPointer<TFormPCInformation> second = OpenPCInformationWindow(QStringLiteral("10.0.0.1"));
    qmtest::WaitLoaded(*second);
    // Skips the first window's three codes and the double click's one; the second window also
    // reports ERR90093 because the process column is now missing during its own load.
    EXPECT_EQ(boxCodes().mid(4), (QStringList{"ERR90084", "ERR90090", "ERR90093", "ERR90095"}));
    window->close();
    second->close();
}

} // namespace
