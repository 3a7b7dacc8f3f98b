// Win32_OperatingSystem: the one instance of the running system, from os-release, uname,
// /proc and the system locale.

#include "platform/wmi/hostcalls.h"
#include "platform/wmi/procinfo.h"
#include "platform/wmi/readers.h"
#include "platform/wmi/sysfs.h"

#include <QFileInfo>
#include <QSet>

namespace qm::linuxwmi {

namespace {

// Windows locale ids of the common system locales.
const QHash<QString, int> &LocaleIds()
{
    // Keyed by the language_TERRITORY part of the locale, without the charset or modifier.
    static const QHash<QString, int> ids = {
        {QStringLiteral("cs_CZ"), 1029}, {QStringLiteral("da_DK"), 1030}, {QStringLiteral("de_AT"), 3079},
        {QStringLiteral("de_CH"), 2055}, {QStringLiteral("de_DE"), 1031}, {QStringLiteral("el_GR"), 1032},
        {QStringLiteral("en_AU"), 3081}, {QStringLiteral("en_CA"), 4105}, {QStringLiteral("en_GB"), 2057},
        {QStringLiteral("en_IE"), 6153}, {QStringLiteral("en_IN"), 16393}, {QStringLiteral("en_NZ"), 5129},
        {QStringLiteral("en_US"), 1033}, {QStringLiteral("es_ES"), 3082}, {QStringLiteral("es_MX"), 2058},
        {QStringLiteral("fi_FI"), 1035}, {QStringLiteral("fr_BE"), 2060}, {QStringLiteral("fr_CA"), 3084},
        {QStringLiteral("fr_CH"), 4108}, {QStringLiteral("fr_FR"), 1036}, {QStringLiteral("hu_HU"), 1038},
        {QStringLiteral("it_IT"), 1040}, {QStringLiteral("ja_JP"), 1041}, {QStringLiteral("ko_KR"), 1042},
        {QStringLiteral("nb_NO"), 1044}, {QStringLiteral("nl_BE"), 2067}, {QStringLiteral("nl_NL"), 1043},
        {QStringLiteral("pl_PL"), 1045}, {QStringLiteral("pt_BR"), 1046}, {QStringLiteral("pt_PT"), 2070},
        {QStringLiteral("ru_RU"), 1049}, {QStringLiteral("sk_SK"), 1051}, {QStringLiteral("sv_SE"), 1053},
        {QStringLiteral("th_TH"), 1054}, {QStringLiteral("tr_TR"), 1055}, {QStringLiteral("uk_UA"), 1058},
        {QStringLiteral("vi_VN"), 1066}, {QStringLiteral("zh_CN"), 2052}, {QStringLiteral("zh_HK"), 3076},
        {QStringLiteral("zh_TW"), 1028},
    };
    return ids;
}

// Windows code pages of the character sets a locale names.
int CodePage(const QString &charset)
{
    // Case, '-' and '_' are ignored, so "utf-8" gives "UTF8" and "ISO-8859-15" gives "ISO885915".
    // An unknown set returns 0, which the caller treats as no code page.
    const QString name = charset.toUpper().remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    if (name == QLatin1String("UTF8"))
        return 65001;
    if (name == QLatin1String("ISO88591"))
        return 28591;
    if (name == QLatin1String("ISO885915"))
        return 28605;
    if (name == QLatin1String("ISO88592"))
        return 28592;
    if (name == QLatin1String("KOI8R"))
        return 20866;
    if (name == QLatin1String("EUCJP"))
        return 20932;
    if (name == QLatin1String("GB2312"))
        return 936;
    if (name == QLatin1String("BIG5"))
        return 950;
    return 0;
}

// The system locale ("de_DE.UTF-8") from the locale configuration.
QString SystemLocale(const SysRoot &root)
{
    // /etc/default/locale is read before /etc/locale.conf. The first non-empty LANG wins, with its
    // quotes stripped.
    for (const char *path : {"/etc/default/locale", "/etc/locale.conf"}) {
        const QHash<QString, QString> values = ParseKeyValueLines(ReadSysLines(root, QLatin1String(path)), QLatin1Char('='));
        QString lang = values.value(QStringLiteral("LANG"));
        lang.remove(QLatin1Char('"'));
        if (!lang.isEmpty())
            return lang;
    }
    return QString();
}

// The user named as the system's user: the first login session's user, else the first
// ordinary account (uid 1000), else the user this program runs as.
QString RegisteredUser(const SysRoot &root, const HostCalls &host)
{
    // A session user wins over any account in the passwd file.
    const QStringList sessions = host.sessionUsers();
    if (!sessions.isEmpty())
        return sessions.first();
    for (const QString &line : ReadSysLines(root, QStringLiteral("/etc/passwd"))) {
        const QStringList fields = line.split(QLatin1Char(':'));
        // Returns the first line whose uid field is exactly "1000". Lines with fewer than three
        // fields are skipped.
        if (fields.size() >= 3 && fields.at(2) == QLatin1String("1000"))
            return fields.at(0);
    }
    return host.effectiveUserName();
}

bool Is64BitMachine(const QString &machine)
{
    // Any machine name containing "64" counts as 64-bit, for example "x86_64", "aarch64" or
    // "ppc64le". s390x is added by name. Everything else counts as 32-bit.
    return machine.contains(QLatin1String("64")) || machine == QLatin1String("s390x");
}

} // namespace

WmiClassData ReadWin32_OperatingSystem(const SysRoot &root)
{
    // Everything is read up front, and the single instance is then filled from these values.
    const std::shared_ptr<const HostCalls> host = Host();
    const QDateTime now = host->now();
    const KernelInfo kernel = host->kernel();
    const QHash<QString, QString> osRelease = ReadOsRelease(root);
    const QList<MountEntry> mounts = ReadMountInfo(root);
    const QHash<QString, qint64> memory = ReadMemInfo(root);
    const QList<QHash<QString, QString>> cpuInfo = ReadCpuInfo(root);
    const QStringList cpuFlags = CpuFlags(cpuInfo);
    const QString rootDevice = RootDevice(mounts);
    const QString caption = OsCaption(osRelease);

    WmiClassData data;
    data.properties = QStringList{
        QStringLiteral("BootDevice"), QStringLiteral("BuildNumber"), QStringLiteral("Caption"), QStringLiteral("CodeSet"),
        QStringLiteral("CreationClassName"), QStringLiteral("CSCreationClassName"), QStringLiteral("CSDVersion"),
        QStringLiteral("CSName"), QStringLiteral("CurrentTimeZone"), QStringLiteral("DataExecutionPrevention_Available"),
        QStringLiteral("DataExecutionPrevention_32BitApplications"), QStringLiteral("DataExecutionPrevention_Drivers"),
        QStringLiteral("Debug"), QStringLiteral("Distributed"), QStringLiteral("FreePhysicalMemory"),
        QStringLiteral("FreeSpaceInPagingFiles"), QStringLiteral("FreeVirtualMemory"), QStringLiteral("InstallDate"),
        QStringLiteral("LastBootUpTime"), QStringLiteral("LocalDateTime"), QStringLiteral("Locale"),
        QStringLiteral("Manufacturer"), QStringLiteral("MaxNumberOfProcesses"), QStringLiteral("MaxProcessMemorySize"),
        QStringLiteral("MUILanguages"), QStringLiteral("Name"), QStringLiteral("NumberOfProcesses"),
        QStringLiteral("NumberOfUsers"), QStringLiteral("OSArchitecture"), QStringLiteral("OSLanguage"),
        QStringLiteral("OSType"), QStringLiteral("PAEEnabled"), QStringLiteral("Primary"), QStringLiteral("RegisteredUser"),
        QStringLiteral("SerialNumber"), QStringLiteral("SizeStoredInPagingFiles"), QStringLiteral("Status"),
        QStringLiteral("SystemDevice"), QStringLiteral("SystemDirectory"), QStringLiteral("SystemDrive"),
        QStringLiteral("TotalSwapSpaceSize"), QStringLiteral("TotalVirtualMemorySize"),
        QStringLiteral("TotalVisibleMemorySize"), QStringLiteral("Version"), QStringLiteral("WindowsDirectory"),
    };

    QVariantHash os;
    if (!rootDevice.isEmpty()) {
        os.insert(QStringLiteral("BootDevice"), rootDevice);
        os.insert(QStringLiteral("SystemDevice"), rootDevice);
    }
    if (!kernel.version.isEmpty())
        os.insert(QStringLiteral("BuildNumber"), kernel.version);
    if (!kernel.release.isEmpty())
        os.insert(QStringLiteral("Version"), kernel.release);
    os.insert(QStringLiteral("Caption"), caption);
    os.insert(QStringLiteral("Name"), OsName(root));
    if (osRelease.contains(QStringLiteral("NAME")))
        os.insert(QStringLiteral("Manufacturer"), osRelease.value(QStringLiteral("NAME")));
    os.insert(QStringLiteral("CreationClassName"), QStringLiteral("Win32_OperatingSystem"));
    os.insert(QStringLiteral("CSCreationClassName"), QStringLiteral("Win32_ComputerSystem"));
    // Set only when that file exists and is not empty.
    const QString pointRelease = ReadSysText(root, QStringLiteral("/etc/debian_version"));
    if (!pointRelease.isEmpty())
        os.insert(QStringLiteral("CSDVersion"), pointRelease);
    const QString hostName = host->hostName();
    if (!hostName.isEmpty())
        os.insert(QStringLiteral("CSName"), hostName);
    // The UTC offset in minutes: UTC+2 gives 7200 / 60 = 120.
    os.insert(QStringLiteral("CurrentTimeZone"), now.offsetFromUtc() / 60);

    // With no CPU flags known, the three DEP properties and PAEEnabled are all left unset, not
    // false. All three DEP values follow the nx flag.
    if (!cpuFlags.isEmpty()) {
        const bool noExecute = cpuFlags.contains(QStringLiteral("nx"));
        os.insert(QStringLiteral("DataExecutionPrevention_Available"), noExecute);
        os.insert(QStringLiteral("DataExecutionPrevention_32BitApplications"), noExecute);
        os.insert(QStringLiteral("DataExecutionPrevention_Drivers"), noExecute);
        // PAE is reported only for a known machine name that is not 64-bit.
        if (!Is64BitMachine(kernel.machine) && !kernel.machine.isEmpty())
            os.insert(QStringLiteral("PAEEnabled"), cpuFlags.contains(QStringLiteral("pae")));
    }
    os.insert(QStringLiteral("Debug"), false);
    os.insert(QStringLiteral("Distributed"), false);
    os.insert(QStringLiteral("Primary"), true);
    os.insert(QStringLiteral("OSType"), 36);   // LINUX
    os.insert(QStringLiteral("Status"), QStringLiteral("OK"));

    // Memory sizes in kilobytes, as WMI gives them.
    const auto kb = [&](const char *key) { return memory.value(QLatin1String(key), -1); };
    // kb returns -1 for a missing key, so an absent value is told apart from a real 0.
    const qint64 total = kb("MemTotal");
    // MemAvailable is preferred. MemFree is used only when MemAvailable is missing.
    const qint64 available = kb("MemAvailable") >= 0 ? kb("MemAvailable") : kb("MemFree");
    const qint64 swapTotal = kb("SwapTotal");
    const qint64 swapFree = kb("SwapFree");
    if (total >= 0)
        os.insert(QStringLiteral("TotalVisibleMemorySize"), total);
    if (available >= 0)
        os.insert(QStringLiteral("FreePhysicalMemory"), available);
    if (swapTotal >= 0) {
        os.insert(QStringLiteral("TotalSwapSpaceSize"), swapTotal);
        os.insert(QStringLiteral("SizeStoredInPagingFiles"), swapTotal);
    }
    if (swapFree >= 0)
        os.insert(QStringLiteral("FreeSpaceInPagingFiles"), swapFree);
    // A virtual total is set only when both parts are known. MemTotal 16384000 plus SwapTotal
    // 2097148 gives 18481148.
    if (total >= 0 && swapTotal >= 0)
        os.insert(QStringLiteral("TotalVirtualMemorySize"), total + swapTotal);
    if (available >= 0 && swapFree >= 0)
        os.insert(QStringLiteral("FreeVirtualMemory"), available + swapFree);

    // Installed: when the root file system was made, else when the machine id was written.
    QDateTime installed = QFileInfo(root.path(QStringLiteral("/"))).birthTime();
    // Some file systems do not record a birth time, so the machine id file's change time is tried
    // next. If both are invalid, InstallDate is left out.
    if (!installed.isValid())
        installed = QFileInfo(root.path(QStringLiteral("/etc/machine-id"))).lastModified();
    if (installed.isValid())
        os.insert(QStringLiteral("InstallDate"), CimDateTime(TimeInZone(installed.toSecsSinceEpoch(), now.timeZone())));
    if (const std::optional<qint64> boot = BootTimeSeconds(root))
        os.insert(QStringLiteral("LastBootUpTime"), CimDateTime(TimeInZone(*boot, now.timeZone())));
    os.insert(QStringLiteral("LocalDateTime"), CimDateTime(now));

    const QString locale = SystemLocale(root);
    // "de_DE.UTF-8@euro" gives "de_DE" here, and "UTF-8" in the code set step below, which becomes
    // 65001.
    const QString language = locale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (LocaleIds().contains(language)) {
        const int id = LocaleIds().value(language);
        os.insert(QStringLiteral("OSLanguage"), id);
        // The id is printed as four hex digits: 1031 gives "0407".
        os.insert(QStringLiteral("Locale"), QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')));
    }
    // Locales such as "C" or "POSIX" have no '_' and set nothing. The copy keeps language itself
    // unchanged.
    if (language.contains(QLatin1Char('_')))
        os.insert(QStringLiteral("MUILanguages"), QStringList{QString(language).replace(QLatin1Char('_'), QLatin1Char('-'))});
    if (const int codePage = CodePage(locale.section(QLatin1Char('.'), 1).section(QLatin1Char('@'), 0, 0)))
        os.insert(QStringLiteral("CodeSet"), QString::number(codePage));

    bool ok = false;
    // Left unset when pid_max cannot be read.
    const qint64 pidMax = ReadSysText(root, QStringLiteral("/proc/sys/kernel/pid_max")).toLongLong(&ok);
    if (ok)
        os.insert(QStringLiteral("MaxNumberOfProcesses"), pidMax);
    // A 64-bit process may use the lower half of the virtual address space.
    if (Is64BitMachine(kernel.machine)) {
        // cpuinfo has a line like "39 bits physical, 48 bits virtual". The part after the comma
        // gives 48, and 2^47 / 1024 = 137438953472 KB. A value of 10 bits or less, or more than
        // 64, is skipped.
        const QString sizes = cpuInfo.value(0).value(QStringLiteral("address sizes"));
        const int bits = sizes.section(QLatin1Char(','), 1).trimmed().section(QLatin1Char(' '), 0, 0).toInt();
        if (bits > 10 && bits <= 64)
            os.insert(QStringLiteral("MaxProcessMemorySize"), qint64((quint64(1) << (bits - 1)) / 1024));
    }
    os.insert(QStringLiteral("NumberOfProcesses"), qint64(ProcessIds(root).size()));
    const QStringList sessions = host->sessionUsers();
    // Counts distinct users: sessions of a, a and b give 2.
    os.insert(QStringLiteral("NumberOfUsers"), qint64(QSet<QString>(sessions.cbegin(), sessions.cend()).size()));
    if (!kernel.machine.isEmpty())
        os.insert(QStringLiteral("OSArchitecture"), Is64BitMachine(kernel.machine) ? QStringLiteral("64-bit") : QStringLiteral("32-bit"));

    const QString user = RegisteredUser(root, *host);
    if (!user.isEmpty())
        os.insert(QStringLiteral("RegisteredUser"), user);
    const QString machineId = ReadSysText(root, QStringLiteral("/etc/machine-id"));
    if (!machineId.isEmpty())
        os.insert(QStringLiteral("SerialNumber"), machineId);
    // These three are fixed values, not read from the system.
    os.insert(QStringLiteral("SystemDirectory"), QStringLiteral("/usr/bin"));
    os.insert(QStringLiteral("SystemDrive"), QStringLiteral("/"));
    os.insert(QStringLiteral("WindowsDirectory"), QStringLiteral("/"));

    data.instances.append(os);
    return data;
}

} // namespace qm::linuxwmi
