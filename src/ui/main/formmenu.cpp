/*
 * Builds and runs the program's main window: actions, menus, function bar, computer tree, stacked
 * inventory views, status bar, tray menu and timers, in that order. The order matters: menus, tool
 * buttons and tray items all take actions made by CreateActions, and CreateInformationArea places
 * the panel that CreateFunctionBar built. The window registers itself as the global FormMenu,
 * installs the main window hooks and a source for report captions, and undoes all three when
 * destroyed. Menus, shortcuts and tool buttons are switched on and off together through
 * setMainMenuEnabled and setToolButtonsEnabled, and SetInventoryView swaps a view in its slot
 * without moving the others.
 */
#include "ui/main/formmenu.h"

#include "core/appcontrol.h"
#include "core/messages.h"
#include "ui/views/hardwaretabnames.h"
#include "reports/reportcontext.h"
#include "ui/main/artwork.h"
#include "ui/main/banner.h"
#include "ui/main/computertree.h"
#include "ui/main/computertreewidget.h"
#include "ui/views/formpcinformation.h"
#include "ui/views/inventoryview.h"
#include "ui/main/traymenu.h"
#include "ui/common/windowframe.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm {

namespace {

// Delay before the start-up timer fires, 4 s; the timer is made here but left stopped.
constexpr int kStartupDelayMs = 4000;
// 3,600,000 ms is one hour, the interval of both the housekeeping and the service timer.
constexpr int kHourMs = 3600000;
constexpr int kMinuteMs = 60000;
constexpr int kTreePanelWidth = 200;
constexpr int kTreeHeaderHeight = 20;
constexpr int kStatusTextWidth = 600;
constexpr int kProgressWidth = 35;   // panel 1 is 50 pixels, the bar 15 less
constexpr int kAnimationWidth = 100;
// Room between the animation and the window's right edge, as the tool buttons leave at the left.
constexpr int kAnimationMargin = 6;

// A button of the function bar for an action; the action's menu entry shows the same image.
QToolButton *NewToolButton(QToolBar *bar, const char *objectName, const QString &caption, FunctionImage image,
                           QAction *action)
{
    // The icon is set on the action first and then copied to the button, so the menu entry and the
    // button show the same image.
    action->setIcon(FunctionIcon(image));
    auto *button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setText(caption);
    button->setToolTip(action->toolTip());
    button->setStatusTip(action->statusTip());
    button->setIcon(action->icon());
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // 73 by 52 pixels at least, wider where the caption needs it (never cut).
    button->setMinimumSize(73, 52);
    // Minimum horizontally lets a long caption widen the button beyond 73 pixels; Fixed vertically
    // keeps every button 52 pixels high.
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // The action is kept on the button so setToolButtonsEnabled can find it later and keep the
    // button off while the action is disabled.
    button->setProperty("action", QVariant::fromValue(static_cast<QObject *>(action)));
    // Clicking the button only triggers the action, so the button runs exactly what the menu entry
    // and the shortcut run.
    QObject::connect(button, &QToolButton::clicked, action, &QAction::trigger);
    bar->addWidget(button);
    return button;
}

QAction *AddMenuItem(QMenu *menu, const char *objectName, const char *text)
{
    QAction *item = menu->addAction(QString::fromLatin1(text));
    item->setObjectName(QString::fromLatin1(objectName));
    return item;
}

// The summary label of the hardware view that a report's memory or hard-disk value reads.
const char *HardwareSummaryLabel(HardwareSummaryCaption caption)
{
    // Maps each caption of the report summary to the object name of the matching label in the
    // hardware view.
    switch (caption) {
    case HardwareSummaryCaption::MemoryNoOfRam:
        return MemoryNoOfRamLabel;
    case HardwareSummaryCaption::MemoryTotalSize:
        return MemoryTotalSizeLabel;
    case HardwareSummaryCaption::MemorySlots:
        return MemorySlotsLabel;
    case HardwareSummaryCaption::HarddiskNoOfHarddisk:
        return HarddiskCountLabel;
    case HardwareSummaryCaption::HarddiskTotalSize:
        return HarddiskTotalSizeLabel;
    case HardwareSummaryCaption::HarddiskUsedSpace:
        return HarddiskUsedSpaceLabel;
    case HardwareSummaryCaption::HarddiskFreeSpace:
        return HarddiskFreeSpaceLabel;
    }
    return "";
}

} // namespace

