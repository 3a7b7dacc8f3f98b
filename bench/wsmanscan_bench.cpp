// The WMI side of the remote scan over WS-Management: 200 scans of the 30 classes, 16 at a
// time, against a loopback endpoint answering like a Windows computer with 200 processes
// (pages of at most 64 instances), once over TLS with Basic authentication and once over
// plain HTTP with an NTLM session that encrypts every message. Each is run two ways in the
// same run: a client for every class (each class a connection and a login of its own, as
// GetWmiInfo does when called alone) and one WMI session for the scan (one connection and one
// login, as the scan does). Prints scans per second, logins (security contexts the endpoint
// set up), connections and requests per scan, and the share of the scans' time spent reading
// the replies (XML and value texts).
// Then the memory one class can take: an endpoint that sends one 1 MB property per Pull page
// for 150 pages, read once with the byte cap of a class and once without any (nor the budget
// of all scans); prints the growth of the process's peak resident memory.
// Run: build/bench/wsmanscan_bench [scans] [parallel]
#include "platform/wmi.h"
#include "wmiclasses.h"
#include "platform/wmi/wsmanclient.h"
#include "support/gssfixtures.h"
#include "support/wsmanendpoint.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// The recorded computer with its process list grown to `processes` instances.
bool MakeComputer(const QString &folder, int processes)
{
    const QDir source(QStringLiteral(QUILLMARK_TEST_DATA_DIR "/wsman/finsrv01"));
    for (const QString &name : source.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        QFile in(source.filePath(name));
        if (!in.open(QIODevice::ReadOnly))
            return false;
        QList<QByteArray> lines = in.readAll().split('\n');
        if (name == QLatin1String("Win32_Process.xml")) {
            const QList<QByteArray> recorded = lines.mid(1, lines.size() - 3);
            QList<QByteArray> grown{lines.first()};
            for (int i = 0; i < processes; ++i)
                grown.append(recorded[i % recorded.size()]);
            grown.append(lines.mid(lines.size() - 2));
            lines = grown;
        }
        QFile out(folder + QLatin1Char('/') + name);
        if (!out.open(QIODevice::WriteOnly) || out.write(lines.join('\n')) < 0)
            return false;
    }
    return true;
}

