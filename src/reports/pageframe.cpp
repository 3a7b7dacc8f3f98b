/*
 * Holds the two fixed HTML fragments written around each report page's content. The header ends
 * with the body already open and the logo table placed, and the footer closes the body and the
 * html element. A page is therefore well formed only when both are written, header first, with the
 * page's content between them.
 */
#include "reports/pageframe.h"

namespace qm {

const char ReportPageHeader[] =
    "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>"
    "Quillmark Server - network inventory reports</title>"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
    "<meta name=\"author\" content=\"www.quillmark.invalid\">"
    "<meta name=\"copyright\" content=\"Quillmark Server, network inventory\">"
    // The icon is a file of the report folder, so that showing a page contacts no web server.
    "<link rel=\"Shortcut Icon\" href=\"images/favicon.ico\">"
    "<link rel=\"stylesheet\" type=\"text/css\" href=\"images/styles.css\" title=\"default\"></head><body>"
    "<table width=\"800\" height=\"70\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><tr height=\"10\">"
    "<td colspan=\"3\"></td></tr><tr><td width=\"10\"></td><td><img src=\"images/logo.gif\" border=\"0\"></td>"
    "<td></td></tr></table>";

const char ReportPageFooter[] =
    "<br><hr align=\"center\" noshade=\"noshade\" size=\"1\" width=\"100%\" /><div align=\"right\">"
    "<span class=\"txt_copyright\">&copy; 2026 Quillmark Server. Network inventory reports.</span></div></body></html>";

} // namespace qm
