// The agent scan's file handling: receiving an inventory from an agent over loopback (the
// tests' fake agent) into the backup folder, and cleaning a large received file of control
// bytes. The cleaning reports how much the process's peak memory grew while it ran (it
// streams, so this stays near zero whatever the file size).
// Two hostile inputs, each reporting how long it holds the thread that reads it:
//   - TrickleHold: an agent that sends its reply and then one byte a second for a minute, with
//     the default time-outs (held_s: seconds until the file exchange ended; failed: 1 when it
//     ended with a failure);
//   - ReadDeepDocument/<depth>: a received file whose one record is nested <depth> elements
//     deep, read as the store reads it (refused: 1 when it was refused as a load error).
// Run: build/bench/agent_bench (in a loopback-only network namespace)

#include "collect/agent/agentclient.h"
#include "collect/agent/agentexchange.h"
#include "collect/inventory/inventoryfile.h"
#include "collect/inventory/inventorywriter.h"
#include "collect/inventory/removecontrolchars.h"

#include "support/fakeagent.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr qint64 MiB = 1024 * 1024;

long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void ReceiveInventory(benchmark::State &state)
{
    const qint64 size = state.range(0) * MiB;
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    for (auto _ : state) {
        qmtest::FakeAgent agent;
        qmtest::AgentScript script = qmtest::AgentScript::Reply(qmtest::MakeAgentReply("bench"));
        script.streamBytes = size;
        agent.addScript(script);
        qm::AgentClient client(QStringLiteral("127.0.0.1"), agent.port(), 5000);
        qm::ReceivedFileState received;
        qm::RunFileExchange(client, 5000, folder, QStringLiteral("QuillMk_"), received);
        client.disconnect();
        if (received.size != size)
            state.SkipWithError("short file");
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(ReceiveInventory)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void CleanReceivedFile(benchmark::State &state)
{
    const qint64 size = state.range(0) * MiB;
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // An inventory-like text with a control byte every few hundred bytes.
    QByteArray block;
    while (block.size() < MiB)
        block += "<Running_Services no=\"12\"><Caption>svchost.exe</Caption><CommandLine>C:\\Windows\\system32\\"
                 "svchost.exe -k netsvcs\x01</CommandLine><ProcessId>1044</ProcessId>\r\n</Running_Services>\n";
    block.truncate(MiB);
    long growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            QFile file(folder + QStringLiteral("QuillMk_big.xml"));
            file.open(QIODevice::WriteOnly);
            for (qint64 written = 0; written < size; written += MiB)
                file.write(block);
        }
        const long before = PeakRssKiB();
        state.ResumeTiming();
        qm::RemoveControlChars(folder, QStringLiteral("QuillMk_big.xml"));
        state.PauseTiming();
        growth = std::max(growth, PeakRssKiB() - before);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["peak_rss_growth_KiB"] = double(growth);
}
BENCHMARK(CleanReceivedFile)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void TrickleHold(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    double held = 0;
    bool failed = false;
    for (auto _ : state) {
        qmtest::FakeAgent agent;
        qmtest::AgentScript script = qmtest::AgentScript::Reply(qmtest::MakeAgentReply("trickle"));
        for (int i = 0; i < 60; ++i)
            script.sends.append({1000, QByteArray("<")});
        agent.addScript(script);
        qm::AgentClient client(QStringLiteral("127.0.0.1"), agent.port(), qm::AgentReadTimeout(0));
        qm::ReceivedFileState received;
        QElapsedTimer timer;
        timer.start();
        try {
            qm::RunFileExchange(client, 5000, folder, QStringLiteral("QuillMk_"), received);
            failed = false;
        } catch (const std::exception &) {
            failed = true;
        }
        held = double(timer.elapsed()) / 1000;
        client.disconnect();
    }
    state.counters["held_s"] = held;
    state.counters["failed"] = failed ? 1 : 0;
}
BENCHMARK(TrickleHold)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void ReadDeepDocument(benchmark::State &state)
{
    const int depth = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/QuillMk_deep.xml");
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("<?xml version=\"1.0\"?><config><BIOS no=\"1\"><Caption>");
        file.write(QByteArray("<a>").repeated(depth));
        file.write(QByteArray("</a>").repeated(depth));
        file.write("</Caption></BIOS></config>");
    }
    bool refused = false;
    for (auto _ : state) {
        try {
            qm::ReadInventoryElements(path, qm::IsInventoryElementName, [](const qm::InventoryElement &) {});
            refused = false;
        } catch (const std::exception &) {
            refused = true;
        }
    }
    state.counters["refused"] = refused ? 1 : 0;
}
BENCHMARK(ReadDeepDocument)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
