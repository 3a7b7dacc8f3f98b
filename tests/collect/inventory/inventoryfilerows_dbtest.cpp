// The rows that inventory files store through InventoryWriter, compared with golden rows: for
// each document of the table below, the computer row and every inventory row of its computer
// (or the failure and no row at all). The documents gather what the reading of a file treats
// in a particular way: duplicates, blanks, control characters, hostile values, deep and empty
// records, attributes, CDATA sections, entities, comments, mixed content, names, encodings and
// files that are no XML document.
//
// A document with "{dtd}" in its prolog is stored twice, once as it stands and once with a
// document type that declares an entity; both must store the golden rows.
//
// QUILLMARK_UPDATE_GOLDEN=1 writes the golden file anew from what is stored.

#include "collect/inventory/inventorywriter.h"
#include "collect/inventory/inventoryrowstatement.h"
#include "collect/inventory/inventorysections.h"
#include "core/db/dbquery.h"

#include "collect/inventory/inventoryfixture.h"
#include "support/qstringprint.h"
#include "support/testdb.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qm;

namespace {

// The folder comes from the compile-time macro QUILLMARK_TEST_DATA_DIR, joined with the file name
// into one literal.
const QString GoldenPath = QStringLiteral(QUILLMARK_TEST_DATA_DIR "/inventoryfilerows.golden");

// The prolog of most documents, and a document type that declares an entity.
const QByteArray Head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>{dtd}<config>";
// Its size is what the "cut off" case chops from a whole document to lose the closing tag.
const QByteArray Tail = "</config>";
// Put in place of "{dtd}" for the second store of a case. The entity is never referenced, so the
// rows must come out the same as without it.
const QByteArray DeclaringType = "<!DOCTYPE config [<!ENTITY unused \"never used\">]>";

QByteArray Doc(const QByteArray &body)
{
    // The "{dtd}" marker stays in the result, so the test can store the document both without and
    // with a document type.
    return Head + body + Tail;
}

// A document that is stored only as it stands (its failure names a place in the file).
QByteArray Alone(const QByteArray &body)
{
    // Doc's result is copied before replace, so no marker is left. contains("{dtd}") is then false
    // in the test, and the document is stored only once, which keeps the line and column of its
    // failure as they are.
    return QByteArray(Doc(body)).replace("{dtd}", "");
}

// A Computer element with every value; `name` and `cpus` as given.
QByteArray Computer(const QByteArray &name, const QByteArray &cpus)
{
    // The name also feeds Current_Username as "user of <name>", and every other value is fixed.
    // When a case holds several Computer elements, the stored computer row shows whose values were
    // kept.
    return "<Computer><Computer_Name>" + name + "</Computer_Name><IP_Address>10.0.0.1</IP_Address>"
           "<Current_Username>user of " + name + "</Current_Username><CPU_Number>" + cpus + "</CPU_Number>"
           "<Physical_Total_Memory>17179869184</Physical_Total_Memory><Physical_Used_Slot>2</Physical_Used_Slot>"
           "<Physical_Slot>0</Physical_Slot><Harddisk_Number>2</Harddisk_Number>"
           "<Harddisk_Space>1000204886016</Harddisk_Space><Harddisk_Freespace>500000000000</Harddisk_Freespace>"
           "</Computer>";
}

// A BIOS record whose Name tells the records apart and whose Caption holds `caption` as written.
QByteArray Bios(const QByteArray &name, const QByteArray &caption)
{
    // Every record carries no="1", so the stored rows are told apart by Name, not by the
    // attribute.
    return "<BIOS no=\"1\"><Name>" + name + "</Name><Caption>" + caption + "</Caption></BIOS>";
}

QByteArray Software(const QByteArray &name, const QByteArray &version)
{
    // Only the name and the version vary between calls; Publisher is always "p".
    return "<Installed_Software no=\"1\"><DisplayName>" + name + "</DisplayName><DisplayVersion>" + version
           + "</DisplayVersion><Publisher>p</Publisher></Installed_Software>";
}

QByteArray Utf16(const QByteArray &utf8)
{
    // WriteBom puts a byte order mark before the little-endian text, so the file states its
    // encoding in its first bytes as well as in its declaration.
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder(QString::fromUtf8(utf8));
}

// `depth` elements in all: the document element, a BIOS record and value elements below it.
QByteArray Nested(int depth)
{
    // Caption opens depth - 2 times under the BIOS record, so with config and BIOS there are depth
    // levels in all; Nested(64) has 62 Captions. A Bios record follows the deep one to show
    // whether reading goes on past it. With no prolog and no "{dtd}", each such case is stored
    // only once.
    return "<config>" + Computer("DEEP", "1") + "<BIOS no=\"1\">" + QByteArray("<Caption>").repeated(depth - 2) + "x"
           + QByteArray("</Caption>").repeated(depth - 2) + "</BIOS>" + Bios("after", "after") + "</config>";
}

// A file longer than the pieces it is read in: `drivers` Drivers records, each with a child
// that no column takes, before `end`.
QByteArray LongFile(int drivers, const QByteArray &end)
{
    QByteArray body;
    // "padding " repeated 30 times is 240 bytes a record, so 300 records put more than 72,000
    // bytes before `end`. Padding is the child that no column takes.
    for (int i = 1; i <= drivers; ++i)
        body += "<Drivers no=\"" + QByteArray::number(i) + "\"><Name>d" + QByteArray::number(i) + "</Name><Padding>"
                + QByteArray("padding ").repeated(30) + "</Padding></Drivers>\r\n";
    // Built with Alone, so each long file is stored once and any failure keeps its line and
    // column.
    return Alone(body + end);
}

// The name heads the case's section in the golden file and labels the trace. ReadGolden keys a map
// by it, so two cases with the same name would share one list of lines.
struct Case
{
    const char *name;
    QByteArray document;
};

QList<Case> Cases()
{
    // Twenty-five characters eleven times plus three blanks makes 278 characters. The next
    // Software call adds two more blanks to the same text.
    const QByteArray longName = QByteArray("Program with a long name ").repeated(11) + "   ";
    // Cases built with Doc keep "{dtd}" and are stored twice. Cases built with Alone, or written
    // out with their own prolog, have no marker and are stored once. Renaming a case means writing
    // the golden file anew, since the names are its keys.
    return {
        {"summary and special columns",
         Doc(Computer("PC 01/a\\b", "4")
             + "<Window_OS no=\"1\"><Name>Windows|C:\\WINDOWS|\\Device\\Harddisk0</Name>"
               "<SystemDirectory>C:\\WINDOWS\\system32</SystemDirectory><Caption>100%_done; \"quoted\": it's</Caption>"
               "<Primary>True</Primary><CountryCode>1</CountryCode><FreePhysicalMemory>NULL</FreePhysicalMemory>"
               "<Debug>false</Debug></Window_OS>"
               "<Running_Services no=\"1\"><Caption>svchost.exe</Caption><CommandLine>C:\\x.exe -k \"a;b:c\" 50%_x"
               "</CommandLine><SessionId>0</SessionId><Priority>8</Priority></Running_Services>"
               "<Running_Services no=\"2\"><Caption>no session</Caption></Running_Services>"
               "<Running_Services no=\"3\"><Caption>true session</Caption><SessionId>TRUE</SessionId></Running_Services>"
               "<CPU no=\"1\"><Name>cpu</Name><Revision>NULL</Revision><StatusInfo>TRUE</StatusInfo>"
               "<PowerManagementSupported>False</PowerManagementSupported><LoadPercentage>12.5</LoadPercentage></CPU>"
               "<CPU no=\"2\"><Name>cpu with a word</Name><Revision>seven</Revision></CPU>"
               "<Network_Adapter no=\"1\"><CreationClassName>NULL</CreationClassName><Caption>eth0</Caption>"
               "</Network_Adapter><Serial_Port no=\"1\"><Binary>TRUE</Binary><Binary_>false</Binary_>"
               "<Caption>COM1</Caption></Serial_Port><Drivers no=\"0\"><Name>e1000e</Name></Drivers>"
               "<Modem no=\"1\"><InactivityScale>a;b:c'd\"e\\f%g_h</InactivityScale><PortSubClass>x</PortSubClass>"
               "</Modem><_1394_Controller no=\"1\"><Caption>fw</Caption></_1394_Controller>"
               "<DVD_CD-Rom no=\"1\"><SerialNumber>NULL</SerialNumber><Caption>dvd</Caption></DVD_CD-Rom>")},
        {"duplicates",
         Doc(Computer("FIRST", "1") + Software("Editor", "") + Software("Editor", "1.0") + Software("EDITOR", "1.0")
             + Software(" Editor ", " 1.0 ") + Software("Editor", "2.0") + Software("\xc3\x89" "ditor", "2.0")
             + Software("Editor", "") + Software(longName, "1") + Software(longName + "  ", "1")
             + Software("Viewer \xf0\x9f\x98\x80", "1") + Software("VIEWER \xf0\x9f\x98\x80", "1")
             + Software("Editor", "3.0") + Software("editor", "3.0")
             + "<Installed_Packs no=\"1\"><DisplayName>KB1</DisplayName></Installed_Packs>"
               "<Installed_Packs no=\"2\"><DisplayName>KB1</DisplayName></Installed_Packs>"
             + Bios("same", "same") + Bios("same", "same")
             + "<Keyboard no=\"1\"><Caption>first</Caption><Caption>second</Caption><Name>k</Name></Keyboard>"
             + Computer("SECOND", "2"))},
        {"blanks",
         Doc("<Computer><Computer_Name>   </Computer_Name><Current_Username> u </Current_Username>"
             "<CPU_Number> 2 </CPU_Number><Physical_Total_Memory>1</Physical_Total_Memory>"
             "<Physical_Used_Slot>1</Physical_Used_Slot><Physical_Slot>1</Physical_Slot><Harddisk_Number>1"
             "</Harddisk_Number><Harddisk_Space>1</Harddisk_Space><Harddisk_Freespace>1</Harddisk_Freespace></Computer>"
             + Computer("&#160;", "3")
             + Bios("spaces", "   ") + Bios("no-break space", "&#160;") + Bios("ideographic space", "&#x3000;")
             + Bios("zero width space", "&#x200B;") + Bios("around", " a  b ") + Bios("mixed", "   &#xA0;  ")
             + Bios("next line", "\xc2\x85") + Bios("inside no-break", "&#160;x&#160;")
             + Bios("line ends", "\n\n  \n")
             + "<Keyboard no=\"1\"><Caption/><Description></Description><NumberOfFunctionKeys>   "
               "</NumberOfFunctionKeys><Name>empty and blank</Name></Keyboard>"
               "<Keyboard no=\"2\"><NumberOfFunctionKeys> 12 </NumberOfFunctionKeys><Name>refused</Name></Keyboard>"
             + Software("  Tool  ", "   ") + Software("Tool", " 1.0") + Software("Tool", "1.0"))},
        {"control characters",
         Doc(Bios("carriage return", "a&#13;b") + Bios("carriage return, line feed", "a&#13;&#10;b")
             + Bios("two carriage returns", "a&#13;&#13;b") + Bios("carriage return, raw line feed", "a&#13;\nb")
             + Bios("line feed", "a&#10;b") + Bios("tab", "tab&#9;x") + Bios("raw line ends", "1\r\n2\r3\n")
             + Bios("carriage return alone", "&#13;") + Bios("trailing carriage return", "x&#13;")
             + Bios("escape and delete", "&#x7F;\x7f") + Bios("C1", "&#x80;&#x9F;")
             + Software("App&#13;&#10;Name", "1&#9;") + Software("App\r\nName", "1"))},
        {"hostile values",
         Doc(agenttest::InjectionRecords().toUtf8()
             + Bios("backslash at the end", "C:\\") + Bios("escape sequences", "\\0\\n\\'\\Z\\\\")
             + Bios("percent and underscore", "100%_x") + Bios("markup as text", "&lt;/Caption&gt;&lt;Name&gt;x")
             + Bios("quotes", "' or '1'='1\" or \"1\"=\"1")
             + Bios("too long", QByteArray("0123456789").repeated(40))
             + Bios("beyond the plane", "&#x1F600;\xf0\x9f\x98\x81")
             + "<Window_OS no=\"1\"><Name>a;b:c'd\"e\\f%g_h&#9;&#10;&#13;</Name></Window_OS>")},
        {"deep and empty records",
         Doc("<BIOS/><BIOS no=\"2\"></BIOS>" + Bios("nested value", "<a><b><c>deep</c></b></a>")
             + "<BIOS no=\"4\"><Other><a><b><c><d><e><f>x</f></e></d></c></b></a></Other><Name>nesting elsewhere"
               "</Name></BIOS>"
             + Bios("empty nested", "<a/>") + "<Running_Services no=\"1\"/><CPU no=\"1\"/><Drivers no=\"1\"/>"
             + "<Installed_Software no=\"1\"/><Installed_Software no=\"2\"/><Monitor no=\"1\"><Caption><![CDATA[]]>"
               "</Caption></Monitor>"
             + "<Keyboard no=\"1\">" + QByteArray("<v>").repeated(60) + "x" + QByteArray("</v>").repeated(60)
             + "<Name>deep unnamed child</Name></Keyboard>")},
        {"nested to the limit", Nested(64)},
        {"nested beyond the limit", Nested(65)},
        {"attributes",
         Doc("<BIOS no=\"1\" extra=\"&amp;&#13;&lt;\" Caption=\"attribute\"><Caption lang=\"de\">mit Attribut"
             "</Caption><Version a='1' b=\"2\"/></BIOS>"
             "<Keyboard no=\"1\" xml:lang=\"en\"><Name>prefixed attribute</Name></Keyboard>"
             "<Keyboard><Name>no attribute</Name></Keyboard>")},
        {"CDATA",
         Doc(Bios("markup", "<![CDATA[<b>bold</b> & \"q\"]]>") + Bios("blanks around", "  <![CDATA[ spaced ]]>  ")
             + Bios("blank", "<![CDATA[ ]]>") + Bios("empty", "<![CDATA[]]>") + Bios("two", "<![CDATA[a]]><![CDATA[b]]>")
             + Bios("text first", "a<![CDATA[b]]>") + Bios("text after", "<![CDATA[a]]>b")
             + Bios("brackets", "<![CDATA[a]]b]>]]>") + Bios("line ends", "<![CDATA[1\r\n2\r3]]>"))},
        {"entities",
         Doc(Bios("predefined", "&amp;&lt;&gt;&quot;&apos;") + Bios("numeric", "&#233;&#xE9;&#x1F600;")
             + Bios("blank numeric", "&#32;&#x20;") + Bios("in text", "a &amp; b"))},
        {"declared entities",
         "<?xml version=\"1.0\"?><!DOCTYPE config [<!ENTITY maker \"Maker &amp; Sons\"><!ENTITY blank \"   \">"
         "<!ENTITY markup \"<b>x</b>\"><!ENTITY cr \"&#38;#13;\"><!ENTITY nested \"[&maker;]\">]><config>"
             + Bios("maker", "&maker;") + Bios("blank", "&blank;") + Bios("between", "a&blank;b")
             + Bios("markup", "&markup;") + Bios("carriage return", "x&cr;y") + Bios("nested", "&nested;")
             + "<BIOS no=\"1\" extra=\"&maker;\"><Name>in an attribute</Name></BIOS></config>"},
        {"undeclared entities of an outside type",
         "<?xml version=\"1.0\"?><!DOCTYPE config SYSTEM \"inventory.dtd\"><config>" + Bios("alone", "&outside;")
             + Bios("in text", "a &outside; b") + Bios("blanks around", " &outside; ") + Bios("readable", "plain")
             + "</config>"},
        {"comments and processing instructions",
         Doc("<!-- top -->" + Bios("comment", "<!-- c -->") + "<?pi top?>" + Bios("comment and text", "<!-- c -->x")
             + Bios("blanks and comment", " <!-- c --> ") + Bios("instruction", "<?pi x?>")
             + "<BIOS no=\"1\"><!-- before --><Name>between children</Name><?pi x?><Caption>c</Caption><!-- after -->"
               "</BIOS>")},
        {"mixed content",
         Doc("text before<BIOS no=\"1\">text in the record<Caption>x</Caption>more<Name>mixed</Name>end</BIOS>"
             "text after" + Bios("mixed value", "a<b>x</b>c"))},
        {"names",
         Doc("<computer><CPU_Number>5</CPU_Number></computer><Cpu no=\"1\"><Name>x</Name></Cpu>"
             "<bios no=\"1\"><Name>lower case</Name></bios><Unknown><BIOS><Name>below another</Name></BIOS></Unknown>"
             "<p:BIOS xmlns:p=\"urn:x\"><Name>prefixed</Name></p:BIOS>"
             "<BIOS xmlns=\"urn:default\"><Name>default namespace</Name></BIOS>"
             "<BIOS><p:Name xmlns:p=\"urn:x\">prefixed child</p:Name><Caption>plain</Caption></BIOS>"
             "<_1394_Controller><Caption>fw</Caption></_1394_Controller><BUS><Caption>bus</Caption></BUS>")},
        {"Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><config>" + Bios("latin", "caf\xe9") + "</config>"},
        {"Windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><config>" + Bios("euro", "\x80") + "</config>"},
        {"byte order mark", "\xef\xbb\xbf" + Doc(Bios("bom", "caf\xc3\xa9"))},
        {"UTF-16", Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><config>" + Bios("utf16", "caf\xc3\xa9 \xf0\x9f\x98\x80")
                         + "</config>")},
        {"no declaration", "{dtd}<config>" + Bios("plain", "no declaration") + "</config>"},
        {"version 1.1", "<?xml version=\"1.1\"?><config>" + Bios("v", "1.1") + "</config>"},
        {"standalone", "<?xml version=\"1.0\" standalone=\"yes\"?>{dtd}<config>" + Bios("s", "standalone") + "</config>"},
        {"document type without declarations",
         "<?xml version=\"1.0\"?><!DOCTYPE data><config>" + Bios("t", "type") + "</config>"},
        {"another document element", "<data>" + Bios("other root", "x") + "</data>"},
        {"empty document element", Doc("")},
        {"computer elements",
         Doc(Computer("FULL", "8") + "<Computer><Computer_Name>a<!--c-->b</Computer_Name><CPU_Number>1</CPU_Number>"
                                     "</Computer>"
             + Computer("EMPTY COUNT", "") + "<Computer><IP_Address>10.0.0.2</IP_Address></Computer>"
             + Bios("after the computers", "x"))},
        {"mismatched tag", Alone(Bios("stored first", "x") + "<BIOS><Name>y</Name></BIOSX>")},
        {"cut off", Alone("").chopped(Tail.size()) + Bios("stored first", "x") + "<BIOS><Name>y"},
        {"undeclared entity", Alone(Bios("e", "&nowhere;"))},
        {"end of CDATA in text", Alone(Bios("e", "a]]>b"))},
        {"escape byte", Alone(Bios("e", "a\x1b" "b"))},
        {"NUL byte", Alone(Bios("e", QByteArray("a\0b", 3)))},
        {"invalid UTF-8", Alone(Bios("e", "a\xc3(b"))},
        {"unquoted attribute", Alone("<BIOS no=1><Name>x</Name></BIOS>")},
        {"second document element", Alone(Bios("first", "x")) + "<config/>"},
        {"empty file", ""},
        {"document type inside a record", Alone(Bios("first", "x") + Bios("type", "<!DOCTYPE config>"))},
        {"entity names with two hyphens",
         "<?xml version=\"1.0\"?><!DOCTYPE config SYSTEM \"inventory.dtd\"><config>" + Bios("first", "x")
             + "<BIOS><Name>second</Name><Caption>&a--b;</Caption><Version>&c---;</Version></BIOS></config>"},
        {"an entity name with three hyphens in a record",
         "<?xml version=\"1.0\"?><!DOCTYPE config SYSTEM \"inventory.dtd\"><config>" + Bios("first", "x")
             + "<BIOS>&c---;<Name>second</Name></BIOS></config>"},
        {"document type between records", Alone(Bios("first", "x") + "<!DOCTYPE config>" + Bios("second", "y"))},
        {"a long file with a prefixed name near its end",
         LongFile(300, "<Drivers><p:Name xmlns:p=\"urn:x\">prefixed</p:Name><Name>late</Name></Drivers>"
                       "<Drivers><Name>last</Name></Drivers>")},
        {"a long file with a fault near its end", LongFile(300, "<Drivers><Name>late</Name></Driver>")},
    };
}

