// The main window without a database: its hooks, creation and shut-down, window sizes, the
// tray, the views, the actions that open pages or import a file, the tree's node operations
// and the completion of work items.

#include "ui/main/formmenu.h"

#include "core/appcontrol.h"
#include "ui/common/mainwindowhooks.h"
#include "core/localsystem.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/systemlog.h"
#include "core/texthelpers.h"
#include "ui/common/windowhelpers.h"
#include "support/testsupport.h"
#include "ui/main/computertree.h"
#include "ui/common/desktopseams.h"
#include "ui/common/windowframe.h"
#include "ui/dialogs/dialogtestsupport.h"
#include "ui/dialogs/formsettings.h"
#include "ui/main/formabout.h"
#include "ui/views/placeholderview.h"
#include "ui/main/traymenu.h"
#include "ui/common/helptestsupport.h"
#include "ui/common/uitestsupport.h"

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QTreeWidget>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace qm;
using qmtest::Find;
using qmtest::ScanOutcome;

namespace {

// Runs each test on its own program folder, with message boxes recorded instead of shown and a
// fixed clock for the log's time stamps. Desktop and window-system seams are replaced so that no
// real tray, browser, frame or database is needed.
class FormMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.prepare();
        // A termination request left by an earlier test would make TerminateRequested pass without
        // cause.
        ClearTerminateRequest();
        // These globals are changed by tests, and TearDown writes the saved values back.
        m_savedStopped = ServiceSchedulingStopped;
        m_savedServerIp = ServerIPAddress;
        m_savedLocalIp = LocalIPAddress;
        // An existing settings file also clears this flag. The first-start test deletes the file
        // to make it true.
        IsFirstStart = false;
        // No tray by default. The tray test turns it on before it builds the form.
        SetSystemTraySource([] { return false; });
        // Opened links are recorded, so the help test can check them without a browser.
        SetDesktopUrlOpener([this](const QUrl &url) { openedUrls.append(url); });
        // Offscreen windows get a frame of 2 pixels once shown; the tests of a frame give theirs.
        SetWindowFrameMarginsSource([](const QWidget *) { return QMargins(); });
        // No database here: every slot holds a placeholder that counts its loads.
        SetInventoryViewFactory([](InventoryViewSlot slot, QWidget *parent) {
            // Each placeholder is named after its slot, so Find can reach a view by its name and
            // read its load counters.
            return new TPlaceholderView(InventoryViewName(slot), parent);
        });
    }

    // Each seam that SetUp or a test sets is handed an empty function here, so no lambda that
    // captures this fixture outlives it.
    void TearDown() override
    {
        SetInventoryViewFactory({});
        SetSystemTraySource({});
        SetDesktopUrlOpener({});
        SetScreenSizeSource({});
        SetWindowFrameMarginsSource({});
        SetImportFileChooser({});
        ServiceSchedulingStopped = m_savedStopped;
        ServerIPAddress = m_savedServerIp;
        LocalIPAddress = m_savedLocalIp;
        // The quit that RequestTerminate posts must not reach a later test's event loop.
        QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
        // The posted quit is gone, so the flag it goes with is cleared as well.
        ClearTerminateRequest();
    }

    // The log file is named by the fixed clock's date, so every test reads the same file.
    QString logText() const { return qmtest::ReadTextFile(SystemLogFileName(CurrentDateTime().date())); }

    // A form with a recording queue in place of the thread pool.
    qmtest::RecordingQueue *installQueue(TFormMenu &form)
    {
        // The form takes ownership of the queue. The raw pointer stays valid while the form lives
        // and lets the test read the requests it recorded.
        auto queue = std::make_unique<qmtest::RecordingQueue>();
        qmtest::RecordingQueue *raw = queue.get();
        form.SetWorkItemQueue(std::move(queue));
        return raw;
    }

    // The log and the settings file go to this folder.
    qmtest::TempProgramFolder folder;
    qmtest::RecordingBoxes boxes;
    qmtest::FixedClock clock{QDateTime(QDate(2024, 3, 18), QTime(10, 0))};
    QList<QUrl> openedUrls;

private:
    bool m_savedStopped = false;
    QString m_savedServerIp;
    QString m_savedLocalIp;
};

QString Caption(const QTreeWidgetItem *item)
{
    return item ? item->text(0) : QStringLiteral("<none>");
}

} // namespace

TEST_F(FormMenuTest, HelpersReachTheWindow)
{
    {
        TFormMenu form;
        // The window registers itself as the hooks and the FormMenu global on construction, and
        // the free functions below reach it through them.
        EXPECT_EQ(GetMainWindowHooks(), &form);
        EXPECT_EQ(FormMenu, &form);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Zelvar Quillmark Server v3.0.0"));
        EXPECT_EQ(form.Selection, QStringLiteral("ALL PC"));
        // Without a database the window waits for the login, menus and buttons disabled.
        EXPECT_TRUE(form.NeedDatabaseLogin);
        EXPECT_FALSE(Find<QMenuBar>(form, "ActionMainMenuBar")->isEnabled());
        for (QToolButton *button : {Find<QToolButton>(form, "ToolButtonScheduling"), Find<QToolButton>(form, "ToolButtonRetrievePC"), Find<QToolButton>(form, "ToolButtonRefresh"),
                                    Find<QToolButton>(form, "ToolButtonFindAddPC"), Find<QToolButton>(form, "ToolButtonReporting"), Find<QToolButton>(form, "ToolButtonGeneral")})
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();

        // With the scheduling service running, enabling the menu checks Start and unchecks Stop.
        ServiceSchedulingStopped = false;
        EnableMainMenu(true);
        EnableToolButtons(true);
        EXPECT_TRUE(Find<QMenuBar>(form, "ActionMainMenuBar")->isEnabled());
        EXPECT_TRUE(Find<QAction>(form, "ActionStart")->isChecked());
        EXPECT_FALSE(Find<QAction>(form, "ActionStop")->isChecked());
        // Every button's window exists now: all of them are on again.
        for (QToolButton *button : {Find<QToolButton>(form, "ToolButtonRetrievePC"), Find<QToolButton>(form, "ToolButtonRefresh"),
                                    Find<QToolButton>(form, "ToolButtonScheduling"), Find<QToolButton>(form, "ToolButtonGeneral"),
                                    Find<QToolButton>(form, "ToolButtonReporting"), Find<QToolButton>(form, "ToolButtonFindAddPC")})
            EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();

        // The free function reaches the status panel through the hooks.
        SetStatusText(QStringLiteral("It is finished to prepare information."));
        EXPECT_EQ(Find<QLabel>(form, "StatusPanelText")->text(), QStringLiteral("It is finished to prepare information."));
    }
    // The destructor has unregistered both, so no stale pointer is left for a later window.
    EXPECT_EQ(GetMainWindowHooks(), nullptr);
    EXPECT_EQ(FormMenu, nullptr);
}

