#pragma once

// The four export formats of the inventory lists, as pure functions over a list's rows in the
// order they are shown. Every document is UTF-8 without a byte-order mark, one line per entry,
// each line (the last one too) ended by CR LF.
//
// - CSV: per row the quoted row number, a comma and the row's sub items as comma text (all of
//   them, however many columns the list has); no header line.
// - Text: per row the number, then a tab and the text of each column from the second on.
// - HTML: the report page head, a table with a "No" column and the column captions from the
//   second column on, one row per list row (classes row_even and row_odd alternating, from
//   row_even), the report page foot. Captions and cells are HTML-escaped.
// - Excel (2003 XML spreadsheet): the spreadsheet head, the column widths, a header row with
//   the captions, one row of String cells per list row, the foot. Captions and cells are
//   XML-escaped, and characters that XML 1.0 does not allow are left out, so the document is
//   always well formed.

#include "core/store/listrows.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qm {

// What an export writes: the captions of the columns from the second on, and the rows in the
// order the list shows them.
struct ExportTable
{
    QStringList captions;
    ListRows rows;
};

enum class ExportKind { Csv, Excel, Text, Html };

// The fixed properties of a format: the word in the save dialog's title, the dialog's one
// filter (description, "|", pattern), the extension, and the coded error text.
struct ExportFormat
{
    const char *titleWord;
    const char *filter;
    const char *extension;
    const char *errorText;
};
const ExportFormat &ExportFormatOf(ExportKind kind);

// A row's sub items joined as comma text: separated by ","; a sub item holding a character
// up to the blank, a double quote or a comma is enclosed in double quotes with its quotes
// doubled; an empty sub item is written as nothing, except that a row whose only sub item is
// empty gives "" (two double quotes).
QString CsvCommaText(const QStringList &subItems);

QByteArray ExportCsv(const ExportTable &table);
QByteArray ExportText(const ExportTable &table);
QByteArray ExportHtml(const ExportTable &table);
QByteArray ExportExcel(const ExportTable &table);
QByteArray ExportDocument(ExportKind kind, const ExportTable &table);

// The chosen path with the extension appended unless the file name (the part after the last
// separator) already ends in exactly that extension (from its last "."; compared
// case-sensitively): "list" -> "list.csv", "list.csv" stays, "list.CSV" -> "list.CSV.csv".
QString PathWithExtension(const QString &chosen, const QString &extension);

} // namespace qm
