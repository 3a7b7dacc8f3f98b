/*
 * Checks the agent scan work item against a test database: it asks an agent first for a refresh
 * and then for the XML inventory, writes the cleaned document into a folder and stores it as the
 * computer's newest generation of rows. ScriptedTransport stands in for the TCP client and plays
 * one scripted connection per connect, so connect failures, short replies and broken streams can
 * be chosen case by case. FakeAgent serves the same exchanges over real sockets. The fixture
 * builds the inventory database, seeds computers 7 and 8, gives each test an empty temporary
 * folder and records the scan's pauses instead of waiting. Tests compare the error text, the count
 * of connects, the files left in the folder and a snapshot of every inventory row taken before the
 * scan.
 */
#include "collect/agent/threadtcpreceiver.h"
#include "collect/agent/agentclient.h"
#include "collect/inventory/removecontrolchars.h"
#include "collect/inventory/inventorysections.h"

#include "collect/inventory/inventoryfixture.h"
#include "support/fakeagent.h"
#include "support/filesizelimit.h"
#include "support/testdb.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace qm;
using qmtest::AgentScript;
using qmtest::FakeAgent;
using qmtest::MakeAgentReply;

namespace {

// The scanned computer: it matches the seeded computer row with __id 7, and count() looks at its
// rows unless told otherwise.
constexpr int Id = 7;
const QString AgentHost = QStringLiteral("10.9.8.7");   // scripted: nothing is ever sent there
constexpr int AgentPort = 8099;
// The received file is named Prefix, then the name in the agent's reply, then ".xml":
// MakeAgentReply("pc") leads to QuillMk_pc.xml in the folder.
const QString Prefix = QStringLiteral("QuillMk_");

// One connection of a scripted agent.
struct Scripted
{
    // Ok connects; Unconnected returns without an error but leaves connected() false; SocketError
    // and Timeout throw from the connect itself, with the kinds the scan reports as ERR10003 and
    // ERR10004.
    enum class Connect { Ok, Unconnected, SocketError, Timeout };
    Connect connect = Connect::Ok;
    // readExactly serves slices of this, so cutting it short, as the shortReply case does, makes
    // the reply read fail.
    QByteArray reply = MakeAgentReply("pc");
    // Handed to the scan's sink in one piece; an empty payload stands for an agent that sends
    // nothing.
    QByteArray payload;
    std::optional<QString> streamFailure;   // raised after the payload
};

// A TCP client that plays scripted connections, one per connect, and never touches a socket.
class ScriptedTransport : public AgentTransport
{
public:
    // connects points at the fixture's counter, so the count outlives the transport, which the
    // scan has dropped by the time Execute returns.
    ScriptedTransport(QList<Scripted> script, int *connects) : m_script(std::move(script)), m_connects(connects) {}

