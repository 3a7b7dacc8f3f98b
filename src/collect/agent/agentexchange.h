#pragma once

// The two exchanges of an agent scan, run one after the other on the scan's client:
// - the refresh exchange: connect, "REF QUILLMKINF", read the 303-byte reply and discard it,
//   disconnect, pause RefreshWaitTime (also when the reply could not be read: that failure
//   takes effect after the pause);
// - the file exchange: connect, "XML QUILLMKINF", read the 303-byte reply, take the file name
//   from it, and write every further byte into a temporary file beside the received file
//   (folder + prefix + name + ".xml" + ".part") until the agent closes the connection. The
//   temporary file is closed whatever happens and left with what arrived for the caller: it
//   takes the received file's name (KeepReceivedFile) only once the caller has found it a
//   complete document, so that neither a transfer that fails part-way nor an agent that closes
//   in the middle of its document replaces the last complete file of that name. A stream
//   longer than the size limit is cut off and its file removed.
// A failure raises AgentError (the client's), FileError (the received file) or whatever the
// pause raises. What the file exchange got as far as stays in its state for the steps after it.

#include "collect/agent/agentprotocol.h"
#include "collect/keyedlock.h"

#include <QString>

#include <functional>

namespace qm {

class AgentTransport;

// Pauses the calling thread for the given milliseconds.
using AgentPause = std::function<void(int milliseconds)>;

// The pause of a pool thread: ends early, with AgentError, when the thread is asked to stop.
void InterruptiblePause(int milliseconds);

// Whether the connection was established (false: connected without an exception, but the
// client does not report the connection open; nothing was sent and there was no pause).
bool RunRefreshExchange(AgentTransport &client, int connectTimeout, int refreshWait = RefreshWaitTime,
                        const AgentPause &pause = InterruptiblePause);

// The ending of the temporary file that receives an inventory.
inline constexpr char ReceivingFileSuffix[] = ".part";

struct ReceivedFileState
{
    bool connected = false;   // the connection was established
    bool nameRead = false;    // the reply was read and its name taken
    QString name;             // the name from the reply; empty until then
    QString path;             // folder + prefix + name + ".xml" once the name is known
    // The file that holds what this exchange received: path + ReceivingFileSuffix, and path
    // once KeepReceivedFile has moved it there; empty until the name is known.
    QString file;
    bool created = false;     // this exchange created `file` (and it is still there)
    bool complete = false;    // the agent closed the connection: `file` holds all it sent
    bool kept = false;        // `file` is `path`: it took the place of the last received file
    qint64 size = 0;          // bytes written into it
    // Held from the file's creation: no other scan writes, cleans or reads a file of the same
    // path meanwhile. The caller keeps it until it has parsed the file.
    KeyedLock::Guard fileLock;
};

// Whether the connection was established (as for the refresh exchange; no file then).
bool RunFileExchange(AgentTransport &client, int connectTimeout, const QString &folder, const QString &prefix,
                     ReceivedFileState &state, qint64 maxFileSize = MaxReceivedFileSize);

// Moves the received file of a complete transfer to the received file's name, replacing the
// last file of that name (and syncing the folder). Throws FileError.
void KeepReceivedFile(ReceivedFileState &state);

} // namespace qm
