// The readers of the operating system, firmware, processor, memory, disk and network classes
// and the package view against the machine the tests run on: they answer, with sane counts,
// whatever this machine lacks (firmware tables, caches in sysfs, kernel modules).

#include "platform/host.h"
#include "platform/uninstallregistry.h"
#include "platform/wmi.h"
#include "platform/wmi/procinfo.h"
#include "platform/wmi/readers.h"

#include "wmi_linuxroot.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace qm::linuxwmi;
using qmtest::Text;

namespace {

// A default-constructed SysRoot, which these tests use to read the machine's own files rather than
// a fixture.
const SysRoot RealSystem;

// Reads a property's text as a 64-bit integer and records a non-fatal failure naming the property
// and its text when it is not one. The caller then goes on with the 0 that toLongLong returns on
// failure.
qint64 Number(const QVariantHash &instance, const char *property)
{
    bool ok = false;
    const qint64 value = Text(instance, QLatin1String(property)).toLongLong(&ok);
    EXPECT_TRUE(ok) << property << " is no number: " << qPrintable(Text(instance, QLatin1String(property)));
    return value;
}

} // namespace

TEST(LocalMachine, EveryClassAnswersThroughTheQueryLayer)
{
    // Drives each listed class through GetWmiInfo on the local namespace, as any caller of the
    // query layer would, instead of calling the readers directly.
    for (const char *name : {"Win32_OperatingSystem", "Win32_Process", "Win32_BIOS", "Win32_Processor", "Win32_CacheMemory",
                             "Win32_PhysicalMemory", "Win32_DiskDrive", "Win32_LogicalDisk", "Win32_BaseBoard",
                             "Win32_NetworkAdapter"}) {
        qm::T2DimStrArray table;
        int instances = -1;
        QString error;
        const int properties = qm::GetWmiInfo(QStringLiteral("."), QStringLiteral("root\\CIMV2"), QString(), QString(),
                                              QLatin1String(name), table, &instances, &error);
        EXPECT_GE(properties, 0) << name << ": " << qPrintable(error);
        // The table holds a header row plus one row per instance, so a class with no instances
        // still yields one row.
        EXPECT_EQ(table.size(), instances + 1) << name;
        for (const QStringList &row : table) {
            // Every row must be as wide as the first one, and no cell may be empty.
            EXPECT_EQ(row.size(), table.first().size()) << name;
            for (const QString &value : row)
                EXPECT_FALSE(value.isEmpty()) << name << " has an empty value";
        }
    }
}

TEST(LocalMachine, OperatingSystemAndProcesses)
{
    const qm::WmiClassData os = ReadWin32_OperatingSystem(RealSystem);
    qmtest::ExpectWellFormed(os);
    ASSERT_EQ(os.instances.size(), 1);
    QString hostName;
    int error = 0;
    ASSERT_TRUE(qm::SystemHostName(hostName, error));
    // CSName must match the name the platform layer reports for this host.
    EXPECT_EQ(Text(os.instances.first(), QStringLiteral("CSName")), hostName);
    EXPECT_GT(Number(os.instances.first(), "TotalVisibleMemorySize"), 0);
    EXPECT_FALSE(Text(os.instances.first(), QStringLiteral("Caption")).isEmpty());

    const qm::WmiClassData processes = ReadWin32_Process(RealSystem);
    qmtest::ExpectWellFormed(processes);
    bool foundSelf = false;
    for (const QVariantHash &process : processes.instances) {
        Number(process, "SessionId");   // written bare: always a number
        if (Number(process, "ProcessId") == QCoreApplication::applicationPid())
            foundSelf = true;
    }
    EXPECT_TRUE(foundSelf);
}

