/*
 * Checks the template scanner by turning each part from ScanTemplate into a short string and
 * comparing the whole list for each input. A table of cases covers declarations, comments, CDATA,
 * tags, attribute order, references and internal DOCTYPE entities. A second test shows that
 * external entities are not followed and that entities expand one level only. A third drives
 * TemplateScanner::next directly and expects ScanError for each unterminated construct. Describe
 * drops all detail of the declaration and document type, so those show only as X and Y.
 */
#include "reports/templatescanner.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// One part in a short form: kind letter, then name and attributes or text.
// S start tag, E empty tag, / end tag, T text, D CDATA, X XML declaration, C comment,
// P processing instruction, Y document type.
QString Describe(const TemplatePart &part)
{
    // Attributes are appended in the order the scanner yields them, so each expected string pins
    // that order, e.g. " a=[x] b=[2]".
    QString attributes;
    for (const TemplateAttribute &a : part.attributes)
        attributes += QStringLiteral(" %1=[%2]").arg(a.name, a.value);
    switch (part.kind) {
    case TemplatePartKind::StartTag: return QStringLiteral("S:") + part.name + attributes;
    case TemplatePartKind::EmptyTag: return QStringLiteral("E:") + part.name + attributes;
    case TemplatePartKind::EndTag: return QStringLiteral("/:") + part.name;
    case TemplatePartKind::Text: return QStringLiteral("T:") + part.text;
    case TemplatePartKind::CData: return QStringLiteral("D:") + part.text;
    case TemplatePartKind::XmlDeclaration: return QStringLiteral("X");
    case TemplatePartKind::Comment: return QStringLiteral("C:") + part.text;
    case TemplatePartKind::ProcessingInstruction: return QStringLiteral("P:") + part.text;
    case TemplatePartKind::DocumentType: return QStringLiteral("Y");
    }
    // Reached only for a kind value outside the listed cases; the empty string then fails any
    // comparison with an expected list.
    return QString();
}

QStringList Scan(const QString &text)
{
    QStringList parts;
    for (const TemplatePart &part : ScanTemplate(text))
        parts.append(Describe(part));
    return parts;
}

// One table row: a label printed when a comparison fails, the template text, and the described
// parts expected in order.
struct ScanCase
{
    const char *what;
    QString input;
    QStringList parts;
};

} // namespace

