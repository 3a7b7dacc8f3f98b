#pragma once

// Reading the computers and their groups as the computer tree and the scan passes need them:
// functions over a connection that return plain rows, and the fixed statements they run (pure
// functions, so that their text can be checked without a server). Errors reach the caller as
// DbError.

#include "core/db/dbconnection.h"
#include "core/store/computerrow.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace qm {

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
// "SELECT __id FROM computer WHERE _ip=" and the address quoted by the connection.
QString SelectComputerIdByAddressStatement(const DbConnection &connection, const QString &address);
// "insert into computer (_ip,_current_username,_computer_name,_comp,_namespace,_username,
// _password,_method,_status,_cpu_number,_physical_total_memory,_physical_used_slot,
// _physical_slot,_hd_number,_hd_space,_hd_freespace) values (...)": the texts quoted by the
// connection, the status and the seven summary values bare. The row's id and group are not
// written; its password is written as stored. `summary` holds _cpu_number,
// _physical_total_memory, _physical_used_slot, _physical_slot, _hd_number, _hd_space and
// _hd_freespace, in this order, as the statement writes them (an import passes its texts as
// they stand; the row's own summary fields are not read). None when a summary value is not
// a number (IsBareNumber: an empty one included) or there are not seven of them.
std::optional<QString> InsertComputerWithSummaryStatement(const DbConnection &connection,
                                                          const ComputerRow &computer, const QStringList &summary);

// ---- Reading ----------------------------------------------------------------------------------

// Reads rows of table computer (all its columns) into ComputerRows; the places of the columns
// are looked up once, in the first row. Throws DbError for a missing column ("Field '_method'
// not found") and for an id, group or status that is no integer (a NULL or empty one is 0).
class ComputerRowReader
{
public:
    ComputerRow read(const DbRow &row);

private:
    std::vector<int> m_columns;
};

// The computers with one status (SelectComputersWithStatusStatement), read a part at a time on
// a connection of their own: a pass over a great many computers works through them between
// other work, and the connection of the window stays free meanwhile.
class ComputerRowStream
{
public:
    // Connects with the settings and runs the statement. Throws DbError.
    ComputerRowStream(const DbSettings &settings, int status);
    // Rows still unread are dropped at once: the connection is cut off.
    ~ComputerRowStream();
    ComputerRowStream(const ComputerRowStream &) = delete;
    ComputerRowStream &operator=(const ComputerRowStream &) = delete;

    // Up to `count` further rows, in the order the server sends them; fewer (perhaps none) at
    // the end. Throws DbError.
    QList<ComputerRow> next(qsizetype count);
    bool atEnd() const;

private:
    DbConnection m_connection;
    std::unique_ptr<DbRowStream> m_rows;
    ComputerRowReader m_reader;
};

QList<ComputerGroupRow> LoadActiveGroups(DbConnection &connection);
QList<ComputerRow> LoadComputersOfGroup(DbConnection &connection, int groupId);
QList<ComputerRow> LoadComputersWithStatus(DbConnection &connection, int status);
// The first computer with that address; none when no row has it.
std::optional<ComputerRow> FindComputerByAddress(DbConnection &connection, const QString &address);
// The __id of the first computer with that address (the address as given); 0 when none has it.
int FindComputerIdByAddress(DbConnection &connection, const QString &address);

// ---- Writing --------------------------------------------------------------------------------

// Registers a computer with its summary columns and returns the new row's __id, the insert id
// of this connection (so a row another connection adds meanwhile can never be taken for it).
// Throws DbError when a summary value is not a number or the server refuses the row.
int RegisterComputerWithSummary(DbConnection &connection, const ComputerRow &computer, const QStringList &summary);

} // namespace qm
