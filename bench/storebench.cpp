// store_bench: how fast inventories reach the database through the inventory store, against
// the row-by-row way (one autocommitted INSERT per row, each waiting for its own disk flush),
// which lives only here as the baseline. It starts a private MariaDB server on loopback (with
// the server's default flush at every commit), creates the inventory database, and stores
// inventories of a fixed fixture of rows spread over the 33 inventory tables: on one
// connection, then with 8 connections in parallel, each way in the same run. On one connection
// it also stores the fixture for computers that have no rows yet: the same statements with a
// turnover that finds nothing, which is the limit of the multi-row INSERTs alone.
//
// Then the path of the agent scans and the imports: the fixture as an inventory document file,
// stored by InventoryWriter with its installed-software test answered by the server for every
// record (the way before) and from the rows written (the writer's way), on one connection and
// on 8, first among few computers, then after --fleet more computers with the same programs
// were stored; and the writer's way with 8, 16, 32 and 64 stores at once, the figures the
// gate of the work items' connections is sized by. Before those, the writer's way against the
// store path on one connection, one inventory each way in turns (--rounds times, for the same
// computers), so that a machine whose load changes meets both alike: what reading the document
// costs beyond the statements.
//
//   build/bench/store_bench [--rows 1528] [--baseline 5] [--count 40] [--fleet 300] [--rounds 30]
//                           [--compare-only 0] [--port 0]
//
// --baseline and --count are the inventories stored per connection the old and the new way;
// --compare-only 1 measures the writer against the store alone; --port 0 picks a free
// loopback port.

#include "benchinventory.h"
#include "benchoptions.h"
#include "benchthreads.h"
#include "collect/inventory/inventorywriter.h"
#include "collect/inventory/inventorystore.h"
#include "collect/inventory/inventorygenerations.h"
#include "collect/inventory/inventoryrowstatement.h"
#include "collect/inventory/inventorysections.h"
#include "core/db/dbconnection.h"
#include "core/db/dbquery.h"
#include "dbgen.h"
#include "privateserver.h"

#include <QCoreApplication>
#include <QFile>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using qmbench::FixtureRow;

struct Options
{
    int rows = 1528;
    int baseline = 5;
    int count = 40;
    int fleet = 300;
    int rounds = 30;
    int compareOnly = 0;
    int port = 0;
};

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

// The writer's path: the document file through InventoryWriter.
void StoreThroughWriter(qm::DbConnection &connection, int computerId, const QString &path,
                        qm::SoftwareCheckSource check)
{
    qm::DbQuery query(&connection);
    qm::InventoryWriter(path, computerId, query, check);
}

using StoreFunction = std::function<void(qm::DbConnection &, int, const std::vector<FixtureRow> &)>;

struct Rate
{
    double perSecond = 0;
    double statements = 0;   // per inventory
};

// Stores `perConnection` inventories on each of `connections` connections at once (connection
// k stores computers k*1000+1, ...); returns inventories per second over all connections.
Rate Measure(const qm::DbSettings &settings, int connections, int perConnection, const StoreFunction &store,
             const std::vector<FixtureRow> &fixture)
{
    std::vector<std::unique_ptr<qm::DbConnection>> open;
    for (int k = 0; k < connections; ++k) {
        open.push_back(std::make_unique<qm::DbConnection>());
        open.back()->setSettings(settings);
        open.back()->open();
    }
    bool failed = false;
    const double seconds = qmbench::RunOnThreads(
        "store_bench", connections,
        [&](int k) {
            for (int i = 0; i < perConnection; ++i)
                store(*open[k], k * 1000 + 1 + i % 3, fixture);
        },
        failed);
    if (failed)
        std::exit(1);
    quint64 statements = 0;
    for (const auto &connection : open)
        statements += connection->statementCount();
    const int inventories = connections * perConnection;
    return {inventories / seconds, double(statements) / inventories};
}

// The writer's path over the document file at `path`, as a store function.
StoreFunction Writer(const QString &path, qm::SoftwareCheckSource check)
{
    return [path, check](qm::DbConnection &connection, int computerId, const std::vector<FixtureRow> &) {
        StoreThroughWriter(connection, computerId, path, check);
    };
}

