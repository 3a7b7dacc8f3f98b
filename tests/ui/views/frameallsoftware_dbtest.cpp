// The all-software view and its product dialog as widgets over the seeded database: the
// products and the list of PCs, the pop-up menu's delete rule, adding, editing and deleting
// products through the menu and the dialog, the refresh on the worker (ordered before the
// loads asked meanwhile, coalesced, harmless when the view goes away first) and the failure
// codes.

#include "core/backgroundwork.h"
#include "core/messages.h"
#include "ui/views/formupdatesoftwareproduct.h"
#include "ui/views/frameallsoftware.h"
#include "ui/views/inventoryview.h"
#include "viewdbtest.h"
#include "viewtestsupport.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <map>

namespace {

using namespace qm;

// The fixture adds installed-software rows to the seeded database. Each test asks for the
// inventory refresh itself when it needs products.
class AllSoftwareTest : public qmtest::SeededViewTest
{
protected:
    AllSoftwareTest() : SeededViewTest(true) {}

    void SetUp() override
    {
        // The base setup runs first, so the database exists before the inserts below.
        SeededViewTest::SetUp();
        // Office on three computers, Viewer on one under two publishers, a quoted name, an
        // older scan's product and a product added by hand before the refresh.
        db->exec(QStringLiteral(
            "INSERT INTO zelvar_db.ci_installedsoftwares (_computer_id,_DisplayName,_DisplayVersion,_Publisher,"
            "_mostupdate) VALUES (1,\"Office\",\"1.0\",\"Larkspur\",1),(3,\"Office\",\"1.0\",\"Larkspur\",1),"
            "(4,\"Office\",\"1.0\",\"Larkspur\",1),(1,\"Viewer\",\"2\",\"Thistle\",1),"
            "(1,\"Viewer\",\"2\",\"Thistle Ltd\",1),(3,\"Quote \\\"Q\\\"\",\"1\",\"AT&T\",1),(2,\"Old\",\"9\",\"O\",0)"));
    }