TFormMenu::TFormMenu(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormMenu"));
    setWindowTitle(MainWindowCaption);
    // The window may be hidden in the tray while a dialog closes: only "Close" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // Actions come first: the menus, the function bar and the tray menu built next all refer to
    // them.
    CreateActions();
    CreateMenus();
    CreateFunctionBar();
    // Needs TntPanel from CreateFunctionBar, which it places at the top of the central widget.
    CreateInformationArea();
    CreateStatusBar();
    CreateTrayMenu();
    CreateTimers();
    FrameSizer = new WindowFrameSizer(this);

    // Registers the window globally before FormCreate runs, so code reached from there can already
    // find it.
    FormMenu = this;
    SetMainWindowHooks(this);
    // Reports show the memory and hard-disk summary of the computer this window's hardware
    // view last loaded, as its labels read at the moment of rendering.
    SetHardwareCaptionSource([this](HardwareSummaryCaption caption) {
        // The label is looked up by object name on every call, so the text reported is whatever
        // the label shows at that moment; a missing label yields an empty QString.
        const auto *label = View(InventoryViewSlot::Hardware)->Widget()->findChild<const QLabel *>(
            QString::fromLatin1(HardwareSummaryLabel(caption)));
        return label ? label->text() : QString();
    });
    FormCreate();
}

TFormMenu::~TFormMenu()
{
    // Runs the form's own teardown while the hooks and the caption source are still installed.
    FormDestroy();
    // Cleared here because the installed lambda captures this window and must not be called once
    // it is gone.
    SetHardwareCaptionSource({});
    SetMainWindowHooks(nullptr);
    // Resets the global only if it still points at this window, leaving a different registered
    // window untouched.
    if (FormMenu == this)
        FormMenu = nullptr;
}

// A null shortcut gives the action no key sequence, and a null hint leaves both its tooltip and
// status tip unset; captions and hints are read as UTF-8, object names as Latin-1.
QAction *TFormMenu::NewAction(const char *objectName, const char *caption, const char *shortcut, const char *hint)
{
    auto *action = new QAction(QString::fromUtf8(caption), this);
    action->setObjectName(QString::fromLatin1(objectName));
    if (shortcut)
        action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    if (hint) {
        action->setToolTip(QString::fromUtf8(hint));
        action->setStatusTip(QString::fromUtf8(hint));
    }
    // Actions on no menu or bar still answer their shortcuts.
    addAction(action);
    return action;
}

