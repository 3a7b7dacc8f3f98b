// How long this machine's inventory takes to read: every class of the Linux provider, as the
// local scan asks for them, and the installed-package view. Run: build/bench/localinventory_bench

#include "platform/uninstallregistry.h"
#include "platform/wmi.h"
#include "platform/wmi/linuxwmiprovider.h"
#include "wmiclasses.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

void AllClasses(benchmark::State &state)
{
    for (auto _ : state) {
        int rows = 0;
        for (const char *className : qmbench::kWmiClasses) {
            qm::T2DimStrArray table;
            qm::GetWmiInfo(QStringLiteral("."), QStringLiteral("root\\CIMV2"), QString(), QString(),
                           QString::fromLatin1(className), table);
            rows += int(table.size());
        }
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(AllClasses)->Unit(benchmark::kMillisecond);

void ProcessList(benchmark::State &state)
{
    for (auto _ : state) {
        qm::T2DimStrArray table;
        qm::GetWmiInfo(QStringLiteral("."), QStringLiteral("root\\CIMV2"), QString(), QString(),
                       QStringLiteral("Win32_Process"), table);
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(ProcessList)->Unit(benchmark::kMillisecond);

} // namespace
