/*
 * Reads the processor topology from sysfs. Each /sys/devices/system/cpu/cpuN folder that has a
 * physical package id becomes a LogicalCpu, with its core id and the caches under its cache/index*
 * folders. Each LogicalCpu is filed under its package in a map keyed by package id. When sysfs
 * yields no package at all, the blocks of /proc/cpuinfo fill the same map instead, without caches.
 * CpuPackage works out its figures from its cpus on each call: cores from distinct core ids,
 * caches with the copies every sharing processor reports removed, and sizes summed over those
 * caches.
 */
#include "platform/wmi/cputopology.h"

#include "platform/wmi/procinfo.h"
#include "platform/wmi/sysfs.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace qm::linuxwmi {

namespace {

const QString CpuRoot = QStringLiteral("/sys/devices/system/cpu/");

// "32K", "1024K", "8M" in kilobytes.
qint64 SizeKb(const QString &text)
{
    // A suffix scales the number: "8M" becomes "8" times 1024, or 8192 KB, and "2G" gives 2097152
    // KB; text that is not a number gives 0.
    QString number = text.trimmed();
    qint64 factor = 1;
    if (number.endsWith(QLatin1Char('K'), Qt::CaseInsensitive)) {
        number.chop(1);
    } else if (number.endsWith(QLatin1Char('M'), Qt::CaseInsensitive)) {
        number.chop(1);
        factor = 1024;
    } else if (number.endsWith(QLatin1Char('G'), Qt::CaseInsensitive)) {
        number.chop(1);
        factor = 1024 * 1024;
    } else {
        // Text without a suffix counts as bytes and is divided with truncation, so "1536" gives 1
        // and anything under 1024 gives 0.
        return number.toLongLong() / 1024;   // plain bytes
    }
    return number.toLongLong() * factor;
}

// Only the index* entries are read, and every file of a cache is read from that entry's folder.
QList<CpuCache> ReadCaches(const SysRoot &root, const QString &cpuDir)
{
    QList<CpuCache> caches;
    for (const QString &index : ListSysDir(root, cpuDir + QStringLiteral("/cache"))) {
        if (!index.startsWith(QLatin1String("index")))
            continue;
        const QString dir = cpuDir + QStringLiteral("/cache/") + index + QLatin1Char('/');
        CpuCache cache;
        cache.level = ReadSysText(root, dir + QStringLiteral("level")).toInt();
        cache.type = ReadSysText(root, dir + QStringLiteral("type"));
        cache.sizeKb = SizeKb(ReadSysText(root, dir + QStringLiteral("size")));
        cache.lineSize = ReadSysText(root, dir + QStringLiteral("coherency_line_size")).toInt();
        cache.ways = ReadSysText(root, dir + QStringLiteral("ways_of_associativity")).toInt();
        cache.sharedCpus = ReadSysText(root, dir + QStringLiteral("shared_cpu_list"));
        // A cache whose level or size is missing or unparsable reads as 0 and is dropped, so
        // callers never see a cache of unknown size.
        if (cache.level > 0 && cache.sizeKb > 0)
            caches.append(cache);
    }
    return caches;
}

} // namespace

// Processors that share a core id count once: cpus with cores 0, 0, 1, 1 give 2.
int CpuPackage::coreCount() const
{
    QSet<int> cores;
    for (const LogicalCpu &cpu : cpus)
        cores.insert(cpu.core);
    return int(cores.size());
}

// Each processor lists every cache it uses, so a shared cache comes once per sharer. The key
// level/type/sharing list collapses these: two cpus that both report an L2 Unified cache shared by
// "0-1" give "2/Unified/0-1" once. The first copy is kept, in the order of cpus.
QList<CpuCache> CpuPackage::caches() const
{
    QList<CpuCache> result;
    QSet<QString> seen;
    for (const LogicalCpu &cpu : cpus) {
        for (const CpuCache &cache : cpu.caches) {
            // A cache without a sharing list is private to its processor.
            const QString key = QStringLiteral("%1/%2/%3").arg(cache.level).arg(cache.type,
                cache.sharedCpus.isEmpty() ? QString::number(cpu.number) : cache.sharedCpus);
            if (!seen.contains(key)) {
                seen.insert(key);
                result.append(cache);
            }
        }
    }
    return result;
}

// Anything but "Instruction" counts, over the deduplicated caches: four private 32 KB L1 Data
// caches give 128. A level with no matching cache gives 0.
qint64 CpuPackage::cacheSizeKb(int level) const
{
    qint64 total = 0;
    for (const CpuCache &cache : caches()) {
        if (cache.level == level && cache.type != QLatin1String("Instruction"))
            total += cache.sizeKb;
    }
    return total;
}

QList<CpuPackage> ReadCpuPackages(const SysRoot &root)
{
    // Only names like "cpu12" match, so folders such as "cpufreq" or "online" are skipped.
    static const QRegularExpression cpuName(QStringLiteral("^cpu(\\d+)$"));
    // The QMap keeps the packages sorted by id, so values() returns them in id order.
    QMap<int, CpuPackage> packages;
    for (const QString &entry : ListSysDir(root, CpuRoot)) {
        const QRegularExpressionMatch match = cpuName.match(entry);
        if (!match.hasMatch())
            continue;
        const QString dir = CpuRoot + entry;
        bool ok = false;
        const int package = ReadSysText(root, dir + QStringLiteral("/topology/physical_package_id")).toInt(&ok);
        if (!ok)
            continue;   // offline processors have no topology
        LogicalCpu cpu;
        cpu.number = match.captured(1).toInt();
        cpu.core = ReadSysText(root, dir + QStringLiteral("/topology/core_id")).toInt();
        cpu.caches = ReadCaches(root, dir);
        // operator[] creates the package on first use with id 0, so the id is set every time.
        packages[package].id = package;
        packages[package].cpus.append(cpu);
    }
    // Processors found here carry no caches.
    if (packages.isEmpty()) {
        // No topology in sysfs: group the processors of /proc/cpuinfo by "physical id".
        for (const QHash<QString, QString> &block : ReadCpuInfo(root)) {
            bool ok = false;
            LogicalCpu cpu;
            cpu.number = block.value(QStringLiteral("processor")).toInt(&ok);
            if (!ok)
                continue;
            // A missing "core id" falls back to the processor number, so that processor counts as
            // a core of its own.
            cpu.core = block.value(QStringLiteral("core id"), QString::number(cpu.number)).toInt();
            // A missing "physical id" parses as 0, which puts such processors in package 0.
            const int package = block.value(QStringLiteral("physical id")).toInt();
            packages[package].id = package;
            packages[package].cpus.append(cpu);
        }
    }
    return packages.values();
}

} // namespace qm::linuxwmi
