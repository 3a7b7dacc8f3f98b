// The main window against the test server: creation and the start-up step, the database
// login, the computer tree and the actions of its pop-up menu.

#include "core/store/computersql.h"
#include "ui/main/loginform.h"
#include "ui/common/uitestsupport.h"
#include "core/messages.h"
#include "core/schema/schema.h"
#include "core/texthelpers.h"
#include "ui/views/frameallgeneral.h"
#include "ui/views/frameallhardware.h"
#include "ui/views/frameallsoftware.h"
#include "ui/views/framegeneral.h"
#include "ui/main/mainwindowdbtest.h"
#include "ui/dialogs/formscheduling.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qm;
using qmtest::Find;
using qmtest::MainWindowDbTest;

namespace {

// A port on this machine where nothing listens.
QString ClosedPort()
{
    // Listening on port 0 lets the system choose a free local port; closing the server right away
    // leaves a port number where nothing listens, which the test gives the program as the database
    // port.
    QTcpServer server;
    // If even that listen fails, the text "1" is returned as the port instead.
    if (!server.listen(QHostAddress::LocalHost, 0))
        return QStringLiteral("1");
    const quint16 port = server.serverPort();
    server.close();
    return QString::number(port);
}

} // namespace

// With no database yet and AutoUpdatePC=1, creating the form builds the whole schema (the table
// count in zelvar_db must equal schema::TableCount) and shows exactly one patience box, while the
// menu bar stays off until the start-up step runs.
TEST_F(MainWindowDbTest, FirstStartCreatesTheDatabaseAndScansThisMachine)
{
    writeSettings(QStringLiteral("AutoUpdatePC=1\nInitStart=1\n"));
    TFormMenu &form = createForm();
    ASSERT_EQ(boxes->boxes.size(), 1);
    EXPECT_EQ(boxes->boxes[0].text, QStringLiteral("Please be patient, it may take a few second for first start."));
    EXPECT_FALSE(form.NeedDatabaseLogin);
    EXPECT_EQ(db->value(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema='zelvar_db'")),
              QString::number(schema::TableCount));
    EXPECT_TRUE(logText().contains(QStringLiteral("[INFO] Application starts.\n")));
    EXPECT_FALSE(Find<QMenuBar>(form, "ActionMainMenuBar")->isEnabled());

    // Calling TimerInitTimer directly runs the start-up step without waiting for the TimerInit
    // timer; afterwards that timer is stopped, TimerService is running and the menu bar is on.
    form.TimerInitTimer();
    EXPECT_TRUE(Find<QMenuBar>(form, "ActionMainMenuBar")->isEnabled());
    EXPECT_TRUE(form.SchedulerEnabled);
    EXPECT_TRUE(Find<QTimer>(form, "TimerService")->isActive());
    EXPECT_FALSE(Find<QTimer>(form, "TimerInit")->isActive());
    EXPECT_TRUE(Find<QProgressBar>(form, "ProgressBar")->isHidden());
    EXPECT_EQ(form.Selection, QStringLiteral("ALL PC"));
    EXPECT_EQ(Find<QLabel>(form, "StatusPanelText")->text(), QStringLiteral("Preparing information will take a few seconds, please be patient..."));

    // This machine is registered and its local scan queued with the new row's id.
    const QStringList rows = db->rows(QStringLiteral(
        "SELECT __id, _computer_group_id, _ip, _current_username, _computer_name, _comp, _namespace, _username, "
        "_password, _method, _cpu_number, _physical_total_memory, _physical_used_slot, _physical_slot, _hd_number, "
        "_hd_space, _hd_freespace, _status FROM zelvar_db.computer"));
    ASSERT_EQ(rows.size(), 1);
    const QString id = rows[0].section(QLatin1Char('|'), 0, 0);
    EXPECT_EQ(rows[0].section(QLatin1Char('|'), 1), QStringLiteral("0|10.0.0.2|admin|server|.|root\\CIMV2|||local|0|0|0|0|0|0|0|1"));
    // The local scan, then, at the end of the step, the new-version check.
    ASSERT_EQ(queue->requests.size(), 2);
    EXPECT_EQ(queue->requests[1].kind, WorkItemKind::VersionCheck);
    EXPECT_EQ(std::get<VersionArguments>(queue->requests[1].arguments).address,
              QStringLiteral("http://www.quillmark.invalid/version.php"));
    const WorkItemRequest &local = queue->requests[0];
    EXPECT_EQ(local.kind, WorkItemKind::LocalScan);
    // The scan's computerId is compared as text with the id read back from the table, so the
    // queued scan refers to the row just inserted.
    EXPECT_EQ(QString::number(local.computerId), id);
    EXPECT_EQ(local.address, QStringLiteral("10.0.0.2"));
    const WmiArguments &wmi = std::get<WmiArguments>(local.arguments);
    EXPECT_EQ(wmi.host, QStringLiteral("."));
    EXPECT_EQ(wmi.nameSpace, QStringLiteral("root\\CIMV2"));
    EXPECT_TRUE(wmi.user.isEmpty() && wmi.password.isEmpty());
    EXPECT_EQ(local.backupFolder, BackupFilePath);
    EXPECT_EQ(local.database.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(local.database.port, qmtest::TestDbPortText());
    EXPECT_EQ(local.database.database, QStringLiteral("zelvar_db"));
    EXPECT_TRUE(form.LocalScanRunning);
    // While LocalScanRunning is set, this machine's node carries the Processing state in its
    // caption.
    EXPECT_EQ(treeCaptions(), QStringList({"ALL PC", "10.0.0.2 localhost [Processing]"}));
    EXPECT_TRUE(logText().contains(QStringLiteral("[INFO] Service scheduling starts.\n")));
}

// With a database already present and AutoUpdatePC=0, only the version check is queued and no
// computer row is added; InitStart=0 leaves TimerService stopped, sets ServiceSchedulingStopped
// and checks ActionStop, yet SchedulerEnabled stays true.
TEST_F(MainWindowDbTest, WithoutAutoUpdateNothingIsScannedAndInitStartOffStopsScheduling)
{
    createInventoryDatabase();
    addComputer(QStringLiteral("10.0.0.5"));
    writeSettings(QStringLiteral("AutoUpdatePC=0\nInitStart=0\n"));
    TFormMenu &form = createForm();
    form.TimerInitTimer();
    ASSERT_EQ(queue->requests.size(), 1);
    EXPECT_EQ(queue->requests[0].kind, WorkItemKind::VersionCheck);
    EXPECT_EQ(db->value(QStringLiteral("SELECT COUNT(*) FROM zelvar_db.computer")), QStringLiteral("1"));
    EXPECT_EQ(treeCaptions(), QStringList({"ALL PC", "10.0.0.5 [Active]"}));
    EXPECT_FALSE(Find<QTimer>(form, "TimerService")->isActive());
    EXPECT_TRUE(ServiceSchedulingStopped);
    EXPECT_TRUE(form.SchedulerEnabled);
    EXPECT_TRUE(Find<QAction>(form, "ActionStop")->isChecked());
    EXPECT_TRUE(logText().contains(QStringLiteral("[INFO] Service scheduling stops.\n")));
}

TEST_F(MainWindowDbTest, AVersionCheckThatCannotBeQueuedIsOnlyLogged)
{
    createInventoryDatabase();
    writeSettings(QStringLiteral("AutoUpdatePC=0\nInitStart=1\n"));
    TFormMenu &form = createForm();
    // Setting refuse makes the test queue reject items, so the version check of the start-up step
    // is never stored.
    queue->refuse = true;
    form.TimerInitTimer();
    EXPECT_TRUE(queue->requests.isEmpty());
    // value(0) gives an empty entry when there are no boxes, so the streamed message can be built
    // whether the expectation holds or not.
    EXPECT_TRUE(boxes->boxes.isEmpty()) << boxes->boxes.value(0).text.toStdString();
    EXPECT_TRUE(logText().contains(
        QStringLiteral("[ERROR] ERR00004 : Send version upgrade error. : The queue refused the item.\n")))
        << logText().toStdString();
    // After the refused check the upgrade action stays hidden, and the failure reaches only the
    // log as ERR00004.
    EXPECT_FALSE(Find<QAction>(form, "ActionVersionUpgrade")->isVisible());
}

TEST_F(MainWindowDbTest, TheSchedulingMenuEntryOpensTheScheduleEditor)
{
    createInventoryDatabase();
    TFormMenu &form = createForm();
    form.TimerInitTimer();
    QAction *scheduling = Find<QAction>(form, "ActionScheduling");
    ASSERT_TRUE(scheduling->isEnabled());
    scheduling->trigger();
    ASSERT_FALSE(form.FormScheduling.isNull());
    EXPECT_TRUE(form.FormScheduling->isVisible());
    EXPECT_EQ(form.FormScheduling->objectName(), QStringLiteral("FormScheduling"));
    // Expected grid of a fresh editor: every entry of cells[0] set, every other cell left at its
    // default.
    ScheduleGrid hourZero;
    hourZero.cells[0].fill(true);
    EXPECT_EQ(form.FormScheduling->Grid(), hourZero);

    // Closed, it is shown again, not made anew.
    TFormScheduling *first = form.FormScheduling;
    // Closing the editor does not clear form.FormScheduling, so the tool button below finds the
    // same object and only shows it again.
    first->close();
    Find<QToolButton>(form, "ToolButtonScheduling")->click();
    EXPECT_EQ(form.FormScheduling.data(), first);
    EXPECT_TRUE(first->isVisible());
}

// With the database port closed, creating the form sets NeedDatabaseLogin and logs no start; the
// start-up step then shows the login form and stops TimerInit instead of enabling the menus.
TEST_F(MainWindowDbTest, AClosedPortAsksForTheLoginAndKeepsTheMenusOff)
{
    writeSettings(QStringLiteral("AutoUpdatePC=0\n"), ClosedPort());
    TFormMenu &form = createForm();
    EXPECT_TRUE(form.NeedDatabaseLogin);
    EXPECT_FALSE(logText().contains(QStringLiteral("Application starts.")));
    // TimerInit is started by hand first so that the check below proves the start-up step stops
    // it.
    Find<QTimer>(form, "TimerInit")->start();
    form.TimerInitTimer();
    ASSERT_FALSE(FormLoginDB.isNull());
    EXPECT_TRUE(FormLoginDB->isVisible());
    EXPECT_FALSE(Find<QTimer>(form, "TimerInit")->isActive());
    EXPECT_FALSE(Find<QMenuBar>(form, "ActionMainMenuBar")->isEnabled());
    EXPECT_FALSE(Find<QToolButton>(form, "ToolButtonRetrievePC")->isEnabled());
    EXPECT_FALSE(form.SchedulerEnabled);

    // A successful login hands start-up back to the window, three seconds later.
    FormLoginDB->FirstStartWait = 0;
    // The port field is pointed at the test server, so the connect click succeeds; the window then
    // clears NeedDatabaseLogin and restarts TimerInit with a 3000 ms interval.
    qmtest::Find<QLineEdit>(*FormLoginDB, "TntEditPort")->setText(qmtest::TestDbPortText());
    FormLoginDB->TntButtonConnectClick();
    EXPECT_FALSE(form.NeedDatabaseLogin);
    EXPECT_TRUE(Find<QTimer>(form, "TimerInit")->isActive());
    EXPECT_EQ(Find<QTimer>(form, "TimerInit")->interval(), 3000);
    // The test deletes the login form itself through the pointer's data().
    delete FormLoginDB.data();
}

TEST_F(MainWindowDbTest, RunAsServiceHidesTheWindowOnlyWithATray)
{
    createInventoryDatabase();
    writeSettings(QStringLiteral("AutoUpdatePC=0\nRunAsService=1\n"));
    // Two rounds with a fresh form each: SetSystemTraySource makes the tray check return the loop
    // value, so with a tray the shown window is hidden and without one it stays visible; the menus
    // are enabled either way.
    for (const bool tray : {true, false}) {
        SetSystemTraySource([tray] { return tray; });
        createForm();
        form->show();
        form->TimerInitTimer();
        EXPECT_EQ(form->isVisible(), !tray) << "tray " << tray;
        EXPECT_TRUE(Find<QMenuBar>(*form, "ActionMainMenuBar")->isEnabled());
        // The form is destroyed before the next round creates another.
        form.reset();
    }
    // The warning comes from the round without a tray.
    EXPECT_TRUE(logText().contains(LogLevelTag(LogLevelWarning)
                                   + QStringLiteral(" RunAsService is set, but the desktop has no system tray")))
        << logText().toStdString();
}

TEST_F(MainWindowDbTest, TheTreeListsActiveGroupsThenUngroupedComputers)
{
    createInventoryDatabase();
    const int office = addGroup(QStringLiteral("Office"), 1);
    const int lab = addGroup(QStringLiteral("Lab"), 1);
    const int old = addGroup(QStringLiteral("Old"), 0);
    addComputer(QStringLiteral("10.0.0.10"), lab);
    // The third argument 0 stores the computer as inactive, shown as "[Inactive]".
    addComputer(QStringLiteral("10.0.0.9"), lab, 0);
    addComputer(QStringLiteral("192.168.1.5"), office);
    // A computer in the inactive group Old, like the one in the missing group below, is left out
    // of the tree.
    addComputer(QStringLiteral("10.1.1.1"), old);
    addComputer(QStringLiteral("10.2.2.2"), 99);   // no such group
    for (const char *address : {"10.0.0.10", "9.1.1.1", "10.0.0.9", "10.0.0.2", "100.0.0.1"})
        addComputer(QString::fromLatin1(address));
    createForm();

    form->BuildComputerTree();
    EXPECT_EQ(treeCaptions(), QStringList({"ALL PC", "Lab", "  10.0.0.9 [Inactive]", "  10.0.0.10 [Active]", "Office",
                                           "  192.168.1.5 [Active]", "9.1.1.1 [Active]", "10.0.0.2 localhost [Active]",
                                           "10.0.0.9 [Active]", "10.0.0.10 [Active]", "100.0.0.1 [Active]"}));
    // The node kind, not the caption, tells the root, a group and a computer apart.
    const QList<QTreeWidgetItem *> nodes = TreeNodesInOrder(Find<QTreeWidget>(*form, "TntTreeView"));
    EXPECT_EQ(NodeKind(nodes[0]), TreeNodeKind::AllComputers);
    EXPECT_EQ(NodeKind(nodes[1]), TreeNodeKind::Group);
    EXPECT_EQ(NodeKind(nodes[2]), TreeNodeKind::Computer);

    // Built again (after a group was saved): the same tree, not a second copy.
    form->BuildComputerTree();
    // Rebuilding replaces the nodes, so the count stays at 11 rather than growing to 22.
    EXPECT_EQ(treeCaptions().size(), 11);
}

// The six computer actions are on only for a computer node that has a row and whose state is
// Active, Inactive or Fail; no selection, the root, a group (even one named like an address),
// Processing, Retry or a node without a row turn all six off, while FindAddPC stays on in every
// case.
TEST_F(MainWindowDbTest, PopupItemsFollowTheSelectedNode)
{
    createInventoryDatabase();
    const int lab = addGroup(QStringLiteral("Lab"), 1);
    addGroup(QStringLiteral("10.0.0.5 lab"), 1);
    addComputer(QStringLiteral("10.0.0.6"), lab);
    for (const char *address : {"10.0.0.5", "10.0.0.7", "10.0.0.8", "10.0.0.9"})
        addComputer(QString::fromLatin1(address));
    addComputer(QStringLiteral("10.0.0.10"), 0, 0);
    createForm();
    form->BuildComputerTree();
    // Id 0 with an address that has no row in the computer table gives a node with no row behind
    // it.
    form->AddComputerNode(0, QStringLiteral("10.0.0.99"), QString(), 1);   // a node whose row is gone
    auto setState = [this](const char *address, const char *state) {
        SetComputerNodeState(FindComputerNode(Find<QTreeWidget>(*form, "TntTreeView"), QString::fromLatin1(address)),
                             QString::fromLatin1(address), QString::fromLatin1(state));
    };
    setState("10.0.0.7", "Processing");
    setState("10.0.0.8", "Retry");
    setState("10.0.0.9", "Fail");

    struct Case
    {
        const char *selected;   // nullptr: no selection
        bool enabled;
    };
    for (const Case &c : {Case{nullptr, false}, Case{"ALL PC", false}, Case{"Lab", false}, Case{"10.0.0.5 lab", false},
                          Case{"  10.0.0.6 [Active]", true}, Case{"10.0.0.5 [Active]", true},
                          Case{"10.0.0.10 [Inactive]", true}, Case{"10.0.0.9 [Fail]", true},
                          Case{"10.0.0.7 [Processing]", false}, Case{"10.0.0.8 [Retry]", false},
                          Case{"10.0.0.99 [Active]", false}}) {
        // The captions are listed as treeCaptions shows them, with the two-space indent of grouped
        // computers, and trimmed before being selected.
        const QString caption = QString::fromLatin1(c.selected ? c.selected : "").trimmed();
        if (c.selected)
            ASSERT_NE(select(caption), nullptr) << c.selected;
        else
            Find<QTreeWidget>(*form, "TntTreeView")->clearSelection();
        // Runs the popup handler for the current selection; the enabled states are read right
        // after it.
        form->TntPopupMenuLeftPopup();
        for (QAction *item : {Find<QAction>(*form, "UpdatePC"), Find<QAction>(*form, "RemovePC"),
                              Find<QAction>(*form, "RetrievePCInfo"), Find<QAction>(*form, "ActivatePC"),
                              Find<QAction>(*form, "InactivatePC"), Find<QAction>(*form, "PCInformation")})
            EXPECT_EQ(item->isEnabled(), c.enabled) << (c.selected ? c.selected : "no selection") << " "
                                                    << item->text().toStdString();
        EXPECT_TRUE(Find<QAction>(*form, "FindAddPC")->isEnabled());
    }
}

TEST_F(MainWindowDbTest, DoubleClickSelectsWhatTheViewsShow)
{
    createInventoryDatabase();
    addGroup(QStringLiteral("10.0.0.5 lab"), 1);
    addComputer(QStringLiteral("10.0.0.5"));
    createForm();
    form->BuildComputerTree();

    select(QStringLiteral("10.0.0.5 [Active]"));
    // Double-clicking a computer node makes its address the selection and loads the
    // single-computer view, whose row 3 holds the IP.
    form->TntTreeViewDblClick();
    EXPECT_EQ(form->Selection, QStringLiteral("10.0.0.5"));
    auto *one = Find<TFrameGeneralInformation>(*form, "FrameGeneralInformation");
    QSignalSpy oneLoaded(one, &TFrameGeneralInformation::loaded);
    ASSERT_TRUE(oneLoaded.wait(30000));
    EXPECT_EQ(one->list()->shownRow(3).text(1), QStringLiteral("10.0.0.5"));   // the "IP" value

    // A group node leaves the selection as it was.
    select(QStringLiteral("10.0.0.5 lab"));   // a group: nothing
    form->TntTreeViewDblClick();
    EXPECT_EQ(form->Selection, QStringLiteral("10.0.0.5"));

    select(QStringLiteral("ALL PC"));
    form->TntTreeViewDblClick();
    EXPECT_EQ(form->Selection, QStringLiteral("ALL PC"));
    // The general view lists the tree's computers: the group whose name begins with the
    // address counts as that computer once more.
    auto *general = Find<TFrameAllGeneralInformation>(*form, "FrameAllGeneralInformation");
    QSignalSpy loaded(general, &TFrameAllGeneralInformation::loaded);
    // The all-computers view loads in the background, so the test confirms it is loading and then
    // waits up to 30 seconds for its loaded signal.
    ASSERT_TRUE(general->isLoading());
    ASSERT_TRUE(loaded.wait(30000));
    ASSERT_EQ(general->list()->rowCountShown(), 2);
    EXPECT_EQ(general->list()->shownRow(1).text(2), QStringLiteral("10.0.0.5"));
}

TEST_F(MainWindowDbTest, RemovePCDeletesTheComputerAndAllItsRows)
{
    createInventoryDatabase();
    const int removed = addComputer(QStringLiteral("10.0.0.5"));
    const int kept = addComputer(QStringLiteral("10.0.0.6"));
    for (const schema::Table *table : schema::InventoryTables())
        for (int id : {removed, kept})
            for (int generation : {0, 1})
                db->exec(QStringLiteral("INSERT INTO zelvar_db.%1 (_computer_id, _mostupdate) VALUES (%2, %3)")
                             .arg(table->name)
                             .arg(id)
                             .arg(generation));
    for (int id : {removed, kept})
        for (int generation : {0, 1})
            db->exec(QStringLiteral("INSERT INTO zelvar_db.computer_software_mapping (_software_inventory_id, "
                                    "_computer_id, _mostupdate) VALUES (1, %1, %2)")
                         .arg(id)
                         .arg(generation));
    // Counts a computer's rows over every inventory table plus its software mappings.
    auto rowsOf = [this](int id) {
        int count = 0;
        for (const schema::Table *table : schema::InventoryTables())
            count += db->value(QStringLiteral("SELECT COUNT(*) FROM zelvar_db.%1 WHERE _computer_id=%2")
                                   .arg(table->name)
                                   .arg(id))
                         .toInt();
        return count + db->value(QStringLiteral("SELECT COUNT(*) FROM zelvar_db.computer_software_mapping "
                                                "WHERE _computer_id=%1").arg(id)).toInt();
    };
    // Each computer got two rows (generations 0 and 1) per inventory table plus two mapping rows,
    // so 68 means 33 inventory tables: 33 × 2 + 2 = 68.
    ASSERT_EQ(rowsOf(removed), 68);
    createForm();
    form->BuildComputerTree();
    // Another computer still being scanned: the software counts wait for its completion.
    SetComputerNodeState(FindComputerNode(Find<QTreeWidget>(*form, "TntTreeView"), QStringLiteral("10.0.0.6")), QStringLiteral("10.0.0.6"),
                         QStringLiteral("Processing"));
    // The selection points at the computer being removed; after removal it must fall back to "ALL
    // PC".
    form->Selection = QStringLiteral("10.0.0.5");

    // Answering No to the confirmation leaves every row in place and shows only the one question
    // box.
    boxes->answer = BoxAnswer::No;
    select(QStringLiteral("10.0.0.5 [Active]"));
    form->RemovePCClick();
    ASSERT_EQ(boxes->boxes.size(), 1);
    EXPECT_EQ(boxes->boxes[0].kind, BoxKind::Question);
    EXPECT_EQ(boxes->boxes[0].text, QStringLiteral("Do you confirm to delete this PC 10.0.0.5 and its information?"));
    EXPECT_EQ(rowsOf(removed), 68);

    // With Yes, every row of the removed computer goes, the other computer keeps all 68, the tree
    // is rebuilt from the table, and the view switches to the all-computers general frame with a
    // success text and a second box.
    boxes->answer = BoxAnswer::Yes;
    form->RemovePCClick();
    EXPECT_EQ(rowsOf(removed), 0);
    EXPECT_EQ(rowsOf(kept), 68);
    EXPECT_EQ(db->column(QStringLiteral("SELECT _ip FROM zelvar_db.computer")), QStringList({"10.0.0.6"}));
    EXPECT_EQ(treeCaptions(), QStringList({"ALL PC", "10.0.0.6 [Processing]"}));
    // No refresh started (it would be running now, ahead of the view's load).
    EXPECT_FALSE(Find<TFrameAllSoftwareInformation>(*form, "FrameAllSoftwareInformation")->isRefreshing());
    EXPECT_EQ(form->Selection, QStringLiteral("ALL PC"));
    EXPECT_EQ(Find<QStackedWidget>(*form, "PanelViews")->currentWidget(), Find<QWidget>(*form, "FrameAllGeneralInformation"));
    EXPECT_TRUE(Find<QProgressBar>(*form, "ProgressBar")->isHidden());
    EXPECT_EQ(Find<QLabel>(*form, "StatusPanelText")->text(),
              QStringLiteral("This PC 10.0.0.5 and its information have been removed from the database successfully."));
    EXPECT_EQ(boxes->boxes.size(), 2);
}

TEST_F(MainWindowDbTest, ActivateAndInactivateStoreTheStatusAndShowIt)
{
    createInventoryDatabase();
    const int id = addComputer(QStringLiteral("10.0.0.5"));
    createForm();
    form->BuildComputerTree();
    // Query for the stored status, reused after each action.
    const QString status = QStringLiteral("SELECT _status FROM zelvar_db.computer WHERE __id=%1").arg(id);

    select(QStringLiteral("10.0.0.5 [Active]"));
    // Inactivate stores 0 and changes the caption to "[Inactive]"; Activate below stores 1 and
    // restores "[Active]".
    Find<QAction>(*form, "InactivatePC")->trigger();
    EXPECT_EQ(db->value(status), QStringLiteral("0"));
    EXPECT_EQ(treeCaptions().last(), QStringLiteral("10.0.0.5 [Inactive]"));
    Find<QAction>(*form, "ActivatePC")->trigger();
    EXPECT_EQ(db->value(status), QStringLiteral("1"));
    EXPECT_EQ(treeCaptions().last(), QStringLiteral("10.0.0.5 [Active]"));

    // An update the server refuses leaves the caption as it was.
    db->exec(QStringLiteral("CREATE TRIGGER zelvar_db.computer_locked BEFORE UPDATE ON zelvar_db.computer "
                            "FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'locked'"));
    Find<QAction>(*form, "InactivatePC")->trigger();
    EXPECT_EQ(db->value(status), QStringLiteral("1"));
    EXPECT_EQ(treeCaptions().last(), QStringLiteral("10.0.0.5 [Active]"));
    // The rejected update shows no message box, and the stored status and the caption both stay as
    // they were.
    EXPECT_TRUE(boxes->boxes.isEmpty());
}
