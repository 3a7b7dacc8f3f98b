/*
 * Translates between the stored _method text and the method combo indexes, reads a text column's
 * width from the type the schema declares for it, and wraps small lookups over a connection's
 * results. The three method helpers only compare strings. The other helpers query through the
 * connection and have no try blocks, so its exceptions reach the caller.
 */
#include "core/store/computerfields.h"

#include "core/store/computersql.h"
#include "core/store/computerstore.h"
#include "core/messages.h"
#include "core/schema/schema.h"

#include <QRegularExpression>

namespace qm {

int MethodIndexOfStored(const QString &method)
{
    if (method == QLatin1String(RetrieveMethodLocal))
        return MethodIndexLocal;
    if (method == QLatin1String(RetrieveMethodWmi))
        return MethodIndexWmi;
    // Any text other than the local and wmi values, including an empty one, falls back to the TCP
    // index, so this never returns MethodIndexNone.
    return MethodIndexTcp;
}

QString StoredMethodOfIndex(int index)
{
    switch (index) {
    case MethodIndexTcp:
        return QString::fromLatin1(RetrieveMethodTcp);
    case MethodIndexWmi:
        return QString::fromLatin1(RetrieveMethodWmi);
    case MethodIndexLocal:
        return QString::fromLatin1(RetrieveMethodLocal);
    default:
        // MethodIndexNone and any index outside 1 to 3 give an empty string.
        return QString();
    }
}

QString StoredMethodOfFound(const QString &column)
{
    // Only an exact "TCP" maps to tcp. Anything else, including FoundNoGroup's "-" or an empty
    // text, maps to wmi.
    return QString::fromLatin1(column == QLatin1String(FoundMethodTcp) ? RetrieveMethodTcp : RetrieveMethodWmi);
}

int TextColumnWidth(const QString &table, const QString &column)
{
    const schema::Table *known = schema::FindTable(table);
    const schema::Column *found = known ? known->findColumn(column) : nullptr;
    if (!found)
        return 0;
    // The pattern is static, so it is compiled once. It is anchored, so only a type that is
    // exactly VARCHAR(n) matches: "varchar(64)" gives 64, while "VARCHAR(64) NOT NULL" or "TEXT"
    // give 0.
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\((\\d+)\\)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = varchar.match(found->type);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QStringList ColumnValues(DbConnection &connection, const QString &statement, const QString &column)
{
    QStringList values;
    // The result is walked from its first row to eof, and each row's value of the named column is
    // appended.
    for (DbResult rows = connection.query(statement); !rows.eof(); rows.next())
        values.append(rows.value(column));
    return values;
}

QStringList ActiveGroupNames(DbConnection &connection)
{
    QStringList names;
    for (const ComputerGroupRow &group : LoadActiveGroups(connection))
        names.append(group.name);
    return names;
}

int GroupIdByName(DbConnection &connection, const QString &name)
{
    // An empty name gives 0 at once, without a query.
    return name.isEmpty() ? 0
                          : FindIdByField(connection, QStringLiteral("computer_group"), QStringLiteral("_name"), name);
}

} // namespace qm
