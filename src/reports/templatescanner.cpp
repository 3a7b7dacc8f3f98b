/*
 * A small hand-written scanner for XML-like templates. next() looks at the characters at m_pos,
 * decides which kind of part starts there and lets one scan method fill the part and move m_pos
 * past it. Text and attribute values go through decode(), which resolves character references, the
 * five predefined entities and the entities that readInternalSubset recorded in m_entities.
 * Entities declared in a document type therefore apply only to the parts scanned after it. An
 * unterminated construct throws ScanError, and scanning ends at the first NUL character.
 */
#include "reports/templatescanner.h"

#include <algorithm>

namespace qm {

namespace {

bool IsBlank(QChar c)
{
    // The four whitespace characters of XML.
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool IsNameStart(QChar c)
{
    // QChar::isLetter also accepts letters outside ASCII.
    return c.isLetter() || c == u'_' || c == u':';
}

bool IsNameChar(QChar c)
{
    return IsNameStart(c) || c.isDigit() || c == u'-' || c == u'.';
}

const QHash<QString, QString> &PredefinedEntities()
{
    static const QHash<QString, QString> entities = {
        {QStringLiteral("lt"), QStringLiteral("<")},   {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("amp"), QStringLiteral("&")},  {QStringLiteral("apos"), QStringLiteral("'")},
        {QStringLiteral("quot"), QStringLiteral("\"")},
    };
    return entities;
}

// The length of the reference at raw[at] ("&" ... ";"), 0 when the "&" starts none.
qsizetype ReferenceLength(QStringView raw, qsizetype at)
{
    // "&amp;x" at 0 gives 5 and "&#x41;" gives 6, while "& b" and "&#;" give 0.
    qsizetype i = at + 1;
    const qsizetype n = raw.size();
    if (i < n && raw[i] == u'#') {
        ++i;
        const bool hex = i < n && raw[i] == u'x';
        if (hex)
            ++i;
        const qsizetype digits = i;
        // Only ASCII digits count, since QChar::isDigit also accepts digits of other scripts.
        while (i < n && (hex ? isxdigit(raw[i].unicode()) && raw[i].unicode() < 128 : raw[i].isDigit()
                                                                                           && raw[i].unicode() < 128))
            ++i;
        if (i == digits)
            return 0;
    } else {
        if (i >= n || !IsNameStart(raw[i]))
            return 0;
        while (i < n && IsNameChar(raw[i]))
            ++i;
    }
    // The name or digits must be followed by ";", or there is no reference at all.
    return i < n && raw[i] == u';' ? i + 1 - at : 0;
}

QString CharacterReference(QStringView digits)
{
    bool ok = false;
    const bool hex = digits.startsWith(u'x');
    const qulonglong code = hex ? digits.mid(1).toULongLong(&ok, 16) : digits.toULongLong(&ok, 10);
    // Unparsable digits, zero, a code beyond 0x10FFFF or a surrogate all become one blank: "&#0;"
    // turns into " ".
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return QStringLiteral(" ");
    const char32_t c = char32_t(code);
    return QString::fromUcs4(&c, 1);
}

} // namespace

TemplateScanner::TemplateScanner(QStringView text) : m_text(text)
{
    // Everything from the first NUL character on is ignored.
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        m_text = text.first(nul);
}

bool TemplateScanner::at(QLatin1StringView token) const
{
    return m_text.sliced(m_pos).startsWith(token);
}

qsizetype TemplateScanner::find(QLatin1StringView token, qsizetype from) const
{
    return m_text.indexOf(token, from);
}

void TemplateScanner::skipBlanks()
{
    while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
        ++m_pos;
}

bool TemplateScanner::next(TemplatePart &part)
{
    // Resetting the part keeps attributes and text from an earlier call out of this one, since
    // callers reuse one part.
    part = TemplatePart();
    if (m_pos >= m_text.size())
        return false;
    // A "<" counts as markup only when a character follows that is neither a blank nor ">", so "a
    // < b" and "<>" stay text.
    const bool markup = m_text[m_pos] == u'<' && m_pos + 1 < m_text.size() && !IsBlank(m_text[m_pos + 1])
                        && m_text[m_pos + 1] != u'>';
    if (!markup) {
        scanText(part);
    } else if (at(QLatin1StringView("<?xml")) && m_pos + 5 < m_text.size() && IsBlank(m_text[m_pos + 5])) {
        scanDelimited(part, TemplatePartKind::XmlDeclaration, 5, QLatin1StringView("?>"));
    } else if (at(QLatin1StringView("<?"))) {
        scanDelimited(part, TemplatePartKind::ProcessingInstruction, 2, QLatin1StringView("?>"));
    } else if (at(QLatin1StringView("<!--"))) {
        scanDelimited(part, TemplatePartKind::Comment, 4, QLatin1StringView("-->"));
    } else if (at(QLatin1StringView("<![CDATA["))) {
        scanDelimited(part, TemplatePartKind::CData, 9, QLatin1StringView("]]>"));
    } else if (at(QLatin1StringView("<!DOCTYPE"))) {
        scanDocumentType(part);
    } else if (at(QLatin1StringView("<!"))) {
        // Any other declaration is skipped like the document type.
        scanDelimited(part, TemplatePartKind::DocumentType, 2, QLatin1StringView(">"));
    } else if (at(QLatin1StringView("</"))) {
        scanEndTag(part);
    } else {
        scanTag(part);
    }
    return true;
}

void TemplateScanner::scanText(TemplatePart &part)
{
    const qsizetype start = m_pos;
    ++m_pos;   // the first character is text even when it is a "<"
    for (; m_pos < m_text.size(); ++m_pos) {
        // The same markup test as in next(), so text ends exactly where next() will find markup.
        if (m_text[m_pos] == u'<' && m_pos + 1 < m_text.size() && !IsBlank(m_text[m_pos + 1])
            && m_text[m_pos + 1] != u'>')
            break;
    }
    part.kind = TemplatePartKind::Text;
    part.text = decode(m_text.sliced(start, m_pos - start), false);
}

void TemplateScanner::scanDelimited(TemplatePart &part, TemplatePartKind kind, qsizetype openLength,
                                    QLatin1StringView close)
{
    const qsizetype inner = m_pos + openLength;
    // The search starts after the opening, so in "<!-->" the dashes of the opening cannot close
    // the comment.
    const qsizetype end = find(close, inner);
    if (end < 0)
        throw ScanError("The template ends inside a comment, CDATA section or declaration");
    part.kind = kind;
    // The inner text is kept raw: a CDATA section keeps "&amp;" exactly as written.
    part.text = m_text.sliced(inner, end - inner).toString();
    m_pos = end + close.size();
}

void TemplateScanner::scanDocumentType(TemplatePart &part)
{
    // Skips the nine characters of "<!DOCTYPE".
    const qsizetype inner = m_pos + 9;
    qsizetype i = inner;
    const qsizetype n = m_text.size();
    qsizetype subsetStart = -1, subsetEnd = -1;
    while (i < n && m_text[i] != u'>') {
        const QChar c = m_text[i];
        // Quoted values are skipped whole, so a ">" inside them does not end the declaration.
        if (c == u'"' || c == u'\'') {
            const qsizetype close = m_text.indexOf(c, i + 1);
            if (close < 0)
                break;
            i = close + 1;
        } else if (c == u'[' && subsetStart < 0) {
            subsetStart = i + 1;
            // The internal subset: up to the "]" outside quoted values and comments.
            for (i = subsetStart; i < n && m_text[i] != u']';) {
                const QChar s = m_text[i];
                if (s == u'"' || s == u'\'') {
                    const qsizetype close = m_text.indexOf(s, i + 1);
                    i = close < 0 ? n : close + 1;
                } else if (m_text.sliced(i).startsWith(QLatin1StringView("<!--"))) {
                    const qsizetype close = find(QLatin1StringView("-->"), i + 4);
                    i = close < 0 ? n : close + 3;
                } else {
                    ++i;
                }
            }
            // A subset without its "]" ends the scan and throws below.
            if (i >= n)
                break;
            subsetEnd = i;
            ++i;
        } else {
            ++i;
        }
    }
    if (i >= n)
        throw ScanError("The template ends inside its document type declaration");
    // The entities are recorded before the part is returned, so they already apply to the next
    // text.
    if (subsetStart >= 0)
        readInternalSubset(m_text.sliced(subsetStart, subsetEnd - subsetStart));
    part.kind = TemplatePartKind::DocumentType;
    part.text = m_text.sliced(inner, i - inner).toString();
    m_pos = i + 1;
}

void TemplateScanner::readInternalSubset(QStringView subset)
{
    const QLatin1StringView keyword("<!ENTITY");
    // Each search starts one past the previous keyword, so every declaration is visited.
    for (qsizetype i = subset.indexOf(keyword); i >= 0; i = subset.indexOf(keyword, i + 1)) {
        qsizetype p = i + keyword.size();
        const auto blanks = [&] {
            while (p < subset.size() && IsBlank(subset[p]))
                ++p;
        };
        blanks();
        // A "%" after the keyword marks a parameter entity, which is skipped.
        if (p < subset.size() && subset[p] == u'%')
            continue;   // parameter entities are not used in text
        const qsizetype nameStart = p;
        while (p < subset.size() && IsNameChar(subset[p]))
            ++p;
        const QString name = subset.sliced(nameStart, p - nameStart).toString();
        blanks();
        if (name.isEmpty() || p >= subset.size() || (subset[p] != u'"' && subset[p] != u'\''))
            continue;   // SYSTEM or PUBLIC: an external entity, never read
        // The value runs to the matching quote and is stored without decoding: after <!ENTITY a
        // "x&amp;y">, the text &a; yields x&amp;y.
        const qsizetype close = subset.indexOf(subset[p], p + 1);
        if (close < 0)
            continue;
        // The first declaration of a name holds.
        if (!m_entities.contains(name))
            m_entities.insert(name, subset.sliced(p + 1, close - p - 1).toString());
    }
}

// Character references are tried first, then the predefined entities, so a subset cannot redefine
// those five. An unknown name stays "&foo;" in an attribute but becomes "foo" in text.
QString TemplateScanner::decode(QStringView raw, bool attribute) const
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == u'&') {
            const qsizetype length = ReferenceLength(raw, i);
            if (length > 0) {
                // The name or digits between "&" and ";".
                const QStringView body = raw.sliced(i + 1, length - 2);
                if (body.startsWith(u'#'))
                    out += CharacterReference(body.sliced(1));
                else if (const auto predefined = PredefinedEntities().constFind(body.toString());
                         predefined != PredefinedEntities().constEnd())
                    out += *predefined;
                else if (const auto defined = m_entities.constFind(body.toString()); defined != m_entities.constEnd())
                    out += *defined;
                else if (attribute)
                    out += raw.sliced(i, length);
                else
                    out += body;
                // Moves past the whole reference; the loop's increment adds the last step.
                i += length - 1;
                continue;
            }
        }
        // In attribute values each tab, CR or LF becomes one blank; blanks are not collapsed.
        out += attribute && IsBlank(c) ? QChar(u' ') : c;
    }
    return out;
}

