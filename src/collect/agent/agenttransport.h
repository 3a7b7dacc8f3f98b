#pragma once

// The operations of a TCP client that the agent exchanges use. AgentClient is the real one;
// tests drive the exchanges and the scan work item through scripted ones.

#include <QByteArray>

#include <functional>

namespace qm {

class AgentTransport
{
public:
    virtual ~AgentTransport() = default;

    // Receives a piece of the stream read by readUntilClosed.
    using Sink = std::function<void(const char *data, qsizetype size)>;

    // Opens a connection to the agent, closing an open one first. Throws AgentError:
    // SocketError when the host cannot be resolved or the connection is refused,
    // ConnectTimeout when it is not established within timeoutMs.
    virtual void connectToAgent(int timeoutMs) = 0;
    // Whether the connection is open, or bytes that arrived before the agent closed it are
    // still unread.
    virtual bool connected() const = 0;
    // Sends the text followed by CR LF. Throws AgentError.
    virtual void writeLine(const QByteArray &line) = 0;
    // Returns after exactly n bytes have been received. Throws AgentError (Other) when no
    // data arrives within the read time-out or when the agent closes the connection before n
    // bytes have arrived.
    virtual QByteArray readExactly(int n) = 0;
    // Hands every further byte (those that came with the last read first) to the sink until
    // the agent closes the connection; the close ends it normally. Throws AgentError (Other)
    // when no data arrives within the read time-out; an exception from the sink passes.
    virtual void readUntilClosed(const Sink &sink) = 0;
    // Closes the connection (nothing happens when none is open).
    virtual void disconnect() = 0;
};

} // namespace qm
