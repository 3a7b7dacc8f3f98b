/*
 * Checks how category and property names are paired with decoding operations, and how
 * GetDecodedPropertyValue reads one property out of a store of result tables. The ReportResolver
 * fixture builds one-instance tables, keeps them in a vector of unique pointers and appends a
 * ResultTableRef for each to the store it searches by category key. The tests cover lookup in any
 * case, empty text for missing, uncounted or unstored data, HTML escaping, the last matching
 * column winning, and reads kept within both the counts and the table. The last two tests check
 * DecodePropertyForView, DecodePropertyMeanings and the pairing table itself.
 */
#include "inventory/formatters.h"
#include "inventory/propertypairing.h"

#include <QSet>
#include <gtest/gtest.h>
#include <vector>

using namespace qm;

namespace {

// A result table with one instance: row 0 "Instance" and the names, row 1 "1" and the values.
T2DimStrArray OneInstance(const QList<QPair<QString, QString>> &columns)
{
    // Column 0 is the instance heading, so each property sits one column after its place in
    // columns, and the table always has exactly two rows.
    QStringList names{QStringLiteral("Instance")};
    QStringList values{QStringLiteral("1")};
    for (const auto &[name, value] : columns) {
        names << name;
        values << value;
    }
    return {names, values};
}

class ReportResolver : public ::testing::Test
{
protected:
    // Adds a category's table with one instance and its counts.
    void fill(const QString &key, const QList<QPair<QString, QString>> &columns, int instances = 1)
    {
        // The table sits behind a unique_ptr so its address stays fixed as the vector grows, since
        // the store keeps only the raw pointer. The column count given is the number of
        // properties, not counting the Instance column.
        tables.push_back(std::make_unique<T2DimStrArray>(OneInstance(columns)));
        store.append({key, tables.back().get(), int(columns.size()), instances});
    }
    std::string resolve(const char *category, const char *property) const
    {
        return GetDecodedPropertyValue(QString::fromLatin1(category), QString::fromLatin1(property), store)
            .toStdString();
    }

    // Declared before store, so store, which points into these tables, is destroyed first.
    std::vector<std::unique_ptr<T2DimStrArray>> tables;
    QList<ResultTableRef> store;
};

} // namespace

TEST_F(ReportResolver, EmptyStoreGivesEmptyTextForEveryKey)
{
    // The store as the program holds it: every table empty, every count 0.
    const T2DimStrArray empty;
    for (const char *key : {"WindowOS", "BIOS", "CPU", "Battery"})
        store.append({QString::fromLatin1(key), &empty, 0, 0});
    EXPECT_EQ(resolve("bios", "caption"), "");
    EXPECT_EQ(resolve("windowos", "ostype"), "");
    EXPECT_EQ(resolve("nosuch", "caption"), "");
    // An empty store gives empty text as well.
    EXPECT_EQ(GetDecodedPropertyValue("bios", "caption", {}), "");
}

TEST_F(ReportResolver, FindsCategoryAndPropertyWhateverTheirCase)
{
    // The key is stored as "BIOS"; each spelling of the query below still finds it, and the date
    // is formatted on the way out.
    fill("BIOS", {{"Caption", "Default System BIOS"}, {"ReleaseDate", "20230115123456.000000+000"}});
    for (const char *key : {"bios", "BIOS", "Bios"})
        EXPECT_EQ(resolve(key, "releasedate"), "2023-01-15 12:34:56") << key;
    EXPECT_EQ(resolve("bios", "CAPTION"), "Default System BIOS");
    // A property the table has no column for gives empty text.
    EXPECT_EQ(resolve("bios", "version"), "");
}

TEST_F(ReportResolver, NoInstanceOrUnstoredCategoryGivesEmptyText)
{
    // A count of zero instances hides the BIOS value even though row 1 holds it.
    fill("BIOS", {{"ReleaseDate", "20230115123456.000000+000"}}, 0);
    // These three categories give empty text although their tables hold values and counts, so the
    // resolver does not serve them from the store.
    fill("InstalledPacks", {{"DisplayName", "Pack"}});
    fill("InstalledSoftware", {{"DisplayName", "Editor"}});
    fill("Drivers", {{"name", "e1000e"}});
    EXPECT_EQ(resolve("bios", "releasedate"), "");
    EXPECT_EQ(resolve("installedpacks", "displayname"), "");
    EXPECT_EQ(resolve("INSTALLEDSOFTWARE", "displayname"), "");
    EXPECT_EQ(resolve("drivers", "name"), "");
}

