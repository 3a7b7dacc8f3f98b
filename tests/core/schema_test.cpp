// The schema description and the statements built from it, without a server (the server's
// view of the created schema is checked against a golden file in createtables_dbtest).

#include "core/categories.h"
#include "core/db/dbconnection.h"
#include "core/db/schedulingtable.h"
#include "core/schema/schema.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace qm;

// The creation order matters because tables are created in list order. The inventory tables start
// at index 4 and follow CategorySpecs exactly.
TEST(Schema, TablesComeInCreationOrderWithTheInventoryTablesInCategoryOrder)
{
    const QList<schema::Table> &tables = schema::Tables();
    ASSERT_EQ(tables.size(), schema::TableCount);
    EXPECT_EQ(tables[0].name, "computer");
    EXPECT_EQ(tables[1].name, "computer_group");
    EXPECT_EQ(tables[2].name, "software_inventory");
    EXPECT_EQ(tables[3].name, "computer_software_mapping");
    EXPECT_EQ(tables.last().name, "scheduling");

    const QList<const schema::Table *> inventory = schema::InventoryTables();
    ASSERT_EQ(inventory.size(), InventoryCategoryCount);
    for (int i = 0; i < InventoryCategoryCount; ++i) {
        EXPECT_EQ(inventory[i]->name, QString::fromLatin1(CategorySpecs[i].Table)) << i;
        // Compares addresses, so InventoryTables must point into Tables() rather than hold copies.
        EXPECT_EQ(inventory[i], &tables[4 + i]);
    }
}

// Each index name starts with "idx_", its table's name and an underscore, and no name repeats.
TEST(Schema, IndexesAreNamedAfterTheirTableAndCountedAsTheDatabaseHasThem)
{
    const QList<schema::Index> indexes = schema::AllIndexes();
    // Of the 114 indexes, 102 belong to inventory tables and the remaining 12 to the other tables.
    EXPECT_EQ(indexes.size(), 114);
    int inventoryIndexes = 0;
    QSet<QString> names;
    for (const schema::Index &index : indexes) {
        // Prefix example: an index on ci_bus must be named "idx_ci_bus_...".
        EXPECT_TRUE(index.name.startsWith(QLatin1String("idx_") + index.table + QLatin1Char('_'))) << index.name.toStdString();
        names.insert(index.name);
        // FindTable is dereferenced without a check, so each index must name a table the schema
        // holds.
        if (schema::FindTable(index.table)->inventory)
            ++inventoryIndexes;
    }
    // A duplicate name would collapse in the set and make its size smaller than the list's.
    EXPECT_EQ(names.size(), indexes.size());
    EXPECT_EQ(inventoryIndexes, 102);
}

