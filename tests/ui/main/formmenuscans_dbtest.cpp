// The main window's scheduler, scan passes, "Retrieve PC Info" and the completion of scans,
// against the test server; the last test runs the real pool and a real local scan.

#include "core/store/computersql.h"
#include "core/db/dbconnection.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/texthelpers.h"
#include "platform/wmi/wsmanclient.h"
#include "support/wsmanendpoint.h"
#include "ui/views/frameallsoftware.h"
#include "ui/main/mainwindowdbtest.h"
#include "ui/common/windowhelpers.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qm;
using qmtest::Find;
using qmtest::MainWindowDbTest;
using qmtest::ScanOutcome;

namespace {

// Narrows the count to int so it compares directly with the int totals kept by the tests below;
// every occurrence of the part is counted, across the whole log.
int Count(const QString &text, const QString &part)
{
    return int(text.count(part));
}

} // namespace

// The cases run in order and each starts from the state the previous one left. A tick switches
// only when the hour's answer differs from the current state. At hour 8, for example, "Yes" keeps
// scheduling on after hour 7 but leaves it off after hour 23. So one case cannot be moved without
// changing what the cases after it expect.
TEST_F(MainWindowDbTest, TheScheduleSwitchesOnlyOnAChangeAndAScheduledHourScansAtOnce)
{
    createInventoryDatabase();
    const int computer = addComputer(QStringLiteral("10.0.0.5"));
    // Hour 7 twice (the row read last decides), "Yes" at 8 in other letters, no row for 23.
    db->exec(QStringLiteral("INSERT INTO zelvar_db.scheduling VALUES (7, 'yes', 'yes', 'yes', 'yes', 'yes', 'yes', 'yes')"));
    db->exec(QStringLiteral("UPDATE zelvar_db.scheduling SET mon='Yes' WHERE schedule_time=8"));
    db->exec(QStringLiteral("DELETE FROM zelvar_db.scheduling WHERE schedule_time=23"));
    // 18 March 2024 is a Monday, so the hour rows are read through their mon column. Each case
    // sets its own hour on this clock before ticking.
    qmtest::FixedClock clock(QDateTime(QDate(2024, 3, 18), QTime(5, 0)));   // a Monday
    createForm();
    form->BuildComputerTree();
    form->SchedulerEnabled = true;
    // Enabling the scheduler does not start the service timer by itself; only a minute tick that
    // reads a "yes" hour does.
    ASSERT_FALSE(Find<QTimer>(*form, "TimerService")->isActive());

    struct Case
    {
        int hour;
        bool schedulerEnabled;
        bool on;          // service scheduling afterwards
        const char *text; // the status text and log line of a switch; nullptr for none
        int passes;
    };
    const Case cases[] = {
        {5, true, false, nullptr, 0},                        // "no" while off
        {0, true, true, "Service scheduling starts.", 1},    // "yes" while off: on, and a pass now
        {0, true, true, nullptr, 0},                         // "yes" while on
        {5, true, false, "Service scheduling stops.", 0},    // "no" while on
        {7, true, true, "Service scheduling starts.", 1},    // the last of two rows decides
        {8, true, true, nullptr, 0},                         // "Yes" is not "no"
        {23, true, false, "Service scheduling stops.", 0},   // no row: "no"
        {8, true, false, nullptr, 0},                        // "Yes" is not "yes"
        {0, false, false, nullptr, 0},                       // the scheduler is off
    };
    // The log keeps every line from earlier cases, so the expected numbers of start and stop lines
    // are running totals, raised by one on each case that switches.
    int starts = 0, stops = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "hour " << c.hour);
        clock.set(QDateTime(QDate(2024, 3, 18), QTime(c.hour, 0)));
        form->SchedulerEnabled = c.schedulerEnabled;
        // A marker text, so a case that switches nothing can be told apart: the label must still
        // read "-" after the tick.
        form->setStatusText(QStringLiteral("-"));
        // The queue keeps every request, so only the difference from this snapshot counts as this
        // tick's pass.
        const qsizetype queued = queue->requests.size();

        // One minute check: it reads the scheduling row for the clock's hour and weekday and
        // compares it with the current state.
        form->TimerTimer();

        EXPECT_EQ(Find<QTimer>(*form, "TimerService")->isActive(), c.on);
        // The global flag must follow the timer in every case, including the final case where the
        // scheduler itself is off.
        EXPECT_EQ(ServiceSchedulingStopped, !c.on);
        EXPECT_EQ(Find<QAction>(*form, "ActionStart")->isChecked(), c.on);
        if (c.text) {
            (c.on ? starts : stops) += 1;
            EXPECT_EQ(Find<QLabel>(*form, "StatusPanelText")->text(), QString::fromLatin1(c.text));
        } else {
            EXPECT_EQ(Find<QLabel>(*form, "StatusPanelText")->text(), QStringLiteral("-"));
        }
        EXPECT_EQ(Count(logText(), QStringLiteral("[INFO] Service scheduling starts.\n")), starts);
        EXPECT_EQ(Count(logText(), QStringLiteral("[INFO] Service scheduling stops.\n")), stops);
        // Exactly one request, for the single active computer, is queued on a switch to on.
        // Switching off, or a tick that changes nothing, queues none.
        ASSERT_EQ(queue->requests.size() - queued, c.passes);
        // The computer's scan is completed at once. While it is still in flight, a later pass
        // queues nothing new for it, so the next switch-on would otherwise add no request.
        if (c.passes)
            form->WorkItemDone(ScanOutcome(WorkItemKind::WmiScan, computer, QStringLiteral("10.0.0.5"), true));
    }
    EXPECT_TRUE(boxes->boxes.isEmpty());
}

