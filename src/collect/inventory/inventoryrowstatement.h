#pragma once

// The inventory row statement: one INSERT per inventory instance,
//   insert into <table> (_computer_id,<value columns>) values (<id>,<values>)
// built from the schema description, so that the statement and CREATE TABLE can never
// disagree. The remote scan, the local scan and the document writer build the same
// statement for a table.
//
// Every value is written so that no value can end its text and change the statement: a text
// value is quoted by the quoting function given (the connection's quote()); a value for a
// numeric column stands bare, and only when it is a number as the server reads one (after
// NormalizeFlag, where the column takes it). Any other text in a numeric column is never
// quoted into a made-up number: the row is refused (build() throws InventoryRowRefused), as
// the server would refuse it. The output of CleanSqlText is the one exception to the quoting:
// it holds no quote and has its backslashes doubled already, so it stands between double
// quotes as it is.

#include "platform/textutil.h"

#include "core/categoryspec.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace qm {

namespace schema {
struct Table;
}

// Quotes a text value for a statement (a double quote, the escaped text, a double quote).
using SqlQuoter = std::function<QString(const QString &)>;

struct InventoryStatementColumn
{
    QString column;     // as the statement names it: "_Caption", "_Primary", "_Binary_"
    QString property;   // the WMI property (document child) that fills it: "Caption", "Primary", "Binary"
    InventoryValueRule rule = InventoryValueRule::Text;
};

// A row that cannot be written: a numeric column's value is no number.
class InventoryRowRefused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The value as the statement writes it for a rule. Throws InventoryRowRefused for a numeric
// column whose value is no number (IsBareNumber).
QString InventoryStatementValue(InventoryValueRule rule, const QString &value, const SqlQuoter &quote);

class InventoryRowStatement
{
public:
    // The statement of an inventory table; nullptr for a name that is not one of the 33.
    static const InventoryRowStatement *ForTable(const QString &table);

    const QString &table() const { return m_table; }
    // "insert into <table> (<column list>) values (": the same for every row of the table.
    const QString &prefix() const { return m_prefix; }
    // The value columns (without _computer_id), in statement order.
    const QList<InventoryStatementColumn> &columns() const { return m_columns; }

    // The column that a property fills (exact comparison, case included); -1 when none does.
    int propertyIndex(const QString &property) const;
    // The column of that name, compared without regard to case as the server compares
    // column names ("_PRIMARY" and "_Primary" are one column); -1 when unknown.
    int columnIndex(const QString &column) const;

    // The statement for one row: `values` holds the value text of each column by index; a
    // missing or empty entry is the empty text (0 in a numeric column, "" in a text column).
    // Throws InventoryRowRefused when a numeric column's value is no number.
    QString build(int computerId, const QStringList &values, const SqlQuoter &quote) const;
    // The same from value texts by column name; names that are no column are ignored.
    QString build(int computerId, const QHash<QString, QString> &valuesByColumn, const SqlQuoter &quote) const;

private:
    explicit InventoryRowStatement(const schema::Table &table);

    QString m_table;
    QString m_prefix;
    QList<InventoryStatementColumn> m_columns;
    QHash<QString, int> m_byProperty;
    QHash<QString, int> m_byLowerColumn;
};

} // namespace qm
