/*
 * Reads the settings value in force from the INI file at IniFilePath and writes it back, section
 * by section. LoadSettings reads every key into TheSettings through the reference names, using a
 * default for each missing key. It then replaces out-of-range numbers and fills in the local host
 * name, address and user. SaveSettings loads the file again before writing every field and each
 * category's Show flag, then saves it. Failures are shown and logged through ReportSettingsFailure
 * instead of being thrown.
 */
#include "core/settings.h"

#include "core/categories.h"
#include "core/localsystem.h"
#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/systemlog.h"
#include "platform/inifile.h"
#include "platform/textutil.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace qm {

namespace {

// Section names shared by load and save; a key written under a different section than it is read
// from would fall back to its default at the next start.
const QString kSystem = QStringLiteral("System");
const QString kConnection = QStringLiteral("Connection");
const QString kWmi = QStringLiteral("WMI");
const QString kDatabase = QStringLiteral("Database");
const QString kSystemLog = QStringLiteral("System Log");
const QString kBackup = QStringLiteral("Quillmark Backup File");
const QString kShow = QStringLiteral("Show");

// The same text goes to the warning box and the system log; it returns normally, so the caller
// decides whether to go on.
void ReportSettingsFailure(const QString &failure)
{
    const QString text = WithFailure(ERR00203, failure);
    ShowWarningBox(text);
    WriteSystemLog(text, LogLevelWarning);
}

} // namespace

QString BackupFolder()
{
    return BackupFolder(TheSettings);
}

// A BackupFilePath made only of blanks counts as unset, but a set path is returned as stored,
// untrimmed.
QString BackupFolder(const Settings &settings)
{
    if (!settings.BackupFilePath.trimmed().isEmpty())
        return settings.BackupFilePath;
    // No folder set (a first start in a bare program folder): the report folder, made absolute
    // so that the files do not land in whatever the working folder is.
    const QString report = ReportDirectory.isEmpty() ? AppPath + QLatin1String(ReportFolder) : ReportDirectory;
    // absolutePath drops any trailing slash, so one is appended to keep the result usable as a
    // prefix for file names.
    return QDir(report).absolutePath() + QLatin1Char('/');
}

void LoadSettings()
{
    try {
        // IsFirstStart is only ever set here, never cleared.
        if (!QFileInfo::exists(IniFilePath) || IniFilePath.isEmpty())
            IsFirstStart = true;
        ProfileIniFile ini;
        QString failure;
        // With an empty path nothing is loaded, and every field below takes its default.
        if (!IniFilePath.isEmpty() && !ini.load(IniFilePath, &failure)) {
            // A file that cannot be read: reported, and the load goes on with the defaults.
            ReportSettingsFailure(failure);
            // Discards whatever the failed load left, so every read below falls back to its
            // default.
            ini = ProfileIniFile();
        }

        isDebug = ini.readBool(kSystem, QStringLiteral("isDebug"), false);
        InitStart = ini.readBool(kSystem, QStringLiteral("InitStart"), true);
        WindowWidth = ini.readInteger(kSystem, QStringLiteral("WindowWidth"), 1024);
        WindowHeight = ini.readInteger(kSystem, QStringLiteral("WindowHeight"), 768);
        ShowFunctionBar = ini.readBool(kSystem, QStringLiteral("ShowFunctionBar"), true);
        RunAsService = ini.readBool(kSystem, QStringLiteral("RunAsService"), false);
        AutoUpdatePC = ini.readBool(kSystem, QStringLiteral("AutoUpdatePC"), true);
        AutoSaveConfig = ini.readBool(kSystem, QStringLiteral("AutoSaveConfig"), false);

        TCPPort = ini.readInteger(kConnection, QStringLiteral("TCPPort"), 8099);
        TCPReadTimeout = ini.readInteger(kConnection, QStringLiteral("TCPReadTimeout"), 5000);
        TCPConnectionTimeout = ini.readInteger(kConnection, QStringLiteral("TCPConnectionTimeout"), 5000);

        WMIUsername = ini.readString(kWmi, QStringLiteral("Username"), QString());
        WMIPassword = ini.readString(kWmi, QStringLiteral("Password"), QString());
        WMINamespace = ini.readString(kWmi, QStringLiteral("Namespace"), QStringLiteral("root\\CIMV2"));

        DBHost = ini.readString(kDatabase, QStringLiteral("Host"), QStringLiteral("localhost"));
        DBPort = ini.readString(kDatabase, QStringLiteral("Port"), QStringLiteral("3306"));
        DBUsername = ini.readString(kDatabase, QStringLiteral("DBUsername"), QStringLiteral("root"));
        DBPassword = ini.readString(kDatabase, QStringLiteral("DBPassword"), QString());

        LogFilePrefix = ini.readString(kSystemLog, QStringLiteral("Filename"), QString::fromLatin1(DefaultLogFilePrefix));
        HouseKeepDay = ini.readInteger(kSystemLog, QStringLiteral("HouseKeepDay"), 7);

        // ReportDirectory may be empty here; BackupFolder then substitutes the absolute report
        // folder when the path is used.
        BackupFilePath = ini.readString(kBackup, QStringLiteral("FilenamePath"), ReportDirectory);
        BackupFilePrefix = ini.readString(kBackup, QStringLiteral("Filename"), QStringLiteral("QuillMk_"));

        // The names must be assigned first, because each category's Show flag is read from the
        // section named by its DisplayName.
        AssignInventoryCategoryNames();
        for (int i = 0; i < InventoryCategoryCount; ++i)
            InventoryCategories[i].Show =
                ini.readBool(InventoryCategories[i].DisplayName, kShow, CategorySpecs[i].ShowDefault);

        // Width and height only reject negatives, so 0 passes. The port, timeouts and house-keep
        // days also reject 0: TCPPort=0 becomes 8099.
        if (WindowWidth < 0)
            WindowWidth = 1024;
        if (WindowHeight < 0)
            WindowHeight = 768;
        if (TCPPort <= 0)
            TCPPort = 8099;
        if (TCPReadTimeout <= 0)
            TCPReadTimeout = 5000;
        if (TCPConnectionTimeout <= 0)
            TCPConnectionTimeout = 5000;
        if (HouseKeepDay <= 0)
            HouseKeepDay = 7;

        // Done inside the same try, after the file values, so a throw here is reported while the
        // settings already read stay in force.
        ReadLocalHostInfo();
        QString hostName;
        QString address;
        GetLocalHostNameAndIp(hostName, address);
        LocalHostName = TrimBlanks(hostName);
        LocalIPAddress = TrimBlanks(address);
        QString userName;
        GetCurrentWindowsUserName(userName);
        LocalUserName = TrimBlanks(userName);
    } catch (const std::exception &e) {
        // Fields assigned before the throw keep their new values; the rest keep what they held
        // before.
        ReportSettingsFailure(QString::fromStdString(e.what()));
    }
}

