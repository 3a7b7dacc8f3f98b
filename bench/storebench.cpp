// store_bench: how fast inventories reach the database through the inventory store, against
// the row-by-row way (one autocommitted INSERT per row, each waiting for its own disk flush),
// which lives only here as the baseline. It starts a private MariaDB server on loopback (with
// the server's default flush at every commit), creates the inventory database, and stores
// inventories of a fixed fixture of rows spread over the 33 inventory tables: on one
// connection, then with 8 connections in parallel, each way in the same run. On one connection
// it also stores the fixture for computers that have no rows yet: the same statements with a
// turnover that finds nothing, which is the limit of the multi-row INSERTs alone.
//
//   build/bench/store_bench [--rows 1528] [--baseline 5] [--count 40] [--port 0]
//
// --baseline and --count are the inventories stored per connection the old and the new way;
// --port 0 picks a free loopback port.

#include "collect/inventorystore.h"
#include "collect/wmi/inventorygenerations.h"
#include "collect/wmi/inventoryrowstatement.h"
#include "collect/wmi/inventorysections.h"
#include "core/db/dbconnection.h"
#include "core/db/dbquery.h"
#include "dbgen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Options
{
    int rows = 1528;
    int baseline = 5;
    int count = 40;
    int port = 0;
};

// One row of the fixture: its table's statement and the value text of each column.
struct FixtureRow
{
    const qm::InventoryRowStatement *statement;
    QStringList values;
};

// `rows` rows over the 33 tables, a few tables holding most of them as on a real computer
// (software, processes, drivers, updates), every value of a plausible length.
std::vector<FixtureRow> MakeFixture(int rows)
{
    const QStringList tables = qm::InventoryTableList(true);
    const QStringList heavy = {QStringLiteral("ci_installedsoftwares"), QStringLiteral("ci_process"),
                               QStringLiteral("ci_driver"), QStringLiteral("ci_installedpacks")};
    std::vector<FixtureRow> fixture;
    for (int r = 0; int(fixture.size()) < rows; ++r) {
        // Every other row goes to a heavy table, the rest round the whole list.
        const QString table = r % 2 ? heavy[(r / 2) % heavy.size()] : tables[(r / 2) % tables.size()];
        const qm::InventoryRowStatement *statement = qm::InventoryRowStatement::ForTable(table);
        if (!statement)
            continue;
        QStringList values;
        // As in a real answer, a few texts per row and most other columns empty or short numbers.
        for (qsizetype c = 0; c < statement->columns().size(); ++c) {
            const qm::InventoryValueRule rule = statement->columns()[c].rule;
            if (rule == qm::InventoryValueRule::Text || rule == qm::InventoryValueRule::LimitedText)
                values.append(c < 6 ? QStringLiteral("Value %1 'of' column %2").arg(r).arg(c) : QString());
            else
                values.append(QString::number((r * 31 + c) % 1000));
        }
        fixture.push_back({statement, values});
    }
    return fixture;
}

qm::SqlQuoter QuoterOf(const qm::DbConnection &connection)
{
    return [&connection](const QString &text) { return connection.quote(text); };
}

// The old way: the turnover and every row each a statement of its own, autocommitted.
void StoreRowByRow(qm::DbConnection &connection, int computerId, const std::vector<FixtureRow> &fixture)
{
    qm::DbQuery query(&connection);
    qm::RotateInventoryGenerations(computerId, qm::InventoryTableList(true), query);
    const qm::SqlQuoter quote = QuoterOf(connection);
    for (const FixtureRow &row : fixture)
        connection.execute(row.statement->build(computerId, row.values, quote));
}

// The store path of the scans.
void StoreThroughStore(qm::DbConnection &connection, int computerId, const std::vector<FixtureRow> &fixture)
{
    qm::InventoryStore store(connection, computerId, qm::InventoryTableList(true));
    const qm::SqlQuoter quote = QuoterOf(connection);
    for (const FixtureRow &row : fixture)
        store.insertRow(row.statement->prefix(), row.statement->build(computerId, row.values, quote));
    store.commit();
}

using StoreFunction = std::function<void(qm::DbConnection &, int, const std::vector<FixtureRow> &)>;

