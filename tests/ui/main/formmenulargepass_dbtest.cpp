// A scan pass over more computers than the window handles in one turn of its event loop: the
// window goes on answering between the parts of the pass, a pass asked for meanwhile follows
// it, and outcomes that come back before the pass has ended leave the refresh to the last one.

#include "core/messages.h"
#include "ui/main/mainwindowdbtest.h"
#include "ui/views/frameallsoftware.h"
#include "ui/views/placeholderview.h"

#include <QHash>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qm;
using qmtest::Find;
using qmtest::MainWindowDbTest;
using qmtest::ScanOutcome;

TEST_F(MainWindowDbTest, APassOverThousandsOfComputersLetsTheWindowRunBetweenItsParts)
{
    createInventoryDatabase();
    // Agent computers; the last hundred have their method in capitals, which queues nothing.
    constexpr int kComputers = 2500;
    constexpr int kScanned = 2400;
    db->exec(QStringLiteral("INSERT INTO zelvar_db.computer (_ip,_comp,_namespace,_method,_status) "
                            "SELECT CONCAT('10.2.',seq DIV 250,'.',seq MOD 250),'','root\\\\CIMV2',"
                            "IF(seq>%1,'TCP','tcp'),1 FROM mysql.seq_1_to_%2")
                 .arg(kScanned)
                 .arg(kComputers));
    createForm();
    form->BuildComputerTree();
    auto *software = Find<TFrameAllSoftwareInformation>(*form, "FrameAllSoftwareInformation");
    ASSERT_TRUE(QTest::qWaitFor([software] { return !software->isBusy(); }, 30000));
    QSignalSpy refreshed(software, &TFrameAllSoftwareInformation::refreshed);
    const auto shown = [this](const char *state) {
        return int(treeCaptions().filter(QStringLiteral("[%1]").arg(QLatin1String(state))).size());
    };
    const auto failAll = [this](const QList<WorkItemRequest> &requests) {
        for (const WorkItemRequest &request : requests) {
            const QString failure = QStringLiteral("[%1:8099 TCP Connection Error:refused]").arg(request.address);
            form->WorkItemDone(ScanOutcome(request.kind, request.computerId, request.address, false, failure));
        }
    };

    // Something the window has to do while the pass is under way.
    qsizetype queuedMeanwhile = -1;
    QTimer::singleShot(0, [&] { queuedMeanwhile = queue->requests.size(); });
    form->TimerServiceTimer();
    // "Retrieve Info" again at once: that pass follows the first.
    form->TimerServiceTimer();
    // The scans handed out so far come back before the pass has ended.
    const QList<WorkItemRequest> first = queue->requests;
    failAll(first);
    EXPECT_FALSE(form->AllScansFinished());

    // The first pass hands out the rest; the second one scans again the computers whose scans
    // came back, and no computer twice at once. Both have ended when the second has reached the
    // last rows (each pass logs why it queues nothing for them).
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return logText().count(QLatin1String("unknown retrieve method")) == 2 * (kComputers - kScanned); },
        60000));
    EXPECT_EQ(queue->requests.size(), kScanned + first.size());
    EXPECT_EQ(shown("Processing"), kScanned);
    EXPECT_GT(queuedMeanwhile, 0);
    EXPECT_LT(queuedMeanwhile, kScanned);
    QHash<QString, int> scans;
    for (const WorkItemRequest &request : queue->requests)
        scans[request.address] += 1;
    EXPECT_EQ(scans.size(), kScanned);
    int scannedTwice = 0;
    for (const WorkItemRequest &request : first)
        scannedTwice += scans.value(request.address) == 2 ? 1 : 0;
    EXPECT_EQ(scannedTwice, first.size());
    EXPECT_EQ(shown("Fail"), kComputers - kScanned);
    EXPECT_EQ(refreshed.count(), 0);

    // The views are refreshed once, after the last outcome.
    failAll(queue->requests.mid(first.size()));
    EXPECT_TRUE(form->AllScansFinished());
    ASSERT_TRUE(QTest::qWaitFor([software] { return !software->isBusy(); }, 30000));
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_EQ(shown("Fail"), kComputers);
    EXPECT_TRUE(boxes->boxes.isEmpty()) << boxes->texts().join('\n').toStdString();
}

TEST_F(MainWindowDbTest, OutcomesThatComeBackDuringAPassRefreshTheViewsWhenItEnds)
{
    createInventoryDatabase();
    // The agent computers come first; the many after them queue nothing (a method in capitals),
    // so that the last scan comes back before the pass has reached its last rows.
    db->exec(QStringLiteral("INSERT INTO zelvar_db.computer (_ip,_comp,_namespace,_method,_status) "
                            "SELECT CONCAT('10.4.',seq DIV 250,'.',seq MOD 250),'','root\\\\CIMV2',"
                            "IF(seq>300,'TCP','tcp'),1 FROM mysql.seq_1_to_2500"));
    struct Case
    {
        const char *what;
        bool failing;     // the rebuild of the software counts fails
        int rebuilds;
    };
    const Case cases[] = {{"the views are refreshed", false, 1}, {"the refresh fails", true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        createForm();
        auto *software = c.failing ? new TFailingSoftwareView
                                   : new TPlaceholderView(QStringLiteral("FrameAllSoftwareInformation"));
        form->SetInventoryView(InventoryViewSlot::AllSoftware, software);
        form->BuildComputerTree();
        boxes->boxes.clear();
        const qsizetype unknownBefore = logText().count(QLatin1String("unknown retrieve method"));

        form->TimerServiceTimer();
        ASSERT_EQ(queue->requests.size(), 300);
        for (const WorkItemRequest &request : queue->requests)
            form->WorkItemDone(ScanOutcome(request.kind, request.computerId, request.address, true));
        EXPECT_FALSE(form->AllScansFinished());

        // The pass has ended once it has reached the last rows.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return logText().count(QLatin1String("unknown retrieve method")) - unknownBefore == 2200; }, 60000));
        EXPECT_TRUE(form->AllScansFinished());
        EXPECT_EQ(software->RebuildCount, c.rebuilds);
        const QStringList expectedBoxes = c.failing ? QStringList{QString::fromUtf8(ERR00403)} : QStringList();
        EXPECT_EQ(boxes->texts(), expectedBoxes);
        EXPECT_EQ(logText().contains(QStringLiteral("[ERROR] ") + QString::fromUtf8(ERR00403)), c.failing);
    }
}
