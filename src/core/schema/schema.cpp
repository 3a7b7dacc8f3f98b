/*
 * Describes every table of zelvar_db: first the bookkeeping tables, then one inventory table per
 * category, built from its comma-separated column text, then the scheduling table. The description
 * is built once on first use and stays in a static, so the references and pointers handed out
 * remain valid. Tables, columns and indexes render their own SQL, and lookups go by position in
 * the list or by name.
 */
#include "core/schema/schema.h"

#include "core/schema/schemadata.h"

#include <QHash>

namespace qm::schema {

namespace {

// The caption index names its column "_Caption(256)" in these two tables and "_caption(256)"
// in the others; the server does not tell the two apart.
bool CaptionIndexCapitalised(const QString &table)
{
    return table == QLatin1String("ci_operatingsystem") || table == QLatin1String("ci_bios");
}

// The column order is __id, _computer_id, the value columns, then _mostupdate. A value text of
// "Name,Size INT" gives Name VARCHAR(256) and Size INT NOT NULL DEFAULT 0.
Table BuildInventoryTable(const detail::InventoryTableText &text)
{
    Table table;
    table.name = QString::fromLatin1(SpecOf(text.category).Table);
    table.inventory = true;
    table.primaryKey = QStringLiteral("__id");
    table.columns.append({QStringLiteral("__id"), QStringLiteral("INTEGER"), true, QString(), true});
    table.columns.append({QStringLiteral("_computer_id"), QStringLiteral("INTEGER"), true, QString(), false});
    const QStringList definitions = QString::fromLatin1(text.valueColumns).split(QLatin1Char(','));
    for (const QString &definition : definitions) {
        const qsizetype blank = definition.indexOf(QLatin1Char(' '));
        Column column;
        column.name = blank < 0 ? definition : definition.left(blank);
        column.type = blank < 0 ? QStringLiteral("VARCHAR(256)") : definition.mid(blank + 1);
        if (column.isNumeric()) {
            column.notNull = true;
            column.defaultValue = QStringLiteral("0");
        }
        table.columns.append(column);
    }
    // _mostupdate is always last, which is the position valueColumns relies on to leave it out.
    table.columns.append({QStringLiteral("_mostupdate"), QStringLiteral("INTEGER"), true, QStringLiteral("1"), false});

    // Index names follow "idx_<table>_<suffix>"; for example, "idx_ci_bios_computer_id".
    auto add = [&table](const char *suffix, const QString &column) {
        table.indexes.append({QStringLiteral("idx_") + table.name + QLatin1Char('_') + QString::fromLatin1(suffix),
                              table.name, {column}});
    };
    add("computer_id", QStringLiteral("_computer_id"));
    // The software and pack tables get three prefix indexes. ci_driver gets no caption index, and
    // every other inventory table gets one.
    if (table.name == QLatin1String("ci_installedsoftwares") || table.name == QLatin1String("ci_installedpacks")) {
        add("displayname", QStringLiteral("_DisplayName(256)"));
        add("displayversion", QStringLiteral("_DisplayVersion(256)"));
        add("publisher", QStringLiteral("_Publisher(256)"));
    } else if (table.name != QLatin1String("ci_driver")) {
        add("caption", CaptionIndexCapitalised(table.name) ? QStringLiteral("_Caption(256)")
                                                           : QStringLiteral("_caption(256)"));
    }
    add("mostupdate", QStringLiteral("_mostupdate"));
    return table;
}

struct Description
{
    QList<Table> tables;
    QHash<QString, int> byName;
};

const Description &TheDescription()
{
    // A function-local static is initialised once, on the first call. Later tables with a repeated
    // name replace the earlier position in byName.
    static const Description description = [] {
        Description d;
        d.tables = detail::BookkeepingTables();
        for (const detail::InventoryTableText &text : detail::InventoryTableTexts)
            d.tables.append(BuildInventoryTable(text));
        d.tables.append(detail::SchedulingTable());
        for (int i = 0; i < d.tables.size(); ++i)
            d.byName.insert(d.tables[i].name, i);
        return d;
    }();
    return description;
}

} // namespace

bool Column::isNumeric() const
{
    const QString upper = type.toUpper();
    // The type is upper-cased before the comparison, so "int" counts, but "INT(11)" or "DOUBLE" do
    // not.
    return upper == QLatin1String("INT") || upper == QLatin1String("INTEGER") || upper == QLatin1String("SMALLINT")
           || upper == QLatin1String("BIGINT") || upper == QLatin1String("TINYINT") || upper == QLatin1String("REAL");
}

QString Column::definition() const
{
    QString text = name + QLatin1Char(' ') + type;
    if (notNull)
        text += QLatin1String(" NOT NULL");
    if (autoIncrement)
        text += QLatin1String(" AUTO_INCREMENT");
    if (!defaultValue.isEmpty())
        text += QLatin1String(" DEFAULT ") + defaultValue;
    return text;
}

QString Index::statement() const
{
    return QLatin1String("CREATE INDEX ") + name + QLatin1String(" ON ") + table + QLatin1Char('(')
           + columns.join(QLatin1Char(',')) + QLatin1String(");");
}

QString Table::createStatement() const
{
    QStringList definitions;
    for (const Column &column : columns) {
        definitions.append(column.definition());
        // The primary key clause follows its own column. A key on __id renders as "__id INTEGER
        // NOT NULL AUTO_INCREMENT,PRIMARY KEY (__id),...".
        if (!primaryKey.isEmpty() && column.name == primaryKey)
            definitions.append(QLatin1String("PRIMARY KEY (") + primaryKey + QLatin1Char(')'));
    }
    // utf8mb4, not the server's three-byte "utf8": names and texts that the scans bring in may
    // hold any character, and a three-byte table would store the others as "?".
    return QLatin1String("create table zelvar_db.") + name + QLatin1String(" (") + definitions.join(QLatin1Char(','))
           + QLatin1String(") CHARACTER SET utf8mb4;");
}

const Column *Table::findColumn(const QString &column) const
{
    for (const Column &c : columns) {
        // Column lookup ignores case, while FindTable's hash lookup is case-sensitive.
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

QList<Column> Table::valueColumns() const
{
    if (!inventory || columns.size() < 3)
        return {};
    // This skips __id and _computer_id at the front and _mostupdate at the end. With 5 columns it
    // returns positions 2 and 3.
    return columns.mid(2, columns.size() - 3);
}

const QList<Table> &Tables()
{
    return TheDescription().tables;
}

QList<const Table *> InventoryTables()
{
    QList<const Table *> result;
    for (const Table &table : Tables()) {
        // The pointers refer to the static description, so they stay valid for the program's
        // lifetime.
        if (table.inventory)
            result.append(&table);
    }
    return result;
}

const Table *FindTable(const QString &name)
{
    const Description &d = TheDescription();
    const auto it = d.byName.constFind(name);
    return it == d.byName.constEnd() ? nullptr : &d.tables[*it];
}

bool HasColumn(const QString &table, const QString &column)
{
    const Table *t = FindTable(table);
    return t && t->findColumn(column);
}

QList<Index> AllIndexes()
{
    QList<Index> result;
    for (const Table &table : Tables())
        result.append(table.indexes);
    return result;
}

const QStringList &SchedulingDayColumns()
{
    static const QStringList days = {QStringLiteral("mon"), QStringLiteral("tue"), QStringLiteral("wed"),
                                     QStringLiteral("thu"), QStringLiteral("fri"), QStringLiteral("sat"),
                                     QStringLiteral("sun")};
    return days;
}

QStringList DefaultScheduleStatements()
{
    QStringList statements;
    for (int hour = 0; hour < 24; ++hour) {
        QString statement = QLatin1String("insert into zelvar_db.scheduling (schedule_time,")
                            + SchedulingDayColumns().join(QLatin1Char(',')) + QLatin1String(") values (")
                            + QString::number(hour);
        // Hour 0 is "yes" on all seven days and hours 1..23 are "no". For example, hour 0 renders
        // as "insert into zelvar_db.scheduling (schedule_time,mon,...,sun) values
        // (0,"yes",...,"yes")".
        const QLatin1String word = hour == 0 ? QLatin1String("yes") : QLatin1String("no");
        for (int day = 0; day < SchedulingDayColumns().size(); ++day)
            statement += QLatin1String(",\"") + word + QLatin1Char('"');
        statements.append(statement + QLatin1Char(')'));
    }
    return statements;
}

} // namespace qm::schema