// Compares full statement texts. Any change in spacing, case or column order fails here.
TEST(Schema, StatementsReadAsTheDatabaseHasAlwaysBeenCreated)
{
    const struct
    {
        QString actual;
        const char *expected;
    } cases[] = {
        {schema::FindTable("ci_driver")->createStatement(),
         "create table zelvar_db.ci_driver (__id INTEGER NOT NULL AUTO_INCREMENT,PRIMARY KEY (__id),"
         "_computer_id INTEGER NOT NULL,_name TEXT,_mostupdate INTEGER NOT NULL DEFAULT 1) CHARACTER SET utf8mb4;"},
        {schema::FindTable("computer_group")->createStatement(),
         "create table zelvar_db.computer_group (__id INTEGER NOT NULL AUTO_INCREMENT,PRIMARY KEY (__id),"
         "_name VARCHAR(50),_details VARCHAR(250),_status INTEGER NOT NULL DEFAULT 0) CHARACTER SET utf8mb4;"},
        {schema::FindTable("scheduling")->createStatement(),
         "create table zelvar_db.scheduling (schedule_time integer NOT NULL DEFAULT 0,"
         "mon varchar(3) NOT NULL DEFAULT 'yes',tue varchar(3) NOT NULL DEFAULT 'yes',"
         "wed varchar(3) NOT NULL DEFAULT 'yes',thu varchar(3) NOT NULL DEFAULT 'yes',"
         "fri varchar(3) NOT NULL DEFAULT 'yes',sat varchar(3) NOT NULL DEFAULT 'yes',"
         "sun varchar(3) NOT NULL DEFAULT 'yes') CHARACTER SET utf8mb4;"},
        {schema::FindTable("ci_bus")->indexes[0].statement(), "CREATE INDEX idx_ci_bus_computer_id ON ci_bus(_computer_id);"},
        {schema::FindTable("ci_bus")->indexes[1].statement(), "CREATE INDEX idx_ci_bus_caption ON ci_bus(_caption(256));"},
        {schema::FindTable("ci_bios")->indexes[1].statement(), "CREATE INDEX idx_ci_bios_caption ON ci_bios(_Caption(256));"},
        {schema::FindTable("ci_installedpacks")->indexes[1].statement(),
         "CREATE INDEX idx_ci_installedpacks_displayname ON ci_installedpacks(_DisplayName(256));"},
        {schema::FindTable("software_inventory")->indexes[0].statement(),
         "CREATE INDEX idx_software_inventory_display_name_version ON software_inventory(_DisplayName(256),_DisplayVersion(256));"},
        {schema::FindTable("computer")->indexes[1].statement(), "CREATE INDEX idx_computer_ip ON computer(_ip(500));"},
        {schema::DefaultScheduleStatements().first(),
         "insert into zelvar_db.scheduling (schedule_time,mon,tue,wed,thu,fri,sat,sun) values "
         "(0,\"yes\",\"yes\",\"yes\",\"yes\",\"yes\",\"yes\",\"yes\")"},
        {schema::DefaultScheduleStatements().last(),
         "insert into zelvar_db.scheduling (schedule_time,mon,tue,wed,thu,fri,sat,sun) values "
         "(23,\"no\",\"no\",\"no\",\"no\",\"no\",\"no\",\"no\")"},
        {SchedulingTable::UpdateStatement(5, {"yes", "no", "no", "no", "no", "no", "no"}),
         "update scheduling set mon=\"yes\" , tue=\"no\" , wed=\"no\" , thu=\"no\" , fri=\"no\" , sat=\"no\" , "
         "sun=\"no\" where schedule_time=5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.actual.toStdString(), c.expected);
    // One default row for each hour, 0 to 23.
    EXPECT_EQ(schema::DefaultScheduleStatements().size(), 24);
}

// Column names match regardless of case, but table names must match exactly. The leading
// underscore is part of each inventory column's name.
TEST(Schema, ColumnLookupIgnoresTheCaseOfColumnsButNotOfTables)
{
    const struct
    {
        const char *table;
        const char *column;
        bool expected;
    } cases[] = {
        {"ci_operatingsystem", "_PRIMARY", true},
        {"ci_operatingsystem", "_Primary", true},   // as the row statement names it
        {"ci_serialport", "_Binary_", true},
        {"ci_serialport", "_Binary", false},
        {"ci_bus", "_caption", true},
        {"ci_bus", "Caption", false},               // without its underscore it is no column
        {"ci_driver", "_name", true},
        {"ci_driver", "_Caption", false},
        {"ci_process", "_mostupdate", true},
        {"computer", "_ip", true},
        {"scheduling", "MON", true},
        {"CI_BUS", "_Caption", false},
        {"ci_nosuchtable", "_Caption", false},
        {"", "", false},
    };
    // An unknown or empty table gives false rather than failing.
    for (const auto &c : cases)
        EXPECT_EQ(schema::HasColumn(c.table, c.column), c.expected) << c.table << "." << c.column;
}

// valueColumns keeps the table's column order, and each column keeps its declared type. isNumeric
// is true for the integer and REAL types and false for the VARCHAR and TEXT types.
TEST(Schema, ValueColumnsKeepTheirOrderTypesAndQuotingClass)
{
    const schema::Table *os = schema::FindTable("ci_operatingsystem");
    ASSERT_TRUE(os);
    // 65 value columns for the operating-system table, from _BootDevice to _WindowsDirectory.
    const QList<schema::Column> values = os->valueColumns();
    ASSERT_EQ(values.size(), 65);
    EXPECT_EQ(values.first().name, "_BootDevice");
    EXPECT_EQ(values.last().name, "_WindowsDirectory");
    EXPECT_EQ(values.last().type, "VARCHAR(50)");

    const struct
    {
        const char *table;
        const char *column;
        const char *type;
        bool numeric;
    } cases[] = {
        {"ci_cdromdrive", "_SerialNumber", "SMALLINT", true},
        {"ci_bios", "_SerialNumber", "VARCHAR(256)", false},
        {"ci_1394controller", "_PowerManagementCapabilities", "VARCHAR(50)", false},
        {"ci_bus", "_PowerManagementCapabilities", "TEXT", false},
        {"ci_sounddevice", "_DeviceID", "VARCHAR(260)", false},
        {"ci_operatingsystem", "_CreationClassName", "LONGTEXT", false},
        {"ci_operatingsystem", "_InstallDate", "VARCHAR(256)", false},
        {"ci_bus", "_InstallDate", "VARCHAR(50)", false},
        {"ci_baseboard", "_Depth", "REAL", true},
        {"ci_pointingdevice", "_NumberOfButtons", "TINYINT", true},
        {"ci_scsicontroller", "_MaxTransferRate", "BIGINT", true},
        {"scheduling", "schedule_time", "integer", true},
    };
    for (const auto &c : cases) {
        const schema::Table *table = schema::FindTable(c.table);
        ASSERT_TRUE(table) << c.table;
        const schema::Column *column = table->findColumn(c.column);
        ASSERT_TRUE(column) << c.table << "." << c.column;
        EXPECT_EQ(column->type.toStdString(), c.type) << c.table << "." << c.column;
        EXPECT_EQ(column->isNumeric(), c.numeric) << c.table << "." << c.column;
    }

    // ci_driver's only value column is _name; the id, computer id and _mostupdate columns are left
    // out. computer has none at all.
    EXPECT_EQ(schema::FindTable("ci_driver")->valueColumns().size(), 1);
    EXPECT_TRUE(schema::FindTable("computer")->valueColumns().isEmpty());
}

// SqlQuote wraps text in double quotes and puts a backslash before double and single quotes,
// backslashes, NUL, newline and carriage return. Character 0x1A becomes \Z. % and _ pass through,
// and so does text beyond ASCII.
TEST(SqlQuoting, EscapesEveryCharacterThatCouldEndOrBendTheQuotedText)
{
    const struct
    {
        QString text;
        // The expected text is compared as UTF-8, so non-ASCII characters must come through byte
        // for byte.
        const char *quoted;
    } cases[] = {
        {QString(), "\"\""},
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"it's", "\"it\\'s\""},
        {"root\\CIMV2", "\"root\\\\CIMV2\""},
        {"trailing\\", "\"trailing\\\\\""},
        {QString::fromUtf8("a\0b", 3), "\"a\\0b\""},
        {"line\nbreak\r", "\"line\\nbreak\\r\""},
        {QString(QChar(0x1a)), "\"\\Z\""},
        {"100% _x_", "\"100% _x_\""},
        {QString::fromUtf8("\xF0\x9F\x98\x80 \xC3\xA9"), "\"\xF0\x9F\x98\x80 \xC3\xA9\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SqlQuote(c.text).toUtf8().toStdString(), c.quoted);
    // A connection that is not open quotes by the same rules.
    DbConnection closed;
    // A DbConnection that was never opened quotes by the same rules as SqlQuote.
    EXPECT_EQ(closed.quote("a\"b"), SqlQuote("a\"b"));
}
