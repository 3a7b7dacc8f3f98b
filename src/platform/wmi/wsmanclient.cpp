/*
 * Sends WS-Management enumeration requests with libcurl and collects the instances of a class.
 * Over HTTPS, or once a computer turns out to need no session, libcurl's own authentication is
 * used. Over plain HTTP the client runs its own Negotiate exchange through a GSS context and, when
 * sealing is on, encrypts each envelope and decrypts each reply. Reply bodies, their parsing
 * copies and the kept instances all take room in the client's share of the process budget.
 * enumerate sends Enumerate, then Pull with the returned context until the sequence ends, and
 * sends Release when it fails.
 */
#include "platform/wmi/wsmanclient.h"

#include "platform/threadpool.h"
#include "platform/wmi/gsscontext.h"
#include "platform/wmi/wsmanencryption.h"
#include "platform/wmi/wsmanreply.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <algorithm>
#include <functional>
#include <mutex>

namespace qm {

namespace {

// Private to this file; every access goes through the mutex in SetWsManSettings or
// CurrentWsManSettings.
QMutex g_settingsMutex;
WsManSettings g_settings;

constexpr char kEnumerateAction[] = "http://schemas.xmlsoap.org/ws/2004/09/enumeration/Enumerate";
constexpr char kPullAction[] = "http://schemas.xmlsoap.org/ws/2004/09/enumeration/Pull";
constexpr char kReleaseAction[] = "http://schemas.xmlsoap.org/ws/2004/09/enumeration/Release";
// Envelopes larger than this are refused by listeners with their default configuration.
constexpr qint64 kDefaultListenerEnvelope = 512000;
// Pull replies without instances (the server had none ready in time) before we give up.
constexpr int kMaxEmptyPages = 20;

// call_once runs the global libcurl setup exactly once, whichever client thread comes first.
void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Shared by exchange and WriteReply. over marks the size cap and refused holds the budget's
// answer, so exchange can tell which of them caused a write error.
struct ReplySink
{
    QByteArray *body = nullptr;
    qint64 cap = 0;
    bool over = false;
    std::function<WsManRoom(qint64 bytes)> room;   // for `bytes` more of the body
    WsManRoom refused = WsManRoom::Granted;
};

// libcurl asks this while a transfer runs (also while it connects or waits for the reply):
// a non-zero answer ends the transfer.
int StopRequested(void *, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return PoolStopRequested() ? 1 : 0;
}

size_t WriteReply(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<ReplySink *>(user);
    const size_t bytes = size * count;
    // The cap is checked before the budget, so a reply too large for maxReplyBytes ends without
    // waiting for room.
    if (sink->body->size() + qint64(bytes) > sink->cap) {
        sink->over = true;
        return 0;   // ends the transfer with a write error
    }
    // This may block in the budget's queue while libcurl waits inside this callback.
    const WsManRoom room = sink->room(qint64(bytes));
    if (room != WsManRoom::Granted) {
        sink->refused = room;
        return 0;
    }
    sink->body->append(data, qsizetype(bytes));
    return bytes;
}

QByteArray Escaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

QByteArray OperationTimeout(int milliseconds)
{
    // Anything below one second is raised to one. For example, 2500 ms gives PT2.500S and 45 ms
    // gives PT1.000S.
    const int ms = std::max(1000, milliseconds);
    return "PT" + QByteArray::number(ms / 1000) + '.' + QByteArray::number(ms % 1000).rightJustified(3, '0') + 'S';
}

QByteArray EnvelopeHeader(const QString &to, const QString &resourceUri, const char *action, int operationTimeoutMs,
                          qint64 maxEnvelope)
{
    // MessageID is a fresh UUID each time an envelope is built.
    return QByteArray("<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
                      "xmlns:a=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
                      "xmlns:n=\"http://schemas.xmlsoap.org/ws/2004/09/enumeration\" "
                      "xmlns:w=\"http://schemas.dmtf.org/wbem/wsman/1/wsman.xsd\">"
                      "<s:Header><a:To>")
           + Escaped(to) + "</a:To><w:ResourceURI s:mustUnderstand=\"true\">" + Escaped(resourceUri)
           + "</w:ResourceURI><a:ReplyTo><a:Address s:mustUnderstand=\"true\">"
             "http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous</a:Address></a:ReplyTo>"
             "<a:Action s:mustUnderstand=\"true\">"
           + action + "</a:Action><w:MaxEnvelopeSize s:mustUnderstand=\"true\">" + QByteArray::number(maxEnvelope)
           + "</w:MaxEnvelopeSize><a:MessageID>uuid:" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces)
           + "</a:MessageID><w:Locale xml:lang=\"en-US\" s:mustUnderstand=\"false\"/><w:OperationTimeout>"
           + OperationTimeout(operationTimeoutMs) + "</w:OperationTimeout></s:Header>";
}

qint64 MaxEnvelope(const WsManSettings &settings)
{
    // The envelope size asked of the server never exceeds the listener default, even when the
    // reply cap allows more.
    return std::min(settings.maxReplyBytes, kDefaultListenerEnvelope);
}

// The time the server is given for one operation: well inside the client's own limit.
int OperationTimeoutMs(const WsManSettings &settings)
{
    // Integer arithmetic: a reply timeout of 60000 ms gives the server 40000 ms.
    return settings.replyTimeoutMs * 2 / 3;
}

constexpr char kSoapContentType[] = "application/soap+xml;charset=UTF-8";
// Legs of the Negotiate exchange before we give up (NTLM needs two, Kerberos one or two).
constexpr int kMaxAuthenticationLegs = 6;

// The schemes of WWW-Authenticate challenges ("Negotiate, Kerberos").
QString OfferedSchemes(const QList<QByteArray> &challenges)
{
    QStringList names;
    for (const QByteArray &challenge : challenges) {
        // Takes the first word and cuts it at a comma. Names that differ only in case are listed
        // once.
        const QString name = QString::fromLatin1(challenge.trimmed().split(' ').value(0).split(',').value(0));
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

bool Offers(const QList<QByteArray> &challenges, const char *scheme)
{
    for (const QByteArray &challenge : challenges) {
        // Only the first word of each challenge is compared, without regard to case.
        if (challenge.trimmed().split(' ').value(0).compare(scheme, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The token of the Negotiate challenge; `offered` tells whether there is one at all.
QByteArray NegotiateToken(const QList<QByteArray> &challenges, bool &offered)
{
    offered = false;
    for (const QByteArray &challenge : challenges) {
        const QList<QByteArray> words = challenge.trimmed().split(' ');
        if (words.value(0).compare("Negotiate", Qt::CaseInsensitive) != 0)
            continue;
        offered = true;
        // A bare Negotiate without a token leaves offered true and the search goes on. A token
        // found later is returned; otherwise the result is empty.
        if (words.size() > 1)
            return QByteArray::fromBase64(words.value(1).trimmed());
    }
    return QByteArray();
}

} // namespace

// The budget limit is set under the same lock, so concurrent callers cannot leave the settings and
// the limit from different calls.
void SetWsManSettings(const WsManSettings &settings)
{
    QMutexLocker lock(&g_settingsMutex);
    g_settings = settings;
    GlobalWsManBudget().setLimit(settings.maxAllScansBytes);
}

WsManSettings CurrentWsManSettings()
{
    QMutexLocker lock(&g_settingsMutex);
    return g_settings;
}

WsManStatistics &GlobalWsManStatistics()
{
    static WsManStatistics statistics;
    return statistics;
}

QByteArray WsManEnumerateEnvelope(const QString &to, const QString &resourceUri, int maxElements,
                                  int operationTimeoutMs, qint64 maxEnvelope)
{
    // OptimizeEnumeration asks the server to put instances in the Enumerate reply itself, so
    // enumerate parses that reply just as it parses a Pull page.
    return EnvelopeHeader(to, resourceUri, kEnumerateAction, operationTimeoutMs, maxEnvelope)
           + "<s:Body><n:Enumerate><w:OptimizeEnumeration/><w:MaxElements>" + QByteArray::number(maxElements)
           + "</w:MaxElements></n:Enumerate></s:Body></s:Envelope>";
}

QByteArray WsManPullEnvelope(const QString &to, const QString &resourceUri, const QString &context, int maxElements,
                             int operationTimeoutMs, qint64 maxEnvelope)
{
    return EnvelopeHeader(to, resourceUri, kPullAction, operationTimeoutMs, maxEnvelope)
           + "<s:Body><n:Pull><n:EnumerationContext>" + Escaped(context) + "</n:EnumerationContext><n:MaxElements>"
           + QByteArray::number(maxElements) + "</n:MaxElements></n:Pull></s:Body></s:Envelope>";
}

QByteArray WsManReleaseEnvelope(const QString &to, const QString &resourceUri, const QString &context,
                                int operationTimeoutMs, qint64 maxEnvelope)
{
    return EnvelopeHeader(to, resourceUri, kReleaseAction, operationTimeoutMs, maxEnvelope)
           + "<s:Body><n:Release><n:EnumerationContext>" + Escaped(context)
           + "</n:EnumerationContext></n:Release></s:Body></s:Envelope>";
}

WsManClient::WsManClient(const QString &url, const QString &user, const QString &password,
                         const WsManSettings &settings)
    : m_user(user.toUtf8())
    , m_password(password.toUtf8())
    , m_settings(settings)
    , m_share(GlobalWsManBudget())
{
    // User info in the URL is dropped; the user and password are used only through their own
    // fields.
    QUrl parsed(url);
    parsed.setUserInfo(QString());
    m_url = parsed.toString();
    m_https = parsed.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    m_host = parsed.host();
    // Only plain HTTP runs its own Negotiate session, and sealing is possible only on such a
    // session.
    m_ownSession = !m_https;
    m_sealing = m_ownSession && settings.sealHttp;
    InitCurlOnce();
    // This can be null; exchange then fails every request with a message.
    m_curl = curl_easy_init();
}

WsManClient::~WsManClient()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL *>(m_curl));
    // Overwrites the UTF-8 password before the array goes.
    m_password.fill('\0');
}

QString WsManClient::scrub(const QString &text) const
{
    // The server's texts are its own; should one echo the password, it is not passed on.
    const QString password = QString::fromUtf8(m_password);
    // Passwords of fewer than three characters are left unmasked, because replacing them would
    // also mask ordinary text that contains those characters.
    if (password.size() < 3)
        return text;
    QString scrubbed = text;
    return scrubbed.replace(password, QStringLiteral("****"));
}

WsManOutcome WsManClient::exchange(const QByteArray &body, const QByteArray &contentType,
                                   const QByteArray &authorization, QByteArray &reply, QString &error)
{
    // Everything from the previous exchange is reset first, so an early return never leaves a
    // stale status, content type or set of challenges for judge and authenticate.
    reply.clear();
    m_status = 0;
    m_replyType.clear();
    m_challenges.clear();
    // The room wait is counted per request, so each exchange gets the full roomWaitMs again.
    m_roomWaitedMs = 0;
    CURL *curl = static_cast<CURL *>(m_curl);
    if (!curl) {
        error = QStringLiteral("the HTTP library could not be initialised");
        return WsManOutcome::Failed;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    ReplySink sink{&reply, m_settings.maxReplyBytes, false,
                   [this, &reply](qint64 bytes) { return makeRoom(reply.size() + bytes); }};
    curl_slist *headers = nullptr;
    headers = curl_slist_append(headers, ("Content-Type: " + contentType).constData());
    // An empty Expect header keeps libcurl from sending Expect: 100-continue and waiting for the
    // answer.
    headers = curl_slist_append(headers, "Expect:");
    if (!authorization.isEmpty())
        headers = curl_slist_append(headers, ("Authorization: " + authorization).constData());

    const QByteArray url = m_url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_PROXY, "");   // straight to the computer, whatever the environment says
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts on these worker threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, StopRequested);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(m_settings.connectTimeoutMs));
    // The overall limit is the connect time plus the reply time; for example, 5000 + 60000 gives
    // 65000 ms for the whole transfer.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(m_settings.connectTimeoutMs) + long(m_settings.replyTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    const QByteArray extraCa = QFile::encodeName(m_settings.extraCaFile);
    // A file that is configured but absent is ignored, and libcurl's default trust store stays in
    // use.
    if (!extraCa.isEmpty() && QFileInfo(m_settings.extraCaFile).isFile()) {
        // The extra file takes the place of the default bundle; the system's folder of trusted
        // authorities stays in use beside it.
        curl_easy_setopt(curl, CURLOPT_CAINFO, extraCa.constData());
        const curl_version_info_data *info = curl_version_info(CURLVERSION_NOW);
        // Falls back to /etc/ssl/certs when libcurl reports no CA folder.
        curl_easy_setopt(curl, CURLOPT_CAPATH, info && info->capath ? info->capath : "/etc/ssl/certs");
    }

    if (m_ownSession && !m_plain) {
        // Our own session: libcurl adds no authentication of its own.
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERNAME, nullptr);
        curl_easy_setopt(curl, CURLOPT_PASSWORD, nullptr);
    } else if (m_user.isEmpty()) {
        // With no user name, Negotiate with an empty user and password makes libcurl use the
        // current Kerberos credentials.
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_NEGOTIATE));
        curl_easy_setopt(curl, CURLOPT_USERPWD, ":");
    } else {
        // Kerberos when the user names a realm (user@realm); otherwise NTLM, and Basic only
        // inside TLS.
        long schemes = usesKerberos() ? long(CURLAUTH_NEGOTIATE) : long(CURLAUTH_NTLM);
        if (m_https)
            schemes |= long(CURLAUTH_BASIC);
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, schemes);
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_password.constData());
    }

    QElapsedTimer timer;
    timer.start();
    // Blocks until the reply is complete, a write callback refuses data, a timeout fires, or
    // StopRequested ends the transfer.
    const CURLcode code = curl_easy_perform(curl);
    GlobalWsManStatistics().requestNanoseconds += timer.nsecsElapsed();
    ++GlobalWsManStatistics().requests;
    // Detaches the header list and the error buffer before they are freed, since the handle is
    // used again for the next request.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(headers);

    const QString detail = scrub(QString::fromUtf8(errorBuffer).trimmed());
    const QString curlText = detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : detail;
    switch (code) {
    case CURLE_OK:
        break;
    case CURLE_COULDNT_CONNECT:
        error = QStringLiteral("connection refused (") + curlText + QLatin1Char(')');
        return WsManOutcome::Refused;
    case CURLE_OPERATION_TIMEDOUT:
        error = QStringLiteral("timed out (") + curlText + QLatin1Char(')');
        return WsManOutcome::Failed;
    case CURLE_ABORTED_BY_CALLBACK:
        error = QString::fromLatin1(PoolStoppedText);
        return WsManOutcome::Stopped;
    case CURLE_PEER_FAILED_VERIFICATION:
        error = QStringLiteral("the TLS certificate was not verified (") + curlText + QLatin1Char(')');
        return WsManOutcome::Failed;
    case CURLE_WRITE_ERROR:
        // A write error is sorted by what made WriteReply return 0: the size cap first, then the
        // budget. Any other write error falls through to libcurl's own text.
        if (sink.over) {
            error = QStringLiteral("the reply is larger than %1 bytes").arg(m_settings.maxReplyBytes);
            return WsManOutcome::Failed;
        }
        if (sink.refused != WsManRoom::Granted)
            return refusal(sink.refused, error);
        [[fallthrough]];
    default:
        error = curlText;
        return WsManOutcome::Failed;
    }

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    m_status = status;
    char *type = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        m_replyType = QByteArray(type);
    curl_header *header = nullptr;
    // Reads the challenges of the most recent response. The amount field gives how many there are,
    // so the loop stops after the last one.
    for (size_t i = 0; curl_easy_header(curl, "WWW-Authenticate", i, CURLH_HEADER, -1, &header) == CURLHE_OK; ++i) {
        m_challenges.append(QByteArray(header->value));
        if (i + 1 >= header->amount)
            break;
    }
    return WsManOutcome::Ok;
}

