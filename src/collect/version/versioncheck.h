#pragma once

// The new-version check: one HTTP GET of the maker's version page on a pool thread, its reply
// read as an XML document, and the version text it names kept for the main window, which shows
// the download action when the check succeeded and the text differs from this program's
// version. The item shows nothing and writes neither the database nor the log.
//
// The request: no proxy, redirects followed up to MaxRedirects (never from https to http), an
// inactivity limit of FReadTimeout ms while connecting and reading, and at most MaxReplyBytes
// of body; the headers Accept "text/html, */*", Content-Type "text/html" and User-Agent
// "Mozilla/3.0". A host of the reserved domain "invalid" fails at once, without a name lookup.
// Any network or HTTP failure, a longer body, or a body that is no XML document
// fails the check (FSuccess false). Qt's network objects belong to the thread that makes them,
// so the item keeps only the address and makes its client inside Execute.

#include "collect/workitem.h"

#include <QByteArray>
#include <QString>

namespace qm {

// The element of the maker's reply that holds this program's newest version, and the port the
// version page is asked on.
inline constexpr char VersionReplyElement[] = "QuillmarkServer";
inline constexpr int VersionPagePort = 80;

// The version text of a reply body: the body with surrounding blanks removed is loaded as an
// XML document (no external entity is ever fetched); the first child of the document element
// named exactly elementName gives the text of its child element "version", trimmed (empty
// without one); no such child gives an empty text. Returns false when the body does not load.
bool ParseVersionReply(const QByteArray &body, const QString &elementName, QString &versionText);

class ThreadURLVersionUpgrade : public CollectWorkItem
{
public:
    enum class HttpMethod { Get };

    static constexpr int MaxRedirects = 5;
    static constexpr int DefaultReadTimeout = 10000;
    static constexpr qint64 MaxReplyBytes = 64 * 1024;

    // Built on the main thread. An address without a port of its own is asked on `port`.
    ThreadURLVersionUpgrade(const QString &elementName, const QString &address, int port);

    void Execute() override;
    // Kind VersionCheck with FSuccess and FVersionText.
    WorkItemOutcome Outcome() const override;

    HttpMethod FHTTPMethod = HttpMethod::Get;
    int FReadTimeout = DefaultReadTimeout;
    QString FElementName;
    QString FVersionURL;
    int FVersionPort = 80;
    bool FSuccess = true;
    QString FVersionText;

private:
    // The reply body, or false for any failure of the request.
    bool Fetch(QByteArray &body) const;
};

} // namespace qm
