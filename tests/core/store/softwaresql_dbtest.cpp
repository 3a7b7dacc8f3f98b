// The software bookkeeping helpers against the real server, driven the way the software
// refresh drives them: generations turn over, new products are added, and every product's
// used-licence count is the number of current mappings of its name and version.

#include "core/store/softwaresql.h"
#include "support/testdb.h"

using namespace qm;
using qmtest::DatabaseTest;

namespace {

// One installed-software row as the refresh helper below consumes it. An empty version is allowed,
// as Tool's row shows.
struct Installed
{
    int computer;
    QString name;
    QString version;
    QString publisher;
};

// Each test gets a fresh inventory database; the product and mapping tables start empty unless a
// test fills them.
class SoftwareSqlTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
    }

    // One refresh over the installed-software rows, step by step as the refresh runs it.
    void refresh(const QList<Installed> &installed)
    {
        // The order matters. The previous generation 0 is dropped before generation 1 is renamed
        // to 0, so at most two generations exist. Used counts are zeroed before the loop, so a
        // product that no listed row names ends at 0.
        DbConnection &connection = mainConnection();
        DeleteSoftwareMappingsByGeneration(connection, 0);
        SwitchSoftwareMappingGeneration(connection, 0, 1);
        ResetUsedLicenseCounts(connection);
        for (const Installed &row : installed) {
            // A product missing by exact name and version is added with 0 available licences and
            // the row's publisher.
            if (!SoftwareProductExists(connection, row.name, row.version))
                AddSoftwareInventoryRow(connection, row.name, row.version, row.publisher, 0);
            InsertComputerSoftwareMapping(connection, row.computer,
                                          GetSoftwareProductId(connection, row.name, row.version));
            // The count is taken after this row's mapping is inserted, so the last row of a
            // product leaves its final count.
            SetUsedLicenseCount(connection, row.name, row.version,
                                CountSoftwareInstallations(connection, row.name, row.version));
        }
    }

    // Every product as "name|version|publisher|available|used", in id order.
    QStringList products()
    {
        // Every product as "name|version|publisher|available|used", in id order.
        return db->rows("SELECT _DisplayName,_DisplayVersion,_Publisher,_no_of_available_license,_no_of_used_license "
                        "FROM zelvar_db.software_inventory ORDER BY __id");
    }
    // Every mapping as "computer/product/generation", ordered.
    QString mappings()
    {
        // Every mapping as "computer/product/generation", ordered by generation, then computer,
        // then product.
        return db->column("SELECT CONCAT(_computer_id,'/',_software_inventory_id,'/',_mostupdate) FROM "
                          "zelvar_db.computer_software_mapping ORDER BY _mostupdate,_computer_id,_software_inventory_id")
            .join(QLatin1Char(' '));
    }
    // Counts the error lines written to the system log; the helpers that write data report
    // failures there.
    int errorCount() const { return int(systemLogText().count(QLatin1String("[ERROR] ERR : "))); }
};

const QString kTricky = QStringLiteral("x\" OR \"1\"=\"1");
// A version ending in a backslash could escape the closing quote of a literal built by plain
// concatenation.
const QString kTrickyVersion = QStringLiteral("2\\");

} // namespace

