#pragma once

// The scanner of report templates: HTML text with data tables and placeholders, which need
// not be well-formed XML. It takes the text apart into a sequence of parts, the way a
// lenient pull parser without normalisation does:
// - markup: the XML declaration, comments, processing instructions, the document type
//   declaration (its internal subset defines entities), CDATA sections, start tags,
//   empty-element tags ("/" after the attributes) and end tags;
// - text: every run of characters between two pieces of markup, white space included.
// A tag name runs from the character after "<" or "</" to the first blank, tab, CR, LF, "/"
// or ">". After an attribute's name the scanner looks for "=" and then for the next quote
// (inside the tag), so an unquoted value is not taken. A tag's attributes are held in
// ascending order of name (case-sensitive); an attribute goes before earlier ones of the same
// name.
//
// References in text and attribute values: "&" followed by a name, "#" and decimal digits or
// "#x" and hexadecimal digits, and ";" (no blank in between). The five predefined entities,
// character references (a number that is no character gives a blank) and the entities that
// the document type declaration defines with a literal value are replaced (the replacement is
// not scanned again, so entities never expand recursively); any other named reference gives
// its bare name in text and stays as written in an attribute value. An "&" that starts no
// reference is an ordinary character. In attribute values tab, CR and LF become blanks.
// Entities declared with SYSTEM or PUBLIC are ignored: nothing outside the text is read.
//
// A "<" followed by white space or ">", or at the end, is an ordinary character. A NUL
// character ends the template. A comment, CDATA section, processing instruction, declaration
// or tag that is not closed before the end is a ScanError.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <stdexcept>

namespace qm {

class ScanError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum class TemplatePartKind {
    XmlDeclaration,
    Comment,
    ProcessingInstruction,
    DocumentType,
    CData,
    StartTag,
    EmptyTag,
    EndTag,
    Text,
};

struct TemplateAttribute
{
    QString name;
    QString value;
    bool operator==(const TemplateAttribute &) const = default;
};

struct TemplatePart
{
    TemplatePartKind kind = TemplatePartKind::Text;
    QString name;    // tags only
    QString text;    // text and CDATA: the (decoded) text; comment, PI, declarations: the inner text
    QList<TemplateAttribute> attributes;   // tags only, ascending by name
};

class TemplateScanner
{
public:
    explicit TemplateScanner(QStringView text);

    // The next part; false at the end. Throws ScanError.
    bool next(TemplatePart &part);

    // The entities that the document type declaration has defined so far.
    const QHash<QString, QString> &entities() const { return m_entities; }

private:
    bool at(QLatin1StringView token) const;
    qsizetype find(QLatin1StringView token, qsizetype from) const;
    void scanText(TemplatePart &part);
    void scanTag(TemplatePart &part);
    void scanEndTag(TemplatePart &part);
    void scanDelimited(TemplatePart &part, TemplatePartKind kind, qsizetype openLength, QLatin1StringView close);
    void scanDocumentType(TemplatePart &part);
    void readInternalSubset(QStringView subset);
    QString decode(QStringView raw, bool attribute) const;
    QString tagName();
    void skipBlanks();

    QStringView m_text;
    qsizetype m_pos = 0;
    QHash<QString, QString> m_entities;
};

// Every part of a template (for tests and tools). Throws ScanError.
QList<TemplatePart> ScanTemplate(QStringView text);

} // namespace qm
