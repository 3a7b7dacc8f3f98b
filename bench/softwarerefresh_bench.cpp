// The software refresh over a generated database (10,000 computers with 100 installed programs
// each give a million mappings per refresh):
//
//   build/bench/quillmark-dbgen --port 31004 --computers 10000      (once)
//   QUILLMARK_BENCH_DB_PORT=31004 build/bench/softwarerefresh_bench
//
// SoftwareRefresh is the refresh as the program runs it. SoftwareRefreshStepsAt runs the same
// statements with the session's in-memory temporary tables limited to the argument (MB; 16 is
// the server's default, 256 what the refresh gives itself) and reports the two steps that group
// in temporary tables, and how many of those went to disk. Each iteration is one refresh; after
// the first, the mappings of two generations exist, as they do in a running installation.
// The database is QUILLMARK_BENCH_DATABASE (default zelvar_db) on 127.0.0.1.

#include "core/db/dbconnection.h"
#include "core/store/softwarerefresh.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

qm::DbConnection &Db()
{
    static qm::DbConnection db;
    if (!db.isOpen()) {
        qm::DbSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = qEnvironmentVariable("QUILLMARK_BENCH_DB_PORT", QStringLiteral("3306"));
        settings.user = QStringLiteral("root");
        settings.database = qEnvironmentVariable("QUILLMARK_BENCH_DATABASE", QStringLiteral("zelvar_db"));
        db.open(settings);
    }
    return db;
}

qint64 SessionStatus(const char *name)
{
    return Db().query(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(QLatin1String(name))).value(1).toLongLong();
}

// The refresh's statements at a limit of the in-memory temporary tables; arg: the limit in MB.
void SoftwareRefreshStepsAt(benchmark::State &state)
{
    const qint64 limit = state.range(0) * 1024 * 1024;
    Db().execute(QStringLiteral("SET SESSION tmp_table_size=%1, max_heap_table_size=%1").arg(limit));
    double grouping = 0, distinct = 0;
    const qint64 onDiskBefore = SessionStatus("Created_tmp_disk_tables");
    for (auto _ : state) {
        Db().execute(QStringLiteral("START TRANSACTION"));
        for (const QString &statement : qm::SoftwareRefreshStatements()) {
            QElapsedTimer timer;
            timer.start();
            Db().execute(statement);
            if (statement.startsWith(QLatin1String("INSERT INTO qm_installed")))
                grouping += double(timer.nsecsElapsed()) / 1e9;
            else if (statement.startsWith(QLatin1String("INSERT INTO qm_mapping")))
                distinct += double(timer.nsecsElapsed()) / 1e9;
        }
        Db().execute(QStringLiteral("COMMIT"));
    }
    state.counters["grouping_s"] = benchmark::Counter(grouping, benchmark::Counter::kAvgIterations);
    state.counters["distinct_s"] = benchmark::Counter(distinct, benchmark::Counter::kAvgIterations);
    state.counters["tmp_tables_on_disk"] =
        benchmark::Counter(double(SessionStatus("Created_tmp_disk_tables") - onDiskBefore), benchmark::Counter::kAvgIterations);
    Db().execute(QStringLiteral("SET SESSION tmp_table_size=DEFAULT, max_heap_table_size=DEFAULT"));
}
BENCHMARK(SoftwareRefreshStepsAt)->Arg(16)->Arg(256)->Unit(benchmark::kSecond)->Iterations(3);

void SoftwareRefresh(benchmark::State &state)
{
    for (auto _ : state)
        qm::RebuildSoftwareInventorySetBased(Db());
    state.counters["mappings"] =
        double(Db().query(QStringLiteral("SELECT COUNT(*) FROM computer_software_mapping WHERE _mostupdate=1"))
                   .value(0)
                   .toLongLong());
    state.counters["products"] =
        double(Db().query(QStringLiteral("SELECT COUNT(*) FROM software_inventory")).value(0).toLongLong());
}
BENCHMARK(SoftwareRefresh)->Unit(benchmark::kSecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        Db();
    } catch (const qm::DbError &e) {
        std::fprintf(stderr, "softwarerefresh_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
