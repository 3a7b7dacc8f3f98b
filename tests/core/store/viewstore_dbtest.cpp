// The statements of the all-computer views against the real server and the seeded inventory:
// the general view's rows and cells, its statement count, and the hardware view's rows,
// filters and filter values.

#include "core/store/allgeneralstore.h"
#include "core/store/allhardwarestore.h"
#include "support/testdb.h"
#include "support/viewseed.h"

#include <algorithm>
#include <ostream>

#include "support/qstringprint.h"

namespace {

using namespace qm;
using qmtest::DatabaseTest;

// Every category of the view shown.
CategoryShowFlags AllShown()
{
    // A show-flag array with every category set, so each category that has a column appears.
    CategoryShowFlags show{};
    show.fill(true);
    return show;
}

// Flattens a row to caption, ':', then the sub-items joined with '~'. The expected strings below
// use this form.
QStringList Texts(const ListRows &rows)
{
    QStringList texts;
    for (const ListRow &row : rows)
        texts << row.caption + QLatin1Char(':') + row.subItems.join(QLatin1Char('~'));
    return texts;
}

// Each test gets a fresh inventory database seeded with the view fixture: computers 1 to 4 and
// their scan records.
class ViewStoreTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
        qmtest::SeedViewDatabase(*db);
    }
    // The session's count of statements it has sent. Reading it is itself one statement, which the
    // cost lambda below subtracts.
    qint64 questions()
    {
        DbResult r = mainConnection().query(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"));
        return r.value(1).toLongLong();
    }
};

// PC-A's expected general row. Several records of one category share a cell joined with " | ", and
// disks read "letter:size", as in "C:10.0G | D:0".
const QString kPcA = QString::fromUtf8(
    "1:PC-A~10.0.0.1~Windows XP Professional 5.1.2600~SN-A~alice~Award BIOS  v1.2 ~Aldane Quadra X4 |  | Aldane Duo~"
    "5.00G~74.5G~C:10.0G | D:0~DVD-RW~~~Harrow MB-700~Plug and Play Monitor~AT&T <x> Graphics~Fennel Audio~Gigabit~");
// A computer with no records still gets a full row; its empty cells are "", " " or "0" depending
// on the column.
const QString kPcB = QStringLiteral("2:PC-B~10.0.0.2~ ~~~ ~~0~0~~~~~ ~~~~~");
const QString kPcC = QStringLiteral("3:PC-C~10.0.0.3~Windows 7 6.1~SN-C~carol~ ~Borel \"Q\" 8-Core~4.00G~0~~~~~ ~~~~~");
const QString kPcD = QString::fromUtf8(
    "4:Comma, Inc \"PC\"~10.0.0.4~Notes \xF0\x9D\x84\x9E OS 1~SN-D~dave~Marten A12~Aldane Duo~0~0~~~~~ ~~~~~");

TEST_F(ViewStoreTest, GeneralRowsFollowTheTreeWithTheCellRules)
{
    const ListRows rows = LoadAllGeneralRows(mainConnection(), qmtest::SeedTreeTexts(), AllShown());
    // The group, the unknown address and the address with a quote give no row; 10.0.0.1 stands twice.
    EXPECT_EQ(Texts(rows), (QStringList{kPcC, kPcA, kPcB, kPcA, kPcD}));
    // With every category shown the view has twenty captions.
    EXPECT_EQ(AllGeneralCaptions(AllShown()).size(), 1 + 5 + 14);
}

TEST_F(ViewStoreTest, ComputersWithAlikeRecordsKeepTheirOwnCells)
{
    // Neighbours whose records agree in all but one field, or in their place among the records.
    db->exec(QStringLiteral("INSERT INTO zelvar_db.computer (__id,_ip,_computer_name) VALUES "
                            "(11,\"10.1.0.11\",\"N1\"),(12,\"10.1.0.12\",\"N2\"),(13,\"10.1.0.13\",\"N3\")"));
    db->exec(QStringLiteral("INSERT INTO zelvar_db.ci_processor (_computer_id,_Name,_mostupdate) VALUES "
                            "(11,\"A\",1),(11,\"B\",1),(12,\"A\",1),(12,\"C\",1),(13,\"B\",1),(13,\"A\",1)"));
    db->exec(QStringLiteral("INSERT INTO zelvar_db.ci_bios (_computer_id,_Caption,_SMBIOSBIOSVersion,_mostupdate) VALUES "
                            "(11,\"Award\",\"2\",1),(12,\"Award\",\"1\",1),(13,\"Award1\",\"\",1)"));
    db->exec(QStringLiteral("INSERT INTO zelvar_db.ci_logicaldisk (_computer_id,_Name,_Size,_MediaType,_mostupdate) VALUES "
                            "(11,\"C:\",\"1073741824\",12,1),(12,\"C:\",\"2147483648\",12,1),(13,\"C:\",\"2147483648\",12,1)"));
    CategoryShowFlags show{};
    // Only three categories are shown, so each row has five fixed cells followed by these three.
    show[5] = show[6] = show[10] = true;   // BIOS, CPU, Logical Disk
    QStringList cells;
    for (const ListRow &row : LoadAllGeneralRows(mainConnection(), {"ALL PC", "10.1.0.11", "10.1.0.12", "10.1.0.13"}, show))
        cells << row.subItems.mid(5).join(QLatin1Char('~'));
    // BIOS is caption plus version ("Award1 " when the version is empty), and CPUs keep each
    // computer's own order. Sizes are scaled: 1073741824 bytes shows as 1.00G and 2147483648 as
    // 2.00G.
    EXPECT_EQ(cells, (QStringList{"Award 2~A | B~C:1.00G", "Award 1~A | C~C:2.00G", "Award1 ~B | A~C:2.00G"}));
}

