/*
 * Finds and prepares the folders and files under AppPath at start-up and records their paths in
 * the globals of paths.h. It also builds help page paths and reports on the linked database client
 * library. Every path is AppPath followed by a suffix that begins and ends with a separator, so a
 * recorded folder path ends with "/".
 */
#include "core/paths.h"

#include "core/settings.h"
#include "platform/freshfile.h"
#include "platform/wmi/wsmanclient.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

#include <mysql.h>

namespace qm {

namespace {

// The global is set only when the folder already exists. When the folder is missing, it is created
// with the given permissions, if any, and only mkdir's result is returned, so the global stays
// unchanged until a later check finds the folder.
bool CheckFolder(const char *suffix, QString *global,
                 std::optional<QFileDevice::Permissions> mode = std::nullopt)
{
    const QString path = AppPath + QLatin1String(suffix);
    if (QFileInfo(path).isDir()) {
        *global = path;
        return true;
    }
    return mode ? QDir().mkdir(path, *mode) : QDir().mkdir(path);
}

// Whether `name` is a name before `ending` and that ending.
bool HasEnding(const QString &name, const char *ending)
{
    const QLatin1String end(ending);
    // The name must be longer than the ending, so ".xml" alone gives false while "a.xml" gives
    // true. The comparison is case-sensitive.
    return name.size() > end.size() && name.endsWith(end);
}

} // namespace

bool CheckLogDirectory()
{
    return CheckFolder(LogFolder, &LogDirectory);
}

bool CheckConfigDirectory()
{
    QString folder;
    // The settings and the key of the stored passwords: for the owner only.
    if (!CheckFolder(ConfFolder, &folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return false;
    // The folder is empty when CheckFolder had to create the directory. In that case IniFilePath
    // keeps its previous value.
    if (!folder.isEmpty())
        IniFilePath = folder + QLatin1String(IniFileName);
    // Authorities that sign the certificates of the computers' WS-Management listeners, beside
    // the system's own (used when the file exists).
    WsManSettings wsman = CurrentWsManSettings();
    // The path is set whether or not the file exists, and WS-Management is updated from it through
    // SetWsManSettings.
    wsman.extraCaFile = AppPath + QLatin1String(ConfFolder) + QLatin1String(WsManCaFileName);
    SetWsManSettings(wsman);
    return true;
}

bool CheckReportDirectory()
{
    return CheckFolder(ReportFolder, &ReportDirectory);
}

bool CheckReportTemplateDirectory()
{
    // This uses the same report folder as CheckReportDirectory, so both globals end up with the
    // same path.
    return CheckFolder(ReportFolder, &ReportTemplateDirectory);
}

void RemoveReplacementLeftoversAtStart()
{
    // In conf/ only leftovers beside SysInit.ini are looked for. The report folder covers both
    // pages and templates.
    RemoveReplacementLeftovers(AppPath + QLatin1String(ConfFolder),
                               [](const QString &name) { return name == QLatin1String(IniFileName); });
    RemoveReplacementLeftovers(AppPath + QLatin1String(ReportFolder), [](const QString &name) {
        return HasEnding(name, ".html") || HasEnding(name, ".report");
    });
    RemoveReplacementLeftovers(BackupFolder(), [](const QString &name) { return HasEnding(name, ".xml"); });
}

bool LocateHelpFile()
{
    const QString path = AppPath + QLatin1String(HelpFolder) + QLatin1String(HelpFileName);
    if (!QFileInfo(path).isFile())
        return false;
    HelpFilePath = path;
    return true;
}

QString HelpTopicPath(const QString &topic)
{
    if (HelpFilePath.isEmpty())
        return QString();
    QString name = topic;
    // A compiled-help style topic "::/name" is reduced to "name".
    if (name.startsWith(QLatin1String("::/")))
        name = name.mid(3);
    // A topic names a page of the help folder, never a path.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return HelpFilePath;
    const QString page = QFileInfo(HelpFilePath).absolutePath() + QLatin1Char('/') + name;
    // The help folder is taken from the default page's absolute directory, and a topic whose file
    // is missing also falls back to the default page.
    return QFileInfo(page).isFile() ? page : HelpFilePath;
}

bool DbExpressDriverExists()
{
    // A client version above zero is taken to mean that the linked library is present and
    // answering.
    return mysql_get_client_version() > 0;
}

QString DatabaseClientVersion()
{
    return QStringLiteral("MariaDB Connector/C ") + QString::fromLatin1(mysql_get_client_info());
}

QString DriverLibraryPath()
{
    return AppPath + QLatin1String(DllFolder) + QLatin1String(DriverLibraryName);
}

} // namespace qm
