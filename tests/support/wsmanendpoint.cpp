/*
 * Runs a fake WS-Management listener on loopback for tests. A Server on the first worker thread
 * accepts each connection and passes its descriptor, in turn, to a Connections object living on
 * one of the worker threads. That object frames HTTP requests and either gives each body straight
 * to WsManEndpoint::answer or, when sealing is required, first runs a Negotiate handshake and
 * unseals and reseals messages through a GssContext held per connection. answer parses the SOAP
 * request, applies misbehaviour rules and pages instances from files or the cache, keeping
 * enumeration contexts between Enumerate and Pull, all under m_mutex because several threads share
 * that state.
 */
#include "support/wsmanendpoint.h"

#include "platform/wmi/gsscontext.h"
#include "platform/wmi/wsmanclient.h"
#include "platform/wmi/wsmanencryption.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QUuid>
#include <QXmlStreamReader>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace qmtest {

namespace {

// A resource URI must start with this prefix; its last path segment is the class name used to find
// the data.
constexpr char kResourcePrefix[] = "http://schemas.microsoft.com/wbem/wsman/1/wmi/root/cimv2/";
constexpr char kEnumerationNs[] = "http://schemas.xmlsoap.org/ws/2004/09/enumeration/";

// Builds the envelope up to an open s:Body with a fresh MessageID; RelatesTo carries the request's
// MessageID so the client can match the reply.
QByteArray EnvelopeStart(const QByteArray &action, const QString &relatesTo)
{
    return "<s:Envelope xml:lang=\"en-US\" xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:a=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
           "xmlns:n=\"http://schemas.xmlsoap.org/ws/2004/09/enumeration\" "
           "xmlns:w=\"http://schemas.dmtf.org/wbem/wsman/1/wsman.xsd\"><s:Header><a:Action>"
           + action + "</a:Action><a:MessageID>uuid:" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces)
           + "</a:MessageID><a:To>http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous</a:To>"
             "<a:RelatesTo>"
           + relatesTo.toUtf8() + "</a:RelatesTo></s:Header><s:Body>";
}

// Builds a sender fault with the given subcode; the reason text appears both in s:Text and in the
// WSManFault message.
QByteArray Fault(const QString &relatesTo, const QByteArray &subcode, const QByteArray &reason)
{
    return EnvelopeStart("http://schemas.dmtf.org/wbem/wsman/1/wsman/fault", relatesTo)
           + "<s:Fault><s:Code><s:Value>s:Sender</s:Value><s:Subcode><s:Value>" + subcode
           + "</s:Value></s:Subcode></s:Code><s:Reason><s:Text xml:lang=\"en-US\">" + reason
           + "</s:Text></s:Reason><s:Detail><f:WSManFault xmlns:f=\"http://schemas.microsoft.com/wbem/wsman/1/"
             "wsmanfault\" Code=\"2150858752\" Machine=\"127.0.0.1\"><f:Message>"
           + reason + "</f:Message></f:WSManFault></s:Detail></s:Fault></s:Body></s:Envelope>";
}

// Gives the reason phrase for the status line; any code not listed gets the placeholder "Status".
const char *StatusText(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

// The connections handed to one thread of the endpoint.
class WsManEndpoint::Connections : public QObject
{
public:
    Connections(WsManEndpoint *endpoint, const QSslCertificate &certificate, const QSslKey &key)
        : m_endpoint(endpoint)
        , m_certificate(certificate)
        , m_key(key)
    {
    }

    // Wraps a descriptor accepted by the Server in a socket parented to this object, so the socket
    // lives on this thread. With a certificate the socket is TLS; without one it is plain TCP.
    void adopt(qintptr descriptor)
    {
        QTcpSocket *socket = nullptr;
        if (!m_certificate.isNull()) {
            auto *ssl = new QSslSocket(this);
            ssl->setLocalCertificate(m_certificate);
            ssl->setPrivateKey(m_key);
            // Client certificates are neither requested nor checked.
            ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
            socket = ssl;
        } else {
            socket = new QTcpSocket(this);
        }
        // If the descriptor cannot be attached, the new socket is deleted and no handlers are
        // connected.
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // The TLS handshake starts only once the descriptor is attached.
        if (auto *ssl = qobject_cast<QSslSocket *>(socket))
            ssl->startServerEncryption();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequests(socket); });
        // On disconnect all per-socket state, including the security context, is dropped, so a new
        // connection always starts a fresh handshake.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            m_sessions.remove(socket);
            m_logins.remove(socket);
            socket->deleteLater();
        });
    }

