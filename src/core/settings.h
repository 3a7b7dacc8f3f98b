#pragma once

// The settings of conf/SysInit.ini, held in globals that the rest of the system reads.
// LoadSettings reads them once while the main window is created; SaveSettings writes them
// back at shut-down and when the Options dialog applies its changes.

#include <QString>

namespace qm {

// [System]
inline bool isDebug = false;
inline bool InitStart = true;
inline int WindowWidth = 1024;
inline int WindowHeight = 768;
inline bool ShowFunctionBar = true;
inline bool RunAsService = false;
inline bool AutoUpdatePC = true;
inline bool AutoSaveConfig = false;
// [Connection]
inline int TCPPort = 8099;
inline int TCPReadTimeout = 5000;
inline int TCPConnectionTimeout = 5000;
// [WMI]
inline QString WMIUsername;
inline QString WMIPassword;
inline QString WMINamespace = QStringLiteral("root\\CIMV2");
// [Database]
inline QString DBHost = QStringLiteral("localhost");
inline QString DBPort = QStringLiteral("3306");
inline QString DBUsername = QStringLiteral("root");
inline QString DBPassword;
// [System Log]
inline QString LogFilePrefix;   // empty until loaded; the log writer falls back to "system_"
inline int HouseKeepDay = 7;
// [Quillmark Backup File]
inline QString BackupFilePath;
inline QString BackupFilePrefix = QStringLiteral("QuillMk_");

// True when the settings file did not exist when LoadSettings ran.
inline bool IsFirstStart = false;

// The database that holds the inventory.
inline constexpr char InventoryDatabaseName[] = "zelvar_db";

void LoadSettings();
void SaveSettings();

} // namespace qm
