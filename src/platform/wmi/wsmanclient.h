#pragma once

// A WS-Management client over HTTP(S): one endpoint, one user, one password. It enumerates the
// instances of a CIM class resource with an optimized Enumerate and then Pull requests until
// the end of the sequence. One client serves every class of one computer scan: it keeps its
// connection alive between requests and, over plain HTTP, its one authenticated session, and
// logs in once more only when the computer has closed the connection or the session has
// expired.
//
// Authentication: Negotiate (Kerberos through GSSAPI, with the ticket of the user running the
// program), NTLM and, over HTTPS only, Basic with the user name and password given. TLS
// certificates are verified against the system's trusted authorities and an optional extra
// PEM file. Over plain HTTP the client authenticates with Negotiate itself (NTLM with the
// user's password, or Kerberos for "user@REALM" and for no user) on one kept-alive
// connection and seals every message with the session's keys, as a listener with its default
// configuration demands (unless `sealHttp` is off); an endpoint that offers no such
// mechanism gets plain messages with libcurl's authentication. Every request is bounded in time
// and in the size of its reply, every class in the bytes its instances take, and the classes
// that one client has read in the bytes they take together; and all the clients of the process
// together keep no more than one budget (platform/wmi/wsmanbudget.h): a client that finds no
// room there in time ends its scan. A request that is under way ends as soon as the pool asks
// the thread to stop. No text this client produces carries the password.

#include "platform/wmi.h"
#include "platform/wmi/wsmanbudget.h"

#include <QByteArray>
#include <QString>

#include <QList>

#include <atomic>
#include <memory>

namespace qm {

class GssContext;

struct WsManSettings
{
    QString extraCaFile;             // PEM file of further trusted authorities, used when it exists
    int connectTimeoutMs = 10000;    // establishing the connection (TCP and TLS)
    int replyTimeoutMs = 90000;      // one request and the whole of its reply
    qint64 maxReplyBytes = 16 * 1024 * 1024;
    int maxElements = 64;            // instances asked for per Enumerate / Pull
    int maxInstances = 100000;       // instances of one class
    qint64 maxClassBytes = 64 * 1024 * 1024;    // kept for the instances of one class
    qint64 maxScanBytes = 128 * 1024 * 1024;    // kept for the classes one client has read (a scan)
    // Kept by all clients together (the process's one budget; below 0: no limit), and how long
    // a client waits in all for room in it during one request and the reading of its reply
    // before its scan ends (well within the time a reply may take, which includes the waits).
    qint64 maxAllScansBytes = DefaultWsManBudgetBytes;
    int roomWaitMs = 30000;
    bool sealHttp = true;            // encrypt the messages over plain HTTP with the session's keys
};

// The settings every client takes at its creation (and the limit of the budget of all
// clients, at once); safe to call from any thread.
void SetWsManSettings(const WsManSettings &settings);
WsManSettings CurrentWsManSettings();

// Totals over every client of the process, for measurements.
struct WsManStatistics
{
    std::atomic<qint64> requests{0};
    std::atomic<qint64> parseNanoseconds{0};     // reading replies and rendering their values
    std::atomic<qint64> requestNanoseconds{0};   // sending requests and receiving replies
};
WsManStatistics &GlobalWsManStatistics();

// How a request ended.
enum class WsManOutcome {
    Ok,
    Refused,    // nothing listens at the address
    Denied,     // the computer did not accept the user's login (or the user's credentials were not obtained)
    Stopped,    // the pool asked the thread to stop
    NoRoom,     // the budget of all clients had no room for the client in time: its scan ends
    Failed,     // any other failure; the error text says what
};

class WsManClient
{
public:
    // `url` is the endpoint ("https://host:5986/wsman"); a user information part in it is
    // ignored.
    WsManClient(const QString &url, const QString &user, const QString &password,
                const WsManSettings &settings = CurrentWsManSettings());
    ~WsManClient();
    WsManClient(const WsManClient &) = delete;
    WsManClient &operator=(const WsManClient &) = delete;

