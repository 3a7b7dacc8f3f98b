// agent_pass: one scan pass over many agent computers at once, as the main window queues it,
// against a server that takes few clients. Each computer has a fake agent of its own on
// 127.0.0.1 (a port each) that answers the refresh and sends an inventory document (the store
// benchmarks' fixture and --processes more running processes); the scans run on the program's
// pool. The pass runs twice on a fresh database of a private MariaDB server started with
// --max-connections: first with the work items' connections unbounded and a refused connect
// not tried again (as before the gate), then with the gate sized from the server's limits as
// at start-up. For each it prints how many scans succeeded, how many computers have a stored
// inventory, the failure texts, the most connections the server had at once and how many
// temporary tables the server made on disk meanwhile.
// Then the statements of the gated pass without the program: the server's general log records
// what one more agent scan sends, and --replay-clients connections send the same statements for
// every computer of the pass (its id put in) on a fresh database, as fast as the server takes
// them; the pass's time against the replay's is what the program costs beyond its statements.
// Each pass also gives the processor time that this process (the scans and the fake agents)
// used during it.
// Last, what the machine allows any pass: the replay once more, while every computer's agent
// sends its document and the document goes through the scan's steps short of the store, each
// computer on a thread of its own as the pool runs the pass: first the two exchanges alone, then
// with the control-character cleaning and one reading of the file that stores nothing. Whatever
// the program does to store the rows comes on top of that time.
//
//   build/bench/agent_pass [--computers 200] [--max-connections 60] [--rows 1528]
//                          [--processes 2000] [--port 0] [--unbounded 1] [--replay-clients 8]
//                          [--floor 1]
//
// --unbounded 0 leaves out the pass without the gate, --floor 0 the replay beside the transfers.

#include "benchinventory.h"
#include "benchoptions.h"
#include "benchthreads.h"
#include "collect/agent/agentclient.h"
#include "collect/agent/agentexchange.h"
#include "collect/agent/threadtcpreceiver.h"
#include "collect/inventory/inventoryfile.h"
#include "collect/inventory/removecontrolchars.h"
#include "collect/itemconnectiongate.h"
#include "collect/queue/workitemqueue.h"
#include "dbgen.h"
#include "privateserver.h"

#include "support/fakeagent.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QThreadPool>

#include <atomic>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

struct Options
{
    int computers = 200;
    int maxConnections = 60;
    int rows = 1528;
    int processes = 2000;
    int port = 0;
    int unbounded = 1;
    int replayClients = 8;
    int floor = 1;
};

// The computer whose scan the general log records; its id stands in no other statement.
constexpr int CaptureId = 987654;

struct PassResult
{
    int succeeded = 0;
    int stored = 0;
    QHash<QString, int> failures;   // error text (the database's port and the agent's taken out): count
    QString maxUsedConnections;
    qint64 diskTemporaryTables = 0;   // the server made during the pass (Created_tmp_disk_tables)
    double seconds = 0;
    double cpuSeconds = 0;   // of this process (the scans and the fake agents) during the pass
};

// The processor time this process has used so far, in seconds.
double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A fresh inventory database with the computers 1 to `computers`, all agent computers.
void PrepareDatabase(qm::DbConnection &main, const qmbench::PrivateServer &server, int computers)
{
    main.open(server.settings());
    qmbench::CreateEmptyInventoryDatabase(main);
    main.open(server.settings(QStringLiteral("zelvar_db")));
    QStringList rows;
    for (int id = 1; id <= computers; ++id)
        rows.append(QStringLiteral("(%1,'127.0.0.1','tcp',1)").arg(id));
    main.execute(QStringLiteral("insert into computer (__id,_ip,_method,_status) values ") + rows.join(QLatin1Char(',')));
}

// A fake agent for each of the computers `ids`, answering the refresh and then sending `document`.
std::vector<std::unique_ptr<qmtest::FakeAgent>> MakeAgents(const QByteArray &document, const std::vector<int> &ids)
{
    std::vector<std::unique_ptr<qmtest::FakeAgent>> agents;
    for (const int id : ids) {
        agents.push_back(std::make_unique<qmtest::FakeAgent>());
        agents.back()->addScript(qmtest::AgentScript::RefreshReply());
        agents.back()->addScript(
            qmtest::AgentScript::Reply(qmtest::MakeAgentReply("pc" + QByteArray::number(id)), document));
    }
    return agents;
}

