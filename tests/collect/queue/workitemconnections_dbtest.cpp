// The work items' connections against a server that takes 20 clients: many items at once are
// all stored, a refused connect is tried again, an item that never gets a connection fails
// with the database text and names its computer in a detail line, and a stop request ends an
// item that waits for a slot.

#include "collect/itemconnectiongate.h"

#include "collect/agent/threadtcpreceiver.h"
#include "collect/import/threadxmlloading.h"

#include "collect/inventory/inventoryfixture.h"
#include "support/fakeagent.h"
#include "support/qstringprint.h"
#include "support/testdb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace qm;
using std::chrono::milliseconds;

namespace {

// max_connections is set to this for each test. The gate then gets 20 minus the connections kept
// for the rest of the program.
constexpr int ServerConnections = 20;

// Waits until `done` holds; false after a minute (the test then fails instead of hanging).
bool WaitUntil(const std::function<bool()> &done)
{
    // 6000 rounds of 10 ms come to about a minute; done is checked once more after the last pause.
    for (int i = 0; i < 6000; ++i) {
        if (done())
            return true;
        QThread::msleep(10);
    }
    return done();
}

// Runs work items each on a thread of its own, as the pool does.
class ItemThreads
{
public:
    // The thread holds a reference to the item, so each item must outlive the ItemThreads running
    // it.
    void start(CollectWorkItem &item)
    {
        m_threads.emplace_back(QThread::create([&item] { item.Execute(); }));
        m_threads.back()->start();
    }
    // Only valid after at least one start.
    QThread &last() { return *m_threads.back(); }
    bool join()
    {
        bool all = true;
        for (const auto &thread : m_threads)
            all = thread->wait(120000) && all;
        return all;
    }
    // Joining here keeps an early failed assertion from destroying a QThread that still runs.
    ~ItemThreads() { join(); }

private:
    std::vector<std::unique_ptr<QThread>> m_threads;
};

class ItemConnectionGateTest : public qmtest::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
        ASSERT_TRUE(files.isValid());
        // The server-wide limit and the retry pauses both outlast the test, so they are saved here
        // and put back in TearDown.
        m_oldLimit = db->value(QStringLiteral("select @@global.max_connections"));
        db->exec(QStringLiteral("set global max_connections=%1").arg(ServerConnections));
        m_oldPauses = ItemConnectRetryPauses();
    }

    void TearDown() override
    {
        // The fillers are freed first, so the server has connections again before the global limit
        // is restored.
        fillers.clear();
        // ItemConnections() is one gate for the whole process, so a capacity set by one test would
        // carry into the next.
        ItemConnections().setCapacity(DefaultItemConnections);
        SetItemConnectRetryPauses(m_oldPauses);
        db->exec(QStringLiteral("set global max_connections=%1").arg(m_oldLimit));
        DatabaseTest::TearDown();
    }

    // Takes every connection the server has left; the last connect was refused with 1040.
    void fillServer()
    {
        for (;;) {
            auto connection = std::make_unique<DbConnection>();
            try {
                connection->open(qmtest::TestDbSettings());
            } catch (const DbError &e) {
                // 1040 is the server's Too many connections refusal, the text a later test
                // expects.
                ASSERT_EQ(e.code(), 1040u) << e.what();
                return;
            }
            fillers.push_back(std::move(connection));
            // Bounds the loop should the server never refuse.
            ASSERT_LE(fillers.size(), std::size_t(ServerConnections + 1));
        }
    }

    std::unique_ptr<ThreadTCPReceiver> agentScan(int computerId, const qmtest::FakeAgent &agent)
    {
        const DbSettings settings = qmtest::TestDbSettings(QStringLiteral("zelvar_db"));
        return std::make_unique<ThreadTCPReceiver>(
            QStringLiteral("Product"), computerId, nullptr, QStringLiteral("127.0.0.1"), agent.port(),
            files.path() + QLatin1Char('/'), QStringLiteral("QuillMk_"), 2000, 2000, settings.host, settings.port,
            settings.database, settings.user, settings.password, QString(), 0, 0);
    }

    static void script(qmtest::FakeAgent &agent, const QByteArray &name)
    {
        agent.addScript(qmtest::AgentScript::RefreshReply());
        agent.addScript(qmtest::AgentScript::Reply(qmtest::MakeAgentReply(name), agenttest::AllSectionsDocument(QString::fromLatin1(name))));
    }

    QString currentRows(int computerId)
    {
        // "1" means the computer's bios was stored exactly once as its current row.
        return db->value(QStringLiteral("select count(*) from zelvar_db.ci_bios where _computer_id=%1 and _mostupdate=1")
                             .arg(computerId));
    }

    QTemporaryDir files;
    std::vector<std::unique_ptr<DbConnection>> fillers;

private:
    QString m_oldLimit;
    std::vector<milliseconds> m_oldPauses;
};

} // namespace