private:
    // Appends the bytes that arrived to this socket's buffer and answers every complete request in
    // it; a partial header or body stays buffered until more data arrives.
    void readRequests(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            qsizetype length = 0;
            QByteArray authorization;
            QByteArray contentType;
            // Header names match case-insensitively; lines without a colon, such as the request
            // line, are skipped.
            for (const QByteArray &line : buffer.left(end).split('\n')) {
                const qsizetype colon = line.indexOf(':');
                if (colon < 0)
                    continue;
                const QByteArray name = line.left(colon).trimmed().toLower();
                if (name == "content-length")
                    length = line.mid(colon + 1).trimmed().toLongLong();
                else if (name == "authorization")
                    authorization = line.mid(colon + 1).trimmed();
                else if (name == "content-type")
                    contentType = line.mid(colon + 1).trimmed();
            }
            // For example, if the headers end at offset 100 and Content-Length is 50, the request
            // needs 154 bytes; once complete, those 154 bytes are removed and the loop looks for
            // another request.
            if (buffer.size() < end + 4 + length)
                return;
            const QByteArray body = buffer.mid(end + 4, length);
            buffer.remove(0, end + 4 + length);
            // sealing() takes the endpoint mutex, so a requireSealing call from the test thread
            // applies from the next request on.
            if (m_endpoint->sealing())
                respond(socket, answerSealed(socket, body, authorization, contentType));
            else
                respond(socket, m_endpoint->answer(body, authorization));
        }
    }

    // A request to an endpoint that wants encrypted messages.
    WsManEndpoint::Reply answerSealed(QTcpSocket *socket, const QByteArray &body, const QByteArray &authorization,
                                      const QByteArray &contentType)
    {
        // Default answer: a 401 offering Negotiate and Kerberos, used when the handshake is
        // missing, unfinished or refused.
        WsManEndpoint::Reply refusal;
        refusal.status = 401;
        refusal.challenges = {"Negotiate", "Kerberos"};
        std::shared_ptr<qm::GssContext> &session = m_sessions[socket];
        QByteArray answerToken;
        if (!authorization.isEmpty()) {
            const QList<QByteArray> words = authorization.split(' ');
            const QByteArray scheme = words.value(0);
            // Any other scheme, such as Basic, is recorded and refused without touching the
            // session.
            if (scheme.compare("Negotiate", Qt::CaseInsensitive) != 0 && scheme.compare("NTLM", Qt::CaseInsensitive) != 0) {
                m_endpoint->note(authorization);
                return refusal;
            }
            // A new context starts on the first token and also after a finished one, so a client
            // that authenticates again on the same connection gets a new login number from
            // startLogin.
            if (!session || session->isComplete()) {
                session = std::make_shared<qm::GssContext>();
                session->accept();
                m_logins[socket] = m_endpoint->startLogin();
            }
            QString error;
            qm::GssContext::Step step = session->step(QByteArray::fromBase64(words.value(1)), answerToken, error);
            // A mechanism failure counts as a refused login. A complete handshake counts only if
            // endLogin accepts it under the limit set by refuseLoginsAfter.
            if (step == qm::GssContext::Step::Failed) {
                m_endpoint->endLogin(false);
            } else if (step == qm::GssContext::Step::Complete && !m_endpoint->endLogin(true)) {
                // Refused as a wrong password is, without the mechanism's answer.
                step = qm::GssContext::Step::Failed;
                answerToken.clear();
            }
            // An unfinished step gets a 401 carrying the continuation token. On failure the
            // session is dropped, so the next token starts over.
            if (step != qm::GssContext::Step::Complete) {
                m_endpoint->note(authorization);
                if (step == qm::GssContext::Step::Failed)
                    session.reset();
                // The challenge (or the mechanism's error token) under the scheme the client used.
                refusal.challenges = {answerToken.isEmpty() ? scheme : scheme + ' ' + answerToken.toBase64()};
                if (step == qm::GssContext::Step::Failed)
                    refusal.challenges.append("Kerberos");
                return refusal;
            }
        }
        // This is also reached when there is no Authorization header: a request is accepted only
        // if this connection's context has already completed.
        if (!session || !session->isComplete()) {
            m_endpoint->note(authorization);
            return refusal;
        }
        const QString mechanism = session->mechanism() == qm::GssContext::Mechanism::Kerberos ? QStringLiteral("Kerberos")
                                                                                             : QStringLiteral("NTLM");
        WsManEndpoint::Reply reply;
        // The handshake's final token, if any, rides on the successful reply.
        if (!answerToken.isEmpty())
            reply.challenges = {"Negotiate " + answerToken.toBase64()};
        // An empty body only finishes the handshake; clearing the content type keeps respond from
        // writing a Content-Type header.
        if (body.isEmpty()) {
            m_endpoint->note(authorization);
            reply.contentType.clear();
            return reply;   // the end of the authentication
        }
        if (!qm::IsWsManSealedContentType(contentType)) {
            // Like a listener that allows no unencrypted messages.
            m_endpoint->note(authorization);
            refusal.challenges = {"Negotiate", "Kerberos"};
            return refusal;
        }
        qm::WsManSealedParts parts;
        QByteArray plain;
        QString error;
        // The body must parse into parts and unseal, and the plain text must have exactly the
        // declared original length; otherwise the answer is a bare 400.
        if (!qm::ParseWsManSealedBody(body, parts, error) || !session->unseal(parts.header, parts.data, plain, error)
            || plain.size() != parts.originalLength) {
            m_endpoint->note(authorization);
            WsManEndpoint::Reply bad;
            bad.status = 400;
            return bad;
        }
        // The unsealed SOAP is answered as usual and recorded as sealed, with the mechanism name
        // and this connection's login number.
        reply = m_endpoint->answer(plain, authorization, true, mechanism, m_logins.value(socket));
        // Replies without a body, such as a 401 or a Silent reply, go out unsealed.
        if (reply.body.isEmpty())
            return reply;
        QByteArray header, data;
        if (!session->seal(reply.body, header, data, error)) {
            reply.status = 500;
            reply.body.clear();
            return reply;
        }
        // BrokenSeal flips bit 0x20 of the middle byte after sealing; for 100 bytes of data that
        // is byte 50, so what reaches the client differs from what was sealed.
        if (reply.misbehaviour == Misbehaviour::BrokenSeal && !data.isEmpty())
            data[data.size() / 2] = char(data[data.size() / 2] ^ 0x20);
        // The original length recorded in the sealed body is that of the plain SOAP, taken before
        // reply.body is replaced.
        const qint64 length = reply.body.size();
        reply.body = qm::WsManSealedBody(qm::kSpnegoEncryptedProtocol, length, header, data);
        reply.contentType = qm::WsManSealedContentType(qm::kSpnegoEncryptedProtocol);
        return reply;
    }

    // Writes an HTTP/1.1 response; the misbehaviour decides whether it is skipped, cut short or
    // followed by a close.
    void respond(QTcpSocket *socket, const WsManEndpoint::Reply &reply)
    {
        if (reply.misbehaviour == Misbehaviour::Silent)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + StatusText(reply.status)
                          + "\r\nServer: Test-HTTPAPI/2.0\r\nContent-Length: " + QByteArray::number(reply.body.size())
                          + "\r\n";
        if (!reply.body.isEmpty() && !reply.contentType.isEmpty())
            head += "Content-Type: " + reply.contentType + "\r\n";
        for (const QByteArray &challenge : reply.challenges)
            head += "WWW-Authenticate: " + challenge + "\r\n";
        // A 401 without challenges, as in the plain Basic mode, offers Basic.
        if (reply.status == 401 && reply.challenges.isEmpty())
            head += "WWW-Authenticate: Basic realm=\"WSMAN\"\r\n";
        head += "\r\n";
        // CutReply sends the full header but only half the body, then closes, so Content-Length
        // promises more bytes than arrive.
        if (reply.misbehaviour == Misbehaviour::CutReply) {
            socket->write(head + reply.body.left(reply.body.size() / 2));
            socket->disconnectFromHost();
            return;
        }
        socket->write(head + reply.body);
        if (reply.misbehaviour == Misbehaviour::CloseAfterReply)
            socket->disconnectFromHost();
    }

    WsManEndpoint *m_endpoint;
    QSslCertificate m_certificate;
    QSslKey m_key;
    // Holds the bytes received on each socket that do not yet form a complete request.
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QTcpSocket *, std::shared_ptr<qm::GssContext>> m_sessions;   // one security context per connection
    QHash<QTcpSocket *, int> m_logins;   // the number of the login of each connection's context
};