WsManOutcome WsManClient::judge(const QByteArray &reply, QString &error) const
{
    // A 400 or 500 that has a body counts as Ok, so the caller parses the body and reports the
    // SOAP fault or status from it. Without a body, these statuses are failures.
    if (m_status == 200 || ((m_status == 400 || m_status == 500) && !reply.isEmpty()))
        return WsManOutcome::Ok;
    if (m_status == 401) {
        error = QStringLiteral("HTTP status 401: the user name or password was not accepted (the computer offers: %1)")
                    .arg(OfferedSchemes(m_challenges));
        // The Basic hint is added only when Basic is the sole challenge.
        if (!m_https && Offers(m_challenges, "Basic") && m_challenges.size() == 1)
            error += QStringLiteral("; Basic authentication is never sent over plain HTTP");
        else if (!m_https && !m_sealing)
            error += QStringLiteral("; message encryption is off, and a computer may refuse messages that are not "
                                    "encrypted over plain HTTP");
        return WsManOutcome::Denied;
    }
    error = QStringLiteral("HTTP status %1").arg(m_status);
    return WsManOutcome::Failed;
}

WsManRoom WsManClient::makeRoom(qint64 transient)
{
    // The share must cover everything at once: the classes already kept, the current class and the
    // transient bytes of the reply under way.
    const qint64 bytes = m_keptBytes + m_classBytes + transient;
    if (bytes <= m_share.held())
        return WsManRoom::Granted;
    // During Release there is no waiting: tryEnsure either fits now or the write is refused.
    if (m_releasing)
        return m_share.tryEnsure(bytes) ? WsManRoom::Granted : WsManRoom::NoRoom;
    // The waits of one request count together, so that they never use up the time its reply
    // may take.
    QElapsedTimer waited;
    waited.start();
    // For example, with roomWaitMs at 10000 and 4000 ms already waited in this request, 6000 ms
    // are left; once they are used up, the wait is 0.
    const WsManRoom room = m_share.ensure(bytes, int(std::max<qint64>(0, m_settings.roomWaitMs - m_roomWaitedMs)));
    m_roomWaitedMs += waited.elapsed();
    return room;
}

