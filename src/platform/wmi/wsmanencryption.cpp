/*
 * Builds and splits the two-part body that carries an encrypted SOAP envelope over plain HTTP.
 * WsManSealedBody writes the protocol and original length in the first part, then the second part
 * as a four-byte little-endian header size, the signature header and the encrypted data, closed by
 * the end line. ParseWsManSealedBody reads that same layout back, matching header names without
 * regard to case.
 */
#include "platform/wmi/wsmanencryption.h"

#include <QList>
#include <QtEndian>

namespace qm {

namespace {

// The parser compares these lines byte for byte, so bodies must carry exactly these texts and CRLF
// endings.
constexpr char kBoundaryLine[] = "--Encrypted Boundary\r\n";
constexpr char kEndLine[] = "--Encrypted Boundary--\r\n";
constexpr char kOctetStream[] = "Content-Type: application/octet-stream\r\n";

// The value of `name` in the part's header lines.
QByteArray HeaderValue(const QByteArray &lines, const QByteArray &name)
{
    for (const QByteArray &line : lines.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        // Lowercasing keeps the length, so the value starts right after name.size() plus the
        // colon.
        if (trimmed.toLower().startsWith(name.toLower() + ':'))
            return trimmed.mid(name.size() + 1).trimmed();
    }
    return QByteArray();
}

} // namespace

QByteArray WsManSealedContentType(const QByteArray &protocol)
{
    return "multipart/encrypted;protocol=\"" + protocol + "\";boundary=\"Encrypted Boundary\"";
}

bool IsWsManSealedContentType(const QByteArray &contentType)
{
    return contentType.trimmed().toLower().startsWith("multipart/encrypted");
}

QByteArray WsManSealedBody(const QByteArray &protocol, qint64 originalLength, const QByteArray &header,
                           const QByteArray &data)
{
    QByteArray length(4, '\0');
    // A 16-byte signature header gives the bytes 10 00 00 00.
    qToLittleEndian<quint32>(quint32(header.size()), length.data());
    // The leading tabs are harmless to the parser, which trims each header line.
    return kBoundaryLine + ("\tContent-Type: " + protocol + "\r\n")
           + "\tOriginalContent: type=application/soap+xml;charset=UTF-8;Length=" + QByteArray::number(originalLength)
           + "\r\n" + kBoundaryLine + '\t' + kOctetStream + length + header + data + kEndLine;
}

bool ParseWsManSealedBody(const QByteArray &body, WsManSealedParts &parts, QString &error)
{
    parts = WsManSealedParts();
    if (!body.startsWith(kBoundaryLine)) {
        error = QStringLiteral("the encrypted message does not start with its boundary");
        return false;
    }
    // Searching from the end of the first boundary keeps it from finding the opening line again.
    const qsizetype second = body.indexOf(kBoundaryLine, qsizetype(sizeof kBoundaryLine - 1));
    if (second < 0) {
        error = QStringLiteral("the encrypted message has no second part");
        return false;
    }
    const QByteArray first = body.mid(sizeof kBoundaryLine - 1, second - qsizetype(sizeof kBoundaryLine - 1));
    parts.protocol = HeaderValue(first, "Content-Type");
    for (const QByteArray &field : HeaderValue(first, "OriginalContent").split(';')) {
        if (field.trimmed().toLower().startsWith("length="))
            parts.originalLength = field.trimmed().mid(7).toLongLong();
    }
    if (parts.protocol.isEmpty() || parts.originalLength < 0) {
        error = QStringLiteral("the encrypted message does not name its protocol and original length");
        return false;
    }
    const qsizetype octets = body.indexOf(kOctetStream, second);
    if (octets < 0) {
        error = QStringLiteral("the encrypted message has no encrypted part");
        return false;
    }
    const qsizetype start = octets + qsizetype(sizeof kOctetStream - 1);
    // At least the four size bytes and the end line must follow the octet-stream line.
    if (!body.endsWith(kEndLine) || body.size() - start < 4 + qsizetype(sizeof kEndLine - 1)) {
        error = QStringLiteral("the encrypted message is incomplete");
        return false;
    }
    const qsizetype end = body.size() - qsizetype(sizeof kEndLine - 1);
    const quint32 headerSize = qFromLittleEndian<quint32>(body.constData() + start);
    // For 120 bytes between start and end, a size of 16 passes and leaves 100 bytes of data.
    if (qint64(headerSize) > end - start - 4) {
        error = QStringLiteral("the encrypted message's header is longer than the message");
        return false;
    }
    parts.header = body.mid(start + 4, headerSize);
    parts.data = body.mid(start + 4 + headerSize, end - start - 4 - headerSize);
    return true;
}

} // namespace qm