TEST_F(ViewStoreTest, ClearingShowRemovesExactlyThatColumn)
{
    CategoryShowFlags show = AllShown();
    show[6] = false;   // CPU
    const QStringList captions = AllGeneralCaptions(show);
    EXPECT_FALSE(captions.contains(QStringLiteral("CPU")));
    EXPECT_EQ(captions.mid(5, 3), (QStringList{"Register User", "BIOS", "Memory"}));
    // A tree text with something after the address still yields exactly PC-A's row.
    const ListRows rows = LoadAllGeneralRows(mainConnection(), {"ALL PC", "10.0.0.1 [x]"}, show);
    ASSERT_EQ(rows.size(), 1u);
    // The expected cells are PC-A's row without its "1:" caption and without the CPU cell at index
    // 6.
    QStringList expected = kPcA.mid(2).split(QLatin1Char('~'));
    expected.removeAt(6);
    EXPECT_EQ(rows[0].subItems, expected);
    EXPECT_EQ(rows[0].subItems.size(), captions.size() - 1);

    // Categories without a column in this view change nothing, whatever their flags.
    CategoryShowFlags none{};
    // Flags 0, 1 and 21 have no column in this view, so only the six fixed captions remain, with
    // five cells per row.
    none[0] = none[1] = none[21] = true;
    EXPECT_EQ(AllGeneralCaptions(none).size(), 6);
    EXPECT_EQ(LoadAllGeneralRows(mainConnection(), {"ALL PC", "10.0.0.2"}, none)[0].subItems,
              (QStringList{"PC-B", "10.0.0.2", " ", "", ""}));
}

TEST_F(ViewStoreTest, GeneralLoadCostsTheSameStatementsForAnyTree)
{
    const auto cost = [&](const QStringList &tree) {
        const qint64 before = questions();
        LoadAllGeneralRows(mainConnection(), tree, AllShown());
        return questions() - before - 1;   // the status query itself counts once
    };
    // One statement each for addresses, computers and systems, then one per shown category: 17
    // whatever the tree's size.
    const qint64 small = cost({"ALL PC", "10.0.0.1"});
    const qint64 large = cost(qmtest::SeedTreeTexts() + qmtest::SeedTreeTexts());
    EXPECT_EQ(small, 3 + 14);   // addresses, computers, systems, one per shown category
    EXPECT_EQ(large, small);
    // A tree holding only "ALL PC" sends nothing and gives no rows.
    EXPECT_EQ(cost({"ALL PC"}), 0);
    EXPECT_TRUE(LoadAllGeneralRows(mainConnection(), {"ALL PC"}, AllShown()).empty());

    // The statements the benchmark times in the client are those a load sends, and they run.
    CategoryShowFlags show = AllShown();
    show[6] = false;
    const QStringList statements = AllGeneralStatements(mainConnection(), qmtest::SeedTreeTexts(), show);
    // Hiding CPU removes one statement, so the list holds 16, and each of them must run on the
    // server.
    EXPECT_EQ(statements.size(), small - 1);
    for (const QString &statement : statements)
        EXPECT_NO_THROW(mainConnection().query(statement)) << statement.toStdString();
    EXPECT_FALSE(statements.join(QLatin1Char('\n')).contains(QStringLiteral("ci_processor")));
    EXPECT_TRUE(AllGeneralStatements(mainConnection(), {"ALL PC"}, AllShown()).isEmpty());
}

TEST_F(ViewStoreTest, GeneralLoadFailureReachesTheCaller)
{
    db->exec(QStringLiteral("DROP TABLE zelvar_db.ci_tapedrive"));
    // One missing category table fails the whole load with DbError rather than giving partial
    // rows.
    EXPECT_THROW(LoadAllGeneralRows(mainConnection(), qmtest::SeedTreeTexts(), AllShown()), DbError);
    CategoryShowFlags show = AllShown();
    show[13] = false;   // Tape Drive: its table is not read
    // With Tape Drive hidden, the same tree again gives its five rows.
    EXPECT_EQ(LoadAllGeneralRows(mainConnection(), qmtest::SeedTreeTexts(), show).size(), 5u);
}

