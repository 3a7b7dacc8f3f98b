// The set-based software refresh against its oracle: the per-row walk over the distinct latest
// rows through the bookkeeping helpers, one statement per step, as the refresh was first
// written. Both run twice over the same installed software (the second time changed) from the
// same start; the products, counts and mappings must agree after each refresh.

#include "core/db/dbresult.h"
#include "core/store/softwarerefresh.h"
#include "core/store/softwaresql.h"
#include "support/testdb.h"

#include <QRegularExpression>
#include <ostream>

#include "support/qstringprint.h"

namespace {

using namespace qm;

struct Row
{
    int computer;
    const char *name, *version, *publisher;   // nullptr: NULL
    int generation;
};

QString Literal(const char *text)
{
    return text ? SqlQuote(QString::fromUtf8(text)) : QStringLiteral("NULL");
}

// Before the first refresh: two computers share a product, one lists a product under two
// publishers, names with quotes, backslashes and a 4-byte character, spellings that differ in
// case only, NULL and empty versions, an older generation that must not count, and a product
// added by hand that one computer has installed.
const Row kFirst[] = {
    {1, "Office", "1.0", "Larkspur", 1},      {2, "Office", "1.0", "Larkspur", 1},
    {1, "Viewer", "2", "Thistle", 1},          {1, "Viewer", "2", "Thistle Ltd", 1},
    {2, "Quote \"Q\"", "1", "AT&T <x>", 1},    {3, "Back\\slash", "1", "B", 1},
    {3, "Notes \xF0\x9D\x84\x9E", "3", "N", 1}, {2, "Same Name", "1", "S", 1},
    {3, "SAME NAME", "1", "S", 1},             {1, "NoVersion", nullptr, "P", 1},
    {2, "NoVersion", "", "P", 1},              {1, "Old Only", "9", "O", 0},
    {3, "Hand Added", "1.0", "Someone", 1},    {3, "Office", "1.0", "Larkspur", 0},
};
// Before the second: computer 2 loses Office, computer 4 appears, a new product comes in.
const Row kSecond[] = {
    {1, "Office", "1.0", "Larkspur", 1},   {4, "Office", "1.0", "Larkspur", 1},
    {1, "Viewer", "2", "Thistle", 1},       {2, "Quote \"Q\"", "1", "AT&T <x>", 1},
    {4, "Brand New", "0.1", "New", 1},      {1, "Office", "1.0", "Larkspur", 0},
};

class SoftwareRefreshTest : public qmtest::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
    }

    template <std::size_t N>
    void install(const Row (&rows)[N])
    {
        db->exec(QStringLiteral("DELETE FROM zelvar_db.ci_installedsoftwares"));
        for (const Row &row : rows)
            db->exec(QStringLiteral("INSERT INTO zelvar_db.ci_installedsoftwares "
                                    "(_computer_id,_DisplayName,_DisplayVersion,_Publisher,_mostupdate) "
                                    "VALUES (%1,%2,%3,%4,%5)")
                         .arg(row.computer)
                         .arg(Literal(row.name), Literal(row.version), Literal(row.publisher))
                         .arg(row.generation));
    }
    void startAfresh()
    {
        db->exec(QStringLiteral("DELETE FROM zelvar_db.software_inventory"));
        db->exec(QStringLiteral("DELETE FROM zelvar_db.computer_software_mapping"));
        db->exec(QStringLiteral("INSERT INTO zelvar_db.software_inventory "
                                "(_DisplayName,_DisplayVersion,_Publisher,_no_of_available_license) "
                                "VALUES (\"Hand Added\",\"1.0\",\"Me\",5),(\"Unused\",\"1\",\"Me\",2)"));
    }

    // The refresh as first written: the distinct rows one by one through the helpers.
    void perRowRefresh()
    {
        DbConnection &connection = mainConnection();
        DeleteSoftwareMappingsByGeneration(connection, 0);
        SwitchSoftwareMappingGeneration(connection, 0, 1);
        ResetUsedLicenseCounts(connection);
        DbResult rows = connection.query(QStringLiteral(
            "SELECT DISTINCT(CONCAT(_DisplayName,_DisplayVersion)),  ci_installedsoftwares._computer_id,"
            "ci_installedsoftwares._DisplayName,ci_installedsoftwares._DisplayVersion,ci_installedsoftwares._Publisher"
            "  FROM ci_installedsoftwares WHERE _mostupdate=1"));
        for (rows.first(); !rows.eof(); rows.next()) {
            const QString name = rows.value(QStringLiteral("_DisplayName"));
            const QString version = rows.value(QStringLiteral("_DisplayVersion"));
            if (!SoftwareProductExists(connection, name, version))
                AddSoftwareInventoryRow(connection, name, version, rows.value(QStringLiteral("_Publisher")), 0);
            InsertComputerSoftwareMapping(connection, int(rows.integer(QStringLiteral("_computer_id"))),
                                          GetSoftwareProductId(connection, name, version));
            SetUsedLicenseCount(connection, name, version, CountSoftwareInstallations(connection, name, version));
        }
    }

    // The tables in a form both refreshes must agree on: names compared as the collation does
    // (case aside), product ids by what they stand for.
    struct State
    {
        QStringList products, mappings, publishers;
    };
    State state()
    {
        State s;
        s.products = db->rows(QStringLiteral(
            "SELECT LOWER(_DisplayName),_DisplayVersion,_no_of_available_license,_no_of_used_license "
            "FROM zelvar_db.software_inventory ORDER BY 1,2,3,4"));
        s.mappings = db->rows(QStringLiteral(
            "SELECT m._mostupdate,m._computer_id,LOWER(p._DisplayName),p._DisplayVersion "
            "FROM zelvar_db.computer_software_mapping m JOIN zelvar_db.software_inventory p "
            "ON p.__id=m._software_inventory_id ORDER BY 1,2,3,4"));
        s.publishers = db->rows(QStringLiteral(
            "SELECT LOWER(_DisplayName),_DisplayVersion,_Publisher FROM zelvar_db.software_inventory ORDER BY 1,2,3"));
        return s;
    }
};

