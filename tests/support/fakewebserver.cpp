/*
 * Runs the HTTP server declared in fakewebserver.h on its own QThread. The constructor moves a
 * Worker there and blocks until it listens. The worker parses each request's head, records it and
 * answers with the route it looks up on the owner. Both lookups go through the owner's mutex,
 * because tests call setRoute and requests from their own thread. The destructor deletes the
 * worker on its thread before stopping that thread.
 */
#include "support/fakewebserver.h"

#include <QHash>
#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace qmtest {

class FakeWebServer::Worker : public QObject
{
public:
    explicit Worker(FakeWebServer &owner) : m_owner(owner) {}

    quint16 listen()
    {
        // The server is parented to the worker, so it is destroyed with the worker on the worker
        // thread; 0 is returned if listening fails.
        m_server = new QTcpServer(this);
        if (!m_server->listen(QHostAddress::LocalHost, 0))
            return 0;
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection, since one signal can stand for several.
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                serve(socket);
        });
        return m_server->serverPort();
    }

private:
    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // Bytes are kept per socket until the blank line ending the head arrives; a body after
            // it is not read.
            QByteArray &pending = m_pending[socket];
            pending += socket->readAll();
            const qsizetype end = pending.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // Lines are split on LF only, and trimmed drops each line's CR; e.g. "GET /a HTTP/1.1"
            // gives method GET and path /a.
            const QList<QByteArray> lines = pending.left(end).split('\n');
            m_pending.remove(socket);
            Request request;
            const QList<QByteArray> parts = lines.value(0).trimmed().split(' ');
            request.method = parts.value(0);
            request.path = parts.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                // colon > 0 skips lines with no name; a repeated header keeps its last value
                // because insert replaces the earlier one.
                if (colon > 0)
                    request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
            }
            m_owner.record(request);
            answer(socket, m_owner.route(request.path));
        });
    }

    static void answer(QTcpSocket *socket, const Route &route)
    {
        // A stalled route sends nothing and leaves the socket open until the client disconnects.
        if (route.stall)
            return;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(route.status) + " Status\r\n";
        if (!route.location.isEmpty())
            reply += "Location: " + route.location + "\r\n";
        reply += "Content-Type: text/xml\r\nContent-Length: " + QByteArray::number(route.body.size())
                 + "\r\nConnection: close\r\n\r\n" + route.body;
        socket->write(reply);
        // Connection: close plus disconnectFromHost give one request per connection; the
        // disconnected signal then deletes the socket.
        socket->disconnectFromHost();
    }

    FakeWebServer &m_owner;
    QTcpServer *m_server = nullptr;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

FakeWebServer::FakeWebServer()
{
    m_thread = new QThread;
    m_worker = new Worker(*this);
    m_worker->moveToThread(m_thread);
    m_thread->start();
    // The blocking call means m_port is set before the constructor returns, so url() is usable at
    // once.
    QMetaObject::invokeMethod(m_worker, [this] { m_port = m_worker->listen(); }, Qt::BlockingQueuedConnection);
}

FakeWebServer::~FakeWebServer()
{
    // The worker, with its server and sockets, is deleted on its own thread before that thread
    // quits.
    QMetaObject::invokeMethod(m_worker, [this] { delete m_worker; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

QString FakeWebServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void FakeWebServer::setRoute(const QByteArray &path, const Route &route)
{
    QMutexLocker lock(&m_mutex);
    m_routes.insert(path, route);
}

void FakeWebServer::setRedirectChain(const QByteArray &path, int count, const QByteArray &target)
{
    QByteArray from = path;
    for (int i = 1; i <= count; ++i) {
        // E.g. path "/r", count 2, target "/t" gives /r -> /r1 and /r1 -> /t; a count of 0 adds no
        // route.
        const QByteArray to = i == count ? target : path + QByteArray::number(i);
        setRoute(from, Route{302, {}, to, false});
        from = to;
    }
}

QList<FakeWebServer::Request> FakeWebServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

FakeWebServer::Route FakeWebServer::route(const QByteArray &path) const
{
    QMutexLocker lock(&m_mutex);
    // Unknown paths get 404 with the body "not found".
    return m_routes.value(path, Route{404, "not found", {}, false});
}

void FakeWebServer::record(const Request &request)
{
    QMutexLocker lock(&m_mutex);
    m_requests.append(request);
}

} // namespace qmtest