// The computers 1 to `computers`.
std::vector<int> ComputerIds(int computers)
{
    std::vector<int> ids;
    for (int id = 1; id <= computers; ++id)
        ids.push_back(id);
    return ids;
}

// Scans the computers `ids` (a fake agent each, sending `document`) on the program's pool, as
// the main window queues them, and waits until every scan has completed.
void ScanComputers(const qmbench::PrivateServer &server, const QByteArray &document, const std::vector<int> &ids,
                   const QString &folder, PassResult &result)
{
    const std::vector<std::unique_ptr<qmtest::FakeAgent>> agents = MakeAgents(document, ids);

    QEventLoop loop;
    std::size_t done = 0;
    std::unique_ptr<qm::WorkItemQueue> queue = qm::CreatePoolWorkItemQueue();
    const QString dbPort = QString::number(server.port());
    queue->OnWorkItemDone = [&](const qm::WorkItemOutcome &outcome) {
        if (outcome.poolStatus == qm::TGpTPStatus::Done && outcome.success) {
            ++result.succeeded;
        } else {
            QString text = outcome.errorText.isEmpty() ? outcome.poolErrorText : outcome.errorText;
            ++result.failures[text.replace(dbPort, QStringLiteral("<db port>"))];
        }
        if (++done == ids.size())
            loop.quit();
    };
    QElapsedTimer timer;
    timer.start();
    const double cpu = ProcessCpuSeconds();
    QDir().mkpath(folder);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        qm::WorkItemRequest request;
        request.kind = qm::WorkItemKind::AgentScan;
        request.computerId = ids[i];
        request.address = QStringLiteral("127.0.0.1");
        request.arguments = qm::AgentArguments{agents[i]->port(), 5000, 30000};
        request.backupFolder = folder;
        request.backupPrefix = QStringLiteral("QuillMk_");
        request.database = server.settings(QStringLiteral("zelvar_db"));
        queue->Queue(request);
    }
    loop.exec();
    result.seconds = timer.nsecsElapsed() / 1e9;
    result.cpuSeconds = ProcessCpuSeconds() - cpu;
    queue->Shutdown(-1);
}

PassResult RunPass(const qmbench::PrivateServer &server, const Options &options, const QByteArray &document,
                   bool gated)
{
    qm::DbConnection main;
    PrepareDatabase(main, server, options.computers);
    main.execute(QStringLiteral("flush status"));

    if (gated) {
        qm::SetItemConnectRetryPauses(
            {std::chrono::milliseconds(100), std::chrono::milliseconds(200), std::chrono::milliseconds(400),
             std::chrono::milliseconds(800), std::chrono::milliseconds(1600), std::chrono::milliseconds(3200),
             std::chrono::milliseconds(3200), std::chrono::milliseconds(3200)});
        qm::SizeItemConnectionGate(main, QThreadPool::globalInstance()->maxThreadCount() + 2);
    } else {
        qm::SetItemConnectRetryPauses({});
        qm::ItemConnections().setCapacity(1000000);
    }

    const auto diskTemporaryTables = [&main] {
        return main.query(QStringLiteral("show global status like 'Created_tmp_disk_tables'")).value(1).toLongLong();
    };
    const qint64 diskTablesBefore = diskTemporaryTables();
    PassResult result;
    ScanComputers(server, document, ComputerIds(options.computers),
                  server.filePath(gated ? QStringLiteral("after/") : QStringLiteral("before/")), result);
    result.diskTemporaryTables = diskTemporaryTables() - diskTablesBefore;

    result.stored = int(main.query(QStringLiteral("select count(distinct _computer_id) as n from ci_bios where _mostupdate=1"))
                            .integer(QStringLiteral("n")));
    result.maxUsedConnections =
        main.query(QStringLiteral("show global status like 'Max_used_connections'")).value(1);
    return result;
}