void TFormMenu::CreateActions()
{
    ActionScheduling = NewAction("ActionScheduling", "&Scheduling", "Ctrl+S", "Setup the scheduling...");
    ActionRetrievePCInfo = NewAction("ActionRetrievePCInfo", "R&etrieve Info", "Ctrl+G", "Retrieve all PCs information...");
    ActionRefresh = NewAction("ActionRefresh", "&Refresh", "Ctrl+R", "Refresh all information...");
    ActionClose = NewAction("ActionClose", "&Close", "Ctrl+Alt+Q", "Close the application...");
    ActionStart = NewAction("ActionStart", "Start", "Ctrl+Alt+S", "Start gathering network PC information...");
    ActionStop = NewAction("ActionStop", "Stop", "Ctrl+Alt+T", "Stop gathering network PC information...");
    ActionSave = NewAction("ActionSave", "Save", nullptr, "Save PC information...");
    ActionFindAddPC = NewAction("ActionFindAddPC", "F&ind/Add PC(s)", "Ctrl+F", "Find / Add PC(s)...");
    ActionComputerGroupOptions = NewAction("ActionComputerGroupOptions", "&Computer Groups", nullptr,
                                           "Assign any computer to computer group...");
    ActionFunctionBar = NewAction("ActionFunctionBar", "&Function Bar", "F8", "Show or hide the function bar...");
    Action800X600 = NewAction("Action800X600", "&800X600", nullptr,
                              "Change the window into 800 X 600 in width and height...");
    Action1024X768 = NewAction("Action1024X768", "&1024X768", nullptr,
                               "Change the window into 1024 X 768 in width and height...");
    ActionReports = NewAction("ActionReports", "&Reporting", nullptr, "Show reports...");
    ActionGeneralOptions = NewAction("ActionGeneralOptions", "&General", nullptr, "Setup the general options...");
    ActionImportFromXML = NewAction("ActionImportFromXML", "&Import from XML", nullptr, nullptr);
    ActionBrenthawHelp = NewAction("ActionBrenthawHelp", "&Quillmark Server Help", "F12", "Show the help menu...");
    ActionZelvarHomePage = NewAction("ActionZelvarHomePage", "&Zelvar Home Page", "F11", "Open Zelvar home page...");
    ActionQAPage = NewAction("ActionQAPage", "&FAQ Page", "F10", "Open the Q&&A web page...");
    ActionVersionUpgrade = NewAction("ActionVersionUpgrade", "Download new version", nullptr, nullptr);
    ActionAbout = NewAction("ActionAbout", "&About...", "F9", "About...");

    // The check marks of "Start" and "Stop" show whether service scheduling is on.
    ActionStart->setCheckable(true);
    ActionStop->setCheckable(true);
    // The function bar's action starts checked because the bar is shown when the window opens.
    ActionFunctionBar->setCheckable(true);
    ActionFunctionBar->setChecked(true);
    // The upgrade action stays in the Help menu but hidden until something makes it visible.
    ActionVersionUpgrade->setVisible(false);

    connect(ActionRetrievePCInfo, &QAction::triggered, this, &TFormMenu::ActionRetrievePCInfoExecute);
    connect(ActionRefresh, &QAction::triggered, this, &TFormMenu::ActionRefreshExecute);
    // Close asks for the program to end rather than just closing the window, which on its own
    // would not quit the application.
    connect(ActionClose, &QAction::triggered, this, [] { RequestTerminate(); });
    connect(ActionStart, &QAction::triggered, this, &TFormMenu::ActionStartExecute);
    connect(ActionStop, &QAction::triggered, this, &TFormMenu::ActionStopExecute);
    connect(ActionFunctionBar, &QAction::triggered, this, &TFormMenu::ActionFunctionBarExecute);
    connect(ActionFindAddPC, &QAction::triggered, this, &TFormMenu::ActionFindAddPCExecute);
    connect(ActionComputerGroupOptions, &QAction::triggered, this, &TFormMenu::ActionComputerGroupOptionsExecute);
    // Both resolution entries resize the window frame through FrameSizer to a fixed outer size.
    connect(Action800X600, &QAction::triggered, this, [this] { FrameSizer->setFrameSize(QSize(800, 600), false); });
    connect(Action1024X768, &QAction::triggered, this, [this] { FrameSizer->setFrameSize(QSize(1024, 768), false); });
    connect(ActionImportFromXML, &QAction::triggered, this, &TFormMenu::ActionImportFromXMLExecute);
    connect(ActionBrenthawHelp, &QAction::triggered, this, &TFormMenu::ActionBrenthawHelpExecute);
    connect(ActionZelvarHomePage, &QAction::triggered, this, &TFormMenu::ActionZelvarHomePageExecute);
    connect(ActionQAPage, &QAction::triggered, this, &TFormMenu::ActionQAPageExecute);
    connect(ActionVersionUpgrade, &QAction::triggered, this, &TFormMenu::ActionVersionUpgradeExecute);
    connect(ActionScheduling, &QAction::triggered, this, &TFormMenu::ActionSchedulingExecute);
    connect(ActionGeneralOptions, &QAction::triggered, this, &TFormMenu::ActionGeneralOptionsExecute);
    connect(ActionAbout, &QAction::triggered, this, &TFormMenu::ActionAboutExecute);
    connect(ActionReports, &QAction::triggered, this, &TFormMenu::ActionReportsExecute);
}

