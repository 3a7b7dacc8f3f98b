#pragma once

// The ping scan of an address box, off the main thread: a few worker threads ping up to
// `parallelism` addresses at once, and the results come back to the sweep's thread in the
// order the box visits the addresses, so the progress and the list of answering addresses are
// the same as if the addresses had been pinged one after the other.

#include "core/ipaddress.h"
#include "platform/icmppinger.h"

#include <QObject>

#include <memory>

namespace qm {

class PingSweep : public QObject
{
    Q_OBJECT
public:
    // The default number of addresses in flight at once.
    static constexpr int DefaultParallelism = 64;

    PingSweep(std::shared_ptr<Pinger> pinger, const AddressBox &box, int timeoutMs,
              int parallelism = DefaultParallelism, QObject *parent = nullptr);
    // Cancels, then waits for the pings still in flight (each ends within its time-out).
    ~PingSweep() override;

    void start();
    // No further ping is sent and no further signal but finished(true) is emitted; the pings in
    // flight end within one time-out, then finished(true) follows.
    void cancel();
    bool isRunning() const;
    bool isCancelled() const;

signals:
    // One address of the box, in visit order: `count` addresses of `total` are done; bytes is the
    // size of its reply (0: no answer).
    void visited(quint64 count, quint64 total, quint32 address, int bytes);
    // Every worker has stopped: after the last address, or after cancel().
    void finished(bool cancelled);

private:
    struct State;
    struct Visit
    {
        quint64 index;
        quint32 address;
        int bytes;
    };
    void workerLoop();
    void deliver(const std::vector<Visit> &visits);

    std::shared_ptr<State> m_state;
};

} // namespace qm