TEST_F(SoftwareRefreshTest, EndStateEqualsThePerRowWalkOverTwoRefreshes)
{
    startAfresh();
    install(kFirst);
    perRowRefresh();
    const State oracleFirst = state();
    install(kSecond);
    perRowRefresh();
    const State oracleSecond = state();

    startAfresh();
    install(kFirst);
    RebuildSoftwareInventorySetBased(mainConnection());
    const State first = state();
    install(kSecond);
    RebuildSoftwareInventorySetBased(mainConnection());
    const State second = state();

    EXPECT_EQ(first.products, oracleFirst.products);
    EXPECT_EQ(first.mappings, oracleFirst.mappings);
    EXPECT_EQ(second.products, oracleSecond.products);
    EXPECT_EQ(second.mappings, oracleSecond.mappings);
    // Where a product was found under two publishers the walk keeps whichever came first;
    // the set-based refresh keeps the smaller one. Everywhere else they agree.
    const auto withoutViewer = [](QStringList rows) {
        rows.removeIf([](const QString &row) { return row.startsWith(QStringLiteral("viewer|")); });
        return rows;
    };
    EXPECT_EQ(withoutViewer(second.publishers), withoutViewer(oracleSecond.publishers));
    EXPECT_TRUE(second.publishers.contains(QStringLiteral("viewer|2|Thistle")));

    // The facts themselves, after the second refresh.
    EXPECT_TRUE(second.products.contains(QStringLiteral("office|1.0|0|2")));        // computers 1 and 4
    EXPECT_TRUE(second.products.contains(QStringLiteral("hand added|1.0|5|0")));    // no longer installed
    EXPECT_TRUE(second.products.contains(QStringLiteral("quote \"q\"|1|0|1")));
    EXPECT_TRUE(second.products.contains(QStringLiteral("unused|1|2|0")));
    EXPECT_TRUE(first.products.contains(QStringLiteral("viewer|2|0|2")));           // two publishers, two mappings
    EXPECT_TRUE(first.products.contains(QStringLiteral("same name|1|0|2")));        // case aside, one product
    EXPECT_TRUE(first.products.contains(QStringLiteral("hand added|1.0|5|1")));
    EXPECT_FALSE(first.products.join(' ').contains(QStringLiteral("old only")));
    EXPECT_EQ(second.mappings.filter(QRegularExpression(QStringLiteral("^0\\|"))).size(),
              first.mappings.filter(QRegularExpression(QStringLiteral("^1\\|"))).size());
    EXPECT_EQ(db->value(QStringLiteral("SELECT _DisplayName FROM zelvar_db.software_inventory "
                                       "WHERE _DisplayName LIKE \"Notes%\"")),
              QString::fromUtf8("Notes \xF0\x9D\x84\x9E"));
}

TEST_F(SoftwareRefreshTest, GroupingStaysInMemoryAndTheSessionKeepsItsOwnLimits)
{
    const auto status = [&](const char *name) {
        return mainConnection()
            .query(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(QLatin1String(name)))
            .value(1)
            .toLongLong();
    };
    const auto limits = [&] {
        DbResult r = mainConnection().query(QStringLiteral("SELECT @@SESSION.tmp_table_size,@@SESSION.max_heap_table_size"));
        return r.value(0) + QLatin1Char('/') + r.value(1);
    };
    startAfresh();
    install(kFirst);
    // Limits so small that a few rows of three long texts would go to disk.
    mainConnection().execute(QStringLiteral("SET SESSION tmp_table_size=16384, max_heap_table_size=16384"));
    const qint64 inMemory = status("Created_tmp_tables"), onDisk = status("Created_tmp_disk_tables");
    RebuildSoftwareInventorySetBased(mainConnection());
    EXPECT_GT(status("Created_tmp_tables"), inMemory);
    EXPECT_EQ(status("Created_tmp_disk_tables"), onDisk);
    EXPECT_EQ(limits(), QStringLiteral("16384/16384"));

    // Also after a failure; and a session with more room keeps it.
    mainConnection().execute(QStringLiteral("SET SESSION tmp_table_size=1073741824, max_heap_table_size=1073741824"));
    db->exec(QStringLiteral("ALTER TABLE zelvar_db.software_inventory RENAME COLUMN _no_of_used_license TO used"));
    EXPECT_THROW(RebuildSoftwareInventorySetBased(mainConnection()), DbError);
    db->exec(QStringLiteral("ALTER TABLE zelvar_db.software_inventory RENAME COLUMN used TO _no_of_used_license"));
    EXPECT_EQ(limits(), QStringLiteral("1073741824/1073741824"));
}

TEST_F(SoftwareRefreshTest, FailureRollsEverythingBack)
{
    startAfresh();
    install(kFirst);
    RebuildSoftwareInventorySetBased(mainConnection());
    const State before = state();
    install(kSecond);
    // The last statement cannot run: the column it counts into is gone.
    db->exec(QStringLiteral("ALTER TABLE zelvar_db.software_inventory RENAME COLUMN _no_of_used_license TO used"));
    EXPECT_THROW(RebuildSoftwareInventorySetBased(mainConnection()), DbError);
    db->exec(QStringLiteral("ALTER TABLE zelvar_db.software_inventory RENAME COLUMN used TO _no_of_used_license"));
    const State after = state();
    EXPECT_EQ(after.products, before.products);
    EXPECT_EQ(after.mappings, before.mappings);
}

} // namespace
