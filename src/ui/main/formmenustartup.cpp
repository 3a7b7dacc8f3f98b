// The main window's creation, its one-shot start-up step, the hourly log housekeeping and the
// shut-down.

#include "ui/main/formmenu.h"

#include "collect/itemconnectiongate.h"
#include "collect/queue/scanrequest.h"
#include "core/appcontrol.h"
#include "core/categories.h"
#include "core/database.h"
#include "core/datamodules.h"
#include "core/entry.h"
#include "core/db/dberror.h"
#include "ui/main/loginform.h"
#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/schema/createtables.h"
#include "core/settings.h"
#include "core/systemlog.h"
#include "ui/common/windowframe.h"
#include "ui/common/windowhelpers.h"
#include "ui/main/artwork.h"
#include "ui/main/computertree.h"
#include "ui/main/computertreewidget.h"
#include "ui/common/desktopseams.h"
#include "ui/common/formmenusupport.h"
#include "ui/main/traymenu.h"
#include "ui/main/waitcursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QShowEvent>
#include <QThreadPool>
#include <QSystemTrayIcon>
#include <QTimer>

namespace qm {

namespace {

constexpr int kAnimationLastFrame = 30;
constexpr char kAnimationFile[] = "zelVar.avi";
constexpr char kNoTrayWarning[] =
    "RunAsService is set, but the desktop has no system tray: the main window stays visible.";

} // namespace

void TFormMenu::FormCreate()
{
    ApplyThemeFont(this);
    if (SystemTrayAvailable()) {
        TrayIcon = new QSystemTrayIcon(this);
        TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
        const QIcon icon = QApplication::windowIcon();
        TrayIcon->setIcon(icon.isNull() ? ProductIcon() : icon);
        TrayIcon->setToolTip(QString::fromLatin1(ApplicationTitle));
        TrayIcon->setContextMenu(TntPopupMenuWin);
        connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // A left double click shows the window; the right button opens the menu; a single
            // left click does nothing.
            if (reason == QSystemTrayIcon::DoubleClick)
                TrayShowClick();
        });
        TrayIcon->show();
    } else {
        // Nothing could bring a hidden window back: "Hide" is off and says why.
        TrayHide->setEnabled(false);
        TrayHide->setToolTip(QString::fromLatin1(NoSystemTrayHint));
        TntPopupMenuWin->setToolTipsVisible(true);
    }
    LoadSettings();
    SizeWindow();

    NeedDatabaseLogin = false;
    // Service scheduling is off (TimerService disabled) until the start-up step decides.
    ServiceSchedulingStopped = true;
    EnableMainMenu(false);
    EnableToolButtons(false);
    Selection = QString::fromLatin1(AllComputersCaption);

    ConnectOrCreateDatabase();
    StartInitialization();
}