// The listener: it hands each connection to the threads' connection hosts in turn.
class WsManEndpoint::Server : public QTcpServer
{
public:
    Server(WsManEndpoint *endpoint, QList<Connections *> hosts)
        : m_endpoint(endpoint)
        , m_hosts(std::move(hosts))
    {
    }

protected:
    // Runs on the first worker thread. It counts the connection under the endpoint mutex, then
    // picks hosts in turn; with 3 hosts, connections go to hosts 0, 1, 2, 0 and so on. adopt runs
    // on the chosen host's thread through a queued call.
    void incomingConnection(qintptr descriptor) override
    {
        {
            QMutexLocker lock(&m_endpoint->m_mutex);
            ++m_endpoint->m_connections;
        }
        Connections *host = m_hosts[m_next++ % m_hosts.size()];
        QMetaObject::invokeMethod(host, [host, descriptor] { host->adopt(descriptor); }, Qt::QueuedConnection);
    }

private:
    WsManEndpoint *m_endpoint;
    QList<Connections *> m_hosts;
    qsizetype m_next = 0;
};

// A name starting with '/' is used as the data folder as given; any other name is taken under the
// test data's wsman folder.
WsManEndpoint::WsManEndpoint(const QString &name)
    : m_folder(name.startsWith(QLatin1Char('/')) ? name : QStringLiteral(QUILLMARK_TEST_DATA_DIR "/wsman/") + name)
{
}

