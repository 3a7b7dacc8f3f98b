#pragma once

// One GSSAPI security context (Kerberos, or NTLM through the NTLM mechanism of the system's
// GSSAPI), for either side of a connection: the initiator with a user's credentials, or the
// acceptor with the credentials of the process. Once established, it seals and unseals
// messages with the session's keys as a header (signature and mechanism data) and the
// encrypted data. No text it produces carries a password or a key.

#include <QByteArray>
#include <QString>

namespace qm {

class GssContext
{
public:
    enum class Mechanism { Kerberos, Ntlm };
    enum class Step { Continue, Complete, Failed };

    GssContext();
    ~GssContext();
    GssContext(const GssContext &) = delete;
    GssContext &operator=(const GssContext &) = delete;

    // The initiator towards `host` (the service "HTTP@host"). `user` "DOMAIN\user" or
    // "user@REALM" with its password; for Kerberos an empty password takes the user's ticket
    // from the credential cache, and an empty user the default ticket of the cache.
    bool initiate(Mechanism mechanism, const QString &user, const QString &password, const QString &host,
                  QString &error);
    // The acceptor with the default credentials of the process (the key table, the NTLM user file).
    void accept();
    // An initiator that was set up starts a new exchange towards the same computer with the
    // credentials it already holds (for Kerberos: the tickets already obtained), for a new
    // connection. False (and nothing changed) when `initiate` has not succeeded.
    bool restart();

    // One leg of the exchange: the peer's token in (empty on the initiator's first leg), ours out.
    Step step(const QByteArray &input, QByteArray &output, QString &error);
    bool isComplete() const { return m_complete; }
    Mechanism mechanism() const { return m_mechanism; }

    // Encrypts `plain` into `header` + `data`.
    bool seal(const QByteArray &plain, QByteArray &header, QByteArray &data, QString &error);
    // Decrypts and verifies `header` + `data`.
    bool unseal(const QByteArray &header, const QByteArray &data, QByteArray &plain, QString &error);

    // Whether the last failure was Kerberos finding the clocks too far apart (a clock skew
    // past the limit, or a ticket whose start lies in the future).
    bool clockSkew() const { return m_clockSkew; }

    // The GSSAPI's texts for a status: the mechanism's (minor) and the general one, which is
    // left out when it only says that the mechanism's text says more.
    static QString StatusText(unsigned major, unsigned minor, const void *mechanism);

private:
    void release();
    void releaseContext();   // the exchange and its keys; the credentials and the target stay

    Mechanism m_mechanism = Mechanism::Ntlm;
    bool m_initiator = true;
    bool m_complete = false;
    bool m_clockSkew = false;
    bool m_initiated = false;   // initiate succeeded
    void *m_context = nullptr;   // gss_ctx_id_t
    void *m_credential = nullptr;   // gss_cred_id_t
    void *m_target = nullptr;   // gss_name_t
};

} // namespace qm
