// Win32_Processor: one instance per physical package (not per logical processor), from the
// processor topology, /proc/cpuinfo, cpufreq and, when readable, the SMBIOS processor
// structures (type 4).

#include "platform/wmi/cputopology.h"
#include "platform/wmi/devicecommon.h"
#include "platform/wmi/hostcalls.h"
#include "platform/wmi/procinfo.h"
#include "platform/wmi/readers.h"
#include "platform/wmi/smbios.h"
#include "platform/wmi/sysfs.h"

namespace qm::linuxwmi {

namespace {

// Matches x86_64 and the four-character names that begin with 'i' and end with '86', such as i386
// and i686.
bool IsX86(const QString &machine)
{
    return machine == QLatin1String("x86_64") || (machine.size() == 4 && machine.startsWith(QLatin1Char('i'))
                                                   && machine.endsWith(QLatin1String("86")));
}

// The WMI architecture code of the processor.
std::optional<int> ArchitectureCode(const QString &machine, bool longMode)
{
    // The caller passes true for a long-mode processor or a 64-bit kernel, so x86 gives 9 then,
    // and 0 only when both are absent. Machines matched by none of the checks give nullopt, which
    // leaves Architecture out.
    if (IsX86(machine))
        return longMode ? 9 : 0;
    if (machine == QLatin1String("aarch64") || machine == QLatin1String("arm64"))
        return 12;
    if (machine.startsWith(QLatin1String("arm")))
        return 5;
    if (machine == QLatin1String("ia64"))
        return 6;
    if (machine.startsWith(QLatin1String("ppc")))
        return 3;
    if (machine.startsWith(QLatin1String("mips")))
        return 1;
    if (machine == QLatin1String("alpha"))
        return 2;
    return std::nullopt;
}

// A frequency file of cpufreq (kHz) in MHz.
std::optional<qint64> FrequencyMhz(const SysRoot &root, int cpu, const char *file)
{
    bool ok = false;
    const qint64 khz = ReadSysText(root, QStringLiteral("/sys/devices/system/cpu/cpu%1/cpufreq/").arg(cpu) + QLatin1String(file)).toLongLong(&ok);
    if (!ok || khz <= 0)
        return std::nullopt;
    // Rounds to the nearest MHz: 2399999 kHz gives (2399999 + 500) / 1000 = 2400. Unreadable,
    // non-numeric or non-positive values give nullopt.
    return (khz + 500) / 1000;
}

// The cache size of an SMBIOS cache handle of a processor structure, 0 when unknown.
qint64 SmbiosCacheKb(const SmbiosTable &table, quint16 handle)
{
    // Handles 0 and 0xFFFF count as no cache. Otherwise the type 7 structure with that handle
    // supplies the size, and a handle that matches no structure also gives 0.
    if (handle == 0 || handle == 0xFFFF)
        return 0;
    for (const SmbiosStructure &cache : table.ofType(7)) {
        if (cache.handle == handle)
            return SmbiosCacheSizeKb(cache, true);
    }
    return 0;
}

} // namespace

WmiClassData ReadWin32_Processor(const SysRoot &root)
{
    const std::shared_ptr<const HostCalls> host = Host();
    const QString machine = host->kernel().machine;
    const QList<QHash<QString, QString>> cpuInfo = ReadCpuInfo(root);
    const QStringList flags = CpuFlags(cpuInfo);
    const bool longMode = flags.contains(QStringLiteral("lm"));
    // The kernel counts as 64-bit when its machine name contains '64', such as x86_64, aarch64 or
    // ppc64, or when it is s390x.
    const bool kernel64 = machine.contains(QLatin1String("64")) || machine == QLatin1String("s390x");
    const SmbiosTable table = ReadSmbiosTable(root);
    QList<SmbiosStructure> sockets;
    // Only populated sockets are kept. The loop below pairs the n-th kept structure with the n-th
    // package purely by position, and packages beyond their count get no firmware values.
    for (const SmbiosStructure &socket : table.ofType(4)) {
        if (socket.byte(0x18) & 0x40)   // socket populated
            sockets.append(socket);
    }

    WmiClassData data;
    data.properties = QStringList{
        QStringLiteral("AddressWidth"), QStringLiteral("Architecture"), QStringLiteral("Availability"),
        QStringLiteral("Caption"), QStringLiteral("CpuStatus"), QStringLiteral("CreationClassName"),
        QStringLiteral("CurrentClockSpeed"), QStringLiteral("CurrentVoltage"), QStringLiteral("DataWidth"),
        QStringLiteral("Description"), QStringLiteral("DeviceID"), QStringLiteral("ExtClock"), QStringLiteral("Family"),
        QStringLiteral("L2CacheSize"), QStringLiteral("L3CacheSize"), QStringLiteral("Level"),
        QStringLiteral("Manufacturer"), QStringLiteral("MaxClockSpeed"), QStringLiteral("Name"),
        QStringLiteral("NumberOfCores"), QStringLiteral("NumberOfLogicalProcessors"),
        QStringLiteral("PowerManagementSupported"), QStringLiteral("ProcessorId"), QStringLiteral("ProcessorType"),
        QStringLiteral("Revision"), QStringLiteral("Role"), QStringLiteral("SocketDesignation"), QStringLiteral("Status"),
        QStringLiteral("StatusInfo"), QStringLiteral("Stepping"), QStringLiteral("SystemCreationClassName"),
        QStringLiteral("SystemName"), QStringLiteral("UpgradeMethod"), QStringLiteral("VoltageCaps"),
    };

    const QList<CpuPackage> packages = ReadCpuPackages(root);
    for (int index = 0; index < packages.size(); ++index) {
        const CpuPackage &package = packages.at(index);
        const int firstCpu = package.cpus.isEmpty() ? 0 : package.cpus.first().number;
        // Starts from the first cpuinfo block, or an empty hash when there is none. It then
        // switches to the block whose processor number equals the package's first CPU; a block
        // without that key counts as processor 0.
        QHash<QString, QString> info = cpuInfo.value(0);
        for (const QHash<QString, QString> &block : cpuInfo) {
            if (block.value(QStringLiteral("processor")).toInt() == firstCpu) {
                info = block;
                break;
            }
        }
        const bool hasSocket = index < sockets.size();
        const SmbiosStructure socket = hasSocket ? sockets.at(index) : SmbiosStructure{};

        QVariantHash cpu;
        // Always given: the row statement writes these three bare.
        cpu.insert(QStringLiteral("PowerManagementSupported"), false);
        cpu.insert(QStringLiteral("StatusInfo"), 3);   // enabled
        const QString family = info.value(QStringLiteral("cpu family"));
        const QString model = info.value(QStringLiteral("model"));
        const QString stepping = info.value(QStringLiteral("stepping"));
        int revision = 0;
        if (IsX86(machine) && !model.isEmpty())
            revision = (model.toInt() << 8) | stepping.toInt();
        cpu.insert(QStringLiteral("Revision"), revision);

        // AddressWidth follows the running kernel while DataWidth also counts the processor's long
        // mode, so a long-mode processor under a 32-bit kernel gets 32 and 64.
        cpu.insert(QStringLiteral("AddressWidth"), kernel64 ? 64 : 32);
        cpu.insert(QStringLiteral("DataWidth"), (longMode || kernel64) ? 64 : 32);
        if (const std::optional<int> architecture = ArchitectureCode(machine, longMode || kernel64))
            cpu.insert(QStringLiteral("Architecture"), *architecture);
        cpu.insert(QStringLiteral("Availability"), 3);   // running, full power
        // This is the low three bits of the socket's status byte; without a socket structure the
        // value is 1.
        cpu.insert(QStringLiteral("CpuStatus"), hasSocket ? int(socket.byte(0x18) & 0x07) : 1);
        SetSystemValues(cpu, QStringLiteral("Win32_Processor"));
        cpu.insert(QStringLiteral("DeviceID"), QStringLiteral("CPU%1").arg(index));
        cpu.insert(QStringLiteral("ProcessorType"), 3);   // central processor
        cpu.insert(QStringLiteral("Role"), QStringLiteral("CPU"));
        cpu.insert(QStringLiteral("Status"), QStringLiteral("OK"));

        const QString vendor = info.value(QStringLiteral("vendor_id"));
        if (!vendor.isEmpty())
            cpu.insert(QStringLiteral("Manufacturer"), vendor);
        // The 'Processor' key is the fallback for cpuinfo layouts without 'model name', and the
        // SMBIOS string comes after that. simplified() collapses runs of whitespace.
        QString name = info.value(QStringLiteral("model name"), info.value(QStringLiteral("Processor"))).simplified();
        if (name.isEmpty() && hasSocket)
            name = socket.string(0x10).simplified();
        if (!name.isEmpty())
            cpu.insert(QStringLiteral("Name"), name);
        if (IsX86(machine) && !family.isEmpty()) {
            QString prefix = QStringLiteral("x86");
            if (longMode && vendor == QLatin1String("GenuineIntel"))
                prefix = QStringLiteral("Intel64");
            else if (longMode && vendor == QLatin1String("AuthenticAMD"))
                prefix = QStringLiteral("AMD64");
            // Without long mode, family 6, model 158 and stepping 10 give 'x86 Family 6 Model 158
            // Stepping 10'. The prefix changes only for the two vendor ids checked above, and only
            // with long mode. Level takes the family number.
            const QString caption = QStringLiteral("%1 Family %2 Model %3 Stepping %4").arg(prefix, family, model, stepping);
            cpu.insert(QStringLiteral("Caption"), caption);
            cpu.insert(QStringLiteral("Description"), caption);
            cpu.insert(QStringLiteral("Level"), family.toInt());
        }
        if (!stepping.isEmpty())
            cpu.insert(QStringLiteral("Stepping"), stepping);

        cpu.insert(QStringLiteral("NumberOfCores"), package.coreCount());
        cpu.insert(QStringLiteral("NumberOfLogicalProcessors"), int(package.cpus.size()));

        // Clock speeds in MHz: cpufreq, else the firmware's figures, else what cpuinfo shows.
        const std::optional<qint64> infoMhz = RoundDecimalText(info.value(QStringLiteral("cpu MHz")));
        // Frequencies are read for the package's first CPU only. A zero SMBIOS word counts as
        // unknown and is skipped, and the cpuinfo figure is the last resort for both current and
        // maximum.
        std::optional<qint64> current = FrequencyMhz(root, firstCpu, "scaling_cur_freq");
        if (!current && hasSocket && socket.word(0x16))
            current = socket.word(0x16);
        if (!current)
            current = infoMhz;
        std::optional<qint64> maximum = FrequencyMhz(root, firstCpu, "cpuinfo_max_freq");
        if (!maximum && hasSocket && socket.word(0x14))
            maximum = socket.word(0x14);
        if (!maximum)
            maximum = infoMhz;
        if (current)
            cpu.insert(QStringLiteral("CurrentClockSpeed"), *current);
        if (maximum)
            cpu.insert(QStringLiteral("MaxClockSpeed"), *maximum);

        for (const int level : {2, 3}) {
            // Topology sizes take precedence. The SMBIOS cache handles at 0x1C and 0x1E are
            // consulted only when the topology gives 0, and a final 0 leaves the property out.
            qint64 size = package.cacheSizeKb(level);
            if (size == 0 && hasSocket)
                size = SmbiosCacheKb(table, socket.word(level == 2 ? 0x1C : 0x1E));
            if (size > 0)
                cpu.insert(level == 2 ? QStringLiteral("L2CacheSize") : QStringLiteral("L3CacheSize"), size);
        }

        QString processorId;
        if (hasSocket && IsX86(machine)) {
            const quint64 id = socket.qword(0x08);
            // The 64-bit id prints as two zero-padded 8-digit hex halves, high half first, in
            // upper case: high 0x1 and low 0xABC give '0000000100000ABC'.
            processorId = QStringLiteral("%1%2").arg(quint32(id >> 32), 8, 16, QLatin1Char('0'))
                              .arg(quint32(id & 0xFFFFFFFF), 8, 16, QLatin1Char('0')).toUpper();
        } else if (IsX86(machine)) {
            processorId = host->processorId();
        }
        if (!processorId.isEmpty())
            cpu.insert(QStringLiteral("ProcessorId"), processorId);

        if (hasSocket) {
            const QString designation = socket.string(0x04).trimmed();
            if (!designation.isEmpty())
                cpu.insert(QStringLiteral("SocketDesignation"), designation);
            int familyCode = socket.byte(0x06);
            // A family byte of 0xFE defers to the 16-bit value at 0x28, but only when the
            // structure is long enough to hold it. A final 0 leaves Family out.
            if (familyCode == 0xFE && socket.has(0x28, 2))
                familyCode = socket.word(0x28);
            if (familyCode)
                cpu.insert(QStringLiteral("Family"), familyCode);
            if (socket.byte(0x19))
                cpu.insert(QStringLiteral("UpgradeMethod"), int(socket.byte(0x19)));
            if (socket.word(0x12))
                cpu.insert(QStringLiteral("ExtClock"), int(socket.word(0x12)));
            // The voltage byte holds either the current voltage in tenths of a volt (bit 7
            // set) or the supported voltages.
            const quint8 voltage = socket.byte(0x11);
            // For example, 0x8C has bit 7 set, so CurrentVoltage is 0x0C = 12, that is 1.2 V. A
            // byte without bit 7 and with none of its low three bits set fills neither property.
            if (voltage & 0x80)
                cpu.insert(QStringLiteral("CurrentVoltage"), int(voltage & 0x7F));
            else if (voltage & 0x07)
                cpu.insert(QStringLiteral("VoltageCaps"), int(voltage & 0x07));
        }
        data.instances.append(cpu);
    }
    return data;
}

} // namespace qm::linuxwmi
