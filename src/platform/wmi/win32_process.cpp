// Win32_Process: one instance per process of /proc, read in one pass over each process's
// stat, status, cmdline, io, fd and exe entries.

#include "platform/wmi/hostcalls.h"
#include "platform/wmi/procinfo.h"
#include "platform/wmi/readers.h"
#include "platform/wmi/sysfs.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace qm::linuxwmi {

namespace {

// Fields of /proc/<pid>/stat counted after the command name: [0] is field 3 (state).
enum StatField {
    // Indices into the fields list below, which starts after the closing parenthesis: index n is
    // stat field n + 3, so StatParentPid is field 4 and StatStartTime is field 22.
    StatParentPid = 1,
    StatSession = 3,
    StatMinorFaults = 7,
    StatMajorFaults = 9,
    StatUserTime = 11,
    StatSystemTime = 12,
    StatNice = 16,
    StatThreads = 17,
    StatStartTime = 19,
    StatPolicy = 38,
};

// The Windows base priority of a scheduling policy and nice value.
int WindowsPriority(int policy, int nice)
{
    // Real-time policies get 24 whatever the nice value. Otherwise the nice value picks a band:
    // nice -5 gives 10, 0 gives 8, 5 gives 6 and 19 gives 4.
    if (policy == 1 || policy == 2)   // SCHED_FIFO, SCHED_RR
        return 24;
    if (nice <= -11)
        return 13;
    if (nice < 0)
        return 10;
    if (nice == 0)
        return 8;
    if (nice < 10)
        return 6;
    return 4;
}

// readlink adds no terminating NUL, so the returned length bounds the text. A failure, an empty
// target, or a target that fills the whole 4096-byte buffer and so may be cut, gives an empty
// string.
QString ReadLinkText(const QString &path)
{
    const QByteArray encoded = path.toLocal8Bit();
    char buffer[4096];
    const ssize_t length = readlink(encoded.constData(), buffer, sizeof buffer);
    if (length <= 0 || length >= ssize_t(sizeof buffer))
        return QString();
    return QString::fromLocal8Bit(buffer, int(length));
}

// The process's name: the kernel keeps the first 15 bytes of it, so a cut name is completed
// from the program path when that path starts with it.
QString ProcessName(const QString &comm, const QStringList &arguments)
{
    // Shorter names can't have been cut. For example, comm 'averylongprogra' (15 bytes) with first
    // argument '/usr/bin/averylongprogramname' gives 'averylongprogramname'. When the last path
    // part doesn't start with comm, comm is kept.
    if (comm.toUtf8().size() < 15 || arguments.isEmpty())
        return comm;
    const QString program = arguments.first().section(QLatin1Char('/'), -1);
    return program.startsWith(comm) ? program : comm;
}

} // namespace

