#pragma once

// The session-encrypted message body of WS-Management over plain HTTP: a two-part MIME body
// whose first part names the protocol and the length of the original SOAP envelope, and whose
// second part holds the sealed envelope as a 32-bit little-endian header length, the header
// (the security mechanism's signature) and the encrypted data.

#include <QByteArray>
#include <QString>

namespace qm {

// The protocols of the first part; the HTTP scheme Negotiate uses the SPNEGO one.
inline constexpr char kSpnegoEncryptedProtocol[] = "application/HTTP-SPNEGO-session-encrypted";
inline constexpr char kKerberosEncryptedProtocol[] = "application/HTTP-Kerberos-session-encrypted";

// The HTTP Content-Type of a sealed body.
QByteArray WsManSealedContentType(const QByteArray &protocol);
// Whether an HTTP Content-Type announces a sealed body.
bool IsWsManSealedContentType(const QByteArray &contentType);

QByteArray WsManSealedBody(const QByteArray &protocol, qint64 originalLength, const QByteArray &header,
                           const QByteArray &data);

struct WsManSealedParts
{
    QByteArray protocol;
    qint64 originalLength = -1;
    QByteArray header;
    QByteArray data;
};
// Splits a sealed body; false with a reason when it is not one.
bool ParseWsManSealedBody(const QByteArray &body, WsManSealedParts &parts, QString &error);

} // namespace qm