QString TemplateScanner::tagName()
{
    const qsizetype start = m_pos;
    // The name stops only at a blank, "/" or ">", so "%ip%" or names with quotes come back whole.
    while (m_pos < m_text.size()) {
        const QChar c = m_text[m_pos];
        if (IsBlank(c) || c == u'/' || c == u'>')
            break;
        ++m_pos;
    }
    return m_text.sliced(start, m_pos - start).toString();
}

void TemplateScanner::scanEndTag(TemplatePart &part)
{
    // Skips "</". Whatever follows the name, up to ">", is ignored.
    m_pos += 2;
    part.kind = TemplatePartKind::EndTag;
    part.name = tagName();
    const qsizetype close = m_text.indexOf(u'>', m_pos);
    if (close < 0)
        throw ScanError("The template ends inside an end tag");
    m_pos = close + 1;
}

void TemplateScanner::scanTag(TemplatePart &part)
{
    // Skips "<".
    ++m_pos;
    part.name = tagName();
    const qsizetype n = m_text.size();
    // Whether the tag ends at m_pos: ">" or "/" (blanks) ">". Sets the part's kind and moves on.
    const auto tagEnds = [&]() -> bool {
        if (m_text[m_pos] == u'>') {
            part.kind = TemplatePartKind::StartTag;
            ++m_pos;
            return true;
        }
        if (m_text[m_pos] == u'/') {
            // A "/" followed only by blanks and ">" closes an empty tag, so "<br / >" counts as
            // one.
            qsizetype p = m_pos + 1;
            while (p < n && IsBlank(m_text[p]))
                ++p;
            if (p < n && m_text[p] == u'>') {
                part.kind = TemplatePartKind::EmptyTag;
                m_pos = p + 1;
                return true;
            }
        }
        return false;
    };
    const auto unterminated = [] { return ScanError("The template ends inside a tag"); };
    for (;;) {
        skipBlanks();
        if (m_pos >= n)
            throw unterminated();
        if (tagEnds())
            return;
        if (m_text[m_pos] == u'/') {
            ++m_pos;   // a "/" that does not close the tag
            continue;
        }
        const qsizetype nameStart = m_pos;
        // The attribute name runs up to a blank, "=", ">" or "/".
        while (m_pos < n && !IsBlank(m_text[m_pos]) && m_text[m_pos] != u'=' && m_text[m_pos] != u'>'
               && m_text[m_pos] != u'/')
            ++m_pos;
        const QString name = m_text.sliced(nameStart, m_pos - nameStart).toString();
        // "=", then the next quote, skipping whatever lies between, within the tag.
        bool seenEquals = false;
        QChar quote;
        // After "=", anything up to the next quote is skipped, so for a = junk "v" the attribute a
        // gets "v".
        for (; m_pos < n; ++m_pos) {
            const QChar c = m_text[m_pos];
            if ((c == u'>' || c == u'/') && tagEnds())
                return;   // no quoted value before the end of the tag: the attribute is lost
            if (!seenEquals) {
                seenEquals = c == u'=';
            } else if (c == u'"' || c == u'\'') {
                quote = c;
                break;
            }
        }
        if (m_pos >= n)
            throw unterminated();
        // The value runs to the next quote of the same kind, so it may hold ">" and the other
        // quote character.
        const qsizetype close = m_text.indexOf(quote, m_pos + 1);
        if (close < 0)
            throw unterminated();
        TemplateAttribute attribute{name, decode(m_text.sliced(m_pos + 1, close - m_pos - 1), true)};
        m_pos = close + 1;
        // Kept sorted by name, case-sensitively. lower_bound places a repeated name before its
        // earlier copies, so for a="1" a="2" the list is [a=2, a=1] and AttributeValue returns
        // "2".
        const auto position = std::lower_bound(part.attributes.begin(), part.attributes.end(), attribute.name,
                                               [](const TemplateAttribute &a, const QString &key) {
                                                   return a.name.compare(key, Qt::CaseSensitive) < 0;
                                               });
        part.attributes.insert(position, std::move(attribute));
    }
}

QList<TemplatePart> ScanTemplate(QStringView text)
{
    QList<TemplatePart> parts;
    TemplateScanner scanner(text);
    TemplatePart part;
    // A ScanError from next() propagates, and no parts are returned.
    while (scanner.next(part))
        parts.append(part);
    return parts;
}

} // namespace qm