    // Waits for the frame's signal, the event loop running meanwhile.
    template <typename Signal>
    static void waitFor(TFrameAllSoftwareInformation &frame, Signal signal)
    {
        QSignalSpy spy(&frame, signal);
        // Fails the test if the signal does not come within 30 seconds.
        ASSERT_TRUE(spy.wait(30000));
    }
    static void waitIdle(TFrameAllSoftwareInformation &frame)
    {
        // Polls, with the event loop running, until isBusy turns false, and fails after 30
        // seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.isBusy(); }, 30000));
    }
    // Name -> "version|publisher|available|used".
    static std::map<QString, QString> products(const TFrameAllSoftwareInformation &frame)
    {
        // Rows are keyed by the name in column 1, so two rows with the same name collapse to the
        // last one read.
        std::map<QString, QString> out;
        const InventoryListView *list = frame.productList();
        for (int row = 0; row < list->rowCountShown(); ++row) {
            const ListRow &r = list->shownRow(row);
            out[r.text(1)] = QStringList{r.text(2), r.text(3), r.text(4), r.text(5)}.join('|');
        }
        return out;
    }
    static QStringList computers(const TFrameAllSoftwareInformation &frame)
    {
        QStringList out;
        const InventoryListView *list = frame.computerList();
        for (int row = 0; row < list->rowCountShown(); ++row)
            out << (QStringList{list->shownRow(row).caption} + list->shownRow(row).subItems).join('|');
        out.sort();
        return out;
    }
    static int rowOf(const TFrameAllSoftwareInformation &frame, const QString &name)
    {
        const InventoryListView *list = frame.productList();
        for (int row = 0; row < list->rowCountShown(); ++row)
            if (list->shownRow(row).text(1) == name)
                return row;
        // Returns -1 when no shown row has that name. select treats -1 as clearing the selection.
        return -1;
    }
    static void select(TFrameAllSoftwareInformation &frame, int row)
    {
        InventoryListView *list = frame.productList();
        if (row < 0)
            list->selectionModel()->clearSelection();
        else
            list->setCurrentIndex(list->model()->index(row, 0));
    }
    static QAction *menuItem(TFrameAllSoftwareInformation &frame, const char *name)
    {
        return frame.productList()->popupMenu()->findChild<QAction *>(QString::fromLatin1(name));
    }
    // Opens the pop-up menu's rules and chooses an item.
    static void choose(TFrameAllSoftwareInformation &frame, const char *name)
    {
        // aboutToShow applies the menu's enable rule for the current selection before the item is
        // triggered, as a real pop-up would.
        emit frame.productList()->popupMenu()->aboutToShow();
        menuItem(frame, name)->trigger();
    }
    // A refreshed and loaded frame.
    void loadRefreshed(TFrameAllSoftwareInformation &frame)
    {
        // Both are asked without waiting in between. The locked-table test below shows that the
        // load then runs after the refresh.
        frame.RebuildSoftwareInventory();
        frame.LoadAll();
        waitIdle(frame);
    }
};

TEST_F(AllSoftwareTest, RefreshThenLoadShowsTheProductsAndThePCsOfTheFirst)
{
    // The view factory must hand back the software frame for this slot.
    std::unique_ptr<InventoryView> view(CreateInventoryView(InventoryViewSlot::AllSoftware, nullptr));
    auto *frame = dynamic_cast<TFrameAllSoftwareInformation *>(view.get());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->objectName(), "FrameAllSoftwareInformation");
    QStringList captions;
    QList<int> widths;
    for (const ListColumn &column : frame->productList()->listModel()->columns()) {
        captions << column.caption;
        widths << column.width;
    }
    EXPECT_EQ(captions, (QStringList{"Key", "Software", "Version", "Publisher", "No of available licenses",
                                     "No of used licenses"}));
    // The Key column is one pixel wide. The other widths are the columns' starting widths.
    EXPECT_EQ(widths, (QList<int>{1, 150, 70, 70, 130, 130}));
    EXPECT_EQ(frame->productList()->toolTip(), "Double click to show the list of PC for this software...");
    EXPECT_TRUE(frame->productList()->sortProxy()->shaded());
    // Only the product list is shaded. The computer list's header does not sort on click.
    EXPECT_FALSE(frame->computerList()->sortProxy()->shaded());
    EXPECT_FALSE(frame->computerList()->header()->sectionsClickable());

    // Asked one after the other, the load shows the counts of the refresh.
    view->RebuildSoftwareInventory();
    view->LoadAll();
    // The frame is busy at once because the refresh and the load run on a worker, not inside these
    // calls.
    EXPECT_TRUE(frame->isBusy());
    waitIdle(*frame);
    // Office is installed on computers 1, 3 and 4, so used is 3. Viewer's two rows on computer 1,
    // under two publishers, count 2 and show Thistle. "Old", from an older scan, is absent.
    // Refreshed products have 0 available licenses.
    EXPECT_EQ(products(*frame), (std::map<QString, QString>{{"Office", "1.0|Larkspur|0|3"},
                                                            {"Quote \"Q\"", "1|AT&T|0|1"},
                                                            {"Viewer", "2|Thistle|0|2"}}));
    // The map loses row order, so the first shown row is checked separately.
    EXPECT_EQ(frame->productList()->shownRow(0).text(1), "Office");
    // Before any double click, the computer list holds the PCs of the first product, Office.
    EXPECT_EQ(computers(*frame),
              (QStringList{"1|PC-A|10.0.0.1", "3|PC-C|10.0.0.3", "4|Comma, Inc \"PC\"|10.0.0.4"}));

    // A double click on the quoted name lists its one computer; without a selection nothing.
    select(*frame, rowOf(*frame, "Quote \"Q\""));
    // With a row selected, the double click loads that product's computers on the worker.
    frame->TntListViewAllSoftwareDblClick();
    waitFor(*frame, &TFrameAllSoftwareInformation::computersLoaded);
    EXPECT_EQ(computers(*frame), QStringList{"3|PC-C|10.0.0.3"});
    select(*frame, -1);
    // Without a selection nothing starts, so the frame is idle at once.
    frame->TntListViewAllSoftwareDblClick();
    EXPECT_FALSE(frame->isBusy());
    EXPECT_TRUE(boxes->boxes.isEmpty());
}

