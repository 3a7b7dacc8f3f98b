// quillmark-reportviewbench: opens the five built-in reports one after another in the real
// report window, with its real page viewer, over an inventory database that is already filled
// (for instance by the database generator), and prints per report: the page's size and rows,
// the rows the viewer shows, the time to render and write the page, the time to make the part
// the viewer shows, the time from the written page until the viewer has loaded it, the longest
// pause of the window's event loop while the report was opened, and the peak memory of the
// window's process and of the page engine's processes while that report was opened.
//
// The pause is measured twice in the same run: "before", with the page rendered on the window's
// thread as the window used to do it (render, write, show), and "after", through the window's
// own open, which renders on a worker. The memory figures are those of the window's open. It
// ends with a verdict: no process above 2 GiB, no engine failure, each page shown within 5 s of
// being written.
//
//   build/bench/quillmark-reportviewbench --port 31003 [--report "All General"] [--keep FOLDER]
//
// Run it in a loopback-only network namespace; as root the engine runs without its sandbox, as
// the program runs it.

#include "core/categories.h"
#include "core/datamodules.h"
#include "core/paths.h"
#include "core/settings.h"
#include "reports/builtinreports.h"
#include "reports/pagepreview.h"
#include "reports/reportcontext.h"
#include "reports/reportfiles.h"
#include "ui/reports/formreports.h"
#include "ui/reports/reportviewer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>
#include <unistd.h>

namespace {

// The processes started by `pid`, their children included.
QList<qint64> Descendants(qint64 pid)
{
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 child = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == pid)
            found << child << Descendants(child);
    }
    return found;
}

