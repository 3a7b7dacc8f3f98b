#pragma once

// The main window: the menu bar and the function bar, the computer tree with its pop-up menu,
// the six views on the right, the status bar, the tray icon and the window's timers. It
// connects to the database while it is created, finishes start-up on its first timer tick,
// schedules the scan passes, queues the scans into the thread pool and shows how each ended.
//
// The implementation is split by responsibility:
//   formmenu.cpp            the window's parts and what the dialogs reach through its hooks
//   formmenustartup.cpp     creation, the start-up step, housekeeping, shut-down
//   formmenutree.cpp        the computer tree and its pop-up actions
//   formmenuscheduling.cpp  the schedule check, the scan passes and the queue operations
//   formmenucompletion.cpp  the completion of work items and the refresh
//   formmenuactions.cpp     the views, the menu actions and the tray

#include "core/db/dbquery.h"
#include "core/store/computerstore.h"
#include "ui/dialogs/computertreehooks.h"
#include "ui/common/mainwindowhooks.h"
#include "ui/main/viewslots.h"
#include "ui/views/inventoryview.h"
#include "core/scheduler.h"
#include "collect/queue/workitemqueue.h"
#include "core/entry.h"

#include <QMainWindow>
#include <QPointer>
#include <QSet>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QActionGroup;
class QMenuBar;
class QProgressBar;
class QStackedWidget;
class QStatusBar;
class QSystemTrayIcon;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm {

class ComputerTreeWidget;
class TFormAbout;
class TFormScheduling;
class TFormSettings;
class TFormReports;
class TFormComputerGroupsSettings;
class TFormFindAddPC;
class TFormUpdatePCInformation;
class TTrayMenu;
class WindowFrameSizer;

inline const QString MainWindowCaption = QStringLiteral("Zelvar Quillmark Server v") + QLatin1String(ApplicationVersion);

class TFormMenu : public QMainWindow, public MainWindowHooks, public ComputerTreeHooks
{
    Q_OBJECT
public:
    explicit TFormMenu(QWidget *parent = nullptr);
    ~TFormMenu() override;

    // ---- MainWindowHooks
    void setMainMenuEnabled(bool enabled) override;
    void setSchedulingChecks(bool startChecked, bool stopChecked) override;
    void setToolButtonsEnabled(bool enabled) override;
    void setStatusText(const QString &text) override;

    // ---- Creation, start-up and shut-down
    void StartInitialization();
    void TimerInitTimer();
    void TimerHouseKeepTimer();
    // Lets start-up finish after a database login: clears NeedDatabaseLogin and arms TimerInit
    // with the interval given.
    void RestartStartup(int intervalMs);
    // Replaces the thread pool (before the start-up step creates it). Tests record the work.
    void SetWorkItemQueue(std::unique_ptr<WorkItemQueue> queue);
    WorkItemQueue *WorkQueue() const { return FWorkQueue.get(); }
    // How long the shut-down waits for running work items (-1: as long as they take); when some
    // are still running then, the process ends at once (EndProcessNow).
    int ShutdownWaitMs = 10000;

    bool NeedDatabaseLogin = false;
    bool SchedulerEnabled = false;
    bool LocalScanRunning = false;
    QString Selection;

    // ---- Scheduling and scan passes
    // The one path of every queue operation: hands the request to the pool and marks its
    // computer in flight; a failure is shown and logged with the code of the request's kind
    // (WorkItemTraits) and gives false.
    bool TryQueue(const WorkItemRequest &request);
    void SetServiceScheduling(bool on);
    void TimerTimer();
    void TimerServiceTimer();
    // Each returns whether a work item was queued; a failure is shown and logged with the
    // operation's code.
    bool QueueTCPReceiver(int computerId, const QString &address, int agentPort, const QString &backupFolder,
                          const QString &backupPrefix, int connectTimeout, int readTimeout);
    bool QueueWMIReceiver(int computerId, const QString &address, const QString &wmiHost, const QString &nameSpace,
                          const QString &userName, const QString &password, const QString &backupFolder,
                          const QString &backupPrefix);
    bool QueueLocalReceiver();
    bool QueueXMLLoading(const QString &folder, const QString &fileName);
    void ActionStartExecute();
    void ActionStopExecute();
    void ActionRetrievePCInfoExecute();
    // Whether a scan of the computer is queued or running.
    bool ComputerInFlight(int computerId) const { return FComputersInFlight.contains(computerId); }