TEST_F(FormMenuTest, CreationLoadsAndDestructionSavesTheSettings)
{
    // A settings file exists, so this is not a first start and the window takes the stored size.
    qmtest::WriteTextFile(IniFilePath, QStringLiteral("[System]\nWindowWidth=700\nWindowHeight=500\n"));
    {
        TFormMenu form;
        EXPECT_FALSE(IsFirstStart);
        EXPECT_EQ(form.size(), QSize(700, 500));
        // This size must be the one the destructor writes back.
        form.resize(750, 520);
    }
    const QString ini = qmtest::ReadTextFile(IniFilePath);
    EXPECT_TRUE(ini.contains(QStringLiteral("WindowWidth=750\n"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("WindowHeight=520\n"))) << ini.toStdString();
    // The settings file is written readable and writable by its owner only.
    EXPECT_EQ(qmtest::FileMode(IniFilePath), 0600);
    // Destruction logs the stop with the fixed clock's time stamp.
    EXPECT_TRUE(logText().endsWith(QStringLiteral("2024-03-18 10:00:00 [INFO] Application stops.\n"))) << logText().toStdString();
}

TEST_F(FormMenuTest, FirstStartSizesTheWindowByTheScreen)
{
    struct Case
    {
        QSize screen;
        QSize window;
        bool maximised;
    };
    // Each case maps a screen size to the window size and to whether the window ends maximised. Of
    // these, only the 800 by 600 screen ends maximised.
    for (const Case &c : {Case{{1280, 1024}, {1024, 768}, false}, Case{{1366, 768}, {900, 680}, false},
                          Case{{800, 600}, {800, 572}, true}}) {
        // Removed before every case, so each form sees a first start.
        QFile::remove(IniFilePath);   // no settings file: a first start
        // The lambda holds c by reference. The form that calls it is destroyed at the end of the
        // same round.
        SetScreenSizeSource([&c] { return c.screen; });
        TFormMenu form;
        EXPECT_TRUE(IsFirstStart);
        EXPECT_EQ(form.size(), c.window) << c.screen.width() << "x" << c.screen.height();
        EXPECT_EQ(form.windowState().testFlag(Qt::WindowMaximized), c.maximised);
    }
}

TEST_F(FormMenuTest, CloseEndsTheProgram)
{
    TFormMenu form;
    // Close requests termination even though the menus are off: it is the one entry that stays on.
    Find<QAction>(form, "ActionClose")->trigger();
    EXPECT_TRUE(TerminateRequested());
    ClearTerminateRequest();
    form.show();
    // Closing the window by its close box requests termination too.
    form.close();
    EXPECT_TRUE(TerminateRequested());
}

TEST_F(FormMenuTest, WithATrayItsMenuHidesShowsAndCloses)
{
    SetSystemTraySource([] { return true; });
    {
        TFormMenu form;
        ASSERT_NE(Find<QSystemTrayIcon>(form, "TrayIcon"), nullptr);
        EXPECT_TRUE(Find<QAction>(form, "TrayHide")->isEnabled());
        // The tray icon and the window share one popup menu.
        EXPECT_EQ(Find<QSystemTrayIcon>(form, "TrayIcon")->contextMenu(), Find<TTrayMenu>(form, "TntPopupMenuWin"));
        EXPECT_EQ(Find<QSystemTrayIcon>(form, "TrayIcon")->toolTip(), QStringLiteral("Quillmark Server"));
        QStringList texts;
        for (QAction *item : Find<TTrayMenu>(form, "TntPopupMenuWin")->actions())
            texts.append(item->isSeparator() ? QStringLiteral("-") : item->text());
        EXPECT_EQ(texts, QStringList({"Show", "Hide", "-", "Quillmark Help", "-", "Zelvar Home Page", "FAQ Page", "-",
                                      "About...", "-", "Close"}));
        // The items stand right of the green band.
        Find<TTrayMenu>(form, "TntPopupMenuWin")->resize(Find<TTrayMenu>(form, "TntPopupMenuWin")->sizeHint());
        const QImage menu = Find<TTrayMenu>(form, "TntPopupMenuWin")->grab().toImage();
        // The pixel near the top-left corner has the band's colour, so the band runs down the left
        // side and the items stand to its right.
        EXPECT_EQ(menu.pixelColor(1, 1), TTrayMenu::BandColor());
        EXPECT_GE(Find<TTrayMenu>(form, "TntPopupMenuWin")->width(), 150);

        form.show();
        Find<QAction>(form, "TrayHide")->trigger();
        EXPECT_FALSE(form.isVisible());
        Find<QAction>(form, "TrayShow")->trigger();
        EXPECT_TRUE(form.isVisible());
        // A single left click does nothing; a double click shows the window.
        form.hide();
        // A single click leaves the window hidden, and only a double click shows it.
        emit Find<QSystemTrayIcon>(form, "TrayIcon")->activated(QSystemTrayIcon::Trigger);
        EXPECT_FALSE(form.isVisible());
        emit Find<QSystemTrayIcon>(form, "TrayIcon")->activated(QSystemTrayIcon::DoubleClick);
        EXPECT_TRUE(form.isVisible());
        // This size is the one saved, because the exit request still leaves the form to be
        // destroyed at the end of the block.
        form.resize(810, 610);
        Find<QAction>(form, "TrayExit")->trigger();
        EXPECT_TRUE(TerminateRequested());
    }
    const QString ini = qmtest::ReadTextFile(IniFilePath);
    EXPECT_TRUE(ini.contains(QStringLiteral("WindowWidth=810\n"))) << ini.toStdString();
    EXPECT_TRUE(logText().endsWith(QStringLiteral("[INFO] Application stops.\n")));
}

TEST_F(FormMenuTest, WithoutATrayTheWindowIsNeverHidden)
{
    TFormMenu form;
    EXPECT_EQ(form.findChild<QSystemTrayIcon *>(QStringLiteral("TrayIcon")), nullptr);
    // "Hide" is off and says why.
    EXPECT_FALSE(Find<QAction>(form, "TrayHide")->isEnabled());
    // The disabled Hide says why through its tool tip, and the menu shows tool tips so that the
    // hint can be seen.
    EXPECT_EQ(Find<QAction>(form, "TrayHide")->toolTip(), QString::fromLatin1(NoSystemTrayHint));
    EXPECT_TRUE(Find<TTrayMenu>(form, "TntPopupMenuWin")->toolTipsVisible());
    form.show();
    // Hide is disabled here, so triggering it leaves the window shown.
    Find<QAction>(form, "TrayHide")->trigger();
    EXPECT_TRUE(form.isVisible());
}

TEST_F(FormMenuTest, ViewsFollowTheSelection)
{
    TFormMenu form;
    // Selecting all computers shows the general view and loads all three all-computer views, once
    // each.
    form.ShowSelection(QStringLiteral("ALL PC"));
    EXPECT_EQ(Find<QStackedWidget>(form, "PanelViews")->currentWidget(), Find<TPlaceholderView>(form, "FrameAllGeneralInformation"));
    for (TPlaceholderView *view : {Find<TPlaceholderView>(form, "FrameAllGeneralInformation"), Find<TPlaceholderView>(form, "FrameAllSoftwareInformation"),
                                   Find<TPlaceholderView>(form, "FrameAllHardwareInformation")})
        EXPECT_EQ(view->LoadCount, 1) << view->objectName().toStdString();

    // A computer that may be gone meanwhile still loads its three views.
    form.ShowSelection(QStringLiteral("10.0.0.5"));
    EXPECT_EQ(Find<QStackedWidget>(form, "PanelViews")->currentWidget(), Find<TPlaceholderView>(form, "FrameGeneralInformation"));
    for (TPlaceholderView *view : {Find<TPlaceholderView>(form, "FrameGeneralInformation"), Find<TPlaceholderView>(form, "FrameSoftwareInformation"),
                                   Find<TPlaceholderView>(form, "FrameHardwareInformation")}) {
        EXPECT_EQ(view->LoadCount, 1) << view->objectName().toStdString();
        EXPECT_EQ(view->LoadedAddress, QStringLiteral("10.0.0.5"));
    }

    // The view bar switches by the selection and loads nothing.
    struct Case
    {
        QString selection;
        QAction *button;
        TPlaceholderView *shown;
    };
    // Each case sets the selection directly and triggers one view-bar action. The action picks the
    // computer or all-computer page by the selection.
    for (const Case &c : {Case{"10.0.0.5", Find<QAction>(form, "ToolButtonAllSoftware"), Find<TPlaceholderView>(form, "FrameSoftwareInformation")},
                          Case{"10.0.0.5", Find<QAction>(form, "ToolButtonAllHardware"), Find<TPlaceholderView>(form, "FrameHardwareInformation")},
                          Case{"10.0.0.5", Find<QAction>(form, "ToolButtonAll"), Find<TPlaceholderView>(form, "FrameGeneralInformation")},
                          Case{"ALL PC", Find<QAction>(form, "ToolButtonAllSoftware"), Find<TPlaceholderView>(form, "FrameAllSoftwareInformation")},
                          Case{"ALL PC", Find<QAction>(form, "ToolButtonAllHardware"), Find<TPlaceholderView>(form, "FrameAllHardwareInformation")},
                          Case{"ALL PC", Find<QAction>(form, "ToolButtonAll"), Find<TPlaceholderView>(form, "FrameAllGeneralInformation")}}) {
        form.Selection = c.selection;
        c.button->trigger();
        EXPECT_EQ(Find<QStackedWidget>(form, "PanelViews")->currentWidget(), c.shown) << c.selection.toStdString() << " "
                                                             << c.button->text().toStdString();
    }
    // Every count is still 1, so switching pages with the view bar loaded nothing.
    for (TPlaceholderView *view : Find<QStackedWidget>(form, "PanelViews")->findChildren<TPlaceholderView *>())
        EXPECT_EQ(view->LoadCount, 1) << view->objectName().toStdString();
}

// Each view's own show and load, and each view-bar button's own handler, reach that view only.
TEST_F(FormMenuTest, EachViewIsShownAndLoadedByItsOwnName)
{
    TFormMenu form;
    const QString address = QStringLiteral("10.0.0.7");
    struct Case
    {
        const char *view;
        void (TFormMenu::*show)();
        std::function<void()> load;
        bool allComputers;
    };
    // Each case pairs a view with its own show member and its own load. The all-computer loads
    // take no address.
    const Case cases[] = {
        {"FrameGeneralInformation", &TFormMenu::ShowGeneralFrame, [&] { form.LoadGeneralFrame(address); }, false},
        {"FrameSoftwareInformation", &TFormMenu::ShowSoftwareFrame, [&] { form.LoadSoftwareFrame(address); }, false},
        {"FrameHardwareInformation", &TFormMenu::ShowHardwareFrame, [&] { form.LoadHardwareFrame(address); }, false},
        {"FrameAllGeneralInformation", &TFormMenu::ShowAllGeneralFrame, [&] { form.LoadAllGeneralFrame(); }, true},
        {"FrameAllSoftwareInformation", &TFormMenu::ShowAllSoftwareFrame, [&] { form.LoadAllSoftwareFrame(); }, true},
        {"FrameAllHardwareInformation", &TFormMenu::ShowAllHardwareFrame, [&] { form.LoadAllHardwareFrame(); }, true},
    };
    auto *panel = Find<QStackedWidget>(form, "PanelViews");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.view);
        auto *view = Find<TPlaceholderView>(form, c.view);
        (form.*c.show)();
        EXPECT_EQ(panel->currentWidget(), view);
        c.load();
        EXPECT_EQ(view->LoadCount, 1);
        EXPECT_EQ(view->LoadedAddress, c.allComputers ? QString() : address);
    }
    // All six counts are 1 after six loads, so each load reached only its own view.
    for (TPlaceholderView *view : panel->findChildren<TPlaceholderView *>())
        EXPECT_EQ(view->LoadCount, 1) << view->objectName().toStdString();

    // With a computer selected, the view-bar handlers choose the per-computer pages.
    form.Selection = address;
    const std::pair<void (TFormMenu::*)(), const char *> buttons[] = {
        {&TFormMenu::ToolButtonAllSoftwareClick, "FrameSoftwareInformation"},
        {&TFormMenu::ToolButtonAllHardwareClick, "FrameHardwareInformation"},
        {&TFormMenu::ToolButtonAllClick, "FrameGeneralInformation"},
    };
    for (const auto &[click, shown] : buttons) {
        (form.*click)();
        EXPECT_EQ(panel->currentWidget(), Find<TPlaceholderView>(form, shown)) << shown;
    }
}