    void connectToAgent(int) override
    {
        // Cleared first so that an Unconnected or throwing connect reports not connected.
        m_connected = false;
        // QList::value gives a default Scripted past the end of the script, so any extra connect
        // plays an Ok connect with the "pc" reply and no payload.
        m_current = m_script.value(m_next++);
        // Counted before any throw, so a refused connect still counts as one attempt.
        ++*m_connects;
        switch (m_current.connect) {
        case Scripted::Connect::SocketError:
            throw AgentError(AgentError::Kind::SocketError, QStringLiteral("Connection refused"));
        case Scripted::Connect::Timeout:
            throw AgentError(AgentError::Kind::ConnectTimeout, QStringLiteral("timed out"));
        case Scripted::Connect::Unconnected:
            return;
        case Scripted::Connect::Ok:
            m_connected = true;
        }
    }
    bool connected() const override { return m_connected; }
    void writeLine(const QByteArray &) override {}
    // Always reads from the start of the reply, so each call gets the same first n bytes; it fails
    // only when the reply holds fewer than n.
    QByteArray readExactly(int n) override
    {
        if (m_current.reply.size() < n)
            throw AgentError(AgentError::Kind::Other, QStringLiteral("Connection closed by the agent."));
        return m_current.reply.left(n);
    }
    // The payload arrives whole and then the scripted failure is raised, as when a transfer breaks
    // after some data came in; without a failure the stream ends as if the agent closed normally.
    void readUntilClosed(const Sink &sink) override
    {
        sink(m_current.payload.constData(), m_current.payload.size());
        if (m_current.streamFailure)
            throw AgentError(AgentError::Kind::Other, *m_current.streamFailure);
    }
    void disconnect() override { m_connected = false; }

private:
    QList<Scripted> m_script;
    Scripted m_current;
    qsizetype m_next = 0;
    bool m_connected = false;
    int *m_connects;
};

class ThreadTCPReceiverTest : public qmtest::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
        ASSERT_TRUE(backup.isValid());
        // Received files land here; the trailing slash lets tests build paths as folder plus file
        // name.
        folder = backup.path() + QLatin1Char('/');
        // Computer 7 starts as 'before' and 'nobody' so a store can be seen replacing its name and
        // user; computer 8 is a second computer the scans of 7 must leave alone.
        db->exec(QStringLiteral("insert into zelvar_db.computer (__id,_ip,_computer_name,_current_username,_method,_status) "
                                "values (7,'127.0.0.1','before','nobody','tcp',1),(8,'10.0.0.8','EIGHT','carol','tcp',1)"));
    }

    // With a null client the scan reaches host and port itself, as the FakeAgent tests show; the
    // last argument records each pause in pauses instead of sleeping, and 150 is the pause the
    // tests expect after a connected refresh.
    std::unique_ptr<ThreadTCPReceiver> item(std::unique_ptr<AgentTransport> client, const QString &host, int port,
                                            const DbSettings &db = qmtest::TestDbSettings(QStringLiteral("zelvar_db")))
    {
        return std::make_unique<ThreadTCPReceiver>(
            QStringLiteral("Product"), Id, std::move(client), host, port, folder, Prefix, 2000, 400, db.host, db.port,
            db.database, db.user, db.password, QStringLiteral("/opt/quillmark/dll/dbexpmda.dll"), 0, 150,
            [this](int ms) { pauses.append(ms); });
    }

    // A scan over a ScriptedTransport that counts its connects in the fixture's connects.
    std::unique_ptr<ThreadTCPReceiver> scripted(const QList<Scripted> &script,
                                                const DbSettings &db = qmtest::TestDbSettings(QStringLiteral("zelvar_db")))
    {
        return item(std::make_unique<ScriptedTransport>(script, &connects), AgentHost, AgentPort, db);
    }

    // Rows of one table for a computer and one value of _mostupdate: after a store the newest
    // document's rows carry 1 and the document before carry 0.
    int count(const QString &table, int generation, int computerId = Id)
    {
        return this->db->value(QStringLiteral("select count(*) from zelvar_db.%1 where _computer_id=%2 and _mostupdate=%3")
                                   .arg(table)
                                   .arg(computerId)
                                   .arg(generation))
            .toInt();
    }

    // Every row of computer and of each inventory table, each prefixed with its table name, so
    // equal snapshots before and after a scan show it wrote nothing anywhere.
    QStringList inventoryRows()
    {
        QStringList rows = db->rows(QStringLiteral("select * from zelvar_db.computer order by __id"));
        for (const QString &table : InventoryTableList(true))
            rows += db->rows(QStringLiteral("select '%1',t.* from zelvar_db.%1 t order by __id").arg(table));
        return rows;
    }

    // An unreadable file reads as "<missing>", which never equals a document, so a deleted file
    // fails a check rather than passing as empty.
    QByteArray read(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Removed with its content when the fixture is destroyed, so no test sees another test's
    // files.
    QTemporaryDir backup;
    QString folder;
    // The pauses the scan asked for, in milliseconds and in order.
    QList<int> pauses;
    int connects = 0;
};

// Only the port changes, to qmtest::RefusedPort(), so the database connect fails while the other
// settings stay valid.
DbSettings DeadDatabase()
{
    DbSettings settings = qmtest::TestDbSettings(QStringLiteral("zelvar_db"));
    settings.port = QString::number(qmtest::RefusedPort());
    return settings;
}

} // namespace