    // Every instance of a class resource. On failure `data` holds the instances of the pages
    // read before it and `error` the reason. When the enumeration fails between two pages on a
    // connection that still works (a fault, a reply that cannot be read, too many instances or
    // bytes), the computer is told to release its enumeration context. The pool's stop request
    // is looked at before each Pull. The client's share of the budget of all clients holds the
    // classes read to their end for as long as the client lives (the scan keeps them until it
    // has written them).
    WsManOutcome enumerate(const QString &resourceUri, WmiClassData &data, QString &error);

    // Sends one envelope; the reply's body when the server answered with a SOAP document
    // (status 200, or a fault with 400 or 500). Without `mayLogIn`, a request that would need a
    // new login fails instead.
    WsManOutcome post(const QByteArray &envelope, QByteArray &reply, QString &error, bool mayLogIn = true);

    // The endpoint as texts show it (without any user information).
    QString endpoint() const { return m_url; }

private:
    QString scrub(const QString &text) const;
    // One HTTP request and its reply, whatever the status. On a sealed session our own
    // Authorization header (if any), else libcurl's authentication with the user and password.
    WsManOutcome exchange(const QByteArray &body, const QByteArray &contentType, const QByteArray &authorization,
                          QByteArray &reply, QString &error);
    // The status of a reply to a SOAP request: Ok for a document to read.
    WsManOutcome judge(const QByteArray &reply, QString &error) const;
    // A request on our own session: sealed, unless encryption is off.
    WsManOutcome postOnSession(const QByteArray &envelope, QByteArray &reply, QString &error, bool mayLogIn);
    // Establishes the session of the connection with Negotiate (with the credentials obtained
    // before, when there are any).
    WsManOutcome authenticate(QString &error);
    // Tells the computer that the enumeration ends early; what it answers does not matter.
    void release(const QString &resourceUri, const QString &context);
    bool usesKerberos() const;
    // Room in the share for what the client keeps (the classes read and the one under way)
    // and `transient` bytes more; without waiting while a Release is sent.
    WsManRoom makeRoom(qint64 transient);
    // The outcome and text of a refused growth of the share.
    WsManOutcome refusal(WsManRoom room, QString &error) const;

    QString m_url;
    QString m_host;
    bool m_ownSession = false;   // plain HTTP: the Negotiate session is ours
    bool m_sealing = false;      // and it encrypts the messages
    bool m_plain = false;        // the endpoint offers no such session: libcurl authenticates
    std::unique_ptr<GssContext> m_session;
    QByteArray m_replyType;   // Content-Type of the last reply
    QList<QByteArray> m_challenges;   // its WWW-Authenticate headers
    QByteArray m_user;
    QByteArray m_password;
    WsManSettings m_settings;
    bool m_https = false;
    long m_status = 0;   // of the last reply
    qint64 m_keptBytes = 0;   // taken by the classes enumerated to their end
    qint64 m_classBytes = 0;  // taken by the instances of the class under way
    qint64 m_roomWaitedMs = 0;   // for room, since the current request began
    bool m_releasing = false;
    WsManByteShare m_share;
    void *m_curl = nullptr;
};

// The envelopes of the enumeration, for the endpoint `to`.
QByteArray WsManEnumerateEnvelope(const QString &to, const QString &resourceUri, int maxElements,
                                  int operationTimeoutMs, qint64 maxEnvelope);
QByteArray WsManPullEnvelope(const QString &to, const QString &resourceUri, const QString &context,
                             int maxElements, int operationTimeoutMs, qint64 maxEnvelope);
QByteArray WsManReleaseEnvelope(const QString &to, const QString &resourceUri, const QString &context,
                                int operationTimeoutMs, qint64 maxEnvelope);

} // namespace qm