TEST_F(FormMenuTest, FunctionBarTogglesThePanelAndTheSetting)
{
    TFormMenu form;
    // The action is off until the menu is enabled, and a disabled action ignores trigger().
    EnableMainMenu(true);   // as the start-up step does
    form.show();
    ASSERT_TRUE(Find<QAction>(form, "ActionFunctionBar")->isChecked());
    // One toggle hides the panel, unchecks the action and clears the stored setting, and the next
    // toggle restores all three.
    Find<QAction>(form, "ActionFunctionBar")->trigger();
    EXPECT_FALSE(Find<QWidget>(form, "TntPanel")->isVisible());
    EXPECT_FALSE(Find<QAction>(form, "ActionFunctionBar")->isChecked());
    EXPECT_FALSE(ShowFunctionBar);
    Find<QAction>(form, "ActionFunctionBar")->trigger();
    EXPECT_TRUE(Find<QWidget>(form, "TntPanel")->isVisible());
    EXPECT_TRUE(Find<QAction>(form, "ActionFunctionBar")->isChecked());
    EXPECT_TRUE(ShowFunctionBar);
}

TEST_F(FormMenuTest, HelpOpensInTheProgramsWindowAndWebPagesInTheDesktopsBrowser)
{
    TFormMenu form;
    EnableMainMenu(true);
    // With no help file path the help action opens neither the help window nor a link.
    HelpFilePath.clear();
    Find<QAction>(form, "ActionBrenthawHelp")->trigger();   // no help file: nothing opens
    EXPECT_EQ(HelpWindow(), nullptr);
    EXPECT_TRUE(openedUrls.isEmpty());

    // The temporary help folder supplies the help, and both help entries show its index page.
    qmtest::TempHelpFolder help;
    Find<QAction>(form, "ActionBrenthawHelp")->trigger();
    EXPECT_EQ(qmtest::ShownHelpPage(), help.path(QStringLiteral("index.html")));
    HelpWindow()->hide();
    Find<QAction>(form, "TrayHelp")->trigger();
    EXPECT_EQ(qmtest::ShownHelpPage(), help.path(QStringLiteral("index.html")));

    // F11, F10 and the download page go to the desktop's browser.
    Find<QAction>(form, "ActionZelvarHomePage")->trigger();
    Find<QAction>(form, "ActionQAPage")->trigger();
    Find<QAction>(form, "ActionVersionUpgrade")->trigger();
    // The three links go to the desktop opener in the order they were triggered.
    ASSERT_EQ(openedUrls.size(), 3);
    EXPECT_EQ(openedUrls[0].toString(), QStringLiteral("http://www.quillmark.invalid"));
    EXPECT_EQ(openedUrls[1].toString(), QStringLiteral("http://www.quillmark.invalid/faq/index.php"));
    EXPECT_EQ(openedUrls[2].toString(), QStringLiteral("http://www.quillmark.invalid/download.php#quillmark_server"));
    // The fragment survives as a fragment, not as an encoded part of the path.
    EXPECT_EQ(openedUrls[2].fragment(), QStringLiteral("quillmark_server"));
}

