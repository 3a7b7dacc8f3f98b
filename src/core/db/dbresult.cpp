/*
 * Turns a stored client-library result into DbResult's own texts and reads fields from it and from
 * streamed DbRow views. DbResult copies every field into a QString and keeps a NULL flag beside
 * it. DbRow keeps only pointers into the client library's current row, so each read makes a new
 * text. Both look up names through ColumnIndexOf, and both integer readers go through
 * FieldInteger.
 */
#include "core/db/dbresult.h"

#include "core/db/dberror.h"

#include <mysql.h>

namespace qm {

DbResult DbResult::fromStored(MYSQL_RES *stored)
{
    DbResult result;
    if (!stored)
        return result;
    const unsigned int count = mysql_num_fields(stored);
    const MYSQL_FIELD *fields = mysql_fetch_fields(stored);
    for (unsigned int i = 0; i < count; ++i)
        result.m_columns.append(QString::fromUtf8(fields[i].name, qsizetype(fields[i].name_length)));
    // A stored result knows its row count up front, so the vector is sized once; the loop ends
    // when mysql_fetch_row returns null.
    result.m_rows.reserve(std::size_t(mysql_num_rows(stored)));
    while (MYSQL_ROW row = mysql_fetch_row(stored)) {
        const unsigned long *lengths = mysql_fetch_lengths(stored);
        Row r;
        r.values.reserve(count);
        r.nulls.reserve(count);
        for (unsigned int i = 0; i < count; ++i) {
            // Lengths, not strlen: a text may hold NUL characters.
            r.values.append(row[i] ? QString::fromUtf8(row[i], qsizetype(lengths[i])) : QString());
            // A NULL keeps an empty text in values, and only this flag, which isNull reads, tells
            // it apart from an empty string.
            r.nulls.push_back(row[i] == nullptr);
        }
        result.m_rows.push_back(std::move(r));
    }
    return result;
}

void DbResult::next()
{
    // Stops at one past the last row, so further next() calls at the end leave m_row at rowCount()
    // and eof() true.
    if (m_row < m_rows.size())
        ++m_row;
}

int ColumnIndexOf(const QStringList &columns, const QString &name)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int DbRow::columnIndex(const QString &name) const
{
    return ColumnIndexOf(m_columns, name);
}

QByteArrayView DbRow::bytes(int column) const
{
    Q_ASSERT(column >= 0 && column < m_columns.size());
    // Lengths, not strlen: a text may hold NUL characters.
    return m_fields[column] ? QByteArrayView(m_fields[column], qsizetype(m_lengths[column])) : QByteArrayView();
}

QString DbRow::value(int column) const
{
    return QString::fromUtf8(bytes(column));
}

bool DbRow::isNull(int column) const
{
    Q_ASSERT(column >= 0 && column < m_columns.size());
    return m_fields[column] == nullptr;
}

int DbResult::columnIndex(const QString &name) const
{
    return ColumnIndexOf(m_columns, name);
}

int DbResult::requireColumn(const QString &name) const
{
    const int index = columnIndex(name);
    if (index < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    return index;
}

const QString &DbResult::cell(int column) const
{
    if (eof())
        throw DbError(QStringLiteral("No current row"));
    if (column < 0 || column >= m_columns.size())
        throw DbError(QStringLiteral("Field index %1 out of range").arg(column));
    return m_rows[m_row].values[column];
}

QString DbResult::value(int column) const
{
    return cell(column);
}

QString DbResult::value(const QString &name) const
{
    return cell(requireColumn(name));
}

bool DbResult::isNull(const QString &name) const
{
    const int column = requireColumn(name);
    // Called only for its checks: past the last row it throws before nulls is indexed at m_row.
    cell(column);
    return m_rows[m_row].nulls[std::size_t(column)];
}

qint64 FieldInteger(const QString &text)
{
    // A NULL field arrives here as an empty text, so both read as 0; "42" gives 42, and "42x"
    // throws.
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok)
        throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return number;
}

qint64 DbResult::integer(const QString &name) const
{
    return FieldInteger(value(name));
}

} // namespace qm
