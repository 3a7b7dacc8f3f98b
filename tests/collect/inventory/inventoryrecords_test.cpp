/*
 * Checks how elements of an inventory document become SQL text: ElementValue and RecordValues read
 * a child's text, ComputerUpdateStatement builds the computer row's update, and two builders give
 * the installed-software count and version update. Each builder takes Quote, so the expected
 * strings show texts in double quotes with backslash escapes. Cases run from tables, with the XML
 * or the bad value streamed into each failure message.
 */
#include "collect/inventory/inventoryrecords.h"
#include "core/db/dbconnection.h"

#include <QDomDocument>

#include <gtest/gtest.h>

using namespace qm;

namespace {

const SqlQuoter Quote = [](const QString &text) { return SqlQuote(text); };

QDomElement Parse(const QString &xml)
{
    static QDomDocument document;   // kept alive for the element handed out
    document = QDomDocument();
    // A parse failure is reported with its XML, but the empty document's element is still
    // returned, so the case goes on and fails on its own check too.
    EXPECT_TRUE(document.setContent(xml)) << xml.toStdString();
    return document.documentElement();
}

} // namespace

TEST(InventoryRecords, ValueRule)
{
    // Read from the root: entities and a lone CDATA section are decoded, blanks are kept, a
    // missing or differently cased child reads as empty, the first of two same-named children
    // wins, and a child mixing text with an element, comment or CDATA throws ElementValueError.
    const struct
    {
        const char *xml;
        const char *child;
        const char *value;   // nullptr: the read fails
    } cases[] = {
        {"<r><Name>abc</Name></r>", "Name", "abc"},
        {"<r><Name>  a b  </Name></r>", "Name", "  a b  "},
        {"<r><Name>a &amp; b&#10;c</Name></r>", "Name", "a & b\nc"},
        {"<r><Name><![CDATA[<x>]]></Name></r>", "Name", "<x>"},
        {"<r><Name/></r>", "Name", ""},
        {"<r><Other>x</Other></r>", "Name", ""},
        {"<r><name>x</name></r>", "Name", ""},
        {"<r><Name>first</Name><Name>second</Name></r>", "Name", "first"},
        {"<r><Name><b>x</b></Name></r>", "Name", nullptr},
        {"<r><Name>a<!-- c -->b</Name></r>", "Name", nullptr},
        {"<r><Name>a<![CDATA[x]]>b</Name></r>", "Name", nullptr},
    };
    // A record's values follow the same rule, each column from the child its property names.
    const InventoryRowStatement *bios = InventoryRowStatement::ForTable(QStringLiteral("ci_bios"));
    ASSERT_NE(bios, nullptr);
    const int caption = bios->propertyIndex(QStringLiteral("Caption"));
    for (const auto &c : cases) {
        const QDomElement record = Parse(QString::fromUtf8(c.xml));
        if (c.value) {
            EXPECT_EQ(ElementValue(record, QString::fromLatin1(c.child)), QString::fromUtf8(c.value)) << c.xml;
        } else {
            EXPECT_THROW(ElementValue(record, QString::fromLatin1(c.child)), ElementValueError) << c.xml;
        }
        // Renaming every Name tag to Caption turns each case into a ci_bios record, so
        // RecordValues must give the same value at the Caption column or throw for the same cases;
        // "<r><Other>x</Other></r>" thus gives an empty Caption.
        const QDomElement biosRecord =
            Parse(QString::fromUtf8(c.xml).replace(QLatin1String("Name>"), QLatin1String("Caption>")));
        if (c.value) {
            EXPECT_EQ(RecordValues(biosRecord, *bios).at(caption), QString::fromUtf8(c.value)) << c.xml;
        } else {
            EXPECT_THROW(RecordValues(biosRecord, *bios), ElementValueError) << c.xml;
        }
    }
}

