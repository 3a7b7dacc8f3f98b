#include "core/store/computerstore.h"

#include "core/db/dbquery.h"
#include "platform/textutil.h"

namespace qm {

namespace {

ComputerRow ReadComputerRow(const DbQuery &query)
{
    ComputerRow row;
    row.id = int(query.integerByName(QStringLiteral("__id")));
    row.groupId = int(query.integerByName(QStringLiteral("_computer_group_id")));
    row.address = query.fieldByName(QStringLiteral("_ip"));
    row.currentUserName = query.fieldByName(QStringLiteral("_current_username"));
    row.computerName = query.fieldByName(QStringLiteral("_computer_name"));
    row.comp = query.fieldByName(QStringLiteral("_comp"));
    row.nameSpace = query.fieldByName(QStringLiteral("_namespace"));
    row.userName = query.fieldByName(QStringLiteral("_username"));
    row.storedPassword = query.fieldByName(QStringLiteral("_password"));
    row.method = query.fieldByName(QStringLiteral("_method"));
    row.status = int(query.integerByName(QStringLiteral("_status")));
    return row;
}

QList<ComputerRow> LoadComputers(DbConnection &connection, const QString &statement)
{
    DbQuery query(&connection);
    query.open(statement);
    QList<ComputerRow> rows;
    for (; !query.eof(); query.next())
        rows.append(ReadComputerRow(query));
    return rows;
}

} // namespace

QString SelectActiveGroupsStatement()
{
    return QStringLiteral("SELECT * FROM computer_group WHERE _status=1 ORDER BY _name");
}

QString SelectComputersOfGroupStatement(int groupId)
{
    return QStringLiteral("SELECT * FROM computer WHERE _computer_group_id=") + QString::number(groupId)
           + QLatin1String(AddressOrderClause);
}

QString SelectComputersWithStatusStatement(int status)
{
    return QStringLiteral("SELECT * FROM computer WHERE _status=") + QString::number(status);
}

QString SelectComputersByAddressStatement(DbConnection &connection, const QString &address)
{
    return QStringLiteral("SELECT * FROM computer WHERE _ip=") + connection.quote(address);
}

QString SelectComputerIdByAddressStatement(const DbConnection &connection, const QString &address)
{
    return QStringLiteral("SELECT __id FROM computer WHERE _ip=") + connection.quote(address);
}

std::optional<QString> InsertComputerWithSummaryStatement(const DbConnection &connection,
                                                          const ComputerRow &c, const QStringList &summary)
{
    if (summary.size() != 7)
        return std::nullopt;
    QString sql = QStringLiteral("insert into computer (_ip,_current_username,_computer_name,_comp,_namespace,"
                                 "_username,_password,_method,_status,_cpu_number,_physical_total_memory,"
                                 "_physical_used_slot,_physical_slot,_hd_number,_hd_space,_hd_freespace) values (");
    for (const QString &text : {c.address, c.currentUserName, c.computerName, c.comp, c.nameSpace, c.userName,
                                c.storedPassword, c.method})
        sql += connection.quote(text) + QLatin1Char(',');
    sql += QString::number(c.status);
    for (const QString &value : summary) {
        // A summary value stands bare: only a number may, so that no text changes the statement.
        if (!IsBareNumber(value))
            return std::nullopt;
        sql += QLatin1Char(',') + value;
    }
    return sql + QLatin1Char(')');
}

QList<ComputerGroupRow> LoadActiveGroups(DbConnection &connection)
{
    DbQuery query(&connection);
    query.open(SelectActiveGroupsStatement());
    QList<ComputerGroupRow> rows;
    for (; !query.eof(); query.next())
        rows.append({int(query.integerByName(QStringLiteral("__id"))), query.fieldByName(QStringLiteral("_name"))});
    return rows;
}

QList<ComputerRow> LoadComputersOfGroup(DbConnection &connection, int groupId)
{
    return LoadComputers(connection, SelectComputersOfGroupStatement(groupId));
}

QList<ComputerRow> LoadComputersWithStatus(DbConnection &connection, int status)
{
    return LoadComputers(connection, SelectComputersWithStatusStatement(status));
}

std::optional<ComputerRow> FindComputerByAddress(DbConnection &connection, const QString &address)
{
    DbQuery query(&connection);
    query.open(SelectComputersByAddressStatement(connection, address));
    if (query.eof())
        return std::nullopt;
    return ReadComputerRow(query);
}

int FindComputerIdByAddress(DbConnection &connection, const QString &address)
{
    const DbResult result = connection.query(SelectComputerIdByAddressStatement(connection, address));
    return result.eof() ? 0 : int(result.integer(QStringLiteral("__id")));
}

int RegisterComputerWithSummary(DbConnection &connection, const ComputerRow &computer, const QStringList &summary)
{
    const std::optional<QString> statement = InsertComputerWithSummaryStatement(connection, computer, summary);
    if (!statement)
        throw DbError(QStringLiteral("A summary value of the computer is not a number"));
    connection.execute(*statement);
    return int(connection.lastInsertId());
}

} // namespace qm