WsManOutcome WsManClient::refusal(WsManRoom room, QString &error) const
{
    if (room == WsManRoom::Stopped) {
        error = QString::fromLatin1(PoolStoppedText);
        return WsManOutcome::Stopped;
    }
    // Too large for the whole budget, or no room in time: the same for whoever reads the log.
    error = QStringLiteral("the WMI scans together may keep no more than %1 bytes, and no room was left for this "
                           "computer")
                .arg(m_share.budget().limit());
    return WsManOutcome::NoRoom;
}

bool WsManClient::usesKerberos() const
{
    return m_user.isEmpty() || (m_user.contains('@') && !m_user.contains('\\'));
}

WsManOutcome WsManClient::authenticate(QString &error)
{
    const bool kerberos = usesKerberos();
    const QString mechanism = kerberos ? QStringLiteral("Kerberos") : QStringLiteral("NTLM");
    QString reason;
    // Builds the message and returns Denied, so every failure path is a single return.
    const auto failed = [&] {
        error = mechanism + QStringLiteral(": ") + scrub(reason);
        if (m_session->clockSkew())
            error += QStringLiteral(" (the clocks of this computer and of the computer scanned or its Kerberos "
                                    "server differ by more than Kerberos allows)");
        return WsManOutcome::Denied;
    };
    // A new login keeps the credentials of the first one (Kerberos asks for no new ticket).
    if (!m_session || !m_session->restart()) {
        m_session = std::make_unique<GssContext>();
        if (!m_session->initiate(kerberos ? GssContext::Mechanism::Kerberos : GssContext::Mechanism::Ntlm,
                                 QString::fromUtf8(m_user), QString::fromUtf8(m_password), m_host, reason))
            return failed();
    }
    QByteArray token;
    // The first step, with no input, produces the token for the first leg.
    if (m_session->step(QByteArray(), token, reason) == GssContext::Step::Failed)
        return failed();
    // When sealing is on, even the authentication legs carry the sealed content type, with empty
    // bodies.
    const QByteArray contentType = m_sealing ? WsManSealedContentType(kSpnegoEncryptedProtocol) : QByteArray(kSoapContentType);
    for (int leg = 0; leg < kMaxAuthenticationLegs; ++leg) {
        QByteArray reply;
        // Each leg posts an empty body with the current token in the Authorization header.
        const WsManOutcome outcome = exchange(QByteArray(), contentType, "Negotiate " + token.toBase64(), reply, error);
        if (outcome != WsManOutcome::Ok)
            return outcome;
        bool offered = false;
        const QByteArray challenge = NegotiateToken(m_challenges, offered);
        // A 401 with no Negotiate challenge before the context is complete switches the client to
        // plain mode. From then on, post sends every request through libcurl's own authentication.
        if (m_status == 401 && !offered && !m_session->isComplete()) {
            // Nothing here seals messages: they go as they are (and Basic never over plain HTTP).
            m_plain = true;
            m_session.reset();
            return WsManOutcome::Ok;
        }
        // Only 401 and 2xx statuses go on; any other status ends the login.
        if (m_status != 401 && m_status / 100 != 2) {
            error = QStringLiteral("HTTP status %1 while authenticating with %2").arg(m_status).arg(mechanism);
            return WsManOutcome::Failed;
        }
        bool answered = false;   // we have a token for the next leg
        // A server token is given to the context only while the context is incomplete. answered is
        // true only when the step produced a token to send back.
        if (!challenge.isEmpty() && !m_session->isComplete()) {
            const GssContext::Step step = m_session->step(challenge, token, reason);
            answered = step != GssContext::Step::Failed && !token.isEmpty();
            if (step == GssContext::Step::Failed) {
                failed();
                if (m_status == 401)
                    error = QStringLiteral("HTTP status 401: the computer did not accept the user: ") + error;
                return WsManOutcome::Denied;
            }
        }
        // Still 401 but with no token to send back: the login was rejected, and judge words the
        // 401 message.
        if (m_status == 401) {
            if (!answered) {
                const WsManOutcome refused = judge(reply, error);
                error += QStringLiteral(" (%1)").arg(mechanism);
                return refused;
            }
            continue;   // the next leg with our answer to the challenge
        }
        // A status other than 401 ends the exchange, which is a success only if the context is
        // complete.
        if (!m_session->isComplete()) {
            // This happens only on the first leg with no challenge at all.
            if (leg == 0 && challenge.isEmpty()) {
                // The computer asks for no authentication at all: nothing to seal with.
                m_plain = true;
                m_session.reset();
                return WsManOutcome::Ok;
            }
            error = QStringLiteral("the computer ended the %1 authentication before it was complete").arg(mechanism);
            return WsManOutcome::Failed;
        }
        return WsManOutcome::Ok;
    }
    // Reached after kMaxAuthenticationLegs legs that were all 401 and each produced an answer.
    error = QStringLiteral("the %1 authentication did not come to an end").arg(mechanism);
    return WsManOutcome::Failed;
}

