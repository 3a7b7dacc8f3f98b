// The software refresh over a generated database (10,000 computers with 100 installed programs
// each give a million mappings per refresh):
//
//   build/bench/quillmark-dbgen --port 31004 --computers 10000      (once)
//   QUILLMARK_BENCH_DB_PORT=31004 build/bench/softwarerefresh_bench
//
// Each iteration is one refresh; after the first, the mappings of two generations exist, as
// they do in a running installation.

#include "core/db/dbconnection.h"
#include "core/store/softwarerefresh.h"

#include <QCoreApplication>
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
        settings.database = QStringLiteral("zelvar_db");
        db.open(settings);
    }
    return db;
}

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