TEST_F(MainWindowDbTest, TheMinuteCheckAfterADatabaseRestartReconnectsOnce)
{
    createInventoryDatabase();
    // Hour 0 is marked "yes", so the first tick after the restart must read the schedule and start
    // the service timer.
    qmtest::FixedClock clock(QDateTime(QDate(2024, 3, 18), QTime(0, 0)));   // a marked hour
    createForm();
    form->SchedulerEnabled = true;
    // The window waits for this connection: it must not hang for minutes on a dead server.
    EXPECT_EQ(mainConnection().settings().readTimeoutSeconds, DesktopTimeoutSeconds);
    EXPECT_EQ(mainConnection().settings().writeTimeoutSeconds, DesktopTimeoutSeconds);

    // The server closes the main connection, as a restart does.
    const QString id = mainConnection().query(QStringLiteral("SELECT CONNECTION_ID() AS id")).value("id");
    db->exec(QStringLiteral("KILL CONNECTION ") + id);
    // Polls up to 500 × 10 ms, five seconds, for the client side to see that the server closed it.
    for (int i = 0; i < 500 && !mainConnection().closedByServer(); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(mainConnection().closedByServer());

    // The first tick after the restart must neither show a box nor skip the schedule: the service
    // timer being active proves the hour row was read.
    form->TimerTimer();
    EXPECT_TRUE(boxes->boxes.isEmpty()) << boxes->boxes.value(0).text.toStdString();
    EXPECT_TRUE(Find<QTimer>(*form, "TimerService")->isActive());   // the marked hour was read
    // A second tick logs no further reconnection; across both ticks the message appears once and
    // the database error code not at all.
    form->TimerTimer();
    EXPECT_EQ(Count(logText(), QString::fromUtf8(MsgDatabaseReconnected)), 1);
    EXPECT_EQ(Count(logText(), QStringLiteral("ERR90001")), 0);
}

TEST_F(MainWindowDbTest, StartAndStopSwitchSchedulingAndTheScheduleCheck)
{
    createInventoryDatabase();
    addComputer(QStringLiteral("10.0.0.5"));
    qmtest::FixedClock clock(QDateTime(QDate(2024, 3, 18), QTime(0, 0)));   // a marked hour
    createForm();
    // The menu actions are enabled as at start-up, so Start and Stop respond to trigger.
    EnableMainMenu(true);   // as the start-up step does

    // Stop also clears SchedulerEnabled, so the next tick at the marked hour 0 leaves the service
    // timer off.
    Find<QAction>(*form, "ActionStop")->trigger();
    EXPECT_FALSE(Find<QTimer>(*form, "TimerService")->isActive());
    EXPECT_FALSE(form->SchedulerEnabled);
    form->TimerTimer();   // the marked hour does not switch it on again
    EXPECT_FALSE(Find<QTimer>(*form, "TimerService")->isActive());

    Find<QAction>(*form, "ActionStart")->trigger();
    // Start never queues a pass, unlike a schedule switch to on. Two Starts and one Stop leave 2
    // start lines and 1 stop line in the log.
    Find<QAction>(*form, "ActionStart")->trigger();   // while on: shown and logged again, no scan pass
    EXPECT_TRUE(Find<QTimer>(*form, "TimerService")->isActive());
    EXPECT_TRUE(form->SchedulerEnabled);
    EXPECT_EQ(Count(logText(), QStringLiteral("[INFO] Service scheduling starts.\n")), 2);
    EXPECT_EQ(Count(logText(), QStringLiteral("[INFO] Service scheduling stops.\n")), 1);
    EXPECT_TRUE(queue->requests.isEmpty());
}

TEST_F(MainWindowDbTest, APassQueuesEachActiveRowOnceAndShowsWhatWasQueued)
{
    createInventoryDatabase();
    const int old = addGroup(QStringLiteral("Old"), 0);
    createForm();   // this machine is 10.0.0.2 from here on
    // Written as the find dialog writes a computer: the password is stored encrypted.
    const int wmi = InsertComputer(mainConnection(), qmtest::Filled<ComputerRow>([&](ComputerRow &c) {
            c.address = QStringLiteral("10.0.0.5"); c.comp = QStringLiteral("pc5");
            c.nameSpace = QStringLiteral("root\\CIMV2"); c.userName = QStringLiteral("CORP\\admin");
            c.method = QStringLiteral("wmi");
            c.status = ComputerStatusActive;
        }), QStringLiteral("se\"cr\\et"));
    ASSERT_GT(wmi, 0);
    ASSERT_FALSE(db->value(QStringLiteral("SELECT _password FROM zelvar_db.computer")).contains(QStringLiteral("cr")));
    const int local = addComputer(QStringLiteral("10.0.0.2"), 0, 1, QStringLiteral("local"));
    addComputer(QStringLiteral("10.0.0.3"), 0, 1, QStringLiteral("local"));   // not this machine
    const int tcp = addComputer(QStringLiteral("10.0.0.6"), 0, 1, QStringLiteral("tcp"));
    addComputer(QStringLiteral("10.0.0.7"), 0, 1, QStringLiteral("TCP"));
    addComputer(QStringLiteral("10.0.0.8"), 0, 0, QStringLiteral("wmi"));   // inactive
    const int hidden = addComputer(QStringLiteral("10.1.1.1"), old, 1, QStringLiteral("wmi"), QStringLiteral("pc11"));
    form->BuildComputerTree();
    EnableMainMenu(true);

    Find<QAction>(*form, "ActionRetrievePCInfo")->trigger();
    // 1 local + 1 agent + 2 WMI = 4 requests; the failed and inactive rows add none.
    ASSERT_EQ(queue->requests.size(), 4);
    const QList<WorkItemRequest> agents = queue->ofKind(WorkItemKind::AgentScan);
    ASSERT_EQ(agents.size(), 1);
    EXPECT_EQ(agents[0].computerId, tcp);
    EXPECT_EQ(agents[0].address, QStringLiteral("10.0.0.6"));
    // The agent request takes its port and both timeouts from the connection globals, not from the
    // row.
    EXPECT_EQ(std::get<AgentArguments>(agents[0].arguments).port, TCPPort);
    EXPECT_EQ(std::get<AgentArguments>(agents[0].arguments).connectTimeout, TCPConnectionTimeout);
    EXPECT_EQ(std::get<AgentArguments>(agents[0].arguments).readTimeout, TCPReadTimeout);
    EXPECT_EQ(agents[0].backupFolder, BackupFilePath);
    EXPECT_EQ(agents[0].backupPrefix, BackupFilePrefix);
    EXPECT_EQ(agents[0].database.database, QStringLiteral("zelvar_db"));
    const QList<WorkItemRequest> locals = queue->ofKind(WorkItemKind::LocalScan);
    ASSERT_EQ(locals.size(), 1);
    EXPECT_EQ(locals[0].computerId, local);
    const QList<WorkItemRequest> scans = queue->ofKind(WorkItemKind::WmiScan);
    ASSERT_EQ(scans.size(), 2);
    // The test does not fix the order of the two WMI requests, so it picks the request for this
    // computer by id.
    const WorkItemRequest &first = scans[0].computerId == wmi ? scans[0] : scans[1];
    EXPECT_EQ(first.computerId, wmi);
    EXPECT_EQ(first.address, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(std::get<WmiArguments>(first.arguments).host, QStringLiteral("pc5"));
    EXPECT_EQ(std::get<WmiArguments>(first.arguments).nameSpace, QStringLiteral("root\\CIMV2"));
    EXPECT_EQ(std::get<WmiArguments>(first.arguments).user, QStringLiteral("CORP\\admin"));
    EXPECT_EQ(std::get<WmiArguments>(first.arguments).password, QStringLiteral("se\"cr\\et"));
    EXPECT_EQ(first.backupFolder, BackupFilePath);
    EXPECT_EQ(first.backupPrefix, BackupFilePrefix);
    EXPECT_EQ(first.database.database, QStringLiteral("zelvar_db"));
    EXPECT_EQ(first.database.user, QStringLiteral("root"));
    EXPECT_EQ(first.driverLibraryPath, DriverLibraryPath());
    // A member of an inactive group is scanned while its own status is active.
    EXPECT_EQ((scans[0].computerId == wmi ? scans[1] : scans[0]).computerId, hidden);

    const QStringList afterPass = {"ALL PC",
                                   "10.0.0.2 localhost [Processing]",
                                   "10.0.0.3 [Fail]",
                                   "10.0.0.5 [Processing]",
                                   "10.0.0.6 [Processing]",
                                   "10.0.0.7 [Fail]",
                                   "10.0.0.8 [Inactive]"};
    EXPECT_EQ(treeCaptions(), afterPass);
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("[ERROR] [10.0.0.3] No work item queued: the retrieve method \"local\" "
                                            "scans only this machine (10.0.0.2).\n")))
        << log.toStdString();
    // A computer that was queued writes nothing to the log when it is queued.
    EXPECT_FALSE(log.contains(QStringLiteral("[10.0.0.6]")));
    EXPECT_TRUE(log.contains(QStringLiteral("[ERROR] [10.0.0.7] No work item queued: unknown retrieve method \"TCP\".\n")));

    // Before their completion, a second pass queues nothing new for them.
    Find<QAction>(*form, "ActionRetrievePCInfo")->trigger();
    // Every active row is still in flight, so the count stays at 4 and the captions stay the same.
    EXPECT_EQ(queue->requests.size(), 4);
    EXPECT_EQ(treeCaptions(), afterPass);

    // Completions: the refresh runs once, after the last computer node in progress.
    auto *software = Find<TFrameAllSoftwareInformation>(*form, "FrameAllSoftwareInformation");
    ASSERT_TRUE(QTest::qWaitFor([software] { return !software->isBusy(); }, 30000));
    QSignalSpy refreshed(software, &TFrameAllSoftwareInformation::refreshed);
    // The refresh waits for the last computer in flight. After three of the four outcomes nothing
    // refreshes, whether they succeeded or failed; the fourth starts it.
    form->WorkItemDone(ScanOutcome(WorkItemKind::WmiScan, hidden, QStringLiteral("10.1.1.1"), true));
    form->WorkItemDone(ScanOutcome(WorkItemKind::WmiScan, wmi, QStringLiteral("10.0.0.5"), true));
    EXPECT_FALSE(software->isRefreshing());
    form->WorkItemDone(ScanOutcome(WorkItemKind::LocalScan, local, QStringLiteral("10.0.0.2"), false,
                                   QStringLiteral("[10.0.0.2 WMI Connection Error:disk full]")));
    EXPECT_FALSE(software->isRefreshing());
    form->WorkItemDone(ScanOutcome(WorkItemKind::AgentScan, tcp, QStringLiteral("10.0.0.6"), false,
                                   QStringLiteral("[10.0.0.6:8099 TCP Connection Error:ERR10004 Invalid Port] "
                                                  "[Loading XML Error:ERR10001]")));
    EXPECT_TRUE(software->isRefreshing());
    ASSERT_TRUE(QTest::qWaitFor([software] { return !software->isBusy(); }, 30000));
    EXPECT_EQ(refreshed.count(), 1);
    // The local scan's outcome, even a failure, clears the running flag.
    EXPECT_FALSE(form->LocalScanRunning);
    EXPECT_EQ(treeCaptions().mid(1, 4),
              QStringList({"10.0.0.2 localhost [Fail]", "10.0.0.3 [Fail]", "10.0.0.5 [Success]", "10.0.0.6 [Fail]"}));
    EXPECT_TRUE(logText().contains(QStringLiteral("[ERROR] [10.0.0.2 WMI Connection Error:disk full]\n")));
    EXPECT_TRUE(logText().contains(QStringLiteral(
        "[ERROR] [10.0.0.6:8099 TCP Connection Error:ERR10004 Invalid Port] [Loading XML Error:ERR10001]\n")));

    // Completed computers are queued again by the next pass.
    Find<QAction>(*form, "ActionRetrievePCInfo")->trigger();
    // Four computers completed, so the pass queues them again: 4 + 4 = 8.
    EXPECT_EQ(queue->requests.size(), 8);

    // A queue operation that fails: its error is shown and logged, and the node shows "Fail".
    for (const WorkItemRequest &request : queue->requests.mid(4))
        form->WorkItemDone(ScanOutcome(request.kind, request.computerId, request.address, true));
    boxes->boxes.clear();
    queue->refuse = true;
    Find<QAction>(*form, "ActionRetrievePCInfo")->trigger();
    EXPECT_EQ(queue->requests.size(), 8);
    EXPECT_EQ(treeCaptions().mid(1, 4),
              QStringList({"10.0.0.2 localhost [Fail]", "10.0.0.3 [Fail]", "10.0.0.5 [Fail]", "10.0.0.6 [Fail]"}));
    QStringList shown;
    for (const auto &box : boxes->boxes)
        shown.append(box.text);
    // Each refused operation reports its own code in a box; the test checks only that each code is
    // there, not their order.
    EXPECT_TRUE(shown.contains(QStringLiteral("ERR90004 : The queue refused the item."))) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("ERR90004-1 : The queue refused the item.")));
    EXPECT_TRUE(shown.contains(QStringLiteral("ERR90003 : The queue refused the item.")));
}

