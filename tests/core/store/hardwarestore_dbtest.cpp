// One computer's hardware read for the hardware view against the real server: every category's
// property rows with their decoded values, the instance lists with their filters and sizes, the
// summary values, hidden categories, an unknown address and a category whose loader fails.

#include "core/schema/schema.h"
#include "core/store/hardwarestore.h"
#include "inventory/propertypairing.h"
#include "support/testdb.h"
#include "support/viewseed.h"

#include <ostream>

#include "support/qstringprint.h"

namespace {

using namespace qm;
using qmtest::DatabaseTest;

// Sets every category's show flag, so LoadComputerHardware loads every tab.
CategoryShowFlags AllShown()
{
    CategoryShowFlags show{};
    show.fill(true);
    return show;
}

// Finds the category's position in HardwareCategories by pointer difference and uses it to index
// load.tabs, so tabs line up with the category table; at() throws if that position is out of
// range.
const HardwareTabLoad &Tab(const HardwareLoad &load, const char *key)
{
    const HardwareCategory *category = FindHardwareCategory(QLatin1String(key));
    return load.tabs.at(std::size_t(category - HardwareCategories().data()));
}

QString Label(const HardwareTabLoad &tab, HardwareLabelRef ref)
{
    for (const auto &[label, text] : tab.labels)
        if (label == ref)
            return text;
    return QStringLiteral("<none>");
}

// The header label of a category with that caption.
HardwareLabelRef Header(const char *key, const char *caption)
{
    const HardwareCategory *category = FindHardwareCategory(QLatin1String(key));
    // Captions must match exactly; when none does, the test fails and index -1 comes back.
    for (std::size_t i = 0; i < category->labels.size(); ++i)
        if (qstrcmp(category->labels[i].caption, caption) == 0)
            return {category->category, int(i)};
    ADD_FAILURE() << key << " has no label " << caption;
    return {category->category, -1};
}

QString Row(const ListRows &rows, const char *caption)
{
    for (const ListRow &row : rows)
        if (row.caption == QLatin1String(caption))
            return row.text(1);
    return QStringLiteral("<none>");
}

// The value of a column in the row of every category: a few chosen ones (the list filters
// let the row through; codes a decoder knows), else 3 for a number and "t" + name for a text.
QString SeededValue(const schema::Column &column)
{
    static const std::pair<const char *, const char *> chosen[] = {
        {"_MediaType", "12"}, {"_NetConnectionStatus", "2"}, {"_PowerManagementCapabilities", "3"},
        {"_PaperSizesSupported", "3"},
    };
    // Names are matched ignoring case.
    for (const auto &[name, value] : chosen)
        if (column.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QLatin1String(value);
    // For example, a numeric column gets "3" and the text column _Caption gets "t_Caption".
    return column.isNumeric() ? QStringLiteral("3") : QLatin1Char('t') + column.name;
}

class HardwareStoreTest : public DatabaseTest
{
protected:
    // The base setup, the inventory tables and the view seed come before the connection under test
    // is opened on zelvar_db; TearDown closes it before the base teardown.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
        qmtest::SeedViewDatabase(*db);
        connection.open(qmtest::TestDbSettings(QStringLiteral("zelvar_db")));
    }
    void TearDown() override
    {
        connection.close();
        DatabaseTest::TearDown();
    }
    // One row of every hardware table for computer 9 ("10.0.0.9"): numeric columns hold 3,
    // text columns "t" and the column's name.
    void seedEveryCategory()
    {
        // The hardware rows below point at computer id 5, which the tests expect this insert to
        // receive.
        db->exec(QStringLiteral("INSERT INTO zelvar_db.computer (_ip,_computer_name) VALUES (\"10.0.0.9\",\"ALL\")"));
        for (const HardwareCategory &category : HardwareCategories()) {
            const schema::Table *table = schema::FindTable(QLatin1String(category.table()));
            // _mostupdate is set to 1, so each seeded row counts as the current scan.
            QStringList names{QStringLiteral("_computer_id"), QStringLiteral("_mostupdate")};
            QStringList values{QStringLiteral("5"), QStringLiteral("1")};
            for (const schema::Column &column : table->valueColumns()) {
                names << column.name;
                // Each value is quoted through the connection, so text values go in as string
                // literals.
                values << db->connection().quote(SeededValue(column));
            }
                    // One insert per category table.
                    db->exec(QStringLiteral("INSERT INTO zelvar_db.%1 (%2) VALUES (%3)")
                         .arg(QLatin1String(category.table()), names.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
        }
    }

    // The connection the store functions read over, separate from the one db uses.
    DbConnection connection;
};

TEST_F(HardwareStoreTest, EveryCategoryShowsItsColumnsDecodedAsPaired)
{
    seedEveryCategory();
    const HardwareLoad load = LoadComputerHardware(connection, QStringLiteral("10.0.0.9"), AllShown());
    ASSERT_TRUE(load.failure.isEmpty()) << load.failure.toStdString();
    // The address resolved to the seeded computer.
    ASSERT_EQ(load.computerId, 5);
    for (const HardwareCategory &category : HardwareCategories()) {
        SCOPED_TRACE(category.key());
        const HardwareTabLoad &tab = Tab(load, category.key());
        EXPECT_TRUE(tab.listFailure.isEmpty()) << tab.listFailure.toStdString();
        EXPECT_TRUE(tab.detailsFailure.isEmpty()) << tab.detailsFailure.toStdString();
        // Single-instance categories list nothing; the others list their one seeded row.
        EXPECT_EQ(tab.instances.size(), category.singleInstance() ? 0u : 1u);
        const QStringList columns = HardwarePropertyColumns(category);
        // There is one property row per column, in column order.
        ASSERT_EQ(tab.properties.size(), std::size_t(columns.size()));
        for (int i = 0; i < columns.size(); ++i) {
            const schema::Column *column = schema::FindTable(QLatin1String(category.table()))->findColumn(columns[i]);
            const QString stored = SeededValue(*column);
            const ListRow &row = tab.properties[std::size_t(i)];
            EXPECT_EQ(row.caption, HardwarePropertyCaption(columns[i]));
            // Each row's value must equal what the view decoder makes of the stored text.
            EXPECT_EQ(row.text(1), DecodePropertyForView(QLatin1String(category.key()), row.caption, stored));
            // Box properties show what is stored.
            for (const char *property : category.boxProperties)
                if (row.caption == QLatin1String(property))
                    EXPECT_EQ(row.text(1), stored);
        }
        // The instance's first sub-item is its display column's seeded text.
        if (!category.singleInstance())
            EXPECT_EQ(tab.instances.front().subItems.value(0),
                      QLatin1Char('t') + QLatin1String(category.displayColumn));
    }
    // Decoded texts of a few rows.
    EXPECT_EQ(Row(Tab(load, "BIOS").properties, "SoftwareElementState"), QStringLiteral("Running"));
    // The stored 3 turns into decoded texts here, while the box properties SerialPort Binary and
    // Printer PaperSizesSupported show the raw 3.
    EXPECT_EQ(Row(Tab(load, "CPU").properties, "PowerManagementCapabilities"), QStringLiteral("Enabled"));
    EXPECT_EQ(Row(Tab(load, "TapeDrive").properties, "Compression"), QStringLiteral("TRUE"));
    EXPECT_EQ(Row(Tab(load, "LogicalDisk").properties, "Access"), QStringLiteral("Read/Write Supported"));
    EXPECT_EQ(Row(Tab(load, "SerialPort").properties, "Binary"), QStringLiteral("3"));
    EXPECT_EQ(Row(Tab(load, "Printer").properties, "PaperSizesSupported"), QStringLiteral("3"));
    EXPECT_EQ(Row(Tab(load, "BIOS").properties, "Caption"), QStringLiteral("t_Caption"));
    // The header label "BIOS Version :" takes its text from _SMBIOSBIOSVersion.
    EXPECT_EQ(Label(Tab(load, "BIOS"), Header("BIOS", "BIOS Version :")), QStringLiteral("t_SMBIOSBIOSVersion"));
    EXPECT_EQ(Label(Tab(load, "Battery"), Header("Battery", "Device ID :")), QStringLiteral("t_DeviceID"));
    // The seeded 3 is shown in the instance list with a kB unit.
    EXPECT_EQ(Tab(load, "CacheMemory").instances.front().subItems.value(1), QStringLiteral("3kB"));
}

TEST_F(HardwareStoreTest, SummaryValuesCountOnlyTheListedInstances)
{
    // This reads the computer that SeedViewDatabase provides at 10.0.0.1.
    const HardwareLoad load = LoadComputerHardware(connection, QStringLiteral("10.0.0.1"), AllShown());
    ASSERT_TRUE(load.failure.isEmpty());
    const HardwareTabLoad &memory = Tab(load, "Memory");
    // Types 10 to 14 and the older scan are left out: 1 GiB of type 21 and 4 GiB of type 0.
    ASSERT_EQ(memory.instances.size(), 2u);
    EXPECT_EQ(Label(memory, MemoryNoOfRam), QStringLiteral("2"));
    // 1 GiB + 4 GiB = 5, shown as "5.00G" with two decimals.
    EXPECT_EQ(Label(memory, MemoryTotalSize), QStringLiteral("5.00G"));
    EXPECT_EQ(memory.instances[0].subItems.value(1), QStringLiteral("1.00G"));
    const HardwareTabLoad &disks = Tab(load, "Harddisk");
    EXPECT_EQ(Label(disks, HarddiskCount), QStringLiteral("2"));
    // The total is the sum over the listed disks.
    EXPECT_EQ(Label(disks, HarddiskTotalSize), QStringLiteral("74.5G"));
    EXPECT_EQ(disks.instances[1].subItems.value(1), QStringLiteral("0"));   // a NULL size counts 0
    const HardwareTabLoad &logical = Tab(load, "LogicalDisk");
    ASSERT_EQ(logical.instances.size(), 2u);   // the removable E: is not listed
    // Used space is 10.0G, and free space shows as a bare "0".
    EXPECT_EQ(Label(logical, HarddiskUsedSpace), QStringLiteral("10.0G"));
    EXPECT_EQ(Label(logical, HarddiskFreeSpace), QStringLiteral("0"));
    const HardwareTabLoad &adapters = Tab(load, "NetworkAdapter");
    ASSERT_EQ(adapters.instances.size(), 1u);
    // Only one adapter passes the _NetConnectionStatus filter.
    EXPECT_EQ(adapters.instances[0].subItems.value(0), QStringLiteral("Gigabit"));
    // Trimmed display names; the first instance's details are loaded.
    EXPECT_EQ(Tab(load, "DVDCD_Rom").instances.size(), 1u);
    EXPECT_TRUE(Tab(load, "CPU").detailsRun);
    // A header label keeps the surrounding spaces of the stored value, unlike the trimmed display
    // names.
    EXPECT_EQ(Label(Tab(load, "Motherboard"), Header("Motherboard", "Manufacturer :")), QStringLiteral(" Harrow "));
}

TEST_F(HardwareStoreTest, UnknownAddressHiddenCategoriesAndRowsOfNoScan)
{
    // Only CPU is hidden, found by its inventory category index.
    CategoryShowFlags show = AllShown();
    show[CategoryIndex(FindHardwareCategory(QStringLiteral("CPU"))->category)] = false;
    // An address with quotes finds no computer; that is a computerId of 0, not a failure.
    const HardwareLoad unknown = LoadComputerHardware(connection, QStringLiteral("10.9.9.9\" OR \"1\"=\"1"), show);
    ASSERT_TRUE(unknown.failure.isEmpty());
    EXPECT_EQ(unknown.computerId, 0);
    // The hidden tab is not loaded, but BIOS still gets all 27 rows with empty texts.
    EXPECT_FALSE(Tab(unknown, "CPU").loaded);
    const HardwareTabLoad &bios = Tab(unknown, "BIOS");
    EXPECT_TRUE(bios.loaded);
    EXPECT_EQ(bios.properties.size(), 27u);
    EXPECT_EQ(Row(bios.properties, "Caption"), QString());
    EXPECT_EQ(Label(bios, Header("BIOS", "Caption :")), QString());
    EXPECT_TRUE(Tab(unknown, "Memory").instances.empty());
    EXPECT_FALSE(Tab(unknown, "Memory").detailsRun);
    // With no instances the total reads "0M", using an M unit rather than the "5.00G" form.
    EXPECT_EQ(Label(Tab(unknown, "Memory"), MemoryTotalSize), QStringLiteral("0M"));

    // A row id of no current row: every property, all empty.
    ListRows rows;
    // A details id that matches no current row still fills all 79 Modem rows, each empty.
    LoadHardwareDetails(connection, *FindHardwareCategory(QStringLiteral("Modem")), QStringLiteral("999"), rows);
    EXPECT_EQ(rows.size(), 79u);
    EXPECT_EQ(Row(rows, "Caption"), QString());
}

TEST_F(HardwareStoreTest, AFailingCategoryKeepsItsFailureAndTheOthersLoad)
{
    // Missing table: the printer list failure names ci_printer.
    db->exec(QStringLiteral("DROP TABLE zelvar_db.ci_printer"));
    // Dropping the last CPU column lets the list work, while the details stop after 48 - 1 = 47
    // rows.
    db->exec(QStringLiteral("ALTER TABLE zelvar_db.ci_processor DROP COLUMN _VoltageCaps"));
    // A missing column in ci_baseboard gives Motherboard a list failure and 28 of its 29 rows.
    db->exec(QStringLiteral("ALTER TABLE zelvar_db.ci_baseboard DROP COLUMN _Width"));
    const HardwareLoad load = LoadComputerHardware(connection, QStringLiteral("10.0.0.1"), AllShown());
    ASSERT_TRUE(load.failure.isEmpty());
    EXPECT_TRUE(Tab(load, "Printer").listFailure.contains(QStringLiteral("ci_printer")));
    // The processors list; their first one's details fail at the missing column, after the rows before it.
    const HardwareTabLoad &cpu = Tab(load, "CPU");
    EXPECT_TRUE(cpu.listFailure.isEmpty());
    EXPECT_EQ(cpu.instances.size(), 3u);
    EXPECT_FALSE(cpu.detailsFailure.isEmpty());
    EXPECT_EQ(cpu.properties.size(), 47u);
    const HardwareTabLoad &board = Tab(load, "Motherboard");
    EXPECT_FALSE(board.listFailure.isEmpty());
    EXPECT_EQ(board.properties.size(), 28u);
    // Categories whose tables are intact still load normally.
    EXPECT_EQ(Tab(load, "NetworkAdapter").instances.size(), 1u);
    EXPECT_TRUE(Tab(load, "BUS").listFailure.isEmpty());
}

} // namespace