TEST_F(FormMenuTest, ImportQueuesTheChosenFile)
{
    TFormMenu form;
    qmtest::RecordingQueue *queue = installQueue(form);
    // Only Import requests are taken by this queue.
    queue->supported = {int(WorkItemKind::Import)};
    QString chosen;
    QString presetSeen;
    // The chooser stub checks the title, records the preset it was given and returns whatever the
    // test put in chosen.
    SetImportFileChooser([&](QWidget *, const QString &title, const QString &, const QString &preset) {
        EXPECT_EQ(title, QStringLiteral("Please select the importing file."));
        presetSeen = preset;
        return chosen;
    });

    // An empty choice and a blank one both count as a cancel: nothing is queued and no box is
    // shown.
    for (const QString &nothing : {QString(), QStringLiteral("   ")}) {
        chosen = nothing;
        form.ActionImportFromXMLExecute();
    }
    EXPECT_TRUE(queue->requests.isEmpty());
    EXPECT_TRUE(boxes.boxes.isEmpty());
    // The dialog is offered the backup file prefix as its preset.
    EXPECT_EQ(presetSeen, BackupFilePrefix);

    chosen = QStringLiteral("/tmp/x/a.xml");
    form.ActionImportFromXMLExecute();
    ASSERT_EQ(queue->requests.size(), 1);
    EXPECT_EQ(queue->requests[0].kind, WorkItemKind::Import);
    const ImportArguments &import = std::get<ImportArguments>(queue->requests[0].arguments);
    // The chosen path is split at the last slash. The folder keeps its trailing slash, and the
    // file name is the rest.
    EXPECT_EQ(import.folder, QStringLiteral("/tmp/x/"));
    EXPECT_EQ(import.fileName, QStringLiteral("a.xml"));
    EXPECT_EQ(queue->requests[0].database.database, QStringLiteral("zelvar_db"));
    ASSERT_EQ(boxes.boxes.size(), 1);
    // One box warns before the import is queued, and the status line shows the file being
    // imported.
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Please be patient... it will take a few second to import file /tmp/x/a.xml."));
    EXPECT_EQ(Find<QLabel>(form, "StatusPanelText")->text(), QStringLiteral("Please be patient... importing /tmp/x/a.xml."));
}

TEST_F(FormMenuTest, ImportEndsUnlessItsBoxIsClosedWithOk)
{
    TFormMenu form;
    qmtest::RecordingQueue *queue = installQueue(form);
    queue->supported = {int(WorkItemKind::Import)};
    SetImportFileChooser([](QWidget *, const QString &, const QString &, const QString &) {
        return QStringLiteral("/tmp/x/a.xml");
    });
    const QString statusBefore = Find<QLabel>(form, "StatusPanelText")->text();

    // Escape, the close box, a termination signal: the box asked, and nothing more happens.
    boxes.otherAnswer = BoxAnswer::Closed;
    form.ActionImportFromXMLExecute();
    EXPECT_EQ(boxes.texts(), QStringList{"Please be patient... it will take a few second to import file /tmp/x/a.xml."});
    EXPECT_TRUE(queue->requests.isEmpty());
    EXPECT_EQ(Find<QLabel>(form, "StatusPanelText")->text(), statusBefore);

    boxes.otherAnswer = BoxAnswer::Ok;
    form.ActionImportFromXMLExecute();
    EXPECT_EQ(queue->requests.size(), 1);
}

TEST_F(FormMenuTest, NodesAreAddedUnderTheirGroupAndReplaced)
{
    TFormMenu form;
    ServerIPAddress = QStringLiteral("10.0.0.2");   // after the settings have read this machine's
    QTreeWidget *tree = Find<QTreeWidget>(form, "TntTreeView");
    tree->addTopLevelItem(NewTreeNode(TreeNodeKind::AllComputers, QStringLiteral("ALL PC")));
    // A group whose name begins with an address is still a group.
    QTreeWidgetItem *oddGroup = NewTreeNode(TreeNodeKind::Group, QStringLiteral("10.0.0.5 lab"));
    tree->addTopLevelItem(oddGroup);
    QTreeWidgetItem *lab = NewTreeNode(TreeNodeKind::Group, QStringLiteral("Lab"));
    tree->addTopLevelItem(lab);
    // A second group of the same name. Nodes go under the first match.
    tree->addTopLevelItem(NewTreeNode(TreeNodeKind::Group, QStringLiteral("Lab")));

    // The group name is trimmed before it is matched, so " Lab " finds Lab.
    form.AddComputerNode(11, QStringLiteral("10.0.0.5"), QStringLiteral(" Lab "), ComputerStatusActive);
    // No group puts the node at the root. This machine's address also gets "localhost" in its
    // caption.
    form.AddComputerNode(12, QStringLiteral("10.0.0.2"), QString(), ComputerStatusInactive);
    // An unknown group gets no node, and no group is created for it.
    form.AddComputerNode(13, QStringLiteral("10.0.0.7"), QStringLiteral("Gone"), ComputerStatusActive);
    ASSERT_EQ(lab->childCount(), 1);   // the first of two groups of that name
    EXPECT_EQ(lab->child(0)->text(0), QStringLiteral("10.0.0.5 [Active]"));
    EXPECT_EQ(Caption(tree->topLevelItem(4)), QStringLiteral("10.0.0.2 localhost [Inactive]"));
    // The five top-level items are ALL PC, the odd group, the two Lab groups and the root node.
    EXPECT_EQ(tree->topLevelItemCount(), 5);   // nothing for a group without a node
    // The lookup trims the address it is given.
    EXPECT_EQ(FindComputerNode(tree, QStringLiteral(" 10.0.0.5 ")), lab->child(0));

    // Moved to the root: the old node goes, the new one comes last.
    form.UpdateComputerNode(11, QStringLiteral("10.0.0.5"), QStringLiteral("10.0.0.6"), QString(), 7);
    EXPECT_EQ(lab->childCount(), 0);
    // The odd group is untouched even though its caption starts with the old address.
    EXPECT_EQ(oddGroup->text(0), QStringLiteral("10.0.0.5 lab"));
    EXPECT_EQ(Caption(tree->topLevelItem(5)), QStringLiteral("10.0.0.6 [Inactive]"));
    // Into a group without a node: the old node goes and no new one comes.
    form.UpdateComputerNode(11, QStringLiteral("10.0.0.6"), QStringLiteral("10.0.0.6"), QStringLiteral("Old"), 1);
    EXPECT_EQ(FindComputerNode(tree, QStringLiteral("10.0.0.6")), nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 5);

    // Two computers with one address: the node of the row that was edited moves, found by its id.
    form.AddComputerNode(21, QStringLiteral("10.0.0.9"), QString(), ComputerStatusActive);
    form.AddComputerNode(22, QStringLiteral("10.0.0.9"), QString(), ComputerStatusActive);
    // The node is found by its id 22, not by its address, so the other node with the same address
    // stays at the root.
    form.UpdateComputerNode(22, QStringLiteral("10.0.0.9"), QStringLiteral("10.0.0.10"), QStringLiteral("Lab"), 1);
    EXPECT_EQ(tree->topLevelItem(5)->data(0, NodeComputerIdRole).toInt(), 21);
    EXPECT_EQ(Caption(tree->topLevelItem(5)), QStringLiteral("10.0.0.9 [Active]"));
    ASSERT_EQ(lab->childCount(), 1);
    EXPECT_EQ(lab->child(0)->data(0, NodeComputerIdRole).toInt(), 22);
    EXPECT_EQ(Caption(lab->child(0)), QStringLiteral("10.0.0.10 [Active]"));
}

TEST(ComputerTree, CaptionsAreDrawnByTheirState)
{
    const QColor red(0xFF, 0, 0), darkYellow(0xBF, 0xBF, 0), green(0, 0x80, 0);
    struct Case
    {
        const char *caption;
        QColor color;
        bool bold;
    };
    // Each case gives a caption and the colour and weight expected. A word counts only after the
    // first character: "Fail-over" starts with it and is plain, while "Lab Failover" is red and
    // bold. In "Inactive Processing" only Processing counts, so it is green.
    for (const Case &c : {Case{"10.0.0.1 [Fail]", red, true}, Case{"10.0.0.1 [Inactive]", darkYellow, false},
                          Case{"10.0.0.1 [Processing]", green, false}, Case{"10.0.0.1 [Active]", QColor(), false},
                          Case{"10.0.0.1 localhost [Success]", QColor(), false},
                          // The words count only after the first character, anywhere in the caption.
                          Case{"Fail-over", QColor(), false}, Case{"Lab Failover", red, true},
                          Case{"Inactive Processing", green, false}, Case{"ALL PC", QColor(), false}}) {
        const CaptionStyle style = NodeCaptionStyle(QString::fromLatin1(c.caption));
        EXPECT_EQ(style.color, c.color) << c.caption;
        EXPECT_EQ(style.bold, c.bold) << c.caption;
    }
}

