#pragma once

// The system's own texts and constants. Every window, frame and core function takes its
// texts from here; nothing changes an entry at run time.

#include <QColor>
#include <QStringList>

namespace qm {

// ---- Coded messages -------------------------------------------------------------------
inline constexpr char ERR00001[] = "ERR00001 : The application is already startup.";
inline constexpr char ERR00003[] = "ERR00003 : Help file not found.";
inline constexpr char ERR00004[] = "ERR00004 : Send version upgrade error.";
inline constexpr char ERR00101[] = "ERR00101 : Connot make connection to MySQL database.";
inline constexpr char ERR00103[] = "ERR00103 : MySQL library not found.";
inline constexpr char ERR00104[] = "ERR00104 : Cannot create MySQL database.";
inline constexpr char ERR00105[] = "ERR00105 : Cannot create MySQL table [%s].";
inline constexpr char ERR00106[] = "ERR00106 : Cannot create MySQL index [%s].";
inline constexpr char ERR00107[] = "ERR00107 : Cannot create MySQL date [%s].";
inline constexpr char ERR00202[] = "ERR00202 : System log file is invalid.";
inline constexpr char ERR00203[] = "ERR00203 : System init file not found.";
inline constexpr char ERR00204[] = "ERR00204 : System init directory not found.";
inline constexpr char ERR00205[] = "ERR00205 : System log directory not found.";
inline constexpr char ERR00207[] = "ERR00207 : Report/data directory not found.";
inline constexpr char ERR00208[] = "ERR00208 : Cannot create default report templates.";
inline constexpr char ERR00209[] = "ERR00209 : Cannot save report.";
inline constexpr char ERR00210[] = "ERR00210 : Cannot save report template.";
inline constexpr char ERR00301[] = "ERR00301 : Winsock has no response.";
inline constexpr char ERR00302[] = "ERR00302 : Winsock is not initialised.";
inline constexpr char ERR00303[] = "ERR00303 : Network is down.";
inline constexpr char ERR00304[] = "ERR00304 : Network is in progress.";
inline constexpr char ERR00305[] = "ERR00305 : Network connection fail.";
inline constexpr char ERR00401[] = "ERR00401 : Alarming thread error.";
inline constexpr char ERR00403[] = "ERR00403 : Receiving thread error.";
inline constexpr char ERR00504[] = "ERR00504 : Cannot export csv file.";
inline constexpr char ERR00505[] = "ERR00505 : Cannot export txt file.";
inline constexpr char ERR00506[] = "ERR00506 : Cannot export html file.";
inline constexpr char ERR00509[] = "ERR00509 : Cannot export excel file.";
inline constexpr char ERR01201[] = "ERR01201 : Cannot free results resources.";
inline constexpr char ERR01301[] = "ERR01301 : Cannot preview report.";
inline constexpr char ERR01302[] = "ERR01302 : Cannot print report.";
inline constexpr char ERR01303[] = "ERR01303 : Cannot save report.";
inline constexpr char ERR01304[] = "ERR01304 : Cannot show report.";
inline constexpr char ERR01305[] = "ERR01305 : Cannot open report.";

// The separator between a coded message and the failure's own message.
inline constexpr char MessageSeparator[] = " : ";

// ---- Events (logged at INFO) ----------------------------------------------------------
inline constexpr char MsgApplicationStarts[] = "Application starts.";
inline constexpr char MsgApplicationStops[] = "Application stops.";
inline constexpr char MsgServiceSchedulingStarts[] = "Service scheduling starts.";
inline constexpr char MsgServiceSchedulingStops[] = "Service scheduling stops.";
// The main connection connected again after the database server went away.
inline constexpr char MsgDatabaseReconnected[] = "Connection to MySQL database restored.";

// ---- Field checks (formats with the field's caption) ---------------------------------
inline constexpr char MsgFieldEmpty[] = "%s field is empty.";
inline constexpr char MsgInvalidInteger[] = "%s is invalid integer or empty.";

// ---- Database login form ----------------------------------------------------------------
inline constexpr char MsgLoginInputParameters[] = "Please input the valid connecting parameters.";
inline constexpr char MsgLoginWrongParameters[] = "The parameters are wrong, please input again.";
inline constexpr char MsgFirstStartPatience[] = "Please be patient, it may take a few second for first start.";

// ---- Main window -------------------------------------------------------------------------
inline constexpr char MsgPreparingInformation[] = "Preparing information will take a few seconds, please be patient...";
inline constexpr char MsgPreparedInformation[] = "It is finished to prepare information.";

// ---- Computer tree -----------------------------------------------------------------------
inline constexpr char MsgConfirmDeletePC[] = "Do you confirm to delete this PC %s and its information?";
inline constexpr char MsgRemovingPC[] = "Removing this PC %s from the database now...";
inline constexpr char MsgRemovedPC[] = "This PC %s and its information have been removed from the database successfully.";

// ---- XML import --------------------------------------------------------------------------
inline constexpr char MsgSelectImportFile[] = "Please select the importing file.";
inline constexpr char MsgImportPatience[] = "Please be patient... it will take a few second to import file %s.";
inline constexpr char MsgImporting[] = "Please be patient... importing %s.";

// ---- Options dialog ----------------------------------------------------------------------
inline constexpr char MsgUpdatingSettings[] = "Updating the settings.";
inline constexpr char MsgResetSettings[] = "Reset the settings to default. Please click OK to save the settings, or Cancel to cancel the changes.";
inline constexpr char MsgOptionsSaved[] = "Option settings saved.";
inline constexpr char MsgOptionsCancelled[] = "Updating option settings cancel.";
inline constexpr char MsgSelectBackupPath[] = "Please select the Quillmark backup file path.";

// ---- Weekly schedule editor ----------------------------------------------------------------
inline constexpr char MsgScheduleCanUpdate[] = "You can update schedule now.";
inline constexpr char MsgScheduleSaved[] = "The new scheduling has been saved and will be effective now.";
inline constexpr char MsgScheduleOnePerDay[] = "Please note that it assumes only one checking everyday.";

// ---- Find and add computers dialog -----------------------------------------------------
inline constexpr char MsgSelectFindMethod[] = "Please select PC finding method, PC Range or Specified IP.";
inline constexpr char MsgProvideRange[] = "Please provide PC range, select PC from the list and their retrieving method.";
inline constexpr char MsgProvideSpecifiedIP[] = "Please provide specified IP and select retrieve information method.";
inline constexpr char MsgSelectRetrieveMethod[] = "Please select retrieve information method.";
inline constexpr char MsgProvideValidIP[] = "Please provide valid IP.";
inline constexpr char MsgProvideValidNameOrIP[] = "Please provide valid Computer Name or IP.";
inline constexpr char MsgScanningPatience[] = "Scanning will take a few minutes, please be patient...";
inline constexpr char MsgIPListEmpty[] = "List of IP is empty, please provide a new set of IP range.";
inline constexpr char MsgSelectAnyPC[] = "Please select any PC.";
inline constexpr char MsgIPExists[] = "This IP %s is already existing.";
inline constexpr char MsgNewPCSaved[] = "New PC information has been saved.";

// ---- Update computer dialog ---------------------------------------------------------------
inline constexpr char MsgPCUpdated[] = "PC information has been updated.";

// ---- Computer groups dialog ---------------------------------------------------------------
inline constexpr char MsgGroupCanUpdate[] = "You can update or delete this computer group.";
inline constexpr char MsgGroupNameCompulsory[] = "Computer group Name is compulsory field.";
inline constexpr char MsgGroupNameUnique[] = "Computer group Name must be unique.";
inline constexpr char MsgGroupSaved[] = "New contact group has been saved.";
inline constexpr char MsgGroupUpdated[] = "The contact group has been updated.";
inline constexpr char MsgGroupDeleted[] = "The contact person has been deleted.";
inline constexpr char MsgFieldsCleared[] = "The fields have been cleared.";

// ---- Report window --------------------------------------------------------------------------
inline constexpr char MsgSelectReport[] = "Please select any default or customerized report.";
inline constexpr char MsgReportCanUpdate[] = "You can update the report using the editor.";
inline constexpr char MsgDefaultReportReadOnly[] = "Default report cannot be updated.";
inline constexpr char MsgReportTemplateSaved[] = "Report template has been saved.";
inline constexpr char MsgConfirmDeleteReportFile[] = "Do you confirm to delete this file ";
inline constexpr char MsgReportDeleted[] = "Report deleted.";
inline constexpr char MsgProvideReportName[] = "Please provide new report name.";
inline constexpr char MsgReportRenamed[] = "Report renamed.";
inline constexpr char MsgReportNameExists[] = "This report name is already existing, please use other.";
inline constexpr char MsgReportIncomplete[] = "The report is incomplete: ";

// ---- Report field picker --------------------------------------------------------------------
inline constexpr char ERR90147[] = "ERR90147";
inline constexpr char ERR90148[] = "ERR90148";
inline constexpr char ERR90156[] = "ERR90156";
inline constexpr char PickerAllComputers[] = "ALL PC";

// ---- List exports ----------------------------------------------------------------------------
inline constexpr char MsgSelectExportPath[] = "Please select exporting %s file path.";
inline constexpr char MsgExportCompleted[] = "Export data completed successfully.";

// The head of the spreadsheet documents (Excel 2003 XML) and their foot.
inline constexpr char SpreadsheetXmlHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\""
    "  xmlns:x=\"urn:schemas-microsoft-com:office:excel\"  xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\""
    "  xmlns:html=\"http://www.w3.org/TR/REC-html40\"><Worksheet ss:Name=\"Table1\"><Table>";
inline constexpr char SpreadsheetXmlFooter[] = "</Table></Worksheet></Workbook>";

// ---- Word lists and constants -------------------------------------------------------------
// The values of column _method of table computer, in this order.
inline const QStringList RetrieveMethods = {QStringLiteral("local"), QStringLiteral("wmi"), QStringLiteral("tcp")};
inline constexpr char RetrieveMethodLocal[] = "local";
inline constexpr char RetrieveMethodWmi[] = "wmi";
inline constexpr char RetrieveMethodTcp[] = "tcp";

// The states of the computer nodes of the main tree.
inline const QStringList StatusWords = {QStringLiteral("Processing"), QStringLiteral("Success"),
                                        QStringLiteral("Fail"),       QStringLiteral("Retry"),
                                        QStringLiteral("Active"),     QStringLiteral("Inactive")};
inline constexpr char StatusProcessing[] = "Processing";
inline constexpr char StatusSuccess[] = "Success";
inline constexpr char StatusFail[] = "Fail";
inline constexpr char StatusRetry[] = "Retry";
inline constexpr char StatusActive[] = "Active";
inline constexpr char StatusInactive[] = "Inactive";

inline constexpr char LocalhostMark[] = "localhost";

inline constexpr int ComputerStatusActive = 1;
inline constexpr int ComputerStatusInactive = 0;

inline constexpr int LogLevelDebug = 1;
inline constexpr int LogLevelInfo = 2;
inline constexpr int LogLevelWarning = 4;
inline constexpr int LogLevelError = 5;

// The colour of the odd list rows, $00D0F0CE as blue-green-red bytes.
inline const QColor RowColor = QColor(0xCE, 0xF0, 0xD0);

// The maker's web pages: the server's name followed by a path, without a scheme. The host
// is a reserved name that never resolves, so no installation reaches an outside server.
inline constexpr char MakerWebHost[] = "www.quillmark.invalid";
inline constexpr char MakerFaqPath[] = "/faq/index.php";
inline constexpr char MakerVersionPath[] = "/version.php";
inline constexpr char MakerDownloadPath[] = "/download.php#quillmark_server";

// ---- Report pages and HTML exports -----------------------------------------------------------
// The fixed text before and after every report page and every HTML export of the lists: the
// page head (title, UTF-8 character set, the style sheet and logo of the report folder's
// "images" folder; the icon is a file there too, so that showing a page contacts no server)
// and the page foot with the notice. The files put a CR LF after each.
inline constexpr char ReportPageHeader[] =
    "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>"
    "Quillmark Server - network inventory reports</title>"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
    "<meta name=\"author\" content=\"www.quillmark.invalid\">"
    "<meta name=\"copyright\" content=\"Quillmark Server, network inventory\">"
    "<link rel=\"Shortcut Icon\" href=\"images/favicon.ico\">"
    "<link rel=\"stylesheet\" type=\"text/css\" href=\"images/styles.css\" title=\"default\"></head><body>"
    "<table width=\"800\" height=\"70\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><tr height=\"10\">"
    "<td colspan=\"3\"></td></tr><tr><td width=\"10\"></td><td><img src=\"images/logo.gif\" border=\"0\"></td>"
    "<td></td></tr></table>";
inline constexpr char ReportPageFooter[] =
    "<br><hr align=\"center\" noshade=\"noshade\" size=\"1\" width=\"100%\" /><div align=\"right\">"
    "<span class=\"txt_copyright\">&copy; 2026 Quillmark Server. Network inventory reports.</span></div></body></html>";


// A coded message, " : " and the failure's own message.
QString WithFailure(const char *codedMessage, const QString &failure);
// A "%s" format with its one argument put in.
QString FormatMessage(const char *format, const QString &argument);

} // namespace qm
