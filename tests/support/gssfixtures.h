#pragma once

// The security services behind the tests' WS-Management endpoint when it wants encrypted
// messages: the NTLM user file of the GSSAPI's NTLM mechanism, and a private Kerberos realm.
// Each lives in a temporary folder of its own and is pointed at through the process's
// environment while the object lives.

#include <QByteArray>
#include <QString>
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

} // namespace qmtest
