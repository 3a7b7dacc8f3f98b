/*
 * Runs the two agent exchanges on any AgentTransport, with a pause that a stop request can cut
 * short. RunRefreshExchange disconnects and pauses even when the reply read fails, and rethrows
 * that failure only afterwards. RunFileExchange takes the name from the reply, locks its path, and
 * streams the rest of the connection into a temporary file. KeepReceivedFile moves that file over
 * the final name once the caller accepts it.
 */
#include "collect/agent/agentexchange.h"

#include "platform/freshfile.h"
#include "platform/threadpool.h"

#include "collect/agent/agenttransport.h"

#include <QDeadlineTimer>
#include <QThread>

#include <exception>

namespace qm {

void InterruptiblePause(int milliseconds)
{
    const QDeadlineTimer deadline(std::max(milliseconds, 0));
    while (!deadline.hasExpired()) {
        if (PoolStopRequested())
            throw AgentError(AgentError::Kind::Other, QString::fromLatin1(PoolStoppedText));
        // Sleeps in steps of at most 100 ms, so a stop request ends the pause within one step.
        QThread::msleep(std::min<qint64>(deadline.remainingTime(), 100));
    }
}

bool RunRefreshExchange(AgentTransport &client, int connectTimeout, int refreshWait, const AgentPause &pause)
{
    client.connectToAgent(connectTimeout);
    if (!client.connected())
        return false;
    client.writeLine(QByteArray(RefreshCommand));
    // The read failure is held so that the disconnect and the pause still run; a failure of either
    // of those replaces it.
    std::exception_ptr readFailure;
    try {
        client.readExactly(AgentReplySize);
    } catch (...) {
        readFailure = std::current_exception();
    }
    client.disconnect();
    pause(refreshWait);
    if (readFailure)
        std::rethrow_exception(readFailure);
    return true;
}

bool RunFileExchange(AgentTransport &client, int connectTimeout, const QString &folder, const QString &prefix,
                     ReceivedFileState &state, qint64 maxFileSize)
{
    client.connectToAgent(connectTimeout);
    if (!client.connected())
        return false;
    state.connected = true;
    client.writeLine(QByteArray(FileCommand));
    const QByteArray reply = client.readExactly(AgentReplySize);
    state.name = AgentReplyFileName(reply);
    state.nameRead = true;
    state.path = ReceivedFilePath(folder, prefix, state.name);

    // The lock is taken before the temporary file is created and stays in state for the caller.
    state.fileLock = LockInventoryFile(state.path);
    state.file = state.path + QLatin1String(ReceivingFileSuffix);
    FreshFile file(state.file);
    state.created = true;
    bool tooLarge = false;
    try {
        if (client.connected()) {
            client.readUntilClosed([&](const char *data, qsizetype size) {
                // Checked before each write: with the 256 MiB default, a chunk that would take the
                // file past the limit throws and none of that chunk is written.
                if (file.size() + size > maxFileSize) {
                    tooLarge = true;
                    throw AgentError(AgentError::Kind::Other,
                                     QStringLiteral("The inventory file is larger than %1 bytes.").arg(maxFileSize));
                }
                file.write(data, size);
                state.size = file.size();
            });
        }
    } catch (...) {
        // Only the size failure removes the file; any other failure keeps what arrived, closes it,
        // and rethrows the original exception.
        if (tooLarge) {
            // Nothing of a stream cut off at the limit is kept.
            file.discard();
            state.file.clear();
            state.created = false;
            state.size = 0;
        } else {
            try {
                file.close();
            } catch (...) {
                // The transfer's failure is the one reported.
            }
        }
        throw;
    }
    file.close();
    // Set only once the agent has closed the connection and the file's close has succeeded.
    state.complete = true;
    return true;
}

void KeepReceivedFile(ReceivedFileState &state)
{
    Q_ASSERT(state.created && state.complete && !state.kept);
    MoveFileOver(state.file, state.path);
    state.file = state.path;
    state.kept = true;
}

} // namespace qm
