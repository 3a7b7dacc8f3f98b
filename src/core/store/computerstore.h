#pragma once

// Reading the computers and their groups as the computer tree and the scan passes need them:
// functions over a connection that return plain rows, and the fixed statements they run (pure
// functions, so that their text can be checked without a server). Errors reach the caller as
// DbError.

#include "core/db/dbconnection.h"

#include <QList>
#include <QString>

#include <optional>

namespace qm {

// One row of table computer, as stored (the password encrypted: DecryptStoredPassword).
struct ComputerRow
{
    int id = 0;                 // __id
    int groupId = 0;            // _computer_group_id
    QString address;            // _ip
    QString currentUserName;    // _current_username
    QString computerName;       // _computer_name
    QString comp;               // _comp
    QString nameSpace;          // _namespace
    QString userName;           // _username
    QString storedPassword;     // _password
    QString method;             // _method
    QString status;             // _status as stored (ParseActiveFlag reads it)
};

// One row of table computer_group.
struct ComputerGroupRow
{
    int id = 0;       // __id
    QString name;     // _name
};

// Sorts dotted addresses numerically octet by octet (for each octet: number of digits, then text).
inline constexpr char AddressOrderClause[] =
    " ORDER BY LENGTH( SUBSTRING_INDEX(_ip, \".\", 1) ), SUBSTRING_INDEX(_ip, \".\", 1), "
    "LENGTH( SUBSTRING_INDEX( SUBSTRING_INDEX(_ip, \".\", -3) , \".\", 1) ), "
    "SUBSTRING_INDEX( SUBSTRING_INDEX(_ip, \".\", -3) , \".\", 1), "
    "LENGTH( SUBSTRING_INDEX( SUBSTRING_INDEX(_ip, \".\", -2) , \".\", 1) ), "
    "SUBSTRING_INDEX( SUBSTRING_INDEX(_ip, \".\", -2) , \".\", 1), "
    "LENGTH( SUBSTRING_INDEX(_ip, \".\", -1) ), SUBSTRING_INDEX(_ip, \".\", -1)";

// ---- Statements -----------------------------------------------------------------------------

// The active groups by name.
QString SelectActiveGroupsStatement();
// The computers of one group (0: no group) in address order.
QString SelectComputersOfGroupStatement(int groupId);
// The computers with one status.
QString SelectComputersWithStatusStatement(int status);
// The computers with one address; the address is quoted by the connection.
QString SelectComputersByAddressStatement(DbConnection &connection, const QString &address);

// ---- Reading ----------------------------------------------------------------------------------

QList<ComputerGroupRow> LoadActiveGroups(DbConnection &connection);
QList<ComputerRow> LoadComputersOfGroup(DbConnection &connection, int groupId);
QList<ComputerRow> LoadComputersWithStatus(DbConnection &connection, int status);
// The first computer with that address; none when no row has it.
std::optional<ComputerRow> FindComputerByAddress(DbConnection &connection, const QString &address);

} // namespace qm