TEST_F(ItemConnectionGateTest, ManyItemsAtOnceAreAllStored)
{
    // Sized as at start-up, four connections kept for the rest of the program.
    ASSERT_EQ(SizeItemConnectionGate(mainConnection(), 4), ServerConnections - 4);

    constexpr int Imports = 60;
    std::vector<std::unique_ptr<ThreadXMLLoading>> items;
    const DbSettings settings = qmtest::TestDbSettings(QStringLiteral("zelvar_db"));
    for (int i = 0; i < Imports; ++i) {
        const QString name = QStringLiteral("pc%1.xml").arg(i);
        QFile file(files.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(agenttest::AllSectionsDocument(name).replace(
            "<IP_Address>127.0.0.1</IP_Address>", QStringLiteral("<IP_Address>127.0.1.%1</IP_Address>").arg(i + 1).toUtf8()));
        file.close();
        items.push_back(std::make_unique<ThreadXMLLoading>(QStringLiteral("Product"), files.path() + QLatin1Char('/'),
                                                           name, settings.host, settings.port, settings.database,
                                                           settings.user, settings.password, QString()));
    }

    // The stores wait at their turnover until every item holds a connection or waits for one.
    db->exec(QStringLiteral("lock tables zelvar_db.ci_operatingsystem write"));
    ItemThreads threads;
    for (auto &item : items)
        threads.start(*item);
    // Full means 16 items hold a connection and the other 44 wait for one.
    const bool full = WaitUntil([] {
        return ItemConnections().inUse() == ServerConnections - 4
               && ItemConnections().waiting() == Imports - (ServerConnections - 4);
    });
    // Unlocked before the assert, so a failed wait doesn't leave the threads blocked on the lock
    // while they are joined.
    db->exec(QStringLiteral("unlock tables"));
    ASSERT_TRUE(full) << ItemConnections().inUse() << " in use, " << ItemConnections().waiting() << " waiting";
    ASSERT_TRUE(threads.join());

    for (const auto &item : items) {
        const WorkItemOutcome outcome = item->Outcome();
        EXPECT_TRUE(outcome.success) << outcome.errorText.toStdString();
        EXPECT_EQ(currentRows(outcome.computerId), QStringLiteral("1")) << outcome.ip.toStdString();
    }
    EXPECT_EQ(db->value(QStringLiteral("select count(*) from zelvar_db.computer")), QString::number(Imports));
    EXPECT_EQ(ItemConnections().inUse(), 0);
}

TEST_F(ItemConnectionGateTest, ARefusedConnectIsTriedAgain)
{
    fillServer();
    // The refusal counter is shared by the whole process, so only its growth from here counts.
    const int refusals = ItemConnectRefusals();
    bool opened = false;
    QString failure;
    std::unique_ptr<QThread> item(QThread::create([&] {
        DbConnection connection;
        connection.setSettings(qmtest::TestDbSettings());
        try {
            OpenItemConnection(connection);
            opened = connection.isOpen();
        } catch (const DbError &e) {
            failure = e.message();
        }
        connection.close();
        EndDatabaseThread();
    }));
    item->start();
    // Once the item has been refused, one connection is freed, and its retry must then succeed.
    ASSERT_TRUE(WaitUntil([&] { return ItemConnectRefusals() > refusals; }));
    fillers.pop_back();
    ASSERT_TRUE(item->wait(60000));
    EXPECT_TRUE(opened) << failure.toStdString();
    EXPECT_EQ(ItemConnections().inUse(), 0);
}

TEST_F(ItemConnectionGateTest, AnItemThatGetsNoConnectionNamesItsComputer)
{
    db->exec(QStringLiteral("insert into zelvar_db.computer (__id,_ip,_method,_status) values (7,'127.0.0.1','tcp',1)"));
    // Two 1 ms pauses mean three connects, one before each pause and one after, matching the 3
    // refusals checked below.
    SetItemConnectRetryPauses({milliseconds(1), milliseconds(1)});
    qmtest::FakeAgent agent;
    script(agent, "pc7");
    // The item is built before fillServer; after it the server refuses every further connect.
    const std::unique_ptr<ThreadTCPReceiver> item = agentScan(7, agent);
    fillServer();
    const int refusals = ItemConnectRefusals();
    item->Execute();
    // Freed at once, so the checks below and later tests find connections.
    fillers.clear();

    const WorkItemOutcome outcome = item->Outcome();
    EXPECT_FALSE(outcome.success);
    // The error names the database's address and port; the detail line names the agent's.
    EXPECT_EQ(outcome.errorText, QStringLiteral("[127.0.0.1:") + qmtest::TestDbPortText()
                                     + QStringLiteral(" Database Error:Too many connections]"));
    EXPECT_EQ(outcome.detailText, QStringLiteral("[127.0.0.1:%1 Database Detail:The inventory of this computer was not "
                                                 "stored.]")
                                      .arg(agent.port()));
    EXPECT_EQ(ItemConnectRefusals() - refusals, 3);
    EXPECT_EQ(currentRows(7), QStringLiteral("0"));
    EXPECT_EQ(ItemConnections().inUse(), 0);
}

TEST_F(ItemConnectionGateTest, AStopRequestEndsAnItemWaitingForASlot)
{
    db->exec(QStringLiteral("insert into zelvar_db.computer (__id,_ip,_method,_status) values (7,'127.0.0.1','tcp',1)"));
    ItemConnections().setCapacity(1);
    // The test thread takes the only slot, so the item has to wait for it.
    ASSERT_TRUE(ItemConnections().acquire());
    qmtest::FakeAgent agent;
    script(agent, "pc7");
    const std::unique_ptr<ThreadTCPReceiver> item = agentScan(7, agent);
    ItemThreads threads;
    threads.start(*item);
    const bool waiting = WaitUntil([] { return ItemConnections().waiting() == 1; });
    threads.last().requestInterruption();
    ASSERT_TRUE(threads.join());
    // The slot is given back before the assert, so the shared gate is empty even when the wait
    // failed.
    ItemConnections().release();
    ASSERT_TRUE(waiting);

    EXPECT_EQ(item->Outcome().errorText, QStringLiteral("[127.0.0.1:") + qmtest::TestDbPortText()
                                             + QStringLiteral(" Database Error:The scan was stopped.]"));
    EXPECT_EQ(currentRows(7), QStringLiteral("0"));
    EXPECT_EQ(ItemConnections().inUse(), 0);
}
