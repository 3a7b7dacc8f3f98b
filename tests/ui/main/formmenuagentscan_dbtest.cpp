// The agent scan through the whole program: the main window queues a "tcp" computer on the
// real pool, the item talks to a fake agent on loopback and stores into the test database, and
// the computer's node goes from Processing to Success.

#include "collect/inventory/removecontrolchars.h"
#include "collect/agent/threadtcpreceiver.h"
#include "collect/inventory/inventorysections.h"
#include "ui/main/mainwindowdbtest.h"

#include "collect/inventory/inventoryfixture.h"
#include "support/fakeagent.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

using namespace qm;
using namespace qmtest;

namespace {

// One record of every section, with control bytes between the elements and inside values.
QByteArray AgentDocument()
{
    QByteArray bytes = agenttest::AllSectionsDocument(QStringLiteral("v"));
    // The test later expects ci_bios to hold plain "v1", so these control bytes must be removed
    // before the caption is stored.
    bytes.replace("<Caption>v1</Caption>", "<Caption>\x01v1\x1a</Caption>\x1f");
    return bytes;
}

class AgentScanWindowTest : public MainWindowDbTest
{
protected:
    void SetUp() override
    {
        MainWindowDbTest::SetUp();
        // Shortens the agent scan's refresh wait for this fixture; TearDown puts RefreshWaitTime
        // back so later tests run with the usual wait.
        SetAgentScanRefreshWait(200);
    }
    void TearDown() override
    {
        SetAgentScanRefreshWait(RefreshWaitTime);
        MainWindowDbTest::TearDown();
    }
};

} // namespace

TEST_F(AgentScanWindowTest, ATcpComputerIsScannedThroughItsAgent)
{
    createInventoryDatabase();
    const QByteArray document = AgentDocument();
    FakeAgent agent;
    // The fake agent answers in script order: first the refresh, then the scan reply carrying the
    // document.
    agent.addScript(AgentScript::RefreshReply());
    agent.addScript(AgentScript::Reply(MakeAgentReply("agentpc"), document));

    QTemporaryDir backup;
    ASSERT_TRUE(backup.isValid());
    const QString folder = backup.path() + QLatin1Char('/');
    // Points the TCP port at the fake agent, the backup folder at the temporary directory and the
    // database at the test server.
    WriteTextFile(IniFilePath, QStringLiteral("[System]\nAutoUpdatePC=0\nInitStart=0\n[Connection]\nTCPPort=%1\n"
                                              "TCPConnectionTimeout=2000\nTCPReadTimeout=2000\n"
                                              "[Quillmark Backup File]\nFilenamePath=%2\nFilename=QuillMk_\n"
                                              "[Database]\nHost=127.0.0.1\nPort=%3\nDBUsername=root\nDBPassword=\n")
                                   .arg(agent.port())
                                   .arg(folder, TestDbPortText()));
    const int id = addComputer(QStringLiteral("127.0.0.1"), 0, 1, QStringLiteral("tcp"));
    // Two earlier BIOS rows, one marked as most recent, let the test check how the scan ages
    // existing rows.
    db->exec(QStringLiteral("insert into zelvar_db.ci_bios (_computer_id,_Caption,_mostupdate) values "
                            "(%1,'older',0),(%1,'previous',1)").arg(id));

    createForm(false);
    // The agent listens on loopback; this machine's own address is another one (it would be
    // 127.0.0.1 too on a host with loopback only, and the node would say "localhost").
    qm::ServerIPAddress = qm::LocalIPAddress = QStringLiteral("10.0.0.2");
    form->TimerInitTimer();
    ASSERT_NE(select(QStringLiteral("127.0.0.1 [Active]")), nullptr) << treeCaptions().join('|').toStdString();
    Find<QAction>(*form, "RetrievePCInfo")->trigger();
    // Index 1 is the first node after "ALL PC", where a computer with group 0 sits; the node must
    // show Processing right after the trigger.
    EXPECT_EQ(treeCaptions().value(1), QStringLiteral("127.0.0.1 [Processing]"));

    QDeadlineTimer deadline(std::chrono::minutes(2));
    // Processing events lets the pool's completion reach the window; the two-minute deadline keeps
    // a hung scan from blocking the run forever.
    while (treeCaptions().value(1) == QLatin1String("127.0.0.1 [Processing]") && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        QThread::msleep(10);
    }
    ASSERT_EQ(treeCaptions().value(1), QStringLiteral("127.0.0.1 [Success]")) << logText().toStdString();

    // Each inventory section must end with exactly one most-recent row for the computer.
    for (const InventorySection &section : InventorySections()) {
        EXPECT_EQ(db->value(QStringLiteral("select count(*) from zelvar_db.%1 where _computer_id=%2 and _mostupdate=1")
                                .arg(section.table)
                                .arg(id)),
                  QStringLiteral("1"))
            << section.table.toStdString();
    }
    // Only "previous" and "v1" remain, in that order: the "older" row is gone, "previous" now
    // sorts first as the aged row, and the scanned caption arrived without its control bytes.
    EXPECT_EQ(db->column(QStringLiteral("select _Caption from zelvar_db.ci_bios where _computer_id=%1 order by _mostupdate")
                             .arg(id)),
              (QStringList{QStringLiteral("previous"), QStringLiteral("v1")}));
    // These values come from the reply built by MakeAgentReply; the name is stored upper-cased as
    // AGENTPC.
    EXPECT_EQ(db->value(QStringLiteral("select concat_ws('|',_computer_name,_current_username,_cpu_number,"
                                       "_physical_total_memory,_hd_number,_hd_space,_hd_freespace) from zelvar_db.computer "
                                       "where __id=%1").arg(id)),
              QStringLiteral("AGENTPC|alice|2|8589934592|1|512110190592|123456789012"));

    // The received document is kept as a backup named from the configured prefix and the
    // lower-case computer name.
    QFile received(folder + QStringLiteral("QuillMk_agentpc.xml"));
    ASSERT_TRUE(received.open(QIODevice::ReadOnly));
    const QByteArray kept = received.readAll();
    // Every byte value that KeepsByte rejects must be absent from the kept file.
    for (int byte = 0; byte < 256; ++byte) {
        if (!KeepsByte(static_cast<unsigned char>(byte))) {
            EXPECT_FALSE(kept.contains(char(byte))) << byte;
        }
    }
    // The backup folder holds only this one file, so the scan wrote no other copies.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("QuillMk_agentpc.xml")});
}