Settings CurrentSettings()
{
    return TheSettings;
}

void CommitSettings(const Settings &settings)
{
    TheSettings = settings;
}

void SaveSettings()
{
    SaveSettings(QSize(WindowWidth, WindowHeight));
}

void SaveSettings(const QSize &windowSize)
{
    ProfileIniFile ini;
    QString failure;
    // The file is loaded first so that keys not written below, such as isDebug, keep their stored
    // values; an unreadable file aborts the save with nothing written.
    if (!ini.load(IniFilePath, &failure)) {
        ReportSettingsFailure(failure);
        return;
    }
    const QSize size = windowSize;
    ini.writeBool(kSystem, QStringLiteral("InitStart"), InitStart);
    ini.writeInteger(kSystem, QStringLiteral("WindowWidth"), size.width());
    ini.writeInteger(kSystem, QStringLiteral("WindowHeight"), size.height());
    ini.writeBool(kSystem, QStringLiteral("ShowFunctionBar"), ShowFunctionBar);
    ini.writeBool(kSystem, QStringLiteral("RunAsService"), RunAsService);
    ini.writeBool(kSystem, QStringLiteral("AutoUpdatePC"), AutoUpdatePC);
    ini.writeBool(kSystem, QStringLiteral("AutoSaveConfig"), AutoSaveConfig);

    ini.writeInteger(kConnection, QStringLiteral("TCPPort"), TCPPort);
    ini.writeInteger(kConnection, QStringLiteral("TCPReadTimeout"), TCPReadTimeout);
    ini.writeInteger(kConnection, QStringLiteral("TCPConnectionTimeout"), TCPConnectionTimeout);

    ini.writeString(kWmi, QStringLiteral("Username"), WMIUsername);
    ini.writeString(kWmi, QStringLiteral("Password"), WMIPassword);
    ini.writeString(kWmi, QStringLiteral("Namespace"), WMINamespace);

    ini.writeString(kDatabase, QStringLiteral("Host"), DBHost);
    ini.writeString(kDatabase, QStringLiteral("Port"), DBPort);
    ini.writeString(kDatabase, QStringLiteral("DBUsername"), DBUsername);
    ini.writeString(kDatabase, QStringLiteral("DBPassword"), DBPassword);

    ini.writeInteger(kSystemLog, QStringLiteral("HouseKeepDay"), HouseKeepDay);
    ini.writeString(kSystemLog, QStringLiteral("Filename"), LogFilePrefix);

    // Resolving the folder also updates the setting in force, so an empty BackupFilePath becomes
    // the absolute report folder both in memory and in the file.
    BackupFilePath = BackupFolder();
    ini.writeString(kBackup, QStringLiteral("FilenamePath"), BackupFilePath);
    ini.writeString(kBackup, QStringLiteral("Filename"), BackupFilePrefix);

    for (int i = 0; i < InventoryCategoryCount; ++i) {
        // Falls back to the spec's name while the display names are still unassigned, so no
        // category is written under an empty section name.
        const QString section = InventoryCategories[i].DisplayName.isEmpty()
                                    ? QString::fromUtf8(CategorySpecs[i].DisplayName)
                                    : InventoryCategories[i].DisplayName;
        ini.writeBool(section, kShow, InventoryCategories[i].Show);
    }

    // A failed save is reported only; the settings in force are unchanged.
    if (!ini.save(&failure))
        ReportSettingsFailure(failure);
}

} // namespace qm
