// The operating system and process readers on a small fake /proc and /etc.

#include "platform/wmi/readers.h"

#include "wmi_linuxroot.h"

#include <gtest/gtest.h>

using namespace qm::linuxwmi;
using qmtest::FakeHost;
using qmtest::FixtureRoot;
using qmtest::Text;

namespace {

// 2024-03-17 08:00:00 UTC, 09:00 on the fake host's clock.
const QByteArray ProcStat = "cpu  1 2 3 4\nbtime 1710662400\nprocesses 4000\n";

void WriteSystem(const FixtureRoot &root)
{
    root.write(QStringLiteral("/etc/os-release"), "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nID=debian\n");
    root.write(QStringLiteral("/etc/debian_version"), "12.5\n");
    root.write(QStringLiteral("/etc/machine-id"), "0f1e2d3c4b5a69788796a5b4c3d2e1f0\n");
    root.write(QStringLiteral("/etc/default/locale"), "LANG=de_DE.UTF-8\n");
    root.write(QStringLiteral("/etc/passwd"), "root:x:0:0:root:/root:/bin/bash\nalice:x:1000:1000:Alice:/home/alice:/bin/bash\n");
    root.write(QStringLiteral("/proc/meminfo"),
               "MemTotal:       16318540 kB\nMemFree:         9000000 kB\nMemAvailable:   12000000 kB\n"
               "SwapTotal:       2097148 kB\nSwapFree:        2000000 kB\n");
    root.write(QStringLiteral("/proc/stat"), ProcStat);
    root.write(QStringLiteral("/proc/self/mountinfo"),
               "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
               "27 1 8:2 / / rw,relatime - ext4 /dev/sda2 rw,errors=remount-ro\n");
    root.write(QStringLiteral("/proc/cpuinfo"),
               "processor\t: 0\nvendor_id\t: GenuineIntel\nflags\t\t: fpu pae nx lm\naddress sizes\t: 39 bits physical, 48 bits virtual\n\n");
    root.write(QStringLiteral("/proc/sys/kernel/pid_max"), "4194304\n");
}

// A stat line: the fields after the command name are given from field 3 on; the rest are 0.
QByteArray StatLine(int pid, const QString &comm, const QMap<int, QString> &fields)
{
    QStringList values(39, QStringLiteral("0"));
    values[0] = QStringLiteral("S");
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        values[it.key()] = it.value();
    return QStringLiteral("%1 (%2) %3\n").arg(pid).arg(comm, values.join(QLatin1Char(' '))).toUtf8();
}

QVariantHash ProcessById(const qm::WmiClassData &data, qint64 pid)
{
    return qmtest::InstanceWhere(data, QStringLiteral("ProcessId"), QString::number(pid));
}

} // namespace

TEST(Win32OperatingSystem, OneInstanceFromReleaseKernelMemoryAndLocale)
{
    FixtureRoot root;
    WriteSystem(root);
    root.mkdir(QStringLiteral("/proc/1"));
    root.mkdir(QStringLiteral("/proc/815"));
    FakeHost host;

    const qm::WmiClassData data = ReadWin32_OperatingSystem(root.sysRoot());
    qmtest::ExpectWellFormed(data);
    ASSERT_EQ(data.instances.size(), 1);
    const QVariantHash &os = data.instances.first();

    const QList<std::pair<const char *, const char *>> expected = {
        {"Caption", "Debian GNU/Linux 12 (bookworm)"},
        {"Version", "6.1.0-18-amd64"},
        {"BuildNumber", "#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1"},
        {"CSName", "testhost"},
        {"Manufacturer", "Debian GNU/Linux"},
        {"CSDVersion", "12.5"},
        {"SerialNumber", "0f1e2d3c4b5a69788796a5b4c3d2e1f0"},
        {"Name", "Debian GNU/Linux 12 (bookworm)|/|/dev/sda2"},
        {"BootDevice", "/dev/sda2"},
        {"OSType", "36"},
        {"OSArchitecture", "64-bit"},
        {"Primary", "True"},
        // memory in kilobytes
        {"TotalVisibleMemorySize", "16318540"},
        {"FreePhysicalMemory", "12000000"},
        {"TotalSwapSpaceSize", "2097148"},
        {"FreeSpaceInPagingFiles", "2000000"},
        {"TotalVirtualMemorySize", "18415688"},
        {"FreeVirtualMemory", "14000000"},
        {"MaxProcessMemorySize", "137438953472"},   // half of 2^48 bytes
        // dates in the zone of the host clock
        {"LastBootUpTime", "20240317090000.000000+060"},
        {"LocalDateTime", "20240317100005.000000+060"},
        {"CurrentTimeZone", "60"},
        // the system locale
        {"OSLanguage", "1031"},
        {"Locale", "0407"},
        {"MUILanguages", "de-DE"},
        {"CodeSet", "65001"},
        {"NumberOfProcesses", "2"},
        {"MaxNumberOfProcesses", "4194304"},
        {"DataExecutionPrevention_Available", "True"},
    };
    qmtest::ExpectTexts(os, expected);
    EXPECT_FALSE(os.contains(QStringLiteral("PAEEnabled")));   // a 64-bit kernel
    EXPECT_TRUE(Text(os, QStringLiteral("InstallDate")).endsWith(QLatin1String("+060")));
}