void TFormMenu::CreateMenus()
{
    ActionMainMenuBar = menuBar();
    ActionMainMenuBar->setObjectName(QStringLiteral("ActionMainMenuBar"));

    QMenu *inventory = ActionMainMenuBar->addMenu(QStringLiteral("&Inventory"));
    inventory->setObjectName(QStringLiteral("MenuInventory"));
    inventory->addAction(ActionScheduling);
    inventory->addSeparator();
    inventory->addAction(ActionRetrievePCInfo);
    inventory->addAction(ActionRefresh);
    inventory->addSeparator();
    inventory->addAction(ActionClose);

    QMenu *view = ActionMainMenuBar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("MenuView"));
    view->addAction(ActionFindAddPC);
    view->addAction(ActionComputerGroupOptions);
    view->addSeparator();
    view->addAction(ActionFunctionBar);
    view->addSeparator();
    QMenu *resolution = view->addMenu(QStringLiteral("&Resolution"));
    resolution->setObjectName(QStringLiteral("MenuResolution"));
    resolution->addAction(Action800X600);
    resolution->addAction(Action1024X768);
    // The submenu's own action is kept so the Resolution entry can carry a status tip and be
    // switched with the rest.
    ActionResolution = resolution->menuAction();
    ActionResolution->setObjectName(QStringLiteral("ActionResolution"));
    ActionResolution->setStatusTip(QStringLiteral("Change the window size..."));

    QMenu *options = ActionMainMenuBar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("MenuOptions"));
    options->addAction(ActionReports);
    options->addAction(ActionGeneralOptions);
    options->addSeparator();
    options->addAction(ActionImportFromXML);

    QMenu *help = ActionMainMenuBar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("MenuHelp"));
    help->addAction(ActionBrenthawHelp);
    help->addSeparator();
    help->addAction(ActionZelvarHomePage);
    help->addAction(ActionQAPage);
    help->addAction(ActionVersionUpgrade);
    help->addSeparator();
    help->addAction(ActionAbout);

    // A disabled menu bar alone would leave the shortcuts of its actions working.
    MainMenuActions = new QActionGroup(this);
    MainMenuActions->setObjectName(QStringLiteral("MainMenuActions"));
    // A QActionGroup is exclusive by default; with no exclusion, the checkable Start, Stop and
    // Function Bar actions keep their own check states.
    MainMenuActions->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    // A std::function is used so the lambda can call itself for submenus; each submenu's actions
    // join the group before the submenu's own entry.
    const std::function<void(const QList<QAction *> &)> collect = [&](const QList<QAction *> &actions) {
        for (QAction *action : actions) {
            // Close stays out of the group, so the program can still be closed while the menus and
            // their shortcuts are off.
            if (action->isSeparator() || action == ActionClose)
                continue;
            if (QMenu *menu = action->menu())
                collect(menu->actions());
            MainMenuActions->addAction(action);
        }
    };
    collect(ActionMainMenuBar->actions());
    // Start, Stop and Save sit on no menu, yet join the group so their shortcuts go off with the
    // menus.
    for (QAction *action : {ActionStart, ActionStop, ActionSave})
        MainMenuActions->addAction(action);
}

void TFormMenu::CreateFunctionBar()
{
    TntPanel = new QWidget(this);
    TntPanel->setObjectName(QStringLiteral("TntPanel"));
    auto *layout = new QHBoxLayout(TntPanel);
    // The right margin keeps the animation label off the window's edge by as much as the tool bar
    // leaves at its left.
    layout->setContentsMargins(0, 0, kAnimationMargin, 0);

    ToolBarFunction = new QToolBar(TntPanel);
    ToolBarFunction->setObjectName(QStringLiteral("ToolBarFunction"));
    ToolBarFunction->addSeparator();
    ToolButtonScheduling = NewToolButton(ToolBarFunction, "ToolButtonScheduling", QStringLiteral("Scheduling"),
                                         FunctionImage::Scheduling, ActionScheduling);
    ToolButtonRetrievePC = NewToolButton(ToolBarFunction, "ToolButtonRetrievePC", QStringLiteral("Retrieve Info"),
                                         FunctionImage::RetrieveInfo, ActionRetrievePCInfo);
    ToolButtonRefresh = NewToolButton(ToolBarFunction, "ToolButtonRefresh", QStringLiteral("Refresh"),
                                      FunctionImage::Refresh, ActionRefresh);
    ToolBarFunction->addSeparator();
    ToolButtonFindAddPC = NewToolButton(ToolBarFunction, "ToolButtonFindAddPC", QStringLiteral("Find/Add PCs"),
                                        FunctionImage::FindAddPC, ActionFindAddPC);
    ToolBarFunction->addSeparator();
    ToolButtonReporting = NewToolButton(ToolBarFunction, "ToolButtonReporting", QStringLiteral("Reporting"),
                                        FunctionImage::Reporting, ActionReports);
    ToolButtonGeneral = NewToolButton(ToolBarFunction, "ToolButtonGeneral", QStringLiteral("General"),
                                      FunctionImage::General, ActionGeneralOptions);
    ToolBarFunction->addSeparator();
    // Stretch factor 1 gives the tool bar all spare width, which pushes the fixed-width animation
    // label to the right end of the panel.
    layout->addWidget(ToolBarFunction, 1);

    Animate = new QLabel(TntPanel);
    Animate->setObjectName(QStringLiteral("Animate"));
    Animate->setFixedWidth(kAnimationWidth);
    Animate->setAlignment(Qt::AlignCenter);
    layout->addWidget(Animate);
}

