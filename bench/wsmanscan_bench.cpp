// The WMI side of the remote scan over WS-Management: 200 scans of the 30 classes, 16 at a
// time, against a loopback endpoint answering like a Windows computer with 200 processes
// (pages of at most 64 instances), once over TLS with Basic authentication and once over
// plain HTTP with an NTLM session that encrypts every message. Prints scans per second for
// each and the share of the scans' time spent reading the replies (XML and value texts).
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

    const auto run = [&](const QString &url, const char *label) {
        std::atomic<int> next{0};
        std::atomic<int> failures{0};
        std::atomic<qint64> instances{0};
        std::atomic<qint64> scanNanoseconds{0};
        qm::WsManStatistics &statistics = qm::GlobalWsManStatistics();
        statistics.requests = 0;
        statistics.parseNanoseconds = 0;
        statistics.requestNanoseconds = 0;
        QElapsedTimer wall;
        wall.start();
        std::vector<std::thread> threads;
        for (int t = 0; t < parallel; ++t) {
            threads.emplace_back([&] {
                while (next.fetch_add(1) < scans) {
                    QElapsedTimer timer;
                    timer.start();
                    for (const char *className : qmbench::kWmiClasses) {
                        qm::T2DimStrArray table;
                        int count = 0;
                        if (qm::GetWmiInfo(url, QStringLiteral("root\\CIMV2"), user, password,
                                           QString::fromLatin1(className), table, &count) < 0)
                            ++failures;
                        instances += count;
                    }
                    scanNanoseconds += timer.nsecsElapsed();
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        const double seconds = wall.nsecsElapsed() / 1e9;
        std::printf("%d scans of %zu classes, %d in parallel, %s\n", scans, std::size(qmbench::kWmiClasses), parallel,
                    label);
        std::printf("  instances per scan: %lld; requests: %lld; failed queries: %d\n",
                    static_cast<long long>(instances / std::max(1, scans)),
                    static_cast<long long>(statistics.requests.load()), failures.load());
        std::printf("  wall time: %.2f s; scans/s: %.1f; mean scan time: %.1f ms\n", seconds, scans / seconds,
                    scanNanoseconds / 1e6 / std::max(1, scans));
        std::printf("  share of the scans' time spent parsing replies: %.1f %% (%.2f ms per scan)\n",
                    100.0 * statistics.parseNanoseconds / std::max<qint64>(1, scanNanoseconds),
                    statistics.parseNanoseconds / 1e6 / std::max(1, scans));
        return failures.load();
    };
    const int failed = run(https.url(), "over HTTPS with Basic authentication")
                       + run(sealed.url(), "over HTTP with NTLM and every message encrypted");
    return failed == 0 ? 0 : 1;
}
