/*
 * Lists the print queues of a local CUPS server over IPP and holds the process-wide printer source
 * that the readers use. IppPrinterSource::printers connects and sends CUPS-Get-Printers for a
 * fixed attribute list. It turns the response into PrinterRecord entries with every value rendered
 * as text, then asks CUPS-Get-Default on the same connection to mark the default queue. A
 * mutex-guarded shared pointer lets a test install its own source; when none is installed,
 * CurrentPrinterSource builds a fresh local source on each call.
 */
#include "platform/wmi/printersource.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>

#include <cups/cups.h>

namespace qm::linuxwmi {

namespace {

// The attributes the printer class is made of.
const char *const RequestedAttributes[] = {
    "printer-name", "printer-info", "printer-location", "printer-make-and-model", "device-uri",
    "printer-state", "printer-is-shared", "printer-resolution-default", "media-supported",
    "color-supported", "sides-supported", "copies-supported", "copies-default",
    "multiple-document-handling-supported", "document-format-supported",
};

// A print server that does not answer in time is given up, not waited for.
int GiveUp(http_t *, void *)
{
    // Returning 0 from the timeout callback tells CUPS to stop waiting and fail the request.
    return 0;
}

// Never ask anyone for a password (the library's default would read the terminal).
const char *NoPassword(const char *, http_t *, const char *, const char *, void *)
{
    // Returning null cancels authentication, so a queue that needs a login fails instead of
    // prompting.
    return nullptr;
}

bool IsLocalServer(const QString &server)
{
    if (server.startsWith(QLatin1Char('/')))
        return true;
    if (server.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(server);
    return !address.isNull() && address.isLoopback();
}

QString ValueText(ipp_attribute_t *attribute, int index)
{
    // Renders one value according to its IPP type: integer 1 gives "1", the range 1..9999 gives
    // "1-9999", and 600 by 600 per inch gives "600x600dpi".
    switch (ippGetValueTag(attribute)) {
    case IPP_TAG_INTEGER:
    case IPP_TAG_ENUM:
        return QString::number(ippGetInteger(attribute, index));
    case IPP_TAG_BOOLEAN:
        return ippGetBoolean(attribute, index) ? QStringLiteral("true") : QStringLiteral("false");
    case IPP_TAG_RANGE: {
        int upper = 0;
        const int lower = ippGetRange(attribute, index, &upper);
        return QStringLiteral("%1-%2").arg(lower).arg(upper);
    }
    case IPP_TAG_RESOLUTION: {
        int vertical = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        const int horizontal = ippGetResolution(attribute, index, &vertical, &units);
        return QStringLiteral("%1x%2%3").arg(horizontal).arg(vertical)
            .arg(units == IPP_RES_PER_INCH ? QStringLiteral("dpi") : QStringLiteral("dpcm"));
    }
    // Text, name, keyword, URI and other string-like tags go through ippGetString; a tag with no
    // string value gives an empty string.
    default:
        if (const char *text = ippGetString(attribute, index, nullptr))
            return QString::fromUtf8(text);
        return QString();
    }
}

// The printers of a CUPS-Get-Printers response: one attribute group per printer.
QList<PrinterRecord> ParsePrinters(ipp_t *response)
{
    QList<PrinterRecord> printers;
    PrinterRecord current;
    // Stores the record collected so far only if it received a printer-name, then starts a new
    // one.
    const auto finish = [&] {
        if (!current.name.isEmpty())
            printers.append(current);
        current = PrinterRecord{};
    };
    for (ipp_attribute_t *attribute = ippFirstAttribute(response); attribute; attribute = ippNextAttribute(response)) {
        const char *name = ippGetName(attribute);
        if (!name) {   // a separator between two printers
            finish();
            continue;
        }
        // The operation attributes at the head of the response are skipped; only printer-group
        // attributes belong to a queue.
        if (ippGetGroupTag(attribute) != IPP_TAG_PRINTER)
            continue;
        QStringList values;
        for (int i = 0; i < ippGetCount(attribute); ++i)
            values.append(ValueText(attribute, i));
        current.attributes.insert(QString::fromUtf8(name), values);
        if (qstrcmp(name, "printer-name") == 0 && !values.isEmpty())
            current.name = values.first();
    }
    // The last printer has no separator after it, so it is stored here.
    finish();
    return printers;
}

class IppPrinterSource : public PrinterSource
{
public:
    IppPrinterSource(const QString &server, int port, int timeoutMs)
        : m_server(server), m_port(port), m_timeoutMs(timeoutMs)
    {
    }

    QList<PrinterRecord> printers() const override
    {
        // A remote server is never contacted, whatever the constructor was given.
        if (!IsLocalServer(m_server))
            return {};
        if (m_server.startsWith(QLatin1Char('/')) && !QFileInfo::exists(m_server))
            return {};   // no server has made its socket
        cupsSetPasswordCB2(NoPassword, nullptr);
        // The connect waits at most m_timeoutMs; a socket path is passed as the host name.
        http_t *http = httpConnect2(m_server.toUtf8().constData(), m_port, nullptr, AF_UNSPEC,
                                    HTTP_ENCRYPTION_IF_REQUESTED, 1, m_timeoutMs, nullptr);
        if (!http)
            return {};
        // httpSetTimeout takes seconds, so 1000 ms becomes 1.0 s, and it applies to each wait for
        // an answer.
        httpSetTimeout(http, m_timeoutMs / 1000.0, GiveUp, nullptr);

        ipp_t *request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                      int(std::size(RequestedAttributes)), nullptr, RequestedAttributes);
        ipp_t *response = cupsDoRequest(http, request, "/");   // frees the request
        QList<PrinterRecord> printers;
        // Status codes up to OK_CONFLICTING are the successful ones; any error status leaves the
        // list empty.
        if (response && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING)
            printers = ParsePrinters(response);
        ippDelete(response);

        // The default queue is asked for only when there are queues to mark, and over the same
        // connection.
        if (!printers.isEmpty()) {
            ipp_t *defaultRequest = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
            const char *nameOnly[] = {"printer-name"};
            ippAddStrings(defaultRequest, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, nameOnly);
            ipp_t *defaultResponse = cupsDoRequest(http, defaultRequest, "/");
            if (defaultResponse && ippGetStatusCode(defaultResponse) <= IPP_STATUS_OK_CONFLICTING) {
                if (ipp_attribute_t *name = ippFindAttribute(defaultResponse, "printer-name", IPP_TAG_NAME)) {
                    const QString defaultName = QString::fromUtf8(ippGetString(name, 0, nullptr));
                    // Each record whose name equals the default's name is marked. When the server
                    // names no default, every record stays false.
                    for (PrinterRecord &printer : printers)
                        printer.isDefault = printer.name == defaultName;
                }
            }
            ippDelete(defaultResponse);
        }
        // Every path that opened the connection reaches this close; the earlier returns happen
        // before the connection exists.
        httpClose(http);
        return printers;
    }

private:
    QString m_server;
    int m_port;
    int m_timeoutMs;
};

// How long the local print server may take to accept the connection and each answer.
constexpr int LocalServerTimeoutMs = 1000;

// Guards g_source; an empty g_source means the local server is in use.
QMutex g_mutex;
std::shared_ptr<const PrinterSource> g_source;

} // namespace

QString PrinterRecord::value(const QString &attribute) const
{
    // attributes.value returns an empty list for a missing key, so a missing attribute also gives
    // an empty string.
    const QStringList values = attributes.value(attribute);
    return values.isEmpty() ? QString() : values.first();
}

std::shared_ptr<const PrinterSource> CreateIppPrinterSource(const QString &server, int port, int timeoutMs)
{
    return std::make_shared<IppPrinterSource>(server, port, timeoutMs);
}

std::shared_ptr<const PrinterSource> CreateLocalPrinterSource()
{
    // cupsServer gives the client configuration's server, which may be a socket path or a host
    // name; it is used with ippPort's port when it is local.
    const QString configured = QString::fromUtf8(cupsServer());
    if (IsLocalServer(configured))
        return CreateIppPrinterSource(configured, ippPort(), LocalServerTimeoutMs);
    const QString socket = QStringLiteral("/run/cups/cups.sock");
    // Port 0 goes with the socket path.
    if (QFileInfo::exists(socket))
        return CreateIppPrinterSource(socket, 0, LocalServerTimeoutMs);
    // The last fallback is TCP to localhost on port 631.
    return CreateIppPrinterSource(QStringLiteral("localhost"), 631, LocalServerTimeoutMs);
}

std::shared_ptr<const PrinterSource> CurrentPrinterSource()
{
    QMutexLocker lock(&g_mutex);
    if (g_source)
        return g_source;
    // The lock is released before the source is built, since building it reads the configuration
    // and the file system.
    lock.unlock();
    // The configuration may change while the program runs: the local source is made anew.
    return CreateLocalPrinterSource();
}

void SetPrinterSource(std::shared_ptr<const PrinterSource> source)
{
    QMutexLocker lock(&g_mutex);
    // An empty pointer makes later CurrentPrinterSource calls build the local source again.
    g_source = std::move(source);
}

} // namespace qm::linuxwmi
