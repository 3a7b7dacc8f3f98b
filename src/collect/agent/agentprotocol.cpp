/*
 * Defines the agent error type, the rules that turn configured values into time-outs, and the
 * checks on a file-exchange reply.
 */
#include "collect/agent/agentprotocol.h"

#include <QStringDecoder>

#include <algorithm>
#include <limits>

namespace qm {

AgentError::AgentError(Kind kind, const QString &message)
    : std::runtime_error(message.toStdString()), m_kind(kind)
{
}

int AgentConnectTimeout(int configured)
{
    return configured < 1 ? DefaultAgentTimeout : configured;
}

int AgentReadTimeout(int configured, int refreshWait)
{
    // Summed in 64 bits, so a configured value near the int maximum plus 30000 is clamped to the
    // largest int instead of wrapping.
    const qint64 total = qint64(configured < 1 ? DefaultAgentTimeout : configured) + refreshWait;
    return int(std::clamp<qint64>(total, 1, std::numeric_limits<int>::max()));
}

QString AgentReplyFileName(const QByteArray &reply)
{
    const auto invalid = [] { return AgentError(AgentError::Kind::Other, QString::fromLatin1(InvalidAgentReplyMessage)); };
    if (reply.size() != AgentReplySize)
        throw invalid();
    // Read unsigned, so 0 to 255; any length above 201 would run past the 303-byte reply's end.
    const int length = static_cast<unsigned char>(reply[AgentReplyNameLengthOffset]);
    if (length > AgentReplyMaxNameLength)
        throw invalid();
    const QByteArray name = reply.mid(AgentReplyNameLengthOffset + 1, length);
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes and both path separators are refused.
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\')
            throw invalid();
    }
    QStringDecoder decoder("windows-1252");
    // Falls back to Latin-1 when no Windows-1252 decoder is available.
    return decoder.isValid() ? QString(decoder(name)) : QString::fromLatin1(name);
}

QString ReceivedFilePath(const QString &folder, const QString &prefix, const QString &name)
{
    return folder + prefix + name + QLatin1String(ReceivedFileExtension);
}

} // namespace qm