// The statements that one agent scan of computer CaptureId sends, in order, as the server's
// general log records them (the scan's own connection only).
QStringList CaptureScan(const qmbench::PrivateServer &server, const QByteArray &document)
{
    qm::DbConnection main;
    main.open(server.settings(QStringLiteral("zelvar_db")));
    main.execute(QStringLiteral("insert into computer (__id,_ip,_method,_status) values (%1,'127.0.0.1','tcp',1)")
                     .arg(CaptureId));
    const QString own = main.query(QStringLiteral("select connection_id()")).value(0);
    main.execute(QStringLiteral("set global log_output='TABLE'"));
    main.execute(QStringLiteral("truncate table mysql.general_log"));
    main.execute(QStringLiteral("set global general_log=1"));
    PassResult result;
    ScanComputers(server, document, {CaptureId}, server.filePath(QStringLiteral("capture/")), result);
    main.execute(QStringLiteral("set global general_log=0"));
    if (result.succeeded != 1)
        throw qm::DbError(QStringLiteral("the scan whose statements are replayed failed"));
    QStringList statements;
    for (qm::DbResult row = main.query(QStringLiteral("select argument from mysql.general_log where "
                                                      "command_type='Query' and thread_id<>%1")
                                           .arg(own));
         !row.eof(); row.next())
        statements.append(row.value(0));
    main.execute(QStringLiteral("truncate table mysql.general_log"));
    return statements;
}

// Sends the captured statements for every computer of the pass (its id in place of
// CaptureId's) on `clients` connections at once, on a fresh database; the seconds it took.
// `atStart` runs once the database is ready and the connections are open, as the clients start.
double Replay(const qmbench::PrivateServer &server, const Options &options, const QStringList &statements,
              const std::function<void()> &atStart = {})
{
    qm::DbConnection main;
    PrepareDatabase(main, server, options.computers);
    // Each statement in the pieces around the capture's id.
    std::vector<QStringList> pieces;
    for (const QString &statement : statements)
        pieces.push_back(statement.split(QString::number(CaptureId)));
    std::vector<std::unique_ptr<qm::DbConnection>> connections;
    for (int c = 0; c < options.replayClients; ++c) {
        connections.push_back(std::make_unique<qm::DbConnection>());
        connections.back()->open(server.settings(QStringLiteral("zelvar_db")));
    }
    std::atomic<int> next = 1;
    bool failed = false;
    if (atStart)
        atStart();
    const double seconds = qmbench::RunOnThreads(
        "agent_pass: replay", options.replayClients,
        [&](int c) {
            for (int id = next++; id <= options.computers; id = next++) {
                const QString text = QString::number(id);
                for (const QStringList &statement : pieces)
                    connections[std::size_t(c)]->execute(statement.join(text));
            }
        },
        failed);
    if (failed)
        throw qm::DbError(QStringLiteral("the replay failed"));
    return seconds;
}

struct FloorResult
{
    double seconds = 0;       // until the replay and every document's reading had ended
    double replaySeconds = 0;
    int failed = 0;           // computers whose document did not come through
    double cpuSeconds = 0;    // of this process (the readings, the fake agents, the replay's clients)
};

