// Reading an inventory file element by element gives each wanted element what a parse of the
// whole file gives it, and fails as that parse fails. Reading it ahead of its store on a thread
// of its own hands over what reading it in hand visits, in its order and with its fault, and
// goes no further ahead than its limit.

#include "collect/inventory/inventoryfile.h"
#include "collect/inventory/inventoryreadahead.h"
#include "collect/inventory/inventoryrecords.h"

#include "support/specialfiles.h"
#include "support/qstringprint.h"
#include "support/testsupport.h"

#include <QDomDocument>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <stdexcept>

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
        qmtest::WriteFile(path, content);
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

bool AnyName(QStringView)
{
    return true;
}

// `records` BIOS records after a Computer element, then `tail`.
QByteArray Records(int records, const QByteArray &tail = "</config>")
{
    QByteArray content = "<config><Computer><Computer_Name>PC</Computer_Name></Computer>";
    for (int i = 0; i < records; ++i)
        content += "<BIOS no=\"" + QByteArray::number(i) + "\"><Caption>bios " + QByteArray::number(i)
                   + "</Caption><Version/></BIOS>";
    return content + tail;
}

// What a file gives, element by element, and the message of its fault ("" when none).
struct Outcome
{
    QList<QStringList> readings;
    QString failure;
};

Outcome InHand(const QString &path)
{
    Outcome outcome;
    try {
        ReadInventoryElements(path, AnyName,
                              [&outcome](const InventoryElement &e) { outcome.readings.append(Reading(e)); });
    } catch (const std::runtime_error &e) {
        outcome.failure = QString::fromStdString(e.what());
    }
    return outcome;
}

Outcome Ahead(const QString &path, qsizetype limit)
{
    Outcome outcome;
    try {
        InventoryReadAhead<QStringList> ahead(path, AnyName, Reading, limit);
        while (const QStringList *reading = ahead.next())
            outcome.readings.append(*reading);
    } catch (const std::runtime_error &e) {
        outcome.failure = QString::fromStdString(e.what());
    }
    return outcome;
}

TEST_F(InventoryFileTest, ReadAheadHandsOverWhatReadingInHandVisitsWithItsFault)
{
    const struct
    {
        const char *what;
        QByteArray content;
    } cases[] = {
        {"many chunks", Records(1000)},
        {"no record", "<config/>"},
        {"cut short after 300 records", Records(300, "<BIOS><Caption>last")},
        {"a fault after 150 records, read again by the pull parser",
         Records(150, "<BIOS><Caption>&undeclared;</Caption></BIOS></config>")},
    };
    for (const auto &c : cases) {
        for (const qsizetype limit : {qsizetype(1), InventoryReadAheadChars}) {
            SCOPED_TRACE(std::string(c.what) + ", limit " + std::to_string(limit));
            const QString path = write(c.content);
            const Outcome expected = InHand(path);
            const Outcome outcome = Ahead(path, limit);
            EXPECT_EQ(outcome.readings, expected.readings);
            EXPECT_EQ(outcome.failure, expected.failure);
        }
    }
    // The cases read something worth comparing.
    EXPECT_EQ(InHand(write(Records(1000))).readings.size(), 1001);
    const Outcome cut = InHand(write(Records(300, "<BIOS>")));
    EXPECT_EQ(cut.readings.size(), 301);
    EXPECT_FALSE(cut.failure.isEmpty());
    // A file that cannot be opened fails at the first element.
    const Outcome missing = Ahead(folder.filePath(QStringLiteral("missing.xml")), InventoryReadAheadChars);
    EXPECT_TRUE(missing.readings.isEmpty());
    EXPECT_TRUE(missing.failure.startsWith(QLatin1String("Cannot open "))) << missing.failure.toStdString();
}

TEST_F(InventoryFileTest, ReadAheadRaisesWhatMakingAnElementThrowsAfterTheElementsBeforeIt)
{
    InventoryReadAhead<QStringList> ahead(write(Records(200)), AnyName, [](const InventoryElement &element) {
        const QStringList reading = Reading(element);
        if (reading.contains(QLatin1String("Caption=bios 150")))
            throw std::runtime_error("cannot make it");
        return reading;
    });
    int taken = 0;
    try {
        while (ahead.next())
            ++taken;
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "cannot make it");
    }
    // The Computer element and BIOS records 0 to 149.
    EXPECT_EQ(taken, 151);
}

TEST_F(InventoryFileTest, ReadAheadGoesNoFurtherThanItsLimitAndStopsWhenItsOwnerGoesAway)
{
    const QString path = write(Records(5000));
    std::atomic<int> made = 0;
    const auto counted = [&made](const InventoryElement &element) {
        ++made;
        return Reading(element);
    };
    {
        // A limit that one chunk of elements fills: the reading waits with the next one.
        InventoryReadAhead<QStringList> ahead(path, AnyName, counted, 1);
        for (int i = 0; i < 1000 && made < 128; ++i)
            QThread::msleep(10);
        QThread::msleep(50);
        EXPECT_EQ(made, 128);
        ASSERT_NE(ahead.next(), nullptr);
        EXPECT_EQ(*ahead.next(), Reading(InventoryElement{QStringLiteral("BIOS"),
                                                          {{QStringLiteral("Caption"), QStringLiteral("bios 0")},
                                                           {QStringLiteral("Version"), QString()}}}));
        // Going away now ends the reading that waits, without reading the file to its end.
    }
    EXPECT_LT(made, 5001);

    // And before anything was taken, however far the reading is.
    made = 0;
    {
        InventoryReadAhead<QStringList> ahead(path, AnyName, counted);
    }
    EXPECT_LE(made, 5001);
}

} // namespace
