#include "collect/agent/threadtcpreceiver.h"

#include "collect/agent/agentclient.h"
#include "collect/inventory/inventoryfile.h"
#include "collect/inventory/inventorywriter.h"
#include "collect/inventory/removecontrolchars.h"
#include "platform/textutil.h"
#include "platform/threadpool.h"

#include <QFile>

#include <atomic>

namespace qm {

namespace {

// A message as it may stand in an error text: trimmed, on one line.
QString MessageText(const QString &message)
{
    return SingleLine(TrimBlanks(message));
}

QString LoadingErrorText(const char *cleaningFailure)
{
    const QString failure = QString::fromLatin1(cleaningFailure);
    if (failure == QLatin1String(DeleteFileFailure))
        return QStringLiteral(" [Loading XML Error:ERR10002]");
    if (failure == QLatin1String(RenameFileFailure))
        return QStringLiteral(" [Loading XML Error:ERR10003]");
    return QStringLiteral(" [Loading XML Error:ERR10001]");
}

// After a store that failed: the received file of a complete transfer still takes the place of
// the last one when it is a complete document (well-formed to the close of its root element,
// nested no deeper than the limit), as when the database merely could not be reached.
void KeepIfCompleteDocument(ReceivedFileState &received) noexcept
{
    try {
        // A store that a stop request ended does not read the file through once more.
        if (!received.complete || PoolStopRequested())
            return;
        CheckInventoryFile(received.file);
        KeepReceivedFile(received);
    } catch (...) {
        // Not a complete document, or it cannot be moved: the last file stays; the store's
        // failure is the one reported.
    }
}

std::atomic<int> RefreshWait{RefreshWaitTime};

} // namespace

int AgentScanRefreshWait()
{
    return RefreshWait;
}

void SetAgentScanRefreshWait(int milliseconds)
{
    RefreshWait = milliseconds;
}

ThreadTCPReceiver::ThreadTCPReceiver(const QString &jobKind, int computerId, std::unique_ptr<AgentTransport> client,
                                     const QString &host, int port, const QString &backupFolder,
                                     const QString &backupPrefix, int connectTimeout, int readTimeout,
                                     const QString &dbHost, const QString &dbPort, const QString &dbName,
                                     const QString &dbUser, const QString &dbPassword,
                                     [[maybe_unused]] const QString &driverLibrary, [[maybe_unused]] int unused,
                                     int refreshWait, AgentPause pause)
    : FTCPClient(client ? std::move(client)
                        : std::make_unique<AgentClient>(host, port, AgentReadTimeout(readTimeout, refreshWait)))
    , FConnectTimeout(AgentConnectTimeout(connectTimeout))
    , FDBQuery(&FDBConnection)
    , FJobKind(jobKind)
    , FComputerId(computerId)
    , FIP(host)
    , FAgentPort(port)
    , FBackupFolder(backupFolder)
    , FBackupPrefix(backupPrefix)
    , FDBHost(dbHost)
    , FDBPort(dbPort)
    , Cleaner(RemoveControlChars)
    , m_refreshWait(refreshWait)
    , m_pause(std::move(pause))
{
    FDBConnection.setSettings(DbSettings::Of(dbHost, dbPort, dbName, dbUser, dbPassword));
}

WorkItemOutcome ThreadTCPReceiver::Outcome() const
{
    WorkItemOutcome outcome = CollectOutcome(WorkItemKind::AgentScan, FComputerId, FIP, FSuccess, FErrorText);
    outcome.detailText = m_storeDetail;
    return outcome;
}

void ThreadTCPReceiver::SetTcpFailure(const QString &text)
{
    FSuccess = false;
    FErrorText = QLatin1Char('[') + FIP + QLatin1Char(':') + QString::number(FAgentPort) + text;
}

void ThreadTCPReceiver::RunTcpStage(ReceivedFileState &received)
{
    try {
        if (!RunRefreshExchange(*FTCPClient, FConnectTimeout, m_refreshWait, m_pause))
            SetTcpFailure(QStringLiteral(" TCP Connection Refresh Error]"));
        if (!RunFileExchange(*FTCPClient, FConnectTimeout, FBackupFolder, FBackupPrefix, received))
            SetTcpFailure(QStringLiteral(" TCP Connection File Error]"));
    } catch (const AgentError &e) {
        switch (e.kind()) {
        case AgentError::Kind::SocketError:
            SetTcpFailure(QStringLiteral(" TCP Connection Error:ERR10003 Invalid Host/IP]"));
            break;
        case AgentError::Kind::ConnectTimeout:
            SetTcpFailure(QStringLiteral(" TCP Connection Error:ERR10004 Invalid Port]"));
            break;
        case AgentError::Kind::Other:
            SetTcpFailure(QStringLiteral(" TCP Connection Error:") + MessageText(e.message()) + QLatin1Char(']'));
            break;
        }
    } catch (const std::exception &e) {
        SetTcpFailure(QStringLiteral(" TCP Connection Error:") + MessageText(FailureMessage(e)) + QLatin1Char(']'));
    } catch (...) {
        SetTcpFailure(QStringLiteral(" TCP Connection Error:Unknown failure]"));
    }
}

void ThreadTCPReceiver::RunStoreStep(ReceivedFileState &received)
{
    try {
        // Nothing of a file that this scan did not receive is stored: a file of that name may
        // be another computer's, or this one's from an earlier scan. What a transfer that failed
        // part-way received is in its temporary file: the last complete file stays as it was.
        if (!received.created)
            throw FileCleaningError(RemoveCharFailure);
        Q_ASSERT(received.file.startsWith(FBackupFolder));
        Cleaner(FBackupFolder, received.file.mid(FBackupFolder.size()));
        // The last complete file of that name is replaced only by a complete document. A file
        // cut short (an agent that closed in the middle of its document) or nested too deep is
        // loaded all the same, so that its failure is the one reported, and removed afterwards.
        try {
            OpenItemConnection(FDBConnection);
            // Read element by element while it is stored; a file that turns out not to be an
            // XML document stores nothing.
            InventoryWriter(received.file, FComputerId, FDBQuery);
        } catch (...) {
            KeepIfCompleteDocument(received);
            throw;
        }
        // The writer read the file to its end: it is a complete document.
        if (received.complete)
            KeepReceivedFile(received);
    } catch (const FileCleaningError &e) {
        FSuccess = false;
        FErrorText += LoadingErrorText(e.what());
    } catch (const std::exception &e) {
        SetStoreFailure(MessageText(FailureMessage(e)));
    } catch (...) {
        SetStoreFailure(QStringLiteral("Unknown failure"));
    }
}

void ThreadTCPReceiver::SetStoreFailure(const QString &message)
{
    FSuccess = false;
    FErrorText += QLatin1Char('[') + FDBHost + QLatin1Char(':') + FDBPort + QLatin1String(" Database Error:") + message
                  + QLatin1Char(']');
    m_storeDetail = QLatin1Char('[') + FIP + QLatin1Char(':') + QString::number(FAgentPort)
                    + QLatin1String(" Database Detail:The inventory of this computer was not stored.]");
}

void ThreadTCPReceiver::Execute()
{
    ReceivedFileState received;
    RunTcpStage(received);
    try {
        if (FTCPClient) {
            FTCPClient->disconnect();
            FTCPClient.reset();
        }
    } catch (...) {
        // Releasing the client cannot keep the store step from running.
    }
    RunStoreStep(received);
    // The backup folder keeps complete documents only.
    if (received.created && !received.kept)
        QFile::remove(received.file);
    received.fileLock.release();
    ReleaseItemDatabase(FDBQuery, FDBConnection);
}

} // namespace qm
