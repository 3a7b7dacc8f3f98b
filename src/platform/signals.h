#pragma once

// SIGTERM, SIGINT and SIGHUP (a session or a service manager closing the program) turned into
// a Qt signal on the thread that owns the object, through a self-pipe. While the object lives
// the three signals no longer kill the process; its destruction restores the former handlers.
// One instance at a time.

#include <QObject>

class QSocketNotifier;

namespace qm {

class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // Whether the handlers are in place.
    bool isInstalled() const { return m_installed; }
    // Whether one of the signals arrived since installation; safe to ask while the event
    // loop does not run (the Qt signal is only delivered by the loop).
    static bool received();

signals:
    void terminationRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
    bool m_installed = false;
};

} // namespace qm
