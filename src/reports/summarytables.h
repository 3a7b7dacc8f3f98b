#pragma once

// The rows of the three summary tables of the report language: "AllGeneral" (every computer
// with its identity and a digest of each hardware category), "AllHardware" (every active
// computer with the totals of its computer row) and "AllSoftware" (every software product with
// its licence counts).
//
// Each builder gets the table's address text ("all" in any case, or an address), the table
// name and the field names of the template, and returns the data rows: "<tr class=row_odd>"
// or "<tr class=row_even>", one cell per field in the template's order (empty for a field the
// table does not know, so that every cell stands under its header), "</tr>". Values are
// HTML-escaped. "AllGeneral" and "AllHardware" start with row_odd, "AllSoftware" with
// row_even.
//
// A failure shows "ERR : " and its message in an error box, logs the same text and gives no
// rows at all (on a rendering's worker thread the window does both afterwards:
// reports/reportnotices.h).

#include "core/db/dbconnection.h"
#include "core/store/reportstore.h"

#include <QString>
#include <QStringList>

namespace qm {

QString BuildAllGeneralHtml(DbConnection &connection, const QString &ip, const QString &name,
                            const QStringList &fields);
QString BuildAllHardwareHtml(DbConnection &connection, const QString &ip, const QString &name,
                             const QStringList &fields);
// ip and name are not used: the table lists every product.
QString BuildAllSoftwareHtml(DbConnection &connection, const QString &ip, const QString &name,
                             const QStringList &fields);

// The cell texts of one row, before escaping (empty for an unknown field name; names compared
// without regard to case).
QString GeneralSummaryCell(const GeneralSummaryRow &row, const QString &field);
QString HardwareSummaryCell(const HardwareSummaryRow &row, const QString &field);
QString SoftwareSummaryCell(const SoftwareSummaryRow &row, const QString &field);

// The list texts trimmed and joined by " | "; while the joined text is empty a record's text
// takes its place without separator.
QString JoinRecordTexts(const QStringList &texts);

// The row markup that every report table uses: the opening of the row-th row (1-based; odd rows
// "row_odd") and a cell with its text escaped.
QString ReportRowStart(qint64 row);
QString ReportCell(const QString &text);
// Appends that cell to the row being built (no string of its own is made).
void AppendReportCell(QString &html, QStringView text);

} // namespace qm
