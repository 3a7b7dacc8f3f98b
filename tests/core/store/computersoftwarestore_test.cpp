// The software view's statements as the view runs them, and its property rows against the
// columns the inventory tables really have.

#include "core/schema/schema.h"
#include "core/store/computersoftwarestore.h"

#include <gtest/gtest.h>
#include <map>
#include <span>

#include "support/qstringprint.h"

namespace {

using namespace qm;

// Every statement ends with the id in decimal. 4294967296 is 2^32, so ids wider than 32 bits must
// pass through; 0 and -1 are written as they are. The OS statement reads the four
// DataExecutionPrevention columns a second time under their _DEP_ aliases.
TEST(ComputerSoftwareStatements, TextsEndWithTheIdInDecimal)
{
    const std::pair<QString, const char *> cases[] = {
        {WindowOsStatement(7),
         "SELECT *,_DataExecutionPrevention_Available AS _DEP_Available,_DataExecutionPrevention_32BitApplications "
         "AS _DEP_32BitApplications,_DataExecutionPrevention_Drivers AS _DEP_Drivers,"
         "_DataExecutionPrevention_SupportPolicy AS _DEP_SupportPolicy  FROM ci_operatingsystem WHERE _mostupdate=1 "
         "AND _computer_id=7"},
        {SoftwareListStatement(SoftwareList::InstalledSoftware, 0),
         "SELECT * FROM ci_installedsoftwares WHERE _mostupdate=1 AND _computer_id=0"},
        {SoftwareListStatement(SoftwareList::InstalledPacks, 12),
         "SELECT * FROM ci_installedpacks WHERE _mostupdate=1 AND _computer_id=12"},
        {SoftwareListStatement(SoftwareList::RunningServices, 3),
         "SELECT * FROM ci_process WHERE _mostupdate=1 AND _computer_id=3"},
        {SoftwareDetailsStatement(SoftwareList::InstalledSoftware, 4294967296),
         "SELECT * FROM ci_installedsoftwares WHERE _mostupdate=1 AND __id=4294967296"},
        {SoftwareDetailsStatement(SoftwareList::InstalledPacks, 5),
         "SELECT * FROM ci_installedpacks WHERE _mostupdate=1 AND __id=5"},
        {SoftwareDetailsStatement(SoftwareList::RunningServices, 6), "SELECT * FROM ci_process WHERE _mostupdate=1 AND __id=6"},
        {DriversStatement(-1), "SELECT * FROM ci_driver WHERE _mostupdate=1 AND _computer_id=-1"},
    };
    // Compares each built statement with its expected text, character for character.
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(text, QString::fromLatin1(expected));
}

// Every value column of the table is shown once, in table order, under its name without the
// underscore; only the listed rows read another column.
void ExpectRowsFollowTheTable(std::span<const SoftwareProperty> properties, const char *table,
                              const std::map<QString, QString> &renamed)
{
    // valueColumns gives the table's value columns in table order; these are the rows the view is
    // expected to show.
    const QList<schema::Column> columns = schema::FindTable(QLatin1String(table))->valueColumns();
    // The counts must match first, or the index loop below would read past the shorter list.
    ASSERT_EQ(qsizetype(properties.size()), columns.size()) << table;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString caption = QLatin1String(properties[std::size_t(i)].caption);
        const QString column = QLatin1String(properties[std::size_t(i)].column);
        // The caption is compared with the column name minus its leading underscore, ignoring
        // case. This is how "Primary" matches "_PRIMARY".
        EXPECT_EQ(caption.compare(columns[i].name.mid(1), Qt::CaseInsensitive), 0) << table << " " << caption.toStdString();
        const auto other = renamed.find(caption);
        // A property reads its own table column unless the renamed map gives an alias for its
        // caption.
        EXPECT_EQ(column, other == renamed.end() ? columns[i].name : other->second) << caption.toStdString();
    }
}

TEST(ComputerSoftwareStatements, PropertyRowsAreTheTablesColumnsWithTheAliases)
{
    // These counts match the row counts that the store loads for the OS view and the process
    // details.
    EXPECT_EQ(WindowOsProperties().size(), 65u);
    EXPECT_EQ(ProcessProperties().size(), 45u);
    ExpectRowsFollowTheTable(WindowOsProperties(), "ci_operatingsystem",
                             {{"DataExecutionPrevention_Available", "_DEP_Available"},
                              {"DataExecutionPrevention_32BitApplications", "_DEP_32BitApplications"},
                              {"DataExecutionPrevention_Drivers", "_DEP_Drivers"},
                              {"DataExecutionPrevention_SupportPolicy", "_DEP_SupportPolicy"}});
    // Process rows use no alias, so each of them reads its own column.
    ExpectRowsFollowTheTable(ProcessProperties(), "ci_process", {});
    // The 47th OS property keeps the column's upper-case spelling as its column name, while the
    // caption follows the other rows.
    EXPECT_STREQ(WindowOsProperties()[46].caption, "Primary");
    EXPECT_STREQ(WindowOsProperties()[46].column, "_PRIMARY");
}

} // namespace
