// The constant table of the 28 hardware categories: its order against the category records,
// the row counts of every property list, the captions, the box properties and the statements.

#include "core/categories.h"
#include "core/store/hardwarecategories.h"
#include "inventory/propertypairing.h"

#include <gtest/gtest.h>
#include <ostream>

#include "support/qstringprint.h"

namespace {

using namespace qm;

// The table must hold exactly HardwareCategoryCount entries, and entry i must sit at inventory
// category index i + 5 with the same key.
TEST(HardwareCategoriesTest, FollowTheCategoryOrder)
{
    // This runs before the loop that compares against InventoryCategories' Key.
    AssignInventoryCategoryNames();
    ASSERT_EQ(HardwareCategories().size(), std::size_t(HardwareCategoryCount));
    for (std::size_t i = 0; i < HardwareCategories().size(); ++i) {
        const HardwareCategory &category = HardwareCategories()[i];
        SCOPED_TRACE(category.key());
        // For example, the first hardware category is inventory category 5 and the fourth is 8.
        EXPECT_EQ(CategoryIndex(category.category), i + 5);
        EXPECT_EQ(InventoryCategories[CategoryIndex(category.category)].Key, QLatin1String(category.key()));
    }
}

TEST(HardwareCategoriesTest, PropertyRowsAreTheTablesValueColumnsInOrder)
{
    // Rows each category shows, counted from the property lists of the views.
    const std::pair<const char *, int> expected[] = {
        {"BIOS", 27},          {"CPU", 48},           {"CacheMemory", 52},    {"Memory", 30},
        {"Harddisk", 51},      {"LogicalDisk", 40},   {"DVDCD_Rom", 49},      {"FloppyDrive", 30},
        {"TapeDrive", 40},     {"Motherboard", 29},   {"Monitor", 28},        {"DisplayCard", 59},
        {"SoundCard", 23},     {"NetworkAdapter", 40}, {"Modem", 79},         {"Keyboard", 23},
        {"PointingDevice", 33}, {"Printer", 86},      {"BUS", 21},            {"SystemSlot", 31},
        {"1394Controller", 23}, {"IDEController", 23}, {"USBController", 23}, {"SCSIController", 31},
        {"PCMCIAController", 23}, {"SerialPort", 47}, {"ParallelPort", 26},   {"Battery", 33},
    };
    // Every property list must have exactly its expected row count and must leave out the
    // bookkeeping columns __id, _computer_id and _mostupdate.
    for (const auto &[key, rows] : expected) {
        const HardwareCategory *category = FindHardwareCategory(QLatin1String(key));
        // ASSERT stops the test here, so an unknown key is never dereferenced.
        ASSERT_NE(category, nullptr) << key;
        const QStringList columns = HardwarePropertyColumns(*category);
        EXPECT_EQ(columns.size(), rows) << key;
        for (const QString &column : columns)
            EXPECT_FALSE(column == QLatin1String("__id") || column == QLatin1String("_computer_id")
                         || column == QLatin1String("_mostupdate"))
                << key;
    }
    // CacheMemory has no _InstalledSize in any letter case, and _LastErrorCode directly follows
    // _InstallDate.
    const QStringList cache = HardwarePropertyColumns(*FindHardwareCategory(QStringLiteral("CacheMemory")));
    EXPECT_FALSE(cache.contains(QStringLiteral("_InstalledSize"), Qt::CaseInsensitive));
    // indexOf gives qsizetype, so it is narrowed to int for the + 1.
    const int install = int(cache.indexOf(QStringLiteral("_InstallDate")));
    EXPECT_EQ(cache.value(install + 1), QStringLiteral("_LastErrorCode"));
    const QStringList cpu = HardwarePropertyColumns(*FindHardwareCategory(QStringLiteral("CPU")));
    // The CPU list runs from _AddressWidth to _VoltageCaps, so _VoltageCaps is its last row.
    EXPECT_EQ(cpu.first(), QStringLiteral("_AddressWidth"));
    EXPECT_EQ(cpu.last(), QStringLiteral("_VoltageCaps"));
}

TEST(HardwareCategoriesTest, CaptionsDropTheUnderscores)
{
    EXPECT_EQ(HardwarePropertyCaption(QStringLiteral("_Caption")), QStringLiteral("Caption"));
    // Both the leading and the trailing underscore go, and SerialPort really has such a column.
    EXPECT_EQ(HardwarePropertyCaption(QStringLiteral("_Binary_")), QStringLiteral("Binary"));
    EXPECT_TRUE(HardwarePropertyColumns(*FindHardwareCategory(QStringLiteral("SerialPort")))
                    .contains(QStringLiteral("_Binary_")));
}

TEST(HardwareCategoriesTest, EveryBoxPropertyIsARowWithAListDecoder)
{
    // Counts the categories that have at least one box property.
    int boxes = 0;
    for (const HardwareCategory &category : HardwareCategories()) {
        SCOPED_TRACE(category.key());
        // A category has box properties exactly when its hint is set.
        EXPECT_EQ(category.boxProperties.empty(), category.hint == nullptr);
        boxes += category.boxProperties.empty() ? 0 : 1;
        QStringList captions;
        for (const QString &column : HardwarePropertyColumns(category))
            captions << HardwarePropertyCaption(column);
        for (const char *property : category.boxProperties) {
            // Each box property must be the caption of one of the category's rows and must decode
            // the sample value "3" to some list.
            EXPECT_TRUE(captions.contains(QLatin1String(property))) << property;
            EXPECT_TRUE(DecodePropertyMeanings(QLatin1String(category.key()), QLatin1String(property), QStringLiteral("3"))
                            .has_value())
                << property;
        }
    }
    // 25 of the 28 categories have box properties, so 3 have none.
    EXPECT_EQ(boxes, 25);
    // The processor's power capability is a decoded row, not a box.
    EXPECT_FALSE(DecodePropertyMeanings(QStringLiteral("CPU"), QStringLiteral("PowerManagementCapabilities"),
                                        QStringLiteral("3")));
}

TEST(HardwareCategoriesTest, StatementsCarryTheFiltersAndTheIdsAsNumbers)
{
    // Each case names a category and picks details (one row by __id) or the list (rows by
    // _computer_id). It also gives the id and the exact statement expected.
    const struct
    {
        const char *key;
        bool details;
        qint64 id;
        const char *statement;
    } cases[] = {
        {"Memory", false, 7,
         "SELECT * FROM ci_physicalmemory WHERE _mostupdate=1  AND _MemoryType<>10 AND _MemoryType<>11 AND "
         "_MemoryType<>12 AND _MemoryType<>13 AND _MemoryType<>14  AND _computer_id=7"},
        {"Memory", true, 12,
         "SELECT * FROM ci_physicalmemory WHERE _mostupdate=1  AND _MemoryType<>10 AND _MemoryType<>11 AND "
         "_MemoryType<>12 AND _MemoryType<>13 AND _MemoryType<>14  AND __id=12"},
        {"LogicalDisk", false, 3, "SELECT * FROM ci_logicaldisk WHERE _mostupdate=1 AND _MediaType=12 AND _computer_id=3"},
        {"LogicalDisk", true, 4, "SELECT * FROM ci_logicaldisk WHERE _mostupdate=1 AND _MediaType=12 AND __id=4"},
        {"NetworkAdapter", false, 1,
         "SELECT * FROM ci_networkadapter WHERE _mostupdate=1 AND _NetConnectionStatus<>0 AND _computer_id=1"},
        {"Modem", false, 2, "SELECT * FROM ci_potsmoderm WHERE _mostupdate=1 AND _computer_id=2"},
        {"Modem", true, 9, "SELECT * FROM ci_potsmoderm WHERE _mostupdate=1 AND __id=9"},
        {"BIOS", false, 0, "SELECT * FROM ci_bios WHERE _mostupdate=1 AND _computer_id=0"},
    };
    for (const auto &c : cases) {
        const HardwareCategory &category = *FindHardwareCategory(QLatin1String(c.key));
        // The list statement takes an int, hence the cast. In both kinds the id is appended as a
        // bare number, 0 included.
        EXPECT_EQ(c.details ? HardwareDetailsStatement(category, c.id) : HardwareListStatement(category, int(c.id)),
                  QLatin1String(c.statement));
    }
}

} // namespace