// The peak resident memory of the process so far, in MiB.
double PeakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int scans = argc > 1 ? std::atoi(argv[1]) : 200;
    const int parallel = argc > 2 ? std::atoi(argv[2]) : 16;

    QTemporaryDir computer;
    qmtest::TestCertificates certificates;
    if (!computer.isValid() || !certificates.isValid() || !MakeComputer(computer.path(), 200)) {
        std::fprintf(stderr, "cannot prepare the endpoint: %s\n", qPrintable(certificates.error()));
        return 1;
    }
    const QString user = QStringLiteral("FINANCE\\scanner");
    const QString password = QStringLiteral("S3cret-Pa55");
    const QString nameSpace = QStringLiteral("root\\CIMV2");
    qmtest::NtlmUserFile users(QStringLiteral("FINANCE"), QStringLiteral("scanner"), password);
    qmtest::WsManEndpoint https(computer.path());
    qmtest::WsManEndpoint sealed(computer.path());
    sealed.requireSealing();
    if (!users.isValid() || !https.start(certificates.certificateFile(), certificates.keyFile(), 8) || !sealed.start({}, {}, 8))
        return 1;
    https.requireBasic(user, password);
    qm::WsManSettings settings;
    settings.extraCaFile = certificates.caFile();
    qm::SetWsManSettings(settings);

    // One scan: the 30 classes through one session, or each through GetWmiInfo on its own.
    const auto scanOnce = [&](const QString &url, bool session, std::atomic<int> &failures, std::atomic<qint64> &instances) {
        std::unique_ptr<qm::WmiSession> shared;
        if (session)
            shared = std::make_unique<qm::WmiSession>(url, nameSpace, user, password);
        for (const char *className : qmbench::kWmiClasses) {
            qm::T2DimStrArray table;
            int count = 0;
            const QString name = QString::fromLatin1(className);
            const int properties = shared ? shared->query(name, table, &count)
                                          : qm::GetWmiInfo(url, nameSpace, user, password, name, table, &count);
            failures += properties < 0;
            instances += count;
        }
    };

    const auto run = [&](qmtest::WsManEndpoint &endpoint, const char *label, bool session) {
        std::atomic<int> next{0};
        std::atomic<int> failures{0};
        std::atomic<qint64> instances{0};
        std::atomic<qint64> scanNanoseconds{0};
        qm::WsManStatistics &statistics = qm::GlobalWsManStatistics();
        statistics.requests = 0;
        statistics.parseNanoseconds = 0;
        statistics.requestNanoseconds = 0;
        const int loginsBefore = endpoint.logins().started;
        const int connectionsBefore = endpoint.connections();
        const qsizetype requestsBefore = endpoint.requests().size();
        QElapsedTimer wall;
        wall.start();
        std::vector<std::thread> threads;
        for (int t = 0; t < parallel; ++t) {
            threads.emplace_back([&] {
                while (next.fetch_add(1) < scans) {
                    QElapsedTimer timer;
                    timer.start();
                    scanOnce(endpoint.url(), session, failures, instances);
                    scanNanoseconds += timer.nsecsElapsed();
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        const double seconds = wall.nsecsElapsed() / 1e9;
        const double perScan = 1.0 / std::max(1, scans);
        std::printf("%d scans of %zu classes, %d in parallel, %s, %s\n", scans, std::size(qmbench::kWmiClasses),
                    parallel, label, session ? "one session per scan" : "a client per class");
        std::printf("  per scan: instances %lld; logins %.1f; connections %.1f; HTTP requests %.1f; "
                    "failed queries: %d\n",
                    static_cast<long long>(instances * perScan), (endpoint.logins().started - loginsBefore) * perScan,
                    (endpoint.connections() - connectionsBefore) * perScan,
                    (endpoint.requests().size() - requestsBefore) * perScan, failures.load());
        std::printf("  wall time: %.2f s; scans/s: %.1f; mean scan time: %.1f ms\n", seconds, scans / seconds,
                    scanNanoseconds / 1e6 * perScan);
        std::printf("  share of the scans' time spent parsing replies: %.1f %% (%.2f ms per scan)\n",
                    100.0 * statistics.parseNanoseconds / std::max<qint64>(1, scanNanoseconds),
                    statistics.parseNanoseconds / 1e6 * perScan);
        return failures.load();
    };
    int failed = 0;
    for (const bool session : {false, true}) {
        failed += run(https, "over HTTPS with Basic authentication", session);
        failed += run(sealed, "over HTTP with NTLM and every message encrypted", session);
    }

    // One class of 150 pages of a 1 MB property each, read with the cap of a class (64 MiB)
    // and then without a cap; the peak only grows, so the capped read goes first.
    qmtest::WsManEndpoint streaming(computer.path());
    if (!streaming.start({}, {}, 1))
        return 1;
    streaming.requireSealing();
    streaming.setPageSize(1);
    const QString process = QStringLiteral("Win32_Process");
    streaming.setInstances(process, qmtest::LargeInstances(process, 150, 1000 * 1000));
    for (const bool capped : {true, false}) {
        qm::WsManSettings memory = settings;
        if (!capped) {
            memory.maxClassBytes = -1;
            memory.maxScanBytes = -1;
            memory.maxAllScansBytes = -1;
        }
        qm::SetWsManSettings(memory);
        const double before = PeakResidentMiB();
        qm::T2DimStrArray table;
        int count = 0;
        QString error;
        const int properties =
            qm::GetWmiInfo(streaming.url(), nameSpace, user, password, process, table, &count, &error);
        std::printf("one class of 150 pages of a 1 MB property, %s: properties %d, instances %d; peak resident "
                    "memory grew by %.0f MiB (to %.0f MiB)%s%s\n",
                    capped ? "with the cap of a class" : "without a cap", properties, count,
                    PeakResidentMiB() - before, PeakResidentMiB(), error.isEmpty() ? "" : "; ",
                    qPrintable(error.section(QStringLiteral(": "), 1)));
    }
    return failed == 0 ? 0 : 1;
}
