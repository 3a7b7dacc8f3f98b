/*
 * Runs the new-version check on a pool thread. Execute fetches the version page through Fetch,
 * then ParseVersionReply takes the version text from the XML reply. Outcome copies FSuccess and
 * FVersionText for the main window. Fetch makes its network client and event loop on the calling
 * thread, so it only works when run from Execute on the pool thread.
 */
#include "collect/version/versioncheck.h"

#include "platform/threadpool.h"

#include <QDomDocument>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace qm {

namespace {

// How often a waiting check looks whether its pool is being shut down.
constexpr int kInterruptionPollMs = 100;

} // namespace

bool ParseVersionReply(const QByteArray &body, const QString &elementName, QString &versionText)
{
    // Cleared first, so a body that does not load, or has no matching element, leaves an empty
    // text.
    versionText.clear();
    QDomDocument document;
    if (!document.setContent(body.trimmed()))
        return false;
    // Only direct children of the document element are searched, and the first one with the exact
    // name wins; a second matching child is never read.
    for (QDomNode child = document.documentElement().firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement() || child.nodeName() != elementName)
            continue;
        versionText = child.firstChildElement(QStringLiteral("version")).text().trimmed();
        break;
    }
    // True also when no element matched: the check then succeeds with an empty version text.
    return true;
}

ThreadURLVersionUpgrade::ThreadURLVersionUpgrade(const QString &elementName, const QString &address, int port)
    : FElementName(elementName)
    , FVersionURL(address)
    , FVersionPort(port)
{
}

void ThreadURLVersionUpgrade::Execute()
{
    FVersionText.clear();
    QByteArray body;
    // Short-circuits, so a failed fetch is never parsed; either failure sets FSuccess false.
    FSuccess = Fetch(body) && ParseVersionReply(body, FElementName, FVersionText);
}

WorkItemOutcome ThreadURLVersionUpgrade::Outcome() const
{
    WorkItemOutcome outcome;
    outcome.kind = WorkItemKind::VersionCheck;
    outcome.success = FSuccess;
    outcome.versionText = FVersionText;
    return outcome;
}

bool ThreadURLVersionUpgrade::Fetch(QByteArray &body) const
{
    QUrl url(FVersionURL);
    // Only http and https addresses go on; any other scheme fails before a network object is made.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    // A name of the reserved domain "invalid" never resolves: it is not even asked for.
    const QString host = url.host().toLower();
    if (host == QLatin1String("invalid") || host.endsWith(QLatin1String(".invalid")))
        return false;
    if (url.port() < 0)
        url.setPort(FVersionPort);

    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    request.setTransferTimeout(FReadTimeout);
    request.setRawHeader("Accept", "text/html, */*");
    request.setRawHeader("Content-Type", "text/html");
    request.setRawHeader("User-Agent", "Mozilla/3.0");

    // Declared after the manager, so the reply is destroyed before the manager that made it.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    bool tooLong = false;
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        // Reads at most one byte past the limit, so an overlong body is detected: with 65000 bytes
        // held, at most 537 more are read, and reaching 65537 aborts.
        body += reply->read(MaxReplyBytes + 1 - body.size());
        if (body.size() > MaxReplyBytes) {
            tooLong = true;
            reply->abort();
        }
    });
    // A pool that shuts down asks its threads to stop: the check gives up at once.
    QTimer interruption;
    QObject::connect(&interruption, &QTimer::timeout, &loop, [&] {
        // Checked every kInterruptionPollMs; the abort makes the reply finish with an error, which
        // quits the loop and makes Fetch return false.
        if (PoolStopRequested())
            reply->abort();
    });
    interruption.start(kInterruptionPollMs);
    // A reply that has already finished will not emit finished again, and the loop would never
    // quit.
    if (!reply->isFinished())
        loop.exec();
    interruption.stop();

    if (tooLong || reply->error() != QNetworkReply::NoError)
        return false;
    // Takes whatever is still buffered after finished, with the same one-byte-over limit.
    body += reply->read(MaxReplyBytes + 1 - body.size());
    if (body.size() > MaxReplyBytes)
        return false;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A missing status attribute converts to 0 and fails, as does any code outside 2xx.
    return status >= 200 && status < 300;
}

} // namespace qm
