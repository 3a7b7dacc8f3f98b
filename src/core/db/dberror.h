#pragma once

// The failure of a database operation: the server's (or the client library's) own message,
// which the callers show and log as it stands, and its error number (0 when it did not come
// from the server or the client library).

#include <QByteArray>
#include <QString>
#include <exception>

namespace qm {

class DbError : public std::exception
{
public:
    explicit DbError(QString message, unsigned int code = 0)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()), m_code(code)
    {
    }

    const QString &message() const { return m_message; }
    unsigned int code() const { return m_code; }
    // Whether the connection itself is gone (server stopped or restarted, connection killed,
    // network lost), as opposed to one statement that the server refused.
    bool isConnectionLoss() const;
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
    unsigned int m_code;
};

// The error number of a connection that is not open (the client library's "server has gone away").
inline constexpr unsigned int DbErrorServerGone = 2006;

inline bool DbError::isConnectionLoss() const
{
    switch (m_code) {
    case 1053:   // the server is shutting down
    case 1927:   // the connection was killed
    case 2002:   // cannot connect (socket)
    case 2003:   // cannot connect (TCP)
    case 2006:   // the server has gone away
    case 2013:   // the connection was lost during the statement
    case 2055:   // the connection was lost at a system call
        return true;
    default:
        return false;
    }
}

// The message of any failure: a DbError's own text, else what() read as UTF-8.
inline QString FailureMessage(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

} // namespace qm
