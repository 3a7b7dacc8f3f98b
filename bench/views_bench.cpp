// The all-computer views over generated databases, one set of figures per database: loading the
// general view (its statements on the connection, then the cells), the same statements run by
// the mariadb command-line client (what the server and the wire cost, as a yardstick), the
// load shown in the list, the hardware view's load, column sorts of the general list (a click once
// the ranks worked out after the load are in, a click at once after the load, and a locale-aware
// comparison in every compare as the yardstick) and the exports.
//
//   build/bench/quillmark-dbgen --port 31004 --computers 10000      (once per size; the
//   generator writes zelvar_db: rename its tables into zelvar_db_10000, and so on)
//   export QUILLMARK_BENCH_DB_PORT=31004 QUILLMARK_BENCH_DATABASES=zelvar_db_10000,zelvar_db_100000
//   taskset -c 2 build/bench/views_bench
//
// The server is 127.0.0.1 on QUILLMARK_BENCH_DB_PORT (default 3306), user root, no password;
// the databases default to zelvar_db. Run it in a network namespace of its own.

#include "core/categories.h"
#include "core/db/dbconnection.h"
#include "core/store/allgeneralstore.h"
#include "core/store/allhardwarestore.h"
#include "ui/views/frameallgeneral.h"
#include "ui/views/inventorylistview.h"
#include "ui/views/listexport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

namespace {

QString BenchPort()
{
    return qEnvironmentVariable("QUILLMARK_BENCH_DB_PORT", QStringLiteral("3306"));
}

qm::DbConnection &Db(const QString &database)
{
    static std::map<QString, std::unique_ptr<qm::DbConnection>> connections;
    std::unique_ptr<qm::DbConnection> &connection = connections[database];
    if (!connection) {
        connection = std::make_unique<qm::DbConnection>();
        qm::DbSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = BenchPort();
        settings.user = QStringLiteral("root");
        settings.database = database;
        connection->open(settings);
    }
    return *connection;
}

// The tree's node texts as the main window builds them: "ALL PC", each group followed by its
// computers, then the computers without a group.
const QStringList &TreeTexts(const QString &database)
{
    static std::map<QString, QStringList> trees;
    QStringList &nodes = trees[database];
    if (!nodes.isEmpty())
        return nodes;
    qm::DbConnection &db = Db(database);
    nodes << QStringLiteral("ALL PC");
    qm::DbResult groups = db.query(QStringLiteral("SELECT __id,_name FROM computer_group ORDER BY _name"));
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
        qm::DbResult computers =
            db.query(QStringLiteral("SELECT _ip FROM computer WHERE ") + where + QStringLiteral(" ORDER BY __id"));
        for (computers.first(); !computers.eof(); computers.next())
            nodes << computers.value(0) + QStringLiteral(" [Active]");
    }
    return nodes;
}

qm::CategoryShowFlags AllShown()
{
    qm::CategoryShowFlags show{};
    show.fill(true);
    return show;
}

qint64 Questions(qm::DbConnection &db)
{
    qm::DbResult r = db.query(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"));
    return r.value(1).toLongLong();
}

void GeneralViewLoad(benchmark::State &state, const QString &database)
{
    qm::DbConnection &db = Db(database);
    qint64 statements = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        const qint64 before = Questions(db);
        qm::ListRows loaded = qm::LoadAllGeneralRows(db, TreeTexts(database), AllShown());
        statements = Questions(db) - before - 1;
        rows = loaded.size();
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["rows"] = double(rows);
    state.counters["statements"] = double(statements);
}

// The statements of one general-view load run by the mariadb client, its output thrown away:
// the time from the client's start to its end.
void GeneralStatementsInClient(benchmark::State &state, const QString &database)
{
    const QStringList statements = qm::AllGeneralStatements(Db(database), TreeTexts(database), AllShown());
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("statements.sql"));
    {
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the statements");
            return;
        }
        for (const QString &statement : statements)
            file.write(statement.toUtf8() + ";\n");
    }
    for (auto _ : state) {
        QProcess client;
        client.setStandardInputFile(script);
        client.setStandardOutputFile(QProcess::nullDevice());
        client.start(QStringLiteral("mariadb"), {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=tcp"),
                                                 QStringLiteral("-h127.0.0.1"), QStringLiteral("-P") + BenchPort(),
                                                 QStringLiteral("-uroot"), database});
        if (!client.waitForFinished(600000) || client.exitCode() != 0) {
            state.SkipWithError(qPrintable(QStringLiteral("mariadb: ") + QString::fromLocal8Bit(client.readAllStandardError())));
            return;
        }
    }
    state.counters["statements"] = double(statements.size());
}

