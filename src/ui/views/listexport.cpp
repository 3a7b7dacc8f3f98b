/*
 * Builds the bytes of the four list export documents from an ExportTable and completes the chosen
 * save path. ExportDocument picks one builder by kind. Each builder collects a QString, ends every
 * line with kLineEnd and converts to UTF-8 only at the end. The Text, HTML and Excel builders read
 * columns through Cell, so their column count follows the captions, while CSV writes every sub
 * item through CsvCommaText. The Excel builder passes every text through StringCell and
 * XmlEscaped.
 */
#include "ui/views/listexport.h"

#include "core/messages.h"

#include <array>

namespace qm {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// ExportFormatOf indexes this array by the enum's value, so its order must stay Csv, Excel, Text,
// Html as ExportKind declares them; reordering either one gives a format the wrong filter and
// extension.
const std::array<ExportFormat, 4> kFormats = {{
    {"csv", "CSV (*.csv)|*.csv", ".csv", ERR00504},
    {"Excel", "Excel (XP or higher) XML File (*.xls)|*.xls", ".xls", ERR00509},
    {"text", "TXT (*.txt)|*.txt", ".txt", ERR00505},
    {"HTML", "HTML (*.html)|*.html", ".html", ERR00506},
}};

bool NeedsCsvQuotes(const QString &text)
{
    for (const QChar c : text) {
        // Any code unit up to 0x20 (space, tab, CR, LF and the other control characters) forces
        // quotes, so "a b" is quoted and "ab" is not; an empty text never enters the loop and
        // stays bare.
        if (c.unicode() <= 0x20 || c == QLatin1Char('"') || c == QLatin1Char(','))
            return true;
    }
    return false;
}

// The text of a column position of a row in an export (position 1 is the first sub item).
QString Cell(const ListRow &row, int position)
{
    // QStringList::value gives an empty text for an index out of range, so a row with fewer sub
    // items than captions gets empty cells, and position 0 (index -1) is empty too.
    return row.subItems.value(position - 1);
}

// Whether XML 1.0 allows the character.
bool IsXmlChar(char32_t c)
{
    // Tab, LF and CR are the only code points below 0x20 that pass; 0xFFFE, 0xFFFF and the
    // surrogate block 0xD800 to 0xDFFF fail.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

QString XmlEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A well-formed surrogate pair is copied as a whole, and i is advanced past the low half.
        // Every supplementary character lies in XML's allowed range, so the pair needs no check.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        // Lone surrogates and disallowed units are dropped, not escaped: "a\x01b" becomes "ab".
        if (c.isSurrogate() || !IsXmlChar(c.unicode()))
            continue;
        // Only these four characters are replaced. The text only ever lands inside element
        // content, where an apostrophe may stand as it is.
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

QString StringCell(const QString &text)
{
    return QLatin1String("<Cell><Data ss:Type=\"String\">") + XmlEscaped(text) + QLatin1String("</Data></Cell>");
}

} // namespace

const ExportFormat &ExportFormatOf(ExportKind kind)
{
    return kFormats[std::size_t(kind)];
}

QString CsvCommaText(const QStringList &subItems)
{
    // Without this case the join of one empty item is empty, and the line would read "1", followed
    // by nothing. With it the line reads "1","". A row with no sub items at all still gives the
    // empty text.
    if (subItems.size() == 1 && subItems.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList fields;
    fields.reserve(subItems.size());
    for (const QString &item : subItems) {
        if (NeedsCsvQuotes(item))
            fields << QLatin1Char('"') + QString(item).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
        else
            fields << item;
    }
    return fields.join(QLatin1Char(','));
}

QByteArray ExportCsv(const ExportTable &table)
{
    QString out;
    int number = 0;
    // Row numbers count from 1 in the order of table.rows. Captions are never written.
    for (const ListRow &row : table.rows)
        out += QLatin1Char('"') + QString::number(++number) + QLatin1String("\",") + CsvCommaText(row.subItems) + kLineEnd;
    return out.toUtf8();
}

QByteArray ExportText(const ExportTable &table)
{
    QString out;
    int number = 0;
    for (const ListRow &row : table.rows) {
        out += QString::number(++number);
        // The positions run from 1 to the number of captions. Sub items beyond that are dropped,
        // and missing ones give an empty text after their tab.
        for (int position = 1; position <= table.captions.size(); ++position)
            out += QLatin1Char('\t') + Cell(row, position);
        out += kLineEnd;
    }
    return out.toUtf8();
}

QByteArray ExportHtml(const ExportTable &table)
{
    QString out = QString::fromUtf8(ReportPageHeader) + kLineEnd;
    out += QLatin1String("<table><tr class=\"fieldheader\">") + kLineEnd;
    out += QLatin1String("<td>No</td>");
    for (const QString &caption : table.captions)
        out += QLatin1String("<td>") + caption.toHtmlEscaped() + QLatin1String("</td>");
    out += QLatin1String("</tr>") + kLineEnd;
    int number = 0;
    for (const ListRow &row : table.rows) {
        ++number;
        // The first row (number 1) gets row_even, the second row_odd, and so on alternately.
        out += number % 2 == 1 ? QLatin1String("<tr class=row_even><td>") : QLatin1String("<tr class=row_odd><td>");
        out += QString::number(number) + QLatin1String("</td>");
        for (int position = 1; position <= table.captions.size(); ++position)
            out += QLatin1String("<td>") + Cell(row, position).toHtmlEscaped() + QLatin1String("</td>");
        out += QLatin1String("</tr>") + kLineEnd;
    }
    out += QLatin1String("</table>") + kLineEnd;
    out += QString::fromUtf8(ReportPageFooter) + kLineEnd;
    return out.toUtf8();
}

QByteArray ExportExcel(const ExportTable &table)
{
    QString out = QString::fromUtf8(SpreadsheetXmlHeader) + kLineEnd;
    // Column indexes count from 1, one element per caption, each 100 wide.
    for (int n = 1; n <= table.captions.size(); ++n)
        out += QStringLiteral("<Column ss:Index=\"%1\" ss:AutoFitWidth=\"0\" ss:Width=\"100\"/>").arg(n);
    out += kLineEnd;
    out += QLatin1String("<Row>");
    for (const QString &caption : table.captions)
        out += StringCell(caption);
    out += QLatin1String("</Row>") + kLineEnd;
    for (const ListRow &row : table.rows) {
        out += QLatin1String("<Row>");
        for (int position = 1; position <= table.captions.size(); ++position)
            out += StringCell(Cell(row, position));
        out += QLatin1String("</Row>") + kLineEnd;
    }
    out += QString::fromUtf8(SpreadsheetXmlFooter) + kLineEnd;
    return out.toUtf8();
}

QByteArray ExportDocument(ExportKind kind, const ExportTable &table)
{
    switch (kind) {
    case ExportKind::Csv: return ExportCsv(table);
    case ExportKind::Excel: return ExportExcel(table);
    case ExportKind::Text: return ExportText(table);
    case ExportKind::Html: return ExportHtml(table);
    }
    // Reached only for a value outside the enum's named ones; the result is then an empty byte
    // array.
    return {};
}

QString PathWithExtension(const QString &chosen, const QString &extension)
{
    // With no '/', lastIndexOf gives -1 and mid(0) takes the whole path as the file name. Only '/'
    // counts as a separator.
    const qsizetype separator = chosen.lastIndexOf(QLatin1Char('/'));
    const QString fileName = chosen.mid(separator + 1);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // The extension is compared from the last dot, so "list." gives "." and becomes "list..csv",
    // and "a.b.csv" stays as it is.
    if (dot >= 0 && fileName.mid(dot) == extension)
        return chosen;
    return chosen + extension;
}

} // namespace qm