// The hardware rows as sorted text, so the comparison does not depend on the order the server
// returns.
QStringList HardwareRows(DbConnection &connection, const HardwareFilter &filter)
{
    ListRows rows;
    LoadAllHardwareRows(connection, filter, rows);
    QStringList texts = Texts(rows);
    std::sort(texts.begin(), texts.end());
    return texts;
}

TEST_F(ViewStoreTest, HardwareRowsListEveryComputerOncePerNameCombination)
{
    // PC-A appears once per CPU name, the empty name included, so the %1 template is filled three
    // times.
    const QString a = QStringLiteral("1:PC-A~10.0.0.1~%1~3~Windows XP Professional~Award Modular~5.00G~3/4~2~74.5G~10.0G");
    EXPECT_EQ(HardwareRows(mainConnection(), {}),
              (QStringList{a.arg("Aldane Duo"), a.arg("Aldane Quadra X4"), a.arg(""),
                           "2:PC-B~10.0.0.2~~0~~~0~0/0~0~0~0",
                           // The latest scan wrote no BIOS row: listed all the same, without one.
                           "3:PC-C~10.0.0.3~Borel \"Q\" 8-Core~1~Windows 7~~1.00G~1/2~1~20.0G~1.00G",
                           QString::fromUtf8("4:Comma, Inc \"PC\"~10.0.0.4~Aldane Duo~1~Notes \xF0\x9D\x84\x9E OS~"
                                             "Marten BIOS~512M~1/1~1~10.0G~0")}));
}

TEST_F(ViewStoreTest, HardwareFiltersSelectByChosenTextsAndFixedEntries)
{
    const auto ids = [&](const HardwareFilter &filter) {
        ListRows rows;
        LoadAllHardwareRows(mainConnection(), filter, rows);
        QStringList texts;
        for (const ListRow &row : rows)
            texts << row.caption;
        // PC-A can give several rows, so its id is kept once before the ids are joined.
        texts.removeDuplicates();
        std::sort(texts.begin(), texts.end());
        return texts.join(QLatin1Char(','));
    };
    HardwareFilter filter;
    filter.cpu = 1;
    filter.cpuText = QStringLiteral("Borel \"Q\"");      // a quote in the chosen name
    EXPECT_EQ(ids(filter), "3");
    filter.cpuText = QStringLiteral("Duo");             // a contains-match
    // With cpu set to 1 the chosen text is matched anywhere in the name: "Duo" finds computers 1
    // and 4.
    EXPECT_EQ(ids(filter), "1,4");
    filter = {};
    filter.memory = 2;                                  // > 512 and <= 1024: exactly 1 GiB is in, 512 MiB not
    EXPECT_EQ(ids(filter), "3");
    filter.memory = 1;
    // The lowest memory band takes PC-B's 0 and PC-D's 512M.
    EXPECT_EQ(ids(filter), "2,4");
    filter = {};
    filter.diskSpace = 1;                               // 0 bytes and 10 GiB are "<= 10G"
    filter.cpuCount = 5;                                // "> 4"
    EXPECT_EQ(ids(filter), "");
    filter.cpuCount = 0;
    // The result is computers 2 and 4, whose disks (0 and 10.0G) meet the "<= 10G" band.
    EXPECT_EQ(ids(filter), "2,4");
    filter = {};
    filter.os = 1;
    // A filter text that is a single four-byte character still matches part of PC-D's system name.
    filter.osText = QString::fromUtf8("\xF0\x9D\x84\x9E");
    EXPECT_EQ(ids(filter), "4");
}

TEST_F(ViewStoreTest, FilterValuesComeFromTheLatestScans)
{
    HardwareFilterValues values;
    LoadHardwareFilterValues(mainConnection(), values);
    QStringList cpus = values.cpus;
    std::sort(cpus.begin(), cpus.end());
    // CPU values include the empty name that PC-A's records carry.
    EXPECT_EQ(cpus, (QStringList{"", "Aldane Duo", "Aldane Quadra X4", "Borel \"Q\" 8-Core"}));
    EXPECT_EQ(values.systems.size(), 3);
    // Values found only in older scans are left out of the system and BIOS lists.
    EXPECT_FALSE(values.systems.contains("OLD"));
    EXPECT_EQ(values.bioses.size(), 2);
    EXPECT_FALSE(values.bioses.contains("Old BIOS"));

    db->exec(QStringLiteral("DROP TABLE zelvar_db.ci_bios"));
    values = {};
    EXPECT_THROW(LoadHardwareFilterValues(mainConnection(), values), DbError);
    // The CPU and system lists are filled before the BIOS table is read, so a BIOS failure leaves
    // them filled.
    EXPECT_EQ(values.cpus.size(), 4);   // what was read before the failure stays
    EXPECT_EQ(values.systems.size(), 3);
}

} // namespace