// The same statements read through the program's connection, row by row, without building cells:
// what the reading alone costs.
void GeneralStatementsStreamed(benchmark::State &state, const QString &database)
{
    qm::DbConnection &db = Db(database);
    const QStringList statements = qm::AllGeneralStatements(db, TreeTexts(database), AllShown());
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const QString &statement : statements)
            db.streamRows(statement, [&](const qm::DbRow &) { ++rows; });
    }
    state.counters["rows"] = double(rows);
}

// What the user waits for: the rows read and shown in the list.
void GeneralViewLoadAndShow(benchmark::State &state, const QString &database)
{
    qm::SortFlagTable flags;
    qm::InventoryListView view({&flags, true, true});
    for (auto _ : state) {
        view.setColumns(qm::AllComputerColumns(qm::AllGeneralCaptions(AllShown())));
        view.setRows(qm::LoadAllGeneralRows(Db(database), TreeTexts(database), AllShown()));
        benchmark::DoNotOptimize(view.rowCountShown());
    }
}

void HardwareViewLoad(benchmark::State &state, const QString &database)
{
    std::size_t rows = 0;
    for (auto _ : state) {
        qm::HardwareFilterValues values;
        qm::LoadHardwareFilterValues(Db(database), values);
        qm::ListRows loaded;
        qm::LoadAllHardwareRows(Db(database), {}, loaded);
        rows = loaded.size();
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["rows"] = double(rows);
}

// The general view's rows of a database, loaded once.
const qm::ListRows &GeneralRows(const QString &database)
{
    static std::map<QString, qm::ListRows> loaded;
    qm::ListRows &rows = loaded[database];
    if (rows.empty())
        rows = qm::LoadAllGeneralRows(Db(database), TreeTexts(database), AllShown());
    return rows;
}

qm::InventoryListView &LoadedGeneralList(const QString &database)
{
    static std::map<QString, std::unique_ptr<qm::InventoryListView>> views;
    static qm::SortFlagTable flags;
    std::unique_ptr<qm::InventoryListView> &view = views[database];
    if (!view) {
        view = std::make_unique<qm::InventoryListView>(qm::ListOptions{&flags, true, true});
        view->setColumns(qm::AllComputerColumns(qm::AllGeneralCaptions(AllShown())));
        view->setRows(GeneralRows(database));
    }
    return *view;
}

// A click on a column of the list as loaded, once the collation ranks worked out on the worker
// after the load are in (what a user who clicks after looking at the list waits for); arg: the
// column position ("Computer" 1, "IP" 2, "CPU" 7). The worker does the columns in order, so the
// last one's ranks come last.
void GeneralListSortAfterLoad(benchmark::State &state, const QString &database)
{
    qm::SortFlagTable flags;
    qm::InventoryListView view({&flags, true, true});
    view.setColumns(qm::AllComputerColumns(qm::AllGeneralCaptions(AllShown())));
    const int column = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        view.setRows(GeneralRows(database));
        // (A shorter list has no worker: its click works the column out itself.)
        while (GeneralRows(database).size() >= qm::RanksOnWorkerRows
               && !view.sortProxy()->hasRanks(view.listModel()->columnCount() - 1))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        state.ResumeTiming();
        view.columnClicked(column);
        benchmark::DoNotOptimize(view.shownRow(0));
    }
    state.counters["rows"] = double(view.rowCountShown());
}

