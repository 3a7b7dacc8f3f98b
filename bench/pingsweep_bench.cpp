// How fast the find dialog's ping scan goes through an address box: with silent addresses that
// each cost a (shortened) time-out, at one ping in flight and at the sweep's default, and over
// the loopback device with real ICMP echo requests (127.0.0.0/8 only).
// Run: build/bench/pingsweep_bench

#include "core/pingsweep.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// Never answers: every ping costs its whole time-out.
class SilentPinger : public qm::Pinger
{
public:
    int Ping(std::uint32_t, int timeoutMs) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return 0;
    }
};

// Runs one sweep to its end; returns the number of answering addresses.
int Sweep(std::shared_ptr<qm::Pinger> pinger, const qm::AddressBox &box, int timeoutMs, int parallelism)
{
    qm::PingSweep sweep(std::move(pinger), box, timeoutMs, parallelism);
    int answered = 0;
    bool done = false;
    QObject::connect(&sweep, &qm::PingSweep::visited, [&](quint64, quint64, quint32, int bytes) { answered += bytes > 0; });
    QObject::connect(&sweep, &qm::PingSweep::finished, [&](bool) { done = true; });
    sweep.start();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return answered;
}

// 256 silent addresses at a 20 ms time-out (1000 ms in the dialog).
void SilentBox(benchmark::State &state)
{
    const qm::AddressBox box({10, 0, 0, 0}, {10, 0, 0, 255});
    for (auto _ : state)
        Sweep(std::make_shared<SilentPinger>(), box, 20, int(state.range(0)));
    state.counters["addresses/s"] = benchmark::Counter(double(box.total()) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(SilentBox)->Arg(1)->Arg(qm::PingSweep::DefaultParallelism)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1024 loopback addresses, each answering.
void LoopbackBox(benchmark::State &state)
{
    std::shared_ptr<qm::Pinger> pinger;
    try {
        pinger = qm::IcmpPinger::Open();
    } catch (const std::runtime_error &e) {
        state.SkipWithError(e.what());
        return;
    }
    const qm::AddressBox box({127, 0, 0, 0}, {127, 0, 3, 255});
    int answered = 0;
    for (auto _ : state)
        answered = Sweep(pinger, box, 1000, qm::PingSweep::DefaultParallelism);
    state.counters["answered"] = answered;
    state.counters["addresses/s"] = benchmark::Counter(double(box.total()) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(LoopbackBox)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