TEST(InventoryRecords, ComputerUpdateQuotesTwoValuesAndTakesSevenNumbers)
{
    const QString full = QStringLiteral(
        "<Computer><Computer_Name>PC\"1</Computer_Name><IP_Address>10.0.0.9</IP_Address>"
        "<Current_Username>DOM\\bob</Current_Username><CPU_Number>2</CPU_Number>"
        "<Physical_Total_Memory>8589934592</Physical_Total_Memory><Physical_Used_Slot>2</Physical_Used_Slot>"
        "<Physical_Slot>4</Physical_Slot><Harddisk_Number>1</Harddisk_Number>"
        "<Harddisk_Space>512110190592</Harddisk_Space><Harddisk_Freespace>%1</Harddisk_Freespace></Computer>");
    // Only the user and the name are quoted, user first; IP_Address is not written, and computer
    // id 7 becomes the where clause.
    EXPECT_EQ(ComputerUpdateStatement(Parse(full.arg(QLatin1String("1234"))), 7, Quote),
              QStringLiteral("update computer set _current_username=\"DOM\\\\bob\",_computer_name=\"PC\\\"1\","
                             "_cpu_number=2,_physical_total_memory=8589934592,_physical_used_slot=2,_physical_slot=4,"
                             "_hd_number=1,_hd_space=512110190592,_hd_freespace=1234 where __id=7"));

    // A bare value that is no number: no update at all.
    for (const char *bad : {"", "0 where 1=1 -- ", "1,_status=0", "NULL", "12abc"})
        EXPECT_EQ(ComputerUpdateStatement(Parse(full.arg(QString::fromLatin1(bad))), 7, Quote), std::nullopt) << bad;
    // A Computer element with only a name lacks the numeric children, which read as empty, and an
    // empty numeric value refuses the whole update as above.
    EXPECT_EQ(ComputerUpdateStatement(Parse(QStringLiteral("<Computer><Computer_Name>x</Computer_Name></Computer>")),
                                      7, Quote),
              std::nullopt);
}

TEST(InventoryRecords, InstalledSoftwareStatements)
{
    // std::nullopt leaves the version condition out, while an empty QString (third case) still
    // adds _DisplayVersion="".
    EXPECT_EQ(InstalledSoftwareCountStatement(7, QStringLiteral("Editor"), std::nullopt, Quote),
              QStringLiteral("SELECT count(*) AS numOfRecord FROM ci_installedsoftwares WHERE _computer_id=7 "
                             "AND _mostupdate=1 AND _DisplayName=\"Editor\""));
    EXPECT_EQ(InstalledSoftwareCountStatement(7, QStringLiteral("Editor"), QStringLiteral("1.0"), Quote),
              QStringLiteral("SELECT count(*) AS numOfRecord FROM ci_installedsoftwares WHERE _computer_id=7 "
                             "AND _mostupdate=1 AND _DisplayName=\"Editor\" AND _DisplayVersion=\"1.0\""));
    EXPECT_EQ(InstalledSoftwareCountStatement(7, QStringLiteral("Editor"), QString(), Quote),
              QStringLiteral("SELECT count(*) AS numOfRecord FROM ci_installedsoftwares WHERE _computer_id=7 "
                             "AND _mostupdate=1 AND _DisplayName=\"Editor\" AND _DisplayVersion=\"\""));
    // Both the new version and the name are quoted, so the injected where clause stays inside the
    // string; the update only touches rows whose version is empty.
    EXPECT_EQ(InstalledSoftwareVersionStatement(7, QStringLiteral("Ed\"x"), QStringLiteral("x\" WHERE 1=1 -- "), Quote),
              QStringLiteral("UPDATE ci_installedsoftwares SET _DisplayVersion=\"x\\\" WHERE 1=1 -- \" WHERE "
                             "_computer_id=7 AND _mostupdate=1 AND _DisplayName=\"Ed\\\"x\" AND _DisplayVersion=\"\""));
}
