/*
 * Loads one computer row by address into an editable record with its password decrypted and its
 * group's name, and writes it back by id with the password encrypted again. The record.id set by
 * LoadComputerRecord is what selects the row that SaveComputerRecord updates.
 */
#include "core/store/computeredit.h"

#include "core/secretstore.h"
#include "core/store/computerstore.h"

namespace qm {

std::optional<ComputerRecord> LoadComputerRecord(DbConnection &connection, const QString &address)
{
    const std::optional<ComputerRow> row = FindComputerByAddress(connection, address);
    if (!row)
        return std::nullopt;
    ComputerRecord record;
    record.id = row->id;
    record.address = row->address;
    record.currentUserName = row->currentUserName;
    record.computerName = row->computerName;
    record.groupId = row->groupId;
    record.method = row->method;
    record.comp = row->comp;
    record.nameSpace = row->nameSpace;
    record.userName = row->userName;
    // The record holds the clear password, and SaveComputerRecord encrypts it again.
    record.password = DecryptStoredPassword(row->storedPassword);
    record.status = row->status;

    // The group id is a number and goes in unquoted. An id without a group row gives an empty
    // result, which leaves groupName empty.
    const DbResult group =
        connection.query(QStringLiteral("SELECT * FROM computer_group WHERE __id=") + QString::number(record.groupId));
    if (!group.eof())
        record.groupName = group.value(QStringLiteral("_name"));
    return record;
}

QString UpdateComputerStatement(const DbConnection &connection, const ComputerRecord &record,
                                const QString &storedPassword)
{
    // Only id appears in WHERE, so the address itself can be changed. Texts go through quote(),
    // numbers through QString::number.
    return QStringLiteral("UPDATE computer SET _ip=") + connection.quote(record.address)
           + QStringLiteral(",_current_username=") + connection.quote(record.currentUserName)
           + QStringLiteral(",_computer_name=") + connection.quote(record.computerName)
           + QStringLiteral(",_computer_group_id=") + QString::number(record.groupId)
           + QStringLiteral(",_method=") + connection.quote(record.method)
           + QStringLiteral(",_username=") + connection.quote(record.userName)
           + QStringLiteral(",_password=") + connection.quote(storedPassword)
           + QStringLiteral(",_comp=") + connection.quote(record.comp)
           + QStringLiteral(",_namespace=") + connection.quote(record.nameSpace)
           + QStringLiteral(",_status=") + QString::number(record.status)
           + QStringLiteral(" WHERE __id=") + QString::number(record.id);
}

void SaveComputerRecord(DbConnection &connection, const ComputerRecord &record)
{
    // The password is encrypted before the statement is built, so a failed encryption runs no
    // UPDATE.
    connection.execute(UpdateComputerStatement(connection, record, EncryptStoredPassword(record.password)));
}

} // namespace qm
