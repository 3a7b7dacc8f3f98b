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
    // The selection's views in table order: general, software, hardware.
    QList<InventoryViewSlot> shownSlots;
    QList<InventoryView *> views;
    for (const ViewSlotSpec &spec : ViewSlots) {
        if (spec.allComputers == all) {
            shownSlots.append(spec.slot);
            views.append(View(spec.slot));
        }
    }
    // The loads end on workers in any order; their failures wait for the last of them.
    std::shared_ptr<ViewFailureHold> hold;
    if (all) {
        QList<const QObject *> widgets;
        for (InventoryView *view : views)
            widgets.append(view->Widget());
        hold = std::make_shared<ViewFailureHold>(widgets);
    }
    try {
        ShowView(ViewSlotFor(ViewPage::General, all));
        for (InventoryViewSlot slot : shownSlots)
            LoadView(slot, all ? QString() : selection);
    } catch (const std::exception &e) {
        ReportFailure(ERR90006, e);
    }
    WhenViewsLoaded(views, [hold, whenLoaded = std::move(whenLoaded)]() mutable {
        hold.reset();   // the boxes of the failures, one after another
        if (whenLoaded)
            whenLoaded();
    });
}

void TFormMenu::ShowView(InventoryViewSlot slot)
{
    PanelViews->setCurrentWidget(View(slot)->Widget());
}

void TFormMenu::LoadView(InventoryViewSlot slot, const QString &address)
{
    const ViewSlotSpec &spec = ViewSlotOf(slot);
    InventoryView *view = View(slot);
    try {
        if (spec.allComputers)
            view->LoadAll();
        else
            view->LoadComputer(address);
    } catch (const std::exception &e) {
        ReportFailure(spec.loadCode, e);
    }
}

// The view bar switches views by the selection; nothing is reloaded.
void TFormMenu::ShowPage(ViewPage page)
{
    ShowView(ViewSlotFor(page, IsAllComputers(Selection)));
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
    // Closed otherwise than with OK (Escape, its close box), the box ends the import.
    if (!InformationBoxOk(FormatMessage(MsgImportPatience, path)))
        return;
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
