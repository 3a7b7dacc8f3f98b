/*
 * Checks the report field catalogue against the inventory schema. ReportFieldCatalogue returns the
 * entries in a fixed order, each with a caption, its fields and an address-choice flag, and
 * FindCatalogueEntry finds an entry by its exact caption. The fixture calls
 * AssignInventoryCategoryNames before each test, ahead of any catalogue call. The second test maps
 * each field of an entry that has a category to a column of that category's table through
 * ReportFieldColumn. The resulting columns must equal the table's value columns, in order.
 */
#include "core/categories.h"
#include "core/schema/schema.h"
#include "core/store/reportstore.h"
#include "reports/fieldcatalogue.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace qm;

namespace {

class FieldCatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override { AssignInventoryCategoryNames(); }
};

} // namespace

TEST_F(FieldCatalogueTest, HoldsEveryEntryWithItsFieldCount)
{
    // 34 entries in catalogue order, whose field counts must add up to 1148.
    const std::pair<const char *, int> counts[] = {
        {"All General", 19},       {"All Hardware", 11},     {"All Software", 5},     {"Window OS", 65},
        {"Installed Software", 3}, {"Installed Packs", 3},   {"BIOS", 27},            {"CPU", 48},
        {"Cache Memory", 46},      {"Memory", 30},           {"Harddisk", 51},        {"Logical Disk", 40},
        {"DVD/CD-Rom", 49},        {"Floppy Drive", 30},     {"Tape Drive", 40},      {"Motherboard", 29},
        {"Monitor", 28},           {"Display Card", 59},     {"Sound Card", 23},      {"Network Adapter", 40},
        {"Modem", 79},             {"Keyboard", 23},         {"Pointing Device", 33}, {"Printer", 86},
        {"BUS", 21},               {"System Slot", 31},      {"1394 Controller", 23}, {"IDE Controller", 23},
        {"USB Controller", 23},    {"SCSI Controller", 31},  {"PCMCIA Controller", 23}, {"Serial Port", 47},
        {"Parallel Port", 26},     {"Battery", 33},
    };
    const auto catalogue = ReportFieldCatalogue();
    ASSERT_EQ(catalogue.size(), std::size(counts));
    qsizetype total = 0;
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        EXPECT_EQ(catalogue[i].caption(), QString::fromUtf8(counts[i].first));
        EXPECT_EQ(catalogue[i].fields.size(), std::size_t(counts[i].second)) << counts[i].first;
        // Every entry except the third, All Software, offers the address choice.
        EXPECT_EQ(catalogue[i].addressChoice, i != 2);
        total += qsizetype(catalogue[i].fields.size());
    }
    EXPECT_EQ(total, 1148);

    // In the table name, spaces and the slash are dropped and the dash becomes an underscore.
    EXPECT_EQ(FindCatalogueEntry(QStringLiteral("DVD/CD-Rom"))->tableName(), QStringLiteral("DVDCD_Rom"));
    EXPECT_EQ(FindCatalogueEntry(QStringLiteral("1394 Controller"))->tableName(), QStringLiteral("1394Controller"));
    EXPECT_EQ(FindCatalogueEntry(QStringLiteral("All Software"))->tableName(), QStringLiteral("AllSoftware"));
    EXPECT_EQ(FindCatalogueEntry(QStringLiteral("Installed Packs"))->tableName(), QStringLiteral("InstalledPacks"));
    // The lookup needs the exact caption: a different case, the empty string or an unknown caption
    // gives null.
    for (const char *none : {"Running Services", "Drivers", "cpu", "all general", "", "Nothing"})
        EXPECT_EQ(FindCatalogueEntry(QString::fromUtf8(none)), nullptr) << none;
}

TEST_F(FieldCatalogueTest, EveryCategoryListIsItsTablesValueColumns)
{
    const QList<const schema::Table *> tables = schema::InventoryTables();
    for (const CatalogueEntry &entry : ReportFieldCatalogue()) {
        // Entries without a category have no table to check against, so they are skipped.
        if (!entry.category)
            continue;
        // CategoryIndex gives the position of the category's table in the list InventoryTables
        // returns.
        const schema::Table &table = *tables.at(CategoryIndex(*entry.category));
        QStringList expected;
        for (const schema::Column &column : table.valueColumns())
            expected.append(column.name);
        // Cache Memory does not offer its first seven columns.
        if (table.name == QLatin1String("ci_cachememory"))
            expected = expected.mid(7);
        QStringList found;
        for (const CatalogueField &field : entry.fields) {
            // Each field must map to a column, and the columns gathered in field order must equal
            // the expected list.
            const QString column = ReportFieldColumn(table, QString::fromUtf8(field.name()));
            EXPECT_FALSE(column.isEmpty()) << table.name.toStdString() << ": " << field.name();
            found.append(column);
            // Only the printer's WinPublished is shown under another name than it writes.
            EXPECT_EQ(field.writtenName != nullptr, QLatin1String(field.caption) == QLatin1String("WinPublished"));
        }
        EXPECT_EQ(found, expected) << table.name.toStdString();
    }
}
