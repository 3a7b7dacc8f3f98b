#pragma once

// ThreadXMLLoading: the import of one inventory XML file that the administrator chose. Built
// on the main thread, run once on a pool thread:
//   1. the chosen file is cleaned of control bytes in place (RemoveControlChars), keeping its
//      mode and owner; only a regular file is taken: a symbolic link, a FIFO, a device or a
//      folder is refused as a file that cannot be read, and nothing of it is read or written;
//   2. it is read through (no external entity is ever read), element by element;
//   3. the first Computer element that can be read names the computer by its IP_Address
//      (trimmed): the computer row with that address, or a new row registered from the
//      element's values (FindComputerIdByIp, AddComputerFromXml);
//   4. the whole document is stored for that computer by InventoryWriter, which reads the
//      file a second time, element by element: a file of any size takes little memory.
// The item's own database connection is opened only by the first look-up, so a file that
// cannot be cleaned or parsed, or names no address, never reaches the database; it is closed
// when Execute ends, whatever happened.
// The outcome is left in FComputerId, FIP, FSuccess and FErrorText:
//   "[<file> : Cannot find IP Error]"          no computer was found or registered;
//   "[<file> : Loading XML Error: ERR10001]"   the file could not be read or cleaned, or is
//                                              not a regular file (ERR10002: not deleted,
//                                              ERR10003: not renamed);
//   "[<file> : Loading XML Error:<message>]"   the file is no XML document, is nested deeper
//                                              than inventory files are, holds a record that
//                                              cannot be read, or the store failed as a whole
//                                              (then nothing of it is stored).

#include "collect/workitem.h"
#include "core/db/dbconnection.h"
#include "core/db/dbquery.h"

#include <QString>

#include <functional>

namespace qm {

class ThreadXMLLoading : public CollectWorkItem
{
public:
    // Opens nothing. folder ends with its separator; fileName is the bare name. The database
    // values are the settings of the item's own connection (an empty value is left out); the
    // host and port name the database in nothing here but are kept; the driver library path
    // and the last integer are accepted for the callers' sake and not used.
    ThreadXMLLoading(const QString &jobKind, const QString &folder, const QString &fileName, const QString &dbHost,
                     const QString &dbPort, const QString &dbName, const QString &dbUser, const QString &dbPassword,
                     const QString &driverLibrary, int unused = 0);

    void Execute() override;
    // The computer, its address, FSuccess and FErrorText of an import.
    WorkItemOutcome Outcome() const override;

    // The __id of the computer row with that address (trimmed of blanks and control
    // characters: an empty one runs no statement); 0 when there is none or on any failure.
    int FindComputerIdByIp(const QString &address);
    // Registers a computer from the Computer element's texts (active, method "tcp", namespace
    // "root\CIMV2", no group, no WMI user or password; the summary values must be numbers) and
    // returns its __id; 0 on any failure or for an empty address.
    int AddComputerFromXml(const QString &address, const QString &currentUserName, const QString &computerName,
                           const QString &cpuNumber, const QString &physicalTotalMemory,
                           const QString &physicalUsedSlot, const QString &physicalSlot, const QString &hdNumber,
                           const QString &hdSpace, const QString &hdFreeSpace);

    DbConnection FDBConnection;
    DbQuery FDBQuery;
    QString FJobKind;
    int FComputerId = 0;
    QString FIP;
    QString FImportFolder;
    QString FImportFileName;
    QString FDBHost;
    QString FDBPort;
    bool FSuccess = true;
    QString FErrorText;

    // The cleaning of the chosen file (RemoveControlChars; tests put failures in its place).
    std::function<void(const QString &folder, const QString &fileName)> Cleaner;

private:
    // Opens the item's connection when it is not open yet (throws DbError).
    DbConnection &OpenedConnection();
};

} // namespace qm