TEST_F(AllSoftwareTest, SoftwareTakesTheRoomLeftButNeverLessThanItsMinimum)
{
    // Short and long names: the widths follow the list's room, never the names.
    db->exec(QStringLiteral("INSERT INTO zelvar_db.ci_installedsoftwares (_computer_id,_DisplayName,_DisplayVersion,"
                            "_Publisher,_mostupdate) VALUES (1,\"x\",\"1\",\"P\",1),(1,\"%1\",\"1\",\"P\",1)")
                 .arg(QString(250, QLatin1Char('n'))));
    TFrameAllSoftwareInformation frame;
    InventoryListView *list = frame.productList();
    QHeaderView *header = list->header();
    const auto widths = [&] {
        QList<int> out;
        for (int c = 0; c < header->count(); ++c)
            out << header->sectionSize(c);
        return out;
    };
    const auto othersThanSoftware = [&] {
        int sum = 0;
        for (int c = 0; c < header->count(); ++c)
            sum += c == 1 ? 0 : header->sectionSize(c);
        return sum;
    };
    // The frame is shown at a width that leaves room beyond the columns' starting widths.
    frame.resize(1200, 500);
    frame.show();
    loadRefreshed(frame);
    ASSERT_GE(list->rowCountShown(), 5);
    // Lets the resize and the header layout settle before the widths are read.
    QCoreApplication::processEvents();

    // Wide: "Software" fills the list, which does not scroll sideways.
    EXPECT_EQ(header->sectionSize(1), list->viewport()->width() - othersThanSoftware());
    EXPECT_GT(header->sectionSize(1), 150);
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);

    // Narrow (800 by 600 and less): "Software" keeps 150, Version and Publisher 70, "Key" one
    // pixel, and the list scrolls sideways.
    frame.resize(500, 500);
    QCoreApplication::processEvents();
    // Confirms the viewport is now narrower than the other columns plus Software's minimum of 150.
    EXPECT_LT(list->viewport()->width(), othersThanSoftware() + 150);
    EXPECT_EQ(widths().mid(0, 4), (QList<int>{1, 150, 70, 70}));
    EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);

    // Dragged narrower than their minimums, the columns stay at them.
    for (int c : {1, 2, 3})
        header->resizeSection(c, 20);
    EXPECT_EQ(widths().mid(0, 4), (QList<int>{1, 150, 70, 70}));

    // A reload with the long name alone changes nothing.
    db->exec(QStringLiteral("DELETE FROM zelvar_db.software_inventory WHERE CHAR_LENGTH(_DisplayName) < 200"));
    frame.LoadAll();
    waitIdle(frame);
    ASSERT_EQ(list->rowCountShown(), 1);
    EXPECT_EQ(widths().mid(0, 4), (QList<int>{1, 150, 70, 70}));
}

TEST_F(AllSoftwareTest, DeleteIsOfferedOnlyForProductsInstalledNowhere)
{
    // Two products written into the inventory by hand and installed nowhere.
    db->exec(QStringLiteral("INSERT INTO zelvar_db.software_inventory (_DisplayName,_DisplayVersion,_Publisher) "
                            "VALUES (\"Ten\",\"1\",\"T\"),(\"Unused\",\"1\",\"U\")"));
    TFrameAllSoftwareInformation frame;
    loadRefreshed(frame);
    // A used count whose text is not exactly "0".
    db->exec(QStringLiteral("UPDATE zelvar_db.software_inventory SET _no_of_used_license=10 WHERE _DisplayName=\"Ten\""));
    // The reload runs without a refresh, so the hand-set 10 is shown instead of being recomputed.
    frame.LoadAll();
    waitIdle(frame);

    const struct
    {
        const char *name;   // nullptr: no row selected
        bool enabled;
    } cases[] = {{nullptr, true}, {"Unused", true}, {"Office", false}, {"Ten", false}, {"Quote \"Q\"", false}};
    for (const auto &c : cases) {
        select(frame, c.name ? rowOf(frame, c.name) : -1);
        emit frame.productList()->popupMenu()->aboutToShow();
        EXPECT_EQ(menuItem(frame, "DeleteSoftwareProduct")->isEnabled(), c.enabled) << (c.name ? c.name : "none");
        // Add and Update stay enabled in every case.
        EXPECT_TRUE(menuItem(frame, "AddSoftwareProduct")->isEnabled());
        EXPECT_TRUE(menuItem(frame, "UpdateNoOfAvailableLicense")->isEnabled());
    }

    // Without a selection, delete and update do nothing.
    select(frame, -1);
    choose(frame, "DeleteSoftwareProduct");
    choose(frame, "UpdateNoOfAvailableLicense");
    EXPECT_FALSE(frame.isBusy());
    // Neither item opened the product dialog, so none exists yet.
    EXPECT_EQ(frame.productDialog(), nullptr);

    // Deleting "Unused" removes it without a question and reloads.
    select(frame, rowOf(frame, "Unused"));
    choose(frame, "DeleteSoftwareProduct");
    waitIdle(frame);
    EXPECT_EQ(rowOf(frame, "Unused"), -1);
    // Ten stays: only the selected product was deleted.
    EXPECT_NE(rowOf(frame, "Ten"), -1);
    EXPECT_TRUE(boxes->boxes.isEmpty());
}

