#pragma once

// The processors of the running system grouped by physical package, with their caches, from
// /sys/devices/system/cpu (else from /proc/cpuinfo). Shared by the processor and the cache
// memory readers.

#include "platform/wmi/linuxwmiprovider.h"

#include <QList>
#include <QString>

namespace qm::linuxwmi {

struct CpuCache
{
    int level = 0;
    QString type;          // "Data", "Instruction" or "Unified"
    qint64 sizeKb = 0;
    int lineSize = 0;
    int ways = 0;
    QString sharedCpus;    // the logical processors that share it ("0-3")
};

struct LogicalCpu
{
    int number = 0;        // the "processor" number of /proc/cpuinfo
    int core = 0;
    QList<CpuCache> caches;
};

struct CpuPackage
{
    int id = 0;
    QList<LogicalCpu> cpus;

    int coreCount() const;
    // The package's caches, each shared cache once.
    QList<CpuCache> caches() const;
    // The summed size of the package's unified or data caches of one level, 0 when unknown.
    qint64 cacheSizeKb(int level) const;
};

// The packages in the order of their ids.
QList<CpuPackage> ReadCpuPackages(const SysRoot &root);

} // namespace qm::linuxwmi
