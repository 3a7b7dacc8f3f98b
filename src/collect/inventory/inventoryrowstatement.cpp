#include "collect/inventory/inventoryrowstatement.h"

#include "collect/inventory/normalizers.h"
#include "core/schema/schema.h"

#include <map>
#include <memory>

namespace qm {

namespace {

struct ColumnName
{
    const char *column;      // as the table declares it
    const char *statement;   // as the statement names it
    const char *property;    // the property that fills it
};

// Columns whose statement name or property is not simply the column name (without its
// leading underscore, for the property).
constexpr ColumnName NameExceptions[] = {
    {"_PRIMARY", "_Primary", "Primary"},
    {"_Binary_", "_Binary_", "Binary"},
    {"_name", "_name", "Name"},
};

// The column's write form: the category's own where it has one for the column, else the one
// its type says.
InventoryValueRule RuleOf(const QString &table, const schema::Column &column)
{
    for (const CategorySpec &spec : CategorySpecs) {
        if (table != QLatin1String(spec.Table))
            continue;
        for (const ColumnWrite &write : spec.Writes)
            if (column.name == QLatin1String(write.column))
                return write.rule;
    }
    return column.isNumeric() ? InventoryValueRule::Number : InventoryValueRule::Text;
}

// A value for a numeric column: bare when it is a number; any other text refuses the row.
QString BareValue(const QString &value)
{
    if (!IsBareNumber(value))
        throw InventoryRowRefused("Not a number for a numeric column: \"" + value.toStdString() + "\"");
    return value;
}

// A value written bare as read, without NormalizeFlag: "true" and "false" (any case), which the
// server would read as 1 and 0, are written as those numbers, and an empty value or "NULL",
// which the NOT NULL column cannot take, as 0 (so the row is kept).
QString RawValue(const QString &value)
{
    if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("1");
    if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("0");
    if (value.isEmpty() || value.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("0");
    return BareValue(value);
}

} // namespace

QString InventoryStatementValue(InventoryValueRule rule, const QString &value, const SqlQuoter &quote)
{
    switch (rule) {
    case InventoryValueRule::Text:
        return quote(value);
    case InventoryValueRule::Number:
        return BareValue(NormalizeFlag(value));
    case InventoryValueRule::Raw:
        return RawValue(value);
    case InventoryValueRule::CleanedText:
        return QLatin1Char('"') + CleanSqlText(value) + QLatin1Char('"');
    case InventoryValueRule::FlagText:
        return quote(NormalizeFlag(value));
    case InventoryValueRule::LimitedText:
        return quote(LimitText256(value));
    }
    return quote(value);
}

InventoryRowStatement::InventoryRowStatement(const schema::Table &table)
    : m_table(table.name)
{
    QStringList names{QStringLiteral("_computer_id")};
    for (const schema::Column &column : table.valueColumns()) {
        InventoryStatementColumn entry;
        entry.column = column.name;
        entry.property = column.name.mid(1);
        for (const ColumnName &exception : NameExceptions) {
            if (column.name == QLatin1String(exception.column)) {
                entry.column = QString::fromLatin1(exception.statement);
                entry.property = QString::fromLatin1(exception.property);
            }
        }
        entry.rule = RuleOf(table.name, column);
        m_byProperty.insert(entry.property, int(m_columns.size()));
        m_byLowerColumn.insert(entry.column.toLower(), int(m_columns.size()));
        names.append(entry.column);
        m_columns.append(entry);
    }
    m_prefix = QLatin1String("insert into ") + m_table + QLatin1String(" (") + names.join(QLatin1Char(','))
               + QLatin1String(") values (");
}

const InventoryRowStatement *InventoryRowStatement::ForTable(const QString &table)
{
    static const std::map<QString, std::unique_ptr<InventoryRowStatement>> statements = [] {
        std::map<QString, std::unique_ptr<InventoryRowStatement>> map;
        for (const schema::Table *t : schema::InventoryTables())
            map.emplace(t->name, std::unique_ptr<InventoryRowStatement>(new InventoryRowStatement(*t)));
        return map;
    }();
    const auto found = statements.find(table);
    return found == statements.end() ? nullptr : found->second.get();
}

int InventoryRowStatement::propertyIndex(const QString &property) const
{
    return m_byProperty.value(property, -1);
}

int InventoryRowStatement::columnIndex(const QString &column) const
{
    return m_byLowerColumn.value(column.toLower(), -1);
}

QString InventoryRowStatement::build(int computerId, const QStringList &values, const SqlQuoter &quote) const
{
    QString statement = m_prefix + QString::number(computerId);
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        statement += QLatin1Char(',');
        statement += InventoryStatementValue(m_columns[i].rule, i < values.size() ? values[i] : QString(), quote);
    }
    statement += QLatin1Char(')');
    return statement;
}

QString InventoryRowStatement::build(int computerId, const QHash<QString, QString> &valuesByColumn,
                                     const SqlQuoter &quote) const
{
    QStringList values(m_columns.size());
    for (auto it = valuesByColumn.cbegin(); it != valuesByColumn.cend(); ++it) {
        const int index = columnIndex(it.key());
        if (index >= 0)
            values[index] = it.value();
    }
    return build(computerId, values, quote);
}

} // namespace qm
