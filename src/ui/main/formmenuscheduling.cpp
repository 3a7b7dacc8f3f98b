// The main window's scheduler (the hourly scan passes and the weekly schedule that switches
// them on and off), the scan pass itself and the operations that queue work items.

#include "ui/main/formmenu.h"

#include "core/appcontrol.h"
#include "collect/queue/scanrequest.h"
#include "collect/queue/workitemfactory.h"
#include "core/store/localcomputer.h"
#include "core/store/computerstore.h"
#include "core/localsystem.h"
#include "core/messages.h"
#include "core/scheduler.h"
#include "core/settings.h"
#include "core/systemlog.h"
#include "core/texthelpers.h"
#include "ui/common/windowhelpers.h"
#include "platform/textutil.h"
#include "ui/main/computertree.h"
#include "ui/main/computertreewidget.h"
#include "ui/common/desktopseams.h"
#include "ui/common/formmenusupport.h"

#include <QTimer>
#include <QTreeWidget>

#include <optional>
#include <stdexcept>
#include <utility>

namespace qm {

namespace {

constexpr char kPoolNotRunning[] = "The thread pool is not running.";
// The rows of a scan pass handled in one turn of the event loop: a pass over a great many
// computers leaves the window answering between its parts, and one over a few hundred is done
// when the call that starts it returns.
constexpr qsizetype kPassRowsPerTurn = 1000;

void RequireQueue(const WorkItemQueue *queue)
{
    if (!queue)
        throw std::runtime_error(kPoolNotRunning);
}

} // namespace

void TFormMenu::SubmitRequest(const WorkItemRequest &request)
{
    RequireQueue(FWorkQueue.get());
    FWorkQueue->Queue(request);
    if (request.computerId > 0)
        FComputersInFlight.insert(request.computerId);
}

void TFormMenu::ReportNoWorkItem(const QString &address, const QString &reason)
{
    WriteSystemLog(QLatin1Char('[') + address + QLatin1String("] ") + reason, LogLevelError);
}

bool TFormMenu::QueueComputerScan(const ComputerRow &row, bool localScanForLocal)
{
    const QString &method = row.method;
    const QString &address = row.address;
    const int computerId = row.id;
    // A computer already queued or running is not queued again: two items of one computer
    // would mix two scans into one generation.
    if (method == QLatin1String(RetrieveMethodLocal) && localScanForLocal) {
        // The local scan scans this machine, whatever the row's address.
        QueueLocalReceiver();
        if (TrimBlanks(address) == LocalIPAddress)
            return LocalScanRunning || ComputerInFlight(computerId);
        ReportNoWorkItem(address, FormatMessage(NoWorkItemLocalScan, LocalIPAddress));
        return false;
    }
    const std::optional<WorkItemRequest> request = ScanRequestFor(row, TheSettings);
    if (!request) {
        ReportNoWorkItem(address, FormatMessage(NoWorkItemUnknownMethod, method));
        return false;
    }
    return ComputerInFlight(computerId) || TryQueue(*request);
}

void TFormMenu::SetServiceScheduling(bool on)
{
    ServiceSchedulingStopped = !on;
    SetTimerEnabled(TimerService, on);
    setSchedulingChecks(on, !on);
    const QString text = QString::fromUtf8(on ? MsgServiceSchedulingStarts : MsgServiceSchedulingStops);
    SetStatusText(text);
    WriteSystemLog(text, LogLevelInfo);
}

void TFormMenu::TimerTimer()
{
    if (!SchedulerEnabled)
        return;
    try {
        switch (FScheduler.Decide(MainDbConnection(), TimerService->isActive())) {
        case ScheduleDecision::Start:
            SetServiceScheduling(true);
            // The hourly pass would first fall due an hour later, when the marked hour is
            // over: the schedule's pass runs now.
            TimerServiceTimer();
            break;
        case ScheduleDecision::Stop:
            SetServiceScheduling(false);
            break;
        case ScheduleDecision::Nothing:
            break;
        }
    } catch (const std::exception &e) {
        ReportFailure(ERR90001, e);
    }
}

void TFormMenu::TimerServiceTimer()
{
    // A pass asked for while one is under way follows it.
    if (FPassRows) {
        ++FPassesWaiting;
        return;
    }
    try {
        RequireQueue(FWorkQueue.get());
        // The rows come on a connection of the pass's own, a part per turn of the event loop.
        FPassRows = std::make_unique<ComputerRowStream>(MainDbConnection().settings(), ComputerStatusActive);
    } catch (const std::exception &e) {
        ReportFailure(ERR90002, e);
        return;
    }
    ContinuePass();
}

void TFormMenu::ContinuePass()
{
    // A box shown by a queue operation lets the event loop run: the rows after it wait for it.
    if (!FPassRows || FPassTurnRunning)
        return;
    FPassTurnRunning = true;
    bool ended = true;
    try {
        RequireQueue(FWorkQueue.get());
        // Once the end of the program has been asked for, the rows left get no scan.
        if (!TerminateRequested()) {
            // Read before they are handled: a box shown by a queue operation may let another
            // pass run.
            const QList<ComputerRow> computers = FPassRows->next(kPassRowsPerTurn);
            for (const ComputerRow &row : computers) {
                const bool busy = QueueComputerScan(row, true);
                if (QTreeWidgetItem *node = TntTreeView->ComputerNode(row.address))
                    SetComputerNodeState(node, row.address, QString::fromLatin1(busy ? StatusProcessing : StatusFail));
            }
            ended = FPassRows->atEnd();
        }
    } catch (const std::exception &e) {
        // The rows not handled yet get no scan in this pass.
        ReportFailure(ERR90002, e);
    }
    FPassTurnRunning = false;
    if (ended)
        EndPass();
    else
        QTimer::singleShot(0, this, [this] { ContinuePass(); });
}

void TFormMenu::EndPass()
{
    FPassRows.reset();
    // Once the end of the program has been asked for, nothing follows the pass.
    if (TerminateRequested()) {
        FPassesWaiting = 0;
        FRefreshOwed = false;
        return;
    }
    if (FPassesWaiting > 0) {
        --FPassesWaiting;
        TimerServiceTimer();
        return;
    }
    // Outcomes that came back while the pass was handing out its scans left the refresh to now;
    // it fails as it would after the last of them.
    if (std::exchange(FRefreshOwed, false) && AllScansFinished()) {
        try {
            ActionRefreshExecute();
        } catch (...) {
            ReportCompletionFailure();
        }
    }
}

bool TFormMenu::TryQueue(const WorkItemRequest &request)
{
    try {
        SubmitRequest(request);
        return true;
    } catch (const std::exception &e) {
        ReportFailure(WorkItemTraits(request.kind).queueCode, e);
        return false;
    }
}

bool TFormMenu::QueueTCPReceiver(int computerId, const QString &address, int agentPort, const QString &backupFolder,
                                 const QString &backupPrefix, int connectTimeout, int readTimeout)
{
    return TryQueue(AgentScanRequest(computerId, address, AgentArguments{agentPort, connectTimeout, readTimeout},
                                     backupFolder, backupPrefix, TheSettings));
}

bool TFormMenu::QueueWMIReceiver(int computerId, const QString &address, const QString &wmiHost,
                                 const QString &nameSpace, const QString &userName, const QString &password,
                                 const QString &backupFolder, const QString &backupPrefix)
{
    return TryQueue(WmiScanRequest(computerId, address, WmiArguments{wmiHost, nameSpace, userName, password},
                                   backupFolder, backupPrefix, TheSettings));
}

bool TFormMenu::QueueLocalReceiver()
{
    if (LocalScanRunning)
        return false;
    int computerId = 0;
    try {
        RequireQueue(FWorkQueue.get());
        computerId = LocalComputerId(MainDbConnection(), LocalIPAddress, LocalUserName, LocalHostName, WMINamespace);
    } catch (const std::exception &e) {
        ReportFailure(WorkItemTraits(WorkItemKind::LocalScan).queueCode, e);
        return false;
    }
    // This machine's row is being scanned already (by "Retrieve PC Info").
    if (ComputerInFlight(computerId))
        return false;
    if (!TryQueue(LocalScanRequest(computerId, LocalIPAddress, TheSettings)))
        return false;
    LocalScanRunning = true;
    return true;
}

bool TFormMenu::QueueXMLLoading(const QString &folder, const QString &fileName)
{
    WorkItemRequest request = NewWorkItemRequest(WorkItemKind::Import, TheSettings);
    request.arguments = ImportArguments{folder, fileName};
    return TryQueue(request);
}

void TFormMenu::ActionStartExecute()
{
    SetServiceScheduling(true);
    SchedulerEnabled = true;
}

void TFormMenu::ActionStopExecute()
{
    SetServiceScheduling(false);
    SchedulerEnabled = false;
}

void TFormMenu::ActionRetrievePCInfoExecute()
{
    TimerServiceTimer();
}

} // namespace qm