TEST_F(ThreadTCPReceiverTest, OutcomeOfEveryCourse)
{
    const QByteArray document = agenttest::AllSectionsDocument();
    const Scripted ok;
    Scripted file;
    file.payload = document;
    Scripted unconnected;
    unconnected.connect = Scripted::Connect::Unconnected;
    Scripted refused;
    refused.connect = Scripted::Connect::SocketError;
    Scripted timeout;
    timeout.connect = Scripted::Connect::Timeout;
    Scripted shortReply;
    // 100 bytes are fewer than the scan reads, so the refresh fails with "Connection closed by the
    // agent.".
    shortReply.reply = MakeAgentReply("pc").left(100);
    Scripted stalled = file;
    // Half the document, then a failure whose text is wrapped in CR and LF; the case expects "Read
    // timed out." alone, with no line break in the error text.
    stalled.payload = document.left(document.size() / 2);
    stalled.streamFailure = QStringLiteral("\r\n Read timed out.\n");
    Scripted hostile = file;
    // A name with a path part is refused as an invalid agent reply, and nothing is stored.
    hostile.reply = MakeAgentReply("../pc");
    Scripted broken = file;
    // The Computer element is never closed, so the document is not well-formed.
    broken.payload = "<config><Computer></config>";
    Scripted deep = file;
    // 100000 nested v elements, far beyond the 64 levels the error text names.
    deep.payload = "<config><BIOS>" + QByteArray("<v>").repeated(100000) + QByteArray("</v>").repeated(100000)
                   + "</BIOS></config>";
    Scripted unreadable = file;   // its second record cannot be carried over on its own
    unreadable.payload = document;
    // The doctype gains an external DTD, and an added second BIOS record holds an entity reference
    // the document does not declare.
    unreadable.payload.replace("<!DOCTYPE data>", "<!DOCTYPE data SYSTEM \"inventory.dtd\">");
    unreadable.payload.replace("</config>", "<BIOS no=\"2\"><Caption>&a--b;</Caption></BIOS></config>");
    // Proves the doctype replacement matched; otherwise the case would only exercise the added
    // record.
    ASSERT_TRUE(unreadable.payload.contains("SYSTEM"));

    const QString tcp = QStringLiteral("[10.9.8.7:8099");
    const QString database = QStringLiteral("[127.0.0.1:") + qmtest::TestDbPortText() + QStringLiteral(" Database Error:");
    // Appended when no received file could be loaded, after a file exchange that failed or never
    // ran.
    const QString loading1 = QStringLiteral(" [Loading XML Error:ERR10001]");
    const struct
    {
        const char *course;
        QList<Scripted> script;
        int connects;
        bool stored;
        QString text;   // ending in "..." : the beginning of the text
    } cases[] = {
        {"both exchanges and the store", {ok, file}, 2, true, QString()},
        {"refresh unconnected", {unconnected, file}, 2, true, tcp + QStringLiteral(" TCP Connection Refresh Error]")},
        {"file unconnected", {ok, unconnected}, 2, false, tcp + QStringLiteral(" TCP Connection File Error]") + loading1},
        {"refresh refused", {refused, file}, 1, false,
         tcp + QStringLiteral(" TCP Connection Error:ERR10003 Invalid Host/IP]") + loading1},
        {"refresh connect time-out", {timeout, file}, 1, false,
         tcp + QStringLiteral(" TCP Connection Error:ERR10004 Invalid Port]") + loading1},
        {"short refresh reply", {shortReply, file}, 1, false,
         tcp + QStringLiteral(" TCP Connection Error:Connection closed by the agent.]") + loading1},
        {"refresh unconnected, file refused", {unconnected, refused}, 2, false,
         tcp + QStringLiteral(" TCP Connection Error:ERR10003 Invalid Host/IP]") + loading1},
        {"hostile name", {ok, hostile}, 2, false, tcp + QStringLiteral(" TCP Connection Error:Invalid agent reply]") + loading1},
        {"stall after half the file", {ok, stalled}, 2, false,
         tcp + QStringLiteral(" TCP Connection Error:Read timed out.]") + database + QStringLiteral("...")},
        {"not well-formed", {ok, broken}, 2, false, database + QStringLiteral("...")},
        {"nested too deep", {ok, deep}, 2, false,
         database + QStringLiteral("The document is nested deeper than 64 elements. (line 1, column ...")},
        {"a record that cannot be read", {ok, unreadable}, 2, false, database + QStringLiteral("...")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.course);
        // A file left by an earlier case must not be loaded as this case's inventory.
        QFile::remove(folder + QStringLiteral("QuillMk_pc.xml"));
        const QStringList before = inventoryRows();
        connects = 0;
        pauses.clear();
        auto scan = scripted(c.script);
        scan->Execute();
        // Success means an empty error text: the "refresh unconnected" case stores its inventory
        // yet still fails on the refresh text.
        EXPECT_EQ(scan->FSuccess, c.text.isEmpty());
        // Texts ending in "..." have a variable tail such as a parser position, so only their
        // start, the closing bracket and the absence of line breaks are checked.
        if (c.text.endsWith(QLatin1String("..."))) {
            EXPECT_TRUE(scan->FErrorText.startsWith(c.text.chopped(3))) << scan->FErrorText.toStdString();
            EXPECT_TRUE(scan->FErrorText.endsWith(QLatin1Char(']'))) << scan->FErrorText.toStdString();
            EXPECT_FALSE(scan->FErrorText.contains(QLatin1Char('\n')));
        } else {
            EXPECT_EQ(scan->FErrorText.toStdString(), c.text.toStdString());
        }
        // A refresh whose connect throws ends the TCP side after one connect, while an unconnected
        // refresh still goes on to the file exchange, hence 2.
        EXPECT_EQ(connects, c.connects);
        // Whatever the course, the client is gone and the database connection closed once Execute
        // returns.
        EXPECT_EQ(scan->FTCPClient, nullptr);
        EXPECT_FALSE(scan->FDBConnection.isOpen());
        // Stored cases each find one BIOS row at generation 1: the row of the previous stored case
        // has moved to generation 0.
        if (c.stored)
            EXPECT_EQ(count(QStringLiteral("ci_bios"), 1), 1);
        else
            EXPECT_EQ(inventoryRows(), before);
        // Nothing is left beside the received file.
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.part"), QStringLiteral("temp_*")}, QDir::Files),
                  QStringList());
        // The pause follows a refresh that connected, also when its reply failed.
        const bool refreshConnected = c.script.first().connect == Scripted::Connect::Ok;
        // The refresh connected only when the first scripted connection is Ok; shortReply counts,
        // while refused, timed-out and unconnected refreshes do not.
        EXPECT_EQ(pauses, refreshConnected ? QList<int>{150} : QList<int>{});
    }
}

