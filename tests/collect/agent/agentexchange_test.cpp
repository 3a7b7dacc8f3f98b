/*
 * Tests the agent exchange on the server's side against a scripted FakeAgent on the loopback
 * address. The pure checks cover the time-out arithmetic, the validation of the name in an agent's
 * reply, and the ThroughputFloor window rule. The fixture tests each script one agent, point an
 * AgentClient at its port and run RunRefreshExchange or RunFileExchange. They then inspect the
 * ReceivedFileState and the files under a fresh temporary folder. A received file first lands as
 * "<path>.part" and only KeepReceivedFile moves it to its final name, so tests check the folder
 * both before and after that call.
 */
#include "collect/agent/agentclient.h"
#include "collect/agent/agentexchange.h"
#include "collect/agent/agentprotocol.h"
#include "collect/agent/throughputfloor.h"
#include "platform/threadpool.h"

#include "support/fakeagent.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <climits>
#include <thread>

using namespace qm;
using qmtest::AgentScript;
using qmtest::FakeAgent;
using qmtest::MakeAgentReply;

namespace {

// ConnectTimeout bounds each connect; ReadTimeout is kept short so stalls fail within a fraction
// of a second; Pause is the wait RunRefreshExchange makes before the next connect; Prefix goes
// before the agent's name, so "pc-17" becomes "QuillMk_pc-17.xml".
constexpr int ConnectTimeout = 2000;
constexpr int ReadTimeout = 400;
constexpr int Pause = 250;
const QString Prefix = QStringLiteral("QuillMk_");

// Gives each test its own temporary folder with a backup/ subfolder where received files are
// written, so file listings start empty.
class AgentExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(top.isValid());
        ASSERT_TRUE(QDir(top.path()).mkdir(QStringLiteral("backup")));
        // The trailing slash matters: tests build expected paths by plain concatenation, as folder
        // + "QuillMk_pc.xml".
        folder = top.path() + QStringLiteral("/backup/");
    }

    // The client copies its settings here; a test that needs a longer read wait passes
    // readTimeout, as the stream and lock tests do with 5000.
    AgentClient client(quint16 port, int readTimeout = ReadTimeout) const
    {
        return AgentClient(QStringLiteral("127.0.0.1"), port, readTimeout);
    }

    // Runs the file exchange and returns the failure, if any.
    std::optional<AgentError> fileExchange(AgentTransport &transport, ReceivedFileState &state,
                                           qint64 maxSize = MaxReceivedFileSize)
    {
        // A thrown AgentError becomes the returned value so a test can check both the error and
        // the partly filled state; a plain false return from RunFileExchange fails the test yet
        // still returns no error.
        try {
            EXPECT_TRUE(RunFileExchange(transport, ConnectTimeout, folder, Prefix, state, maxSize));
            return std::nullopt;
        } catch (const AgentError &e) {
            return e;
        }
    }

    QByteArray read(const QString &path) const
    {
        QFile file(path);
        // An unreadable file yields "<missing>" rather than an empty array, so an absent file
        // never matches an expected empty content such as the empty-file case.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Every file below the temporary folder (the backup folder and beside it).
    QStringList allFiles() const
    {
        QStringList found;
        // The top folder is listed as well as backup/, so a name that escaped the backup folder
        // would show up; entries read "/name" for the top and "backup/name" below it.
        for (const QString &sub : {QString(), QStringLiteral("backup")}) {
            for (const QString &name : QDir(top.path() + QLatin1Char('/') + sub).entryList(QDir::Files))
                found.append(sub + QLatin1Char('/') + name);
        }
        return found;
    }

    QTemporaryDir top;
    QString folder;
};

} // namespace

