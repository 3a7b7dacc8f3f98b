#pragma once

// The printer queues of this machine's print server. The server is asked over IPP, and only a
// local one (its socket or localhost): no server means no printer, after a short wait at most.
// Tests replace the source with printer records of their own.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace qm::linuxwmi {

// One queue: its IPP attributes, each value as text ("true"/"false" for a boolean, the number
// for an integer or enum, "1-9999" for a range, "600x600dpi" for a resolution).
struct PrinterRecord
{
    QString name;
    bool isDefault = false;
    QHash<QString, QStringList> attributes;

    // The first value of an attribute; empty when it has none.
    QString value(const QString &attribute) const;
};

class PrinterSource
{
public:
    virtual ~PrinterSource() = default;
    // The queues, in the server's order; empty when there is no server or it does not answer.
    virtual QList<PrinterRecord> printers() const = 0;
};

// The source in use (the local print server unless a test has set another).
std::shared_ptr<const PrinterSource> CurrentPrinterSource();
// Replaces the source; an empty pointer restores the local print server.
void SetPrinterSource(std::shared_ptr<const PrinterSource> source);

// A source that asks the print server at `server` (a socket path, or a host name with `port`);
// connecting and each wait for an answer give up after `timeoutMs`. A server that is not
// local (not a socket path, localhost or a loopback address) is never asked.
std::shared_ptr<const PrinterSource> CreateIppPrinterSource(const QString &server, int port, int timeoutMs);
// The local print server: the configured one when it is local, else the standard socket,
// else localhost.
std::shared_ptr<const PrinterSource> CreateLocalPrinterSource();

} // namespace qm::linuxwmi
