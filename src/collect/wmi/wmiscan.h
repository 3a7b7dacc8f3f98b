#pragma once

// The WMI scan work items. ThreadWMIReceiver scans a computer of the network,
// ThreadWMILocalReceiver the machine the server runs on; both run the same pass on a pool
// thread:
//   1. query the 30 WMI classes through one WMI session (one connection and one login to the
//      computer); a failing first query, Win32_OperatingSystem, ends the scan with "cannot
//      connect to this PC" before anything is written, and so does the pool's stop request,
//      looked at between the classes, with "The scan was stopped.", and a session that the
//      memory of all scans had no room for in time, with its reason (the session, and its
//      share of that memory, lasts until the pass ends);
//   2. work out the computer's summary;
//   3. open the item's own database connection (a connection that cannot be opened ends the
//      scan as a failure, with nothing written);
//   4. open the computer's inventory store, which turns over its inventory generations (30
//      tables, the local scan 33);
//   5. update the computer's row (name, current user, summary columns);
//   6. one record of the inventory document and one row statement per instance, section by
//      section in category order (the local scan adds installed software, installed packs and
//      drivers);
//   7. commit the store, then save the document as the computer's backup file.
// Steps 4 to 6 run in one transaction of the inventory store. A failing row statement loses only
// its own row; a lost database connection ends the scan with the database's text, and the
// turnover is rolled back, so the previous generations stay whole; a failure of the document or
// of the backup file ends the scan, and what was written stays (the store is committed before the
// failure is reported). The outcome is left in FSuccess and
// FErrorText, which the main thread reads in the pool's done event.

#include "collect/inventory/computersummary.h"
#include "collect/workitem.h"
#include "collect/inventory/inventoryrowstatement.h"
#include "collect/inventory/inventorysections.h"
#include "core/db/dbconnection.h"
#include "core/db/dbquery.h"

#include <QString>

#include <functional>

namespace qm {

class InventoryDocument;
class InventoryStore;

// The fields, the constructor and the pass that both WMI scans share.
class WmiScanWorkItem : public CollectWorkItem
{
public:
    // Built on the main thread. The database values become the settings of the item's own
    // connection, which Execute opens on its pool thread (an empty value is left out); the
    // driver library path is accepted for the callers' sake and not used. An empty WMI host
    // is "." (this machine), an empty namespace "root\CIMV2"; a text of blanks stays.
    WmiScanWorkItem(int computerId, const QString &ip, const QString &wmiHost, const QString &wmiNamespace,
                    const QString &wmiUser, const QString &wmiPassword, const QString &dbHost,
                    const QString &dbPort, const QString &dbName, const QString &dbUser,
                    const QString &dbPassword, const QString &driverLibrary, const QString &backupFolder,
                    const QString &backupPrefix);

    DbConnection FDBConnection;
    DbQuery FDBQuery;
    int FComputerId = 0;
    QString FIP;
    QString FWmiHost;
    QString FWmiNamespace;
    QString FWmiUser;
    QString FWmiPassword;
    QString FBackupFolder;
    QString FBackupPrefix;
    bool FSuccess = true;
    QString FErrorText;
    // Why the computer could not be read, as the WMI connection reported it (an HTTP status,
    // a certificate that did not verify, a refused connection, a time-out, a SOAP fault's
    // reason): "[" + IP + " WMI Connection Detail:" + the reason + "]" when the first class
    // failed, else empty. It never holds the password.
    QString FConnectionDetail;

    // The computer, its address, FSuccess, FErrorText and FConnectionDetail under the item's kind.
    WorkItemOutcome Outcome() const override;

    static inline const QString DefaultWmiHost = QStringLiteral(".");
    static inline const QString DefaultWmiNamespace = QStringLiteral("root\\CIMV2");
    static inline const QString BackupFileExtension = QStringLiteral(".xml");

protected:
    // WmiScan or LocalScan.
    virtual WorkItemKind Kind() const = 0;
    // The pass; never throws.
    void RunPass(bool localSections);
    // Writes a section that no WMI class answers (the local scan's installed software,
    // installed packs and drivers).
    virtual void WriteLocalSection(InventoryDocument &document, const InventorySection &section);
    // Builds and runs one statement in a guard of its own: a refused statement is dropped; a
    // lost connection is thrown on (it ends the scan with the database's text).
    void ExecuteGuarded(const std::function<QString()> &statement);
    // Stores one inventory row through the pass's inventory store (a refused row is dropped).
    void ExecuteRow(const InventoryRowStatement &statement, const QStringList &values, const SqlQuoter &quote);
    // Quotes a text value by the rules of the item's connection (for the row statements).
    SqlQuoter Quoter() const;
    // Sets the outcome of a failed scan.
    void Fail(const QString &message);

private:
    void WriteWmiSection(InventoryDocument &document, const InventorySection &section,
                         const WmiQueryResult &result);
    QString ComputerUpdateStatement(const ComputerSummary &summary) const;

    InventoryStore *m_store = nullptr;   // while the pass writes
};

// The remote WMI scan of one computer of the network (30 classes, 30 tables).
class ThreadWMIReceiver : public WmiScanWorkItem
{
public:
    using WmiScanWorkItem::WmiScanWorkItem;
    void Execute() override;

protected:
    WorkItemKind Kind() const override { return WorkItemKind::WmiScan; }
};

} // namespace qm