// From these expectations: a connect time-out of zero or less falls back to 5000 and a positive
// one is kept. A read time-out adds 30000 by default (7000 gives 37000, zero gives 35000), or the
// second argument instead (7000 and 100 give 7100), and saturates at INT_MAX instead of wrapping.
TEST(AgentProtocol, TimeOutsAreDefaultedAndNeverOverflow)
{
    EXPECT_EQ(AgentConnectTimeout(0), 5000);
    EXPECT_EQ(AgentConnectTimeout(-3), 5000);
    EXPECT_EQ(AgentConnectTimeout(1), 1);
    EXPECT_EQ(AgentReadTimeout(0), 35000);
    EXPECT_EQ(AgentReadTimeout(7000), 37000);
    EXPECT_EQ(AgentReadTimeout(INT_MAX), INT_MAX);
    EXPECT_EQ(AgentReadTimeout(INT_MAX - 10), INT_MAX);
    EXPECT_EQ(AgentReadTimeout(7000, 100), 7100);
}

// Each case pairs a reply with the name it must yield, or with none when the reply must be
// refused; 201 bytes of name pass while the second MakeAgentReply argument at 202 or 255 is
// refused, as are separators, control bytes and a truncated reply.
TEST(AgentProtocol, ReplyNamesAreCheckedBeforeUse)
{
    const struct
    {
        QByteArray reply;
        std::optional<QString> name;   // none: refused
    } cases[] = {
        {MakeAgentReply("pc-17"), QStringLiteral("pc-17")},
        {MakeAgentReply(""), QString()},
        {MakeAgentReply(QByteArray(201, 'n')), QString(201, QLatin1Char('n'))},
        {MakeAgentReply("caf\xe9"), QString::fromUtf8("caf\xc3\xa9")},   // read as Windows-1252
        {MakeAgentReply(QByteArray(201, 'n'), 202), std::nullopt},
        {MakeAgentReply("x", 255), std::nullopt},
        {MakeAgentReply("../x"), std::nullopt},
        {MakeAgentReply("a/b"), std::nullopt},
        {MakeAgentReply("a\\b"), std::nullopt},
        {MakeAgentReply(QByteArray("a\0b", 3)), std::nullopt},
        {MakeAgentReply("a\nb"), std::nullopt},
        {MakeAgentReply("a\x7f"), std::nullopt},
        {MakeAgentReply("pc").left(302), std::nullopt},
    };
    for (const auto &c : cases) {
        // Twelve bytes from offset 101 printed as hex name the case in any failure message, since
        // the replies themselves are not printable.
        const std::string shown = c.reply.mid(101, 12).toHex().toStdString();
        if (c.name) {
            EXPECT_EQ(AgentReplyFileName(c.reply), *c.name) << shown;
            continue;
        }
        // A refused reply must throw Kind::Other with the fixed text; returning at all counts as a
        // failure.
        try {
            AgentReplyFileName(c.reply);
            ADD_FAILURE() << "accepted: " << shown;
        } catch (const AgentError &e) {
            EXPECT_EQ(e.kind(), AgentError::Kind::Other);
            EXPECT_EQ(e.message(), QStringLiteral("Invalid agent reply"));
        }
    }
}

