// The views of the main window and the switching between them, the menu actions that change
// the window, import a file or open help and web pages, and the tray.

#include "ui/main/formmenu.h"

#include "ui/dialogs/formcomputergroupssettings.h"
#include "ui/dialogs/formfindaddpc.h"

#include "core/entry.h"
#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/settings.h"
#include "ui/common/windowhelpers.h"
#include "platform/textutil.h"
#include "ui/main/computertree.h"
#include "ui/common/desktopseams.h"
#include "ui/dialogs/formscheduling.h"
#include "ui/dialogs/formsettings.h"
#include "ui/main/formabout.h"
#include "ui/common/formmenusupport.h"
#include "ui/common/helpwindow.h"
#include "ui/reports/formreports.h"
#include "ui/views/inventoryview.h"
#include "ui/views/viewfailure.h"

#include <QAction>
#include <QFileInfo>
#include <QProgressBar>
#include <QStackedWidget>

#include <memory>
#include <utility>

namespace qm {

namespace {

bool IsAllComputers(const QString &selection)
{
    return selection == QLatin1String(AllComputersCaption);
}

// Creates the dialog on first use (with the arguments before its parent), then shows it (again)
// in front.
template <typename Dialog, typename... Arguments>
void ShowModelessDialog(QPointer<Dialog> &dialog, QWidget *mainWindow, Arguments... arguments)
{
    if (!dialog)
        dialog = new Dialog(arguments..., mainWindow);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// Runs one view's load; its failure is shown and logged with the load's code.
template <typename Load>
void LoadView(const char *code, Load load)
{
    try {
        load();
    } catch (const std::exception &e) {
        ReportFailure(code, e);
    }
}

// Runs `done` once every one of the views has ended the loads asked of it so far.
void WhenViewsLoaded(const QList<InventoryView *> &views, std::function<void()> done)
{
    struct Countdown
    {
        qsizetype left;
        std::function<void()> done;
    };
    auto countdown = std::make_shared<Countdown>(Countdown{views.size(), std::move(done)});
    for (InventoryView *view : views) {
        view->WhenLoaded([countdown] {
            if (--countdown->left == 0)
                std::exchange(countdown->done, {})();
        });
    }
}

} // namespace

void TFormMenu::UpdateProgress(int position)
{
    ProgressBar->setValue(position);
}

void TFormMenu::ShowSelection(const QString &selection, std::function<void()> whenLoaded)
{
    const bool all = IsAllComputers(selection);
    const QList<InventoryView *> views =
        all ? QList<InventoryView *>{FrameAllGeneralInformation, FrameAllSoftwareInformation, FrameAllHardwareInformation}
            : QList<InventoryView *>{FrameGeneralInformation, FrameSoftwareInformation, FrameHardwareInformation};
    // The loads end on workers in any order; their failures wait for the last of them.
    std::shared_ptr<ViewFailureHold> hold;
    if (all)
        hold = std::make_shared<ViewFailureHold>(
            QList<const QObject *>{views[0]->Widget(), views[1]->Widget(), views[2]->Widget()});
    try {
        if (!all) {
            ShowGeneralFrame();
            LoadGeneralFrame(selection);
            LoadSoftwareFrame(selection);
            LoadHardwareFrame(selection);
        } else {
            ShowAllGeneralFrame();
            LoadAllGeneralFrame();
            LoadAllSoftwareFrame();
            LoadAllHardwareFrame();
        }
    } catch (const std::exception &e) {
        ReportFailure(ERR90006, e);
    }
    WhenViewsLoaded(views, [hold, whenLoaded = std::move(whenLoaded)]() mutable {
        hold.reset();   // the boxes of the failures, one after another
        if (whenLoaded)
            whenLoaded();
    });
}

void TFormMenu::ShowView(InventoryView *frame)
{
    PanelViews->setCurrentWidget(frame->Widget());
}

void TFormMenu::ShowGeneralFrame()
{
    ShowView(FrameGeneralInformation);
}

void TFormMenu::ShowSoftwareFrame()
{
    ShowView(FrameSoftwareInformation);
}

void TFormMenu::ShowHardwareFrame()
{
    ShowView(FrameHardwareInformation);
}

void TFormMenu::ShowAllGeneralFrame()
{
    ShowView(FrameAllGeneralInformation);
}

void TFormMenu::ShowAllSoftwareFrame()
{
    ShowView(FrameAllSoftwareInformation);
}

void TFormMenu::ShowAllHardwareFrame()
{
    ShowView(FrameAllHardwareInformation);
}

void TFormMenu::LoadGeneralFrame(const QString &address)
{
    LoadView(ERR90008, [&] { FrameGeneralInformation->LoadComputer(address); });
}

void TFormMenu::LoadSoftwareFrame(const QString &address)
{
    LoadView(ERR90009, [&] { FrameSoftwareInformation->LoadComputer(address); });
}

void TFormMenu::LoadHardwareFrame(const QString &address)
{
    LoadView(ERR90010, [&] { FrameHardwareInformation->LoadComputer(address); });
}

void TFormMenu::LoadAllGeneralFrame()
{
    LoadView(ERR90011, [&] { FrameAllGeneralInformation->LoadAll(); });
}

void TFormMenu::LoadAllSoftwareFrame()
{
    LoadView(ERR90012, [&] { FrameAllSoftwareInformation->LoadAll(); });
}

void TFormMenu::LoadAllHardwareFrame()
{
    LoadView(ERR90013, [&] { FrameAllHardwareInformation->LoadAll(); });
}

// The view bar switches views by the selection; nothing is reloaded.
void TFormMenu::ToolButtonAllClick()
{
    IsAllComputers(Selection) ? ShowAllGeneralFrame() : ShowGeneralFrame();
}

void TFormMenu::ToolButtonAllSoftwareClick()
{
    IsAllComputers(Selection) ? ShowAllSoftwareFrame() : ShowSoftwareFrame();
}

void TFormMenu::ToolButtonAllHardwareClick()
{
    IsAllComputers(Selection) ? ShowAllHardwareFrame() : ShowHardwareFrame();
}

void TFormMenu::ActionFunctionBarExecute()
{
    const bool show = TntPanel->isHidden();
    TntPanel->setVisible(show);
    ActionFunctionBar->setChecked(show);
    ShowFunctionBar = show;
}

void TFormMenu::ActionImportFromXMLExecute()
{
    const QString path =
        ChooseImportFile(this, QString::fromUtf8(MsgSelectImportFile), ReportTemplateDirectory, BackupFilePrefix);
    if (TrimBlanks(path).isEmpty())
        return;
    ShowInformationBox(FormatMessage(MsgImportPatience, path));
    SetStatusText(FormatMessage(MsgImporting, path));
    const QFileInfo file(path);
    QString folder = file.path();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QueueXMLLoading(folder, file.fileName());
}

void TFormMenu::ActionBrenthawHelpExecute()
{
    OpenHelp();
}

void TFormMenu::ActionZelvarHomePageExecute()
{
    OpenDesktopUrl(MakerPage(""));
}

void TFormMenu::ActionQAPageExecute()
{
    OpenDesktopUrl(MakerPage(MakerFaqPath));
}

void TFormMenu::ActionVersionUpgradeExecute()
{
    OpenDesktopUrl(MakerPage(MakerDownloadPath));
}

void TFormMenu::ActionAboutExecute()
{
    if (!FormAbout) {
        FormAbout = new TFormAbout;
        AdoptByApplication(FormAbout);
    }
    FormAbout->show();
    FormAbout->raise();
}

void TFormMenu::ActionSchedulingExecute()
{
    ShowModelessDialog(FormScheduling, this);
}

void TFormMenu::ActionGeneralOptionsExecute()
{
    ShowModelessDialog(FormSettings, this);
}

void TFormMenu::ActionReportsExecute()
{
    if (!FormReports) {
        FormReports = new TFormReports;
        AdoptByApplication(FormReports);
    }
    FormReports->show();
    FormReports->raise();
}

void TFormMenu::ActionFindAddPCExecute()
{
    ShowModelessDialog(FormFindAddPC, this, static_cast<ComputerTreeHooks *>(this));
}

void TFormMenu::ActionComputerGroupOptionsExecute()
{
    ShowModelessDialog(FormComputerGroupsSettings, this, static_cast<ComputerTreeHooks *>(this));
}

void TFormMenu::TrayShowClick()
{
    show();
    raise();
    activateWindow();
}

void TFormMenu::TrayHideClick()
{
    // Without a tray icon nothing could bring the window back.
    if (TrayIcon)
        hide();
}

} // namespace qm
