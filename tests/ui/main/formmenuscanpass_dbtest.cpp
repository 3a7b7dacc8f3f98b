// A scan pass over a few hundred computers with the recording queue and a fixed order of
// completions: the captions of every node and the lines of the log, at three moments of the
// pass, must match the record in tests/data/scanpass.golden. Then passes through the real pool
// against agents that refuse on loopback: more computers than the pool's limits, each scanned
// once; and SIGTERM in the middle of a pass.

#include "core/appcontrol.h"
#include "core/entry.h"
#include "core/messages.h"
#include "core/settings.h"
#include "ui/main/mainwindowdbtest.h"
#include "ui/views/frameallsoftware.h"

#include <QAction>
#include <QHash>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>

using namespace qm;
using qmtest::Find;
using qmtest::MainWindowDbTest;
using qmtest::ScanOutcome;

namespace {

constexpr int kComputers = 300;

// The computers of the pass: groups active and not, two groups of one name, addresses twice,
// addresses with blanks, every retrieve method (this machine's and another's "local", a method
// in capitals), some computers inactive.
struct Seed
{
    QString address;
    int group;   // index into the groups, -1 for none
    QString method;
    int status;
};

QList<Seed> Seeds()
{
    QList<Seed> seeds;
    for (int i = 0; i < kComputers; ++i) {
        Seed seed;
        seed.address = QStringLiteral("10.1.%1.%2").arg(i / 100).arg(i % 100);
        if (i % 50 == 49)
            seed.address = seeds.last().address;   // the address of the computer before
        if (i % 37 == 5)
            seed.address = QLatin1Char(' ') + seed.address + QLatin1Char(' ');
        seed.group = i % 4 == 0 ? 0 : i % 4 == 1 ? 1 : i % 7 == 2 ? 2 : i % 11 == 3 ? 3 + i % 2 : -1;
        static const char *const methods[] = {"tcp", "tcp", "tcp", "tcp", "tcp", "wmi", "wmi", "tcp", "local", "TCP"};
        seed.method = QString::fromLatin1(methods[i % 10]);
        seed.status = i % 13 == 5 ? ComputerStatusInactive : ComputerStatusActive;
        seeds.append(seed);
    }
    // This machine (10.0.0.2) once.
    seeds.append({QStringLiteral("10.0.0.2"), -1, QStringLiteral("local"), ComputerStatusActive});
    return seeds;
}

// The outcome of the k-th completion of a request: successes and failures of each kind, and
// items the pool refused, expired, cancelled or that broke off.
WorkItemOutcome OutcomeOf(const WorkItemRequest &request, int k)
{
    const QString port = request.kind == WorkItemKind::AgentScan ? QStringLiteral(":8099") : QString();
    switch (k % 9) {
    case 0:
    case 3:
    case 6:
        return ScanOutcome(request.kind, request.computerId, request.address, true);
    case 1:
        return ScanOutcome(request.kind, request.computerId, request.address, false,
                           QLatin1Char('[') + request.address + port + QStringLiteral(" TCP Connection Error:"
                                                                                       "ERR10003 Invalid Host/IP]"));
    case 2:
        return ScanOutcome(request.kind, request.computerId, request.address, true, QString(), TGpTPStatus::Refused);
    case 4:
        return ScanOutcome(request.kind, request.computerId, request.address, true, QString(), TGpTPStatus::Expired);
    case 5: {
        WorkItemOutcome outcome =
            ScanOutcome(request.kind, request.computerId, request.address, true, QString(), TGpTPStatus::Failed);
        outcome.poolErrorText = QStringLiteral(" out of memory ");
        return outcome;
    }
    case 7:
        return ScanOutcome(request.kind, request.computerId, request.address, true, QString(), TGpTPStatus::Cancelled);
    default: {
        WorkItemOutcome outcome = ScanOutcome(request.kind, request.computerId, request.address, false,
                                              QLatin1Char('[') + request.address + QStringLiteral(" WMI Connection "
                                                                                                   "Error:denied]"));
        outcome.detailText = QLatin1Char('[') + request.address + QStringLiteral(" WMI Connection Detail:401]");
        return outcome;
    }
    }
}

// A fixed order that is neither the queue's nor its reverse.
QList<WorkItemRequest> Shuffled(const QList<WorkItemRequest> &requests)
{
    QList<WorkItemRequest> order;
    const int n = int(requests.size());
    for (int step = 0; step < 7; ++step)
        for (int i = n - 1 - step; i >= 0; i -= 7)
            order.append(requests[i]);
    return order;
}

} // namespace