// A stored line as it stands in the golden file: backslashes and characters that do not print
// as "\x{hex}".
QString Escaped(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        // A backslash is escaped too, so a "\x{" in the golden file always stands for an escape.
        // Surrogates pass through unchanged, because neither half of a pair prints alone. The hex
        // is lower case and unpadded, so a carriage return becomes "\x{d}".
        if (c == QLatin1Char('\\') || (!c.isPrint() && !c.isSurrogate()))
            escaped += QStringLiteral("\\x{%1}").arg(c.unicode(), 0, 16);
        else
            escaped += c;
    }
    return escaped;
}

class InventoryFileRowsTest : public qmtest::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
        // The connection is opened only after createInventoryDatabase, once the database exists.
        connection.open(qmtest::TestDbSettings(QStringLiteral("zelvar_db")));
    }

    void TearDown() override
    {
        // Closed before the base class tears the database down.
        connection.close();
        DatabaseTest::TearDown();
    }

    // Stores the document as a file for a new computer row; what is stored then, line by line.
    QStringList store(const QByteArray &document, int computerId)
    {
        // Placeholder values ("before", "nobody", 9 CPUs) let the stored row show which columns
        // the writer overwrote and which it left alone.
        db->exec(QStringLiteral("insert into zelvar_db.computer (__id,_ip,_computer_name,_current_username,_method,"
                                "_status,_cpu_number) values (%1,'10.0.0.1','before','nobody','tcp',1,9)")
                     .arg(computerId));
        const QString path = folder.filePath(QStringLiteral("inventory.xml"));
        QFile file(path);
        // Truncate, since every store reuses this path and a shorter document must not keep the
        // tail of a longer one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(document);
        file.close();
        QStringList stored;
        try {
            DbQuery query(&connection);
            // Constructing the writer does the storing. A thrown std::exception becomes a
            // "failure|" line placed before the rows, so a failing case still lists whatever was
            // stored for its computer.
            InventoryWriter(path, computerId, query);
        } catch (const std::exception &e) {
            stored.append(QStringLiteral("failure|") + QString::fromUtf8(e.what()));
        }
        // quote() keeps a NULL apart from an empty or blank text in the line.
        stored += db->rows(QStringLiteral("select 'computer',quote(_current_username),quote(_computer_name),_cpu_number,"
                                          "_physical_total_memory,_physical_used_slot,_physical_slot,_hd_number,"
                                          "_hd_space,_hd_freespace from zelvar_db.computer where __id=%1")
                               .arg(computerId));
        // The columns come from each table's row statement, so a column added there shows up in
        // the stored lines with no change here. The order by __id keeps the lines in one fixed
        // order.
        for (const QString &table : InventoryTableList(true)) {
            QStringList columns{QStringLiteral("'%1'").arg(table)};
            for (const InventoryStatementColumn &column : InventoryRowStatement::ForTable(table)->columns())
                columns.append(QStringLiteral("quote(%1)").arg(column.column));
            columns.append(QStringLiteral("_mostupdate"));
            stored += db->rows(QStringLiteral("select %1 from zelvar_db.%2 where _computer_id=%3 order by __id")
                                   .arg(columns.join(QLatin1Char(',')), table)
                                   .arg(computerId));
        }
        // Each line is escaped on its own, so control characters and line ends inside a value
        // cannot split a stored line in the golden file.
        for (QString &line : stored)
            line = Escaped(line);
        return stored;
    }

    QTemporaryDir folder;
    // Opened in SetUp with the zelvar_db settings, and handed to each DbQuery that the writer
    // stores through.
    DbConnection connection;
};

