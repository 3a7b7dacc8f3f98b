#pragma once

// The fixed text before and after every report page and every HTML export of the lists: the
// page head (title, UTF-8 character set, the style sheet and logo of the report folder's
// "images" folder) and the page foot with the notice. Both are single lines; the files put
// a CR LF after each.

namespace qm {

extern const char ReportPageHeader[];
extern const char ReportPageFooter[];

} // namespace qm