// A click at once after the load, before the worker is done: the click works its column's ranks
// out itself.
void GeneralListSortRightAfterLoad(benchmark::State &state, const QString &database)
{
    qm::SortFlagTable flags;
    qm::InventoryListView view({&flags, true, true});
    view.setColumns(qm::AllComputerColumns(qm::AllGeneralCaptions(AllShown())));
    for (auto _ : state) {
        state.PauseTiming();
        QThreadPool::globalInstance()->waitForDone();   // no worker of the previous load left
        view.setRows(GeneralRows(database));
        state.ResumeTiming();
        view.columnClicked(int(state.range(0)));
        benchmark::DoNotOptimize(view.shownRow(0));
    }
}

// The yardstick: the same list sorted by a proxy that compares the texts locale-aware in every
// comparison.
class PerCompareProxy : public QSortFilterProxyModel
{
protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        return qm::CompareListTexts(left.data().toString(), right.data().toString()) < 0;
    }
};

void GeneralListSortPerCompare(benchmark::State &state, const QString &database)
{
    qm::InventoryListModel model;
    model.setColumns(qm::AllComputerColumns(qm::AllGeneralCaptions(AllShown())));
    model.setRows(GeneralRows(database));
    PerCompareProxy proxy;
    proxy.setDynamicSortFilter(false);
    proxy.setSourceModel(&model);
    Qt::SortOrder order = Qt::AscendingOrder;
    for (auto _ : state) {
        proxy.sort(int(state.range(0)), order);
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        benchmark::DoNotOptimize(proxy.index(0, 0));
    }
}

// One export of the general list in its shown order, written to a file; arg: the kind.
void GeneralListExport(benchmark::State &state, const QString &database)
{
    qm::InventoryListView &view = LoadedGeneralList(database);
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

void RegisterFor(const QString &database)
{
    const std::string suffix = "/" + database.toStdString();
    const auto add = [&](const char *name, void (*function)(benchmark::State &, const QString &)) {
        return benchmark::RegisterBenchmark((name + suffix).c_str(), function, database)
            ->Unit(benchmark::kMillisecond);
    };
    add("GeneralViewLoad", GeneralViewLoad)->Iterations(3);
    add("GeneralStatementsInClient", GeneralStatementsInClient)->Iterations(3);
    add("GeneralStatementsStreamed", GeneralStatementsStreamed)->Iterations(3);
    add("GeneralViewLoadAndShow", GeneralViewLoadAndShow)->Iterations(3);
    add("HardwareViewLoad", HardwareViewLoad)->Iterations(3);
    add("GeneralListSortAfterLoad", GeneralListSortAfterLoad)->Arg(1)->Arg(2)->Arg(7)->Iterations(6);
    add("GeneralListSortRightAfterLoad", GeneralListSortRightAfterLoad)->Arg(1)->Arg(2)->Arg(7)->Iterations(6);
    add("GeneralListSortPerCompare", GeneralListSortPerCompare)->Arg(1)->Arg(2)->Arg(7)->Iterations(2);
    add("GeneralListExport", GeneralListExport)
        ->Arg(int(qm::ExportKind::Csv))
        ->Arg(int(qm::ExportKind::Excel))
        ->Arg(int(qm::ExportKind::Text))
        ->Arg(int(qm::ExportKind::Html));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qm::AssignInventoryCategoryNames();
    const QStringList databases =
        qEnvironmentVariable("QUILLMARK_BENCH_DATABASES", QStringLiteral("zelvar_db")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    try {
        for (const QString &database : databases) {
            std::fprintf(stderr, "%s: computers: %s, tree nodes: %lld\n", qPrintable(database),
                         qPrintable(Db(database).query(QStringLiteral("SELECT COUNT(*) FROM computer")).value(0)),
                         static_cast<long long>(TreeTexts(database).size()));
            RegisterFor(database);
        }
    } catch (const qm::DbError &e) {
        std::fprintf(stderr, "views_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
