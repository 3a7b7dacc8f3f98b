#pragma once

// One row of table computer as the update computer dialog edits it: loading it by address,
// the UPDATE that writes it back, and saving.

#include "core/db/dbconnection.h"

#include <QString>

#include <optional>

namespace qm {

struct ComputerRecord
{
    int id = 0;   // __id
    QString address;
    QString currentUserName;
    QString computerName;
    int groupId = 0;
    QString groupName;   // the name of the group with that id; empty when there is none
    QString method;
    QString comp;
    QString nameSpace;   // as stored ("root\CIMV2")
    QString userName;
    QString password;    // clear (the stored form decrypted)
    int status = 0;
};

// The first row with that _ip ("SELECT * FROM computer WHERE _ip=" and the address), with the
// name of its group ("SELECT * FROM computer_group WHERE __id=" and the group id); nullopt when
// no row has the address. Throws DbError.
std::optional<ComputerRecord> LoadComputerRecord(DbConnection &connection, const QString &address);

// "UPDATE computer SET _ip=..,_current_username=..,_computer_name=..,_computer_group_id=N,
// _method=..,_username=..,_password=..,_comp=..,_namespace=..,_status=N WHERE __id=N": every text
// through the connection's quoting (so the namespace's backslash is written doubled and stored
// single), `storedPassword` in place of the record's password.
QString UpdateComputerStatement(const DbConnection &connection, const ComputerRecord &record,
                                const QString &storedPassword);

// Writes the record to the row record.id, the password encrypted. Throws DbError, or
// std::runtime_error when the password cannot be encrypted.
void SaveComputerRecord(DbConnection &connection, const ComputerRecord &record);

} // namespace qm
