/*
 * Looks codes up in a decoder table and turns a single value or a "|"-joined list into display
 * text; both forms rest on FindCodeRow, which tests the rows in order and lets the first match
 * win.
 */
#include "inventory/decoderforms.h"

#include <cstring>

namespace qm {

namespace {

// Whether the code is one of the decimal texts first .. last (no sign, no leading zero).
bool InCodeRange(const QString &code, const char *first, const char *last)
{
    // Nine digits at most keep the value below 10^9, inside long; the leading-zero test keeps "07"
    // from counting as 7.
    if (code.isEmpty() || code.size() > 9 || (code.size() > 1 && code.front() == QLatin1Char('0')))
        return false;
    long value = 0;
    for (const QChar c : code) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    return value >= std::strtol(first, nullptr, 10) && value <= std::strtol(last, nullptr, 10);
}

} // namespace

const CodeRow *FindCodeRow(CodeTable table, const QString &code)
{
    for (const CodeRow &row : table) {
        if (row.lastKey ? InCodeRange(code, row.key, row.lastKey) : code == QLatin1String(row.key))
            return &row;
    }
    return nullptr;
}

QString DecodeScalarForm(CodeTable table, const QString &value)
{
    const CodeRow *row = FindCodeRow(table, value);
    return row ? QString::fromLatin1(row->text) : value;
}

QString DecodeListForm(CodeTable table, const QString &list, const QString &mode)
{
    QLatin1String separator(" | ");
    if (mode == QLatin1String("Memo"))
        separator = QLatin1String("\r\n");
    else if (mode == QLatin1String("HTML"))
        separator = QLatin1String("<br>");

    QString result;
    QString element;
    // The added "|" closes the last element, so "" yields one empty element and an empty result.
    const QString text = list + QLatin1Char('|');
    for (const QChar c : text) {
        if (c != QLatin1Char('|')) {
            element += c;
            continue;
        }
        const CodeRow *row = FindCodeRow(table, element);
        const QLatin1String entry(row ? row->text : "");
        // No separator goes before the first non-empty text: with PowerManagementCapabilityCodes,
        // "9|2" gives "Disabled" but "2|9" gives "Disabled | ".
        if (!result.isEmpty())
            result += separator;
        result += entry;
        element.clear();
    }
    return result;
}

} // namespace qm