// The agent and remote WMI queue operations queue what they are given, each failure with its own code.
TEST_F(MainWindowDbTest, TheScanQueueOperationsQueueTheValuesTheyAreGiven)
{
    createInventoryDatabase();
    createForm();
    // Argument order: computer id, address, port, backup folder, backup prefix, connect timeout
    // 11, read timeout 12. The expectations below check that each value lands in its own field.
    ASSERT_TRUE(form->QueueTCPReceiver(6, QStringLiteral("10.0.0.6"), 9100, QStringLiteral("/b/"),
                                       QStringLiteral("pre"), 11, 12));
    ASSERT_TRUE(form->QueueWMIReceiver(5, QStringLiteral("10.0.0.5"), QStringLiteral("pc5"),
                                       QStringLiteral("root\\CIMV2"), QStringLiteral("CORP\\admin"),
                                       QStringLiteral("se\"cr\\et"), QStringLiteral("/w/"), QStringLiteral("wpre")));
    // Requests are recorded in call order, so the agent request is first and the WMI request
    // second.
    ASSERT_EQ(queue->requests.size(), 2);
    const WorkItemRequest &agent = queue->requests[0];
    EXPECT_EQ(agent.kind, WorkItemKind::AgentScan);
    EXPECT_EQ(agent.computerId, 6);
    EXPECT_EQ(agent.address, QStringLiteral("10.0.0.6"));
    EXPECT_EQ(agent.backupFolder, QStringLiteral("/b/"));
    EXPECT_EQ(agent.backupPrefix, QStringLiteral("pre"));
    EXPECT_EQ(std::get<AgentArguments>(agent.arguments).port, 9100);
    EXPECT_EQ(std::get<AgentArguments>(agent.arguments).connectTimeout, 11);
    EXPECT_EQ(std::get<AgentArguments>(agent.arguments).readTimeout, 12);
    // The database settings are not an argument; they come from the window's own connection, here
    // zelvar_db.
    EXPECT_EQ(agent.database.database, QStringLiteral("zelvar_db"));
    const WorkItemRequest &wmi = queue->requests[1];
    EXPECT_EQ(wmi.kind, WorkItemKind::WmiScan);
    EXPECT_EQ(wmi.computerId, 5);
    EXPECT_EQ(wmi.address, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(wmi.backupFolder, QStringLiteral("/w/"));
    EXPECT_EQ(wmi.backupPrefix, QStringLiteral("wpre"));
    EXPECT_EQ(std::get<WmiArguments>(wmi.arguments).host, QStringLiteral("pc5"));
    EXPECT_EQ(std::get<WmiArguments>(wmi.arguments).nameSpace, QStringLiteral("root\\CIMV2"));
    EXPECT_EQ(std::get<WmiArguments>(wmi.arguments).user, QStringLiteral("CORP\\admin"));
    EXPECT_EQ(std::get<WmiArguments>(wmi.arguments).password, QStringLiteral("se\"cr\\et"));

    // A refused operation returns false and shows one box. Boxes appear in call order: ERR90003
    // for the agent operation, ERR90004 for the WMI one.
    queue->refuse = true;
    EXPECT_FALSE(form->QueueTCPReceiver(6, QStringLiteral("10.0.0.6"), 9100, QString(), QString(), 1, 1));
    EXPECT_FALSE(form->QueueWMIReceiver(5, QStringLiteral("10.0.0.5"), QStringLiteral("pc5"), QString(), QString(),
                                        QString(), QString(), QString()));
    ASSERT_EQ(boxes->boxes.size(), 2);
    EXPECT_EQ(boxes->boxes[0].text, QStringLiteral("ERR90003 : The queue refused the item."));
    EXPECT_EQ(boxes->boxes[1].text, QStringLiteral("ERR90004 : The queue refused the item."));
}

TEST_F(MainWindowDbTest, RetrievePCInfoScansTheSelectedComputerByItsMethod)
{
    createInventoryDatabase();
    // The inactive WMI row keeps "pc5" as its host name, and the local row has "." as its host.
    const int wmi = addComputer(QStringLiteral("10.0.0.5"), 0, 0, QStringLiteral("wmi"), QStringLiteral("pc5"));
    const int local = addComputer(QStringLiteral("10.0.0.2"), 0, 1, QStringLiteral("local"), QStringLiteral("."));
    addComputer(QStringLiteral("10.0.0.6"), 0, 1, QStringLiteral("tcp"));
    createForm();
    form->BuildComputerTree();

    // An inactive computer is scanned too; a "local" row by a remote scan of its own values.
    select(QStringLiteral("10.0.0.5 [Inactive]"));
    Find<QAction>(*form, "RetrievePCInfo")->trigger();
    select(QStringLiteral("10.0.0.2 localhost [Active]"));
    Find<QAction>(*form, "RetrievePCInfo")->trigger();
    select(QStringLiteral("10.0.0.6 [Active]"));
    Find<QAction>(*form, "RetrievePCInfo")->trigger();

    ASSERT_EQ(queue->requests.size(), 3);
    EXPECT_EQ(queue->requests[0].kind, WorkItemKind::WmiScan);
    EXPECT_EQ(queue->requests[0].computerId, wmi);
    EXPECT_EQ(std::get<WmiArguments>(queue->requests[0].arguments).host, QStringLiteral("pc5"));
    EXPECT_EQ(queue->requests[1].kind, WorkItemKind::WmiScan);
    EXPECT_EQ(queue->requests[1].computerId, local);
    // The local row's WMI request carries the row's own host value "." as its host.
    EXPECT_EQ(std::get<WmiArguments>(queue->requests[1].arguments).host, QStringLiteral("."));
    EXPECT_EQ(queue->requests[2].kind, WorkItemKind::AgentScan);
    EXPECT_EQ(queue->requests[2].address, QStringLiteral("10.0.0.6"));
    // The local row went out as a WMI scan, so the local-scan flag stays off.
    EXPECT_FALSE(form->LocalScanRunning);
    EXPECT_EQ(treeCaptions(), QStringList({"ALL PC", "10.0.0.2 localhost [Processing]", "10.0.0.5 [Processing]",
                                           "10.0.0.6 [Processing]"}));

    // This machine's row is being scanned: the local scan is not queued beside it.
    EXPECT_FALSE(form->QueueLocalReceiver());
    EXPECT_EQ(queue->requests.size(), 3);
    // The refused local scan shows no box.
    EXPECT_TRUE(boxes->boxes.isEmpty());
}

TEST_F(MainWindowDbTest, TheRealPoolScansThisMachineAndShowsSuccess)
{
    // With AutoUpdatePC=1, the init timer starts the local scan. The assertion after it prints the
    // first box, if any, to show why it did not start.
    writeSettings(QStringLiteral("AutoUpdatePC=1\nInitStart=0\n"));
    ReportDirectory.clear();   // the first start, which had to create the report folder
    createForm(false);
    auto *software = Find<TFrameAllSoftwareInformation>(*form, "FrameAllSoftwareInformation");
    QSignalSpy refreshed(software, &TFrameAllSoftwareInformation::refreshed);
    ASSERT_FALSE(LocalIPAddress.isEmpty());
    form->TimerInitTimer();
    ASSERT_TRUE(form->LocalScanRunning) << (boxes->boxes.isEmpty() ? "" : boxes->boxes[0].text.toStdString());

    // Outcomes reach the window only through its event loop, so events are processed until the
    // flag clears or five minutes pass.
    QDeadlineTimer deadline(std::chrono::minutes(5));
    while (form->LocalScanRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        QThread::msleep(10);
    }
    ASSERT_FALSE(form->LocalScanRunning) << "the local scan did not complete";
    // The address is quoted by the connection before it goes into the query, and the row's id is
    // then used in the count below.
    const QString id = db->value(QStringLiteral("SELECT __id FROM zelvar_db.computer WHERE _ip=%1")
                                     .arg(db->connection().quote(LocalIPAddress)));
    EXPECT_EQ(treeCaptions().value(1), ComputerNodeCaption(LocalIPAddress, QStringLiteral("Success")))
        << logText().toStdString();
    // At least one current process row was stored for this machine.
    EXPECT_GT(db->value(QStringLiteral("SELECT COUNT(*) FROM zelvar_db.ci_process WHERE _computer_id=%1 AND "
                                       "_mostupdate=1").arg(id)).toInt(), 0);
    ASSERT_TRUE(QTest::qWaitFor([software] { return !software->isBusy(); }, 30000));
    EXPECT_EQ(refreshed.count(), 1);
    // The backup document lands in the report folder, for the owner and the group only.
    const QString backup = folder->sub(QStringLiteral("report/QuillMk_") + LocalIPAddress + QStringLiteral(".xml"));
    ASSERT_TRUE(QFile::exists(backup));
    // The mask 0137 covers owner execute, group write and execute, and every bit for others. A
    // mode of 0640 passes (0640 & 0137 = 0), while 0644 fails on the others' read bit.
    EXPECT_EQ(qmtest::FileMode(backup) & 0137, 0) << std::oct << qmtest::FileMode(backup);
    // The day's log file must meet the same mask.
    EXPECT_EQ(qmtest::FileMode(folder->sub(QStringLiteral("log/") + QFileInfo(SystemLogFileName(CurrentDateTime().date())).fileName())) & 0137, 0);
}

TEST_F(MainWindowDbTest, TheRealPoolScansComputersOverWsManAndLogsWhyOneFailed)
{
    qmtest::TestCertificates certificates;
    ASSERT_TRUE(certificates.isValid()) << certificates.error().toStdString();
    // The WS-Man settings are global; they point at the loopback certificates here and are reset
    // at the end, so later tests do not use them.
    SetWsManSettings(qmtest::LoopbackWsManSettings(certificates));
    qmtest::WsManEndpoint endpoint;
    ASSERT_TRUE(endpoint.start(certificates.certificateFile(), certificates.keyFile()));
    const QString password = QStringLiteral("S3cret-Pa55");
    // The endpoint accepts only this user and password, so the second computer's password is
    // refused with HTTP 401.
    endpoint.requireBasic(QStringLiteral("FINANCE\\scanner"), password);

    writeSettings(QStringLiteral("AutoUpdatePC=0\nInitStart=0\n"));
    createForm(false);
    // With AutoUpdatePC=0, the init timer queues no local scan, so the pass below holds just the
    // two WMI computers.
    form->TimerInitTimer();
    const auto addScanned = [&](const char *address, const QString &secret) {
        return InsertComputer(mainConnection(), qmtest::Filled<ComputerRow>([&](ComputerRow &c) {
            c.address = QString::fromLatin1(address);
            // The endpoint's URL is used as the computer's host, so each WMI scan connects to the
            // loopback endpoint.
            c.comp = endpoint.url();
            c.nameSpace = QStringLiteral("root\\CIMV2");
            c.userName = QStringLiteral("FINANCE\\scanner");
            c.method = QStringLiteral("wmi");
            c.status = ComputerStatusActive;
        }), secret);
    };
    const int good = addScanned("10.0.0.21", password);
    addScanned("10.0.0.22", QStringLiteral("Wr0ng-Pa55"));
    form->BuildComputerTree();
    Find<QAction>(*form, "ActionRetrievePCInfo")->trigger();
    EXPECT_EQ(treeCaptions(), QStringList({"ALL PC", "10.0.0.21 [Processing]", "10.0.0.22 [Processing]"}));

    QDeadlineTimer deadline(std::chrono::minutes(2));
    // Events are processed until no caption shows "Processing", bounded at two minutes.
    while (treeCaptions().join(QLatin1Char(' ')).contains(QLatin1String("[Processing]")) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        QThread::msleep(10);
    }
    EXPECT_EQ(treeCaptions(), QStringList({"ALL PC", "10.0.0.21 [Success]", "10.0.0.22 [Fail]"})) << logText().toStdString();
    // Only the computer with the accepted password has current memory rows, four of them.
    EXPECT_EQ(db->value(QStringLiteral("SELECT COUNT(*) FROM zelvar_db.ci_physicalmemory WHERE _computer_id=%1 AND "
                                       "_mostupdate=1").arg(good)),
              QStringLiteral("4"));
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("[ERROR] [10.0.0.22 WMI Connection Error:cannot connect to this PC]\n")))
        << log.toStdString();
    // The refused scan logs two lines: a short error and a detail line naming the URL and the HTTP
    // status.
    EXPECT_TRUE(log.contains(QStringLiteral("[ERROR] [10.0.0.22 WMI Connection Detail:%1: HTTP status 401: the user "
                                            "name or password was not accepted").arg(endpoint.url())))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QLatin1String("10.0.0.21 WMI")));
    // Neither the right nor the wrong password appears anywhere in the log.
    EXPECT_FALSE(log.contains(password) || log.contains(QLatin1String("Wr0ng-Pa55")));
    SetWsManSettings(WsManSettings());
}