// The golden file: "== <case>" and the lines stored for it.
QMap<QString, QStringList> ReadGolden()
{
    QMap<QString, QStringList> golden;
    QFile file(GoldenPath);
    // Without a golden file the map is empty. Every case then fails its comparison, but
    // QUILLMARK_UPDATE_GOLDEN can still write the file from scratch.
    if (!file.open(QIODevice::ReadOnly))
        return golden;
    QString current;
    // SkipEmptyParts drops empty lines, so a case that stored nothing writes one empty line that
    // reads back as an empty list. Lines before any "== " header collect under an empty name.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("== ")))
            current = line.mid(3);
        else
            golden[current].append(line);
    }
    return golden;
}

} // namespace

TEST_F(InventoryFileRowsTest, EachDocumentStoresTheGoldenRows)
{
    const QMap<QString, QStringList> golden = ReadGolden();
    QByteArray written;
    // Every store takes a fresh id above 100, so the rows of earlier stores never match a later
    // where _computer_id.
    int computerId = 100;
    for (const Case &c : Cases()) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        // The first store has the marker simply removed.
        const QStringList stored = store(QByteArray(c.document).replace("{dtd}", ""), ++computerId);
        // What was stored is collected for every case, in order, whether or not it matches, so an
        // update writes exactly this run's rows.
        written += "== " + name.toUtf8() + '\n' + stored.join(QLatin1Char('\n')).toUtf8() + '\n';
        EXPECT_EQ(stored, golden.value(name));
        if (c.document.contains("{dtd}")) {
            // The second store, with a declared entity, is compared with the first store rather
            // than with the golden lines. Together with the check above, both stores must match
            // the golden rows.
            EXPECT_EQ(store(QByteArray(c.document).replace("{dtd}", DeclaringType), ++computerId), stored);
        }
    }
    // The file is rewritten only after every case has run, and the comparisons above still report
    // their differences in this run.
    if (qEnvironmentVariableIsSet("QUILLMARK_UPDATE_GOLDEN")) {
        QFile file(GoldenPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(written);
    }
}