TEST(Win32OperatingSystem, RegisteredUserIsTheFirstSessionElseTheFirstAccount)
{
    struct Case
    {
        const char *name;
        QStringList sessions;
        QByteArray passwd;
        const char *user;
        const char *users;
    };
    const Case cases[] = {
        {"login sessions", {QStringLiteral("bob"), QStringLiteral("carol"), QStringLiteral("bob")}, "alice:x:1000:1000::/:/bin/sh\n",
         "bob", "2"},
        {"no session: uid 1000", {}, "root:x:0:0::/:/bin/sh\nalice:x:1000:1000::/:/bin/sh\n", "alice", "0"},
        {"no such account: the program's user", {}, "root:x:0:0::/:/bin/sh\n", "svcuser", "0"},
    };
    for (const Case &c : cases) {
        FixtureRoot root;
        root.write(QStringLiteral("/etc/passwd"), c.passwd);
        FakeHost host;
        host->sessions = c.sessions;
        const qm::WmiClassData data = ReadWin32_OperatingSystem(root.sysRoot());
        ASSERT_EQ(data.instances.size(), 1) << c.name;
        EXPECT_EQ(Text(data.instances.first(), QStringLiteral("RegisteredUser")), QLatin1String(c.user)) << c.name;
        EXPECT_EQ(Text(data.instances.first(), QStringLiteral("NumberOfUsers")), QLatin1String(c.users)) << c.name;
    }
}

TEST(Win32OperatingSystem, MissingSourcesReadNull)
{
    FixtureRoot root;   // nothing at all
    FakeHost host;
    host->kernelInfo.machine = QStringLiteral("i686");
    const qm::WmiClassData data = ReadWin32_OperatingSystem(root.sysRoot());
    qmtest::ExpectWellFormed(data);
    ASSERT_EQ(data.instances.size(), 1);
    const QVariantHash &os = data.instances.first();
    EXPECT_EQ(Text(os, QStringLiteral("Caption")), "Linux");
    EXPECT_EQ(Text(os, QStringLiteral("OSArchitecture")), "32-bit");
    for (const char *property : {"TotalVisibleMemorySize", "FreePhysicalMemory", "LastBootUpTime", "OSLanguage", "SerialNumber",
                                 "CSDVersion", "MaxProcessMemorySize", "BootDevice"})
        EXPECT_EQ(Text(os, QLatin1String(property)), "NULL") << property;
}

