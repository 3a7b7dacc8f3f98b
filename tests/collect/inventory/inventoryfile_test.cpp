// Reading an inventory file element by element gives each wanted element what a parse of the
// whole file gives it, and fails as that parse fails.

#include "collect/inventory/inventoryfile.h"
#include "collect/inventory/inventoryrecords.h"

#include "support/specialfiles.h"
#include "support/qstringprint.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qm;

namespace {

// What the writer reads of an element: its name, and for each child element its name and
// the value it reads for that name ("!" when it refuses the content).
QStringList Reading(const InventoryElement &element)
{
    QStringList reading{element.name};
    for (const InventoryElement::Child &child : element.children) {
        QString value;
        try {
            value = QLatin1Char('=') + element.value(child.name);
        } catch (const ElementValueError &) {
            value = QStringLiteral("!");
        }
        reading.append(child.name + value);
    }
    return reading;
}

class InventoryFileTest : public ::testing::Test
{
protected:
    QString write(const QByteArray &content)
    {
        const QString path = folder.filePath(QStringLiteral("inventory.xml"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }

    // The wanted elements as the whole-document parse gives them.
    static QList<QStringList> WholeDocument(const QByteArray &content, const QStringList &wanted)
    {
        QDomDocument document;
        EXPECT_TRUE(document.setContent(content)) << content.constData();
        QList<QStringList> readings;
        for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            if (wanted.contains(e.tagName()))
                readings.append(Reading(ReadInventoryElement(e)));
        return readings;
    }

    QList<QStringList> Streamed(const QString &path, const QStringList &wanted)
    {
        QList<QStringList> readings;
        ReadInventoryElements(
            path, [&wanted](QStringView name) { return wanted.contains(name.toString()); },
            [&readings](const InventoryElement &element) { readings.append(Reading(element)); });
        return readings;
    }

    QTemporaryDir folder;
};

TEST_F(InventoryFileTest, EachWantedElementReadsAsInTheWholeDocument)
{
    const QStringList wanted{QStringLiteral("Computer"), QStringLiteral("BIOS"), QStringLiteral("Printer")};
    const QByteArray cases[] = {
        // Plain values, an empty and a missing one, blanks only, attributes, other elements.
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><config><Computer><IP_Address> 10.0.0.7 </IP_Address>"
        "<Computer_Name/><CPU_Number>   </CPU_Number></Computer><Other><BIOS><Caption>nested</Caption></BIOS></Other>"
        "<BIOS no=\"1\"><Caption>B &amp; &lt;1&gt; \xc3\xa9\xf0\x9f\x98\x80</Caption><Version>2</Version></BIOS>"
        "text<!-- a comment --><?pi data?><BIOS no=\"2\"><Caption>second</Caption></BIOS></config>",
        // CDATA, a comment or a nested element in a value, mixed content, line ends.
        "<config>\r\n  <Printer><Name><![CDATA[a <b> & c]]></Name><Port>x<!--c-->y</Port>"
        "<Driver><Inner>v</Inner></Driver><Location>line 1\nline 2</Location></Printer>\r\n</config>",
        // An internal entity, declared in the document type, and namespace prefixes as names.
        "<!DOCTYPE config [<!ENTITY maker \"Maker &amp; Sons\">]><config xmlns:p=\"urn:x\">"
        "<BIOS p:no=\"1\"><Manufacturer>&maker;</Manufacturer><p:Caption>prefixed</p:Caption></BIOS></config>",
        // Nothing wanted, and an empty document element.
        "<config><Keyboard><Caption>k</Caption></Keyboard></config>",
        "<config/>",
    };
    for (const QByteArray &content : cases) {
        SCOPED_TRACE(content.constData());
        EXPECT_EQ(Streamed(write(content), wanted), WholeDocument(content, wanted));
    }
    // The cases read something worth comparing.
    EXPECT_EQ(Streamed(write(cases[2]), wanted).value(0),
              (QStringList{QStringLiteral("BIOS"), QStringLiteral("Manufacturer=Maker & Sons"),
                           QStringLiteral("p:Caption=prefixed")}));
}

TEST_F(InventoryFileTest, AFileThatIsNoDocumentFailsAsTheWholeDocumentParseDoes)
{
    const QByteArray cases[] = {
        "",
        "<config><BIOS><Caption>one</Caption></BIOS><BIOS><Caption>two</Caption></BIO></config>",
        "<config><BIOS><Caption>&undeclared;</Caption></BIOS></config>",
        "<config><BIOS><Caption>one</Caption></BIOS>",
        "<config><BIOS><Caption>one</Caption></BIOS></config><second/>",
        "<!DOCTYPE config [<!ENTITY a \"&b;&b;\"><!ENTITY b \"&a;\">]><config><BIOS><Caption>&a;</Caption></BIOS></config>",
    };
    for (const QByteArray &content : cases) {
        SCOPED_TRACE(content.constData());
        QDomDocument document;
        QString message;
        int line = 0;
        int column = 0;
        ASSERT_FALSE(document.setContent(content, &message, &line, &column));
        const QString expected = QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
        const QString path = write(content);
        try {
            CheckInventoryFile(path);
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(QString::fromStdString(e.what()), expected);
        }
    }
    // The elements before the fault have been visited.
    int visited = 0;
    EXPECT_THROW(ReadInventoryElements(write(cases[1]), [](QStringView) { return true; },
                                       [&visited](const InventoryElement &) { ++visited; }),
                 std::runtime_error);
    EXPECT_EQ(visited, 1);
    EXPECT_THROW(CheckInventoryFile(folder.filePath(QStringLiteral("missing.xml"))), std::runtime_error);
}

TEST_F(InventoryFileTest, ADocumentNestedDeeperThanTheLimitIsRefused)
{
    // `depth` levels in all: the document element, the record, and value elements below it.
    const auto nested = [](const QByteArray &record, int depth) {
        return "<config><Computer><IP_Address>10.0.0.7</IP_Address></Computer><" + record + ">"
               + QByteArray("<v>").repeated(depth - 2) + "x" + QByteArray("</v>").repeated(depth - 2) + "</" + record
               + "></config>";
    };
    const QStringList wanted{QStringLiteral("Computer"), QStringLiteral("BIOS")};
    const struct
    {
        const char *what;
        QByteArray content;
        bool refused;
    } cases[] = {
        {"a wanted record 64 deep", nested("BIOS", 64), false},
        {"a wanted record 65 deep", nested("BIOS", 65), true},
        {"an element nobody wants 65 deep", nested("Other", 65), true},
        {"a record 100,000 deep", nested("BIOS", 100000), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = write(c.content);
        QStringList visited;
        try {
            ReadInventoryElements(path, [&wanted](QStringView name) { return wanted.contains(name.toString()); },
                                  [&visited](const InventoryElement &element) { visited.append(element.name); });
            EXPECT_FALSE(c.refused);
        } catch (const std::runtime_error &e) {
            EXPECT_TRUE(c.refused) << e.what();
            EXPECT_TRUE(QString::fromStdString(e.what()).startsWith(
                QLatin1String("The document is nested deeper than 64 elements. (line 1, column ")))
                << e.what();
        }
        // What came before the nesting was read; the deep element itself never reaches anyone.
        EXPECT_EQ(visited, c.refused ? QStringList{QStringLiteral("Computer")} : wanted);
    }
}

TEST_F(InventoryFileTest, ARecordThatCannotBeReadFailsTheFile)
{
    // An entity the reader cannot resolve (it may be declared in the external subset), named so
    // that the record cannot be carried over into a document of its own.
    const QString path = write("<?xml version=\"1.0\"?><!DOCTYPE config SYSTEM \"inventory.dtd\"><config>"
                               "<BIOS no=\"1\"><Caption>first</Caption></BIOS>"
                               "<BIOS no=\"2\"><Caption>&a--b;</Caption></BIOS>"
                               "<BIOS no=\"3\"><Caption>third</Caption></BIOS></config>");
    QStringList visited;
    EXPECT_THROW(ReadInventoryElements(path, [](QStringView) { return true; },
                                       [&visited](const InventoryElement &element) {
                                           visited.append(element.children.value(0).value);
                                       }),
                 std::runtime_error);
    EXPECT_EQ(visited, QStringList{QStringLiteral("first")});
}

TEST_F(InventoryFileTest, OnlyARegularFileIsRead)
{
    const QString target = write("<config><BIOS><Caption>b</Caption></BIOS></config>");
    const QString entries = folder.path() + QLatin1Char('/');
    for (const QString &name : qmtest::MakeSpecialEntries(entries, target)) {
        SCOPED_TRACE(name.toStdString());
        // A FIFO is refused without waiting for a writer.
        EXPECT_TRUE(qmtest::RunBesideFifo(entries + name, [&] {
            try {
                CheckInventoryFile(entries + name);
                return false;
            } catch (const std::runtime_error &) {
                return true;
            }
        }));
    }
    EXPECT_NO_THROW(CheckInventoryFile(target));
}

} // namespace
