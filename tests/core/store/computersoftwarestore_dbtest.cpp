// One computer's software read for the software view against the real server: the operating
// system's 65 rows with their decoded values, the lists and the first record's properties, an
// unknown address, hidden categories that read nothing, and loaders that fail alone.

#include "core/store/computersoftwarestore.h"
#include "support/softwareseed.h"
#include "support/testdb.h"
#include "support/viewseed.h"

#include <ostream>

#include "support/qstringprint.h"

namespace {

using namespace qm;

// Sets every category flag to true so that each loader runs; the hidden-category test starts from
// this and clears only the categories it drops.
CategoryShowFlags AllShown()
{
    CategoryShowFlags show{};
    show.fill(true);
    return show;
}

QString Row(const ListRows &rows, const char *caption)
{
    for (const ListRow &row : rows)
        if (row.caption == QLatin1String(caption))
            return row.text(1);
    return QStringLiteral("<none>");
}

// Collects the column 1 text of each row in order. Lists show their names there, while the caption
// can differ, as the alike products and the drivers below show.
QStringList Names(const ListRows &items)
{
    QStringList names;
    for (const ListRow &item : items)
        names << item.text(1);
    return names;
}

// Indexes load.lists by the enum's numeric value, so each SoftwareList value must stay a valid
// index into lists.
const SoftwareListLoad &List(const SoftwareLoad &load, SoftwareList list)
{
    return load.lists[std::size_t(list)];
}

// Each test gets a freshly created inventory database seeded with the view and software rows.
// Tests change tables through the fixture's db handle, while the store reads through its own
// connection.
class ComputerSoftwareStoreTest : public qmtest::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
        qmtest::SeedViewDatabase(*db);
        qmtest::SeedSoftwareRows(*db);
        // Opened only after seeding, so the store sees the seeded rows; later DROP, ALTER and
        // RENAME through db reach it on the next load.
        connection.open(qmtest::TestDbSettings(QStringLiteral("zelvar_db")));
    }
    DbConnection connection;
};

TEST_F(ComputerSoftwareStoreTest, ScannedComputerShowsItsDecodedSystemAndItsLists)
{
    const SoftwareLoad load = LoadComputerSoftware(connection, QStringLiteral("10.0.0.1"), AllShown());
    EXPECT_EQ(load.computerId, 1);
    const ListRows &os = load.windowOs.rows;
    // Gives one row per OS property, matching the 65 entries of WindowOsProperties, from
    // BootDevice to WindowsDirectory.
    ASSERT_EQ(os.size(), 65u);
    EXPECT_EQ(os.front().caption, QStringLiteral("BootDevice"));
    EXPECT_EQ(os.back(), (ListRow{QStringLiteral("WindowsDirectory"), {QStringLiteral("C:\\WINDOWS")}}));
    // Each pair is a caption and its decoded text. Codes become words ("Opt In", "Work Station"),
    // and an unknown code such as 99 stays a number. Sizes gain " kilobytes". Leading and trailing
    // spaces are kept.
    const std::pair<const char *, const char *> expected[] = {
        {"Caption", "Windows XP Professional"},
        {"CSDVersion", " Service Pack 3 "},
        {"BuildNumber", "2600"},
        {"DataExecutionPrevention_Available", "1"},          // read through its alias
        {"DataExecutionPrevention_SupportPolicy", "Opt In"},
        {"OSType", "WINNT"},
        {"ProductType", "Work Station"},
        {"OSLanguage", "English - United States"},
        {"Primary", "1"},                                    // the column _PRIMARY
        {"ForegroundApplicationBoost", "99"},                // a code no decoder knows
        {"InstallDate", "2023-01-15 12:34:56"},
        {"LastBootUpTime", "2023-01-15 12:34:56"},
        {"LocalDateTime", "2023-01-15 12:34:56"},
        {"FreePhysicalMemory", "1048576 kilobytes"},
        {"FreeSpaceInPagingFiles", "0 kilobytes"},
        {"TotalVisibleMemorySize", "7 kilobytes"},
        {"Debug", "0"},                                      // a number column left to its default
        {"Organization", ""},
    };
    // Streaming the caption names the failing row in the test output.
    for (const auto &[caption, value] : expected)
        EXPECT_EQ(Row(os, caption), QString::fromLatin1(value)) << caption;
    // The five header labels pair a label name with its text. The version "5.1.2600" is one of
    // these labels and not a row value checked above.
    EXPECT_EQ(load.windowOs.labels,
              (std::vector<std::pair<QString, QString>>{
                  {"TntLabelSoftwareWindowOSCaption", "Windows XP Professional"},
                  {"TntLabelSoftwareWindowOSVersion", "5.1.2600"},
                  {"TntLabelSoftwareWindowOSCSDVersion", " Service Pack 3 "},
                  {"TntLabelSoftwareWindowOSSerialNumber", "SN-A"},
                  {"TntLabelSoftwareWindowOSRegisteredUser", "alice"}}));

    // Products of the latest scan in the server's order, alike ones twice, no version: a blank.
    const SoftwareListLoad &products = List(load, SoftwareList::InstalledSoftware);
    // "Office Suite 2.0" joins DisplayName "Office Suite" and DisplayVersion "2.0" with a space.
    // Zeta Tool has no version, so only the space follows its name.
    EXPECT_EQ(Names(products.items),
              (QStringList{"Office Suite 2.0", "Zeta Tool ", "Office Suite 2.0"}));
    // The two alike products keep different captions, so the view can still tell them apart.
    EXPECT_NE(products.items[0].caption, products.items[2].caption);
    // Details are filled for the first product only: its three properties.
    EXPECT_EQ(products.details, (ListRows{{"DisplayName", {"Office Suite"}},
                                          {"DisplayVersion", {"2.0"}},
                                          {"Publisher", {"Quire Ltd"}}}));
    EXPECT_EQ(Names(List(load, SoftwareList::InstalledPacks).items), QStringList{"Security Update KB100 1"});
    const SoftwareListLoad &processes = List(load, SoftwareList::RunningServices);
    // Process names keep their surrounding spaces, as " bash " shows.
    EXPECT_EQ(Names(processes.items), (QStringList{"init", " bash "}));
    // One detail row per process property, 45 in all.
    ASSERT_EQ(processes.details.size(), 45u);
    EXPECT_EQ(Row(processes.details, "CommandLine"), QStringLiteral("/sbin/init splash"));
    EXPECT_EQ(Row(processes.details, "WriteTransferCount"), QStringLiteral("0"));
    // An executable path the record lacks is read as an empty string.
    EXPECT_EQ(Row(processes.details, "ExecutablePath"), QString());
    // Driver rows carry an empty column 1, and their names are held in the captions.
    EXPECT_EQ(Names(load.drivers.drivers), (QStringList{QString(), QString()}));
    EXPECT_EQ(load.drivers.drivers[0].caption, QStringLiteral("ext4"));
    EXPECT_EQ(load.drivers.drivers[1].caption, QStringLiteral("e1000e"));
    // No list reports a failure for its items or for its details.
    for (const SoftwareListLoad &list : load.lists)
        EXPECT_TRUE(list.listFailure.isEmpty() && list.detailsFailure.isEmpty());
}

