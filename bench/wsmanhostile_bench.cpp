// The memory of remote WMI scans against computers that never stop sending: `--scans` remote
// scan work items at once (8 by default), each on a thread of its own as the pool runs them,
// each against a loopback endpoint whose every class answers page after page of
// `--instance-kb` kilobyte instances (1000 by default, 8 to a page) without ever ending, over
// TLS. The
// endpoints run in a child process, so that the figures are those of the scanning process
// alone. Prints each scan's outcome, the seconds until all had ended, the bytes the budget of
// all scans held at most, and the peak resident memory of the process before and after the scans.
// `--room-wait-ms` shortens the clients' wait for room in the budget of all scans (the scans
// then end sooner; the peak does not depend on it).
// Run it in a loopback-only network namespace:
//   unshare --net bash -c 'ip link set lo up; build/bench/wsmanhostile_bench --scans 8'
#include "benchoptions.h"
#include "wmiclasses.h"

#include "collect/wmi/wmiscan.h"
#include "platform/wmi/wsmanclient.h"
#include "support/wsmanendpoint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

double PeakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

const QString User = QStringLiteral("scanner");
const QString Password = QStringLiteral("S3cret-Pa55");

// The child: the endpoints (over TLS, with Basic authentication), the file of their
// certificate authority and their addresses on standard output, until standard input closes.
int Serve(int count, int instanceKb)
{
    qmtest::TestCertificates certificates;
    if (!certificates.isValid())
        return 1;
    std::printf("%s\n", qPrintable(certificates.caFile()));
    std::vector<std::unique_ptr<qmtest::WsManEndpoint>> endpoints;
    for (int i = 0; i < count; ++i) {
        auto endpoint = std::make_unique<qmtest::WsManEndpoint>();
        endpoint->requireBasic(User, Password);
        endpoint->setPageSize(8);
        for (const char *name : qmbench::kWmiClasses) {
            const QString className = QString::fromLatin1(name);
            // One instance shared by every entry: a list that no scan reaches the end of.
            endpoint->setInstances(className,
                                   QList<QByteArray>(10000, qmtest::LargeInstances(className, 1, instanceKb * 1000).first()));
        }
        if (!endpoint->start(certificates.certificateFile(), certificates.keyFile()))
            return 1;
        std::printf("%s\n", qPrintable(endpoint->url()));
        endpoints.push_back(std::move(endpoint));
    }
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int scans = 8;
    int instanceKb = 1000;
    int roomWaitMs = -1;
    int serve = 0;
    qmbench::ReadIntegerOptions(argc, argv, {{"--scans", &scans}, {"--instance-kb", &instanceKb},
                                             {"--room-wait-ms", &roomWaitMs}, {"--serve", &serve}});
    if (serve > 0)
        return Serve(serve, instanceKb);

    QProcess endpoints;
    endpoints.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endpoints.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--serve"), QString::number(scans), QStringLiteral("--instance-kb"),
                     QString::number(instanceKb)});
    QStringList lines;   // the authority's file, then the addresses
    while (lines.size() < scans + 1 && endpoints.waitForReadyRead(120000)) {
        while (endpoints.canReadLine())
            lines.append(QString::fromUtf8(endpoints.readLine()).trimmed());
    }
    if (lines.size() < scans + 1) {
        std::fprintf(stderr, "the endpoints did not start\n");
        return 1;
    }
    const QStringList urls = lines.mid(1);
    for (const QString &url : urls) {
        if (!url.startsWith(QLatin1String("https://127."))) {
            std::fprintf(stderr, "refused: %s is not a loopback address\n", qPrintable(url));
            return 1;
        }
    }

    qm::WsManSettings settings = qm::CurrentWsManSettings();
    settings.extraCaFile = lines.first();
    if (roomWaitMs >= 0)
        settings.roomWaitMs = roomWaitMs;
    qm::SetWsManSettings(settings);

    const double before = PeakResidentMiB();
    std::vector<std::unique_ptr<qm::ThreadWMIReceiver>> items;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < scans; ++i) {
        // A database where nothing listens: none of these scans gets as far as writing.
        items.push_back(std::make_unique<qm::ThreadWMIReceiver>(
            i + 1, QStringLiteral("127.0.10.%1").arg(i + 1), urls[i], QString(), User, Password, QStringLiteral("127.0.0.1"), QStringLiteral("1"), QStringLiteral("zelvar_db"),
            QStringLiteral("root"), QString(), QString(), QStringLiteral("/nonexistent/"), QStringLiteral("QuillMk_")));
        threads.emplace_back(QThread::create([item = items.back().get()] { item->Execute(); }));
    }
    QElapsedTimer timer;
    timer.start();
    std::atomic<bool> done{false};
    std::atomic<qint64> mostTaken{0};
    std::unique_ptr<QThread> watcher(QThread::create([&] {
        while (!done) {
            mostTaken = std::max(mostTaken.load(), qm::GlobalWsManBudget().taken());
            QThread::msleep(5);
        }
    }));
    watcher->start();
    for (auto &thread : threads)
        thread->start();
    for (auto &thread : threads)
        thread->wait();
    done = true;
    watcher->wait();
    const double seconds = timer.nsecsElapsed() / 1e9;
    endpoints.closeWriteChannel();
    endpoints.waitForFinished(30000);

    std::printf("%d remote WMI scans at once against endpoints sending endless pages of %d kB instances\n", scans,
                instanceKb);
    for (const auto &item : items)
        std::printf("  %s %s %s\n", item->FSuccess ? "success" : "failed ", qPrintable(item->FErrorText),
                    qPrintable(item->FConnectionDetail));
    std::printf("all ended after %.1f s; the budget of all scans held at most %.1f MiB\n", seconds,
                mostTaken / 1048576.0);
    std::printf("peak resident memory: %.0f MiB before the scans, %.0f MiB after\n", before, PeakResidentMiB());
    return 0;
}
