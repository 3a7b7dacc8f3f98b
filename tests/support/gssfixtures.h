#pragma once

// The security services behind the tests' WS-Management endpoint when it wants encrypted
// messages: the NTLM user file of the GSSAPI's NTLM mechanism, and a private Kerberos realm.
// Each lives in a temporary folder of its own and is pointed at through the process's
// environment while the object lives.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QProcess;

namespace qmtest {

// Points a variable of the process environment at a value while the object lives.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const QByteArray &value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    QByteArray m_name;
    QByteArray m_old;
    bool m_had = false;
};

// One NTLM user ("DOMAIN\user" and password) that the acceptor knows.
class NtlmUserFile
{
public:
    NtlmUserFile(const QString &domain, const QString &user, const QString &password);
    bool isValid() const { return m_valid; }

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
    std::unique_ptr<ScopedEnvironment> m_variable;
};

// A private Kerberos realm: a KDC on a free port of 127.0.0.1 (its database, stash and log in
// a temporary folder), one user with a password and the service key of "HTTP/127.0.0.1" in a
// key table. While it lives, the process's Kerberos library reads its configuration, the
// acceptor its key table, and tickets go to a credential cache in memory. With a clock
// offset, the KDC runs that many seconds ahead of the real clock (through libfaketime).
class TestKdc
{
public:
    static constexpr char Realm[] = "QUILLMARK.TEST";

    TestKdc(const QString &user, const QString &password, int clockOffsetSeconds = 0);
    ~TestKdc();
    TestKdc(const TestKdc &) = delete;
    TestKdc &operator=(const TestKdc &) = delete;

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    // "user@QUILLMARK.TEST"
    QString principal() const;
    // The tickets the KDC has issued so far for one kind of request: "AS_REQ" (a login with
    // the password: the user's ticket-granting ticket) or "TGS_REQ" (a service ticket).
    int ticketsIssued(const char *request) const;

private:
    bool write(const QString &name, const QByteArray &text);
    bool run(const QString &program, const QStringList &arguments);
    bool waitForPort();

    QTemporaryDir m_dir;
    QString m_user;
    quint16 m_port = 0;
    bool m_valid = false;
    QString m_error;
    std::unique_ptr<QProcess> m_kdc;
    std::unique_ptr<ScopedEnvironment> m_config;
    std::unique_ptr<ScopedEnvironment> m_keyTable;
    std::unique_ptr<ScopedEnvironment> m_cache;
};

} // namespace qmtest
