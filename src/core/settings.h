#pragma once

// The settings of conf/SysInit.ini, held in one Settings value that the rest of the system
// reads. LoadSettings reads them once while the main window is created; SaveSettings writes them
// back at shut-down and when the Options dialog applies its changes.

#include <QSize>
#include <QString>

namespace qm {

// The settings of conf/SysInit.ini as one value. A dialog edits a copy (CurrentSettings) and
// puts it in force in one step (CommitSettings); SaveSettings writes the value in force.
struct Settings
{
    // [System]
    bool isDebug = false;
    bool InitStart = true;
    int WindowWidth = 1024;
    int WindowHeight = 768;
    bool ShowFunctionBar = true;
    bool RunAsService = false;
    bool AutoUpdatePC = true;
    bool AutoSaveConfig = false;
    // [Connection]
    int TCPPort = 8099;
    int TCPReadTimeout = 5000;
    int TCPConnectionTimeout = 5000;
    // [WMI]
    QString WMIUsername;
    QString WMIPassword;
    QString WMINamespace = QStringLiteral("root\\CIMV2");
    // [Database]
    QString DBHost = QStringLiteral("localhost");
    QString DBPort = QStringLiteral("3306");
    QString DBUsername = QStringLiteral("root");
    QString DBPassword;
    // [System Log]
    QString LogFilePrefix;   // empty until loaded; the log writer falls back to "system_"
    int HouseKeepDay = 7;
    // [Quillmark Backup File]
    QString BackupFilePath;
    QString BackupFilePrefix = QStringLiteral("QuillMk_");
};

// The settings in force. The names below are the fields of this one value, kept so that the
// code reads them as it always has (DBHost, TCPPort, ...).
inline Settings TheSettings;

inline bool &isDebug = TheSettings.isDebug;
inline bool &InitStart = TheSettings.InitStart;
inline int &WindowWidth = TheSettings.WindowWidth;
inline int &WindowHeight = TheSettings.WindowHeight;
inline bool &ShowFunctionBar = TheSettings.ShowFunctionBar;
inline bool &RunAsService = TheSettings.RunAsService;
inline bool &AutoUpdatePC = TheSettings.AutoUpdatePC;
inline bool &AutoSaveConfig = TheSettings.AutoSaveConfig;
inline int &TCPPort = TheSettings.TCPPort;
inline int &TCPReadTimeout = TheSettings.TCPReadTimeout;
inline int &TCPConnectionTimeout = TheSettings.TCPConnectionTimeout;
inline QString &WMIUsername = TheSettings.WMIUsername;
inline QString &WMIPassword = TheSettings.WMIPassword;
inline QString &WMINamespace = TheSettings.WMINamespace;
inline QString &DBHost = TheSettings.DBHost;
inline QString &DBPort = TheSettings.DBPort;
inline QString &DBUsername = TheSettings.DBUsername;
inline QString &DBPassword = TheSettings.DBPassword;
inline QString &LogFilePrefix = TheSettings.LogFilePrefix;
inline int &HouseKeepDay = TheSettings.HouseKeepDay;
inline QString &BackupFilePath = TheSettings.BackupFilePath;
inline QString &BackupFilePrefix = TheSettings.BackupFilePrefix;

// A copy of the settings in force, to edit.
Settings CurrentSettings();
// Puts an edited copy in force, all fields at once (nothing is written to the file).
void CommitSettings(const Settings &settings);

// True when the settings file did not exist when LoadSettings ran.
inline bool IsFirstStart = false;

// The database that holds the inventory.
inline constexpr char InventoryDatabaseName[] = "zelvar_db";

void LoadSettings();
// Writes the settings in force with the window size the main window hands over.
void SaveSettings(const QSize &windowSize);
// The same with the window size of the settings (WindowWidth, WindowHeight).
void SaveSettings();

// The folder of the inventory backup files: BackupFilePath, or the report folder (absolute)
// while BackupFilePath is empty. The scans write there and SaveSettings stores it.
QString BackupFolder();
// The same for the given settings' BackupFilePath.
QString BackupFolder(const Settings &settings);

} // namespace qm
