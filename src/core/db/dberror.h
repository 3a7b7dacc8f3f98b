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
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
    unsigned int m_code;
};

// The message of any failure: a DbError's own text, else what() read as UTF-8.
inline QString FailureMessage(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

} // namespace qm