// The first script answers the refresh command, the second the file command, each on its own
// connection; the timer shows RunRefreshExchange itself waits out the pause before returning.
TEST_F(AgentExchangeTest, TwoCommandsOnTwoConnectionsWithThePauseBetween)
{
    FakeAgent agent;
    agent.addScript(AgentScript::RefreshReply());
    agent.addScript(AgentScript::Reply(MakeAgentReply("pc-17"), "<config/>"));

    AgentClient transport = client(agent.port());
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(RunRefreshExchange(transport, ConnectTimeout, Pause));
    EXPECT_GE(timer.elapsed(), Pause);
    ReceivedFileState state;
    EXPECT_FALSE(fileExchange(transport, state).has_value());
    // Disconnecting first lets the fake agent record the end of the second connection before its
    // list is read.
    transport.disconnect();
    ASSERT_TRUE(agent.waitForConnections(2));

    const QList<qmtest::AgentConnection> seen = agent.connections();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].received, QByteArray("REF QUILLMKINF\r\n"));
    EXPECT_EQ(seen[1].received, QByteArray("XML QUILLMKINF\r\n"));
    // The server closed the refresh connection itself, then paused before connecting again.
    EXPECT_TRUE(seen[0].closedByServer);
    // The gap from the end of the refresh connection to the next accept must cover the pause, with
    // 20 ms allowed for timer granularity.
    EXPECT_GE(seen[1].acceptedMs - seen[0].endedMs, Pause - 20);

    EXPECT_EQ(state.name, QStringLiteral("pc-17"));
    EXPECT_TRUE(state.created);
    EXPECT_TRUE(state.complete);
    // What arrived waits under its temporary name until the caller keeps it.
    EXPECT_FALSE(state.kept);
    EXPECT_EQ(state.path, folder + QStringLiteral("QuillMk_pc-17.xml"));
    EXPECT_EQ(state.file, state.path + QStringLiteral(".part"));
    EXPECT_EQ(read(state.file), QByteArray("<config/>"));
    EXPECT_EQ(allFiles(), QStringList{QStringLiteral("backup/QuillMk_pc-17.xml.part")});
    // Keeping renames the part file onto the final path and points state.file at it, leaving only
    // the final file in the folder.
    KeepReceivedFile(state);
    EXPECT_TRUE(state.kept);
    EXPECT_EQ(state.file, state.path);
    EXPECT_EQ(read(state.path), QByteArray("<config/>"));
    EXPECT_EQ(allFiles(), QStringList{QStringLiteral("backup/QuillMk_pc-17.xml")});
}

// The first reply carries 500 surplus bytes and the refresh still succeeds; the second is only 120
// bytes and must fail, yet only after the pause has been waited.
TEST_F(AgentExchangeTest, RefreshIgnoresExtraBytesAndAShortReplyFailsAfterThePause)
{
    FakeAgent agent;
    AgentScript extra = AgentScript::Reply(MakeAgentReply("ignored") + QByteArray(500, 'z'));
    agent.addScript(extra);
    agent.addScript(AgentScript::Reply(QByteArray(120, 'r')));

    AgentClient transport = client(agent.port());
    EXPECT_TRUE(RunRefreshExchange(transport, ConnectTimeout, Pause));

    QElapsedTimer timer;
    timer.start();
    try {
        RunRefreshExchange(transport, ConnectTimeout, Pause);
        FAIL() << "short reply accepted";
    } catch (const AgentError &e) {
        EXPECT_EQ(e.kind(), AgentError::Kind::Other);
        EXPECT_GE(timer.elapsed(), Pause);
    }
}

