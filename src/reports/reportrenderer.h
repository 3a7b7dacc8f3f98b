#pragma once

// The renderer of report templates: it expands every data table ("<core.table name=... ip=...>"
// with its "<fields name=... />") into an HTML table filled from the inventory database,
// replaces every placeholder ("<%key%>") by its value and copies all other markup and text.
// Start and empty-element tags are re-written with their attributes in descending order of
// name, single blanks and every value between double quotes (escaped); text goes out as the
// scanner delivers it. Values read from the database are HTML-escaped once.
//
// Rendering never stops the caller: a failure (a failing statement, a lost connection, a
// template the scanner cannot read to its end) ends the rendering where it happened, the
// output so far stands, and the failure is logged as "ERR : " + its message and returned.
// On a thread whose stop is requested (PoolStopRequested) the rendering ends at the next piece
// of output without logging anything: the caller no longer wants the page.

#include "reports/reportcontext.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace qm {

struct RenderOutcome
{
    bool complete = true;
    QString failure;       // the message of the failure that ended the rendering
    bool stopped = false;  // ended early because the thread was asked to stop (not complete)
};

RenderOutcome RenderReportTemplate(const QString &templateText, const ReportContext &context, ReportOutput &output);
// The body of a template rendered with the program's context.
QString RenderReportTemplate(const QString &templateText);

// The HTML of one data table: "<fieldset><legend>" name "</legend><table>", the header row, the
// rows, "</table></fieldset>". Throws DbError when the computer lookup or a category table's
// statement fails (the summary tables report their own failures).
void BuildReportTableHtml(const ReportContext &context, const QString &ip, const QString &name,
                          const QStringList &fields, ReportOutput &output);

// The rows of the category of that key (the first category, in category order, whose key
// equals it without regard to case), of one computer when computerId is given. Each row is
// the address and one cell per field (empty when the table has no such column). False for a
// key that is no category. Throws DbError.
bool BuildDetailRowsHtml(const ReportContext &context, const QString &categoryKey, const QStringList &fields,
                         std::optional<qint64> computerId, ReportOutput &output);

// The value of a placeholder key (without its "%"s).
QString ResolvePlaceholder(const ReportContext &context, const QString &key);

} // namespace qm