TEST(TemplateScanner, TakesTemplatesApartIntoParts)
{
    // The comparison is case-sensitive by character code, so in the sorting row "Z" comes before
    // every lowercase name, and in the duplicate row b=[2] precedes b=[1].
    const ScanCase cases[] = {
        {"declaration, then text", QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>a"), {"X", "T:a"}},
        {"a PI that is no declaration", QStringLiteral("<?xml-stylesheet href=\"s\"?><?php x ?>"),
         {"P:xml-stylesheet href=\"s\"", "P:php x "}},
        {"comment keeps its inner text", QStringLiteral("a<!-- <%computer%> -->b"), {"T:a", "C: <%computer%> ", "T:b"}},
        {"CDATA is its inner text, markup untouched", QStringLiteral("<![CDATA[<b>&amp;</b>]]>"), {"D:<b>&amp;</b>"}},
        {"white space between tags is text", QStringLiteral("<p>\r\n\t</p>"), {"S:p", "T:\r\n\t", "/:p"}},
        {"empty tag with and without blank", QStringLiteral("<br/><br />"), {"E:br", "E:br"}},
        {"end tag name stops at blank", QStringLiteral("</core.table >"), {"/:core.table"}},
        {"attributes sorted by name, case-sensitive",
         QStringLiteral("<table width=\"100%\" border=\"0\"  cellspacing=\"1\" cellpadding=\"5\" Z='z'>"),
         {"S:table Z=[z] border=[0] cellpadding=[5] cellspacing=[1] width=[100%]"}},
        {"a later duplicate goes before the earlier one", QStringLiteral("<a b=\"1\" a=\"x\" b=\"2\">"),
         {"S:a a=[x] b=[2] b=[1]"}},
        {"an unquoted value is lost", QStringLiteral("<td align=left>"), {"S:td"}},
        {"the value is the next quoted text after =", QStringLiteral("<x a=b c='d'>"), {"S:x a=[d]"}},
        {"an attribute without value is lost", QStringLiteral("<input checked>"), {"S:input"}},
        {"unquoted value before />", QStringLiteral("<td align=left/>"), {"E:td"}},
        {"> inside a quoted value", QStringLiteral("<a title=\"x>y\">"), {"S:a title=[x>y]"}},
        {"references in values; tab, CR, LF become blanks",
         QStringLiteral("<a t=\"&lt;&#65;&#x42;&quot;\tb\r\nc&nbsp;\">"), {"S:a t=[<AB\" b  c&nbsp;]"}},
        {"predefined and character references in text", QStringLiteral("&lt;b&gt;&amp;&apos;&#65;&#x263A;"),
         {QStringLiteral("T:<b>&'A\u263A")}},
        {"an unknown entity gives its bare name", QStringLiteral("a&nbsp;b"), {"T:anbspb"}},
        {"a number that is no character gives a blank", QStringLiteral("[&#0;][&#99999999999;]"), {"T:[ ][ ]"}},
        // The stray "&" is an ordinary character: it no longer runs to the next ";" across
        // markup (which hid the table that follows) nor is it dropped when no ";" follows.
        {"adjusted: a stray & is literal and keeps the markup after it",
         QStringLiteral("R&D <core.table name=\"CPU\">; x & y"),
         {"T:R&D ", "S:core.table name=[CPU]", "T:; x & y"}},
        {"adjusted: & without ; anywhere after it is kept", QStringLiteral("a & b"), {"T:a & b"}},
        {"< followed by a blank or > or at the end is text", QStringLiteral("a < b <> c <"), {"T:a < b <> c <"}},
        {"placeholder tags", QStringLiteral("<%COMPUTER%><% computer %><%computer%/>"),
         {"S:%COMPUTER%", "S:%", "E:%computer%"}},
        {"a NUL ends the template", QStringLiteral("<b>a") + QChar(0) + QStringLiteral("<i>b</i>"), {"S:b", "T:a"}},
        {"internal entities replace text and values",
         QStringLiteral("<!DOCTYPE r [ <!ENTITY co \"Quill &amp; Co\"> <!-- ] --> <!ENTITY x 'X'> ]>"
                        "&co;<a v=\"&x;\">"),
         {"Y", "T:Quill &amp; Co", "S:a v=[X]"}},
        {"a declaration that is no DOCTYPE is skipped", QStringLiteral("<!ELEMENT a ANY>b"), {"Y", "T:b"}},
    };
    // Each row gets its own EXPECT_EQ, so a failing row does not stop the others and its label
    // names it.
    for (const ScanCase &c : cases)
        EXPECT_EQ(Scan(c.input), c.parts) << c.what;
}

TEST(TemplateScanner, NeverLoadsExternalEntitiesNorExpandsRecursively)
{
    // An external entity is ignored: its reference stays a bare name, nothing is read.
    EXPECT_EQ(Scan(QStringLiteral("<!DOCTYPE r [<!ENTITY ext SYSTEM \"file:///etc/passwd\">"
                                  "<!ENTITY pub PUBLIC \"-//x\" \"http://127.0.0.1:1/x\">]>[&ext;][&pub;]")),
              (QStringList{"Y", "T:[ext][pub]"}));

    // One level only: a billion-laughs chain expands to the literal text of its first entity.
    QString chain = QStringLiteral("<!DOCTYPE r [<!ENTITY a0 \"lol\">");
    // Each entity a1 to a9 refers ten times to the one before it, so full expansion of a9 would
    // give 10^9 copies of "lol"; the test instead expects ten copies of the literal "&a8;".
    for (int i = 1; i <= 9; ++i)
        chain += QStringLiteral("<!ENTITY a%1 \"&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;\">").arg(i).arg(i - 1);
    chain += QStringLiteral("]>&a9;");
    const QStringList parts = Scan(chain);
    // ASSERT ends the test here unless there are exactly two parts, the document type and one
    // text, so parts[1] below is always in range.
    ASSERT_EQ(parts.size(), 2);
    // The expected text is "&a8;" ten times, 40 characters, which is a9's replacement text taken
    // as is.
    EXPECT_EQ(parts[1], QStringLiteral("T:") + QStringLiteral("&a8;").repeated(10));

    // A self-referencing entity does not loop.
    EXPECT_EQ(Scan(QStringLiteral("<!DOCTYPE r [<!ENTITY s \"&s;!\">]>&s;")), (QStringList{"Y", "T:&s;!"}));
}

TEST(TemplateScanner, UnterminatedMarkupIsAnError)
{
    // Each input lacks its closing delimiter; in "<a href=\"x>" the > sits inside the open quote
    // and so does not close the tag.
    for (const QString input : {QStringLiteral("a<!-- never closed"), QStringLiteral("<![CDATA[x"),
                                QStringLiteral("<?php x"), QStringLiteral("<a href=\"x>"), QStringLiteral("<td align"),
                                QStringLiteral("</b"), QStringLiteral("<!DOCTYPE r [<!ENTITY a \"b\">")}) {
        // A fresh scanner for each input; the loop pulls parts until next returns false, and the
        // test requires a ScanError before that happens.
        TemplateScanner scanner(input);
        TemplatePart part;
        EXPECT_THROW(
            {
                while (scanner.next(part)) {
                }
            },
            ScanError)
            << input.toStdString();
    }
}