// Stores `perConnection` inventories on each of `connections` connections at once (connection
// k stores computers k*1000+1, ...); returns inventories per second over all connections.
double Measure(const qm::DbSettings &settings, int connections, int perConnection, const StoreFunction &store,
               const std::vector<FixtureRow> &fixture)
{
    std::vector<std::unique_ptr<qm::DbConnection>> open;
    for (int k = 0; k < connections; ++k) {
        open.push_back(std::make_unique<qm::DbConnection>());
        open.back()->setSettings(settings);
        open.back()->open();
    }
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> threads;
    std::atomic<bool> failed = false;
    for (int k = 0; k < connections; ++k) {
        threads.emplace_back([&, k] {
            try {
                for (int i = 0; i < perConnection; ++i)
                    store(*open[k], k * 1000 + 1 + i % 3, fixture);
            } catch (const qm::DbError &e) {
                std::fprintf(stderr, "store_bench: %s\n", qPrintable(e.message()));
                failed = true;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (failed)
        std::exit(1);
    return connections * perConnection / seconds;
}

int FreeLoopbackPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

// Runs a function of scripts/mariadb.sh.
bool RunMariaDbScript(const QString &call, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral("bash"),
                  QStringList{QStringLiteral("-c"),
                              QStringLiteral("source '" QUILLMARK_SOURCE_DIR "/scripts/mariadb.sh' && ") + call
                                  + QStringLiteral(" \"$@\""),
                              QStringLiteral("store_bench")}
                      + arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const int value = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--rows"))
            options.rows = value;
        else if (!std::strcmp(argv[i], "--baseline"))
            options.baseline = value;
        else if (!std::strcmp(argv[i], "--count"))
            options.count = value;
        else if (!std::strcmp(argv[i], "--port"))
            options.port = value;
    }
    if (!options.port)
        options.port = FreeLoopbackPort();

    QTemporaryDir folder;
    const QString dataDir = folder.path() + QStringLiteral("/db");
    if (!folder.isValid()
        || !RunMariaDbScript(QStringLiteral("mariadb_start"),
                             {dataDir, QString::number(options.port), QStringLiteral("--max-connections=50")})) {
        std::fprintf(stderr, "store_bench: the private server did not start\n");
        return 1;
    }
    int status = 0;
    try {
        qm::DbSettings settings = qm::DbSettings::Of(QStringLiteral("127.0.0.1"), QString::number(options.port),
                                                     QString(), QStringLiteral("root"), QString());
        {
            qm::DbConnection server;
            server.setSettings(settings);
            server.open();
            qmbench::CreateEmptyInventoryDatabase(server);
        }
        settings.database = QStringLiteral("zelvar_db");
        const std::vector<FixtureRow> fixture = MakeFixture(options.rows);
        std::printf("fixture: %d rows over %lld tables; private server on 127.0.0.1:%d\n", int(fixture.size()),
                    qsizetype(qm::InventoryTableList(true).size()), options.port);
        std::printf("%-12s %-11s %12s %14s %8s\n", "connections", "way", "inventories", "inventories/s", "ratio");
        for (const int connections : {1, 8}) {
            const int baselineCount = connections == 1 ? options.baseline : std::max(1, options.baseline / 2);
            const int storeCount = connections == 1 ? options.count : std::max(1, options.count / 4);
            const double old = Measure(settings, connections, baselineCount, StoreRowByRow, fixture);
            std::printf("%-12d %-11s %12d %14.2f\n", connections, "row-by-row", connections * baselineCount, old);
            const double now = Measure(settings, connections, storeCount, StoreThroughStore, fixture);
            std::printf("%-12d %-11s %12d %14.2f %7.1fx\n", connections, "store", connections * storeCount, now,
                        now / old);
            if (connections == 1) {
                int fresh = 100000;
                const double first = Measure(
                    settings, 1, options.count,
                    [&fresh](qm::DbConnection &connection, int, const std::vector<FixtureRow> &rows) {
                        StoreThroughStore(connection, ++fresh, rows);
                    },
                    fixture);
                std::printf("%-12d %-11s %12d %14.2f %7.1fx\n", connections, "first store", options.count, first,
                            first / old);
            }
            std::fflush(stdout);
        }
    } catch (const qm::DbError &e) {
        std::fprintf(stderr, "store_bench: %s\n", qPrintable(e.message()));
        status = 1;
    }
    RunMariaDbScript(QStringLiteral("mariadb_stop"), {dataDir});
    return status;
}