WsManOutcome WsManClient::postOnSession(const QByteArray &envelope, QByteArray &reply, QString &error,
                                        bool mayLogIn)
{
    QByteArray received;
    // At most two attempts. The second comes only after a seal failure or a 401 on an established
    // session that restart could renew.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool fresh = !m_session || !m_session->isComplete();
        if (fresh) {
            if (!mayLogIn) {
                error = QStringLiteral("the request would need a new login");
                return WsManOutcome::Failed;
            }
            const WsManOutcome outcome = authenticate(error);
            // If authentication switched to plain mode, post makes the request itself, so nothing
            // is sent here.
            if (outcome != WsManOutcome::Ok || m_plain)
                return outcome;
        }
        QByteArray body = envelope;
        QByteArray contentType = kSoapContentType;
        if (m_sealing) {
            QByteArray header, data;
            QString reason;
            if (!m_session->seal(envelope, header, data, reason)) {
                error = scrub(reason);
                // A session that has expired: once more on a new login.
                if (!fresh && m_session->restart())
                    continue;
                return WsManOutcome::Failed;
            }
            // The sealed body carries the length of the original envelope; the reply check below
            // holds the server's reply to the same rule.
            body = WsManSealedBody(kSpnegoEncryptedProtocol, envelope.size(), header, data);
            contentType = WsManSealedContentType(kSpnegoEncryptedProtocol);
        }
        const WsManOutcome outcome = exchange(body, contentType, QByteArray(), received, error);
        if (outcome != WsManOutcome::Ok)
            return outcome;
        // A session that the computer no longer knows (it closed the connection, or the session
        // expired): once more on a new login.
        if (m_status == 401 && !fresh && mayLogIn && m_session->restart())
            continue;
        break;
    }
    // An unsealed reply is taken as it is, except that a sealing session refuses a 200 whose body
    // is not sealed.
    if (!IsWsManSealedContentType(m_replyType)) {
        if (m_sealing && m_status == 200 && !received.isEmpty()) {
            error = QStringLiteral("the reply is not encrypted");
            return WsManOutcome::Failed;
        }
        reply = received;
        return judge(reply, error);
    }
    // The decrypted reply takes as much again while the encrypted one is still here.
    const WsManRoom room = makeRoom(2 * qint64(received.size()));
    if (room != WsManRoom::Granted)
        return refusal(room, error);
    WsManSealedParts parts;
    QString reason;
    if (!ParseWsManSealedBody(received, parts, reason) || !m_session->unseal(parts.header, parts.data, reply, reason)) {
        reply.clear();
        error = QStringLiteral("the reply could not be decrypted (HTTP status %1): %2").arg(m_status).arg(scrub(reason));
        return WsManOutcome::Failed;
    }
    // The decrypted length must equal the length announced in the sealed body; otherwise the reply
    // is dropped.
    if (reply.size() != parts.originalLength) {
        error = QStringLiteral("the decrypted reply has %1 bytes where it announces %2")
                    .arg(reply.size())
                    .arg(parts.originalLength);
        reply.clear();
        return WsManOutcome::Failed;
    }
    return judge(reply, error);
}