TEST(LocalMachine, ProcessorsMemoryAndFirmware)
{
    const qm::WmiClassData processors = ReadWin32_Processor(RealSystem);
    qmtest::ExpectWellFormed(processors);
    ASSERT_GE(processors.instances.size(), 1);
    qint64 logical = 0;
    for (const QVariantHash &cpu : processors.instances) {
        logical += Number(cpu, "NumberOfLogicalProcessors");
        for (const char *bare : {"Revision", "StatusInfo"})
            Number(cpu, bare);
        EXPECT_EQ(Text(cpu, QStringLiteral("PowerManagementSupported")), "False");
    }
    // Summed over all processor instances, the logical processors must equal the online count
    // reported by sysconf.
    EXPECT_EQ(logical, sysconf(_SC_NPROCESSORS_ONLN));

    const qm::WmiClassData memory = ReadWin32_PhysicalMemory(RealSystem);
    qmtest::ExpectWellFormed(memory);
    ASSERT_GE(memory.instances.size(), 1);
    qint64 total = 0;
    for (const QVariantHash &module : memory.instances)
        total += Number(module, "Capacity");
    // MemTotal is in kilobytes and leaves out memory the kernel and firmware keep back, so the
    // installed capacity in bytes should be at least that figure times 1024.
    EXPECT_GE(total, ReadMemInfo(RealSystem).value(QStringLiteral("MemTotal")) * 1024);

    // On a machine without firmware tables, BIOS and baseboard may yield no instance, but never
    // more than one.
    for (const auto reader : {ReadWin32_BIOS, ReadWin32_BaseBoard}) {
        const qm::WmiClassData data = reader(RealSystem);
        qmtest::ExpectWellFormed(data);
        EXPECT_LE(data.instances.size(), 1);
    }
    qmtest::ExpectWellFormed(ReadWin32_CacheMemory(RealSystem));
}

TEST(LocalMachine, DisksFileSystemsAndNetwork)
{
    const qm::WmiClassData disks = ReadWin32_DiskDrive(RealSystem);
    qmtest::ExpectWellFormed(disks);
    for (const QVariantHash &disk : disks.instances) {
        EXPECT_TRUE(Text(disk, QStringLiteral("DeviceID")).startsWith(QLatin1String("/dev/")));
        // Loop devices must not appear in the disk list.
        EXPECT_FALSE(Text(disk, QStringLiteral("DeviceID")).startsWith(QLatin1String("/dev/loop")));
    }

    const qm::WmiClassData volumes = ReadWin32_LogicalDisk(RealSystem);
    qmtest::ExpectWellFormed(volumes);
    const auto root = std::find_if(volumes.instances.cbegin(), volumes.instances.cend(),
                                   [](const QVariantHash &volume) { return Text(volume, QStringLiteral("Name")) == "/"; });
    const QString rootDevice = RootDevice(ReadMountInfo(RealSystem));
    // The root volume is required only when / is mounted from a /dev node, since with any other
    // root source it may be absent.
    if (rootDevice.startsWith(QLatin1String("/dev/"))) {
        ASSERT_NE(root, volumes.instances.cend());
        EXPECT_GT(Number(*root, "Size"), 0);
        EXPECT_GE(Number(*root, "FreeSpace"), 0);
        // The MediaType check applies only when the machine shows at least one disk.
        if (!disks.instances.isEmpty()) {
            EXPECT_EQ(Text(*root, QStringLiteral("MediaType")), "12");
        }
    }

    const qm::WmiClassData adapters = ReadWin32_NetworkAdapter(RealSystem);
    qmtest::ExpectWellFormed(adapters);
    for (const QVariantHash &adapter : adapters.instances) {
        // The loopback adapter must render its connection status as NULL.
        if (Text(adapter, QStringLiteral("NetConnectionID")) == "lo") {
            EXPECT_EQ(Text(adapter, QStringLiteral("NetConnectionStatus")), "NULL");
        }
    }
}

TEST(LocalMachine, InstalledPackages)
{
    // Skips on systems without a dpkg database, where the package view has nothing to list.
    if (!QFileInfo::exists(QStringLiteral("/var/lib/dpkg/status")))
        GTEST_SKIP() << "no package database";
    const std::unique_ptr<qm::UninstallRegistry> registry = qm::CreateUninstallRegistry();
    ASSERT_TRUE(registry->openKey(qm::UninstallKeyPath()));
    const QStringList packages = registry->subKeyNames();
    ASSERT_FALSE(packages.isEmpty());
    // Opens the first package's subkey below the uninstall path, joining the two with a backslash
    // as registry paths are written.
    ASSERT_TRUE(registry->openKey(qm::UninstallKeyPath() + QLatin1Char('\\') + packages.first()));
    EXPECT_FALSE(registry->readString(QStringLiteral("DisplayName")).isEmpty());
}
