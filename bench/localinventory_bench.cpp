// How long this machine's inventory takes to read: every class of the Linux provider, as the
// local scan asks for them, and the installed-package view. Run: build/bench/localinventory_bench

#include "platform/uninstallregistry.h"
#include "platform/wmi.h"
#include "platform/wmi/linuxwmiprovider.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

const char *const kClasses[] = {
    "Win32_OperatingSystem", "Win32_Process",        "Win32_BIOS",           "Win32_Processor",
    "Win32_CacheMemory",     "Win32_PhysicalMemory", "Win32_DiskDrive",      "Win32_LogicalDisk",
    "Win32_CDROMDrive",      "Win32_FloppyDrive",    "Win32_TapeDrive",      "Win32_BaseBoard",
    "Win32_DesktopMonitor",  "Win32_VideoController", "Win32_SoundDevice",   "Win32_NetworkAdapter",
    "Win32_POTSModem",       "Win32_Keyboard",       "Win32_PointingDevice", "Win32_Printer",
    "Win32_Bus",             "Win32_SystemSlot",     "Win32_1394Controller", "Win32_IDEController",
    "Win32_USBController",   "Win32_SCSIController", "Win32_PCMCIAController", "Win32_SerialPort",
    "Win32_ParallelPort",    "Win32_Battery",
};

void AllClasses(benchmark::State &state)
{
    for (auto _ : state) {
        int rows = 0;
        for (const char *className : kClasses) {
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

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
