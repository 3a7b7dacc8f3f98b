// The all-computer views over a generated database: loading the general view (its statements
// on the worker's connection, then filling the list), loading the hardware view, one sort and
// one export of the general list, and the number of statements one general-view load sends.
//
//   build/bench/quillmark-dbgen --port 31004 --computers 10000      (once)
//   QUILLMARK_BENCH_DB_PORT=31004 taskset -c 2 build/bench/views_bench
//
// The server is 127.0.0.1 on QUILLMARK_BENCH_DB_PORT (default 3306), user root, no password.

#include "core/categories.h"
#include "core/db/dbconnection.h"
#include "core/store/allgeneralstore.h"
#include "core/store/allhardwarestore.h"
#include "ui/views/frameallgeneral.h"
#include "ui/views/inventorylistview.h"
#include "ui/views/listexport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

qm::DbConnection &Db()
{
    static std::unique_ptr<qm::DbConnection> db = [] {
        auto connection = std::make_unique<qm::DbConnection>();
        qm::DbSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = qEnvironmentVariable("QUILLMARK_BENCH_DB_PORT", QStringLiteral("3306"));
        settings.user = QStringLiteral("root");
        settings.database = QStringLiteral("zelvar_db");
        connection->open(settings);
        return connection;
    }();
    return *db;
}

// The tree's node texts as the main window builds them: "ALL PC", each group followed by its
// computers, then the computers without a group.
const QStringList &TreeTexts()
{
    static const QStringList texts = [] {
        QStringList nodes{QStringLiteral("ALL PC")};
        qm::DbResult groups = Db().query(QStringLiteral("SELECT __id,_name FROM computer_group ORDER BY _name"));
        QList<QPair<QString, QString>> order;
        for (groups.first(); !groups.eof(); groups.next())
            order.append({groups.value(0), groups.value(1)});
        order.append({QString(), QString()});
        for (const auto &group : order) {
            if (!group.second.isEmpty())
                nodes << group.second;
            // The last part: the computers of no (existing) group.
            const QString where = group.first.isEmpty()
                                      ? QStringLiteral("_computer_group_id NOT IN (SELECT __id FROM computer_group)")
                                      : QStringLiteral("_computer_group_id=") + group.first;
            qm::DbResult computers = Db().query(QStringLiteral("SELECT _ip FROM computer WHERE ") + where
                                                + QStringLiteral(" ORDER BY __id"));
            for (computers.first(); !computers.eof(); computers.next())
                nodes << computers.value(0) + QStringLiteral(" [Active]");
        }
        return nodes;
    }();
    return texts;
}

qm::CategoryShowFlags AllShown()
{
    qm::CategoryShowFlags show{};
    show.fill(true);
    return show;
}

qint64 Questions()
{
    qm::DbResult r = Db().query(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"));
    return r.value(1).toLongLong();
}

void GeneralViewLoad(benchmark::State &state)
{
    qint64 statements = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        const qint64 before = Questions();
        qm::ListRows loaded = qm::LoadAllGeneralRows(Db(), TreeTexts(), AllShown());
        statements = Questions() - before - 1;
        rows = loaded.size();
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["rows"] = double(rows);
    state.counters["statements"] = double(statements);
}
BENCHMARK(GeneralViewLoad)->Unit(benchmark::kMillisecond)->MinTime(3);

// What the user waits for: the rows read and shown in the list.
void GeneralViewLoadAndShow(benchmark::State &state)
{
    qm::SortFlagTable flags;
    qm::InventoryListView view({&flags, true, true});
    for (auto _ : state) {
        view.setColumns(qm::AllComputerColumns(qm::AllGeneralCaptions(AllShown())));
        view.setRows(qm::LoadAllGeneralRows(Db(), TreeTexts(), AllShown()));
        benchmark::DoNotOptimize(view.rowCountShown());
    }
}
BENCHMARK(GeneralViewLoadAndShow)->Unit(benchmark::kMillisecond)->MinTime(3);

void HardwareViewLoad(benchmark::State &state)
{
    std::size_t rows = 0;
    for (auto _ : state) {
        qm::HardwareFilterValues values;
        qm::LoadHardwareFilterValues(Db(), values);
        qm::ListRows loaded;
        qm::LoadAllHardwareRows(Db(), {}, loaded);
        rows = loaded.size();
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(HardwareViewLoad)->Unit(benchmark::kMillisecond)->MinTime(3);

qm::InventoryListView &LoadedGeneralList()
{
    static qm::SortFlagTable flags;
    static qm::InventoryListView view({&flags, true, true});
    if (view.rowCountShown() == 0) {
        view.setColumns(qm::AllComputerColumns(qm::AllGeneralCaptions(AllShown())));
        view.setRows(qm::LoadAllGeneralRows(Db(), TreeTexts(), AllShown()));
    }
    return view;
}

// One column click on the general list; arg: the column position ("Computer" 1, "CPU" 7).
void GeneralListSort(benchmark::State &state)
{
    qm::InventoryListView &view = LoadedGeneralList();
    for (auto _ : state) {
        view.columnClicked(int(state.range(0)));
        benchmark::DoNotOptimize(view.shownRow(0));
    }
}
BENCHMARK(GeneralListSort)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond);

// One export of the general list in its shown order, written to a file; arg: the kind.
void GeneralListExport(benchmark::State &state)
{
    qm::InventoryListView &view = LoadedGeneralList();
    QTemporaryDir dir;
    const auto kind = qm::ExportKind(state.range(0));
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray document = qm::ExportDocument(kind, view.exportTable());
        QFile file(dir.filePath(QStringLiteral("export")));
        file.open(QIODevice::WriteOnly);
        bytes = file.write(document);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(GeneralListExport)
    ->Arg(int(qm::ExportKind::Csv))
    ->Arg(int(qm::ExportKind::Excel))
    ->Arg(int(qm::ExportKind::Text))
    ->Arg(int(qm::ExportKind::Html))
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qm::AssignInventoryCategoryNames();
    try {
        std::fprintf(stderr, "computers: %s, tree nodes: %lld\n",
                     qPrintable(Db().query(QStringLiteral("SELECT COUNT(*) FROM computer")).value(0)),
                     static_cast<long long>(TreeTexts().size()));
    } catch (const qm::DbError &e) {
        std::fprintf(stderr, "views_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
