// Win32_CacheMemory: the SMBIOS cache structures (type 7), one instance each; without a
// readable table, one instance per cache level of each processor package from sysfs.

#include "platform/wmi/cputopology.h"
#include "platform/wmi/devicecommon.h"
#include "platform/wmi/readers.h"
#include "platform/wmi/smbios.h"

#include <algorithm>

namespace qm::linuxwmi {

namespace {

// Bit n of an SMBIOS SRAM type word is WMI code n.
QStringList SramCodes(quint16 bits)
{
    QStringList codes;
    for (int bit = 0; bit < 7; ++bit) {
        if (bits & (1 << bit))
            codes.append(QString::number(bit));
    }
    return codes;
}

// WMI associativity codes of a number of ways.
std::optional<int> AssociativityCode(int ways)
{
    switch (ways) {
    case 1:
        return 3;   // direct mapped
    case 2:
        return 4;
    case 4:
        return 5;
    case 8:
        return 7;
    case 16:
        return 8;
    default:
        return std::nullopt;
    }
}

QVariantHash CommonProperties(int index)
{
    QVariantHash cache;
    cache.insert(QStringLiteral("Availability"), 3);
    cache.insert(QStringLiteral("BlockSize"), 1024);
    cache.insert(QStringLiteral("Caption"), QStringLiteral("Cache Memory"));
    SetSystemValues(cache, QStringLiteral("Win32_CacheMemory"));
    cache.insert(QStringLiteral("Description"), QStringLiteral("Cache Memory"));
    cache.insert(QStringLiteral("DeviceID"), QStringLiteral("Cache Memory %1").arg(index));
    cache.insert(QStringLiteral("Name"), QStringLiteral("Cache Memory"));
    cache.insert(QStringLiteral("PowerManagementSupported"), false);
    cache.insert(QStringLiteral("Status"), QStringLiteral("OK"));
    return cache;
}

} // namespace

WmiClassData ReadWin32_CacheMemory(const SysRoot &root)
{
    WmiClassData data;
    data.properties = QStringList{
        QStringLiteral("Associativity"), QStringLiteral("Availability"), QStringLiteral("BlockSize"),
        QStringLiteral("CacheSpeed"), QStringLiteral("CacheType"), QStringLiteral("Caption"),
        QStringLiteral("CreationClassName"), QStringLiteral("CurrentSRAM"), QStringLiteral("Description"),
        QStringLiteral("DeviceID"), QStringLiteral("ErrorCorrectType"), QStringLiteral("InstalledSize"),
        QStringLiteral("Level"), QStringLiteral("LineSize"), QStringLiteral("Location"), QStringLiteral("MaxCacheSize"),
        QStringLiteral("Name"), QStringLiteral("NumberOfBlocks"), QStringLiteral("PowerManagementSupported"),
        QStringLiteral("Purpose"), QStringLiteral("Status"), QStringLiteral("StatusInfo"), QStringLiteral("SupportedSRAM"),
        QStringLiteral("SystemCreationClassName"), QStringLiteral("SystemName"), QStringLiteral("WritePolicy"),
    };

    const QList<SmbiosStructure> structures = ReadSmbiosTable(root).ofType(7);
    if (!structures.isEmpty()) {
        for (const SmbiosStructure &structure : structures) {
            QVariantHash cache = CommonProperties(int(data.instances.size()));
            const quint16 configuration = structure.word(0x05);
            const qint64 installed = SmbiosCacheSizeKb(structure, true);
            cache.insert(QStringLiteral("InstalledSize"), installed);
            cache.insert(QStringLiteral("NumberOfBlocks"), installed);
            cache.insert(QStringLiteral("MaxCacheSize"), SmbiosCacheSizeKb(structure, false));
            cache.insert(QStringLiteral("Level"), (configuration & 0x07) + 3);   // L1 is WMI level 3 (primary)
            cache.insert(QStringLiteral("Location"), (configuration >> 5) & 0x03);
            cache.insert(QStringLiteral("StatusInfo"), (configuration & 0x80) ? 3 : 4);   // enabled, disabled
            static const int writePolicies[] = {4, 3, 5, 2};   // write through, write back, varies, unknown
            cache.insert(QStringLiteral("WritePolicy"), writePolicies[(configuration >> 8) & 0x03]);
            const QString purpose = structure.string(0x04).trimmed();
            if (!purpose.isEmpty())
                cache.insert(QStringLiteral("Purpose"), purpose);
            for (const auto &[property, offset] : {std::pair{"SupportedSRAM", 0x0B}, std::pair{"CurrentSRAM", 0x0D}}) {
                const QStringList codes = SramCodes(structure.word(offset));
                if (!codes.isEmpty())
                    cache.insert(QLatin1String(property), codes);
            }
            // SMBIOS and WMI share the codes of these fields.
            if (structure.byte(0x0F))
                cache.insert(QStringLiteral("CacheSpeed"), int(structure.byte(0x0F)));
            if (structure.byte(0x10))
                cache.insert(QStringLiteral("ErrorCorrectType"), int(structure.byte(0x10)));
            if (structure.byte(0x11))
                cache.insert(QStringLiteral("CacheType"), int(structure.byte(0x11)));
            if (structure.byte(0x12))
                cache.insert(QStringLiteral("Associativity"), int(structure.byte(0x12)));
            data.instances.append(cache);
        }
        return data;
    }

    // Without SMBIOS: one instance per level of each package, the sizes of the level summed.
    for (const CpuPackage &package : ReadCpuPackages(root)) {
        const QList<CpuCache> caches = package.caches();
        QList<int> levels;
        for (const CpuCache &cache : caches) {
            if (!levels.contains(cache.level))
                levels.append(cache.level);
        }
        std::sort(levels.begin(), levels.end());
        for (const int level : levels) {
            qint64 size = 0;
            QStringList types;
            int lineSize = 0;
            int ways = 0;
            for (const CpuCache &cache : caches) {
                if (cache.level != level)
                    continue;
                size += cache.sizeKb;
                if (!types.contains(cache.type))
                    types.append(cache.type);
                lineSize = cache.lineSize;
                ways = cache.ways;
            }
            QVariantHash instance = CommonProperties(int(data.instances.size()));
            instance.insert(QStringLiteral("InstalledSize"), size);
            instance.insert(QStringLiteral("MaxCacheSize"), size);
            instance.insert(QStringLiteral("NumberOfBlocks"), size);
            instance.insert(QStringLiteral("Level"), level + 2);
            instance.insert(QStringLiteral("Location"), 0);   // internal
            instance.insert(QStringLiteral("StatusInfo"), 3);
            instance.insert(QStringLiteral("Purpose"), QStringLiteral("L%1 Cache").arg(level));
            if (lineSize > 0)
                instance.insert(QStringLiteral("LineSize"), lineSize);
            if (types.size() == 1) {
                const QString &type = types.first();
                if (type == QLatin1String("Instruction"))
                    instance.insert(QStringLiteral("CacheType"), 3);
                else if (type == QLatin1String("Data"))
                    instance.insert(QStringLiteral("CacheType"), 4);
                else if (type == QLatin1String("Unified"))
                    instance.insert(QStringLiteral("CacheType"), 5);
                if (const std::optional<int> associativity = AssociativityCode(ways))
                    instance.insert(QStringLiteral("Associativity"), *associativity);
            }
            data.instances.append(instance);
        }
    }
    return data;
}

} // namespace qm::linuxwmi
