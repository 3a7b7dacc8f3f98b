/*
 * Returns this machine's id in table computer. When no row has its address, a row is inserted and
 * the insert's id is returned; otherwise the existing row's id is read through
 * GetComputerCredentials. A zero id from either path throws.
 */
#include "core/store/localcomputer.h"

#include "core/messages.h"
#include "core/store/computersql.h"

#include <stdexcept>

namespace qm {

namespace {

constexpr char kLocalNotRegistered[] = "This machine could not be registered in table computer.";
constexpr char kLocalNotFound[] = "This machine's row of table computer was not found.";

} // namespace

int LocalComputerId(DbConnection &connection, const QString &address, const QString &userName,
                    const QString &hostName, const QString &nameSpace)
{
    // The row is found by address alone; an existing row's user and host name are left as they
    // are.
    if (!ComputerIpExists(connection, address)) {
        ComputerRow local;
        local.address = address;
        local.currentUserName = userName;
        local.computerName = hostName;
        local.comp = QStringLiteral(".");
        local.nameSpace = nameSpace;
        local.method = QString::fromLatin1(RetrieveMethodLocal);
        local.status = ComputerStatusActive;
        const int computerId = InsertComputerWithSummary(connection, local, QString());
        // An insert that yields id 0 counts as failed registration.
        if (computerId == 0)
            throw std::runtime_error(kLocalNotRegistered);
        return computerId;
    }
    QString computerName, storedNameSpace, user, password;
    // Only the returned id is used; the name, namespace and credentials read into the locals are
    // dropped.
    const int computerId = GetComputerCredentials(connection, QStringLiteral("computer"), QStringLiteral("_ip"),
                                                  address, computerName, storedNameSpace, user, password);
    if (computerId == 0)
        throw std::runtime_error(kLocalNotFound);
    return computerId;
}

} // namespace qm
