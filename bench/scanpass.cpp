// quillmark-scanpass: a scan pass of the real main window over a generated database whose
// computers are agent computers on loopback addresses where no agent listens (each scan fails
// at once with a refused connection). Run it inside a network namespace of its own, with a
// MariaDB server started in the same namespace:
//   unshare --net bash -c 'ip link set lo up; source scripts/mariadb.sh;
//     mariadb_start /tmp/bench-db 23304 --max-connections=400;
//     build/bench/quillmark-scanpass --port 23304 --computers 10000 --mode generate;
//     build/bench/quillmark-scanpass --port 23304 --computers 10000;
//     build/bench/quillmark-scanpass --port 23304 --computers 10000 --mode sigterm --after 2000;
//     build/bench/quillmark-scanpass --port 23304 --computers 10000 --mode sigterm --after refresh
//       [--refresh-delay 15000];
//     mariadb_stop /tmp/bench-db'
//
// --mode pass (default): the window runs in this process (offscreen); once it has started and
//   the views of "ALL PC" that the start-up shows have loaded, the bench triggers "Retrieve
//   Info" and reports the seconds from the start of the pass until the last node has left
//   "Processing", the outcomes by kind (from the tree and the log), whether every active
//   computer was scanned exactly once, outcomes per second, the longest pause of the event loop
//   and the peak memory: of the pass alone (from "Retrieve Info" to the last outcome; the
//   memory as the most the process held meanwhile, and how much more that was than at the
//   start of the pass), and of the start-up and the pass together (from the first turn of the
//   event loop; the memory as the peak of the whole process).
// --mode sigterm: starts the program itself (--program) with the default settings, so that its
//   start-up pass runs; once --after failure lines are in the log it sends SIGTERM and reports
//   the time until the process has ended, whether the settings were saved and whether
//   "Application stops." was logged. --after refresh: once every active computer has its failure
//   line and the software refresh that follows the pass runs one of its statements on the server
//   (and --refresh-delay ms more); then also whether the server still ran the refresh's session
//   after the end, how long it took to go, and the refresh's tables (used counts, mappings per
//   generation) before the run and after.
//
// --mode generate only fills the database.
//
// --generate fills zelvar_db first (quillmark-dbgen's generator, one generation). The schedule
// is cleared so that no scheduled pass starts meanwhile, and the bench refuses to run when any
// computer's address lies outside 127.0.0.0/8.

#include "dbgen.h"

#include "core/appcontrol.h"
#include "core/entry.h"
#include "core/store/softwarerefresh.h"
#include "ui/main/formmenu.h"
#include "ui/main/widgetmessagebox.h"
#include "ui/views/inventoryview.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

struct Options
{
    QString port;
    int computers = 1000;
    int programs = 100;
    bool generate = false;
    int timeoutSeconds = 900;
    QString mode;
    QString program;
    int after = 100;
    bool afterRefresh = false;
    int refreshDelayMs = 0;
};

qm::DbSettings ServerSettings(const Options &options)
{
    qm::DbSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = options.port;
    settings.user = QStringLiteral("root");
    return settings;
}

[[noreturn]] void Fail(const QString &text)
{
    std::fprintf(stderr, "quillmark-scanpass: %s\n", qPrintable(text));
    std::fflush(stderr);
    _exit(2);
}

// Generates the database when asked; in any case checks that every address is a loopback
// address and returns the addresses of the active computers.
QStringList PrepareDatabase(const Options &options)
{
    qm::DbConnection server;
    server.open(ServerSettings(options));
    if (options.generate) {
        qmbench::DbGenOptions gen;
        gen.computers = options.computers;
        gen.programs = options.programs;
        gen.generations = 1;
        qmbench::GenerateInventoryDatabase(server, gen);
    }
    server.execute(QStringLiteral("USE zelvar_db"));
    server.execute(QStringLiteral("UPDATE scheduling SET mon='no',tue='no',wed='no',thu='no',fri='no',sat='no',"
                                  "sun='no'"));
    const QString outside =
        server.query(QStringLiteral("SELECT COUNT(*) AS n FROM computer WHERE _ip NOT LIKE '127.%'")).value(0);
    if (outside != QLatin1String("0"))
        Fail(outside + QStringLiteral(" computers have addresses outside 127.0.0.0/8: not run"));
    QStringList active;
    for (qm::DbResult rows = server.query(QStringLiteral("SELECT _ip FROM computer WHERE _status=1")); !rows.eof();
         rows.next())
        active.append(rows.value(0));
    return active;
}

