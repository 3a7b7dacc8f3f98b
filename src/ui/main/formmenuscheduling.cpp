// The main window's scheduler (the hourly scan passes and the weekly schedule that switches
// them on and off), the scan pass itself and the operations that queue work items.

#include "ui/main/formmenu.h"

#include "core/appcontrol.h"
#include "core/store/computersql.h"
#include "core/store/computerstore.h"
#include "core/database.h"
#include "core/localsystem.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/scheduler.h"
#include "core/secretstore.h"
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

#include <stdexcept>

namespace qm {

namespace {

constexpr char kPoolNotRunning[] = "The thread pool is not running.";
constexpr char kLocalNotRegistered[] = "This machine could not be registered in table computer.";
constexpr char kLocalNotFound[] = "This machine's row of table computer was not found.";

void RequireQueue(const WorkItemQueue *queue)
{
    if (!queue)
        throw std::runtime_error(kPoolNotRunning);
}

} // namespace

WorkItemRequest TFormMenu::NewRequest(WorkItemKind kind) const
{
    WorkItemRequest request;
    request.kind = kind;
    request.database = DatabaseSettings(ConnectInventoryDatabase);
    request.driverLibraryPath = DriverLibraryPath();
    return request;
}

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
    if (method == QLatin1String(RetrieveMethodLocal) || method == QLatin1String(RetrieveMethodWmi)) {
        return ComputerInFlight(computerId)
               || QueueWMIReceiver(computerId, address, row.comp, row.nameSpace, row.userName,
                                   DecryptStoredPassword(row.storedPassword), BackupFolder(), BackupFilePrefix);
    }
    if (method == QLatin1String(RetrieveMethodTcp)) {
        return ComputerInFlight(computerId)
               || QueueTCPReceiver(computerId, address, TCPPort, BackupFolder(), BackupFilePrefix,
                                   TCPConnectionTimeout, TCPReadTimeout);
    }
    ReportNoWorkItem(address, FormatMessage(NoWorkItemUnknownMethod, method));
    return false;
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
    try {
        RequireQueue(FWorkQueue.get());
        // Read before the pass: a box shown by a queue operation may let another pass run.
        const QList<ComputerRow> computers = LoadComputersWithStatus(MainDbConnection(), ComputerStatusActive);

        // The nodes of all computers change at once: laid out once, after the pass.
        TntTreeView->BatchChanges();
        for (const ComputerRow &row : computers) {
            const bool busy = QueueComputerScan(row, true);
            if (QTreeWidgetItem *node = TntTreeView->ComputerNode(row.address))
                SetComputerNodeState(node, row.address, QString::fromLatin1(busy ? StatusProcessing : StatusFail));
        }
    } catch (const std::exception &e) {
        ReportFailure(ERR90002, e);
    }
}

bool TFormMenu::TryQueue(const char *code, const WorkItemRequest &request)
{
    try {
        SubmitRequest(request);
        return true;
    } catch (const std::exception &e) {
        ReportFailure(code, e);
        return false;
    }
}

bool TFormMenu::QueueTCPReceiver(int computerId, const QString &address, int agentPort, const QString &backupFolder,
                                 const QString &backupPrefix, int connectTimeout, int readTimeout)
{
    WorkItemRequest request = NewRequest(WorkItemKind::AgentScan);
    request.computerId = computerId;
    request.address = address;
    request.agentPort = agentPort;
    request.backupFolder = backupFolder;
    request.backupPrefix = backupPrefix;
    request.connectTimeout = connectTimeout;
    request.readTimeout = readTimeout;
    return TryQueue(ERR90003, request);
}

bool TFormMenu::QueueWMIReceiver(int computerId, const QString &address, const QString &wmiHost,
                                 const QString &nameSpace, const QString &userName, const QString &password,
                                 const QString &backupFolder, const QString &backupPrefix)
{
    WorkItemRequest request = NewRequest(WorkItemKind::WmiScan);
    request.computerId = computerId;
    request.address = address;
    request.wmiHost = wmiHost;
    request.wmiNamespace = nameSpace;
    request.wmiUser = userName;
    request.wmiPassword = password;
    request.backupFolder = backupFolder;
    request.backupPrefix = backupPrefix;
    return TryQueue(ERR90004, request);
}

bool TFormMenu::QueueLocalReceiver()
{
    if (LocalScanRunning)
        return false;
    int computerId = 0;
    try {
        RequireQueue(FWorkQueue.get());
        computerId = LocalComputerId();
    } catch (const std::exception &e) {
        ReportFailure(ERR90004_1, e);
        return false;
    }
    // This machine's row is being scanned already (by "Retrieve PC Info").
    if (ComputerInFlight(computerId))
        return false;
    WorkItemRequest request = NewRequest(WorkItemKind::LocalScan);
    request.computerId = computerId;
    request.address = LocalIPAddress;
    request.wmiHost = QStringLiteral(".");
    request.wmiNamespace = WMINamespace;
    request.backupFolder = BackupFolder();
    request.backupPrefix = BackupFilePrefix;
    if (!TryQueue(ERR90004_1, request))
        return false;
    LocalScanRunning = true;
    return true;
}

int TFormMenu::LocalComputerId()
{
    DbConnection &connection = MainDbConnection();
    if (!ComputerIpExists(connection, LocalIPAddress)) {
        // The new row's id comes from the insert itself, never from "the largest id".
        NewComputer local;
        local.address = LocalIPAddress;
        local.currentUserName = LocalUserName;
        local.computerName = LocalHostName;
        local.comp = QStringLiteral(".");
        local.nameSpace = WMINamespace;
        local.method = QString::fromLatin1(RetrieveMethodLocal);
        local.status = ComputerStatusActive;
        const int computerId = InsertComputerWithSummary(connection, local);
        if (computerId == 0)
            throw std::runtime_error(kLocalNotRegistered);
        return computerId;
    }
    QString computerName, nameSpace, userName, password;
    const int computerId = GetComputerCredentials(connection, QStringLiteral("computer"), QStringLiteral("_ip"),
                                                  LocalIPAddress, computerName, nameSpace, userName, password);
    if (computerId == 0)
        throw std::runtime_error(kLocalNotFound);
    return computerId;
}

bool TFormMenu::QueueXMLLoading(const QString &folder, const QString &fileName)
{
    WorkItemRequest request = NewRequest(WorkItemKind::Import);
    request.folder = folder;
    request.fileName = fileName;
    return TryQueue(ERR90004_1, request);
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