TEST_F(SoftwareSqlTest, ThreeComputersGiveSharedCountsPerNameAndVersion)
{
    // Two rows of one product (the table has no unique index): they share one count.
    db->exec("INSERT INTO zelvar_db.software_inventory (_DisplayName,_DisplayVersion,_Publisher,"
             "_no_of_available_license,_no_of_used_license) VALUES ('Editor','1.0','Ink',5,9),('Editor','1.0','Ink',2,9)");
    const QList<Installed> installed = {
        {1, "Editor", "1.0", "Ink"},   {1, "Viewer", "2", "Ink"},        {2, "Editor", "1.0", "Ink"},
        {2, "Tool", "", "Forge"},      {3, "Editor", "1.0", "Ink"},      {3, "Viewer", "2", "Ink"},
        {3, kTricky, kTrickyVersion, "Evil"},
    };
    // Products are added in first-seen order, giving Viewer id 3, Tool id 4 and the tricky product
    // id 5.
    refresh(installed);

    // Both Editor rows receive the same used count of 3, although every Editor mapping goes to id
    // 1. Their separate available counts, 5 and 2, are kept.
    EXPECT_EQ(products(), (QStringList{
                              "Editor|1.0|Ink|5|3",
                              "Editor|1.0|Ink|2|3",
                              "Viewer|2|Ink|0|2",
                              "Tool||Forge|0|1",
                              kTricky + "|" + kTrickyVersion + "|Evil|0|1",
                          }));
    EXPECT_EQ(db->value("SELECT COUNT(*) FROM zelvar_db.software_inventory WHERE _DisplayVersion IS NULL"), "0");
    // Each Editor mapping points at product 1, the first of the two duplicate rows.
    EXPECT_EQ(mappings(), "1/1/1 1/3/1 2/1/1 2/4/1 3/1/1 3/3/1 3/5/1");

    EXPECT_TRUE(SoftwareProductExists(mainConnection(), kTricky, kTrickyVersion));
    // The match is exact: "2" does not find the product stored with version "2\".
    EXPECT_FALSE(SoftwareProductExists(mainConnection(), kTricky, QStringLiteral("2")));
    // A null QString version finds Tool, which was stored with an empty version (no NULL versions
    // exist, as checked above).
    EXPECT_EQ(GetSoftwareProductId(mainConnection(), QStringLiteral("Tool"), QString()), 4);
    EXPECT_EQ(CountSoftwareInstallations(mainConnection(), QStringLiteral("Editor"), QStringLiteral("1.0")), 3);

    // The next refresh: computer 2 is gone. The last refresh's mappings become generation 0.
    QList<Installed> next = installed;
    next.removeIf([](const Installed &row) { return row.computer == 2; });
    refresh(next);
    // Editor drops from 3 to 2 and Tool to 0, because counts are reset and only products still
    // listed are counted again.
    EXPECT_EQ(products(), (QStringList{
                              "Editor|1.0|Ink|5|2",
                              "Editor|1.0|Ink|2|2",
                              "Viewer|2|Ink|0|2",
                              "Tool||Forge|0|0",
                              kTricky + "|" + kTrickyVersion + "|Evil|0|1",
                          }));
    // Computer 2's mappings survive as generation 0; only the new generation 1 lacks them.
    EXPECT_EQ(mappings(), "1/1/0 1/3/0 2/1/0 2/4/0 3/1/0 3/3/0 3/5/0 1/1/1 1/3/1 3/1/1 3/3/1 3/5/1");
    EXPECT_EQ(errorCount(), 0);
}

// On empty tables the readers answer false, 0 and 0 rather than failing.
TEST_F(SoftwareSqlTest, ReadersOnAnEmptyTableAndGenerationEdges)
{
    EXPECT_FALSE(SoftwareProductExists(mainConnection(), QStringLiteral("Editor"), QStringLiteral("1.0")));
    EXPECT_EQ(GetSoftwareProductId(mainConnection(), QStringLiteral("Editor"), QStringLiteral("1.0")), 0);
    EXPECT_EQ(CountSoftwareInstallations(mainConnection(), QStringLiteral("Editor"), QStringLiteral("1.0")), 0);

    db->exec("INSERT INTO zelvar_db.computer_software_mapping (_computer_id,_software_inventory_id,_mostupdate) "
             "VALUES (1,1,0),(1,1,1),(2,1,0),(2,1,1)");
    // Only computer 1's generation-1 mapping goes; its generation-0 row and both of computer 2's
    // stay.
    DeleteComputerSoftwareMappings(mainConnection(), 1, 1);
    EXPECT_EQ(mappings(), "1/1/0 2/1/0 2/1/1");

    DeleteSoftwareMappingsByGeneration(mainConnection(), 1);
    SwitchSoftwareMappingGeneration(mainConnection(), 0, 1);   // nothing of generation 1 is left: no change
    EXPECT_EQ(mappings(), "1/1/0 2/1/0");
    // Switching 1 to 0 renames every remaining generation-0 row to 1.
    SwitchSoftwareMappingGeneration(mainConnection(), 1, 0);
    EXPECT_EQ(mappings(), "1/1/1 2/1/1");
    EXPECT_EQ(errorCount(), 0);
}

// With the products table gone, the three writers return normally and log their failures, while
// the three readers throw DbError. No message box is shown either way.
TEST_F(SoftwareSqlTest, WritersLogTheirFailuresAndReadersRaiseThem)
{
    db->exec("DROP TABLE zelvar_db.software_inventory");
    AddSoftwareInventoryRow(mainConnection(), QStringLiteral("Editor"), QStringLiteral("1.0"), QStringLiteral("Ink"), 0);
    SetUsedLicenseCount(mainConnection(), QStringLiteral("Editor"), QStringLiteral("1.0"), 3);
    ResetUsedLicenseCounts(mainConnection());
    EXPECT_EQ(errorCount(), 3);
    EXPECT_TRUE(systemLogText().contains("[ERROR] ERR : Table 'zelvar_db.software_inventory' doesn't exist"));
    EXPECT_THROW(SoftwareProductExists(mainConnection(), QStringLiteral("Editor"), QStringLiteral("1.0")), DbError);
    EXPECT_THROW(GetSoftwareProductId(mainConnection(), QStringLiteral("Editor"), QStringLiteral("1.0")), DbError);
    EXPECT_THROW(CountSoftwareInstallations(mainConnection(), QStringLiteral("Editor"), QStringLiteral("1.0")), DbError);
    EXPECT_TRUE(boxes->boxes.isEmpty());
}
