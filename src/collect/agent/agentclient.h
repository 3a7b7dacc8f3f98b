#pragma once

// The TCP client of an agent scan, over plain sockets. It is created on the main thread with
// the agent's host, port and read time-out and used only on the pool thread that runs the
// scan. Every wait is bounded (the connect by its time-out, each wait for data by the read
// time-out) and also ends when that thread is asked to stop (QThread::requestInterruption),
// so that no scan holds up the program's shut-down. Each connection as a whole is bounded too:
// once data has started to arrive, the agent must keep up the throughput floor (by default
// 64 KiB in any 30 s), or the read fails as a read time-out does ("Read timed out."), so that
// an agent that trickles cannot hold a scan open without end.

#include "collect/agent/agenttransport.h"
#include "collect/agent/throughputfloor.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <vector>

namespace qm {

class AgentClient : public AgentTransport
{
public:
    AgentClient(const QString &host, int port, int readTimeoutMs, const ThroughputFloor &floor = ThroughputFloor());
    ~AgentClient() override;
    AgentClient(const AgentClient &) = delete;
    AgentClient &operator=(const AgentClient &) = delete;

    const QString &host() const { return m_host; }
    int port() const { return m_port; }
    int readTimeout() const { return m_readTimeout; }

    void connectToAgent(int timeoutMs) override;
    bool connected() const override;
    void writeLine(const QByteArray &line) override;
    QByteArray readExactly(int n) override;
    void readUntilClosed(const Sink &sink) override;
    void disconnect() override;

private:
    // Receives into m_chunk, waiting up to the read time-out for data: the byte count, 0 once
    // the agent has closed the connection.
    qsizetype receiveChunk();
    // Waits until the socket is ready for the events, at most timeoutMs; false on time-out, and
    // when `giveUp` answers true (asked between slices of the wait).
    bool waitFor(short events, int timeoutMs, const std::function<bool()> &giveUp = {}) const;
    int requireSocket() const;

    QString m_host;
    int m_port = 0;
    int m_readTimeout = 0;
    int m_socket = -1;
    bool m_peerClosed = false;
    ThroughputFloor m_floor;        // of the open connection
    QElapsedTimer m_clock;          // the floor's clock
    QByteArray m_buffer;            // received by readExactly, not yet handed out
    std::vector<char> m_chunk;      // receive buffer
};

} // namespace qm