WmiClassData ReadWin32_Process(const SysRoot &root)
{
    // Host-wide values are read once here and shared by every instance.
    const std::shared_ptr<const HostCalls> host = Host();
    const QTimeZone zone = host->now().timeZone();
    const qint64 ticks = host->clockTicksPerSecond();
    const QString hostName = host->hostName();
    const QString kernelRelease = host->kernel().release;
    const QString osName = OsName(root);
    const std::optional<qint64> bootTime = BootTimeSeconds(root);

    WmiClassData data;
    data.properties = QStringList{
        QStringLiteral("Caption"), QStringLiteral("CommandLine"), QStringLiteral("CreationClassName"),
        QStringLiteral("CreationDate"), QStringLiteral("CSCreationClassName"), QStringLiteral("CSName"),
        QStringLiteral("Description"), QStringLiteral("ExecutablePath"), QStringLiteral("Handle"),
        QStringLiteral("HandleCount"), QStringLiteral("KernelModeTime"), QStringLiteral("Name"),
        QStringLiteral("OSCreationClassName"), QStringLiteral("OSName"), QStringLiteral("PageFaults"),
        QStringLiteral("PageFileUsage"), QStringLiteral("ParentProcessId"), QStringLiteral("PeakVirtualSize"),
        QStringLiteral("PeakWorkingSetSize"), QStringLiteral("Priority"), QStringLiteral("PrivatePageCount"),
        QStringLiteral("ProcessId"), QStringLiteral("ReadOperationCount"), QStringLiteral("ReadTransferCount"),
        QStringLiteral("SessionId"), QStringLiteral("ThreadCount"), QStringLiteral("UserModeTime"),
        QStringLiteral("VirtualSize"), QStringLiteral("WindowsVersion"), QStringLiteral("WorkingSetSize"),
        QStringLiteral("WriteOperationCount"), QStringLiteral("WriteTransferCount"),
    };

    for (const QString &pid : ProcessIds(root)) {
        const QString dir = QStringLiteral("/proc/") + pid;
        // A process that ended since the folder was listed has no stat any more: skip it.
        const QString stat = ReadSysText(root, dir + QStringLiteral("/stat"));
        const int open = stat.indexOf(QLatin1Char('('));
        // The last ')' is taken because the name may itself hold parentheses or spaces: '42 (a) b)
        // S 1' gives comm 'a) b' and fields starting at 'S'.
        const int close = stat.lastIndexOf(QLatin1Char(')'));
        if (open < 0 || close < open)
            continue;
        const QString comm = stat.mid(open + 1, close - open - 1);
        const QStringList fields = stat.mid(close + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // At least 20 fields must be present so that the start time exists. Later fields such as
        // StatPolicy may be missing, and field() then reads them as 0.
        if (fields.size() <= StatStartTime)
            continue;
        const auto field = [&](int index) { return index < fields.size() ? fields.at(index).toLongLong() : 0; };

        QVariantHash process;
        const QByteArray rawArguments = ReadSysBytes(root, dir + QStringLiteral("/cmdline"));
        // cmdline holds NUL-terminated arguments, so splitting leaves an empty last entry that the
        // loop drops. An empty cmdline, as kernel threads have, leaves no arguments, so the name
        // stays comm and CommandLine is left out.
        QStringList arguments = QString::fromUtf8(rawArguments).split(QLatin1Char('\0'));
        while (!arguments.isEmpty() && arguments.last().isEmpty())
            arguments.removeLast();
        const QString name = ProcessName(comm, arguments);
        process.insert(QStringLiteral("Caption"), name);
        process.insert(QStringLiteral("Name"), name);
        process.insert(QStringLiteral("Description"), name);
        if (!arguments.isEmpty())
            process.insert(QStringLiteral("CommandLine"), arguments.join(QLatin1Char(' ')));
        // The link is read through the root's path. ExecutablePath is left out when the link can't
        // be read, for example for kernel threads or for other users' processes without
        // privileges.
        const QString executable = ReadLinkText(root.path(dir + QStringLiteral("/exe")));
        if (!executable.isEmpty())
            process.insert(QStringLiteral("ExecutablePath"), executable);

        process.insert(QStringLiteral("CreationClassName"), QStringLiteral("Win32_Process"));
        process.insert(QStringLiteral("CSCreationClassName"), QStringLiteral("Win32_ComputerSystem"));
        process.insert(QStringLiteral("OSCreationClassName"), QStringLiteral("Win32_OperatingSystem"));
        if (!hostName.isEmpty())
            process.insert(QStringLiteral("CSName"), hostName);
        process.insert(QStringLiteral("OSName"), osName);
        if (!kernelRelease.isEmpty())
            process.insert(QStringLiteral("WindowsVersion"), kernelRelease);

        process.insert(QStringLiteral("Handle"), pid);
        process.insert(QStringLiteral("ProcessId"), pid.toLongLong());
        process.insert(QStringLiteral("ParentProcessId"), field(StatParentPid));
        process.insert(QStringLiteral("SessionId"), field(StatSession));
        process.insert(QStringLiteral("ThreadCount"), field(StatThreads));
        // Minor and major faults add up: 1200 and 3 give 1203.
        process.insert(QStringLiteral("PageFaults"), field(StatMinorFaults) + field(StatMajorFaults));
        // Policy is stat field 41. When the line is too short it reads 0, and the nice value alone
        // decides.
        process.insert(QStringLiteral("Priority"), WindowsPriority(int(field(StatPolicy)), int(field(StatNice))));
        // Processor times in units of 100 ns.
        process.insert(QStringLiteral("UserModeTime"), field(StatUserTime) * 10000000 / ticks);
        process.insert(QStringLiteral("KernelModeTime"), field(StatSystemTime) * 10000000 / ticks);
        if (bootTime)
            process.insert(QStringLiteral("CreationDate"), CimDateTime(TimeInZone(*bootTime + field(StatStartTime) / ticks, zone)));

        // Memory: WMI gives the peak working set and the page file use in kilobytes, the
        // other sizes in bytes.
        const QHash<QString, QString> status = ParseKeyValueLines(ReadSysLines(root, dir + QStringLiteral("/status")), QLatin1Char(':'));
        // Status values read like '1234 kB'. The text before the first space is parsed, and a
        // missing key or a non-number gives nullopt, so the property stays absent.
        const auto statusKb = [&](const char *key) -> std::optional<qint64> {
            const QString value = status.value(QLatin1String(key));
            bool ok = false;
            const qint64 number = value.section(QLatin1Char(' '), 0, 0).toLongLong(&ok);
            return ok ? std::optional<qint64>(number) : std::nullopt;
        };
        if (const auto rss = statusKb("VmRSS"))
            process.insert(QStringLiteral("WorkingSetSize"), *rss * 1024);
        if (const auto peak = statusKb("VmHWM"))
            process.insert(QStringLiteral("PeakWorkingSetSize"), *peak);
        if (const auto size = statusKb("VmSize"))
            process.insert(QStringLiteral("VirtualSize"), *size * 1024);
        if (const auto peak = statusKb("VmPeak"))
            process.insert(QStringLiteral("PeakVirtualSize"), *peak * 1024);
        if (const auto swap = statusKb("VmSwap"))
            process.insert(QStringLiteral("PageFileUsage"), *swap);
        if (const auto anon = statusKb("RssAnon"))
            process.insert(QStringLiteral("PrivatePageCount"), *anon * 1024);

        // Input and output counters and open files: readable for other users' processes
        // only with privileges.
        const QHash<QString, QString> io = ParseKeyValueLines(ReadSysLines(root, dir + QStringLiteral("/io")), QLatin1Char(':'));
        // A missing or unparseable counter, as when io can't be read, leaves its property out
        // instead of writing 0.
        const auto insertCounter = [&](const char *property, const char *key) {
            bool ok = false;
            const qint64 value = io.value(QLatin1String(key)).toLongLong(&ok);
            if (ok)
                process.insert(QLatin1String(property), value);
        };
        insertCounter("ReadOperationCount", "syscr");
        insertCounter("WriteOperationCount", "syscw");
        insertCounter("ReadTransferCount", "rchar");
        insertCounter("WriteTransferCount", "wchar");
        const QFileInfo fdDir(root.path(dir + QStringLiteral("/fd")));
        // Listing fd needs read and search permission on the folder; lacking either, HandleCount
        // is left out rather than set to 0. System makes links to sockets, pipes and device files
        // count as entries too.
        if (fdDir.isDir() && fdDir.isReadable() && fdDir.isExecutable())
            process.insert(QStringLiteral("HandleCount"),
                           qint64(QDir(fdDir.filePath()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort).size()));

        data.instances.append(process);
    }
    return data;
}

} // namespace qm::linuxwmi
