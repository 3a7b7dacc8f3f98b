// What the main window does when the pool is done with a work item, and the refresh of the
// software counts and the all-computer views.

#include "ui/main/formmenu.h"

#include "collect/queue/workitemtraits.h"
#include "core/localsystem.h"
#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/systemlog.h"
#include "core/texthelpers.h"
#include "ui/common/windowhelpers.h"
#include "ui/main/computertree.h"
#include "ui/main/computertreewidget.h"
#include "ui/common/formmenusupport.h"
#include "ui/views/inventoryview.h"
#include "ui/main/waitcursor.h"

#include <QAction>
#include <QProgressBar>
#include <QTreeWidget>

#include <memory>

namespace qm {

namespace {

// Whether the item ran to its end; an item the pool refused, expired or cancelled never ran,
// and one that raised broke off: its outcome fields say nothing.
bool Ran(const WorkItemOutcome &outcome)
{
    return outcome.poolStatus == TGpTPStatus::Done;
}

// The log text of a failed scan: the item's own text, or, for an item that did not run to
// its end, why.
QString FailureText(const WorkItemOutcome &outcome)
{
    const QString start = QLatin1Char('[') + outcome.ip;
    switch (outcome.poolStatus) {
    case TGpTPStatus::Refused:
        return start + QLatin1String(QueueErrorRefused) + QLatin1Char(']');
    case TGpTPStatus::Expired:
        return start + QLatin1String(QueueErrorExpired) + QLatin1Char(']');
    case TGpTPStatus::Cancelled:
        return start + QLatin1String(QueueErrorCancelled) + QLatin1Char(']');
    case TGpTPStatus::Failed:
        return start + QLatin1String(WorkItemErrorPrefix) + outcome.poolErrorText.trimmed() + QLatin1Char(']');
    case TGpTPStatus::Pending:
    case TGpTPStatus::Done:
        break;
    }
    return outcome.errorText;
}

} // namespace

void TFormMenu::WorkItemDone(const WorkItemOutcome &outcome)
{
    try {
        const WorkItemKindTraits &traits = WorkItemTraits(outcome.kind);
        const bool success = Ran(outcome) && outcome.success;
        if (traits.oneAtATime)
            LocalScanRunning = false;
        if (traits.scansComputer)
            FComputersInFlight.remove(outcome.computerId);
        if (traits.logsFailure && !success) {
            WriteSystemLog(FailureText(outcome), LogLevelError);
            if (Ran(outcome) && !outcome.detailText.isEmpty())
                WriteSystemLog(outcome.detailText, LogLevelError);
        }
        if (traits.scansComputer) {
            if (QTreeWidgetItem *node = TntTreeView->ComputerNode(outcome.ip))
                SetComputerNodeState(node, outcome.ip, QString::fromLatin1(success ? StatusSuccess : StatusFail));
        }
        // A failed import names no computer; a computer that has a node keeps its one node.
        if (traits.addsComputerNode && outcome.computerId > 0 && !TntTreeView->ComputerNode(outcome.ip))
            AddComputerNode(outcome.computerId, outcome.ip, QString(), ComputerStatusActive);
        if (traits.checksVersion && success && outcome.versionText != QLatin1String(ApplicationVersion))
            ActionVersionUpgrade->setVisible(true);
        if (traits.refreshesViews && FPassRows)
            FRefreshOwed = true;
        else if (traits.refreshesViews && AllScansFinished())
            ActionRefreshExecute();
    } catch (...) {
        ReportCompletionFailure();
    }
}

void TFormMenu::ReportCompletionFailure()
{
    const QString text = QString::fromUtf8(ERR00403);
    ShowErrorBox(text);
    WriteSystemLog(text, LogLevelError);
}

void TFormMenu::WorkItemError(const QString &text)
{
    WriteSystemLog(WithFailure(ERR00401, text), LogLevelError);
}

bool TFormMenu::AllScansFinished() const
{
    // The tree counts its computer nodes that show "Processing" or "Retry"; a pass that has not
    // handed out all its scans yet is still busy.
    return !FPassRows && TntTreeView->BusyNodeCount() == 0;
}

// The rebuild and the loads run on workers: the hourglass, the progress and the closing status
// text follow them, so "finished" is said once the rebuilt counts are committed and the three
// all-computer views show them. A failed rebuild has shown its own box by then.
void TFormMenu::ActionRefreshExecute()
{
    ProgressBar->show();
    UpdateProgress(10);
    // Until the views are loaded again; restored at once when a step raised.
    auto cursor = std::make_shared<WaitCursor>();
    Selection = QString::fromLatin1(AllComputersCaption);
    SetStatusText(QString::fromUtf8(MsgPreparingInformation));
    UpdateProgress(30);
    UpdateProgress(40);
    View(InventoryViewSlot::AllSoftware)->RebuildSoftwareInventory([this, cursor] {
        UpdateProgress(50);
        Selection = QString::fromLatin1(AllComputersCaption);
        ShowSelection(Selection, [this, cursor] {
            UpdateProgress(80);
            SetStatusText(QString::fromUtf8(MsgPreparedInformation));
            UpdateProgress(100);
            ProgressBar->hide();
        });
    });
}

} // namespace qm