// The writer's path (memory check) against the store path on one connection, in turns: one
// inventory each way, --rounds times, for the same few computers; the medians of the two and
// their ratio.
void CompareWriterWithStore(const qm::DbSettings &settings, const Options &options,
                            const std::vector<FixtureRow> &fixture, const QString &path)
{
    qm::DbConnection connection;
    connection.setSettings(settings);
    connection.open();
    const StoreFunction writer = Writer(path, qm::SoftwareCheckSource::Memory);
    const auto milliseconds = [&](const StoreFunction &store, int computerId) {
        QElapsedTimer timer;
        timer.start();
        store(connection, computerId, fixture);
        return timer.nsecsElapsed() / 1e6;
    };
    std::vector<double> stores;
    std::vector<double> writers;
    for (int round = 0; round < options.rounds; ++round) {
        // Computers that hold a previous inventory, as at every scan but the first.
        const int computerId = 900001 + round % 3;
        stores.push_back(milliseconds(StoreThroughStore, computerId));
        writers.push_back(milliseconds(writer, computerId));
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("\nwriter (memory check) against the store, one connection, %d inventories each way in turns: "
                "median %.1f ms against %.1f ms, ratio %.2f\n",
                options.rounds, median(writers), median(stores), median(writers) / median(stores));
    std::fflush(stdout);
}

// The writer's path, the installed-software test answered by the server and from memory.
void MeasureWriter(const qm::DbSettings &settings, const Options &options, const std::vector<FixtureRow> &fixture,
                   const QString &path)
{
    int software = 0;
    for (const FixtureRow &row : fixture)
        software += row.statement->table() == QLatin1String("ci_installedsoftwares");
    const auto writer = [&path](qm::SoftwareCheckSource check) { return Writer(path, check); };
    std::printf("\nwriter: the fixture as a document file (%d installed-software records)\n", software);
    std::printf("%-7s %-12s %-8s %12s %14s %13s %11s\n", "fleet", "connections", "check", "inventories",
                "inventories/s", "ms/inventory", "statements");
    int fleet = 0;
    for (const int more : {0, options.fleet}) {
        // More computers with the same programs: the server's test reads the index entries of all.
        for (int i = 0; i < more; ++i) {
            qm::DbConnection connection;
            connection.setSettings(settings);
            connection.open();
            StoreThroughWriter(connection, 500000 + fleet++, path, qm::SoftwareCheckSource::Memory);
        }
        for (const int connections : {1, 8}) {
            const int count = connections == 1 ? std::max(1, options.count / 2) : std::max(1, options.count / 8);
            for (const qm::SoftwareCheckSource check : {qm::SoftwareCheckSource::Server, qm::SoftwareCheckSource::Memory}) {
                const Rate rate = Measure(settings, connections, count, writer(check), fixture);
                std::printf("%-7d %-12d %-8s %12d %14.2f %13.1f %11.0f\n", fleet, connections,
                            check == qm::SoftwareCheckSource::Server ? "server" : "memory", connections * count,
                            rate.perSecond, 1000.0 * connections / rate.perSecond, rate.statements);
                std::fflush(stdout);
            }
        }
    }
    std::printf("\nwriter, memory check, stores at once (fleet %d)\n", fleet);
    std::printf("%-12s %12s %14s\n", "at once", "inventories", "inventories/s");
    for (const int connections : {8, 16, 32, 64}) {
        const int count = std::max(2, 4 * options.count / connections);
        const Rate rate = Measure(settings, connections, count, writer(qm::SoftwareCheckSource::Memory), fixture);
        std::printf("%-12d %12d %14.2f\n", connections, connections * count, rate.perSecond);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    qmbench::ReadIntegerOptions(argc, argv,
                                {{"--rows", &options.rows},
                                 {"--baseline", &options.baseline},
                                 {"--count", &options.count},
                                 {"--fleet", &options.fleet},
                                 {"--rounds", &options.rounds},
                                 {"--compare-only", &options.compareOnly},
                                 {"--port", &options.port}});
    qmbench::PrivateServer server(options.port, {QStringLiteral("--max-connections=100")});
    if (!server.started()) {
        std::fprintf(stderr, "store_bench: the private server did not start\n");
        return 1;
    }
    options.port = server.port();
    int status = 0;
    try {
        qm::DbSettings settings = server.settings();
        {
            qm::DbConnection connection;
            connection.setSettings(settings);
            connection.open();
            qmbench::CreateEmptyInventoryDatabase(connection);
        }
        settings.database = QStringLiteral("zelvar_db");
        const std::vector<FixtureRow> fixture = qmbench::MakeFixture(options.rows);
        const QString path = server.filePath(QStringLiteral("inventory.xml"));
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(qmbench::FixtureDocument(fixture)) < 0)
                throw qm::DbError(QStringLiteral("cannot write ") + path);
        }
        std::printf("fixture: %d rows over %lld tables; private server on 127.0.0.1:%d\n", int(fixture.size()),
                    qsizetype(qm::InventoryTableList(true).size()), options.port);
        CompareWriterWithStore(settings, options, fixture, path);
        if (options.compareOnly)
            return 0;
        std::printf("\n%-12s %-11s %12s %14s %8s\n", "connections", "way", "inventories", "inventories/s", "ratio");
        for (const int connections : {1, 8}) {
            const int baselineCount = connections == 1 ? options.baseline : std::max(1, options.baseline / 2);
            const int storeCount = connections == 1 ? options.count : std::max(1, options.count / 4);
            const double old = Measure(settings, connections, baselineCount, StoreRowByRow, fixture).perSecond;
            std::printf("%-12d %-11s %12d %14.2f\n", connections, "row-by-row", connections * baselineCount, old);
            const double now = Measure(settings, connections, storeCount, StoreThroughStore, fixture).perSecond;
            std::printf("%-12d %-11s %12d %14.2f %7.1fx\n", connections, "store", connections * storeCount, now,
                        now / old);
            if (connections == 1) {
                int fresh = 100000;
                const double first = Measure(
                    settings, 1, options.count,
                    [&fresh](qm::DbConnection &connection, int, const std::vector<FixtureRow> &rows) {
                        StoreThroughStore(connection, ++fresh, rows);
                    },
                    fixture).perSecond;
                std::printf("%-12d %-11s %12d %14.2f %7.1fx\n", connections, "first store", options.count, first,
                            first / old);
            }
            std::fflush(stdout);
        }
        MeasureWriter(settings, options, fixture, path);
    } catch (const qm::DbError &e) {
        std::fprintf(stderr, "store_bench: %s\n", qPrintable(e.message()));
        status = 1;
    }
    return status;
}
