// The software products' store against the server: the product and computer lists, the hand
// writes with texts that hold quotes, the deletion of a product with both generations of its
// mappings in one transaction, and the product dialog's input check.

#include "core/store/softwareproducts.h"
#include "core/store/softwarerefresh.h"
#include "support/testdb.h"

#include <ostream>

#include "support/qstringprint.h"

namespace {

using namespace qm;

// Every test starts from a fresh inventory database holding three computers. The later
// expectations read them as ids 1, 2 and 3 in insert order, so reordering this insert changes
// every expected computer list.
class SoftwareProductsTest : public qmtest::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
        db->exec(QStringLiteral("INSERT INTO zelvar_db.computer (_ip,_computer_name) VALUES "
                                "(\"10.0.0.1\",\" PC-A \"),(\"10.0.0.2\",\"PC-B\"),(\"10.0.0.3\",\"PC-C\")"));
    }
    // Adds one installed-software row with the publisher fixed to "P". Name and version pass
    // through SqlQuote, so quotes and backslashes in them reach the server as text. The generation
    // goes into _mostupdate: the default 1 is what the refresh counts, and 0 is an older scan that
    // it ignores.
    void install(int computer, const QString &name, const QString &version, int generation = 1)
    {
        db->exec(QStringLiteral("INSERT INTO zelvar_db.ci_installedsoftwares "
                                "(_computer_id,_DisplayName,_DisplayVersion,_Publisher,_mostupdate) "
                                "VALUES (%1,%2,%3,\"P\",%4)")
                     .arg(computer)
                     .arg(SqlQuote(name), SqlQuote(version))
                     .arg(generation));
    }
    static QStringList texts(const ListRows &rows)
    {
        QStringList out;
        for (const ListRow &row : rows)
            out << (QStringList{row.caption} + row.subItems).join(QLatin1Char('|'));
        return out;
    }
    DbConnection &conn() { return mainConnection(); }
};

// Each product row is id, name, version, publisher, available and used. Blanks around " Zeta " and
// "1 " are trimmed, a NULL publisher shows as empty, and a negative available count is listed as
// stored.
TEST_F(SoftwareProductsTest, ProductRowsAreTrimmedInServerOrder)
{
    db->exec(QStringLiteral("INSERT INTO zelvar_db.software_inventory (_DisplayName,_DisplayVersion,_Publisher,"
                            "_no_of_available_license,_no_of_used_license) VALUES "
                            "(\" Zeta \",\"1 \",NULL,3,0),(\"Alpha\",\"2\",\"Pub\",-1,7)"));
    // Zeta (id 1) comes before Alpha (id 2) although Alpha sorts first alphabetically: the rows
    // keep the server's order, not a sort by name.
    EXPECT_EQ(texts(LoadSoftwareProductRows(conn())), (QStringList{"1|Zeta|1||3|0", "2|Alpha|2|Pub|-1|7"}));
}

TEST_F(SoftwareProductsTest, HandAddedProductWithQuotesRoundTripsAndIsCountedByTheNextRefresh)
{
    // The name mixes double quotes, a backslash and a single quote. The version is shaped to close
    // a double-quoted literal and append an always-true test.
    const QString name = QStringLiteral("Say \"hi\" \\ 'there'");
    const QString version = QStringLiteral("1\" OR \"1\"=\"1");
    // Hand-added products start with 0 used licences whatever the available count. The second one
    // shows an empty QString publisher coming back as an empty field.
    InsertSoftwareProduct(conn(), name, version, QStringLiteral("AT&T \"x\""), 4);
    InsertSoftwareProduct(conn(), QStringLiteral("Other"), QStringLiteral("1"), QString(), 0);
    EXPECT_EQ(db->rows(QStringLiteral("SELECT _DisplayName,_DisplayVersion,_Publisher,_no_of_available_license,"
                                      "_no_of_used_license FROM zelvar_db.software_inventory ORDER BY __id")),
              (QStringList{name + "|" + version + "|AT&T \"x\"|4|0", "Other|1||0|0"}));

    // Installed on two computers (once in an older scan too): the list of PCs and the count.
    install(1, name, version);
    // Computers 1 and 3 have the product in the current scan; computer 2 only has it in generation
    // 0, so it must not appear in the PC list or the count.
    install(3, name, version);
    install(2, name, version, 0);
    install(2, QStringLiteral("Other"), QStringLiteral("1"));
    EXPECT_EQ(texts(LoadComputersOfProductRows(conn(), name, version)), (QStringList{"1|PC-A|10.0.0.1", "3|PC-C|10.0.0.3"}));
    // The version's quote cannot widen the match to every row.
    EXPECT_EQ(texts(LoadComputersOfProductRows(conn(), QStringLiteral("Other"), QStringLiteral("1\" OR \"1\"=\"1"))),
              QStringList());
    // After the refresh, the quoted product counts 2 used (computers 1 and 3) and Other counts 1.
    // The available counts 4 and 0 entered by hand are left untouched.
    RebuildSoftwareInventorySetBased(conn());
    EXPECT_EQ(db->rows(QStringLiteral("SELECT _no_of_available_license,_no_of_used_license "
                                      "FROM zelvar_db.software_inventory ORDER BY __id")),
              (QStringList{"4|2", "0|1"}));

    // The available count is replaced, not adjusted: 4 becomes -3, not 1, and a negative value is
    // stored as given.
    UpdateAvailableLicenses(conn(), 1, -3);
    EXPECT_EQ(db->value(QStringLiteral("SELECT _no_of_available_license FROM zelvar_db.software_inventory "
                                       "WHERE __id=1")),
              "-3");
}

