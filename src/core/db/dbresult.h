#pragma once

// The whole result of one statement, fetched at once: its column names and its rows as texts,
// with a cursor that starts on the first row. A field is read by its column's index or by its
// name, compared without regard to case; a NULL reads as an empty text.

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

struct st_mysql_res;

namespace qm {

// The index of a column name in a result's column list (case-insensitive), -1 when absent.
int ColumnIndexOf(const QStringList &columns, const QString &name);
// A field's text as an integer: a NULL or an empty text is 0; throws DbError for any text that
// is no integer.
qint64 FieldInteger(const QString &text);

// One row of a result that is read row by row (DbConnection::streamRows, DbRowStream): valid
// only while the visitor that receives it runs. Its fields are converted to text only when
// asked for.
class DbRow
{
public:
    const QStringList &columnNames() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    // The index of a column (case-insensitive), -1 when there is none.
    int columnIndex(const QString &name) const;
    // A field by index; a NULL reads as an empty text.
    QString value(int column) const;
    bool isNull(int column) const;
    // A field as an integer (FieldInteger).
    qint64 integer(int column) const { return FieldInteger(value(column)); }
    // A field as the server sent it (UTF-8), without a conversion; empty for a NULL.
    QByteArrayView bytes(int column) const;

private:
    friend class DbRowStream;
    QStringList m_columns;
    char **m_fields = nullptr;
    const unsigned long *m_lengths = nullptr;
};

class DbResult
{
public:
    DbResult() = default;
    // Takes the rows of a stored result; the result itself stays the caller's to free.
    static DbResult fromStored(st_mysql_res *result);

    const QStringList &columnNames() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return int(m_rows.size()); }

    // The cursor: first() goes back to the first row; eof() is true past the last row (at
    // once for an empty result).
    void first() { m_row = 0; }
    void next();
    bool eof() const { return m_row >= m_rows.size(); }
    int position() const { return int(m_row); }

    // The index of a column (case-insensitive), -1 when there is none.
    int columnIndex(const QString &name) const;
    // The current row's field; throws DbError for an unknown column or past the last row.
    QString value(int column) const;
    QString value(const QString &name) const;
    bool isNull(const QString &name) const;
    // The field as an integer: a NULL or an empty text is 0; throws DbError for any text
    // that is no integer.
    qint64 integer(const QString &name) const;

private:
    const QString &cell(int column) const;
    int requireColumn(const QString &name) const;

    struct Row
    {
        QStringList values;
        std::vector<bool> nulls;
    };

    QStringList m_columns;
    std::vector<Row> m_rows;
    std::size_t m_row = 0;
};

} // namespace qm