TEST_F(ThreadTCPReceiverTest, CleaningAndDatabaseFailures)
{
    Scripted file;
    file.payload = agenttest::AllSectionsDocument();
    const QStringList before = inventoryRows();

    const struct
    {
        const char *failure;
        const char *text;
    } cleaning[] = {
        {"EIdRemoveChar", " [Loading XML Error:ERR10001]"},
        {"EIdDeleteFile", " [Loading XML Error:ERR10002]"},
        {"EIdRenameFile", " [Loading XML Error:ERR10003]"},
    };
    // Both exchanges succeed, so the text is only the loading error, with the code each cleaning
    // failure maps to.
    for (const auto &c : cleaning) {
        auto scan = scripted({Scripted(), file});
        // Cleaner takes the place of the scan's file cleaning; after its throw nothing may reach
        // the database.
        scan->Cleaner = [&](const QString &, const QString &) { throw FileCleaningError(c.failure); };
        scan->Execute();
        EXPECT_FALSE(scan->FSuccess);
        EXPECT_EQ(scan->FErrorText.toStdString(), c.text);
    }
    EXPECT_EQ(inventoryRows(), before);

    // A database that does not answer, and one that refuses the password: host and port, never
    // the password; the cleaned file stays.
    DbSettings wrongPassword = qmtest::TestDbSettings(QStringLiteral("zelvar_db"));
    // A password with a distinctive marker, so the text can be searched for it.
    wrongPassword.password = QStringLiteral("s3cret-Pw");
    for (const DbSettings &settings : {DeadDatabase(), wrongPassword}) {
        Scripted unconnected;
        unconnected.connect = Scripted::Connect::Unconnected;
        auto scan = scripted({unconnected, file}, settings);
        scan->Execute();
        EXPECT_FALSE(scan->FSuccess);
        // The unconnected refresh comes first in the text, then the database part naming the
        // settings' port.
        const QString expected = QStringLiteral("[10.9.8.7:8099 TCP Connection Refresh Error][127.0.0.1:") + settings.port
                                 + QStringLiteral(" Database Error:");
        EXPECT_TRUE(scan->FErrorText.startsWith(expected)) << scan->FErrorText.toStdString();
        EXPECT_FALSE(scan->FErrorText.contains(QLatin1String("s3cret"))) << scan->FErrorText.toStdString();
        // The cleaned file is kept byte for byte although the store failed.
        EXPECT_EQ(read(folder + QStringLiteral("QuillMk_pc.xml")), file.payload);
    }
    EXPECT_EQ(inventoryRows(), before);
}

