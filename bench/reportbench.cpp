// quillmark-reportbench: renders the five built-in reports against an inventory database that
// is already filled (for instance by the database generator) and prints, per report, the time
// to write its page, the number of statements it sent, the page's size and the peak memory of
// the process that rendered it (each report renders in a process of its own, so that one
// report's peak does not hide another's).
//
//   build/bench/quillmark-reportbench --port 31003 [--host 127.0.0.1] [--user root] [--password X]
//                                    [--generate 10000] [--report "All General"] [--keep FOLDER]
// --generate N first replaces zelvar_db by a generated database of N computers (dbgen.h).

#include "dbgen.h"

#include "core/categories.h"
#include "core/db/dbconnection.h"
#include "core/paths.h"
#include "reports/builtinreports.h"
#include "reports/reportfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Options
{
    qm::DbSettings settings;
    QStringList reports;
    QString keep;
    int generate = 0;
};

Options ParseArguments(int argc, char **argv)
{
    Options options;
    options.settings.host = QStringLiteral("127.0.0.1");
    options.settings.port = QStringLiteral("3306");
    options.settings.user = QStringLiteral("root");
    options.settings.database = QStringLiteral("zelvar_db");
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (!std::strcmp(argv[i], "--port"))
            options.settings.port = value;
        else if (!std::strcmp(argv[i], "--host"))
            options.settings.host = value;
        else if (!std::strcmp(argv[i], "--user"))
            options.settings.user = value;
        else if (!std::strcmp(argv[i], "--password"))
            options.settings.password = value;
        else if (!std::strcmp(argv[i], "--report"))
            options.reports.append(value);
        else if (!std::strcmp(argv[i], "--keep"))
            options.keep = value;
        else if (!std::strcmp(argv[i], "--generate"))
            options.generate = value.toInt();
    }
    if (options.reports.isEmpty())
        options.reports = qm::BuiltInReportNames();
    return options;
}

// Renders one report in this process and writes one result line to `out`.
int RenderOne(const Options &options, const QString &name, const QString &folder, FILE *out)
{
    qm::AssignInventoryCategoryNames();
    qm::DbConnection connection;
    try {
        connection.open(options.settings);
    } catch (const qm::DbError &e) {
        std::fprintf(stderr, "quillmark-reportbench: %s\n", qPrintable(e.message()));
        return 1;
    }
    qm::ReportContext context;
    context.connection = &connection;
    const quint64 before = connection.statementCount();
    QElapsedTimer timer;
    timer.start();
    qm::RenderOutcome outcome;
    const bool saved = qm::WriteReportPage(folder, name, qm::BuiltInReportText(name), context, &outcome);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const qint64 size = QFileInfo(qm::ReportPagePath(folder, name)).size();
    std::fprintf(out, "%.3f %llu %lld %s\n", seconds, (unsigned long long)(connection.statementCount() - before),
                 (long long)size, saved && outcome.complete ? "ok" : qPrintable(QStringLiteral("FAILED:") + outcome.failure));
    return saved && outcome.complete ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = ParseArguments(argc, argv);
    if (options.generate > 0) {
        qm::DbSettings settings = options.settings;
        settings.database.clear();
        try {
            qm::DbConnection server;
            server.open(settings);
            QElapsedTimer timer;
            timer.start();
            qmbench::DbGenOptions generation;
            generation.computers = options.generate;
            qmbench::GenerateInventoryDatabase(server, generation);
            std::printf("generated %d computers in %.1f s\n", options.generate, double(timer.elapsed()) / 1000.0);
        } catch (const qm::DbError &e) {
            std::fprintf(stderr, "quillmark-reportbench: %s\n", qPrintable(e.message()));
            return 2;
        }
    }
    QTemporaryDir temporary;
    const QString folder = options.keep.isEmpty() ? temporary.path() : options.keep;
    // The program folder of this run, for the system log (a failure logs a line).
    QTemporaryDir program;
    qm::AppPath = program.path();
    QDir().mkpath(program.path() + QLatin1String(qm::LogFolder));
    qm::CheckLogDirectory();
    std::printf("%-22s %9s %11s %12s %14s  %s\n", "report", "seconds", "statements", "page bytes", "peak RSS MiB",
                "result");
    int status = 0;
    for (const QString &name : options.reports) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return 2;
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            close(pipeFds[0]);
            FILE *out = fdopen(pipeFds[1], "w");
            const int result = RenderOne(options, name, folder, out);
            std::fclose(out);
            _exit(result);
        }
        close(pipeFds[1]);
        char line[512] = {};
        FILE *in = fdopen(pipeFds[0], "r");
        const bool got = std::fgets(line, sizeof line, in) != nullptr;
        std::fclose(in);
        int childStatus = 0;
        rusage usage{};
        wait4(child, &childStatus, 0, &usage);
        double seconds = 0;
        unsigned long long statements = 0;
        long long bytes = 0;
        char result[400] = "no result";
        if (got)
            std::sscanf(line, "%lf %llu %lld %399[^\n]", &seconds, &statements, &bytes, result);
        std::printf("%-22s %9.3f %11llu %12lld %14.1f  %s\n", qPrintable(name), seconds, statements, bytes,
                    double(usage.ru_maxrss) / 1024.0, result);
        if (!WIFEXITED(childStatus) || WEXITSTATUS(childStatus) != 0)
            status = 1;
    }
    return status;
}