TEST_F(AllSoftwareTest, ProductDialogAddsAndUpdatesAndStaysOpen)
{
    TFrameAllSoftwareInformation frame;
    loadRefreshed(frame);

    // Add creates the dialog. The update step below gets the same dialog back.
    choose(frame, "AddSoftwareProduct");
    TFormUpdateSoftwareProduct *dialog = frame.productDialog();
    ASSERT_NE(dialog, nullptr);
    auto *name = dialog->findChild<QLineEdit *>("TntEditSoftwareName");
    auto *version = dialog->findChild<QLineEdit *>("TntEditVersion");
    auto *publisher = dialog->findChild<QLineEdit *>("TntEditPublisher");
    auto *available = dialog->findChild<QLineEdit *>("TntEditNoOfAvailableLicenses");
    auto *apply = dialog->findChild<QPushButton *>("TntButtonApply");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Add new software product");
    // Apply starts disabled until one of the edits is entered.
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(available->text(), "0");
    EXPECT_FALSE(name->isReadOnly());
    EXPECT_EQ(name->toolTip(), QString());

    // Refused input: the box, the focus on the field, nothing written.
    name->setText("");
    // The empty name is refused first. After that, "12a" fails the integer check on the count.
    dialog->TntButtonApplyClick();
    name->setText("Editor \"Pro\"");
    available->setText("12a");
    dialog->TntButtonApplyClick();
    EXPECT_EQ(boxes->texts(), (QStringList{"Software Name field is empty.",
                                       "No of available licenses is invalid integer or empty."}));
    // Refusals are information boxes, not errors, and they start no database work.
    EXPECT_EQ(boxes->boxes[0].kind, BoxKind::Information);
    EXPECT_FALSE(frame.isBusy());

    // Two "Apply" add the product twice; the dialog stays open in add mode.
    version->setText("3");
    publisher->setText("AT&T");
    // A negative count passes the integer check and is stored as given.
    available->setText("-2");
    dialog->TntButtonApplyClick();
    // Each click writes its own row, so the product ends up twice in the table.
    dialog->TntButtonApplyClick();
    waitIdle(frame);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->Mode(), ProductDialogMode::Add);
    EXPECT_EQ(db->rows(QStringLiteral("SELECT _DisplayName,_DisplayVersion,_Publisher,_no_of_available_license,"
                                      "_no_of_used_license FROM zelvar_db.software_inventory WHERE _DisplayName "
                                      "LIKE \"Editor%\"")),
              (QStringList{"Editor \"Pro\"|3|AT&T|-2|0", "Editor \"Pro\"|3|AT&T|-2|0"}));
    // The map keeps one of the two identical rows. Used is 0 because the product is installed
    // nowhere.
    EXPECT_EQ(products(frame)["Editor \"Pro\""], "3|AT&T|-2|0");

    // Update mode for "Office": the texts fixed and silver, the count editable, Apply enabled.
    select(frame, rowOf(frame, "Office"));
    choose(frame, "UpdateNoOfAvailableLicense");
    EXPECT_EQ(frame.productDialog(), dialog);
    EXPECT_EQ(dialog->windowTitle(), "Update software product");
    EXPECT_EQ(dialog->Mode(), ProductDialogMode::Update);
    // ProductId is the key held in the selected row's caption.
    EXPECT_EQ(dialog->ProductId(), frame.productList()->shownRow(rowOf(frame, "Office")).caption.toInt());
    EXPECT_EQ(QStringList({name->text(), version->text(), publisher->text(), available->text()}),
              (QStringList{"Office", "1.0", "Larkspur", "0"}));
    EXPECT_TRUE(apply->isEnabled());
    const struct
    {
        QLineEdit *edit;
        const char *hint;
    } fixed[] = {{name, "Software Name cannot be updated..."},
                 {version, "Software Version cannot be updated..."},
                 {publisher, "Publisher cannot be updated..."}};
    for (const auto &field : fixed) {
        EXPECT_TRUE(field.edit->isReadOnly());
        EXPECT_EQ(field.edit->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
        EXPECT_EQ(field.edit->toolTip(), field.hint);
    }
    EXPECT_FALSE(available->isReadOnly());
    available->setText("25");
    // Update writes only the available count, so used stays 3 after the reload.
    dialog->TntButtonApplyClick();
    waitIdle(frame);
    EXPECT_EQ(products(frame)["Office"], "1.0|Larkspur|25|3");

    // Back in add mode the texts are editable and plain again; Cancel hides.
    choose(frame, "AddSoftwareProduct");
    EXPECT_FALSE(name->isReadOnly());
    EXPECT_NE(name->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
    // Add mode clears the texts left over from the update.
    EXPECT_EQ(name->text(), QString());
    dialog->findChild<QPushButton *>("TntButtonCancel")->click();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(AllSoftwareTest, DialogEnablesApplyOnEnteringItsEditsAsItsModeSays)
{
    TFrameAllSoftwareInformation frame;
    // A dialog built directly and parented to the frame, without going through the menu.
    TFormUpdateSoftwareProduct dialog(&frame);
    auto *name = dialog.findChild<QLineEdit *>("TntEditSoftwareName");
    auto *available = dialog.findChild<QLineEdit *>("TntEditNoOfAvailableLicenses");
    auto *apply = dialog.findChild<QPushButton *>("TntButtonApply");
    // Fixed size, kept on top and non-modal, so the frame stays usable while the dialog is open.
    EXPECT_EQ(dialog.size(), QSize(434, 175));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(dialog.isModal());

    const auto entering = [&](QLineEdit *edit) {
        dialog.hide();
        dialog.show();   // showing disables Apply
        EXPECT_FALSE(apply->isEnabled());
        // A FocusIn sent straight to the edit stands in for the user entering it.
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(edit, &in);
        return apply->isEnabled();
    };
    dialog.SetMode(ProductDialogMode::Add);
    dialog.SetupProduct({}, {}, {}, 0);
    EXPECT_TRUE(entering(name));
    EXPECT_TRUE(entering(available));
    dialog.SetMode(ProductDialogMode::Update);
    dialog.SetupProduct("A", "1", "P", 4);
    // In update mode, entering the read-only name leaves Apply disabled, while entering the count
    // enables it.
    EXPECT_FALSE(entering(name));
    EXPECT_TRUE(entering(available));
    dialog.SetMode(ProductDialogMode::Add);
    dialog.SetupProduct({}, {}, {}, 0);
    // After switching back to add mode, the name enables Apply again, so the mode is read on every
    // entry.
    EXPECT_TRUE(entering(name));
}

TEST_F(AllSoftwareTest, RefreshRunsOffTheEventLoopAndTheLoadAskedMeanwhileShowsItsCounts)
{
    TFrameAllSoftwareInformation frame;
    // Before any refresh the inventory table holds no products, so the load shows none.
    frame.LoadAll();
    waitIdle(frame);
    EXPECT_EQ(frame.productList()->rowCountShown(), 0);

    // The refresh waits for a lock the test holds; the window's event loop keeps running.
    qmtest::TestDb locker;
    // A second connection holds the write lock, which blocks the refresh's statements.
    locker.exec(QStringLiteral("LOCK TABLES zelvar_db.software_inventory WRITE"));
    QSignalSpy refreshed(&frame, &TFrameAllSoftwareInformation::refreshed);
    // Who asked hears of the end of the refresh that served the request.
    QStringList ended;
    // Each callback records the refreshed count at the moment it runs, e.g. "first after 1".
    const auto heard = [&](const char *who) {
        return [&, who] { ended << QStringLiteral("%1 after %2").arg(QLatin1String(who)).arg(refreshed.count()); };
    };
    frame.RebuildSoftwareInventory(heard("first"));
    frame.LoadAll();
    frame.RebuildSoftwareInventory(heard("second"));   // one more after the running one
    frame.RebuildSoftwareInventory(heard("third"));    // joins the waiting one
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    QTest::qWait(500);
    // A 10 ms timer firing at least 10 times in 500 ms shows the event loop kept running during
    // the refresh.
    EXPECT_GE(ticks, 10);
    EXPECT_TRUE(frame.isRefreshing());
    // The load asked after the first refresh waits behind it, so nothing is shown yet.
    EXPECT_EQ(frame.productList()->rowCountShown(), 0);
    EXPECT_EQ(refreshed.count(), 0);

    EXPECT_TRUE(ended.isEmpty());

    locker.exec(QStringLiteral("UNLOCK TABLES"));
    waitIdle(frame);
    // Three requests made two refreshes because the second and third were combined into one.
    EXPECT_EQ(refreshed.count(), 2);
    // Each callback runs after the refreshed signal of the refresh that served it. That gives
    // counts of 1, 2 and 2.
    EXPECT_EQ(ended, (QStringList{"first after 1", "second after 2", "third after 2"}));
    // The load asked between the refreshes shows the counts of the first refresh.
    EXPECT_EQ(products(frame)["Office"], "1.0|Larkspur|0|3");
    // Two refreshes: the mappings of both generations are there.
    EXPECT_EQ(db->rows(QStringLiteral("SELECT _mostupdate,COUNT(*) FROM zelvar_db.computer_software_mapping "
                                      "GROUP BY 1 ORDER BY 1")),
              (QStringList{"0|6", "1|6"}));
    EXPECT_TRUE(boxes->boxes.isEmpty());
}

TEST_F(AllSoftwareTest, ViewDestroyedWhileItsRefreshRunsLeavesTheRefreshToFinish)
{
    auto frame = std::make_unique<TFrameAllSoftwareInformation>();
    qmtest::TestDb locker;
    locker.exec(QStringLiteral("LOCK TABLES zelvar_db.software_inventory WRITE"));
    frame->RebuildSoftwareInventory();
    frame->LoadAll();
    // Gives the refresh time to start and block on the lock before the view goes away.
    QTest::qWait(100);
    frame.reset();
    locker.exec(QStringLiteral("UNLOCK TABLES"));
    // The refresh runs in the global thread pool. This waits up to 30 seconds for it to finish.
    QThreadPool::globalInstance()->waitForDone(30000);
    QTest::qWait(50);   // the finished refresh's result finds no view
    // Office's used count of 3 shows that the refresh finished its writes with no view left.
    EXPECT_EQ(db->value(QStringLiteral("SELECT _no_of_used_license FROM zelvar_db.software_inventory "
                                       "WHERE _DisplayName=\"Office\"")),
              "3");
    EXPECT_TRUE(boxes->boxes.isEmpty());
}

TEST_F(AllSoftwareTest, AProductBeingWrittenWhenTheProgramEndsIsWrittenAllTheSame)
{
    TFrameAllSoftwareInformation frame;
    qmtest::TestDb locker;
    locker.exec(QStringLiteral("LOCK TABLES zelvar_db.software_inventory WRITE"));
    // The insert blocks on the lock held by the second connection.
    frame.InsertSoftwareProduct(QStringLiteral("Kept"), QStringLiteral("1"), QStringLiteral("Quire"), 2);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Polls the server's process list until the INSERT appears, so the stop comes while
            // the write is pending.
            for (DbResult rows = db->connection().query(QStringLiteral("SHOW FULL PROCESSLIST")); !rows.eof(); rows.next()) {
                if (rows.value(QStringLiteral("Info")).startsWith(QLatin1String("INSERT INTO software_inventory ")))
                    return true;
            }
            return false;
        },
        30000));
    // The end of the program cuts the views' other work off, not a change the user asked for.
    StopBackgroundWork();
    locker.exec(QStringLiteral("UNLOCK TABLES"));
    // Returns true once the pending insert has run after the unlock.
    EXPECT_TRUE(WaitForBackgroundWork(QDeadlineTimer(30000)));
    // Only this row exists: the fixture's inserts go to ci_installedsoftwares, and no refresh has
    // run.
    EXPECT_EQ(db->rows(QStringLiteral("SELECT _DisplayName,_no_of_available_license FROM zelvar_db.software_inventory")),
              QStringList{"Kept|2"});
}