void TFormMenu::CreateInformationArea()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("PanelCentral"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TntPanel);
    // From top to bottom: the function bar panel, the banner, then the splitter with the tree and
    // the views.
    layout->addWidget(new TBanner(central));

    auto *splitter = new QSplitter(Qt::Horizontal, central);
    splitter->setObjectName(QStringLiteral("SplitterInformation"));

    auto *left = new QWidget(splitter);
    left->setObjectName(QStringLiteral("PanelTree"));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    auto *header = new QLabel(QStringLiteral("Group / Computer Lists"), left);
    header->setObjectName(QStringLiteral("TntPanelTreeHeader"));
    header->setFixedHeight(kTreeHeaderHeight);
    leftLayout->addWidget(header);

    TntTreeView = new ComputerTreeWidget(left);
    TntTreeView->setObjectName(QStringLiteral("TntTreeView"));
    TntTreeView->setHeaderHidden(true);
    TntTreeView->setColumnCount(1);
    // The caption is the only place a computer's state shows: it is never cut; the column is as
    // wide as the widest caption and the tree scrolls sideways.
    TntTreeView->header()->setStretchLastSection(false);
    // The column takes exactly its captions' width and never stretches to the view;
    // ComputerTreeWidget holds that width steady while changes come and fits it again later.
    TntTreeView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    TntTreeView->setTextElideMode(Qt::ElideNone);
    TntTreeView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    TntTreeView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    TntTreeView->setIndentation(19);
    TntTreeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    TntTreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    TntTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Double click opens the computer's details and does not also expand or collapse its node.
    TntTreeView->setExpandsOnDoubleClick(false);
    TntTreeView->setToolTip(QStringLiteral("Double click to show the all or specified PC details..."));
    TntTreeView->setItemDelegate(new ComputerTreeDelegate(TntTreeView));
    // With a custom policy the tree sends customContextMenuRequested instead of a context menu
    // event, so the popup below shows in place of the window's tray menu.
    TntTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    leftLayout->addWidget(TntTreeView);
    // The tree panel can be narrowed to 100 pixels, half its starting width of 200.
    left->setMinimumWidth(kTreePanelWidth / 2);
    // The slot ignores which item was double-clicked; TntTreeViewDblClick works out the target for
    // itself.
    connect(TntTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { TntTreeViewDblClick(); });

    TntPopupMenuLeft = new QMenu(TntTreeView);
    TntPopupMenuLeft->setObjectName(QStringLiteral("TntPopupMenuLeft"));
    auto addItem = [this](const char *objectName, const char *caption, void (TFormMenu::*handler)()) {
        QAction *item = AddMenuItem(TntPopupMenuLeft, objectName, caption);
        connect(item, &QAction::triggered, this, handler);
        return item;
    };
    FindAddPC = addItem("FindAddPC", "Find PC(s)", &TFormMenu::FindAddPCClick);
    UpdatePC = addItem("UpdatePC", "Update PC", &TFormMenu::UpdatePCClick);
    RemovePC = addItem("RemovePC", "Remove PC", &TFormMenu::RemovePCClick);
    PCInformation = addItem("PCInformation", "Show PC Info", &TFormMenu::PCInformationClick);
    RetrievePCInfo = addItem("RetrievePCInfo", "Retrieve PC Info", &TFormMenu::RetrievePCInfoClick);
    TntPopupMenuLeft->addSeparator();
    ActivatePC = addItem("ActivatePC", "Activate PC", &TFormMenu::ActivatePCClick);
    InactivatePC = addItem("InactivatePC", "Inactivate PC", &TFormMenu::InactivatePCClick);
    // TntPopupMenuLeftPopup runs each time before the menu opens, so the items can be set for the
    // node clicked at that moment.
    connect(TntPopupMenuLeft, &QMenu::aboutToShow, this, &TFormMenu::TntPopupMenuLeftPopup);
    connect(TntTreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The request's position is in the viewport's coordinates, not the tree's, so it is mapped
        // from the viewport to the screen.
        TntPopupMenuLeft->popup(TntTreeView->viewport()->mapToGlobal(at));
    });

    auto *right = new QWidget(splitter);
    right->setObjectName(QStringLiteral("PanelInformation"));
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    ToolBarSelect = new QToolBar(right);
    ToolBarSelect->setObjectName(QStringLiteral("ToolBarSelect"));
    ToolBarSelect->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const ViewPageButton &button : ViewPageButtons) {
        QAction *action = ToolBarSelect->addAction(QString::fromLatin1(button.caption), this,
                                                   [this, page = button.page] { ShowPage(page); });
        action->setObjectName(QString::fromLatin1(button.objectName));
        action->setToolTip(QString::fromLatin1(button.toolTip));
        PageButtons[std::size_t(button.page)] = action;
    }
    rightLayout->addWidget(ToolBarSelect);

    // The views give way to the tree's panel: where the window is narrower (or lower) than a
    // view needs, the views scroll instead of squeezing the tree or widening the window.
    auto *viewsArea = new QScrollArea(right);
    viewsArea->setObjectName(QStringLiteral("ScrollBoxViews"));
    viewsArea->setFrameShape(QFrame::NoFrame);
    viewsArea->setWidgetResizable(true);
    PanelViews = new QStackedWidget(viewsArea);
    PanelViews->setObjectName(QStringLiteral("PanelViews"));
    // One view is created per slot spec; Views is indexed by slot, and each view's widget takes
    // its page in the stack in the order of ViewSlots.
    for (const ViewSlotSpec &spec : ViewSlots) {
        InventoryView *view = CreateInventoryView(spec.slot, PanelViews);
        PanelViews->addWidget(view->Widget());
        Views[std::size_t(spec.slot)] = view;
        // Connects the view so it can open the PC information window, the same as for any view
        // installed later by SetInventoryView.
        ConnectPCInformationOpener(view->Widget());
    }
    viewsArea->setWidget(PanelViews);
    rightLayout->addWidget(viewsArea, 1);

    splitter->addWidget(left);
    splitter->addWidget(right);
    // Only the views' panel grows with the window; the tree panel keeps its width unless the
    // splitter is dragged.
    splitter->setStretchFactor(1, 1);
    // Starting widths of 200 and 800 pixels; the splitter shares out the actual width in that
    // ratio.
    splitter->setSizes({kTreePanelWidth, 800});
    layout->addWidget(splitter, 1);
    setCentralWidget(central);
}