TEST_F(FormMenuTest, CompletionsShowTheOutcomeAndRefreshOnceAtTheEnd)
{
    TFormMenu form;
    ServerIPAddress = QStringLiteral("10.0.0.2");
    installQueue(form);
    // Four root nodes with id 0, one of them for this machine.
    for (const char *address : {"10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5"})
        form.AddComputerNode(0, QString::fromLatin1(address), QString(), ComputerStatusActive);
    QTreeWidget *tree = Find<QTreeWidget>(form, "TntTreeView");
    // Three computers are busy, so the end-of-pass refresh waits until all three are done.
    for (const char *address : {"10.0.0.2", "10.0.0.3", "10.0.0.4"})
        SetComputerNodeState(FindComputerNode(tree, QString::fromLatin1(address)), QString::fromLatin1(address),
                             QStringLiteral("Processing"));
    // Marks a local scan as running so that the local scan's outcome can be seen to clear it.
    form.LocalScanRunning = true;
    TPlaceholderView *software = Find<TPlaceholderView>(form, "FrameAllSoftwareInformation");

    // The local scan fails. The flag is cleared and the node shows Fail, but two computers are
    // still busy, so nothing is rebuilt.
    form.WorkItemDone(ScanOutcome(WorkItemKind::LocalScan, 1, QStringLiteral("10.0.0.2"), false,
                                  QStringLiteral("[10.0.0.2 WMI Connection Error:cannot connect to this PC]")));
    EXPECT_FALSE(form.LocalScanRunning);
    EXPECT_EQ(Caption(FindComputerNode(tree, QStringLiteral("10.0.0.2"))), QStringLiteral("10.0.0.2 localhost [Fail]"));
    EXPECT_EQ(software->RebuildCount, 0);

    // An item the pool refused never ran: its untouched outcome fields are no success.
    form.WorkItemDone(ScanOutcome(WorkItemKind::WmiScan, 2, QStringLiteral("10.0.0.3"), true, QString(),
                                  TGpTPStatus::Refused));
    EXPECT_EQ(Caption(FindComputerNode(tree, QStringLiteral("10.0.0.3"))), QStringLiteral("10.0.0.3 [Fail]"));
    EXPECT_EQ(software->RebuildCount, 0);

    // A computer without a node changes no caption; the check still runs.
    form.WorkItemDone(ScanOutcome(WorkItemKind::WmiScan, 9, QStringLiteral("10.0.0.9"), true));
    EXPECT_EQ(software->RebuildCount, 0);

    form.Selection = QStringLiteral("10.0.0.5");
    // The last busy computer finishes. That triggers the one rebuild, resets the selection to all
    // computers with the general view, sets the final status text and hides the progress bar.
    form.WorkItemDone(ScanOutcome(WorkItemKind::WmiScan, 3, QStringLiteral("10.0.0.4"), true));
    EXPECT_EQ(Caption(FindComputerNode(tree, QStringLiteral("10.0.0.4"))), QStringLiteral("10.0.0.4 [Success]"));
    EXPECT_EQ(software->RebuildCount, 1);
    EXPECT_EQ(form.Selection, QStringLiteral("ALL PC"));
    EXPECT_EQ(Find<QStackedWidget>(form, "PanelViews")->currentWidget(), Find<TPlaceholderView>(form, "FrameAllGeneralInformation"));
    EXPECT_EQ(Find<QLabel>(form, "StatusPanelText")->text(), QStringLiteral("It is finished to prepare information."));
    EXPECT_TRUE(Find<QProgressBar>(form, "ProgressBar")->isHidden());

    // Failures are written to the log only, with no box. A success writes nothing.
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("[ERROR] [10.0.0.2 WMI Connection Error:cannot connect to this PC]\n")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[ERROR] [10.0.0.3 Queue Error:the work queue was full]\n"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("10.0.0.4"))) << "a success logs nothing";
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(FormMenuTest, TheGeneralOptionsEntryOpensTheOptionsDialog)
{
    // The settings are loaded first, so the port field can be compared with the loaded TCPPort.
    LoadSettings();
    TFormMenu form;
    EnableMainMenu(true);   // as the start-up step does
    QAction *options = Find<QAction>(form, "ActionGeneralOptions");
    ASSERT_TRUE(options->isEnabled());
    options->trigger();
    ASSERT_FALSE(form.FormSettings.isNull());
    EXPECT_TRUE(form.FormSettings->isVisible());
    EXPECT_EQ(form.FormSettings->objectName(), QStringLiteral("FormSettings"));
    EXPECT_EQ(Find<QLineEdit>(*form.FormSettings, "TntEditTCPPort")->text(), QString::number(TCPPort));

    // Closing keeps the dialog, and triggering again shows the same one instead of building
    // another.
    TFormSettings *first = form.FormSettings;
    first->close();
    options->trigger();
    EXPECT_EQ(form.FormSettings.data(), first);
    EXPECT_TRUE(first->isVisible());
}

TEST_F(FormMenuTest, VersionCheckShowsTheDownloadActionForAnotherVersion)
{
    struct Case
    {
        bool success;
        const char *version;
        TGpTPStatus status;
        bool visible;
    };
    // The window's own version is the one of its caption.
    for (const Case &c : {Case{true, "3.0.0", TGpTPStatus::Done, false}, Case{true, "3.0.1", TGpTPStatus::Done, true},
                          Case{true, "2.4.0", TGpTPStatus::Done, true}, Case{true, "", TGpTPStatus::Done, true},
                          Case{false, "3.1.0", TGpTPStatus::Done, false}, Case{true, "3.1.0", TGpTPStatus::Expired, false},
                          Case{true, "3.1.0", TGpTPStatus::Refused, false}}) {
        // A new form for each case, so the action's visibility starts fresh every round.
        TFormMenu form;
        WorkItemOutcome outcome;
        outcome.kind = WorkItemKind::VersionCheck;
        outcome.success = c.success;
        outcome.versionText = QString::fromLatin1(c.version);
        outcome.poolStatus = c.status;
        form.WorkItemDone(outcome);
        EXPECT_EQ(Find<QAction>(form, "ActionVersionUpgrade")->isVisible(), c.visible) << c.version;
        EXPECT_EQ(Find<TPlaceholderView>(form, "FrameAllSoftwareInformation")->RebuildCount, 0) << "a version check never refreshes";
    }
}

TEST_F(FormMenuTest, AnImportAddsItsComputerOnce)
{
    TFormMenu form;
    QTreeWidget *tree = Find<QTreeWidget>(form, "TntTreeView");
    auto import = [](int id, const char *ip, bool success) {
        WorkItemOutcome outcome = ScanOutcome(WorkItemKind::Import, id, QString::fromLatin1(ip), success,
                                              success ? QString() : QStringLiteral("[import failed]"));
        return outcome;
    };
    form.WorkItemDone(import(4, "10.0.0.8", true));
    // The same outcome twice still leaves one node, because the computer already has one.
    form.WorkItemDone(import(4, "10.0.0.8", true));   // already has its node
    // A failed import with no computer adds no node but writes its error to the log.
    form.WorkItemDone(import(0, "", false));          // stopped before it found a computer
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(Caption(tree->topLevelItem(0)), QStringLiteral("10.0.0.8 [Active]"));
    // All three outcomes refreshed the software view, including the failed one.
    EXPECT_EQ(Find<TPlaceholderView>(form, "FrameAllSoftwareInformation")->RebuildCount, 3);
    EXPECT_TRUE(logText().contains(QStringLiteral("[ERROR] [import failed]\n")));
}

TEST_F(FormMenuTest, AboutIsCreatedOnceAndGivesTheMenusBackWhenClosed)
{
    TFormMenu form;
    EnableMainMenu(true);
    Find<QAction>(form, "ActionAbout")->trigger();
    // Kept in a QPointer, so a deleted dialog would read as null instead of dangling.
    QPointer<TFormAbout> about = form.FormAbout;
    ASSERT_FALSE(about.isNull());
    EXPECT_TRUE(about->isVisible());
    // Name, version, what the program does, and the libraries it runs on.
    EXPECT_EQ(Find<QLabel>(*about, "LabelTitle")->text(), QStringLiteral("Quillmark Server"));
    EXPECT_EQ(Find<QLabel>(*about, "LabelVersion")->text(), QStringLiteral("Version 3.0.0"));
    EXPECT_FALSE(Find<QLabel>(*about, "LabelDescription")->text().isEmpty());
    EXPECT_EQ(Find<QLabel>(*about, "LabelQtVersion")->text(), QString::fromLatin1(qVersion()));
    EXPECT_TRUE(Find<QLabel>(*about, "LabelDatabaseClient")->text().startsWith(QStringLiteral("MariaDB Connector/C 3.")))
        << Find<QLabel>(*about, "LabelDatabaseClient")->text().toStdString();
    EXPECT_FALSE(Find<QLabel>(*about, "ImageMark")->pixmap().isNull());
    // Accepting the dialog hides it and turns the main menu back on.
    about->accept();
    EXPECT_FALSE(about->isVisible());
    EXPECT_TRUE(Find<QMenuBar>(form, "ActionMainMenuBar")->isEnabled());
    Find<QAction>(form, "TrayAbout")->trigger();
    // The tray entry shows the same dialog again instead of building a new one.
    EXPECT_EQ(form.FormAbout, about);
    EXPECT_TRUE(about->isVisible());
    delete about.data();
}

TEST_F(FormMenuTest, PoolErrorsAreLogged)
{
    TFormMenu form;
    // A pool error is logged with its code and the text it was given, and no box is shown.
    form.WorkItemError(QStringLiteral("bad thing"));
    EXPECT_TRUE(logText().contains(QStringLiteral("[ERROR] ERR00401 : Alarming thread error. : bad thing\n")));
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(FormMenuTest, EveryPartOfTheWindowHasAnObjectName)
{
    // With an empty factory the form builds its real views, and those are checked for names too.
    SetInventoryViewFactory({});   // the real views, which this test loads nothing into
    TFormMenu form;
    // Lists every part of the window that has no object name, and the list must be empty.
    const QStringList unnamed = qmtest::UnnamedParts(form);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1String(", ")).toStdString();
}

namespace {

// A view that records what the main window asks of it.
class RecordingView : public QLabel, public InventoryView
{
public:
    QWidget *Widget() override { return this; }
    void LoadAll() override { loads.append(QStringLiteral("all")); }
    void LoadComputer(const QString &address) override { loads.append(address); }
    QStringList loads;
};

} // namespace

TEST_F(FormMenuTest, AViewPutInASlotIsShownAndLoadedInThePlaceholdersStead)
{
    TFormMenu form;
    QPointer<QWidget> placeholder = Find<TPlaceholderView>(form, "FrameAllGeneralInformation");
    auto *all = new RecordingView;
    auto *one = new RecordingView;
    // The placeholder in that slot is deleted, which the QPointer shows, and the new view takes
    // its object name.
    form.SetInventoryView(InventoryViewSlot::AllGeneral, all);
    form.SetInventoryView(InventoryViewSlot::General, one);
    EXPECT_TRUE(placeholder.isNull());
    EXPECT_EQ(form.View(InventoryViewSlot::AllGeneral), all);
    EXPECT_EQ(Find<QWidget>(form, "FrameAllGeneralInformation"), all);

    form.ShowSelection(QStringLiteral("ALL PC"));
    EXPECT_EQ(Find<QStackedWidget>(form, "PanelViews")->currentWidget(), all);
    form.ShowSelection(QStringLiteral("10.0.0.5"));
    EXPECT_EQ(Find<QStackedWidget>(form, "PanelViews")->currentWidget(), one);
    // Each view was loaded once, by the selection that shows it.
    EXPECT_EQ(all->loads, QStringList{"all"});
    EXPECT_EQ(one->loads, QStringList{"10.0.0.5"});
}

TEST_F(FormMenuTest, AComputerNodeKeepsItsAddressAndStateApartFromItsCaption)
{
    TFormMenu form;
    // Address and state are kept in the node's data roles. The caption is only drawn from them.
    form.AddComputerNode(0, QStringLiteral("10.0.0.5"), QString(), ComputerStatusActive);
    QTreeWidgetItem *node = FindComputerNode(Find<QTreeWidget>(form, "TntTreeView"), QStringLiteral("10.0.0.5"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(NodeKind(node), TreeNodeKind::Computer);
    EXPECT_EQ(NodeAddress(node), "10.0.0.5");
    EXPECT_EQ(NodeState(node), "Active");
    // Setting the state updates the role and rebuilds the caption with ComputerNodeCaption.
    SetComputerNodeState(node, QStringLiteral("10.0.0.5"), QStringLiteral("Processing"));
    EXPECT_EQ(NodeState(node), "Processing");
    EXPECT_EQ(node->text(0), ComputerNodeCaption(QStringLiteral("10.0.0.5"), QStringLiteral("Processing")));
    // Nothing is read back from the caption.
    node->setText(0, QStringLiteral("10.0.0.9 [Fail]"));
    EXPECT_EQ(NodeAddress(node), "10.0.0.5");
    EXPECT_EQ(NodeState(node), "Processing");
}

TEST_F(FormMenuTest, MenusOffMeansTheirActionsAndShortcutsOff)
{
    TFormMenu form;   // until the start-up step (or the login) the menus are off
    // Every entry of the menus and their sub-menus.
    QList<QAction *> menuActions;
    // Walks the menus and their sub-menus and keeps every entry that is not a separator or a
    // sub-menu. Close is left out because it stays on.
    const std::function<void(const QList<QAction *> &)> collect = [&](const QList<QAction *> &actions) {
        for (QAction *action : actions) {
            if (action->menu())
                collect(action->menu()->actions());
            if (!action->isSeparator() && !action->menu() && action->objectName() != "ActionClose")
                menuActions.append(action);
        }
    };
    collect(Find<QMenuBar>(form, "ActionMainMenuBar")->actions());
    // A floor on the count, so that a walk which found nothing cannot pass the checks below.
    ASSERT_GE(menuActions.size(), 15);
    for (const char *name : {"ActionStart", "ActionStop", "ActionSave"})
        menuActions.append(Find<QAction>(form, name));
    // The object names of the collected actions that are enabled at the moment.
    const auto states = [&] {
        QStringList on;
        for (QAction *action : menuActions)
            if (action->isEnabled())
                on.append(action->objectName());
        return on;
    };
    // Off: no action of the menus answers, so no shortcut fires (Ctrl+G, Ctrl+Alt+S, F12 ...).
    EXPECT_EQ(states(), QStringList());
    EXPECT_FALSE(Find<QMenuBar>(form, "ActionMainMenuBar")->isEnabled());

    EnableMainMenu(true);
    const QStringList on = states();
    for (const char *name : {"ActionRetrievePCInfo", "ActionRefresh", "ActionStart", "ActionStop", "ActionFunctionBar",
                             "ActionBrenthawHelp", "ActionAbout", "Action800X600"})
        EXPECT_TRUE(on.contains(QLatin1String(name))) << name;

    EnableMainMenu(false);
    EXPECT_EQ(states(), QStringList());
    // Turning the menus off and on again brings back exactly the same set.
    EnableMainMenu(true);
    EXPECT_EQ(states(), on);
    // "Close" always ends the program.
    EXPECT_TRUE(Find<QAction>(form, "ActionClose")->isEnabled());
    EnableMainMenu(false);
    // Triggered while off, "Retrieve Info" does nothing: no pass, no box.
    Find<QAction>(form, "ActionRetrievePCInfo")->trigger();
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(FormMenuTest, TreeCaptionsAndToolButtonCaptionsAreNeverCut)
{
    TFormMenu form;
    form.resize(800, 600);
    form.show();
    auto *tree = Find<QTreeWidget>(form, "TntTreeView");
    // A long address in a busy caption is wider than the narrowed tree.
    const QString longCaption = ComputerNodeCaption(QStringLiteral("2001:db8:85a3:8d3:1319:8a2e:370:7348"),
                                                    QStringLiteral("Processing"));
    tree->addTopLevelItem(NewComputerNode(QStringLiteral("2001:db8:85a3:8d3:1319:8a2e:370:7348"),
                                          QStringLiteral("Processing")));
    tree->resize(120, 300);
    QApplication::processEvents();
    // The column holds the whole caption, and the tree scrolls sideways to it.
    EXPECT_GE(tree->columnWidth(0), tree->fontMetrics().horizontalAdvance(longCaption));
    EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(tree->textElideMode(), Qt::ElideNone);

    for (const char *name : {"ToolButtonScheduling", "ToolButtonRetrievePC", "ToolButtonRefresh", "ToolButtonFindAddPC",
                             "ToolButtonReporting", "ToolButtonGeneral"}) {
        auto *button = Find<QToolButton>(form, name);
        EXPECT_GE(button->width(), button->sizeHint().width()) << name;
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text())) << name;
        // Each button is at least 73 pixels wide and exactly 52 high, and never narrower than its
        // text or its size hint.
        EXPECT_GE(button->width(), 73) << name;
        EXPECT_EQ(button->height(), 52) << name;
    }
}

TEST_F(FormMenuTest, ResolutionEntriesGiveTheWindowTheirOuterSizeWithinTheScreen)
{
    SetInventoryViewFactory({});   // the real views: none of their parts may hold the window wider
    // A window manager's frame: a title bar of 20 pixels and borders; the sizes are outer sizes.
    const QMargins frame(1, 20, 1, 5);
    SetWindowFrameMarginsSource([frame](const QWidget *) { return frame; });
    TFormMenu form;
    EnableMainMenu(true);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    struct Case
    {
        QSize screen;
        const char *entry;
        QSize outer;
    };
    for (const Case &c : {Case{{1280, 1024}, "Action800X600", {800, 600}}, Case{{1280, 1024}, "Action1024X768", {1024, 768}},
                          Case{{1280, 1024}, "Action800X600", {800, 600}}, Case{{800, 600}, "Action800X600", {800, 600}},
                          // A screen too small for the size: the whole frame stays on it.
                          Case{{800, 600}, "Action1024X768", {800, 600}}}) {
        // The lambda holds c by reference and is used within the same round.
        SetScreenSizeSource([&c] { return c.screen; });
        Find<QAction>(form, c.entry)->trigger();
        QApplication::processEvents();
        EXPECT_EQ(form.size(), c.outer.shrunkBy(frame)) << c.entry;
        EXPECT_EQ(OuterWindowSize(&form), c.outer) << c.entry;
        // The whole outer frame must lie on the screen.
        EXPECT_TRUE(QRect(QPoint(0, 0), c.screen).contains(QRect(form.pos(), c.outer))) << c.entry;
        // The tree's panel keeps its width.
        EXPECT_EQ(Find<QWidget>(form, "PanelTree")->width(), 200) << c.entry;
    }
}

TEST_F(FormMenuTest, TheViewsGiveWayToTheTreesPanel)
{
    // A view that needs more room than an 800 by 600 window leaves beside the tree.
    SetInventoryViewFactory([](InventoryViewSlot slot, QWidget *parent) {
        auto *view = new TPlaceholderView(InventoryViewName(slot), parent);
        if (slot == InventoryViewSlot::Software)
            view->setMinimumSize(900, 900);
        return view;
    });
    SetScreenSizeSource([] { return QSize(1280, 1024); });
    TFormMenu form;
    EnableMainMenu(true);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Find<QAction>(form, "Action800X600")->trigger();
    QApplication::processEvents();
    // The window still takes the entry's size, and the tree's panel keeps its 200 pixels.
    EXPECT_EQ(form.size(), QSize(800, 600));
    EXPECT_EQ(Find<QWidget>(form, "PanelTree")->width(), 200);
}

TEST_F(FormMenuTest, TheStoredSizeIsTheOuterSizeAndARestartKeepsItExactly)
{
    const QMargins frame(1, 20, 1, 5);
    SetWindowFrameMarginsSource([frame](const QWidget *) { return frame; });
    SetScreenSizeSource([] { return QSize(1280, 1024); });
    qmtest::WriteTextFile(IniFilePath, QStringLiteral("[System]\nWindowWidth=900\nWindowHeight=680\n"));
    // Two starts in a row read and write the same file. If the stored size drifted by the frame,
    // the second start would differ.
    for (int start = 1; start <= 2; ++start) {
        LoadSettings();
        TFormMenu form;
        // The stored 900 by 680 is the outer size. Less the 2 by 25 frame, that is a 898 by 655
        // window.
        EXPECT_EQ(form.size(), QSize(898, 655)) << "start " << start;
        EXPECT_EQ(OuterWindowSize(&form), QSize(900, 680)) << "start " << start;
    }
    const QString ini = qmtest::ReadTextFile(IniFilePath);
    EXPECT_TRUE(ini.contains(QStringLiteral("WindowWidth=900\nWindowHeight=680\n"))) << ini.toStdString();

    // The Options dialog stores the same measure.
    LoadSettings();
    {
        TFormMenu form;
        EnableMainMenu(true);
        Find<QAction>(form, "Action1024X768")->trigger();
        // The Options dialog's OK writes the settings file, and the size it stores is again the
        // outer size.
        Find<QAction>(form, "ActionGeneralOptions")->trigger();
        qmtest::EnterFocus(Find<QLineEdit>(*form.FormSettings, "TntEditTCPPort"));
        Find<QPushButton>(*form.FormSettings, "TntButtonOK")->click();
        const QString applied = qmtest::ReadTextFile(IniFilePath);
        EXPECT_TRUE(applied.contains(QStringLiteral("WindowWidth=1024\nWindowHeight=768\n"))) << applied.toStdString();
    }
}

TEST_F(FormMenuTest, EveryNodeShowsItsWholeCaptionAsItsToolTip)
{
    std::unique_ptr<QTreeWidgetItem> group(NewTreeNode(TreeNodeKind::Group, QStringLiteral("Accounting and finance")));
    // A group's tool tip is its name, and a computer's is its whole caption.
    EXPECT_EQ(group->toolTip(0), QStringLiteral("Accounting and finance"));
    std::unique_ptr<QTreeWidgetItem> computer(NewComputerNode(QStringLiteral("127.0.0.1"), QStringLiteral("Success")));
    EXPECT_EQ(computer->toolTip(0), computer->text(0));
    SetComputerNodeState(computer.get(), QStringLiteral("127.0.0.1"), QStringLiteral("Processing"));
    // A state change updates the tool tip together with the caption.
    EXPECT_EQ(computer->toolTip(0), ComputerNodeCaption(QStringLiteral("127.0.0.1"), QStringLiteral("Processing")));
}

TEST_F(FormMenuTest, FunctionBarAndMenusShowTheSameImagesAlike)
{
    TFormMenu form;
    form.show();
    const struct { const char *button; const char *action; } pairs[] = {
        {"ToolButtonScheduling", "ActionScheduling"}, {"ToolButtonRetrievePC", "ActionRetrievePCInfo"},
        {"ToolButtonRefresh", "ActionRefresh"},       {"ToolButtonFindAddPC", "ActionFindAddPC"},
        {"ToolButtonReporting", "ActionReports"},     {"ToolButtonGeneral", "ActionGeneralOptions"},
    };
    const int top = Find<QToolButton>(form, "ToolButtonScheduling")->y();
    for (const auto &pair : pairs) {
        auto *button = Find<QToolButton>(form, pair.button);
        auto *action = Find<QAction>(form, pair.action);
        // Each button draws its image at 32 by 32, and the icon has an image of that size, so no
        // image is scaled differently.
        EXPECT_EQ(button->iconSize(), QSize(32, 32)) << pair.button;
        // Drawn at the size shown, so that every image fills its place alike.
        EXPECT_EQ(button->icon().actualSize(QSize(32, 32)), QSize(32, 32)) << pair.button;
        EXPECT_EQ(button->y(), top) << pair.button;
        EXPECT_EQ(button->height(), 52) << pair.button;
        // The menu entry shows the button's image.
        EXPECT_EQ(action->icon().cacheKey(), button->icon().cacheKey()) << pair.action;
    }
    // The banner stands between the function bar and the information area.
    auto *banner = Find<QWidget>(form, "ImageBanner");
    // The banner lies below the function bar and above the information splitter, and it has some
    // width.
    EXPECT_GE(banner->y(), Find<QWidget>(form, "TntPanel")->geometry().bottom());
    EXPECT_LE(banner->geometry().bottom(), Find<QWidget>(form, "SplitterInformation")->y());
    EXPECT_GT(banner->width(), 0);
}

TEST_F(FormMenuTest, TheAnimationPlaysOnceUpToFrame30AndAFailingFileIsIgnored)
{
    const QString file = AppPath + QStringLiteral("/bin/zelVar.avi");
    ASSERT_TRUE(QFile::exists(file));
    TFormMenu form;
    auto *animate = Find<QLabel>(form, "Animate");
    EXPECT_EQ(animate->width(), 100);
    // Shows the window and waits for the animation to end (the window's activation may start
    // it anew); the frame it ends on.
    const auto playsTo = [&](int frameCount) {
        form.hide();
        form.show();
        EXPECT_TRUE(QTest::qWaitFor([animate] { return animate->movie() && animate->movie()->state() == QMovie::NotRunning; },
                                    20000));
        if (!animate->movie())
            return -1;
        EXPECT_EQ(animate->movie()->frameCount(), frameCount);
        return animate->movie()->currentFrameNumber();
    };
    // A file of 31 frames stops on its last frame, number 30.
    EXPECT_EQ(playsTo(31), 30);

    // A longer animation stops at frame 30 all the same: the frames of the file twice over.
    QFile gif(file);
    ASSERT_TRUE(gif.open(QIODevice::ReadOnly));
    const QByteArray data = gif.readAll();
    gif.close();
    // 13 + 3 * 256 = 781 bytes come before the first frame. The assertion checks the expected
    // bytes there before the file is rewritten.
    const qsizetype framesStart = 13 + 3 * 256;   // after the header and the colour table
    ASSERT_EQ(data.mid(framesStart, 3), QByteArray("\x21\xF9\x04"));
    // Everything from the first frame on except the file's last byte. A ';' is written after the
    // frames, which appear twice.
    const QByteArray frames = data.mid(framesStart, data.size() - 1 - framesStart);
    qmtest::WriteTextFile(file, QString());
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    gif.write(data.left(framesStart) + frames + frames + ";");
    gif.close();
    // With 62 frames the animation still stops on frame 30, so it is stopped by the frame number
    // and not by the file's end.
    EXPECT_EQ(playsTo(62), 30);

    // A file that is no animation, or none at all, changes nothing and shows nothing.
    QMovie *shown = animate->movie();
    qmtest::WriteTextFile(file, QStringLiteral("not a movie"));
    form.hide();
    form.show();
    // A file that cannot be read as an animation leaves the movie already shown in place.
    EXPECT_EQ(animate->movie(), shown);
    QFile::remove(file);
    form.hide();
    form.show();
    EXPECT_EQ(animate->movie(), shown);
    // A missing file changes the movie neither, and neither failure shows a box.
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(FormMenuTest, TheAnimationShowsWholeWithinTheWindow)
{
    // A frame of the animation: a picture of 100 pixels with a border all round.
    const QImage picture = QImage(AppPath + QStringLiteral("/bin/zelVar.avi"));
    ASSERT_EQ(picture.width(), 100);
    // The picture's left and right edges at mid-height share one colour, and that colour is
    // searched for on the window.
    const QRgb border = picture.pixel(0, picture.height() / 2);
    ASSERT_EQ(picture.pixel(picture.width() - 1, picture.height() / 2), border);
    for (const QSize size : {QSize(1024, 768), QSize(800, 600)}) {
        SCOPED_TRACE(size.width());
        // The window as large as the screen.
        SetScreenSizeSource([size] { return size; });
        // A stored size equal to the screen, so the window is as large as the screen.
        qmtest::WriteTextFile(IniFilePath, QStringLiteral("[System]\nWindowWidth=%1\nWindowHeight=%2\n")
                                               .arg(size.width())
                                               .arg(size.height()));
        TFormMenu form;
        form.show();
        auto *animate = Find<QLabel>(form, "Animate");
        ASSERT_TRUE(QTest::qWaitFor([animate] { return animate->movie() != nullptr; }, 5000));
        ASSERT_EQ(form.width(), size.width());
        const QImage shown = form.grab().toImage();
        // The window row through the middle of the label that shows the animation.
        const int row = animate->mapTo(&form, QPoint(0, animate->height() / 2)).y();
        // Both sides of the picture's border on the window, and room between it and the edge.
        int left = -1;
        int right = -1;
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, row) == border) {
                // The first and the last pixel of the border's colour on that row.
                left = left < 0 ? x : left;
                right = x;
            }
        }
        // The edges are exactly the picture's width apart, so the picture is shown whole and
        // unscaled.
        EXPECT_EQ(right - left + 1, picture.width());
        // At least four pixels are left between the picture and the window's right edge.
        EXPECT_LE(right, shown.width() - 1 - 4) << "the picture ends at the window's edge";
        EXPECT_EQ(animate->width(), 100);
    }
}

TEST_F(FormMenuTest, AStoredWindowSizeIsHeldToTheScreen)
{
    // A stored size far larger than any screen.
    qmtest::WriteTextFile(IniFilePath, QStringLiteral("[System]\nWindowWidth=16777215\nWindowHeight=16777215\n"));
    SetScreenSizeSource([] { return QSize(1280, 1024); });
    {
        TFormMenu form;
        // The window is held to the screen's size.
        EXPECT_EQ(form.size(), QSize(1280, 1024));
        // The setting keeps what it read; saving stores the window's size.
        EXPECT_EQ(WindowWidth, 16777215);
    }
    // On destruction the window's real size is saved, not the value that was read.
    const QString ini = qmtest::ReadTextFile(IniFilePath);
    EXPECT_TRUE(ini.contains(QStringLiteral("WindowWidth=1280\n"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("WindowHeight=1024\n"))) << ini.toStdString();
}