// The peak resident memory of a process in MiB (VmHWM), -1 when it is gone.
double PeakMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Starts a new peak for the process.
void ResetPeak(qint64 pid)
{
    QFile refs(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void ProcessEventsFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The longest time the event loop did not run: a timer that asks to run every millisecond notes
// the longest gap between two of its runs.
class PauseMeter
{
public:
    PauseMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.restart());
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_timer.start();
    }
    // Milliseconds.
    qint64 stop()
    {
        m_timer.stop();
        return std::max(m_longest, m_clock.elapsed());
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// Runs the loop until the viewer has loaded a page (or two minutes have passed); whether it did.
bool WaitForLoad(QWebEngineView *view, bool alreadyFinished, bool *loaded)
{
    if (alreadyFinished)
        return true;
    QEventLoop loop;
    bool finished = false;
    const auto connection = QObject::connect(view, &QWebEngineView::loadFinished, &loop, [&](bool ok) {
        *loaded = ok;
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return finished;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qm::PrepareReportViewerEngine();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server port."), QStringLiteral("port"),
                                  QStringLiteral("3306"));
    const QCommandLineOption report(QStringLiteral("report"), QStringLiteral("A built-in report (repeatable)."),
                                    QStringLiteral("name"));
    const QCommandLineOption keep(QStringLiteral("keep"), QStringLiteral("Report folder to keep the pages in."),
                                  QStringLiteral("folder"));
    parser.addOptions({port, report, keep});
    parser.process(app);

    QTemporaryDir temporary;
    const QString folder = parser.isSet(keep) ? parser.value(keep) : temporary.path();
    QDir().mkpath(folder);
    qm::AssignInventoryCategoryNames();
    // The program folder of this run: its log and its report folder.
    QTemporaryDir program;
    qm::AppPath = program.path();
    QDir().mkpath(program.path() + QLatin1String(qm::LogFolder));
    qm::CheckLogDirectory();
    qm::ReportTemplateDirectory = folder + QLatin1Char('/');
    qm::DBHost = QStringLiteral("127.0.0.1");
    qm::DBPort = parser.value(port);
    qm::DBUsername = QStringLiteral("root");
    qm::DUZuvaduRezodez = new qm::TDUZuvaduRezodez;
    try {
        qm::DbSettings settings;
        settings.host = qm::DBHost;
        settings.port = qm::DBPort;
        settings.user = qm::DBUsername;
        settings.database = QStringLiteral("zelvar_db");
        qm::DUZuvaduRezodez->SQLConnection.open(settings);
    } catch (const qm::DbError &e) {
        std::fprintf(stderr, "quillmark-reportviewbench: %s\n", qPrintable(e.message()));
        return 2;
    }

    qm::TFormReports window(nullptr, folder);
    window.resize(1024, 700);
    window.show();
    auto *view = window.findChild<QWebEngineView *>(QStringLiteral("WebBrowserReportPage"));
    if (!view) {
        std::fprintf(stderr, "quillmark-reportviewbench: the page viewer does not run here: %s\n",
                     qPrintable(window.viewer()->unavailableReason()));
        return 2;
    }
    int stopped = 0;
    QObject::connect(view->page(), &QWebEnginePage::renderProcessTerminated, view,
                     [&](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                         if (status != QWebEnginePage::NormalTerminationStatus)
                             ++stopped;
                     });
    ProcessEventsFor(500);
    const QStringList reports = parser.isSet(report) ? parser.values(report) : qm::BuiltInReportNames();
    auto *list = window.findChild<QTreeWidget *>(QStringLiteral("ListViewReport"));

    std::printf("%-22s %11s %9s %7s %8s %7s %7s %14s %13s %11s %11s  %s\n", "report", "page bytes", "rows", "shown",
                "render s", "part s", "show s", "pause before ms", "pause after ms", "window MiB", "engine MiB",
                "result");
    bool within = true;
    PauseMeter meter;
    for (const QString &name : reports) {
        const QList<QTreeWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
        if (items.isEmpty()) {
            std::fprintf(stderr, "quillmark-reportviewbench: no report %s\n", qPrintable(name));
            return 2;
        }

        // Before: rendered, written and shown on the window's thread.
        bool loaded = false;
        bool finished = false;
        auto connection = QObject::connect(view, &QWebEngineView::loadFinished, view, [&](bool ok) {
            loaded = ok;
            finished = true;
        });
        meter.start();
        ProcessEventsFor(100);
        qm::WriteReportPage(folder, name, qm::BuiltInReportText(name), qm::ProgramReportContext());
        window.ShowReportPage(name);
        WaitForLoad(view, finished, &loaded);
        const qint64 pauseBefore = meter.stop();
        QObject::disconnect(connection);
        ProcessEventsFor(1500);

        // After: the window's own open.
        const qint64 self = QCoreApplication::applicationPid();
        ResetPeak(self);
        for (qint64 pid : Descendants(self))
            ResetPeak(pid);
        const int stoppedBefore = stopped;
        loaded = false;
        finished = false;
        QElapsedTimer timer;
        connection = QObject::connect(view, &QWebEngineView::loadFinished, view, [&](bool ok) {
            loaded = ok;
            finished = true;
        });
        list->clearSelection();
        items.first()->setSelected(true);
        meter.start();
        timer.start();
        window.ListViewReportDblClick();
        while (window.isRenderingPage())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double renderSeconds = double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        WaitForLoad(view, finished, &loaded);
        const double showSeconds = double(timer.nsecsElapsed()) / 1e9;
        const qint64 pauseAfter = meter.stop();
        QObject::disconnect(connection);
        ProcessEventsFor(1500);   // the engine paints and settles

        double windowPeak = PeakMiB(self);
        double enginePeak = 0;
        for (qint64 pid : Descendants(self))
            enginePeak = std::max(enginePeak, PeakMiB(pid));

        // The part the viewer showed, made again on its own to time it and count its rows.
        const QString page = qm::ReportPagePath(folder, name);
        qm::PagePreview preview;
        QString failure;
        QTemporaryDir scratch;
        timer.restart();
        qm::WritePagePreview(page, scratch.filePath(QStringLiteral("part.html")), qm::PagePreviewLimits(), preview,
                             failure);
        const double partSeconds = double(timer.nsecsElapsed()) / 1e9;

        const bool ok = loaded && stopped == stoppedBefore && windowPeak < 2048 && enginePeak < 2048 && showSeconds <= 5.0;
        within = within && ok;
        std::printf("%-22s %11lld %9lld %7lld %8.2f %7.2f %7.2f %14lld %13lld %11.1f %11.1f  %s\n", qPrintable(name),
                    (long long)QFileInfo(page).size(), (long long)preview.rows,
                    (long long)(preview.partial ? preview.shownRows : preview.rows), renderSeconds, partSeconds,
                    showSeconds, (long long)pauseBefore, (long long)pauseAfter, windowPeak, enginePeak,
                    ok ? "ok" : (!loaded ? "NOT SHOWN" : stopped != stoppedBefore ? "ENGINE STOPPED" : "OVER A GOAL"));
        std::fflush(stdout);
    }
    std::printf("%s\n", within ? "every page shown within 5 s of being written, no process above 2 GiB, no engine stopped"
                               : "GOALS MISSED");
    delete qm::DUZuvaduRezodez;
    qm::DUZuvaduRezodez = nullptr;
    return within ? 0 : 1;
}