    // ---- Completion
    void WorkItemDone(const WorkItemOutcome &outcome);
    void WorkItemError(const QString &text);
    bool AllScansFinished() const;
    void ActionRefreshExecute();

    // ---- Computer tree (ComputerTreeHooks: what the computer dialogs change in it)
    void BuildComputerTree() override;
    void AddComputerNode(int computerId, const QString &address, const QString &groupName, int status) override;
    // Replaces the node of the computer with that row id (another computer may have the same
    // address); nothing is removed when no node carries the id.
    void UpdateComputerNode(int computerId, const QString &oldAddress, const QString &newAddress,
                            const QString &groupName, int status) override;
    void TntTreeViewDblClick();
    void TntPopupMenuLeftPopup();
    void FindAddPCClick();
    void UpdatePCClick();
    void RemovePCClick();
    void PCInformationClick();
    void RetrievePCInfoClick();
    void ActivatePCClick();
    void InactivatePCClick();

    // ---- Views, actions and tray
    // The view of a slot (ui/views/inventoryview.h).
    InventoryView *View(InventoryViewSlot slot) const;
    // Puts a view in a slot in place of the one there (which is deleted); the view's widget
    // becomes a child of the view panel and takes the slot's object name.
    void SetInventoryView(InventoryViewSlot slot, InventoryView *view);
    // Shows the selection's general view and loads its three views; `whenLoaded` runs once
    // the three loads have ended and their failures have been shown. The failures of the
    // all-computer views come one box after another, general, software, hardware.
    void ShowSelection(const QString &selection, std::function<void()> whenLoaded = {});
    // Makes the view of a slot the visible one.
    void ShowView(InventoryViewSlot slot);
    // Loads the view of a slot (a one-computer view the computer with that address, an
    // all-computer view all computers); a failure is shown and logged with the slot's code.
    void LoadView(InventoryViewSlot slot, const QString &address = QString());
    // The view bar: shows the page's view for the selection; nothing is reloaded.
    void ShowPage(ViewPage page);
    // Each view and view-bar button by its own name.
    void ShowGeneralFrame() { ShowView(InventoryViewSlot::General); }
    void ShowSoftwareFrame() { ShowView(InventoryViewSlot::Software); }
    void ShowHardwareFrame() { ShowView(InventoryViewSlot::Hardware); }
    void ShowAllGeneralFrame() { ShowView(InventoryViewSlot::AllGeneral); }
    void ShowAllSoftwareFrame() { ShowView(InventoryViewSlot::AllSoftware); }
    void ShowAllHardwareFrame() { ShowView(InventoryViewSlot::AllHardware); }
    void LoadGeneralFrame(const QString &address) { LoadView(InventoryViewSlot::General, address); }
    void LoadSoftwareFrame(const QString &address) { LoadView(InventoryViewSlot::Software, address); }
    void LoadHardwareFrame(const QString &address) { LoadView(InventoryViewSlot::Hardware, address); }
    void LoadAllGeneralFrame() { LoadView(InventoryViewSlot::AllGeneral); }
    void LoadAllSoftwareFrame() { LoadView(InventoryViewSlot::AllSoftware); }
    void LoadAllHardwareFrame() { LoadView(InventoryViewSlot::AllHardware); }
    void ToolButtonAllClick() { ShowPage(ViewPage::General); }
    void ToolButtonAllSoftwareClick() { ShowPage(ViewPage::Software); }
    void ToolButtonAllHardwareClick() { ShowPage(ViewPage::Hardware); }
    void ActionFunctionBarExecute();
    void ActionImportFromXMLExecute();
    void ActionBrenthawHelpExecute();
    void ActionZelvarHomePageExecute();
    void ActionQAPageExecute();
    void ActionVersionUpgradeExecute();
    void ActionAboutExecute();
    // The schedule editor and the Options dialog, created on first use and shown again later.
    void ActionSchedulingExecute();
    void ActionGeneralOptionsExecute();
    // Queues the new-version check of the maker's version page; a failure is logged only.
    void QueueVersionCheck();
    void ActionReportsExecute();
    void ActionFindAddPCExecute();
    void ActionComputerGroupOptionsExecute();
    void TrayShowClick();
    void TrayHideClick();

