#pragma once

// This machine's row of table computer: the local scan stores its inventory under that row, so
// the row is registered the first time it is asked for. Runs on the connection passed in (the
// operations of computersql.h).

#include <QString>

namespace qm {

class DbConnection;

// The __id of the row of table computer with this machine's address. A machine without a row
// is registered first: an active row with its address, current user and host name, WMI host ".",
// the namespace given and the method "local", the summary columns 0 and no group; the new id
// comes from the insert itself. Throws DbError when a look-up fails, std::runtime_error when
// the row can be neither registered nor found.
int LocalComputerId(DbConnection &connection, const QString &address, const QString &userName,
                    const QString &hostName, const QString &nameSpace);

} // namespace qm
