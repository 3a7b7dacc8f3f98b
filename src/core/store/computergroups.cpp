/*
 * Reads and writes table computer_group, and each computer's _computer_group_id membership. The
 * readers collect column values from plain SELECTs. Save and delete wrap their statements in a
 * DbTransaction and reach commit only after every statement has succeeded. A save rebuilds the
 * membership as a whole: every current member is taken out before the listed addresses are put
 * back.
 */
#include "core/store/computergroups.h"

#include "core/db/dbtransaction.h"
#include "core/messages.h"
#include "core/store/computerfields.h"

namespace qm {

namespace {

const QString kAddressColumn = QStringLiteral("_ip");

// The statement that sets every computer of the group to group 0, which is no group.
QString Ungroup(int groupId)
{
    return QStringLiteral("UPDATE computer SET _computer_group_id=0 WHERE _computer_group_id=") + QString::number(groupId);
}

} // namespace

QList<GroupListRow> LoadGroupListRows(DbConnection &connection)
{
    QList<GroupListRow> groups;
    // The rows come in the order the server returns them, and the integer columns are narrowed to
    // int.
    for (DbResult rows = connection.query(QStringLiteral("SELECT * FROM computer_group")); !rows.eof(); rows.next())
        groups.append({int(rows.integer(QStringLiteral("__id"))), rows.value(QStringLiteral("_name")),
                       rows.value(QStringLiteral("_details")), int(rows.integer(QStringLiteral("_status")))});
    return groups;
}

QStringList AllComputerAddresses(DbConnection &connection)
{
    return ColumnValues(connection, QStringLiteral("SELECT * FROM computer"), kAddressColumn);
}

QStringList GroupMemberAddresses(DbConnection &connection, int groupId)
{
    return ColumnValues(connection,
                        QStringLiteral("SELECT * FROM computer WHERE _computer_group_id=") + QString::number(groupId),
                        kAddressColumn);
}

QStringList NonMemberAddresses(DbConnection &connection, int groupId)
{
    // Matches computers with group 0 as well as members of other groups.
    return ColumnValues(connection,
                        QStringLiteral("SELECT * FROM computer WHERE _computer_group_id<>") + QString::number(groupId),
                        kAddressColumn);
}

int SaveComputerGroup(DbConnection &connection, const ComputerGroupEdit &group)
{
    // The active flag is written as the status constants, not as a boolean.
    const QString status = QString::number(group.active ? ComputerStatusActive : ComputerStatusInactive);
    DbTransaction transaction(connection);
    int groupId = group.id;
    // An id of 0 means a new group: it is inserted, then its id is taken from the connection's
    // last insert id.
    if (groupId == 0) {
        connection.execute(QStringLiteral("INSERT INTO computer_group (_name,_details,_status) VALUES (")
                           + connection.quote(group.name) + QLatin1Char(',') + connection.quote(group.details)
                           + QLatin1Char(',') + status + QLatin1Char(')'));
        groupId = int(connection.lastInsertId());
    } else {
        connection.execute(QStringLiteral("UPDATE computer_group SET _name=") + connection.quote(group.name)
                           + QStringLiteral(",_details=") + connection.quote(group.details)
                           + QStringLiteral(",_status=") + status + QStringLiteral(" WHERE __id=")
                           + QString::number(groupId));
    }
    // Runs after the insert or update. For an existing group, computers dropped from the list stay
    // out. For a new group it matches no computer.
    connection.execute(Ungroup(groupId));
    for (const QString &address : group.members) {
        const DbResult first =
            connection.query(QStringLiteral("SELECT __id FROM computer WHERE _ip=") + connection.quote(address));
        // Only the first matching computer's id is used. With no match the id is 0, and it goes
        // into the update as is.
        const qint64 computerId = first.eof() ? 0 : first.integer(QStringLiteral("__id"));
        connection.execute(QStringLiteral("UPDATE computer SET _computer_group_id=") + QString::number(groupId)
                           + QStringLiteral(" WHERE __id=") + QString::number(computerId));
    }
    // Reached only when every statement above has succeeded. An exception leaves the transaction
    // uncommitted.
    transaction.commit();
    return groupId;
}

void DeleteComputerGroup(DbConnection &connection, int groupId)
{
    DbTransaction transaction(connection);
    // The members are taken out before the group row is deleted, so no computer keeps the deleted
    // group's id.
    connection.execute(Ungroup(groupId));
    connection.execute(QStringLiteral("DELETE FROM computer_group WHERE __id=") + QString::number(groupId));
    transaction.commit();
}

} // namespace qm