    QPointer<TFormAbout> FormAbout;
    QPointer<TFormScheduling> FormScheduling;
    QPointer<TFormSettings> FormSettings;
    // The report window: made on first use, kept until the program ends.
    QPointer<TFormReports> FormReports;
    // The computer dialogs, each made on first use and kept.
    QPointer<TFormFindAddPC> FormFindAddPC;
    QPointer<TFormUpdatePCInformation> FormUpdatePCInformation;
    QPointer<TFormComputerGroupsSettings> FormComputerGroupsSettings;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // ---- The window's parts. Tests find them by object name (findChild): every widget,
    // action and timer is named as its member here.
    QMenuBar *ActionMainMenuBar = nullptr;
    // Every action of the menu bar and the actions on no menu (Start, Stop, Save): switched off
    // with the menu bar, so that their shortcuts are off too ("Close" stays on).
    QActionGroup *MainMenuActions = nullptr;
    QAction *ActionScheduling = nullptr;
    QAction *ActionRetrievePCInfo = nullptr;
    QAction *ActionRefresh = nullptr;
    QAction *ActionClose = nullptr;
    QAction *ActionStart = nullptr;
    QAction *ActionStop = nullptr;
    QAction *ActionSave = nullptr;
    QAction *ActionFindAddPC = nullptr;
    QAction *ActionComputerGroupOptions = nullptr;
    QAction *ActionFunctionBar = nullptr;
    QAction *ActionResolution = nullptr;
    QAction *Action800X600 = nullptr;
    QAction *Action1024X768 = nullptr;
    QAction *ActionReports = nullptr;
    QAction *ActionGeneralOptions = nullptr;
    QAction *ActionImportFromXML = nullptr;
    QAction *ActionBrenthawHelp = nullptr;
    QAction *ActionZelvarHomePage = nullptr;
    QAction *ActionQAPage = nullptr;
    QAction *ActionVersionUpgrade = nullptr;
    QAction *ActionAbout = nullptr;

    QWidget *TntPanel = nullptr;   // the function bar and the animation
    QToolBar *ToolBarFunction = nullptr;
    QToolButton *ToolButtonScheduling = nullptr;
    QToolButton *ToolButtonRetrievePC = nullptr;
    QToolButton *ToolButtonRefresh = nullptr;
    QToolButton *ToolButtonFindAddPC = nullptr;
    QToolButton *ToolButtonReporting = nullptr;
    QToolButton *ToolButtonGeneral = nullptr;
    QLabel *Animate = nullptr;

    ComputerTreeWidget *TntTreeView = nullptr;
    QMenu *TntPopupMenuLeft = nullptr;
    QAction *FindAddPC = nullptr;
    QAction *UpdatePC = nullptr;
    QAction *RemovePC = nullptr;
    QAction *PCInformation = nullptr;
    QAction *RetrievePCInfo = nullptr;
    QAction *ActivatePC = nullptr;
    QAction *InactivatePC = nullptr;

    QToolBar *ToolBarSelect = nullptr;
    // The view bar's buttons by page (ViewPageButtons names them).
    std::array<QAction *, ViewPageCount> PageButtons{};
    QStackedWidget *PanelViews = nullptr;
    // The views by slot (ViewSlots); each widget is named after its slot (InventoryViewName).
    std::array<InventoryView *, InventoryViewSlotCount> Views{};