TEST_F(ComputerSoftwareStoreTest, UnknownAddressAndAComputerWithoutPacks)
{
    // An address with no computer gives id 0, yet the system view still lists all 65 rows.
    const SoftwareLoad unknown = LoadComputerSoftware(connection, QStringLiteral("10.9.9.9"), AllShown());
    EXPECT_EQ(unknown.computerId, 0);
    ASSERT_EQ(unknown.windowOs.rows.size(), 65u);
    int sizes = 0;
    for (const ListRow &row : unknown.windowOs.rows) {
        // Size rows keep the unit even with no number, so they read " kilobytes". Every other row
        // is empty.
        if (row.text(1) == QStringLiteral(" kilobytes"))
            ++sizes;
        else
            EXPECT_EQ(row.text(1), QString()) << row.caption.toStdString();
    }
    // Exactly eight of the 65 OS properties are sizes.
    EXPECT_EQ(sizes, 8);
    ASSERT_EQ(unknown.windowOs.labels.size(), 5u);
    for (const auto &label : unknown.windowOs.labels)
        EXPECT_EQ(label.second, QString());
    // The lists count as loaded, simply with nothing in them, which is different from a hidden
    // category.
    for (const SoftwareListLoad &list : unknown.lists)
        EXPECT_TRUE(list.loaded && list.items.empty() && list.details.empty());
    EXPECT_TRUE(unknown.drivers.loaded && unknown.drivers.drivers.empty());

    // Computer 3 has one product and no packs. A missing publisher is read as an empty string.
    const SoftwareLoad third = LoadComputerSoftware(connection, QStringLiteral("10.0.0.3"), AllShown());
    EXPECT_EQ(Names(List(third, SoftwareList::InstalledSoftware).items), QStringList{"Viewer   1 "});
    EXPECT_EQ(Row(List(third, SoftwareList::InstalledSoftware).details, "Publisher"), QString());
    EXPECT_TRUE(List(third, SoftwareList::InstalledPacks).items.empty());
    EXPECT_TRUE(List(third, SoftwareList::InstalledPacks).details.empty());
}