TEST_F(SoftwareProductsTest, DeleteRemovesTheProductAndBothGenerationsOfItsMappings)
{
    install(1, QStringLiteral("Gone"), QStringLiteral("1"));
    install(2, QStringLiteral("Kept"), QStringLiteral("1"));
    RebuildSoftwareInventorySetBased(conn());
    // The second refresh turns the first refresh's mappings into generation 0 and writes a new
    // generation 1. The delete must therefore clear two rows per computer of the product.
    RebuildSoftwareInventorySetBased(conn());   // generation 0 and 1 of every mapping
    const QString gone = db->value(QStringLiteral("SELECT __id FROM zelvar_db.software_inventory "
                                                  "WHERE _DisplayName=\"Gone\""));
    DeleteSoftwareProduct(conn(), gone.toInt());
    EXPECT_EQ(db->column(QStringLiteral("SELECT _DisplayName FROM zelvar_db.software_inventory")), QStringList{"Kept"});
    // Only Kept's mappings survive, on computer 2 in both generations, so the delete matched on
    // the product id alone, not on a generation.
    EXPECT_EQ(db->rows(QStringLiteral("SELECT _mostupdate,_computer_id FROM zelvar_db.computer_software_mapping "
                                      "ORDER BY 1,2")),
              (QStringList{"0|2", "1|2"}));
}

TEST_F(SoftwareProductsTest, DeleteIsAllOrNothing)
{
    install(1, QStringLiteral("Gone"), QStringLiteral("1"));
    RebuildSoftwareInventorySetBased(conn());
    db->exec(QStringLiteral("CREATE TRIGGER zelvar_db.refuse_mapping_delete BEFORE DELETE ON "
                            "zelvar_db.computer_software_mapping FOR EACH ROW "
                            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'mapping delete refused'"));
    // The refused mapping delete also leaves the product row in place. Both deletes therefore fail
    // or succeed together.
    EXPECT_THROW(DeleteSoftwareProduct(conn(), 1), DbError);
    EXPECT_EQ(db->value(QStringLiteral("SELECT COUNT(*) FROM zelvar_db.software_inventory")), "1");
    EXPECT_EQ(db->value(QStringLiteral("SELECT COUNT(*) FROM zelvar_db.computer_software_mapping")), "1");

    // A failing first statement leaves the second unrun.
    db->exec(QStringLiteral("DROP TRIGGER zelvar_db.refuse_mapping_delete"));
    db->exec(QStringLiteral("CREATE TRIGGER zelvar_db.refuse_product_delete BEFORE DELETE ON "
                            "zelvar_db.software_inventory FOR EACH ROW "
                            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'product delete refused'"));
    // With the product delete refused, the one mapping is still there afterwards.
    EXPECT_THROW(DeleteSoftwareProduct(conn(), 1), DbError);
    EXPECT_EQ(db->value(QStringLiteral("SELECT COUNT(*) FROM zelvar_db.computer_software_mapping")), "1");
}

// The name is checked before the count. A name of blanks only is accepted. The count must be a
// 32-bit signed integer: 2147483647 and -2147483648 pass, 2147483648 is one past the top and
// fails. A leading blank, a minus sign and "$1F" are accepted; empty, trailing letters and
// decimals are not.
TEST(SoftwareProductCheck, NameAndCountRules)
{
    const struct
    {
        const char *name, *available;
        ProductField field;
    } cases[] = {
        {"", "5", ProductField::Name},
        {"", "x", ProductField::Name},            // the name is checked first
        {"   ", "0", ProductField::None},         // blanks are a name
        {"Office", "-12", ProductField::None},
        {"Office", " 7", ProductField::None},
        {"Office", "$1F", ProductField::None},
        {"Office", "2147483647", ProductField::None},
        {"Office", "-2147483648", ProductField::None},
        {"Office", "2147483648", ProductField::Available},
        {"Office", "", ProductField::Available},
        {"Office", "12a", ProductField::Available},
        {"Office", "1.5", ProductField::Available},
    };
    for (const auto &c : cases) {
        const ProductCheck check = CheckSoftwareProduct(QString::fromLatin1(c.name), QString::fromLatin1(c.available));
        EXPECT_EQ(check.field, c.field) << c.name << " / " << c.available;
    }
    // Each failing field has its own fixed message, and an accepted input gives an empty message.
    EXPECT_EQ(CheckSoftwareProduct("", "1").message, "Software Name field is empty.");
    EXPECT_EQ(CheckSoftwareProduct("a", "b").message, "No of available licenses is invalid integer or empty.");
    EXPECT_EQ(CheckSoftwareProduct("a", "1").message, QString());
}

} // namespace
