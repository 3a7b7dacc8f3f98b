#pragma once

// A WS-Management endpoint for tests, on 127.0.0.1 only, over HTTP or HTTPS. It answers the
// Enumerate and Pull requests of the WMI classes from recorded instance documents,
// tests/data/wsman/<name>/<class>.xml (an Items element holding one instance element per
// line, as a Windows computer writes them), in pages of at most `pageSize` instances, with
// envelopes shaped like a Windows computer's. A class without a document and any namespace but
// root/cimv2 get the SOAP fault of an invalid class or namespace.
//
// It can require Basic authentication, or, over plain HTTP, Negotiate with message encryption
// as a listener in its default configuration does: it accepts the client's security context
// with the GSSAPI (NTLM users from the NTLM user file, Kerberos with the service key table the
// process is given), refuses bodies that are not encrypted, unseals each request and seals
// each reply with the session of its connection. It counts the connections and the logins
// (security contexts) and can refuse every login after a number of them, as for a password
// changed during a scan. Each class can be made to misbehave: always 401, a SOAP fault, an
// HTML error page, a reply cut in the middle, an oversized reply, no reply at all, or a reply
// after which the endpoint closes the connection, on every request of the class or only on its
// Pull requests. A Release ends an enumeration context. It serves from its own thread, so the
// client under test may block.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QThread;

namespace qm {
struct WsManSettings;
}

namespace qmtest {

// A throwaway certificate authority with a server certificate for 127.0.0.1 and localhost,
// made with the openssl tool in a temporary folder that goes with the object.
class TestCertificates
{
public:
    TestCertificates();
    bool isValid() const { return m_valid; }
    QString caFile() const;           // PEM of the authority
    QString certificateFile() const;  // PEM of the server certificate
    QString keyFile() const;          // PEM of its private key
    QString error() const { return m_error; }

private:
    bool run(const QStringList &arguments);
    QTemporaryDir m_dir;
    bool m_valid = false;
    QString m_error;
};

class WsManEndpoint
{
public:
    enum class Misbehaviour { None, Unauthorized, SoapFault, NotSoap, CutReply, Oversized, Silent, BrokenSeal, CloseAfterReply };

    // One request as the endpoint received it.
    struct Request
    {
        QString action;           // "Enumerate", "Pull", ...
        QString className;
        QByteArray authorization; // the Authorization header as sent (empty: none)
        bool sealed = false;      // the body came encrypted with the connection's session
        QString mechanism;        // of the session: "Kerberos", "NTLM" or empty
        int login = 0;            // the number of the login (security context) it came on; 0: none
    };

    // The logins of the clients: started, completed, and refused (a failed exchange, or one
    // refused after the allowed number).
    struct Logins
    {
        int started = 0;
        int completed = 0;
        int refused = 0;
    };

    // `name`: a recorded computer of tests/data/wsman, or the absolute path of a folder.
    explicit WsManEndpoint(const QString &name = QStringLiteral("finsrv01"));
    ~WsManEndpoint();
    WsManEndpoint(const WsManEndpoint &) = delete;
    WsManEndpoint &operator=(const WsManEndpoint &) = delete;

    // Starts listening on 127.0.0.1 (any free port); with certificate and key files, over TLS.
    // The connections are served by `threads` threads. `address` and `port` choose another
    // loopback address and a fixed port.
    bool start(const QString &certificateFile = QString(), const QString &keyFile = QString(), int threads = 1,
               const QHostAddress &address = QHostAddress(QHostAddress::LocalHost), quint16 port = 0);
    quint16 port() const { return m_port; }
    // "http(s)://127.0.0.1:<port>/wsman"
    QString url() const;

    // Requests without these Basic credentials get 401 with a Basic challenge.
    void requireBasic(const QString &user, const QString &password);
    // Requests must come over an authenticated session (Negotiate) and encrypted with it.
    void requireSealing();
    void setPageSize(int instances);
    // How a class misbehaves ("" for every class); with onPullOnly, only its Pull requests do.
    void setMisbehaviour(const QString &className, Misbehaviour misbehaviour, bool onPullOnly = false);
    // The size an oversized reply grows to.
    void setOversizedBytes(qint64 bytes);
    // The class's instances, one instance element each, instead of its recorded document.
    void setInstances(const QString &className, const QList<QByteArray> &elements);
    // Logins after the first `completed` ones are refused as a wrong password would be.
    void refuseLoginsAfter(int completed);

    QList<Request> requests() const;
    // The requests read as WS-Management requests, in order, as "Action Class"
    // ("Enumerate Win32_BIOS").
    QStringList actions() const;
    Logins logins() const;
    // Connections accepted so far.
    int connections() const;
    // Enumeration contexts opened and neither pulled to their end nor released.
    int openEnumerations() const;

    // The reply to a request body (for the endpoint's own use and for tests that parse it):
    // the HTTP status and the envelope.
    struct Reply
    {
        int status = 200;
        QByteArray body;
        Misbehaviour misbehaviour = Misbehaviour::None;
        QByteArray contentType = "application/soap+xml;charset=UTF-8";
        QList<QByteArray> challenges;   // WWW-Authenticate headers
    };
    Reply answer(const QByteArray &requestBody, const QByteArray &authorization, bool sealed = false,
                 const QString &mechanism = QString(), int login = 0);
    bool sealing() const;
    // A client starts a login: its number. Then its end: whether it is accepted (false: refused).
    int startLogin();
    bool endLogin(bool completed);
    // Notes a request that was not read as a WS-Management request (a leg of the
    // authentication, a refusal).
    void note(const QByteArray &authorization);

private:
    bool loadClass(const QString &className);   // with m_mutex held

    class Connections;
    class Server;
    QString m_folder;
    QHostAddress m_address;
    quint16 m_port = 0;
    bool m_tls = false;
    QList<QThread *> m_threads;
    QList<Connections *> m_hosts;
    Server *m_server = nullptr;

    mutable QMutex m_mutex;
    QByteArray m_expectedAuthorization;
    bool m_sealing = false;
    int m_pageSize = 100;
    qint64 m_oversizedBytes = 1024 * 1024;
    struct Rule
    {
        QString className;
        Misbehaviour misbehaviour;
        bool onPullOnly;
    };
    QList<Rule> m_rules;
    QList<Request> m_requests;
    Logins m_logins;
    int m_loginLimit = -1;
    int m_connections = 0;
    QHash<QString, QList<QByteArray>> m_cache;   // class -> instance elements
    struct Context
    {
        QString className;
        int next = 0;
    };
    QHash<QString, Context> m_contexts;
};

// `count` instances of a class for WsManEndpoint::setInstances, each with a "Caption" of
// `captionBytes` characters and its "ProcessId" (1 to count).
QList<QByteArray> LargeInstances(const QString &className, int count, int captionBytes);

// Client settings for tests: the authority of `certificates` trusted, and short time-outs
// (1.5 s to connect, 3 s for a reply) and a reply cap of 256 KiB.
qm::WsManSettings LoopbackWsManSettings(const TestCertificates &certificates);

// A listening socket on 127.0.0.1 whose backlog is full: a connection to it neither succeeds
// nor is refused, it times out.
class FullBacklogListener
{
public:
    FullBacklogListener();
    ~FullBacklogListener();
    bool isValid() const { return m_listener >= 0; }
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    QList<int> m_fillers;
    quint16 m_port = 0;
};

// A port on 127.0.0.1 where nothing listens.
quint16 ClosedLoopbackPort();

} // namespace qmtest
