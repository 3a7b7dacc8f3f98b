// The hardware view and the PC information window as widgets over the seeded database:
// loading on the worker, tabs by the Show flags, summary labels, the box of decoded meanings,
// the failure codes of the frame and of the window, and the window's opening and closing.

#include "core/categories.h"
#include "support/testdb.h"
#include "support/viewseed.h"
#include "ui/views/formpcinformation.h"
#include "ui/views/frameallgeneral.h"
#include "ui/views/framehardware.h"
#include "ui/common/viewloader.h"
#include "ui/views/wrappingtabbar.h"
#include "ui/common/uitestsupport.h"
#include "viewtestsupport.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

using namespace qm;

class FrameHardwareTest : public qmtest::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
        qmtest::SeedViewDatabase(*db);
        folder->prepare();
        // Copies the whole global category array before the names and Show flags are changed, so
        // TearDown can restore it exactly as found even after tests flip flags through showFlag.
        m_oldCategories = InventoryCategories;
        AssignInventoryCategoryNames();
        for (TInventoryCategory &category : InventoryCategories)
            category.Show = true;
        // The views get their connection settings through this source; each call returns settings
        // for the zelvar_db schema, and a test may swap it before opening a view, as the
        // database-down test does with a bad port.
        SetViewDbSettingsSource([] { return qmtest::TestDbSettings(QStringLiteral("zelvar_db")); });
    }
    void TearDown() override
    {
        // Cleared before the categories are restored and the base teardown runs, so no later test
        // inherits this fixture's settings source.
        SetViewDbSettingsSource({});
        InventoryCategories = m_oldCategories;
        DatabaseTest::TearDown();
    }
    static int tabOf(const char *key)
    {
        // The tab index is the category's position in HardwareCategories(), taken as the distance
        // from the array's start to the entry found by key, so tabs must follow that array's
        // order.
        return int(FindHardwareCategory(QLatin1String(key)) - HardwareCategories().data());
    }
    static QString labelText(const QWidget &frame, const char *name)
    {
        return qmtest::Find<QLabel>(frame, name)->text();
    }
    static void select(InventoryListView *list, const QString &caption)
    {
        // Each matching row is selected with ClearAndSelect, so when several rows share the
        // caption the last one stays selected; with no match the selection is left as it was.
        for (int row = 0; row < list->rowCountShown(); ++row)
            if (list->shownRow(row).caption == caption)
                list->selectionModel()->select(list->model()->index(row, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    QStringList boxCodes() const
    {
        QStringList codes;
        for (const auto &box : boxes->boxes)
            codes << box.text.left(8);
        return codes;
    }
    static void showFlag(const char *key, bool shown)
    {
        // The hardware key is mapped to its inventory category and then to that category's slot in
        // the global array, whose Show flag the views read when they load.
        InventoryCategories[CategoryIndex(FindHardwareCategory(QLatin1String(key))->category)].Show = shown;
    }

private:
    std::array<TInventoryCategory, InventoryCategoryCount> m_oldCategories;
};

TEST_F(FrameHardwareTest, LoadShowsTabsByShowFlagsAndTheSummaryOfTheListedInstances)
{
    TFrameHardwareInformation frame;
    EXPECT_EQ(frame.pages()->count(), 28);
    EXPECT_EQ(frame.pages()->tabText(13), QStringLiteral("Network Card"));
    // Before any load the labels hold hyphen placeholders: 89 for a caption label, 25 for a
    // summary label.
    EXPECT_EQ(labelText(frame, "TntLabelHardwareBIOSCaption"), QString(89, QLatin1Char('-')));
    EXPECT_EQ(labelText(frame, "TntLabelHardwareHarddiskNoOfHarddisk"), QString(25, QLatin1Char('-')));
    // Hidden before the load, so the Keyboard tab is hidden, its list stays empty and its labels
    // keep their placeholders.
    showFlag("Keyboard", false);
    frame.LoadComputer(QStringLiteral("10.0.0.1"));
    qmtest::WaitLoaded(frame);
    // No boxes means every loader for this computer succeeded.
    EXPECT_TRUE(boxes->boxes.empty());
    EXPECT_FALSE(frame.pages()->isTabVisible(tabOf("Keyboard")));
    EXPECT_TRUE(frame.pages()->isTabVisible(tabOf("Battery")));
    EXPECT_EQ(labelText(frame, "TntLabelHardwareMemoryNoOfRam"), QStringLiteral("2"));
    EXPECT_EQ(labelText(frame, "TntLabelHardwareMemoryTotalSize"), QStringLiteral("5.00G"));
    EXPECT_EQ(labelText(frame, "TntLabelHardwareHarddiskTotalSize"), QStringLiteral("74.5G"));
    EXPECT_EQ(labelText(frame, "TntLabelHardwareHarddiskUsedSpace"), QStringLiteral("10.0G"));
    // The slots summary keeps its 25 hyphens even after a successful load.
    EXPECT_EQ(labelText(frame, "TntLabelHardwareMemorySlots"), QString(25, QLatin1Char('-')));
    // The hidden keyboard kept its hyphens; the others were loaded.
    EXPECT_EQ(labelText(frame, "TntLabelHardwareKeyboardCaption"), QString(89, QLatin1Char('-')));
    EXPECT_EQ(labelText(frame, "TntLabelHardwareMotherBoardProduct"), QStringLiteral(" MB-700 "));
    auto *cpus = qmtest::Find<InventoryListView>(frame, "ListViewHardwareCPUList");
    // Three processor instances are listed, and the property list below shows 48 rows for the one
    // loaded first.
    EXPECT_EQ(cpus->rowCountShown(), 3);
    EXPECT_EQ(qmtest::Find<InventoryListView>(frame, "ListViewHardwareCPU")->rowCountShown(), 48);
    EXPECT_EQ(qmtest::Find<InventoryListView>(frame, "TntListViewHardwareKeyboard")->rowCountShown(), 0);

    // A double click on another processor loads its rows.
    select(cpus, cpus->shownRow(2).caption);
    // The double click takes the tab index and reloads the property list for the selected
    // instance, which is why the test waits again before reading row 27.
    frame.InstanceListDblClick(tabOf("CPU"));
    qmtest::WaitLoaded(frame);
    EXPECT_EQ(qmtest::Find<InventoryListView>(frame, "ListViewHardwareCPU")->shownRow(27).text(1),
              QStringLiteral("Aldane Duo"));
}

TEST_F(FrameHardwareTest, BoxOpensWithOneMeaningPerLineAndANonBoxRowHidesIt)
{
    // The Capabilities value holds three values with surrounding spaces, which the box must turn
    // into exactly three non-empty lines.
    db->exec(QStringLiteral("INSERT INTO zelvar_db.ci_printer (_computer_id,_Caption,_Capabilities,_mostupdate) "
                            "VALUES (1,\"Laser\",\" 2|3|5 \",1)"));
    TFrameHardwareInformation frame;
    frame.show();
    frame.LoadComputer(QStringLiteral("10.0.0.1"));
    qmtest::WaitLoaded(frame);
    auto *printer = qmtest::Find<InventoryListView>(frame, "ListViewHardwarePrinter");
    auto *box = qmtest::Find<QGroupBox>(frame, "GroupBoxHardwarePrinter");
    auto *memo = qmtest::Find<QPlainTextEdit>(frame, "TntMemoHardwarePrinter");
    frame.pages()->setCurrentIndex(tabOf("Printer"));
    EXPECT_TRUE(box->isHidden());
    EXPECT_TRUE(printer->toolTip().startsWith(QStringLiteral("Double click to show the meaning of the values of Capabilities")));
    // No selected row: nothing.
    frame.PropertyListDblClick(tabOf("Printer"));
    EXPECT_TRUE(box->isHidden());
    select(printer, QStringLiteral("Capabilities"));
    frame.PropertyListDblClick(tabOf("Printer"));
    EXPECT_FALSE(box->isHidden());
    EXPECT_EQ(box->title(), QStringLiteral("Capabilities"));
    const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 3);
    EXPECT_FALSE(lines.contains(QString()));
    select(printer, QStringLiteral("Caption"));
    // A row without decoded meanings hides a box that is already open.
    frame.PropertyListDblClick(tabOf("Printer"));
    EXPECT_TRUE(box->isHidden());
    // Other tabs have their own box; a property list without one has no box at all.
    EXPECT_TRUE(qmtest::Find<QGroupBox>(frame, "GroupBoxHardwareNetworkCard")->isHidden());
    // A category with no box properties gets no group box widget at all, not just a hidden one.
    EXPECT_EQ(frame.findChild<QGroupBox *>(QStringLiteral("GroupBoxHardwareCPU")), nullptr);
}

TEST_F(FrameHardwareTest, FrameReportsEachLoaderUnderItsCodeAndGoesOn)
{
    // A missing printer table and a missing processor column each make one loader fail; the exact
    // pair of codes shows each failure is reported once and in load order.
    db->exec(QStringLiteral("DROP TABLE zelvar_db.ci_printer"));
    db->exec(QStringLiteral("ALTER TABLE zelvar_db.ci_processor DROP COLUMN _VoltageCaps"));
    TFrameHardwareInformation frame;
    frame.LoadComputer(QStringLiteral("10.0.0.1"));
    qmtest::WaitLoaded(frame);
    EXPECT_EQ(boxCodes(), (QStringList{QStringLiteral("ERR90019"), QStringLiteral("ERR90048")}));
    EXPECT_TRUE(boxes->boxes.at(1).text.startsWith(QStringLiteral("ERR90048 : ")));
    EXPECT_TRUE(systemLogText().contains(boxes->boxes.at(1).text));
    // The network card list still fills after both failures, so loading continues past a failing
    // loader.
    EXPECT_EQ(qmtest::Find<InventoryListView>(frame, "ListViewHardwareNetworkCardList")->rowCountShown(), 1);
}

TEST_F(FrameHardwareTest, WindowOpensOnTheGeneralFrameWithItsCaptionAndFreesItselfOnClose)
{
    // Dropping this column makes the printer details query fail, and the inserted printer and bus
    // rows make their instance lists non-empty.
    db->exec(QStringLiteral("ALTER TABLE zelvar_db.ci_printer DROP COLUMN _WorkOffline"));
    db->exec(QStringLiteral("INSERT INTO zelvar_db.ci_printer (_computer_id,_Caption,_mostupdate) VALUES (1,\"Laser\",1)"));
    db->exec(QStringLiteral("INSERT INTO zelvar_db.ci_bus (_computer_id,_DeviceID,_mostupdate) VALUES (1,\"PCI_BUS_0\",1)"));
    QPointer<TFormPCInformation> window = OpenPCInformationWindow(QStringLiteral("10.0.0.1"));
    // The global pointer follows the most recently opened window.
    EXPECT_EQ(FormPCInformation.data(), window.data());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("10.0.0.1 - PC Information"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(qmtest::Find<QWidget>(*window, "FrameGeneralInformation")->isVisible());
    // The hardware frame stays hidden until its tool button is clicked.
    EXPECT_FALSE(window->hardwareFrame()->isVisible());
    qmtest::WaitLoaded(*window);
    // The window's code for the printer details; the categories after it loaded.
    EXPECT_EQ(boxCodes(), QStringList{QStringLiteral("ERR90127")});
    EXPECT_EQ(qmtest::Find<InventoryListView>(*window, "ListViewHardwareBUSList")->rowCountShown(), 1);
    EXPECT_EQ(qmtest::Find<InventoryListView>(*window, "ListViewHardwareNetworkCardList")->rowCountShown(), 1);
    qmtest::Find<QToolButton>(*window, "ToolButtonAllHardware")->click();
    EXPECT_TRUE(window->hardwareFrame()->isVisible());
    EXPECT_FALSE(qmtest::Find<QWidget>(*window, "FrameGeneralInformation")->isVisible());

    // A double click afterwards is the frame's own: the frame's code.
    auto *printers = qmtest::Find<InventoryListView>(*window, "ListViewHardwarePrinterList");
    select(printers, printers->shownRow(0).caption);
    window->hardwareFrame()->InstanceListDblClick(tabOf("Printer"));
    qmtest::WaitLoaded(*window->hardwareFrame());
    EXPECT_EQ(boxCodes().last(), QStringLiteral("ERR90049"));

    // A second window for the same computer; the first stays.
    QPointer<TFormPCInformation> second = OpenPCInformationWindow(QStringLiteral("10.0.0.1"));
    qmtest::WaitLoaded(*second);
    EXPECT_EQ(FormPCInformation.data(), second.data());
    window->close();
    // The window is deleted through a deferred-delete event, so posted events are flushed before
    // the QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(second.isNull());
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing the last window clears the global pointer too.
    EXPECT_TRUE(FormPCInformation.isNull());
}

TEST_F(FrameHardwareTest, WindowShowsEveryHardwareTabAtOnceInRows)
{
    // All 28 Show flags are on (the fixture): at its own size the window shows every tab of
    // its hardware page whole, in rows, none behind a scroll button.
    QPointer<TFormPCInformation> window = OpenPCInformationWindow(QStringLiteral("10.0.0.1"));
    qmtest::WaitLoaded(*window);
    qmtest::Find<QToolButton>(*window, "ToolButtonAllHardware")->click();
    // Lets the layout settle after switching to the hardware page, before any sizes or tab
    // rectangles are measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(696, 480));
    QTabWidget *pages = window->hardwareFrame()->pages();
    auto *bar = qobject_cast<WrappingTabBar *>(pages->tabBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(pages->count(), 28);
    // The bar's origin is mapped into window coordinates so the bar's full rectangle can be
    // checked against the window.
    const QRect barInWindow(bar->mapTo(window.data(), QPoint(0, 0)), bar->size());
    EXPECT_TRUE(window->rect().contains(barInWindow));
    QList<QRect> shown;
    for (int tab = 0; tab < pages->count(); ++tab) {
        EXPECT_TRUE(pages->isTabVisible(tab)) << tab;
        const QRect rect = bar->wrappedTabRect(tab);
        EXPECT_TRUE(bar->rect().contains(rect)) << pages->tabText(tab).toStdString();
        // Each tab gets at least the width it needs to show its whole text, so no label is
        // clipped.
        EXPECT_GE(rect.width(), bar->wholeTabSize(tab).width()) << pages->tabText(tab).toStdString();
        // Comparing each tab with every earlier one proves that no two wrapped tabs overlap.
        for (const QRect &other : shown)
            EXPECT_FALSE(other.intersects(rect)) << pages->tabText(tab).toStdString();
        shown.append(rect);
    }
    EXPECT_FALSE(bar->usesScrollButtons());
    // The pages keep room below the rows, and the last tab is one click away.
    EXPECT_GE(window->height() - barInWindow.bottom(), 200);
    // Clicks the centre of the Battery tab's wrapped rectangle to show that a tab placed on a
    // later row can be hit directly.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->wrappedTabRect(tabOf("Battery")).center());
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("TntTabSheetBattery"));
    EXPECT_TRUE(pages->currentWidget()->isVisible());
    window->close();
}

TEST_F(FrameHardwareTest, WindowWithTheDatabaseDownShowsExactlyItsThreeCodes)
{
    SetViewDbSettingsSource([] {
        DbSettings settings = qmtest::TestDbSettings(QStringLiteral("zelvar_db"));
        // Port 1 makes every connection attempt fail, so the window shows only its
        // connection-level codes.
        settings.port = QStringLiteral("1");
        return settings;
    });
    showFlag("Printer", false);
    QPointer<TFormPCInformation> window = OpenPCInformationWindow(QStringLiteral("10.0.0.1"));
    qmtest::WaitLoaded(*window);
    EXPECT_EQ(boxCodes(), (QStringList{QStringLiteral("ERR90084"), QStringLiteral("ERR90085"), QStringLiteral("ERR90086")}));
    for (const auto &box : boxes->boxes)
        EXPECT_TRUE(systemLogText().contains(box.text));
    EXPECT_FALSE(window->hardwareFrame()->pages()->isTabVisible(tabOf("Printer")));
    EXPECT_TRUE(window->hardwareFrame()->pages()->isTabVisible(tabOf("BUS")));
    // A later change of the flags does not reach the open window.
    showFlag("Printer", true);
    EXPECT_FALSE(window->hardwareFrame()->pages()->isTabVisible(tabOf("Printer")));
    window->close();
}

TEST_F(FrameHardwareTest, DoubleClickOnAnAllComputerRowOpensItsWindow)
{
    TFrameAllGeneralInformation all;
    // The opener is connected to the frame's computerActivated signal.
    ConnectPCInformationOpener(&all);
    // Cleared first so the assert below proves the signal itself opened a window.
    FormPCInformation = nullptr;
    emit all.computerActivated(QStringLiteral("10.0.0.3"));
    ASSERT_FALSE(FormPCInformation.isNull());
    EXPECT_EQ(FormPCInformation->windowTitle(), QStringLiteral("10.0.0.3 - PC Information"));
    qmtest::WaitLoaded(*FormPCInformation);
    FormPCInformation->close();
}

} // namespace
