#pragma once

// The one description of the database zelvar_db: its 38 tables in creation order, each with
// its columns in order (name, SQL type, NULL rule, default) and its indexes in creation order.
// It is the single source of the CREATE TABLE and CREATE INDEX statements, of the column
// lists of the inventory row statements and of the inventory document, and of the check that
// a column name read from outside belongs to a table.
//
// The description is built once, on first use, and never changes; it may be read from any
// thread.

#include "core/categoryspec.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qm::schema {

struct Column
{
    QString name;          // as the table declares it, e.g. "_Caption", "_PRIMARY", "__id"
    QString type;          // the SQL type as the statement writes it: "VARCHAR(256)", "INT", "REAL"
    bool notNull = false;
    QString defaultValue;  // the DEFAULT clause's literal ("0", "'tcp'"); empty for none
    bool autoIncrement = false;

    // INT, INTEGER, SMALLINT, BIGINT, TINYINT or REAL: the row statements write such a value
    // bare. Every other column (VARCHAR, TEXT, LONGTEXT) is a text column, written quoted.
    bool isNumeric() const;
    bool isText() const { return !isNumeric(); }
    // The column's definition in a CREATE TABLE statement, e.g. "_BusNum INT NOT NULL DEFAULT 0".
    QString definition() const;
};

struct Index
{
    QString name;          // "idx_" + table + "_" + suffix
    QString table;
    QStringList columns;   // each as the statement writes it, with a prefix length where it has one: "_ip(500)"

    // "CREATE INDEX <name> ON <table>(<columns joined by ",">);"
    QString statement() const;
};

struct Table
{
    QString name;
    bool inventory = false;   // one of the 33 ci_ tables
    QList<Column> columns;    // in table order, __id first
    QString primaryKey;       // the key column ("__id"), empty for scheduling
    QList<Index> indexes;     // in creation order

    // "create table zelvar_db.<name> (<definitions>) CHARACTER SET utf8mb4;"; the key clause
    // "PRIMARY KEY (__id)" stands right after the key column.
    QString createStatement() const;
    // The column of that name, compared without regard to case; nullptr when there is none.
    const Column *findColumn(const QString &column) const;
    // The value columns of an inventory table: every column but __id, _computer_id and
    // _mostupdate, in table order. Empty for the other tables.
    QList<Column> valueColumns() const;
};

inline constexpr int TableCount = 38;
inline constexpr int InventoryTableCount = CategoryCount;   // one table per category

// The 38 tables in creation order: computer, computer_group, software_inventory,
// computer_software_mapping, the 33 inventory tables in category order, scheduling.
const QList<Table> &Tables();
// The 33 inventory tables in category order (the order of InventoryCategories).
QList<const Table *> InventoryTables();
// The table of that exact name (table names are case-sensitive on the server); nullptr when unknown.
const Table *FindTable(const QString &name);
// Whether the table has that column; column names are compared without regard to case, as
// the server compares them. False for an unknown table.
bool HasColumn(const QString &table, const QString &column);
// Every index of every table, in creation order (114).
QList<Index> AllIndexes();

// The weekday columns of scheduling, Monday first.
const QStringList &SchedulingDayColumns();
// The 24 statements that fill a new scheduling table: hour 0 "yes" on every weekday, hours
// 1 to 23 "no".
QStringList DefaultScheduleStatements();

inline constexpr char CreateDatabaseStatement[] = "CREATE DATABASE IF NOT EXISTS zelvar_db CHARACTER SET utf8mb4;";
// The two upgrades of older databases.
inline constexpr char ProcessCommandLineUpgradeStatement[] = "ALTER TABLE zelvar_db.ci_process MODIFY _CommandLine TEXT;";
inline constexpr char ComputerGroupUpgradeStatement[] = "ALTER TABLE zelvar_db.computer ADD _computer_group_id INTEGER NOT NULL DEFAULT 0;";

} // namespace qm::schema