// The server and each host are deleted on their own threads, with the caller blocking until each
// is done, before the threads are stopped, since a QObject is to be deleted on the thread it lives
// on.
WsManEndpoint::~WsManEndpoint()
{
    if (m_server)
        QMetaObject::invokeMethod(m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    for (qsizetype i = 0; i < m_hosts.size(); ++i)
        QMetaObject::invokeMethod(m_hosts[i], [host = m_hosts[i]] { delete host; }, Qt::BlockingQueuedConnection);
    for (QThread *thread : std::as_const(m_threads)) {
        thread->quit();
        thread->wait();
        delete thread;
    }
}

// An empty certificate file means plain HTTP, and at least one thread starts even when threads is
// 0 or less. The key is read as an EC key, the kind TestCertificates makes. listen runs on the
// server's thread and start blocks until it returns, so m_port is set when start returns.
bool WsManEndpoint::start(const QString &certificateFile, const QString &keyFile, int threads,
                          const QHostAddress &address, quint16 port)
{
    m_address = address;
    m_tls = !certificateFile.isEmpty();
    QSslCertificate certificate;
    QSslKey key;
    if (m_tls) {
        certificate = QSslCertificate::fromPath(certificateFile).value(0);
        QFile file(keyFile);
        if (file.open(QIODevice::ReadOnly))
            key = QSslKey(file.readAll(), QSsl::Ec);
    }
    for (int i = 0; i < qMax(1, threads); ++i) {
        auto *thread = new QThread;
        auto *host = new Connections(this, certificate, key);
        host->moveToThread(thread);
        thread->start();
        m_threads.append(thread);
        m_hosts.append(host);
    }
    m_server = new Server(this, m_hosts);
    // The server lives on the first worker thread, so incomingConnection runs there rather than on
    // the caller's thread.
    m_server->moveToThread(m_threads.first());
    bool listening = false;
    QMetaObject::invokeMethod(
        m_server,
        [this, &listening, port] {
            listening = m_server->listen(m_address, port);
            m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    return listening;
}

QString WsManEndpoint::url() const
{
    const QString host = m_address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + m_address.toString() + QLatin1Char(']')
                             : m_address.toString();
    return QStringLiteral("%1://%2:%3/wsman")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"), host)
        .arg(m_port);
}

void WsManEndpoint::requireBasic(const QString &user, const QString &password)
{
    QMutexLocker lock(&m_mutex);
    // Once this is set, answer rejects any request whose Authorization differs; for example, user
    // "a" with password "b" expects "Basic YTpi".
    m_expectedAuthorization = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

void WsManEndpoint::requireSealing()
{
    QMutexLocker lock(&m_mutex);
    m_sealing = true;
}

bool WsManEndpoint::sealing() const
{
    QMutexLocker lock(&m_mutex);
    return m_sealing;
}

// Records a request that answer never sees, such as a refused handshake step, keeping only its
// Authorization header.
void WsManEndpoint::note(const QByteArray &authorization)
{
    QMutexLocker lock(&m_mutex);
    Request request;
    request.authorization = authorization;
    m_requests.append(request);
}

void WsManEndpoint::setPageSize(int instances)
{
    QMutexLocker lock(&m_mutex);
    m_pageSize = instances;
}

// Rules are checked in the order added and the last match wins; an empty class name matches every
// class.
void WsManEndpoint::setMisbehaviour(const QString &className, Misbehaviour misbehaviour, bool onPullOnly)
{
    QMutexLocker lock(&m_mutex);
    m_rules.append(Rule{className, misbehaviour, onPullOnly});
}

void WsManEndpoint::setOversizedBytes(qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
    m_oversizedBytes = bytes;
}

void WsManEndpoint::setInstances(const QString &className, const QList<QByteArray> &elements)
{
    QMutexLocker lock(&m_mutex);
    m_cache.insert(className, elements);
}

// While the limit is negative, every completed login is accepted; otherwise completed logins
// beyond this count are refused.
void WsManEndpoint::refuseLoginsAfter(int completed)
{
    QMutexLocker lock(&m_mutex);
    m_loginLimit = completed;
}

QList<WsManEndpoint::Request> WsManEndpoint::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QStringList WsManEndpoint::actions() const
{
    QMutexLocker lock(&m_mutex);
    QStringList actions;
    for (const Request &request : std::as_const(m_requests)) {
        if (!request.action.isEmpty())
            actions.append(request.action + QLatin1Char(' ') + request.className);
    }
    return actions;
}

WsManEndpoint::Logins WsManEndpoint::logins() const
{
    QMutexLocker lock(&m_mutex);
    return m_logins;
}

int WsManEndpoint::connections() const
{
    QMutexLocker lock(&m_mutex);
    return m_connections;
}

int WsManEndpoint::openEnumerations() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_contexts.size());
}

int WsManEndpoint::startLogin()
{
    QMutexLocker lock(&m_mutex);
    return ++m_logins.started;
}

// For example, after refuseLoginsAfter(1), the first complete handshake raises completed to 1 and
// returns true; the second raises refused and returns false.
bool WsManEndpoint::endLogin(bool completed)
{
    QMutexLocker lock(&m_mutex);
    if (completed && (m_loginLimit < 0 || m_logins.completed < m_loginLimit)) {
        ++m_logins.completed;
        return true;
    }
    ++m_logins.refused;
    return false;
}

// Called by answer with m_mutex held. Entries set by setInstances take precedence over files. A
// file's first and last lines are skipped, and every other line starting with '<' but not '</'
// becomes one instance, so each instance must sit on a single line.
bool WsManEndpoint::loadClass(const QString &className)
{
    if (!m_cache.contains(className)) {
        QFile file(m_folder + QLatin1Char('/') + className + QLatin1String(".xml"));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QList<QByteArray> lines = file.readAll().split('\n');
        QList<QByteArray> elements;
        for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
            if (lines[i].startsWith('<') && !lines[i].startsWith("</"))
                elements.append(lines[i]);
        }
        m_cache.insert(className, elements);
    }
    return true;
}

// Records the request, then decides in this order: authorization, misbehaviour, class lookup,
// Release, then a page for Enumerate or Pull.
WsManEndpoint::Reply WsManEndpoint::answer(const QByteArray &requestBody, const QByteArray &authorization, bool sealed,
                                           const QString &mechanism, int login)
{
    Request request;
    request.authorization = authorization;
    request.sealed = sealed;
    request.mechanism = mechanism;
    request.login = login;
    QString resource, messageId, context;
    // MaxElements defaults to 1 when the request has none.
    int maxElements = 1;
    // Only the last path segment of the action is kept; for example, an action ending in
    // /enumeration/Pull becomes Pull.
    QXmlStreamReader reader(requestBody);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (name == QLatin1String("ResourceURI"))
            resource = reader.readElementText();
        else if (name == QLatin1String("Action"))
            request.action = reader.readElementText().section(QLatin1Char('/'), -1);
        else if (name == QLatin1String("MessageID"))
            messageId = reader.readElementText();
        else if (name == QLatin1String("EnumerationContext"))
            context = reader.readElementText();
        else if (name == QLatin1String("MaxElements"))
            maxElements = reader.readElementText().toInt();
    }
    request.className = resource.section(QLatin1Char('/'), -1);

    // Everything below touches state shared with the other connection threads.
    QMutexLocker lock(&m_mutex);
    m_requests.append(request);
    Reply reply;
    if (!m_expectedAuthorization.isEmpty() && authorization != m_expectedAuthorization) {
        reply.status = 401;
        return reply;
    }
    // When several rules match, the last one in the list wins; an onPullOnly rule leaves Enumerate
    // requests alone.
    for (const Rule &rule : std::as_const(m_rules)) {
        if ((rule.className.isEmpty() || rule.className == request.className)
            && (!rule.onPullOnly || request.action == QLatin1String("Pull")))
            reply.misbehaviour = rule.misbehaviour;
    }
    switch (reply.misbehaviour) {
    case Misbehaviour::Unauthorized:
        reply.status = 401;
        return reply;
    case Misbehaviour::SoapFault:
        reply.status = 500;
        reply.body = Fault(messageId, "w:InternalError",
                           "The WS-Management service cannot process the request. The WMI service or the WMI "
                           "provider returned an unknown error: HRESULT 0x80041013 ");
        return reply;
    case Misbehaviour::NotSoap:
        reply.status = 500;
        reply.body = "<html><body><h1>Internal Server Error</h1></body></html>";
        return reply;
    default:
        break;
    }

    // A foreign namespace, or a class with neither cached data nor a data file, gets an
    // InvalidParameter fault.
    if (!resource.startsWith(QLatin1String(kResourcePrefix)) || !loadClass(request.className)) {
        reply.status = 500;
        reply.body = Fault(messageId, "w:InvalidParameter",
                           "The WS-Management service cannot process the request. The class "
                               + request.className.toHtmlEscaped().toUtf8()
                               + " does not exist in the given namespace. ");
        return reply;
    }
    // Release removes the context without checking that it exists and always answers with success.
    if (request.action == QLatin1String("Release")) {
        m_contexts.remove(context);
        reply.body = EnvelopeStart(QByteArray(kEnumerationNs) + "ReleaseResponse", messageId)
                     + "</s:Body></s:Envelope>";
        return reply;
    }
    const QList<QByteArray> &all = m_cache[request.className];
    int next = 0;
    const bool pull = request.action == QLatin1String("Pull");
    if (pull) {
        // A Pull needs a live context made for the same class. Each context is used once: it is
        // taken out here and replaced by a new one if items remain.
        if (!m_contexts.contains(context) || m_contexts[context].className != request.className) {
            reply.status = 500;
            reply.body = Fault(messageId, "w:InvalidEnumerationContext",
                               "The enumeration context supplied in the message is not valid. ");
            return reply;
        }
        next = m_contexts.take(context).next;
    }
    // The page size is the smaller of MaxElements and m_pageSize, and at least 1. For example,
    // with 5 instances and a page of 2, Enumerate returns items 0–1 with a context, the first Pull
    // returns items 2–3 with a new context, and the next Pull returns item 4 with EndOfSequence.
    const int page = qMax(1, qMin(maxElements, m_pageSize));
    const int end = qMin(int(all.size()), next + page);
    QByteArray items;
    for (int i = next; i < end; ++i)
        items += all[i];
    QByteArray body = EnvelopeStart(QByteArray(kEnumerationNs) + (pull ? "PullResponse" : "EnumerateResponse"), messageId)
                      + (pull ? "<n:PullResponse>" : "<n:EnumerateResponse>");
    if (end < all.size()) {
        const QString nextContext = QStringLiteral("uuid:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_contexts.insert(nextContext, Context{request.className, end});
        body += "<n:EnumerationContext>" + nextContext.toUtf8() + "</n:EnumerationContext>";
    }
    // Enumerate replies put the items under the w: (wsman) namespace; Pull replies put them under
    // the n: (enumeration) namespace.
    body += pull ? "<n:Items>" + items + "</n:Items>" : "<w:Items>" + items + "</w:Items>";
    if (end >= all.size())
        body += pull ? "<n:EndOfSequence/>" : "<w:EndOfSequence/>";
    body += pull ? "</n:PullResponse>" : "</n:EnumerateResponse>";
    // Oversized pads the body with a comment of m_oversizedBytes spaces inside the envelope.
    if (reply.misbehaviour == Misbehaviour::Oversized)
        body += "<!--" + QByteArray(m_oversizedBytes, ' ') + "-->";
    body += "</s:Body></s:Envelope>";
    reply.body = body;
    return reply;
}

TestCertificates::TestCertificates()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    const QString ca = m_dir.filePath(QStringLiteral("ca.pem"));
    const QString caKey = m_dir.filePath(QStringLiteral("ca.key"));
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                         QStringLiteral("-days"), QStringLiteral("2")};
    m_valid = run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                  + QStringList{QStringLiteral("-keyout"), caKey, QStringLiteral("-out"), ca, QStringLiteral("-subj"),
                                QStringLiteral("/CN=Throwaway Test CA"), QStringLiteral("-addext"),
                                QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                                QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")})
              && run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                     + QStringList{QStringLiteral("-keyout"), keyFile(), QStringLiteral("-out"), certificateFile(),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-CA"), ca,
                                   QStringLiteral("-CAkey"), caKey, QStringLiteral("-addext"),
                                   QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"), QStringLiteral("-addext"),
                                   QStringLiteral("basicConstraints=CA:FALSE")});
}