// The replay while every computer's document is received by the refresh and file exchanges
// and, when `read`, cleaned of control characters and read through as a scan reads it before
// its store, visiting no element. Each computer has a thread of its own, as in the pass.
FloorResult ReplayBesideTransfers(const qmbench::PrivateServer &server, const Options &options,
                                  const QStringList &statements, const QByteArray &document, bool read)
{
    const std::vector<std::unique_ptr<qmtest::FakeAgent>> agents =
        MakeAgents(document, ComputerIds(options.computers));
    const QString folder = server.filePath(QStringLiteral("floor/"));
    QDir().mkpath(folder);
    FloorResult result;
    std::atomic<int> failed = 0;
    double cpu = 0;
    QElapsedTimer timer;
    std::vector<std::thread> readers;
    // The readers start with the replay's clients, once its database is ready.
    const auto startReaders = [&] {
        cpu = ProcessCpuSeconds();
        timer.start();
        for (const std::unique_ptr<qmtest::FakeAgent> &agent : agents) {
            readers.emplace_back([&folder, &failed, read, port = agent->port()] {
                try {
                    qm::AgentClient client(QStringLiteral("127.0.0.1"), port, 30000);
                    qm::ReceivedFileState received;
                    if (!qm::RunRefreshExchange(client, 5000, 0, [](int) {})
                        || !qm::RunFileExchange(client, 5000, folder, QStringLiteral("QuillMk_"), received)) {
                        ++failed;
                        return;
                    }
                    client.disconnect();
                    if (read) {
                        qm::RemoveControlChars(folder, received.file.mid(folder.size()));
                        qm::CheckInventoryFile(received.file);
                    }
                    // A fleet's documents at once would fill the disk.
                    QFile::remove(received.file);
                } catch (...) {
                    ++failed;
                }
            });
        }
    };
    std::exception_ptr replayFailure;
    try {
        result.replaySeconds = Replay(server, options, statements, startReaders);
    } catch (...) {
        replayFailure = std::current_exception();
    }
    for (std::thread &reader : readers)
        reader.join();
    if (replayFailure)
        std::rethrow_exception(replayFailure);
    result.seconds = timer.nsecsElapsed() / 1e9;
    result.cpuSeconds = ProcessCpuSeconds() - cpu;
    result.failed = failed;
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    qmbench::ReadIntegerOptions(argc, argv,
                                {{"--computers", &options.computers},
                                 {"--max-connections", &options.maxConnections},
                                 {"--rows", &options.rows},
                                 {"--processes", &options.processes},
                                 {"--port", &options.port},
                                 {"--unbounded", &options.unbounded},
                                 {"--replay-clients", &options.replayClients},
                                 {"--floor", &options.floor}});
    qmbench::PrivateServer server(options.port,
                                  {QStringLiteral("--max-connections=%1").arg(options.maxConnections)});
    if (!server.started()) {
        std::fprintf(stderr, "agent_pass: the private server did not start\n");
        return 1;
    }
    qm::SetAgentScanRefreshWait(0);

    std::vector<qmbench::FixtureRow> fixture = qmbench::MakeFixture(options.rows);
    const qm::InventoryRowStatement *process = qm::InventoryRowStatement::ForTable(QStringLiteral("ci_process"));
    for (int p = 0; p < options.processes; ++p)
        fixture.push_back(qmbench::MakeFixtureRow(*process, 100000 + p));
    const QByteArray document = qmbench::FixtureDocument(fixture);
    std::printf("%d agent computers on 127.0.0.1, documents of %zu records (%lld bytes); server max_connections %d\n",
                options.computers, fixture.size(), qsizetype(document.size()), options.maxConnections);

    int status = 0;
    double gatedSeconds = 0;
    for (const bool gated : {false, true}) {
        if (!gated && !options.unbounded)
            continue;
        try {
            const PassResult result = RunPass(server, options, document, gated);
            std::printf("\n%s: %d of %d scans succeeded, %d of %d computers stored, %.1f s, "
                        "server's most connections at once %s (gate %d)\n",
                        gated ? "after (gated)" : "before (unbounded, no retry)", result.succeeded,
                        options.computers, result.stored, options.computers, result.seconds,
                        qPrintable(result.maxUsedConnections), gated ? qm::ItemConnections().capacity() : 0);
            std::printf("  processor time of the scans and the fake agents: %.1f s, %.0f ms per computer\n",
                        result.cpuSeconds, 1000 * result.cpuSeconds / options.computers);
            std::printf("  on-disk temporary tables: %lld\n", result.diskTemporaryTables);
            for (auto failure = result.failures.cbegin(); failure != result.failures.cend(); ++failure)
                std::printf("  %4d x %s\n", failure.value(), qPrintable(failure.key()));
            std::fflush(stdout);
            if (gated && result.succeeded == options.computers)
                gatedSeconds = result.seconds;
        } catch (const qm::DbError &e) {
            std::fprintf(stderr, "agent_pass: %s\n", qPrintable(e.message()));
            status = 1;
        }
    }
    if (gatedSeconds > 0) {
        try {
            const QStringList statements = CaptureScan(server, document);
            qsizetype characters = 0;
            for (const QString &statement : statements)
                characters += statement.size();
            const double seconds = Replay(server, options, statements);
            std::printf("\nreplay: the %lld statements of one scan (%lld characters) for each of the %d computers "
                        "by %d clients: %.1f s; the gated pass took %.2f times as long\n",
                        qsizetype(statements.size()), characters, options.computers, options.replayClients, seconds,
                        gatedSeconds / seconds);
            std::fflush(stdout);
            for (const bool read : {false, true}) {
                if (!options.floor)
                    break;
                const FloorResult floor = ReplayBesideTransfers(server, options, statements, document, read);
                std::printf("the same replay while the %d documents are received%s (%d failed): %.1f s to the end "
                            "of both (the replay %.1f s), %.2f times the replay alone; processor time of this "
                            "process %.1f s\n",
                            options.computers, read ? ", cleaned and read through without storing" : "",
                            floor.failed, floor.seconds, floor.replaySeconds, floor.seconds / seconds,
                            floor.cpuSeconds);
                std::fflush(stdout);
            }
        } catch (const qm::DbError &e) {
            std::fprintf(stderr, "agent_pass: %s\n", qPrintable(e.message()));
            status = 1;
        }
    }
    return status;
}
