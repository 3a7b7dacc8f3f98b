#pragma once

// Registering computers from the find and add dialog: each becomes one active row of table
// computer through InsertComputer, on the connection passed in. A computer whose insert failed
// (logged by InsertComputer) is not reported as added, so it gets no tree node.

#include "core/store/computersql.h"

#include <QList>
#include <QString>

#include <functional>

namespace qm {

// One row of the find dialog's list.
struct FoundComputerRow
{
    bool checked = false;
    QString address;
    QString groupColumn;    // "-" or the group's name
    QString methodColumn;   // "TCP" or "WMI"
    QString comp;
    QString nameSpace;
    QString userName;
    QString password;
};

struct AddedComputer
{
    int id = 0;
    QString address;
    QString groupName;   // empty: no group
};

// The group a row of the list names: empty for "-".
QString GroupNameOfRow(const FoundComputerRow &row);

// The active computer a row of the list stands for (its group id by the group's name, 0 when no
// group has that name; empty current user and computer name). Its password is the row's, in
// clear, which InsertComputer stores encrypted.
ComputerRow NewComputerOfRow(DbConnection &connection, const FoundComputerRow &row);

// The range mode's adding: every checked row whose address no computer has yet is registered,
// top to bottom; `added` is called for each row that was inserted. Throws DbError when the
// address test fails (the rows before stay registered).
void AddCheckedComputers(DbConnection &connection, const QList<FoundComputerRow> &rows,
                         const std::function<void(const AddedComputer &)> &added);

} // namespace qm