TEST_F(ThreadTCPReceiverTest, AFileThisScanDidNotReceiveIsNeverStored)
{
    // Another agent once named an empty file; this computer's agent cannot be reached.
    const QByteArray stale = agenttest::AllSectionsDocument(QStringLiteral("stale"), 1, QStringLiteral("STRANGER"));
    {
        // Nothing between the prefix and ".xml", as an empty agent name would give.
        QFile file(folder + QStringLiteral("QuillMk_.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(stale);
    }
    const QStringList before = inventoryRows();
    // No client and a port nobody listens on: the scan must report ERR10001 rather than load the
    // stale file of another computer.
    auto scan = item(nullptr, QStringLiteral("127.0.0.1"), qmtest::RefusedPort());
    scan->Execute();
    EXPECT_FALSE(scan->FSuccess);
    EXPECT_TRUE(scan->FErrorText.endsWith(QLatin1String(" TCP Connection Error:ERR10003 Invalid Host/IP] [Loading XML Error:ERR10001]")))
        << scan->FErrorText.toStdString();
    EXPECT_EQ(inventoryRows(), before);
    // The stale file is left as it was.
    EXPECT_EQ(read(folder + QStringLiteral("QuillMk_.xml")), stale);
}

TEST_F(ThreadTCPReceiverTest, ATransferThatFailsPartWayLeavesTheLastCompleteFileAndNothingElse)
{
    // The received file of the last complete transfer, whose inventory is stored already.
    const QString backup = folder + QStringLiteral("QuillMk_pc.xml");
    const QByteArray previous = agenttest::AllSectionsDocument(QStringLiteral("previous"));
    {
        QFile file(backup);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(previous);
    }
    Scripted stalled;
    // 5000 bytes of the document, then the agent stalls.
    stalled.payload = agenttest::AllSectionsDocument().left(5000);
    stalled.streamFailure = QStringLiteral("Read timed out.");
    Scripted whole;
    whole.payload = agenttest::AllSectionsDocument();
    // More than 8192 bytes, so the document cannot fit under the 4096-byte file size limit of the
    // second case.
    ASSERT_GT(whole.payload.size(), 8192);

    const QString tcp = QStringLiteral("[10.9.8.7:8099 TCP Connection Error:");
    const QString database = QStringLiteral("][127.0.0.1:") + qmtest::TestDbPortText() + QStringLiteral(" Database Error:");
    const struct
    {
        const char *course;
        Scripted file;
        rlim_t diskRoom;   // 0: no limit
        QString textStart;
        QString textPart;
    } cases[] = {
        {"the agent stalls", stalled, 0, tcp + QStringLiteral("Read timed out.") + database, QString()},
        {"the disk is full", whole, 4096, tcp + QStringLiteral("Cannot write file ") + folder,
         QStringLiteral("QuillMk_pc.xml.part: File too large") + database},
    };
    const QStringList before = inventoryRows();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.course);
        auto scan = scripted({Scripted(), c.file});
        {
            // The limit is lifted when the block ends, before the checks and the next case.
            std::optional<qmtest::FileSizeLimit> limit;
            if (c.diskRoom)
                limit.emplace(c.diskRoom);
            scan->Execute();
        }
        EXPECT_FALSE(scan->FSuccess);
        // For a full disk the TCP error names the .part file being written, and a database part
        // follows.
        EXPECT_TRUE(scan->FErrorText.startsWith(c.textStart)) << scan->FErrorText.toStdString();
        EXPECT_TRUE(scan->FErrorText.contains(c.textPart)) << scan->FErrorText.toStdString();
        // The last complete file stays, and it is not stored again as this scan's inventory.
        EXPECT_EQ(read(backup), previous);
        EXPECT_EQ(inventoryRows(), before);
        // The .part file is gone: only the last complete file stays.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("QuillMk_pc.xml")});
    }
}