void TFormMenu::SizeWindow()
{
    // The sizes are the window's outer sizes, frame and title bar included.
    QSize outer(1024, 768);
    bool maximise = false;
    if (!IsFirstStart) {
        // The stored size as far as the screen holds it (the file may ask for any size); the
        // settings keep what they read, and saving stores the window's size at that moment.
        outer = QSize(WindowWidth, WindowHeight);
    } else {
        const QSize screen = ScreenSizeForWindow();
        if (screen.width() < 1024) {
            outer = QSize(800, 572);
            maximise = true;
        } else if (screen.height() < 1024) {
            outer = QSize(900, 680);
        }
    }
    FrameSizer->setFrameSize(outer, true);
    // After the move, which would clear the state of a window not shown yet.
    if (maximise)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TFormMenu::ConnectOrCreateDatabase()
{
    if (ConnectDatabase(ConnectInventoryDatabase)) {
        CreateDatabaseTables();
        WriteSystemLog(QString::fromUtf8(MsgApplicationStarts), LogLevelInfo);
    } else if (ConnectDatabase(ConnectServerDatabase)) {
        ShowInformationBox(QString::fromUtf8(MsgFirstStartPatience));
        // A database that cannot be created, or that cannot be reached once made, leaves the
        // login to the user, as when no server answers.
        if (CreateDatabase())
            WriteSystemLog(QString::fromUtf8(MsgApplicationStarts), LogLevelInfo);
        else
            NeedDatabaseLogin = true;
    } else {
        // Nothing is logged yet: the login form logs the start once it has connected.
        NeedDatabaseLogin = true;
    }
}

void TFormMenu::StartInitialization()
{
    ShowView(InventoryViewSlot::AllGeneral);
    SetTimerEnabled(TimerInit, true);
}

void TFormMenu::RestartStartup(int intervalMs)
{
    NeedDatabaseLogin = false;
    TimerInit->setInterval(intervalMs);
    TimerInit->start();
}

void TFormMenu::SetWorkItemQueue(std::unique_ptr<WorkItemQueue> queue)
{
    if (FWorkQueue)
        FWorkQueue->Shutdown(-1);
    FWorkQueue = std::move(queue);
    if (!FWorkQueue)
        return;
    FWorkQueue->OnWorkItemDone = [this](const WorkItemOutcome &outcome) { WorkItemDone(outcome); };
    FWorkQueue->OnWorkItemError = [this](const QString &text) { WorkItemError(text); };
    // Outcomes that come back together change the tree in one batch.
    FWorkQueue->OnCompletionBatch = [this] { TntTreeView->BatchChanges(); };
}

void TFormMenu::CreateWorkItemQueue()
{
    if (!FWorkQueue)
        SetWorkItemQueue(CreatePoolWorkItemQueue());
}

void TFormMenu::TimerInitTimer()
{
    if (NeedDatabaseLogin) {
        SetTimerEnabled(TimerInit, false);
        ShowLoginForm([this](int interval) { RestartStartup(interval); });
        return;
    }

    if (RunAsService) {
        // Only the tray can bring a hidden window back.
        if (TrayIcon)
            hide();
        else
            WriteSystemLog(QString::fromLatin1(kNoTrayWarning), LogLevelWarning);
    }
    ProgressBar->show();
    EnableMainMenu(true);
    EnableToolButtons(true);
    UpdateProgress(10);
    SetTimerEnabled(TimerInit, false);
    // The scans' connections stay below the server's limit, leaving room for this window's
    // connection and that of its scan pass, the views' workers and one more client.
    if (DUZuvaduRezodez)
        SizeItemConnectionGate(DUZuvaduRezodez->SQLConnection, QThreadPool::globalInstance()->maxThreadCount() + 3);
    CreateWorkItemQueue();
    UpdateProgress(20);
    FinishStartup();
}

void TFormMenu::FinishStartup()
{
    {
        WaitCursor cursor;
        UpdateProgress(30);
        try {
            if (AutoUpdatePC) {
                LocalScanRunning = false;
                QueueLocalReceiver();
            }
            UpdateProgress(40);
            BuildComputerTree();
            UpdateProgress(50);
            ShowSelection(QString::fromLatin1(AllComputersCaption));
            UpdateProgress(70);
            SetServiceScheduling(InitStart);
            SchedulerEnabled = true;
            UpdateProgress(80);
            if (AutoUpdatePC)
                TimerServiceTimer();
            UpdateProgress(90);
            SetStatusText(QString::fromUtf8(MsgPreparingInformation));
            UpdateProgress(100);
        } catch (const std::exception &e) {
            // The rest of the step is skipped; the progress bar stays.
            cursor.restore();
            ShowErrorBox(FailureMessage(e));
            return;
        }
    }
    ProgressBar->hide();
    QueueVersionCheck();
}

void TFormMenu::QueueVersionCheck()
{
    WorkItemRequest request = NewWorkItemRequest(WorkItemKind::VersionCheck, TheSettings);
    request.arguments = VersionArguments{MakerPage(MakerVersionPath).toString()};
    try {
        SubmitRequest(request);
    } catch (const std::exception &e) {
        WriteSystemLog(WithFailure(ERR00004, FailureMessage(e)), LogLevelError);
    }
}

void TFormMenu::TimerHouseKeepTimer()
{
    DeleteOldSystemLog();
}

void TFormMenu::FormActivate()
{
    // The start-up animation, played once; a missing or unreadable file is ignored.
    const QString path = AppPath + QLatin1String(BinFolder) + QLatin1String(kAnimationFile);
    if (!QFileInfo::exists(path))
        return;
    auto *movie = new QMovie(path, QByteArray(), Animate);
    if (!movie->isValid()) {
        delete movie;
        return;
    }
    delete Animate->movie();
    connect(movie, &QMovie::frameChanged, movie, [movie](int frame) {
        if (frame >= kAnimationLastFrame)
            movie->stop();
    });
    Animate->setMovie(movie);
    movie->start();
}

void TFormMenu::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFormMenu::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Also where the desktop activates no window by itself (a display without a window
    // manager): the animation plays whenever the window appears.
    if (!event->spontaneous() && !isActiveWindow())
        FormActivate();
}

void TFormMenu::FormDestroy()
{
    // The settings and the end of the run are written first, whatever the work items do.
    if (CheckConfigDirectory())
        SaveSettings(OuterWindowSize(this));
    if (CheckLogDirectory())
        WriteSystemLog(QString::fromUtf8(MsgApplicationStops), LogLevelInfo);
    FreeResultArrays();
    if (TrayIcon) {
        TrayIcon->hide();
        delete TrayIcon;
        TrayIcon = nullptr;
    }
    // Waiting items never run and nothing more is reported; running ones get ShutdownWaitMs to
    // end. One that is still running then would meet the database library and the objects it
    // uses torn down under it: the process ends at once instead.
    if (FWorkQueue) {
        const bool allEnded = FWorkQueue->Shutdown(ShutdownWaitMs);
        FWorkQueue.reset();
        if (!allEnded)
            EndProcessNow();
    }
}

void TFormMenu::closeEvent(QCloseEvent *event)
{
    event->accept();
    RequestTerminate();
}

} // namespace qm
