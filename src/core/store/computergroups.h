#pragma once

// Table computer_group as the computer groups dialog keeps it: the group list, the addresses of
// a group's members and of the other computers, saving a group with its members and deleting a
// group. A save and a delete each run in one transaction: a failure on the way leaves every
// group and every membership as it was.

#include "core/db/dbconnection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qm {

struct GroupListRow
{
    int id = 0;
    QString name;
    QString details;
    int status = 0;
};

// A group as the dialog saves it.
struct ComputerGroupEdit
{
    int id = 0;   // 0: a new group
    QString name;
    QString details;
    bool active = true;
    QStringList members;   // the member computers' addresses, in list order
};

// Every group ("SELECT * FROM computer_group"), in the order the server returns them.
QList<GroupListRow> LoadGroupListRows(DbConnection &connection);
// The _ip of every computer ("SELECT * FROM computer").
QStringList AllComputerAddresses(DbConnection &connection);
// The _ip of the group's members, and of every other computer (no group or another group).
QStringList GroupMemberAddresses(DbConnection &connection, int groupId);
QStringList NonMemberAddresses(DbConnection &connection, int groupId);

// In one transaction: inserts the new group (its id from the connection's insert id) or
// updates the group's name, details and status; takes every former member out of the group;
// then puts into it, for each member address in order, the first computer with that address.
// Returns the group's id. Throws DbError (everything rolled back).
int SaveComputerGroup(DbConnection &connection, const ComputerGroupEdit &group);

// In one transaction: takes the group's members out of it, then deletes the group row.
// Throws DbError (everything rolled back).
void DeleteComputerGroup(DbConnection &connection, int groupId);

} // namespace qm
