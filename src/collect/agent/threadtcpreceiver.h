#pragma once

// ThreadTCPReceiver: the agent scan of one computer whose retrieve method is "tcp". Built on
// the main thread, run once on a pool thread:
//   1. TCP stage: the refresh exchange, then the file exchange, which receives the agent's
//      inventory into FBackupFolder + FBackupPrefix + the agent's name + ".xml";
//   2. store step, whatever became of step 1: the client is released; the file is cleaned
//      of control bytes, the item's own database connection is opened, the file is read
//      and stored by InventoryWriter. Only a file that this scan's file exchange created is
//      cleaned and stored: without one the store step fails as for a missing file. What
//      arrived is received into a temporary file, which takes the received file's name only
//      when the agent closed the connection and the file is a complete document (well-formed
//      to the close of its root element, nested no deeper than MaxInventoryDepth): once the
//      writer has read it to its end, or, when the store failed (the database could not be
//      reached, say), once a reading through has found it complete. Otherwise (a transfer
//      that failed part-way, an agent that closed in the middle of its document, a document
//      nested too deep) the temporary file is cleaned and read all the same, so that its
//      failure is the one reported, and removed afterwards: the received file of the last
//      complete transfer stays as it was.
// The outcome is left in FSuccess and FErrorText, which the main thread reads when the pool
// is done with the item:
//   "[host:port TCP Connection Refresh Error]"      the refresh connection did not open;
//   "[host:port TCP Connection File Error]"         the file connection did not open;
//   "[host:port TCP Connection Error:ERR10003 Invalid Host/IP]"   a socket-layer failure;
//   "[host:port TCP Connection Error:ERR10004 Invalid Port]"      a connect time-out;
//   "[host:port TCP Connection Error:<message>]"    any other failure of the exchanges;
// (each replacing the one before), followed by the store step's text:
//   " [Loading XML Error:ERR10001]" / "ERR10002" / "ERR10003"     the cleaning failed;
//   "[dbhost:dbport Database Error:<message>]"      the database, the file's parsing or the
//                                                    store failed.
// Messages are trimmed and kept on one line; the database password appears nowhere.

#include "collect/agent/agentexchange.h"
#include "collect/agent/agenttransport.h"
#include "core/db/dbconnection.h"
#include "core/db/dbquery.h"
#include "collect/workitem.h"

#include <QString>

#include <functional>
#include <memory>

namespace qm {

// The pause after the refresh exchange of the items built without one of their own:
// RefreshWaitTime unless changed (tests of the whole program shorten it).
int AgentScanRefreshWait();
void SetAgentScanRefreshWait(int milliseconds);

class ThreadTCPReceiver : public CollectWorkItem
{
public:
    // Built on the main thread; opens nothing and sends nothing. client: the item's TCP
    // client (null: an AgentClient for host:port with the read time-out). A connect time-out
    // below 1 is 5000; the client's read time-out is the read time-out (below 1: 5000) plus
    // refreshWait. The database values are the settings of the item's own connection (an
    // empty value is left out); the driver library path and the last integer are accepted for
    // the callers' sake and not used.
    ThreadTCPReceiver(const QString &jobKind, int computerId, std::unique_ptr<AgentTransport> client,
                      const QString &host, int port, const QString &backupFolder, const QString &backupPrefix,
                      int connectTimeout, int readTimeout, const QString &dbHost, const QString &dbPort,
                      const QString &dbName, const QString &dbUser, const QString &dbPassword,
                      const QString &driverLibrary, int unused = 0, int refreshWait = AgentScanRefreshWait(),
                      AgentPause pause = InterruptiblePause);

    void Execute() override;
    // The computer, its address, FSuccess and FErrorText of an agent scan.
    WorkItemOutcome Outcome() const override;

    std::unique_ptr<AgentTransport> FTCPClient;
    int FConnectTimeout = 0;
    DbConnection FDBConnection;
    DbQuery FDBQuery;
    QString FJobKind;
    int FComputerId = 0;
    QString FIP;
    int FAgentPort = 0;
    QString FBackupFolder;
    QString FBackupPrefix;
    QString FDBHost;
    QString FDBPort;
    bool FSuccess = true;
    QString FErrorText;

    // The cleaning of the received file (RemoveControlChars; tests put failures in its place).
    std::function<void(const QString &folder, const QString &fileName)> Cleaner;

private:
    void RunTcpStage(ReceivedFileState &received);
    void RunStoreStep(ReceivedFileState &received);
    void SetTcpFailure(const QString &text);
    void SetStoreFailure(const QString &message);

    int m_refreshWait;
    AgentPause m_pause;
    // A line for the log that names the computer whose inventory the database did not take
    // (the database error text names only the database).
    QString m_storeDetail;
};

} // namespace qm
