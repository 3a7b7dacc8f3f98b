/*
 * Registers the checked rows of the find dialog as computers. For each row AddCheckedComputers
 * builds a ComputerRow through NewComputerOfRow, which resolves the group and method, then hands
 * it to InsertComputer.
 */
#include "core/store/computeradd.h"

#include "core/messages.h"
#include "core/store/computerfields.h"

namespace qm {

QString GroupNameOfRow(const FoundComputerRow &row)
{
    // The FoundNoGroup marker means no group and maps to an empty name.
    return row.groupColumn == QLatin1String(FoundNoGroup) ? QString() : row.groupColumn;
}

ComputerRow NewComputerOfRow(DbConnection &connection, const FoundComputerRow &row)
{
    ComputerRow computer;
    computer.address = row.address;
    computer.groupId = GroupIdByName(connection, GroupNameOfRow(row));
    computer.method = StoredMethodOfFound(row.methodColumn);
    computer.comp = row.comp;
    computer.nameSpace = row.nameSpace;
    computer.userName = row.userName;
    computer.status = ComputerStatusActive;
    return computer;
}

void AddCheckedComputers(DbConnection &connection, const QList<FoundComputerRow> &rows,
                         const std::function<void(const AddedComputer &)> &added)
{
    for (const FoundComputerRow &row : rows) {
        if (!row.checked || ComputerIpExists(connection, row.address))
            continue;
        // An id of 0 stands for a failed insert, so that row gets no `added` call.
        if (const int id = InsertComputer(connection, NewComputerOfRow(connection, row), row.password))
            added({id, row.address, GroupNameOfRow(row)});
    }
}

} // namespace qm