    QStatusBar *StatusBarMenu = nullptr;
    QLabel *StatusPanelText = nullptr;   // panel 0 of StatusBarMenu
    QProgressBar *ProgressBar = nullptr;  // in panel 1

    TTrayMenu *TntPopupMenuWin = nullptr;
    QAction *TrayShow = nullptr;
    QAction *TrayHide = nullptr;
    QAction *TrayHelp = nullptr;
    QAction *ZelvarHomePage = nullptr;
    QAction *QuestionsAnswersPage = nullptr;
    QAction *TrayAbout = nullptr;
    QAction *TrayExit = nullptr;
    QSystemTrayIcon *TrayIcon = nullptr;   // only where the desktop has a system tray

    QTimer *TimerInit = nullptr;
    QTimer *TimerHouseKeep = nullptr;
    QTimer *Timer = nullptr;
    QTimer *TimerService = nullptr;


    // formmenu.cpp
    void CreateActions();
    void CreateMenus();
    void CreateFunctionBar();
    void CreateInformationArea();
    void CreateStatusBar();
    void CreateTrayMenu();
    void CreateTimers();
    QAction *NewAction(const char *objectName, const char *caption, const char *shortcut, const char *hint);

    // formmenustartup.cpp
    void FormCreate();
    void FormDestroy();
    void SizeWindow();
    void ConnectOrCreateDatabase();
    void FinishStartup();
    void CreateWorkItemQueue();
    void FormActivate();

    // formmenutree.cpp
    QTreeWidgetItem *SelectedNode() const;
    // The selected node when it is a computer node whose address is in table computer.
    QTreeWidgetItem *SelectedComputer(QString *address = nullptr, int *computerId = nullptr) const;
    void AddComputerRows(const QList<ComputerRow> &rows, QTreeWidgetItem *parent);
    void SetSelectedComputerStatus(int status);

    // formmenuscheduling.cpp
    // Hands a request to the pool and marks its computer (if any) in flight; throws when the
    // pool is not running or refuses the request.
    void SubmitRequest(const WorkItemRequest &request);
    // Queues the scan of the current row of a query on table computer by the row's method:
    // "local" by the local scan (localScanForLocal) or by a remote WMI scan of the row's own
    // values. Returns whether a scan of the row is queued or running afterwards; when not,
    // says why in the log (a failed queue operation has reported itself).
    bool QueueComputerScan(const ComputerRow &row, bool localScanForLocal);
    void ReportNoWorkItem(const QString &address, const QString &reason);
    // Handles the next rows of the scan pass under way (as many as one turn of the event loop
    // takes), then asks for the next turn or ends the pass.
    void ContinuePass();
    // Ends the pass under way; then runs a pass asked for meanwhile, or the refresh that
    // completions left to the end of the pass.
    void EndPass();

    // formmenucompletion.cpp
    // "ERR00403 : Receiving thread error." in a box and the log: the handling of a completion failed.
    void ReportCompletionFailure();

    // formmenuactions.cpp
    void UpdateProgress(int position);

    // Gives the window its outer sizes (frame and title bar included): at creation and from
    // the two size entries.
    WindowFrameSizer *FrameSizer = nullptr;

    std::unique_ptr<WorkItemQueue> FWorkQueue;
    Scheduler FScheduler;
    QSet<int> FComputersInFlight;
    // The scan pass under way: the rows it has not handled yet.
    std::unique_ptr<ComputerRowStream> FPassRows;
    bool FPassTurnRunning = false;
    // Passes asked for while one is under way: each follows the one before.
    int FPassesWaiting = 0;
    // A collection item completed while the pass was under way: whether all scans have
    // finished is asked again when it ends.
    bool FRefreshOwed = false;
};

inline TFormMenu *FormMenu = nullptr;

} // namespace qm
