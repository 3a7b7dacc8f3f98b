#pragma once

// The program folder and the folders and files beneath it, with the start-up checks that
// find (and where they can, create) them. AppPath carries no trailing separator; every
// suffix begins with one.

#include <QColor>
#include <QString>

namespace qm {

inline QString AppPath;
inline QString IniFilePath;
inline QString LogDirectory;
inline QString ReportDirectory;
inline QString ReportTemplateDirectory;
inline QString HelpFilePath;
inline QColor AlternateRowColor;

inline constexpr char ConfFolder[] = "/conf/";
inline constexpr char LogFolder[] = "/log/";
inline constexpr char DllFolder[] = "/dll/";
inline constexpr char HelpFolder[] = "/help/";
inline constexpr char ReportFolder[] = "/report/";
inline constexpr char BinFolder[] = "/bin/";
inline constexpr char IniFileName[] = "SysInit.ini";
inline constexpr char WsManCaFileName[] = "wsman-ca.pem";   // extra trusted authorities for WS-Management
// The help is a folder of HTML pages shown in the program's help window: help/index.html is its
// default page (what the start-up check looks for), and a topic "name" (the compiled help's
// "::/name") is the page help/name.
inline constexpr char HelpFileName[] = "index.html";
inline constexpr char HelpTopicFindAddPC[] = "howtofindandaddpc.htm";
inline constexpr char HelpTopicUpdatePCInformation[] = "howtoupdatepcinformation.html";
inline constexpr char DriverLibraryName[] = "dbexpmda.dll";

// Each check: when the folder exists, sets its global and returns true; otherwise creates
// that one folder and returns whether that worked, leaving the global unchanged.
bool CheckLogDirectory();
bool CheckConfigDirectory();
bool CheckReportDirectory();
bool CheckReportTemplateDirectory();
// Removes what replacements cut off by a crash left beside the files the program replaces
// (see RemoveReplacementLeftovers): in conf/ beside SysInit.ini, in report/ beside pages and
// templates and their copies (".html", ".report"), in the settings' backup folder beside the
// inventory documents (".xml"). Called once per start, with the single-instance lock held and
// the settings loaded, before anything may write there.
void RemoveReplacementLeftoversAtStart();
// Whether the help's default page exists; sets HelpFilePath when it does.
bool LocateHelpFile();
// The page that shows a help topic (a leading "::/" is ignored): the topic's page when it
// exists, else the default page (the help without a topic); empty when there is no help.
QString HelpTopicPath(const QString &topic = QString());
// Whether the linked database client library answers.
bool DbExpressDriverExists();
// The name and version of the linked database client library, as it gives them.
QString DatabaseClientVersion();

// The path the work items are told their driver library lies at (kept for their signature;
// nothing is loaded from it).
QString DriverLibraryPath();

} // namespace qm
