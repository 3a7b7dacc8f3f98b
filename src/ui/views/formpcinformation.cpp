/*
 * A window that shows one computer's general, software and hardware information in three frames,
 * one visible at a time, chosen with its toolbar buttons. OpenPCInformationWindow() creates and
 * shows the window. LoadInformation() reads all three parts on a worker through RunViewLoad, then,
 * on the window's thread, hands each part to its frame and emits loaded.
 * ConnectPCInformationOpener() connects an all-computer frame's double click to that opener.
 */
#include "ui/views/formpcinformation.h"

#include "core/store/computergeneralstore.h"
#include "core/store/computersoftwarestore.h"
#include "core/store/hardwarestore.h"
#include "ui/views/allcomputerframe.h"
#include "ui/views/framegeneral.h"
#include "ui/views/framehardware.h"
#include "ui/views/framesoftware.h"
#include "ui/common/viewloader.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace qm {

namespace {

constexpr int HardwareCode = 90086;

// Each button is preceded by a separator and gets object names for both the action and the button;
// the hint is set on the action.
QToolButton *AddButton(QToolBar *bar, const char *name, const char *caption, const char *hint)
{
    bar->addSeparator();
    QAction *action = bar->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name) + QStringLiteral("Action"));
    action->setToolTip(QString::fromLatin1(hint));
    auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(72, 19);
    return button;
}

// What the window's worker read.
struct WindowLoad
{
    ListRows general;
    QString generalFailure;
    SoftwareLoad software;
    HardwareLoad hardware;
};

} // namespace

TFormPCInformation::TFormPCInformation(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormPCInformation"));
    // The window is deleted when closed, so each opening builds a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("PC Information"));
    resize(696, 480);
    // Centres the window on the primary screen's available area; with no screen, the window keeps
    // its default place.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("TntPanelPCInformation"));
    outer->addWidget(panel);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QToolBar(panel);
    bar->setObjectName(QStringLiteral("ToolBarSelect"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setMovable(false);
    QToolButton *all = AddButton(bar, "ToolButtonAll", "General Info", "Click to general information.");
    QToolButton *software = AddButton(bar, "ToolButtonAllSoftware", "All Software", "Show all softwares information...");
    QToolButton *hardware = AddButton(bar, "ToolButtonAllHardware", "All Hardware", "Show all hardwares information...");
    bar->addSeparator();
    // Only the general button shows its hint.
    software->setToolTip(QString());
    hardware->setToolTip(QString());
    layout->addWidget(bar);

    m_general = new TFrameGeneralInformation(panel, ERR90084);
    m_software = new TFrameSoftwareInformation(panel);
    m_hardware = new TFrameHardwareInformation(panel);
    // Each frame takes stretch 1, and showOnly() keeps just one of them visible, so the visible
    // frame fills the space below the toolbar.
    for (QWidget *frame : {static_cast<QWidget *>(m_general), static_cast<QWidget *>(m_software),
                           static_cast<QWidget *>(m_hardware)})
        layout->addWidget(frame, 1);
    connect(all, &QToolButton::clicked, this, &TFormPCInformation::ShowGeneralFrame);
    connect(software, &QToolButton::clicked, this, &TFormPCInformation::ShowSoftwareFrame);
    connect(hardware, &QToolButton::clicked, this, &TFormPCInformation::ShowHardwareFrame);
    // The general frame is the one shown first.
    ShowGeneralFrame();
}

void TFormPCInformation::showOnly(QWidget *frame)
{
    for (QWidget *each : {static_cast<QWidget *>(m_general), static_cast<QWidget *>(m_software),
                          static_cast<QWidget *>(m_hardware)})
        each->setVisible(each == frame);
}

void TFormPCInformation::ShowGeneralFrame()
{
    showOnly(m_general);
}

void TFormPCInformation::ShowSoftwareFrame()
{
    showOnly(m_software);
}

void TFormPCInformation::ShowHardwareFrame()
{
    showOnly(m_hardware);
}

void TFormPCInformation::LoadInformation(const QString &address)
{
    // The Show flags as they are now: later changes do not reach this window. The tabs of
    // both frames are set once, here.
    const CategoryShowFlags show = CurrentCategoryShowFlags();
    m_software->SetTabsShown(show);
    m_hardware->SetTabsShown(show);
    // Set before the worker starts and cleared only after all three frames have their data.
    m_loading = true;
    // Shared by the worker function and the completion function, so the results read on the worker
    // outlive this call and reach the window's thread.
    auto load = std::make_shared<WindowLoad>();
    RunViewLoad(
        this,
        [load, address, show](DbConnection &db) {
            // A failure of the general read is kept apart, so the software and hardware reads
            // still run; each of those two carries its own failure within its result.
            try {
                LoadComputerGeneralRows(db, address, show, load->general);
            } catch (const std::exception &e) {
                load->generalFailure = FailureMessage(e);
            }
            load->software = LoadComputerSoftware(db, address, show);
            load->hardware = LoadComputerHardware(db, address, show);
        },
        [this, load](const QString &failure) {
            if (!failure.isEmpty()) {
                // No connection: no step could read anything.
                load->general.clear();
                load->generalFailure = load->software.failure = load->hardware.failure = failure;
            }
            // Every frame is filled, with its rows or its failure, before loaded is emitted.
            m_general->ShowRows(std::move(load->general), load->generalFailure);
            m_software->ShowLoad(load->software, WindowSoftwareCodes);
            m_hardware->ShowLoad(load->hardware, HardwareCodes::Window, HardwareCode);
            m_loading = false;
            emit loaded();
        });
}

TFormPCInformation *OpenPCInformationWindow(const QString &address)
{
    auto *window = new TFormPCInformation;
    // The global FormPCInformation points at the window opened most recently.
    FormPCInformation = window;
    window->show();
    // Set after show(), this title replaces the constructor's: for an address A, the title reads
    // "A - PC Information".
    window->setWindowTitle(address + QStringLiteral(" - PC Information"));
    window->LoadInformation(address);
    return window;
}

void ConnectPCInformationOpener(QWidget *viewWidget)
{
    // Widgets other than all-computer frames are left unconnected; each double click opens a new
    // window rather than reusing one already open.
    if (auto *frame = qobject_cast<AllComputerListFrame *>(viewWidget))
        QObject::connect(frame, &AllComputerListFrame::computerActivated, frame,
                         [](const QString &address) { OpenPCInformationWindow(address); });
}

} // namespace qm