TEST(Win32Process, OneInstancePerProcessWithWindowsUnits)
{
    FixtureRoot root;
    WriteSystem(root);
    FakeHost host;

    // pid 1: a user process with every source readable.
    root.write(QStringLiteral("/proc/1/stat"),
               StatLine(1, QStringLiteral("systemd"), {{1, "0"}, {3, "1"}, {7, "5000"}, {9, "20"}, {11, "150"}, {12, "250"},
                                                       {17, "3"}, {19, "360000"}}));
    root.write(QStringLiteral("/proc/1/cmdline"), QByteArray("/sbin/init\0splash\0", 18));
    root.write(QStringLiteral("/proc/1/status"),
               "Name:\tsystemd\nVmPeak:\t  170000 kB\nVmSize:\t  160000 kB\nVmHWM:\t    4000 kB\nVmRSS:\t    3500 kB\n"
               "RssAnon:\t    1200 kB\nVmSwap:\t      10 kB\nThreads:\t3\n");
    root.write(QStringLiteral("/proc/1/io"), "rchar: 1000\nwchar: 2000\nsyscr: 10\nsyscw: 20\nread_bytes: 0\n");
    for (const char *fd : {"0", "1", "2"})
        root.link(QStringLiteral("/proc/1/fd/") + QLatin1String(fd), QStringLiteral("/dev/null"));
    root.link(QStringLiteral("/proc/1/exe"), QStringLiteral("/usr/lib/systemd/systemd"));
    // pid 2: a kernel thread: no command line, no memory of its own.
    root.write(QStringLiteral("/proc/2/stat"), StatLine(2, QStringLiteral("kthreadd"), {{3, "0"}}));
    root.write(QStringLiteral("/proc/2/cmdline"), "");
    // pid 300: a name the kernel cut to 15 bytes, blanks and parentheses in the command name.
    root.write(QStringLiteral("/proc/300/stat"), StatLine(300, QStringLiteral("systemd-journal"), {{1, "1"}, {3, "300"}}));
    root.write(QStringLiteral("/proc/300/cmdline"), QByteArray("/lib/systemd/systemd-journald\0", 30));
    root.write(QStringLiteral("/proc/301/stat"), StatLine(301, QStringLiteral("odd (name) x"), {{1, "1"}, {3, "301"}}));
    // pid 400: ended between the listing and the reading.
    root.mkdir(QStringLiteral("/proc/400"));

    const qm::WmiClassData data = ReadWin32_Process(root.sysRoot());
    qmtest::ExpectWellFormed(data);
    ASSERT_EQ(data.instances.size(), 4);

    const QVariantHash init = ProcessById(data, 1);
    const QList<std::pair<const char *, const char *>> expected = {
        {"Name", "systemd"},
        {"Caption", "systemd"},
        {"Handle", "1"},
        {"CommandLine", "/sbin/init splash"},
        {"ExecutablePath", "/usr/lib/systemd/systemd"},
        {"ParentProcessId", "0"},
        {"SessionId", "1"},
        {"ThreadCount", "3"},
        {"PageFaults", "5020"},
        {"UserModeTime", "15000000"},   // 100 ns units
        {"KernelModeTime", "25000000"},
        {"CreationDate", "20240317100000.000000+060"},   // boot + 3600 s
        {"WorkingSetSize", "3584000"},   // bytes
        {"PeakWorkingSetSize", "4000"},   // kilobytes
        {"VirtualSize", "163840000"},
        {"PeakVirtualSize", "174080000"},
        {"PrivatePageCount", "1228800"},
        {"PageFileUsage", "10"},
        {"ReadTransferCount", "1000"},
        {"WriteTransferCount", "2000"},
        {"ReadOperationCount", "10"},
        {"WriteOperationCount", "20"},
        {"HandleCount", "3"},
        {"Priority", "8"},
        {"CSName", "testhost"},
        {"WindowsVersion", "6.1.0-18-amd64"},
        {"OSName", "Debian GNU/Linux 12 (bookworm)|/|/dev/sda2"},
    };
    qmtest::ExpectTexts(init, expected);

    const QVariantHash kthread = ProcessById(data, 2);
    EXPECT_EQ(Text(kthread, QStringLiteral("Name")), "kthreadd");
    EXPECT_EQ(Text(kthread, QStringLiteral("SessionId")), "0");   // always a number
    for (const char *property : {"CommandLine", "WorkingSetSize", "ExecutablePath", "ReadTransferCount"})
        EXPECT_EQ(Text(kthread, QLatin1String(property)), "NULL") << property;

    EXPECT_EQ(Text(ProcessById(data, 300), QStringLiteral("Name")), "systemd-journald");
    EXPECT_EQ(Text(ProcessById(data, 301), QStringLiteral("Name")), "odd (name) x");
    EXPECT_EQ(Text(ProcessById(data, 301), QStringLiteral("SessionId")), "301");
}

TEST(Win32Process, PriorityFollowsPolicyAndNice)
{
    struct Case
    {
        const char *policy;
        const char *nice;
        const char *priority;
    };
    const Case cases[] = {
        {"0", "0", "8"}, {"0", "-5", "10"}, {"0", "-20", "13"}, {"0", "5", "6"}, {"0", "19", "4"}, {"1", "0", "24"}, {"2", "0", "24"},
    };
    FakeHost host;
    for (const Case &c : cases) {
        FixtureRoot root;
        root.write(QStringLiteral("/proc/7/stat"), StatLine(7, QStringLiteral("p"), {{16, c.nice}, {38, c.policy}}));
        const qm::WmiClassData data = ReadWin32_Process(root.sysRoot());
        ASSERT_EQ(data.instances.size(), 1);
        EXPECT_EQ(Text(data.instances.first(), QStringLiteral("Priority")), QLatin1String(c.priority))
            << "policy " << c.policy << " nice " << c.nice;
    }
}