void TFormMenu::CreateStatusBar()
{
    StatusBarMenu = statusBar();
    StatusBarMenu->setObjectName(QStringLiteral("StatusBarMenu"));
    StatusPanelText = new QLabel(StatusBarMenu);
    StatusPanelText->setObjectName(QStringLiteral("StatusPanelText"));
    StatusPanelText->setTextFormat(Qt::PlainText);
    // A fixed 600-pixel width keeps the progress bar in one place however long the status text is.
    StatusPanelText->setFixedWidth(kStatusTextWidth);
    StatusBarMenu->addWidget(StatusPanelText);
    ProgressBar = new QProgressBar(StatusBarMenu);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setTextVisible(false);
    ProgressBar->setFixedWidth(kProgressWidth);
    // Range 0 to 100 with no percentage text; the bar stays hidden until progress has something to
    // show.
    ProgressBar->hide();
    StatusBarMenu->addWidget(ProgressBar);
}

void TFormMenu::CreateTrayMenu()
{
    TntPopupMenuWin = new TTrayMenu(this);
    auto addItem = [this](const char *objectName, const char *text) {
        return AddMenuItem(TntPopupMenuWin, objectName, text);
    };
    TrayShow = addItem("TrayShow", "Show");
    TrayHide = addItem("TrayHide", "Hide");
    TntPopupMenuWin->addSeparator();
    TrayHelp = addItem("TrayHelp", "Quillmark Help");
    TntPopupMenuWin->addSeparator();
    ZelvarHomePage = addItem("ZelvarHomePage", "Zelvar Home Page");
    QuestionsAnswersPage = addItem("QuestionsAnswersPage", "FAQ Page");
    TntPopupMenuWin->addSeparator();
    TrayAbout = addItem("TrayAbout", "About...");
    TntPopupMenuWin->addSeparator();
    TrayExit = addItem("TrayExit", "Close");

    connect(TrayShow, &QAction::triggered, this, &TFormMenu::TrayShowClick);
    connect(TrayHide, &QAction::triggered, this, &TFormMenu::TrayHideClick);
    // The other items run the window's actions.
    for (auto [item, action] : {std::pair{TrayHelp, ActionBrenthawHelp}, std::pair{ZelvarHomePage, ActionZelvarHomePage},
                                std::pair{QuestionsAnswersPage, ActionQAPage}, std::pair{TrayAbout, ActionAbout},
                                std::pair{TrayExit, ActionClose}})
        connect(item, &QAction::triggered, action, &QAction::trigger);
}

