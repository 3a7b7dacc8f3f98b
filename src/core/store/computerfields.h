#pragma once

// What the find, update and group dialogs share about table computer: the retrieve methods as
// the method combo boxes show them, the widths of the text columns (the edits hold no more), the
// active groups the group combo boxes offer, and a group's id by its name.

#include "core/db/dbconnection.h"

#include <QString>
#include <QStringList>

namespace qm {

// The entries of the method combo boxes, by index.
inline constexpr int MethodIndexNone = 0;    // "Please Select..."
inline constexpr int MethodIndexTcp = 1;     // "TCP (through Quillmark Client)"
inline constexpr int MethodIndexWmi = 2;     // "WMI (directly access to this PC)"
inline constexpr int MethodIndexLocal = 3;   // "Localhost (WMI access)", update dialog only

// The method column of the find dialog's list.
inline constexpr char FoundMethodTcp[] = "TCP";
inline constexpr char FoundMethodWmi[] = "WMI";
// The group column of the find dialog's list for "no group".
inline constexpr char FoundNoGroup[] = "-";

// The combo index of a stored _method: "local" 3, "wmi" 2, "tcp" and any other text 1 (compared
// case-sensitively).
int MethodIndexOfStored(const QString &method);
// The stored _method of a combo index: 1 "tcp", 2 "wmi", 3 "local"; empty for any other index.
QString StoredMethodOfIndex(int index);
// The stored _method of the find dialog's method column: "tcp" for "TCP", "wmi" for anything else.
QString StoredMethodOfFound(const QString &column);

// The width of a VARCHAR column of the schema (0 for a column without one).
int TextColumnWidth(const QString &table, const QString &column);

// One column of every row of a statement's result, in result order. Throws DbError.
QStringList ColumnValues(DbConnection &connection, const QString &statement, const QString &column);

// The names of the active groups, by name: "SELECT * FROM computer_group WHERE _status=1 ORDER BY
// _name". Throws DbError.
QStringList ActiveGroupNames(DbConnection &connection);

// The __id of the first group of that name; 0 for an empty name or when no group has it.
int GroupIdByName(DbConnection &connection, const QString &name);

} // namespace qm