TEST_F(AllSoftwareTest, FailuresShowAndLogTheirCodes)
{
    TFrameAllSoftwareInformation frame;
    loadRefreshed(frame);
    const struct
    {
        const char *breakage;   // run before the operation
        std::function<void(TFrameAllSoftwareInformation &)> operation;
        const char *code;
    } cases[] = {
        {"ALTER TABLE zelvar_db.computer_software_mapping RENAME TO zelvar_db.gone",
         [](TFrameAllSoftwareInformation &f) { f.RebuildSoftwareInventory(); }, ERR90080},
        {"ALTER TABLE zelvar_db.ci_installedsoftwares RENAME TO zelvar_db.gone2",
         [](TFrameAllSoftwareInformation &f) { f.LoadSoftwareProducts(); }, ERR90082},
        {nullptr, [](TFrameAllSoftwareInformation &f) { f.LoadComputersOfProduct("Office", "1.0"); }, ERR90082},
        {"ALTER TABLE zelvar_db.software_inventory RENAME COLUMN _Publisher TO p",
         [](TFrameAllSoftwareInformation &f) { f.InsertSoftwareProduct("A", "1", "P", 1); }, ERR90084Insert},
        {"ALTER TABLE zelvar_db.software_inventory RENAME COLUMN _no_of_available_license TO a",
         [](TFrameAllSoftwareInformation &f) { f.UpdateAvailableLicenses(1, 1); }, ERR90085Update},
        {"ALTER TABLE zelvar_db.software_inventory RENAME TO zelvar_db.gone3",
         [](TFrameAllSoftwareInformation &f) { f.DeleteSoftwareProduct(1); }, ERR90086Delete},
        {nullptr, [](TFrameAllSoftwareInformation &f) { f.LoadSoftwareProducts(); }, ERR90081},
    };
    // Copied before the failures, to show the list held rows that the last case then clears.
    const QList<ListRow> shown(frame.productList()->listModel()->rows().begin(),
                               frame.productList()->listModel()->rows().end());
    // Breakages are never undone, so each case runs against the earlier ones. The third case has
    // no breakage and fails on the table the second renamed. The last fails with
    // software_inventory also gone.
    for (const auto &c : cases) {
        boxes->boxes.clear();
        if (c.breakage)
            db->exec(QString::fromLatin1(c.breakage));
        c.operation(frame);
        waitIdle(frame);
        // Exactly one box is expected per failure.
        ASSERT_EQ(boxes->boxes.size(), 1) << c.code;
        EXPECT_EQ(boxes->boxes[0].kind, BoxKind::Error);
        EXPECT_TRUE(boxes->boxes[0].text.startsWith(QString::fromLatin1(c.code))) << boxes->boxes[0].text.toStdString();
        // Each box's text also goes to the system log behind [ERROR].
        EXPECT_TRUE(systemLogText().contains(QStringLiteral("[ERROR] ") + boxes->boxes[0].text));
    }
    // A product list that cannot be read is cleared.
    EXPECT_FALSE(shown.isEmpty());
    // The last case's failed product load leaves the list with no rows.
    EXPECT_EQ(frame.productList()->rowCountShown(), 0);
}

} // namespace