void TFormMenu::CreateTimers()
{
    auto newTimer = [this](const char *objectName, int interval, void (TFormMenu::*handler)()) {
        auto *timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(objectName));
        timer->setInterval(interval);
        // Precise timers are used, so the hourly and minute intervals are kept as closely as the
        // system allows.
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, handler);
        return timer;
    };
    TimerInit = newTimer("TimerInit", kStartupDelayMs, &TFormMenu::TimerInitTimer);
    TimerHouseKeep = newTimer("TimerHouseKeep", kHourMs, &TFormMenu::TimerHouseKeepTimer);
    Timer = newTimer("Timer", kMinuteMs, &TFormMenu::TimerTimer);
    TimerService = newTimer("TimerService", kHourMs, &TFormMenu::TimerServiceTimer);
    // Only the housekeeping and minute timers start here; TimerInit and TimerService are left
    // stopped for other code to start.
    TimerHouseKeep->start();
    Timer->start();
}

void TFormMenu::contextMenuEvent(QContextMenuEvent *event)
{
    // Context menu requests that reach the window itself open the tray menu at the pointer;
    // accepting the event stops it going further up.
    TntPopupMenuWin->popup(event->globalPos());
    event->accept();
}

void TFormMenu::setMainMenuEnabled(bool enabled)
{
    // Disabling the bar greys out its menu titles; the group below is what also stops the
    // shortcuts.
    ActionMainMenuBar->setEnabled(enabled);
    // Actions switched off on their own (windows not built yet) stay off when the group is on.
    MainMenuActions->setEnabled(enabled);
}

void TFormMenu::setSchedulingChecks(bool startChecked, bool stopChecked)
{
    ActionStart->setChecked(startChecked);
    ActionStop->setChecked(stopChecked);
}

void TFormMenu::setToolButtonsEnabled(bool enabled)
{
    for (QToolButton *button : {ToolButtonScheduling, ToolButtonRetrievePC, ToolButtonRefresh, ToolButtonFindAddPC,
                                ToolButtonReporting, ToolButtonGeneral}) {
        // A button whose action is not available stays off.
        const auto *action = qobject_cast<QAction *>(button->property("action").value<QObject *>());
        // For example, with enabled true but the Reporting action off, the Reporting button stays
        // off; a button with no stored action just follows enabled.
        button->setEnabled(enabled && (!action || action->isEnabled()));
    }
}

void TFormMenu::setStatusText(const QString &text)
{
    StatusPanelText->setText(text);
}

InventoryView *TFormMenu::View(InventoryViewSlot slot) const
{
    // Views is indexed by the slot's numeric value; a slot no view has filled gives nullptr.
    return Views[std::size_t(slot)];
}

void TFormMenu::SetInventoryView(InventoryViewSlot slot, InventoryView *view)
{
    InventoryView *&current = Views[std::size_t(slot)];
    QWidget *old = current ? current->Widget() : nullptr;
    const bool shown = old && PanelViews->currentWidget() == old;
    // The new view goes where the old one was, or at the end of the stack when the slot was empty,
    // so the pages keep their order.
    const int index = old ? PanelViews->indexOf(old) : PanelViews->count();
    view->Widget()->setObjectName(InventoryViewName(slot));
    // Inserted before the old widget is removed: taking the current page out first would make the
    // stack switch to another page.
    PanelViews->insertWidget(index, view->Widget());
    if (shown)
        PanelViews->setCurrentWidget(view->Widget());
    current = view;
    ConnectPCInformationOpener(view->Widget());
    if (old) {
        PanelViews->removeWidget(old);
        // The old view's widget is deleted only after it has left the stack and the slot points at
        // the new view.
        delete old;
    }
}

} // namespace qm
