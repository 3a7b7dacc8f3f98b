#include "ui/main/formmenu.h"

#include "core/appcontrol.h"
#include "core/categories.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/systemlog.h"
#include "core/windowhelpers.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace qm {

namespace {
constexpr char kWindowCaption[] = "Zelvar Quillmark Server v3.0.0";
constexpr int kStartupDelayMs = 4000;
} // namespace

TFormMenu::TFormMenu(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormMenu"));
    setWindowTitle(QString::fromLatin1(kWindowCaption));

    ActionMainMenuBar = menuBar();
    ActionMainMenuBar->setObjectName(QStringLiteral("ActionMainMenuBar"));
    QMenu *inventory = ActionMainMenuBar->addMenu(QStringLiteral("&Inventory"));
    ActionClose = inventory->addAction(QStringLiteral("&Close"));
    ActionClose->setObjectName(QStringLiteral("ActionClose"));
    ActionClose->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+Q")));
    ActionClose->setStatusTip(QStringLiteral("Close the application..."));
    connect(ActionClose, &QAction::triggered, this, [] { RequestTerminate(); });

    // On no menu or bar; their check marks show whether service scheduling is on.
    ActionStart = new QAction(QStringLiteral("Start"), this);
    ActionStart->setObjectName(QStringLiteral("ActionStart"));
    ActionStart->setCheckable(true);
    ActionStop = new QAction(QStringLiteral("Stop"), this);
    ActionStop->setObjectName(QStringLiteral("ActionStop"));
    ActionStop->setCheckable(true);
    addAction(ActionStart);
    addAction(ActionStop);

    ToolBarFunction = addToolBar(QStringLiteral("Function Bar"));
    ToolBarFunction->setObjectName(QStringLiteral("ToolBarFunction"));
    ToolBarFunction->setMovable(false);
    ToolButtonScheduling = addToolButton(QStringLiteral("ToolButtonScheduling"), QStringLiteral("Scheduling"));
    ToolButtonRetrievePC = addToolButton(QStringLiteral("ToolButtonRetrievePC"), QStringLiteral("Retrieve Info"));
    ToolButtonRefresh = addToolButton(QStringLiteral("ToolButtonRefresh"), QStringLiteral("Refresh"));
    ToolButtonFindAddPC = addToolButton(QStringLiteral("ToolButtonFindAddPC"), QStringLiteral("Find/Add PCs"));
    ToolButtonReporting = addToolButton(QStringLiteral("ToolButtonReporting"), QStringLiteral("Reporting"));
    ToolButtonGeneral = addToolButton(QStringLiteral("ToolButtonGeneral"), QStringLiteral("General"));

    StatusBarMenu = statusBar();
    StatusBarMenu->setObjectName(QStringLiteral("StatusBarMenu"));
    StatusPanelText = new QLabel(StatusBarMenu);
    StatusPanelText->setObjectName(QStringLiteral("StatusPanelText"));
    StatusPanelText->setTextFormat(Qt::PlainText);
    StatusPanelText->setFixedWidth(600);
    StatusBarMenu->addWidget(StatusPanelText);

    TimerInit = new QTimer(this);
    TimerInit->setObjectName(QStringLiteral("TimerInit"));
    TimerInit->setSingleShot(true);
    TimerInit->setInterval(kStartupDelayMs);
    connect(TimerInit, &QTimer::timeout, this, &TFormMenu::TimerInitTimer);

    FormMenu = this;
    SetMainWindowHooks(this);
    FormCreate();
}

TFormMenu::~TFormMenu()
{
    FormDestroy();
    SetMainWindowHooks(nullptr);
    if (FormMenu == this)
        FormMenu = nullptr;
}

QToolButton *TFormMenu::addToolButton(const QString &objectName, const QString &caption)
{
    auto *button = new QToolButton(ToolBarFunction);
    button->setObjectName(objectName);
    button->setText(caption);
    ToolBarFunction->addWidget(button);
    return button;
}

void TFormMenu::FormCreate()
{
    ApplyThemeFont(this);
    LoadSettings();

    if (!IsFirstStart) {
        resize(WindowWidth, WindowHeight);
    } else {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QSize screenSize = screen ? screen->size() : QSize(1024, 768);
        if (screenSize.width() < 1024) {
            resize(800, 572);
            setWindowState(windowState() | Qt::WindowMaximized);
        } else if (screenSize.height() < 1024) {
            resize(900, 680);
        } else {
            resize(1024, 768);
        }
    }
    CentreOnScreen(this);

    EnableMainMenu(false);
    EnableToolButtons(false);
    TimerInit->start();
}

void TFormMenu::TimerInitTimer()
{
    EnableMainMenu(true);
    EnableToolButtons(true);
}

void TFormMenu::FormDestroy()
{
    if (CheckConfigDirectory())
        SaveSettings();
    if (CheckLogDirectory())
        WriteSystemLog(QString::fromUtf8(MsgApplicationStops), LogLevelInfo);
    FreeResultArrays();
}

void TFormMenu::closeEvent(QCloseEvent *event)
{
    event->accept();
    RequestTerminate();
}

void TFormMenu::setMainMenuEnabled(bool enabled)
{
    ActionMainMenuBar->setEnabled(enabled);
}

void TFormMenu::setSchedulingChecks(bool startChecked, bool stopChecked)
{
    ActionStart->setChecked(startChecked);
    ActionStop->setChecked(stopChecked);
}

void TFormMenu::setToolButtonsEnabled(bool enabled)
{
    for (QToolButton *button : {ToolButtonScheduling, ToolButtonRetrievePC, ToolButtonRefresh,
                                ToolButtonFindAddPC, ToolButtonReporting, ToolButtonGeneral})
        button->setEnabled(enabled);
}

void TFormMenu::setStatusText(const QString &text)
{
    StatusPanelText->setText(text);
}

QSize TFormMenu::windowSize() const
{
    return size();
}

} // namespace qm