TEST_F(ThreadTCPReceiverTest, OnlyACompleteDocumentReplacesTheLastReceivedFile)
{
    // The received file of the last complete transfer, whose inventory is stored already.
    const QString received = folder + QStringLiteral("QuillMk_pc.xml");
    const QByteArray previous = agenttest::AllSectionsDocument(QStringLiteral("previous"));
    const QByteArray whole = agenttest::AllSectionsDocument();
    // Sent and then closed normally, so the transfer itself succeeds.
    const QByteArray half = whole.left(whole.size() / 2);
    // 100 levels, still above the 64-level limit.
    const QByteArray deep = "<config><BIOS>" + QByteArray("<v>").repeated(100) + QByteArray("</v>").repeated(100)
                            + "</BIOS></config>";
    const DbSettings up = qmtest::TestDbSettings(QStringLiteral("zelvar_db"));
    const DbSettings down = DeadDatabase();
    const struct
    {
        const char *course;
        QByteArray sent;   // then the agent closes the connection normally
        const DbSettings &database;
        bool replaced;
        QString failure;   // the beginning of FErrorText
    } cases[] = {
        {"half the document", half, up, false, QStringLiteral(" Database Error:Premature end of document")},
        {"half the document, no database", half, down, false, QStringLiteral(" Database Error:")},
        {"nested too deep", deep, up, false,
         QStringLiteral(" Database Error:The document is nested deeper than 64 elements.")},
        {"nested too deep, no database", deep, down, false, QStringLiteral(" Database Error:")},
        {"the whole document, no database", whole, down, true, QStringLiteral(" Database Error:")},
    };
    const QStringList before = inventoryRows();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.course);
        {
            QFile file(received);
            // Truncate puts the previous file back before every case, since the last case replaces
            // it.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(previous);
        }
        FakeAgent agent;
        agent.addScript(AgentScript::RefreshReply());
        agent.addScript(AgentScript::Reply(MakeAgentReply("pc"), c.sent));
        auto scan = item(nullptr, QStringLiteral("127.0.0.1"), agent.port(), c.database);
        scan->Execute();
        EXPECT_FALSE(scan->FSuccess);
        // The transfer ended cleanly, so the text starts with the database part; with the database
        // down its reason is not fixed.
        const QString expected = QStringLiteral("[127.0.0.1:") + c.database.port + c.failure;
        EXPECT_TRUE(scan->FErrorText.startsWith(expected)) << scan->FErrorText.toStdString();
        // Only the whole document replaces the file, even with the database down; a half or too
        // deep document leaves the previous one, with or without a database.
        EXPECT_EQ(read(received), c.replaced ? c.sent : previous);
        // Hidden is included so a hidden temporary file would show up too.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("QuillMk_pc.xml")});
        EXPECT_EQ(inventoryRows(), before);
    }
}