class ScanPassRecordTest : public MainWindowDbTest
{
protected:
    // Delivers the completions of the requests in that order as the pool does, in batches of
    // 1, 7, 50, 1, 7, ... outcomes.
    void complete(const QList<WorkItemRequest> &requests, int firstK)
    {
        static const qsizetype sizes[] = {1, 7, 50};
        int k = firstK;
        qsizetype at = 0;
        for (int batch = 0; at < requests.size(); ++batch) {
            const qsizetype size = sizes[batch % 3];
            queue->OnCompletionBatch();
            for (const WorkItemRequest &request : requests.mid(at, size))
                queue->OnWorkItemDone(OutcomeOf(request, k++));
            at += size;
        }
    }

    QString section(const char *title) const
    {
        return QStringLiteral("# ") + QLatin1String(title) + QLatin1Char('\n') + treeCaptions().join(QLatin1Char('\n'))
               + QLatin1Char('\n');
    }
};

TEST_F(ScanPassRecordTest, APassOverHundredsOfComputersShowsWhatTheRecordShows)
{
    createInventoryDatabase();
    qmtest::FixedClock clock(QDateTime(QDate(2024, 3, 18), QTime(9, 30)));
    const int groups[] = {addGroup(QStringLiteral("Lab"), 1), addGroup(QStringLiteral("Office"), 1),
                          addGroup(QStringLiteral("Old"), 0), addGroup(QStringLiteral("Twin"), 1),
                          addGroup(QStringLiteral("Twin"), 1)};
    for (const Seed &seed : Seeds())
        addComputer(seed.address, seed.group < 0 ? 0 : groups[seed.group], seed.status, seed.method);
    createForm();
    form->BuildComputerTree();
    auto *software = Find<TFrameAllSoftwareInformation>(*form, "FrameAllSoftwareInformation");
    ASSERT_TRUE(QTest::qWaitFor([software] { return !software->isBusy(); }, 30000));
    QSignalSpy refreshed(software, &TFrameAllSoftwareInformation::refreshed);

    QString record;
    form->TimerServiceTimer();
    record += section("after the first pass");
    const QList<WorkItemRequest> first = Shuffled(queue->requests);
    ASSERT_GT(first.size(), 200);

    // Half of them come back; a second pass queues only the computers no longer in flight.
    const qsizetype half = first.size() / 2;
    complete(first.mid(0, half), 0);
    // An outcome whose address has no node.
    form->WorkItemDone(ScanOutcome(WorkItemKind::AgentScan, 0, QStringLiteral("10.9.9.9"), false,
                                   QStringLiteral("[10.9.9.9:8099 TCP Connection Error:ERR10004 Invalid Port]")));
    form->TimerServiceTimer();
    record += section("after half of the completions and a second pass");
    EXPECT_EQ(refreshed.count(), 0);

    const QList<WorkItemRequest> second = Shuffled(queue->requests.mid(first.size()));
    complete(first.mid(half), int(half));
    complete(second, 5);
    record += section("after every completion");
    record += QStringLiteral("# log\n") + logText();

    ASSERT_TRUE(QTest::qWaitFor([software] { return !software->isBusy(); }, 30000));
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_TRUE(boxes->boxes.isEmpty()) << boxes->texts().join('\n').toStdString();

    const QStringList expected =
        qmtest::ReadTextFile(QStringLiteral(QUILLMARK_TEST_DATA_DIR "/scanpass.golden")).split(QLatin1Char('\n'));
    const QStringList actual = record.split(QLatin1Char('\n'));
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i)
        ASSERT_EQ(actual[i], expected[i]) << "line " << i + 1;
}

namespace {

// A loopback port where nothing listens: each agent scan of it is refused at once.
int ClosedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

QString AgentAddress(int i)
{
    return QStringLiteral("127.100.%1.%2").arg(i / 250).arg(i % 250 + 1);
}

// The log's agent-scan failures per address.
QHash<QString, int> FailuresByAddress(const QString &log)
{
    static const QRegularExpression failure(QStringLiteral("\\[ERROR\\] \\[(127\\.100\\.[0-9.]+):[0-9]+ TCP Connection"));
    QHash<QString, int> failures;
    for (QRegularExpressionMatchIterator it = failure.globalMatch(log); it.hasNext();)
        failures[it.next().captured(1)] += 1;
    return failures;
}

} // namespace

class ScanPassPoolTest : public MainWindowDbTest
{
protected:
    void SetUp() override
    {
        MainWindowDbTest::SetUp();
        m_port = TCPPort;
        m_connectTimeout = TCPConnectionTimeout;
    }
    void TearDown() override
    {
        MainWindowDbTest::TearDown();
        TCPPort = m_port;
        TCPConnectionTimeout = m_connectTimeout;
    }

