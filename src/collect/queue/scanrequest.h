#pragma once

// How a computer row and the settings become the request of its scan, apart from any window:
// the main window's scan pass and "Retrieve PC Info" queue what these give.

#include "collect/workitem.h"
#include "core/settings.h"
#include "core/store/computerstore.h"

#include <optional>

namespace qm {

// A request of the kind with what every kind shares: the inventory database of the settings
// and the driver library path.
WorkItemRequest NewWorkItemRequest(WorkItemKind kind, const Settings &settings);

// The scan of a row of table computer by its retrieve method (_method):
// - "local" and "wmi": a remote WMI scan of the row's own host (_comp), namespace, user and
//   password, the stored password decrypted (DecryptStoredPassword: a legacy clear value as it
//   is, one that does not decrypt empty);
// - "tcp": an agent scan on the settings' agent port and time-outs.
// Both write their backup files to the settings' backup folder (BackupFolder) and prefix.
// nullopt for any other method. (The local scan of this machine is LocalScanRequest.)
std::optional<WorkItemRequest> ScanRequestFor(const ComputerRow &row, const Settings &settings);

// The agent scan and the remote WMI scan of one computer with the values given: its row id and
// address, the agent's port and time-outs or the WMI host, namespace, user and password (in
// clear), and the folder and prefix of its backup file.
WorkItemRequest AgentScanRequest(int computerId, const QString &address, const AgentArguments &agent,
                                 const QString &backupFolder, const QString &backupPrefix, const Settings &settings);
WorkItemRequest WmiScanRequest(int computerId, const QString &address, const WmiArguments &wmi,
                               const QString &backupFolder, const QString &backupPrefix, const Settings &settings);

// The local scan of this machine, whose row of table computer has that id: WMI on "." in the
// settings' namespace, no user and no password.
WorkItemRequest LocalScanRequest(int computerId, const QString &address, const Settings &settings);

} // namespace qm