// Runs the openssl tool with a 30-second limit; a timeout, a crash or a non-zero exit stores its
// stderr in m_error.
bool TestCertificates::run(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = QString::fromUtf8(process.readAllStandardError());
        return false;
    }
    return true;
}

QString TestCertificates::caFile() const
{
    return m_dir.filePath(QStringLiteral("ca.pem"));
}

QString TestCertificates::certificateFile() const
{
    return m_dir.filePath(QStringLiteral("server.pem"));
}

QString TestCertificates::keyFile() const
{
    return m_dir.filePath(QStringLiteral("server.key"));
}

// Binds a loopback port chosen by the system, listens with a backlog of 0 and opens non-blocking
// connections to it that are never accepted.
FullBacklogListener::FullBacklogListener()
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    socklen_t size = sizeof(address);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
        || ::listen(m_listener, 0) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        // On any failure the socket is closed, m_listener is -1 and no filler connections are
        // made.
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    // Connections that are never accepted fill the queue; later attempts go unanswered.
    for (int i = 0; i < 4; ++i) {
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (filler < 0)
            continue;
        ::connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof(address));
        m_fillers.append(filler);
        QThread::msleep(20);
    }
}

FullBacklogListener::~FullBacklogListener()
{
    for (int filler : std::as_const(m_fillers))
        ::close(filler);
    if (m_listener >= 0)
        ::close(m_listener);
}