TEST_F(ReportResolver, DecodesAsThePairingSaysForTheReport)
{
    // The expected texts show surrounding spaces, tabs and CRLF trimmed before decoding, and each
    // code of a '|' list decoded and joined with <br>. The unknown code 99 in the printer list
    // becomes an empty piece, hence the doubled <br>.
    fill("SystemSlot", {{"ConnectorType", " 2|3 "}, {"VccMixedVoltageSupport", "\t2|3\r\n"}});
    fill("Printer", {{"Availability", "3"}, {"PrinterState", "4"}, {"Capabilities", "2|99|3"}});
    fill("Modem", {{"SpeakerVolumeInfo", "6"}, {"PortSubClass", "01"}});
    fill("CPU", {{"PowerManagementCapabilities", "3"}, {"Family", "178"}});
    fill("Harddisk", {{"PowerManagementCapabilities", "1|3"}});
    fill("CacheMemory", {{"Level", "3"}, {"CurrentSRAM", "2|5"}});
    fill("Memory", {{"Capacity", "1073741824"}});
    fill("DisplayCard", {{"AcceleratorCapabilities", "2|3"}, {"ProtocolSupported", "43"}});
    fill("ParallelPort", {{"Capabilities", "4|6"}});

    const struct
    {
        const char *category;
        const char *property;
        const char *text;
    } cases[] = {
        {"systemslot", "connectortype", "Male<br>Female"},          // trimmed, then decoded
        {"systemslot", "vccmixedvoltagesupport", "3.3V<br>5V"},
        {"printer", "availability", "Running/Full Power"},
        {"printer", "printerstate", "Paper Jam"},
        {"printer", "capabilities", "Color Printing<br><br>Duplex Printing"},
        {"modem", "speakervolumeinfo", "Off"},
        {"modem", "portsubclass", "Serial Port"},
        {"cpu", "powermanagementcapabilities", "Enabled"},           // one code
        {"harddisk", "powermanagementcapabilities", "1|3"},          // several: as stored
        {"cpu", "family", "Pentium 4"},
        {"cachememory", "level", "Primary"},                         // report-only pairing
        {"cachememory", "currentsram", "Non-Burst<br>Synchronous"},
        {"memory", "capacity", "1073741824"},                        // the views' total only
        {"displaycard", "acceleratorcapabilities", "2|3"},           // the views' box only
        {"displaycard", "protocolsupported", "AGP"},
        {"parallelport", "capabilities", "16450 Compatible<br>16550A Compatible"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(resolve(c.category, c.property), c.text) << c.category << '.' << c.property;
}

TEST_F(ReportResolver, LastColumnOfTheNameDecidesAndValuesAreEscaped)
{
    // The two columns differ only in case, so both match "name" and the later one, "second", is
    // the one returned. Every value is HTML-escaped before it is given back, decoded or not.
    fill("Keyboard", {{"Name", "first"}, {"Caption", "<b>Keys & \"more\"</b>"}, {"name", "second"},
                      {"Password", "<5>"}});
    EXPECT_EQ(resolve("keyboard", "name"), "second");
    EXPECT_EQ(resolve("keyboard", "caption"), "&lt;b&gt;Keys &amp; &quot;more&quot;&lt;/b&gt;");
    EXPECT_EQ(resolve("keyboard", "password"), "&lt;5&gt;");   // unknown code, given back escaped
}

TEST_F(ReportResolver, ReadsOnlyTheColumnsTheCountsCoverAndNeverPastTheTable)
{
    // Counts cap how far the resolver reads, and the table's real size caps the counts: Monitor
    // counts only Caption, Battery claims five columns but has one, and BUS has the heading row
    // only, so any read of row 1 would fall off the table.
    tables.push_back(std::make_unique<T2DimStrArray>(OneInstance({{"Caption", "a"}, {"Name", "b"}})));
    store.append({"Monitor", tables.back().get(), 1, 1});          // Name lies beyond the count
    tables.push_back(std::make_unique<T2DimStrArray>(OneInstance({{"Caption", "c"}})));
    store.append({"Battery", tables.back().get(), 5, 1});          // counts larger than the table
    tables.push_back(std::make_unique<T2DimStrArray>(T2DimStrArray{{"Instance", "Caption"}}));
    store.append({"BUS", tables.back().get(), 1, 1});              // no row 1 at all

    EXPECT_EQ(resolve("monitor", "caption"), "a");
    EXPECT_EQ(resolve("monitor", "name"), "");
    EXPECT_EQ(resolve("battery", "caption"), "c");
    EXPECT_EQ(resolve("battery", "name"), "");
    EXPECT_EQ(resolve("bus", "caption"), "");
}

// DecodePropertyForView takes the value directly, with no store, and matches category and property
// in any case. Pairings for the report only, lists, and sizes for the total give the value back
// unchanged.
TEST(PropertyPairing, ViewRowsAndMeaningBoxes)
{
    const struct
    {
        const char *category;
        const char *property;
        const char *value;
        const char *text;
    } rows[] = {
        {"WindowOS", "OSType", "36", "LINUX"},
        {"windowos", "freephysicalmemory", "2048", "2048 kilobytes"},
        {"cpu", "FAMILY", "178", "Pentium 4"},
        {"CPU", "PowerManagementCapabilities", "3", "Enabled"},
        {"LogicalDisk", "Access", "3", "Read/Write Supported"},
        {"TapeDrive", "ECC", "0", "FALSE"},
        {"CacheMemory", "Level", "3", "3"},                   // decoded in the report only
        {"BIOS", "BiosCharacteristics", "7|9", "7|9"},        // lists show as stored
        {"Memory", "Capacity", "1073741824", "1073741824"},   // the row shows as stored
        {"Monitor", "Caption", "Generic", "Generic"},
        {"Motherboard", "Product", "X1", "X1"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(DecodePropertyForView(r.category, r.property, r.value).toStdString(), r.text)
            << r.category << '.' << r.property;

    // Meanings are joined with CRLF rather than <br>, and the unknown code 9 leaves an empty line.
    // Pairs not meant for a meaning box, such as CPU's power capabilities or OSType, give nullopt.
    EXPECT_EQ(DecodePropertyMeanings("DisplayCard", "AcceleratorCapabilities", "2|3"),
              "Graphics Accelerator\r\n3D Accelerator");
    EXPECT_EQ(DecodePropertyMeanings("ParallelPort", "Capabilities", "4"), "16450 Compatible");
    EXPECT_EQ(DecodePropertyMeanings("Monitor", "PowerManagementCapabilities", "3|9|1"),
              "Enabled\r\n\r\nNot Supported");
    EXPECT_EQ(DecodePropertyMeanings("CPU", "PowerManagementCapabilities", "1|3"), std::nullopt);
    EXPECT_EQ(DecodePropertyMeanings("WindowOS", "OSType", "36"), std::nullopt);

    // The lowercase query finds the pairing, whose size operation is exactly BytesToSizeText and
    // whose only use is SizeTotal.
    const PropertyPairing *capacity = FindPropertyPairing("memory", "capacity");
    ASSERT_NE(capacity, nullptr);
    EXPECT_EQ(capacity->uses, unsigned(SizeTotal));
    EXPECT_EQ(capacity->size, &BytesToSizeText);
}

TEST(PropertyPairing, EachPropertyPairedOnceWithOneOperation)
{
    QSet<QString> seen;
    for (const PropertyPairing &p : PropertyPairings()) {
        // Ids are lowercased, so two entries differing only in case count as duplicates.
        const QString id = QString::fromLatin1(p.categoryKey).toLower() + '.'
            + QString::fromLatin1(p.property).toLower();
        EXPECT_FALSE(seen.contains(id)) << id.toStdString();
        seen.insert(id);
        // Each bool counts as 0 or 1, so the sum is the number of operations set, and it must be
        // exactly one.
        EXPECT_EQ((p.value != nullptr) + (p.list != nullptr) + (p.size != nullptr), 1) << id.toStdString();
        EXPECT_NE(p.uses, 0u) << id.toStdString();
        if (p.list) {
            EXPECT_TRUE(p.uses & MeaningBox) << id.toStdString();
        }
    }
    // Spot checks of the groups: every device category takes the trio, most the power list.
    EXPECT_TRUE(seen.contains("battery.configmanagererrorcode"));
    EXPECT_TRUE(seen.contains("soundcard.powermanagementcapabilities"));
    EXPECT_TRUE(seen.contains("serialport.protocolsupported"));
    // System slots get no availability pairing and monitors no protocol pairing, so the device
    // groups are not given to every category.
    EXPECT_FALSE(seen.contains("systemslot.availability"));
    EXPECT_FALSE(seen.contains("monitor.protocolsupported"));
}