WsManOutcome WsManClient::post(const QByteArray &envelope, QByteArray &reply, QString &error, bool mayLogIn)
{
    // postOnSession may set m_plain during authentication; this call then falls through to the
    // plain exchange below instead of returning.
    if (m_ownSession && !m_plain) {
        const WsManOutcome outcome = postOnSession(envelope, reply, error, mayLogIn);
        if (!m_plain)
            return outcome;
    }
    const WsManOutcome outcome = exchange(envelope, kSoapContentType, QByteArray(), reply, error);
    return outcome == WsManOutcome::Ok ? judge(reply, error) : outcome;
}

void WsManClient::release(const QString &resourceUri, const QString &context)
{
    // Skipped while the pool is stopping.
    if (PoolStopRequested())
        return;
    QByteArray reply;
    QString ignored;
    // Its small reply takes room only where there is some at once: no wait for it.
    m_releasing = true;
    post(WsManReleaseEnvelope(m_url, resourceUri, context, OperationTimeoutMs(m_settings), MaxEnvelope(m_settings)),
         reply, ignored, false);
    m_releasing = false;
}

WsManOutcome WsManClient::enumerate(const QString &resourceUri, WmiClassData &data, QString &error)
{
    WsManInstances instances;
    // The class may take its own share, and no more than the scan has left.
    const qint64 scanLeft =
        m_settings.maxScanBytes < 0 ? -1 : std::max<qint64>(0, m_settings.maxScanBytes - m_keptBytes);
    const bool scanBound = scanLeft >= 0 && (m_settings.maxClassBytes < 0 || scanLeft < m_settings.maxClassBytes);
    instances.setByteLimit(scanBound ? scanLeft : m_settings.maxClassBytes);
    QString context;   // the computer's enumeration context, once it has opened one
    QByteArray body;   // the reply under way
    // While a reply is read, the reader holds it once more as UTF-16 text beside it.
    const auto reading = [&] { return 3 * qint64(body.size()); };
    // The instances take room in the client's share as they grow, beside the reply they come from.
    WsManRoom room = WsManRoom::Granted;
    // The callback records the class size and asks for room for it plus the body being parsed.
    // room keeps the answer, so a refusal can be reported after parsing.
    instances.setRoom([&](qint64 bytes) {
        m_classBytes = bytes;
        room = makeRoom(reading());
        return room == WsManRoom::Granted;
    });
    // Every return passes through end: it hands over what was collected, clears the class bytes
    // and trims the share back to the classes already kept.
    const auto end = [&](WsManOutcome outcome) {
        data = instances.take();
        m_classBytes = 0;
        m_share.trim(m_keptBytes);
        return outcome;
    };
    // A failure of the enumeration on a connection that still works.
    const auto fail = [&](const QString &text) {
        error = text;
        if (!context.isEmpty())
            release(resourceUri, context);
        return end(WsManOutcome::Failed);
    };
    const int maxElements = std::max(1, m_settings.maxElements);
    QByteArray envelope = WsManEnumerateEnvelope(m_url, resourceUri, maxElements, OperationTimeoutMs(m_settings),
                                                 MaxEnvelope(m_settings));
    int emptyPages = 0;
    for (;;) {
        // No stop check before the first request; then libcurl's progress callback notices a stop.
        if (!context.isEmpty() && PoolStopRequested()) {
            error = QString::fromLatin1(PoolStoppedText);
            return end(WsManOutcome::Stopped);
        }
        const WsManOutcome outcome = post(envelope, body, error);
        if (outcome != WsManOutcome::Ok)
            return end(outcome);
        // Room for the reply and its UTF-16 copy is taken before parsing; the reply's own bytes
        // were already counted as they arrived.
        room = makeRoom(reading());
        if (room != WsManRoom::Granted)
            return end(refusal(room, error));
        QElapsedTimer timer;
        timer.start();
        const qsizetype before = instances.instanceCount();
        WsManReply reply;
        QString parseError;
        const bool parsed = ParseWsManReply(body, instances, reply, parseError);
        GlobalWsManStatistics().parseNanoseconds += timer.nsecsElapsed();
        // The body is cleared right after parsing, so the room it took can be trimmed below.
        body.clear();
        const bool overLimit = instances.overLimit();
        if (!reply.context.isEmpty())
            context = reply.context;
        // The instances of a page that failed are not counted.
        if (!parsed || reply.fault || m_status != 200 || overLimit)
            instances.truncate(before);
        // The reply has gone: the share keeps room for the instances.
        m_classBytes = instances.keptBytes();
        m_share.trim(m_keptBytes + m_classBytes);
        // Without room the scan ends: no Release, which would want room again.
        if (instances.noRoom())
            return end(refusal(room, error));
        // The checks run in a fixed order: size limit, parse error, SOAP fault, HTTP status, then
        // instance count.
        if (overLimit) {
            return fail(scanBound ? QStringLiteral("the classes read from this computer take more than %1 bytes")
                                        .arg(m_settings.maxScanBytes)
                                  : QStringLiteral("the class's instances take more than %1 bytes")
                                        .arg(m_settings.maxClassBytes));
        }
        if (!parsed)
            return fail(m_status == 200 ? parseError : QStringLiteral("HTTP status %1 (%2)").arg(m_status).arg(parseError));
        if (reply.fault)
            return fail(QStringLiteral("SOAP fault: ") + scrub(reply.faultReason.simplified().left(500)));
        if (m_status != 200)
            return fail(QStringLiteral("HTTP status %1").arg(m_status));
        if (instances.instanceCount() > m_settings.maxInstances)
            return fail(QStringLiteral("the class has more than %1 instances").arg(m_settings.maxInstances));
        // Only a complete class adds to m_keptBytes; a class that fails gives its room back
        // through end.
        if (reply.endOfSequence) {
            m_keptBytes += instances.keptBytes();
            return end(WsManOutcome::Ok);
        }
        if (reply.context.isEmpty())
            return fail(QStringLiteral("the reply has neither an enumeration context nor the end of the sequence"));
        // Counts pages in a row that add no instances. Any page that adds one resets the count,
        // and the 21st empty page in a row ends the class.
        emptyPages = instances.instanceCount() == before ? emptyPages + 1 : 0;
        if (emptyPages > kMaxEmptyPages)
            return fail(QStringLiteral("the computer sends no more instances"));
        // The next Pull uses the context from this reply, which may differ from the previous one.
        envelope = WsManPullEnvelope(m_url, resourceUri, reply.context, maxElements, OperationTimeoutMs(m_settings),
                                     MaxEnvelope(m_settings));
    }
}

} // namespace qm
