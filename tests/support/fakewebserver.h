#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the tests, running on a thread of its own so that
// the code under test may block or run its own event loop. Each path answers as its route
// says: a status with a body, a redirect to another path, or nothing at all (the connection is
// held open without a byte). Each connection carries one request and is closed after the
// answer. Unknown paths answer 404.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <memory>

class QThread;

namespace qmtest {

class FakeWebServer
{
public:
    struct Route
    {
        int status = 200;
        QByteArray body;
        QByteArray location;   // a redirect's target (with status 302)
        bool stall = false;    // never answer
    };

    // A request as it arrived: the request line and the header lines (name: value).
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers;   // names in lower case
    };

    FakeWebServer();
    ~FakeWebServer();

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>" + path
    QString url(const QString &path) const;

    void setRoute(const QByteArray &path, const Route &route);
    void setBody(const QByteArray &path, const QByteArray &body) { setRoute(path, Route{200, body, {}, false}); }
    // path -> path + "1" -> ... : `count` redirects from `path` before `target` answers.
    void setRedirectChain(const QByteArray &path, int count, const QByteArray &target);

    QList<Request> requests() const;

private:
    class Worker;
    friend class Worker;
    Route route(const QByteArray &path) const;
    void record(const Request &request);

    mutable QMutex m_mutex;
    QMap<QByteArray, Route> m_routes;
    QList<Request> m_requests;
    QThread *m_thread = nullptr;
    Worker *m_worker = nullptr;
    quint16 m_port = 0;
};

} // namespace qmtest