// A program folder with the settings given, the configuration and runtime folders beside it.
struct ProgramFolder
{
    QTemporaryDir root;
    QString path(const QString &relative) const { return root.path() + QLatin1Char('/') + relative; }

    void create(const Options &options, const QString &systemLines)
    {
        for (const char *folder : {"program/bin", "program/conf", "program/log", "program/report", "config", "run"})
            QDir().mkpath(path(QString::fromLatin1(folder)));
        QFile::setPermissions(path(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile ini(path(QStringLiteral("program/conf/SysInit.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            Fail(QStringLiteral("cannot write the settings"));
        ini.write((QStringLiteral("[System]\n") + systemLines + QStringLiteral("[Database]\nHost=127.0.0.1\nPort=")
                   + options.port + QStringLiteral("\nDBUsername=root\nDBPassword=\n"))
                      .toUtf8());
    }

    QString logText() const
    {
        QString text;
        const QDir log(path(QStringLiteral("program/log")));
        for (const QString &name : log.entryList(QDir::Files, QDir::Name)) {
            QFile file(log.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }
};

long PeakMemoryMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The memory the process holds now (its resident set).
long ResidentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? long(fields[1].toLongLong() * sysconf(_SC_PAGESIZE) / (1024 * 1024)) : 0;
}

// The CPU time of the calling thread.
qint64 MainThreadCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// The state word of a caption ("10.0.0.5 [Fail]" gives "Fail").
QString StateOf(const QString &caption)
{
    const qsizetype open = caption.lastIndexOf(QLatin1Char('['));
    const qsizetype close = caption.lastIndexOf(QLatin1Char(']'));
    return open >= 0 && close > open ? caption.mid(open + 1, close - open - 1) : QString();
}

// The addresses of the log's scan failures, each as often as it failed.
struct LogCounts
{
    QHash<QString, int> failures;
    int refused = 0;
};

LogCounts CountLog(const QString &log)
{
    static const QRegularExpression failure(QStringLiteral("\\[ERROR\\] \\[(127\\.[0-9.]+):[0-9]+ TCP Connection"));
    LogCounts counts;
    for (const QStringView line : QStringView(log).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = failure.match(line);
        if (match.hasMatch())
            counts.failures[match.captured(1)] += 1;
        if (line.contains(QLatin1String(" Queue Error:the work queue was full")))
            ++counts.refused;
    }
    return counts;
}

void ReportScannedOnce(const QStringList &active, const LogCounts &counts)
{
    int once = 0, twice = 0, never = 0;
    for (const QString &address : active) {
        const int n = counts.failures.value(address);
        (n == 1 ? once : n == 0 ? never : twice) += 1;
    }
    std::printf("scanned exactly once: %d of %d active computers (more than once: %d, never: %d)\n", once,
                int(active.size()), twice, never);
}

// ---- --mode pass ------------------------------------------------------------------------------

struct PassWatch
{
    QElapsedTimer clock;
    QElapsedTimer tick;
    qint64 longestPause = 0;
    // From the first turn of the event loop: the start-up, the wait for its views and the pass.
    QElapsedTimer sinceLoop;
    QElapsedTimer loopTick;
    qint64 longestLoopPause = 0;
    qint64 startMs = -1;   // when the pass started, on sinceLoop
    long residentAtStart = 0;
    long residentPeak = 0;
    int ticks = 0;
    qint64 handlerMs = -1;
    qint64 endMs = -1;
    int busy = 0;
    int marked = 0;
    int expected = 0;   // the nodes of active computers: each goes "Processing" once
    int success = 0;
    int fail = 0;
    QHash<void *, QString> states;
    QStringList longPauses;
    qint64 cpuMs = 0;
    bool started = false;
};

QWidget *MainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<qm::TFormMenu *>(widget))
            return widget;
    return nullptr;
}

void Finish(PassWatch &watch, const Options &options, const QStringList &active, const ProgramFolder &folder)
{
    const bool done = watch.endMs >= 0;
    const double seconds = double(done ? watch.endMs : watch.clock.elapsed()) / 1000.0;
    const LogCounts counts = CountLog(folder.logText());
    int failLines = 0;
    for (int n : counts.failures)
        failLines += n;
    std::printf("computers: %d (active %d), %s\n", options.computers, int(active.size()),
                done ? "pass finished" : "pass NOT finished before the time-out");
    if (watch.expected != active.size())
        std::printf("WARNING: %d of the %d active computers have a node: the figures are those of the nodes\n",
                    watch.expected, int(active.size()));
    std::printf("Retrieve Info returned after: %lld ms\n", watch.handlerMs);
    std::printf("outcomes: Fail %d, Success %d, refused by the pool %d (failure lines in the log %d)\n", watch.fail,
                watch.success, counts.refused, failLines);
    std::printf("outcomes taken per second: %.0f\n", double(watch.fail + watch.success) / seconds);
    std::printf("the pass alone: %.2f s from its start to the last outcome taken; longest pause of the event loop "
                "%lld ms; memory at most %ld MiB (%ld MiB more than at its start)\n",
                seconds, watch.longestPause, watch.residentPeak, watch.residentPeak - watch.residentAtStart);
    std::printf("with the start-up: %.2f s from the first turn of the event loop to the last outcome taken (the "
                "start-up's views loaded after %.2f s); longest pause of the event loop %lld ms; peak memory %ld MiB\n",
                double(watch.startMs + (done ? watch.endMs : watch.clock.elapsed())) / 1000.0,
                double(watch.startMs) / 1000.0, watch.longestLoopPause, PeakMemoryMiB());
    std::printf("pauses of the pass of 100 ms or more: %d%s%s\n", int(watch.longPauses.size()),
                watch.longPauses.size() > 10 ? ", the first ten: " : watch.longPauses.isEmpty() ? "" : ": ",
                qPrintable(watch.longPauses.mid(0, 10).join(QStringLiteral(", "))));
    ReportScannedOnce(active, counts);
    std::fflush(stdout);
    // The refresh after the pass and the shut-down are not part of the figures.
    _exit(done ? 0 : 1);
}

void Observe(QTreeWidget *tree, PassWatch &watch)
{
    QObject::connect(tree->model(), &QAbstractItemModel::dataChanged, tree,
                     [&watch](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                         for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                             const QModelIndex index = topLeft.siblingAtRow(row);
                             const QString state = StateOf(index.data(Qt::DisplayRole).toString());
                             QString &last = watch.states[index.internalPointer()];
                             if (state == last)
                                 continue;
                             if (last == QLatin1String("Processing")) {
                                 --watch.busy;
                                 (state == QLatin1String("Success") ? watch.success : watch.fail) += 1;
                             }
                             if (state == QLatin1String("Processing")) {
                                 ++watch.busy;
                                 ++watch.marked;
                             }
                             last = state;
                             if (watch.started && watch.handlerMs >= 0 && watch.busy == 0
                                 && watch.marked >= watch.expected && watch.endMs < 0) {
                                 // The last outcome: what the window does after it (the refresh)
                                 // is not part of the pass.
                                 watch.endMs = watch.clock.elapsed();
                                 watch.longestPause = std::max(watch.longestPause, watch.tick.elapsed());
                                 watch.longestLoopPause = std::max(watch.longestLoopPause, watch.loopTick.elapsed());
                             }
                         }
                     });
}

int RunPass(const Options &options, const QStringList &active, ProgramFolder &folder)
{
    static PassWatch watch;
    auto *ticker = new QTimer;
    ticker->setTimerType(Qt::PreciseTimer);
    QObject::connect(ticker, &QTimer::timeout, [&] {
        if (!watch.sinceLoop.isValid()) {
            watch.sinceLoop.start();
            watch.loopTick.start();
        }
        if (watch.endMs < 0)
            watch.longestLoopPause = std::max(watch.longestLoopPause, watch.loopTick.restart());
        if (watch.started && watch.endMs < 0) {
            if (++watch.ticks % 10 == 0)
                watch.residentPeak = std::max(watch.residentPeak, ResidentMiB());
            const qint64 pause = watch.tick.restart();
            const qint64 cpu = MainThreadCpuMs();
            if (pause >= 100)
                watch.longPauses.append(QStringLiteral("%1 ms at %2 s, %3 ms of it on the CPU")
                                            .arg(pause)
                                            .arg(double(watch.clock.elapsed()) / 1000.0, 0, 'f', 2)
                                            .arg(cpu - watch.cpuMs));
            watch.cpuMs = cpu;
            watch.longestPause = std::max(watch.longestPause, pause);
        }
        if (watch.endMs >= 0 || (watch.started && watch.clock.elapsed() > options.timeoutSeconds * 1000LL))
            Finish(watch, options, active, folder);
    });
    ticker->start(5);

    auto *ready = new QTimer;
    QObject::connect(ready, &QTimer::timeout, [&, ready] {
        QWidget *window = MainWindow();
        auto *retrieve = window ? window->findChild<QAction *>(QStringLiteral("ActionRetrievePCInfo")) : nullptr;
        auto *tree = window ? window->findChild<QTreeWidget *>(QStringLiteral("TntTreeView")) : nullptr;
        if (!retrieve || !retrieve->isEnabled() || !tree || tree->topLevelItemCount() < 2)
            return;
        ready->stop();
        ready->deleteLater();
        Observe(tree, watch);
        const QSet<QString> activeSet(active.begin(), active.end());
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            watch.expected += activeSet.contains((*it)->text(0).section(QLatin1Char(' '), 0, 0)) ? 1 : 0;
        const auto startPass = [retrieve] {
            watch.started = true;
            watch.startMs = watch.sinceLoop.elapsed();
            watch.residentAtStart = watch.residentPeak = ResidentMiB();
            watch.clock.start();
            watch.tick.start();
            watch.cpuMs = MainThreadCpuMs();
            retrieve->trigger();
            watch.handlerMs = watch.clock.elapsed();
            if (watch.busy == 0 && watch.marked >= watch.expected && watch.endMs < 0)
                watch.endMs = watch.clock.elapsed();
        };
        // The views of "ALL PC" that the start-up shows load first, one after another.
        auto *form = qobject_cast<qm::TFormMenu *>(window);
        form->View(qm::InventoryViewSlot::AllGeneral)->WhenLoaded([form, startPass] {
            form->View(qm::InventoryViewSlot::AllSoftware)->WhenLoaded([form, startPass] {
                form->View(qm::InventoryViewSlot::AllHardware)->WhenLoaded(
                    [startPass] { QTimer::singleShot(0, startPass); });
            });
        });
    });
    ready->start(100);

    QDir::setCurrent(folder.path(QStringLiteral("program/bin")));
    qm::InstallWidgetMessageBoxes();
    qm::EntryOptions entry;
    entry.createMainWindow = [] { return new qm::TFormMenu; };
    qm::RunQuillmarkServer(entry);
    Fail(QStringLiteral("the program ended before the pass did"));
}

// ---- --mode sigterm ---------------------------------------------------------------------------

// The server's sessions that run one of the software refresh's statements (or the roll-back of
// its transaction), with what each does.
struct ServerSession
{
    QString id, command, state, info;
};

QList<ServerSession> RefreshSessions(qm::DbConnection &server, const QString &onlyId = QString())
{
    static const QStringList statements = [] {
        QStringList texts = qm::SoftwareRefreshStatements();
        texts << QStringLiteral("ROLLBACK") << QStringLiteral("COMMIT");
        return texts;
    }();
    // SHOW PROCESSLIST: reading information_schema.PROCESSLIST while the refresh ran has crashed
    // the server (10.11) in the clean-up of that query's own temporary table.
    QList<ServerSession> sessions;
    for (qm::DbResult rows = server.query(QStringLiteral("SHOW FULL PROCESSLIST")); !rows.eof(); rows.next()) {
        const ServerSession session{rows.value(QStringLiteral("Id")), rows.value(QStringLiteral("Command")),
                                    rows.value(QStringLiteral("State")), rows.value(QStringLiteral("Info"))};
        if (session.id.toULong() == server.sessionId())
            continue;
        if (onlyId.isEmpty() ? statements.contains(session.info) : session.id == onlyId)
            sessions.append(session);
    }
    return sessions;
}

// The refresh's tables in short: the sum of the used counts, the mappings of each generation.
QString RefreshTables(qm::DbConnection &server)
{
    const QString used = server.query(QStringLiteral("SELECT COALESCE(SUM(_no_of_used_license),0) FROM "
                                                     "zelvar_db.software_inventory")).value(0);
    QStringList generations;
    for (qm::DbResult rows = server.query(QStringLiteral("SELECT _mostupdate,COUNT(*) FROM "
                                                         "zelvar_db.computer_software_mapping GROUP BY 1 ORDER BY 1"));
         !rows.eof(); rows.next())
        generations << QStringLiteral("generation %1: %2").arg(rows.value(0), rows.value(1));
    return QStringLiteral("used licences %1, mappings %2")
        .arg(used, generations.isEmpty() ? QStringLiteral("none") : generations.join(QStringLiteral(", ")));
}

int RunSigterm(const Options &options, const QStringList &active, ProgramFolder &folder)
{
    QProcess server;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path(QStringLiteral("run")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    server.setProcessEnvironment(env);
    server.setWorkingDirectory(folder.path(QStringLiteral("program/bin")));
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(options.program, QStringList());
    if (!server.waitForStarted())
        Fail(QStringLiteral("cannot start ") + options.program);

    qm::DbConnection watcher;
    watcher.open(ServerSettings(options));
    const QString tablesBefore = options.afterRefresh ? RefreshTables(watcher) : QString();

    QElapsedTimer clock;
    clock.start();
    int failures = 0;
    qint64 lastFailureMs = -1;
    QString refreshSession;
    while (server.state() == QProcess::Running && clock.elapsed() < options.timeoutSeconds * 1000LL) {
        if (lastFailureMs < 0) {
            failures = 0;
            for (int n : CountLog(folder.logText()).failures)
                failures += n;
            if (failures >= (options.afterRefresh ? int(active.size()) : options.after))
                lastFailureMs = clock.elapsed();
        }
        if (lastFailureMs >= 0 && !options.afterRefresh)
            break;
        if (lastFailureMs >= 0) {
            const QList<ServerSession> refresh = RefreshSessions(watcher);
            if (!refresh.isEmpty()) {
                refreshSession = refresh.first().id;
                QThread::msleep(options.refreshDelayMs);
                break;
            }
        }
        QThread::msleep(options.afterRefresh && lastFailureMs >= 0 ? 5 : 50);
    }
    if (server.state() != QProcess::Running)
        Fail(QStringLiteral("the program ended by itself"));
    if (options.afterRefresh && refreshSession.isEmpty())
        Fail(QStringLiteral("the refresh was not seen before the time-out"));
    const QString iniBefore = QString::fromUtf8([&] {
        QFile ini(folder.path(QStringLiteral("program/conf/SysInit.ini")));
        return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
    }());
    const qint64 signalAtMs = clock.elapsed();
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    ::kill(pid_t(server.processId()), SIGTERM);
    const bool ended = server.waitForFinished(120000);
    const qint64 ms = sinceSignal.elapsed();
    if (!ended) {
        server.kill();
        server.waitForFinished();
    }
    QFile ini(folder.path(QStringLiteral("program/conf/SysInit.ini")));
    ini.open(QIODevice::ReadOnly);
    const QString iniAfter = QString::fromUtf8(ini.readAll());
    // The refresh's session on the server once the program is gone.
    QString refreshAfterEnd;
    qint64 refreshGoneMs = -1;
    if (options.afterRefresh) {
        QElapsedTimer sinceEnd;
        sinceEnd.start();
        for (const ServerSession &session : RefreshSessions(watcher, refreshSession))
            refreshAfterEnd = QStringLiteral("%1 (%2) %3").arg(session.command, session.state, session.info.left(60));
        while (sinceEnd.elapsed() < 600000) {
            if (RefreshSessions(watcher, refreshSession).isEmpty()) {
                refreshGoneMs = sinceEnd.elapsed();
                break;
            }
            QThread::msleep(20);
        }
    }
    const QString log = folder.logText();
    const LogCounts counts = CountLog(log);
    int failLines = 0;
    for (int n : counts.failures)
        failLines += n;
    if (options.afterRefresh)
        std::printf("computers: %d (active %d); SIGTERM once the refresh ran on the server, %lld ms after the last "
                    "failure line, %.1f s after the start\n",
                    options.computers, int(active.size()), signalAtMs - lastFailureMs, double(signalAtMs) / 1000.0);
    else
        std::printf("computers: %d (active %d); SIGTERM after %d failure lines, %.1f s after the start\n",
                    options.computers, int(active.size()), failures, double(signalAtMs) / 1000.0);
    std::printf("from SIGTERM to the end of the process: %lld ms%s; exit code %d (%s)\n", ms,
                ended ? "" : " (NOT ended within 120 s: killed)", server.exitCode(),
                server.exitStatus() == QProcess::NormalExit ? "normal exit" : "crashed");
    std::printf("settings saved: %s; \"Application stops.\" logged: %s; failure lines in the log: %d; refused by "
                "the pool: %d\n",
                iniAfter != iniBefore && iniAfter.contains(QLatin1String("[Quillmark Backup File]")) ? "yes" : "no",
                log.contains(QLatin1String("[INFO] Application stops.")) ? "yes" : "no", failLines, counts.refused);
    if (options.afterRefresh) {
        std::printf("the refresh's session on the server when the process had ended: %s; gone %s\n",
                    refreshAfterEnd.isEmpty() ? "none" : qPrintable(refreshAfterEnd),
                    refreshGoneMs < 0 ? "NOT within 600 s"
                                      : qPrintable(QStringLiteral("%1 ms after the end").arg(refreshGoneMs)));
        std::printf("refresh tables before the run: %s\nrefresh tables after the end:  %s\n", qPrintable(tablesBefore),
                    qPrintable(RefreshTables(watcher)));
    }
    std::fflush(stdout);
    return ended ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption mode(QStringLiteral("mode"), QStringLiteral("pass, sigterm or generate."), QStringLiteral("mode"),
                                  QStringLiteral("pass"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server port."), QStringLiteral("port"),
                                  QStringLiteral("3306"));
    const QCommandLineOption computers(QStringLiteral("computers"), QStringLiteral("Computers to generate."),
                                       QStringLiteral("n"), QStringLiteral("1000"));
    const QCommandLineOption programs(QStringLiteral("programs"), QStringLiteral("Installed programs per computer."),
                                      QStringLiteral("n"), QStringLiteral("100"));
    const QCommandLineOption generate(QStringLiteral("generate"), QStringLiteral("Fill zelvar_db first."));
    const QCommandLineOption timeout(QStringLiteral("timeout"), QStringLiteral("Seconds before giving up."),
                                     QStringLiteral("s"), QStringLiteral("900"));
    const QCommandLineOption program(QStringLiteral("program"), QStringLiteral("The program (--mode sigterm)."),
                                     QStringLiteral("path"), QStringLiteral(QUILLMARK_SERVER_BINARY));
    const QCommandLineOption after(QStringLiteral("after"),
                                   QStringLiteral("Failure lines before SIGTERM, or \"refresh\": once the refresh "
                                                  "after the pass runs."),
                                   QStringLiteral("n"), QStringLiteral("100"));
    const QCommandLineOption refreshDelay(QStringLiteral("refresh-delay"),
                                          QStringLiteral("With --after refresh: ms more before SIGTERM."),
                                          QStringLiteral("ms"), QStringLiteral("0"));
    parser.addOptions({mode, port, computers, programs, generate, timeout, program, after, refreshDelay});
    parser.process(app);

    Options options;
    options.mode = parser.value(mode);
    options.port = parser.value(port);
    options.computers = parser.value(computers).toInt();
    options.programs = parser.value(programs).toInt();
    options.generate = parser.isSet(generate) || options.mode == QLatin1String("generate");
    options.timeoutSeconds = parser.value(timeout).toInt();
    options.program = parser.value(program);
    options.afterRefresh = parser.value(after) == QLatin1String("refresh");
    options.after = parser.value(after).toInt();
    options.refreshDelayMs = parser.value(refreshDelay).toInt();

    QStringList active;
    try {
        active = PrepareDatabase(options);
    } catch (const qm::DbError &e) {
        Fail(e.message());
    }
    static ProgramFolder folder;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path(QStringLiteral("config"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path(QStringLiteral("run"))));
    if (options.mode == QLatin1String("generate")) {
        std::printf("zelvar_db: %d computers, %d active\n", options.computers, int(active.size()));
        return 0;
    }
    if (options.mode == QLatin1String("sigterm")) {
        folder.create(options, QString());   // the default settings: the start-up pass runs
        return RunSigterm(options, active, folder);
    }
    folder.create(options, QStringLiteral("AutoUpdatePC=0\nInitStart=0\n"));
    return RunPass(options, active, folder);
}