// Traces with the default floor: one byte at 5000 then silence is broken from 35000, 30 s after
// the first byte; the burst case passes at 58000 because the 64 KiB at 29000 lies inside the
// window, but fails at 61000 when that window holds nothing; 1 KiB every 450 ms gives about 66 KiB
// a window, just above the floor.
TEST(ThroughputFloor, FewerThanTheMinimumInAnyWindowBreaksItOnceBytesFlow)
{
    // Window 30 s, 64 KiB; `receive` lists (time, bytes); `checks` lists (time, broken).
    struct Case
    {
        const char *what;
        QList<std::pair<qint64, qint64>> receive;
        QList<std::pair<qint64, bool>> checks;
    };
    constexpr qint64 KiB = 1024;
    QList<std::pair<qint64, qint64>> steady;   // a little above 64 KiB a window, in 1 KiB pieces
    for (qint64 t = 0; t < 150000; t += 450)
        steady.append({t, KiB});
    QList<std::pair<qint64, qint64>> trickle;   // one byte every 4 s
    for (qint64 t = 0; t < 120000; t += 4000)
        trickle.append({t, 1});
    const Case cases[] = {
        {"nothing yet: the read time-out's business", {}, {{0, false}, {1000000, false}}},
        {"one byte, then silence", {{5000, 1}}, {{34999, false}, {35000, true}}},
        {"a whole minimum at once, then silence", {{0, 64 * KiB}}, {{30000, false}, {31000, true}}},
        {"a little short of it", {{0, 64 * KiB - 1}}, {{29999, false}, {30000, true}}},
        {"a steady flow just above the floor", steady, {{60000, false}, {100000, false}, {149000, false}}},
        {"a trickle within any read time-out", trickle, {{29999, false}, {30000, true}, {100000, true}}},
        {"a burst long after a slow start", {{0, 10}, {29000, 64 * KiB}}, {{30000, false}, {58000, false}, {61000, true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ThroughputFloor floor;
        qsizetype next = 0;
        // Receipts are fed in time order up to each check time, so every check sees exactly the
        // bytes a real reader would have had by then.
        for (const auto &[at, broken] : c.checks) {
            for (; next < c.receive.size() && c.receive[next].first <= at; ++next)
                floor.received(c.receive[next].first, c.receive[next].second);
            EXPECT_EQ(floor.broken(at), broken) << "at " << at;
        }
        // After restart no bytes have flowed, so even a time far later is not broken, as in the
        // "nothing yet" case.
        floor.restart();
        EXPECT_FALSE(floor.broken(10000000));
    }
}

// The client's 3 s read wait is longer than any gap here, so the two cut-offs can only come from
// the floor: 100 single bytes at 40 ms intervals, and the reply itself one byte per 40 ms, are
// both far below 4096 bytes per 400 ms.
TEST_F(AgentExchangeTest, AnAgentThatTricklesIsCutOffOneThatSendsIsNot)
{
    // A small floor: 4 KiB in any 400 ms; each wait for data is allowed 3 s.
    const ThroughputFloor floor(400, 4096);
    const QByteArray reply = MakeAgentReply("pace");
    AgentScript trickle = AgentScript::Reply(reply);
    for (int i = 0; i < 100; ++i)
        trickle.sends.append({40, QByteArray("<")});
    AgentScript slowReply;
    for (const char byte : reply.left(120))
        slowReply.sends.append({40, QByteArray(1, byte)});
    // The 800 ms of silence exceeds the window, yet the floor is not applied before bytes flow, so
    // this transfer completes with all 256 KiB.
    AgentScript lateAnswer;   // silent for longer than the window, then all at once
    lateAnswer.sends.append({800, reply + QByteArray(256 * 1024, 'x')});
    AgentScript large = AgentScript::Reply(reply);
    large.streamBytes = 16 * 1024 * 1024;

    const struct
    {
        const char *what;
        AgentScript script;
        qint64 size;   // of the whole transfer after the reply; -1: cut off
    } cases[] = {
        {"a trickle after the reply", trickle, -1},
        {"a trickle of the reply", slowReply, -1},
        {"a late answer", lateAnswer, 256 * 1024},
        {"a large transfer", large, 16 * 1024 * 1024},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeAgent agent;
        agent.addScript(c.script);
        AgentClient transport(QStringLiteral("127.0.0.1"), agent.port(), 3000, floor);
        ReceivedFileState state;
        const std::optional<AgentError> failure = fileExchange(transport, state);
        transport.disconnect();
        ASSERT_TRUE(agent.waitForConnections(1));
        const qmtest::AgentConnection seen = agent.connections().first();
        if (c.size < 0) {
            ASSERT_TRUE(failure.has_value());
            // A floor cut-off surfaces with the same message as a read time-out, and the agent
            // sees its sends fail well before its script is done.
            EXPECT_EQ(failure->message(), QStringLiteral("Read timed out."));
            EXPECT_FALSE(state.complete);
            // The agent was cut off long before it was through.
            EXPECT_TRUE(seen.sendFailed);
            EXPECT_LT(seen.bytesSent, 303 + 50);
        } else {
            EXPECT_FALSE(failure.has_value()) << failure->message().toStdString();
            EXPECT_TRUE(state.complete);
            EXPECT_EQ(state.size, c.size);
            EXPECT_FALSE(seen.sendFailed);
        }
    }
}

// The document grows past 300000 bytes; the split version cuts the reply at 50, 102 and 252 and
// sends the document's first 7 bytes in the same piece as the reply's tail, with 60 ms between
// pieces, and both must store identical bytes.
TEST_F(AgentExchangeTest, ReplySplitAcrossReadsGivesTheSameFile)
{
    QByteArray document = "<?xml version=\"1.0\"?><config><Computer><Computer_Name>pc</Computer_Name></Computer>";
    while (document.size() < 300000)
        document += "<Drivers no=\"1\"><Name>drv</Name></Drivers>";
    document += "</config>";
    const QByteArray reply = MakeAgentReply("split");

    AgentScript whole = AgentScript::Reply(reply, document);
    AgentScript pieces;
    pieces.sends = {{0, reply.left(50)},           {60, reply.mid(50, 52)}, {60, reply.mid(102, 150)},
                    {60, reply.mid(252) + document.left(7)}, {60, document.mid(7, 100000)},
                    {60, document.mid(100007)}};

    QByteArray received[2];
    int i = 0;
    for (const AgentScript &script : {whole, pieces}) {
        FakeAgent agent;
        agent.addScript(script);
        AgentClient transport = client(agent.port());
        ReceivedFileState state;
        EXPECT_FALSE(fileExchange(transport, state).has_value());
        received[i++] = read(state.file);
    }
    EXPECT_EQ(received[0], document);
    EXPECT_EQ(received[1], document);
}

// An empty name is accepted: the file is named from the prefix alone and holds nothing.
TEST_F(AgentExchangeTest, EmptyNameAndEmptyFile)
{
    FakeAgent agent;
    agent.addScript(AgentScript::Reply(MakeAgentReply("")));
    AgentClient transport = client(agent.port());
    ReceivedFileState state;
    EXPECT_FALSE(fileExchange(transport, state).has_value());
    EXPECT_TRUE(state.nameRead);
    EXPECT_EQ(state.name, QString());
    EXPECT_EQ(allFiles(), QStringList{QStringLiteral("backup/QuillMk_.xml.part")});
    EXPECT_EQ(read(folder + QStringLiteral("QuillMk_.xml.part")), QByteArray());
}

// Every reply here must fail before any file exists; allFiles covering the top folder catches a
// "../x" name written one level up.
TEST_F(AgentExchangeTest, ShortReplyAndHostileNamesWriteNoFile)
{
    const QByteArray payload = "<config/>";
    const QList<QByteArray> replies = {
        MakeAgentReply("pc").left(200),   // then the agent closes
        MakeAgentReply("../x"),
        MakeAgentReply("../../etc/x"),
        MakeAgentReply("sub/x"),
        MakeAgentReply("..\\x"),
        MakeAgentReply("x", 202),
        MakeAgentReply("x", 255),
        MakeAgentReply(QByteArray("x\0y", 3)),
    };
    for (const QByteArray &reply : replies) {
        FakeAgent agent;
        agent.addScript(AgentScript::Reply(reply, payload));
        AgentClient transport = client(agent.port());
        ReceivedFileState state;
        const std::optional<AgentError> failure = fileExchange(transport, state);
        ASSERT_TRUE(failure.has_value()) << reply.mid(101, 12).toHex().constData();
        EXPECT_EQ(failure->kind(), AgentError::Kind::Other);
        EXPECT_FALSE(state.created);
        EXPECT_TRUE(state.name.isEmpty());
        EXPECT_TRUE(allFiles().isEmpty()) << allFiles().join(QLatin1Char(' ')).toStdString();
    }
}

// hold keeps the connection open after the partial payload, so the read time-out ends the
// exchange; the partial bytes stay in the part file and the earlier complete file under the final
// name is left as it was.
TEST_F(AgentExchangeTest, StallFailsWithTheReadTimeOutAndKeepsWhatArrivedAside)
{
    // The file of the last complete transfer of that name.
    const QString path = folder + QStringLiteral("QuillMk_stall.xml");
    {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("<config>earlier</config>");
    }
    FakeAgent agent;
    AgentScript stall = AgentScript::Reply(MakeAgentReply("stall"), "<config><part");
    stall.hold = true;
    agent.addScript(stall);
    AgentClient transport = client(agent.port());
    ReceivedFileState state;
    QElapsedTimer timer;
    timer.start();
    const std::optional<AgentError> failure = fileExchange(transport, state);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind(), AgentError::Kind::Other);
    EXPECT_EQ(failure->message(), QStringLiteral("Read timed out."));
    EXPECT_GE(timer.elapsed(), ReadTimeout);
    EXPECT_TRUE(state.created);
    EXPECT_FALSE(state.complete);
    EXPECT_EQ(state.name, QStringLiteral("stall"));
    EXPECT_EQ(state.path, path);
    EXPECT_EQ(state.file, path + QStringLiteral(".part"));
    EXPECT_EQ(read(state.file), QByteArray("<config><part"));
    EXPECT_EQ(read(path), QByteArray("<config>earlier</config>"));
}

TEST_F(AgentExchangeTest, EndlessStreamIsCutAtTheSizeLimit)
{
    FakeAgent agent;
    AgentScript endless = AgentScript::Reply(MakeAgentReply("flood"));
    // Two GiB from the agent against a 4 MiB limit: the exchange fails with the limit in its
    // message, creates no file, and the agent's send fails after well under 1 GiB, showing the
    // client stopped reading.
    endless.streamBytes = qint64(2) * 1024 * 1024 * 1024;
    agent.addScript(endless);
    AgentClient transport = client(agent.port(), 5000);
    ReceivedFileState state;
    const std::optional<AgentError> failure = fileExchange(transport, state, 4 * 1024 * 1024);
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->message().contains(QLatin1String("larger than 4194304 bytes")));
    EXPECT_FALSE(state.created);
    transport.disconnect();
    ASSERT_TRUE(agent.waitForConnections(1));
    EXPECT_TRUE(agent.connections().first().sendFailed);
    EXPECT_LT(agent.connections().first().bytesSent, qint64(1024) * 1024 * 1024);
    EXPECT_TRUE(allFiles().isEmpty());
}

TEST_F(AgentExchangeTest, PlantedLinkIsReplacedNotFollowed)
{
    const QString victim = top.path() + QStringLiteral("/victim.txt");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    // Both the final name and the part name are planted as links to a file outside the backup
    // folder; after the exchange and keep, the final name is a regular file and the linked file
    // keeps its content.
    ASSERT_TRUE(QFile::link(victim, folder + QStringLiteral("QuillMk_pc.xml")));
    ASSERT_TRUE(QFile::link(victim, folder + QStringLiteral("QuillMk_pc.xml.part")));
    FakeAgent agent;
    agent.addScript(AgentScript::Reply(MakeAgentReply("pc"), "<config/>"));
    AgentClient transport = client(agent.port());
    ReceivedFileState state;
    EXPECT_FALSE(fileExchange(transport, state).has_value());
    KeepReceivedFile(state);
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("QuillMk_pc.xml")).isSymLink());
    EXPECT_EQ(read(folder + QStringLiteral("QuillMk_pc.xml")), QByteArray("<config/>"));
    EXPECT_EQ(read(victim), QByteArray("keep me"));
}

