#include "collect/inventory/normalizers.h"

#include "platform/textutil.h"

#include <new>

namespace qm {

namespace {

// Compares with ASCII case folding only: "ſ" or the Kelvin sign must not pass for a letter of
// "false" or "true", as they would under Unicode case folding.
bool EqualsAsciiNoCase(const QString &text, QLatin1StringView lowerWord)
{
    if (text.size() != lowerWord.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text.at(i).unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c != char16_t(lowerWord.at(i).unicode()))
            return false;
    }
    return true;
}

} // namespace

QString NormalizeFlag(const QString &value)
{
    if (value.isEmpty() || EqualsAsciiNoCase(value, QLatin1StringView("null"))
        || EqualsAsciiNoCase(value, QLatin1StringView("false")))
        return QStringLiteral("0");
    if (EqualsAsciiNoCase(value, QLatin1StringView("true")))
        return QStringLiteral("1");
    return value;
}

QString CleanSqlText(const QString &value)
{
    // The twelve replacements in one pass: none of them inserts a character that a later
    // one replaces, except the backslashes of "%" and "_", which come after the doubling of
    // backslashes and therefore stay single.
    QString result;
    result.reserve(value.size() + value.size() / 8);
    for (const QChar ch : value) {
        switch (ch.unicode()) {
        case u';':
        case u':':
        case u'\'':
        case u'"':
        case 8:
        case 10:
        case 13:
        case 9:
        case 26:
            result.append(QLatin1Char(' '));
            break;
        case u'\\':
            result.append(QLatin1StringView("\\\\"));
            break;
        case u'%':
            result.append(QLatin1StringView("\\%"));
            break;
        case u'_':
            result.append(QLatin1StringView("\\_"));
            break;
        default:
            result.append(ch);
        }
    }
    return result;
}

QString LimitText256(const QString &value)
{
    constexpr qsizetype Limit = 256;
    if (value.size() <= Limit)
        return value;   // never more code points than UTF-16 units
    // The end of the 256th code point.
    qsizetype end = 0;
    for (qsizetype count = 0; end < value.size() && count < Limit; ++count) {
        if (value.at(end).isHighSurrogate() && end + 1 < value.size() && value.at(end + 1).isLowSurrogate())
            end += 2;
        else
            end += 1;
    }
    if (end >= value.size())
        return value;
    return TrimBlanks(value.left(end));
}

bool IsUpdateName(const QString &displayName)
{
    return displayName.contains(QLatin1StringView("Update"), Qt::CaseSensitive)
        || displayName.contains(QLatin1StringView("Hotfix"), Qt::CaseSensitive)
        || displayName.contains(QLatin1StringView("Service Pack"), Qt::CaseSensitive);
}

bool IsUpdateReleaseType(const QString &releaseType)
{
    return releaseType.contains(QLatin1StringView("Update"), Qt::CaseSensitive);
}

QString ReplaceSeparators(const QString &text)
{
    QString result = text;
    for (QChar &ch : result) {
        if (ch == QLatin1Char(' ') || ch == QLatin1Char('/') || ch == QLatin1Char('\\'))
            ch = QLatin1Char('_');
    }
    return result;
}

} // namespace qm