// Builds count instances, each on one line, with ProcessId 1..count and a Caption of captionBytes
// 'x' characters; for example, count 2 and captionBytes 3 give two elements whose captions are
// "xxx".
QList<QByteArray> LargeInstances(const QString &className, int count, int captionBytes)
{
    const QByteArray element = "p:" + className.toUtf8();
    QList<QByteArray> instances;
    for (int i = 1; i <= count; ++i)
        instances.append("<" + element + " xmlns:p=\"" + kResourcePrefix + className.toUtf8() + "\"><p:Caption>"
                         + QByteArray(captionBytes, 'x') + "</p:Caption><p:ProcessId>" + QByteArray::number(i)
                         + "</p:ProcessId></" + element + ">");
    return instances;
}

// Client settings that trust the test CA, with short timeouts and a reply cap of 262144 bytes.
qm::WsManSettings LoopbackWsManSettings(const TestCertificates &certificates)
{
    qm::WsManSettings settings;
    settings.extraCaFile = certificates.caFile();
    settings.connectTimeoutMs = 1500;
    settings.replyTimeoutMs = 3000;
    settings.maxReplyBytes = 256 * 1024;
    return settings;
}

// Lets the system assign a free loopback port by binding, then closes the socket without
// listening, so nothing accepts on that port. Returns 0 if the socket, bind or getsockname fails.
quint16 ClosedLoopbackPort()
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    socklen_t size = sizeof(address);
    quint16 port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

} // namespace qmtest