    void addAgentComputers(int count)
    {
        for (int i = 0; i < count; ++i)
            addComputer(AgentAddress(i), 0, ComputerStatusActive, QStringLiteral("tcp"));
    }

private:
    int m_port = 0;
    int m_connectTimeout = 0;
};

TEST_F(ScanPassPoolTest, APassLargerThanThePoolsLimitsScansEveryComputerOnce)
{
    createInventoryDatabase();
    constexpr int kCount = 60;
    addAgentComputers(kCount);
    createForm();
    TCPPort = ClosedPort();
    TCPConnectionTimeout = 2000;
    // Three threads and two places in the pool's queue for sixty computers.
    form->SetWorkItemQueue(CreatePoolWorkItemQueue(PoolLimits{3, 2, 600}));
    form->BuildComputerTree();
    auto *software = Find<TFrameAllSoftwareInformation>(*form, "FrameAllSoftwareInformation");
    ASSERT_TRUE(QTest::qWaitFor([software] { return !software->isBusy(); }, 30000));
    QSignalSpy refreshed(software, &TFrameAllSoftwareInformation::refreshed);

    form->TimerServiceTimer();
    // Those not given to the pool yet show "Processing" too.
    EXPECT_EQ(treeCaptions().filter(QStringLiteral("[Processing]")).size(), kCount);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->AllScansFinished(); }, 120000)) << logText().toStdString();

    EXPECT_EQ(treeCaptions().filter(QStringLiteral("[Fail]")).size(), kCount);
    const QHash<QString, int> failures = FailuresByAddress(logText());
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(failures.value(AgentAddress(i)), 1) << AgentAddress(i).toStdString();
    EXPECT_FALSE(logText().contains(QLatin1String("Queue Error"))) << logText().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([software] { return !software->isBusy(); }, 30000));
    EXPECT_EQ(refreshed.count(), 1);
}

TEST_F(ScanPassPoolTest, SigtermDuringAPassSavesTheSettingsAndLogsTheEnd)
{
    createInventoryDatabase();
    constexpr int kCount = 300;
    addAgentComputers(kCount);
    mainConnection().close();
    // The program as it starts: its folder from the configuration, its settings file, this
    // machine's lock; the pass is started by "Retrieve Info" once the window is up.
    const qmtest::ProgramRunEnvironment run(folder->path());
    // Five agents take the connection and never answer: their scans are still running when the
    // signal comes.
    const int port = ClosedPort();
    std::vector<std::unique_ptr<QTcpServer>> silent;
    for (int i = 250; i < 255; ++i) {
        silent.push_back(std::make_unique<QTcpServer>());
        ASSERT_TRUE(silent.back()->listen(QHostAddress(AgentAddress(i)), quint16(port)));
    }
    writeSettings(QStringLiteral("AutoUpdatePC=0\nInitStart=0\n[Connection]\nTCPPort=%1\nTCPReadTimeout=600000\n")
                      .arg(port));
    const QString iniBefore = qmtest::ReadTextFile(IniFilePath);

    bool passStarted = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QAction *retrieve = FormMenu ? FormMenu->findChild<QAction *>(QStringLiteral("ActionRetrievePCInfo")) : nullptr;
        if (!passStarted && retrieve && retrieve->isEnabled()) {
            passStarted = true;
            retrieve->trigger();
        } else if (passStarted && FailuresByAddress(logText()).size() >= 50) {
            driver.stop();
            std::raise(SIGTERM);
        }
    });
    driver.start(20);
    // Should the signal never end the program, the test ends it rather than hang.
    QTimer::singleShot(120000, [] { RequestTerminate(); });
    EntryOptions options;
    options.createMainWindow = [] {
        auto *window = new TFormMenu;
        window->ShutdownWaitMs = 60000;   // the scans end on the stop request, long before
        return window;
    };
    const int exitCode = RunQuillmarkServer(options);
    const bool endingOnSignal = EndingOnSignal();

    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(endingOnSignal);
    const QString ini = qmtest::ReadTextFile(IniFilePath);
    EXPECT_NE(ini, iniBefore);
    EXPECT_TRUE(ini.contains(QStringLiteral("[Quillmark Backup File]")));
    // The end is the log's last line: nothing of the pass is reported after it, and no scan
    // came back twice or was refused.
    const QString log = logText();
    EXPECT_TRUE(log.endsWith(QStringLiteral("[INFO] Application stops.\n"))) << log.right(400).toStdString();
    const QHash<QString, int> failures = FailuresByAddress(log);
    EXPECT_GE(failures.size(), 50);
    for (int i = 250; i < 255; ++i)
        EXPECT_FALSE(failures.contains(AgentAddress(i)));
    for (auto it = failures.begin(); it != failures.end(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    EXPECT_FALSE(log.contains(QLatin1String("Queue Error")));
}