TEST_F(AgentExchangeTest, SameFileNameWaitsForTheScanHoldingIt)
{
    const QString path = folder + QStringLiteral("QuillMk_same.xml");
    // Holding the lock for this path makes a second exchange for the same name block before it
    // creates its part file.
    KeyedLock::Guard held = LockInventoryFile(path);

    FakeAgent agent;
    agent.addScript(AgentScript::Reply(MakeAgentReply("same"), "<second/>"));
    std::atomic<bool> done{false};
    std::thread second([&] {
        AgentClient transport = client(agent.port(), 5000);
        ReceivedFileState state;
        EXPECT_FALSE(fileExchange(transport, state).has_value());
        done = true;
    });
    // After 300 ms the second thread must still be waiting and no part file may exist; releasing
    // the guard lets it finish and write its payload.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
    held.release();
    second.join();
    EXPECT_EQ(read(path + QStringLiteral(".part")), QByteArray("<second/>"));
}

TEST_F(AgentExchangeTest, ConnectFailuresAreToldApart)
{
    // Each connect failure is captured as an optional so its kind can be compared: a refused port
    // and an unresolvable name are socket errors, a connect left unanswered is a time-out.
    const auto failureOf = [](const QString &host, quint16 port, int timeout) -> std::optional<AgentError> {
        AgentClient transport(host, port, ReadTimeout);
        try {
            transport.connectToAgent(timeout);
            return std::nullopt;
        } catch (const AgentError &e) {
            return e;
        }
    };

    std::optional<AgentError> refused = failureOf(QStringLiteral("127.0.0.1"), qmtest::RefusedPort(), 2000);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->kind(), AgentError::Kind::SocketError);

    // An empty label: the resolver refuses it without asking any name server.
    std::optional<AgentError> unresolved = failureOf(QStringLiteral("agent..invalid"), 8099, 2000);
    ASSERT_TRUE(unresolved.has_value());
    EXPECT_EQ(unresolved->kind(), AgentError::Kind::SocketError);

    qmtest::BlackholeListener blackhole;
    // The time-out case relies on a listener whose backlog is full leaving connects unanswered;
    // where that could not be arranged, the check is skipped rather than failed.
    if (!blackhole.saturated())
        GTEST_SKIP() << "the listener's backlog could not be filled";
    QElapsedTimer timer;
    timer.start();
    std::optional<AgentError> timedOut = failureOf(QStringLiteral("127.0.0.1"), blackhole.port(), 300);
    ASSERT_TRUE(timedOut.has_value());
    EXPECT_EQ(timedOut->kind(), AgentError::Kind::ConnectTimeout);
    // The connect was given 300 ms; 290 allows for timer granularity while still showing it did
    // not fail early.
    EXPECT_GE(timer.elapsed(), 290);
}