TEST_F(ComputerSoftwareStoreTest, HiddenCategoriesReadNothing)
{
    // Each hidden category's table is gone: reading it would fail.
    CategoryShowFlags show = AllShown();
    // Flags 0, 2 and 4 are the OS, installed packs and driver categories, matching the three
    // tables dropped next.
    for (int category : {0, 2, 4})
        show[std::size_t(category)] = false;
    for (const char *table : {"ci_operatingsystem", "ci_installedpacks", "ci_driver"})
        db->exec(QStringLiteral("DROP TABLE zelvar_db.") + QLatin1String(table));
    const SoftwareLoad load = LoadComputerSoftware(connection, QStringLiteral("10.0.0.1"), show);
    // loaded false with an empty failure shows that the loader was skipped, not that it failed on
    // the missing table.
    EXPECT_FALSE(load.windowOs.loaded);
    EXPECT_TRUE(load.windowOs.failure.isEmpty());
    EXPECT_FALSE(List(load, SoftwareList::InstalledPacks).loaded);
    EXPECT_TRUE(List(load, SoftwareList::InstalledPacks).listFailure.isEmpty());
    EXPECT_FALSE(load.drivers.loaded);
    EXPECT_TRUE(load.drivers.failure.isEmpty());
    // The shown categories still read their tables as usual.
    EXPECT_EQ(List(load, SoftwareList::InstalledSoftware).items.size(), 3u);
    EXPECT_EQ(List(load, SoftwareList::RunningServices).items.size(), 2u);
}

TEST_F(ComputerSoftwareStoreTest, EachLoaderFailsAloneAndKeepsWhatItRead)
{
    // Each change breaks a single loader: the OS loader loses a column, the packs loader loses its
    // table, and the process details lose a column.
    db->exec(QStringLiteral("ALTER TABLE zelvar_db.ci_operatingsystem DROP COLUMN _Locale"));
    db->exec(QStringLiteral("RENAME TABLE zelvar_db.ci_installedpacks TO zelvar_db.packs_elsewhere"));
    db->exec(QStringLiteral("ALTER TABLE zelvar_db.ci_process DROP COLUMN _OSName"));
    const SoftwareLoad load = LoadComputerSoftware(connection, QStringLiteral("10.0.0.1"), AllShown());
    // The system rows up to the missing column, no header values.
    EXPECT_FALSE(load.windowOs.failure.isEmpty());
    // 27 rows are kept, the last one LocalDateTime. The labels are empty because they are filled
    // only after all rows are read.
    EXPECT_EQ(load.windowOs.rows.size(), 27u);
    EXPECT_EQ(load.windowOs.rows.back().caption, QStringLiteral("LocalDateTime"));
    EXPECT_TRUE(load.windowOs.labels.empty());
    // The failure text names the missing table.
    EXPECT_TRUE(List(load, SoftwareList::InstalledPacks).listFailure.contains(QStringLiteral("ci_installedpacks")));
    EXPECT_TRUE(List(load, SoftwareList::InstalledPacks).items.empty());
    const SoftwareListLoad &processes = List(load, SoftwareList::RunningServices);
    // The process list itself still loads. Only its details stop after 17 rows, at the dropped
    // column.
    EXPECT_TRUE(processes.listFailure.isEmpty());
    EXPECT_EQ(processes.items.size(), 2u);
    EXPECT_FALSE(processes.detailsFailure.isEmpty());
    EXPECT_EQ(processes.details.size(), 17u);
    // The other loaders are unaffected.
    EXPECT_EQ(List(load, SoftwareList::InstalledSoftware).items.size(), 3u);
    EXPECT_EQ(load.drivers.drivers.size(), 2u);

    // Without the computer table the lookup fails and nothing else is read.
    db->exec(QStringLiteral("RENAME TABLE zelvar_db.computer TO zelvar_db.computer_elsewhere"));
    const SoftwareLoad lost = LoadComputerSoftware(connection, QStringLiteral("10.0.0.1"), AllShown());
    // The failure is reported on the whole load, and no category loader runs.
    EXPECT_FALSE(lost.failure.isEmpty());
    EXPECT_FALSE(lost.windowOs.loaded);
    EXPECT_FALSE(lost.drivers.loaded);
}

TEST_F(ComputerSoftwareStoreTest, DetailsOfARecordByItsId)
{
    // Looks up the id of the Zeta Tool record directly on the server.
    const QString id = db->value(QStringLiteral("SELECT __id FROM zelvar_db.ci_installedsoftwares WHERE "
                                                "_DisplayName=\"Zeta Tool\""));
    ListRows rows;
    // Fills rows with the detail properties of the record that has this id.
    LoadSoftwareDetails(connection, SoftwareList::InstalledSoftware, id, rows);
    EXPECT_EQ(Row(rows, "DisplayName"), QStringLiteral("Zeta Tool"));
    // Zeta Tool has no version, so its row is empty.
    EXPECT_EQ(Row(rows, "DisplayVersion"), QString());
    // A record of an older scan, or an id that is no number, finds nothing: empty values.
    const QString old = db->value(QStringLiteral("SELECT __id FROM zelvar_db.ci_installedsoftwares WHERE "
                                                 "_mostupdate=0"));
    // Both cases still give one row per property with empty values, so the view's layout stays
    // fixed. The text "1 OR 1=1" selects no record.
    for (const QString &other : {old, QStringLiteral("1 OR 1=1")}) {
        // Cleared so that each case is compared on its own.
        rows.clear();
        LoadSoftwareDetails(connection, SoftwareList::InstalledSoftware, other, rows);
        EXPECT_EQ(rows, (ListRows{{"DisplayName", {""}}, {"DisplayVersion", {""}}, {"Publisher", {""}}})) << other.toStdString();
    }
}

} // namespace