TEST_F(ThreadTCPReceiverTest, AnAgentThatTricklesIsCutOff)
{
    // The agent sends its reply and then one byte every 40 ms: each within the read time-out,
    // far below the floor (here 4 KiB in any 400 ms).
    QByteArray trickle = agenttest::AllSectionsDocument().left(100);
    AgentScript script = AgentScript::Reply(MakeAgentReply("pc"));
    // Each byte is sent 40 ms after the one before, so the 100 bytes would take about 4 seconds.
    for (const char byte : trickle)
        script.sends.append({40, QByteArray(1, byte)});
    FakeAgent agent;
    agent.addScript(AgentScript::RefreshReply());
    agent.addScript(script);
    const QStringList before = inventoryRows();

    // A real AgentClient carrying the floor, passed in instead of letting the scan build its own.
    auto scan = item(std::make_unique<AgentClient>(QStringLiteral("127.0.0.1"), agent.port(), 3000,
                                                   ThroughputFloor(400, 4096)),
                     QStringLiteral("127.0.0.1"), agent.port());
    scan->Execute();
    EXPECT_FALSE(scan->FSuccess);
    const QString expected = QStringLiteral("[127.0.0.1:%1 TCP Connection Error:Read timed out.][127.0.0.1:%2 Database Error:")
                                 .arg(agent.port())
                                 .arg(qmtest::TestDbPortText());
    EXPECT_TRUE(scan->FErrorText.startsWith(expected)) << scan->FErrorText.toStdString();
    // The agent saw both connections; on the second its send failed, since the scan cut it while
    // bytes were still due.
    ASSERT_TRUE(agent.waitForConnections(2));
    EXPECT_TRUE(agent.connections()[1].sendFailed);
    EXPECT_LT(agent.connections()[1].bytesSent, 303 + 50);
    EXPECT_EQ(inventoryRows(), before);
    // No file at all: there was none before, and a cut transfer leaves nothing.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST_F(ThreadTCPReceiverTest, EndToEndWithAnAgent)
{
    // Two earlier generations of the BIOS row: 'old' at 0 and 'current' at 1.
    db->exec(QStringLiteral("insert into zelvar_db.ci_bios (_computer_id,_Caption,_mostupdate) values (7,'old',0),(7,'current',1)"));
    // Control bytes in the document, one of them inside a value.
    QByteArray document = agenttest::AllSectionsDocument();
    // \x1a inside the value, \x01 and \x02 after it; the literal is split so that \x1a and the
    // following 1 are not read as one hex escape.
    document.replace("<Caption>m1</Caption>", "<Caption>m\x1a" "1</Caption>\x01\x02");
    // 8 is the length of "<config>", so the four control bytes go right after that tag.
    document.insert(document.indexOf("<config>") + 8, "\x1c\x1f\x0e\x07");

    FakeAgent agent;
    agent.addScript(AgentScript::RefreshReply());
    agent.addScript(AgentScript::Reply(MakeAgentReply("agentpc"), document));
    auto scan = item(nullptr, QStringLiteral("127.0.0.1"), agent.port());
    scan->Execute();
    ASSERT_TRUE(scan->FSuccess) << scan->FErrorText.toStdString();
    EXPECT_EQ(scan->FErrorText, QString());
    ASSERT_TRUE(agent.waitForConnections(2));
    // The two connections carry the refresh command and then the inventory command.
    EXPECT_EQ(agent.connections()[0].received, QByteArray("REF QUILLMKINF\r\n"));
    EXPECT_EQ(agent.connections()[1].received, QByteArray("XML QUILLMKINF\r\n"));
    EXPECT_EQ(pauses, QList<int>{150});

    for (const InventorySection &section : InventorySections())
        EXPECT_EQ(count(section.table, 1), 1) << section.table.toStdString();
    // The store dropped 'old', moved 'current' to generation 0 and added the new row at 1; its
    // caption reads m1 because the \x1a was removed.
    EXPECT_EQ(db->column(QStringLiteral("select _Caption from zelvar_db.ci_bios where _computer_id=7 order by _mostupdate")),
              (QStringList{QStringLiteral("current"), QStringLiteral("m1")}));
    // Computer 7's row now holds the fixture summary instead of 'before' and 'nobody'.
    EXPECT_EQ(db->value(QStringLiteral("select concat_ws('|',_computer_name,_current_username,_cpu_number,_hd_freespace) "
                                       "from zelvar_db.computer where __id=7")),
              QStringLiteral("AGENTPC|alice|2|123456789012"));

    // Named after the name in the agent's reply, not the document's Computer name.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("QuillMk_agentpc.xml")});
    // Readable and writable by the owner, readable by the group, nothing for others.
    EXPECT_EQ(QFile::permissions(folder + QStringLiteral("QuillMk_agentpc.xml")),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    const QByteArray kept = read(folder + QStringLiteral("QuillMk_agentpc.xml"));
    // Counts the bytes KeepsByte rejects: at least 3 from the Caption edit and 4 from the
    // insertion, 7 in all.
    qsizetype dropped = 0;
    for (const char c : document)
        dropped += KeepsByte(static_cast<unsigned char>(c)) ? 0 : 1;
    EXPECT_GE(dropped, 7);
    // Only those bytes go: the kept file is shorter by exactly their count.
    EXPECT_EQ(kept.size(), document.size() - dropped);
    for (int byte = 0; byte < 256; ++byte) {
        if (!KeepsByte(static_cast<unsigned char>(byte))) {
            EXPECT_FALSE(kept.contains(char(byte))) << byte;
        }
    }
}

TEST_F(ThreadTCPReceiverTest, TwoStoresOfOneComputerNeverMix)
{
    // Two scans of computer 7 at once, each with its own agent, run by the pool side by side.
    FakeAgent agentA;
    FakeAgent agentB;
    agentA.addScript(AgentScript::RefreshReply());
    // 30 records of each section per document, every text value starting with its agent's letter.
    agentA.addScript(AgentScript::Reply(MakeAgentReply("a"), agenttest::AllSectionsDocument(QStringLiteral("a"), 30)));
    agentB.addScript(AgentScript::RefreshReply());
    agentB.addScript(AgentScript::Reply(MakeAgentReply("b"), agenttest::AllSectionsDocument(QStringLiteral("b"), 30)));

    TGpThreadPoolManager pool;
    // Up to four pooled threads, so both scans can run at the same time.
    pool.SetMaxPooled(4);
    QEventLoop loop;
    int done = 0;
    QStringList failures;
    // Runs for each finished item, collecting the texts of failures, and ends the loop after the
    // second item.
    QObject::connect(&pool, &TGpThreadPoolManager::OnWorkItemDone, &loop, [&](TGpThreadPoolManager *, TGpTPWorkItem *finished) {
        const auto *scan = dynamic_cast<ThreadTCPReceiver *>(finished);
        if (!scan || !scan->FSuccess)
            failures.append(scan ? scan->FErrorText : QStringLiteral("not a scan"));
        if (++done == 2)
            loop.quit();
    });
    // The raw items go to the pool; release keeps the unique_ptr from deleting them.
    pool.QueueWorkItem(item(nullptr, QStringLiteral("127.0.0.1"), agentA.port()).release());
    pool.QueueWorkItem(item(nullptr, QStringLiteral("127.0.0.1"), agentB.port()).release());
    // After 60 seconds the loop ends anyway, and done below 2 fails the check that follows.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(done, 2);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char(' ')).toStdString();

    // Each generation is one whole document.
    for (const InventorySection &section : InventorySections()) {
        // Two stores make two generations; each must hold 30 rows with one marker letter, so no
        // generation mixes rows of both documents.
        for (int generation : {0, 1}) {
            // The first letter of a text column: _name for ci_driver, _DisplayName for the
            // ci_installed tables, _Caption for the rest.
            const QStringList markers = db->column(
                QStringLiteral("select distinct left(%1,1) from zelvar_db.%2 where _computer_id=7 and _mostupdate=%3")
                    .arg(section.table == QLatin1String("ci_driver")
                             ? QStringLiteral("_name")
                             : (section.table.startsWith(QLatin1String("ci_installed")) ? QStringLiteral("_DisplayName")
                                                                                         : QStringLiteral("_Caption")))
                    .arg(section.table)
                    .arg(generation));
            EXPECT_EQ(markers.size(), 1) << section.table.toStdString() << " generation " << generation;
            EXPECT_EQ(count(section.table, generation), 30) << section.table.toStdString();
        }
    }
}