TEST_F(AgentExchangeTest, AStopRequestEndsThePauseAndTheWaitsEarly)
{
    // The pool asks its threads to stop at shut-down: neither the 30 s pause nor a read
    // time-out may hold the program up.
    FakeAgent agent;
    AgentScript silent;
    silent.hold = true;
    agent.addScript(silent);
    // The same silent agent serves the read case; the pause case never connects. Each case runs on
    // a QThread so requestInterruption can reach it.
    for (const bool pauseOnly : {true, false}) {
        // Why the wait ended: the pause ends without one, the read with its time-out's.
        QString failure;
        QThread *thread = QThread::create([&] {
            try {
                if (pauseOnly) {
                    InterruptiblePause(RefreshWaitTime);
                } else {
                    // A 60000 ms read wait means only the interruption can end this read within
                    // the test's time.
                    AgentClient transport = client(agent.port(), 60000);
                    transport.connectToAgent(ConnectTimeout);
                    transport.writeLine(QByteArray(FileCommand));
                    transport.readExactly(AgentReplySize);
                }
            } catch (const AgentError &e) {
                failure = e.message();
            }
        });
        thread->start();
        QThread::msleep(200);
        thread->requestInterruption();
        EXPECT_TRUE(thread->wait(120000));   // only a hang runs out
        // Both the pause and the read must end by throwing the pool-stopped text, which the lambda
        // captures by reference before the thread is deleted.
        EXPECT_EQ(failure, QString::fromLatin1(PoolStoppedText)) << (pauseOnly ? "pause" : "read");
        delete thread;
    }
}
