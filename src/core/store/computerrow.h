#pragma once

// One row of table computer, with the types of its columns: what the tree, the scan passes,
// the registration of computers and the imports read and write. A text is made of a value only
// where it is shown or written into a statement.

#include <QString>

namespace qm {

struct ComputerRow
{
    int id = 0;                 // __id
    int groupId = 0;            // _computer_group_id
    QString address;            // _ip
    QString currentUserName;    // _current_username
    QString computerName;       // _computer_name
    QString comp;               // _comp: the WMI host name to connect to
    QString nameSpace;          // _namespace, as it is ("root\CIMV2")
    QString userName;           // _username
    QString storedPassword;     // _password as stored: encrypted (DecryptStoredPassword) or empty
    QString method;             // _method
    int status = 0;             // _status
    // The summary columns, which registration writes (the readers of this row leave them 0).
    int cpuNumber = 0;                 // _cpu_number
    qint64 physicalTotalMemory = 0;    // _physical_total_memory
    int physicalUsedSlot = 0;          // _physical_used_slot
    int physicalSlot = 0;              // _physical_slot
    int hdNumber = 0;                  // _hd_number
    qint64 hdSpace = 0;                // _hd_space
    qint64 hdFreeSpace = 0;            // _hd_freespace
};

} // namespace qm
