// agent_pass: one scan pass over many agent computers at once, as the main window queues it,
// against a server that takes few clients. Each computer has a fake agent of its own on
// 127.0.0.1 (a port each) that answers the refresh and sends an inventory document (the store
// benchmarks' fixture and --processes more running processes); the scans run on the program's
// pool. The pass runs twice on a fresh database of a private MariaDB server started with
// --max-connections: first with the work items' connections unbounded and a refused connect
// not tried again (as before the gate), then with the gate sized from the server's limits as
// at start-up. For each it prints how many scans succeeded, how many computers have a stored
// inventory, the failure texts and the most connections the server had at once.
//
//   build/bench/agent_pass [--computers 200] [--max-connections 60] [--rows 1528]
//                          [--processes 2000] [--port 0]

#include "benchinventory.h"
#include "benchoptions.h"
#include "collect/agent/threadtcpreceiver.h"
#include "collect/itemconnectiongate.h"
#include "collect/queue/workitemqueue.h"
#include "dbgen.h"
#include "privateserver.h"

#include "support/fakeagent.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QThreadPool>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Options
{
    int computers = 200;
    int maxConnections = 60;
    int rows = 1528;
    int processes = 2000;
    int port = 0;
};

struct PassResult
{
    int succeeded = 0;
    int stored = 0;
    QHash<QString, int> failures;   // error text (the database's port and the agent's taken out): count
    QString maxUsedConnections;
    double seconds = 0;
};

PassResult RunPass(const qmbench::PrivateServer &server, const Options &options, const QByteArray &document,
                   bool gated)
{
    qm::DbConnection main;
    main.open(server.settings());
    qmbench::CreateEmptyInventoryDatabase(main);
    main.open(server.settings(QStringLiteral("zelvar_db")));
    QStringList computers;
    for (int id = 1; id <= options.computers; ++id)
        computers.append(QStringLiteral("(%1,'127.0.0.1','tcp',1)").arg(id));
    main.execute(QStringLiteral("insert into computer (__id,_ip,_method,_status) values ") + computers.join(QLatin1Char(',')));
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

    std::vector<std::unique_ptr<qmtest::FakeAgent>> agents;
    for (int id = 1; id <= options.computers; ++id) {
        agents.push_back(std::make_unique<qmtest::FakeAgent>());
        agents.back()->addScript(qmtest::AgentScript::RefreshReply());
        agents.back()->addScript(
            qmtest::AgentScript::Reply(qmtest::MakeAgentReply("pc" + QByteArray::number(id)), document));
    }

    PassResult result;
    QEventLoop loop;
    int done = 0;
    std::unique_ptr<qm::WorkItemQueue> queue = qm::CreatePoolWorkItemQueue();
    const QString dbPort = QString::number(server.port());
    queue->OnWorkItemDone = [&](const qm::WorkItemOutcome &outcome) {
        if (outcome.poolStatus == qm::TGpTPStatus::Done && outcome.success) {
            ++result.succeeded;
        } else {
            QString text = outcome.errorText.isEmpty() ? outcome.poolErrorText : outcome.errorText;
            ++result.failures[text.replace(dbPort, QStringLiteral("<db port>"))];
        }
        if (++done == options.computers)
            loop.quit();
    };
    QElapsedTimer timer;
    timer.start();
    const QString folder = server.filePath(gated ? QStringLiteral("after/") : QStringLiteral("before/"));
    QDir().mkpath(folder);
    for (int id = 1; id <= options.computers; ++id) {
        qm::WorkItemRequest request;
        request.kind = qm::WorkItemKind::AgentScan;
        request.computerId = id;
        request.address = QStringLiteral("127.0.0.1");
        request.arguments = qm::AgentArguments{agents[std::size_t(id - 1)]->port(), 5000, 30000};
        request.backupFolder = folder;
        request.backupPrefix = QStringLiteral("QuillMk_");
        request.database = server.settings(QStringLiteral("zelvar_db"));
        queue->Queue(request);
    }
    loop.exec();
    result.seconds = timer.nsecsElapsed() / 1e9;
    queue->Shutdown(-1);

    result.stored = int(main.query(QStringLiteral("select count(distinct _computer_id) as n from ci_bios where _mostupdate=1"))
                            .integer(QStringLiteral("n")));
    result.maxUsedConnections =
        main.query(QStringLiteral("show global status like 'Max_used_connections'")).value(1);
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
                                 {"--port", &options.port}});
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
    for (const bool gated : {false, true}) {
        try {
            const PassResult result = RunPass(server, options, document, gated);
            std::printf("\n%s: %d of %d scans succeeded, %d of %d computers stored, %.1f s, "
                        "server's most connections at once %s (gate %d)\n",
                        gated ? "after (gated)" : "before (unbounded, no retry)", result.succeeded,
                        options.computers, result.stored, options.computers, result.seconds,
                        qPrintable(result.maxUsedConnections), gated ? qm::ItemConnections().capacity() : 0);
            for (auto failure = result.failures.cbegin(); failure != result.failures.cend(); ++failure)
                std::printf("  %4d x %s\n", failure.value(), qPrintable(failure.key()));
            std::fflush(stdout);
        } catch (const qm::DbError &e) {
            std::fprintf(stderr, "agent_pass: %s\n", qPrintable(e.message()));
            status = 1;
        }
    }
    return status;
}
