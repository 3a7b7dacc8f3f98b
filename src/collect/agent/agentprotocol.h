#pragma once

// The agent protocol: the server is the TCP client of the agent program that runs on an
// inventoried computer. One scan makes two connections, each carrying one command line:
//   "REF QUILLMKINF" CR LF: the agent refreshes its inventory and answers with a 303-byte
//                           reply, which is read and discarded; the server closes and then
//                           pauses RefreshWaitTime;
//   "XML QUILLMKINF" CR LF: the agent answers with a 303-byte reply that names its inventory
//                           file (byte 101: the name's length n, bytes 102 .. 101+n: the name
//                           without ".xml") and then sends the file until it closes the
//                           connection.
// The reply is never trusted: a name that does not fit the reply or that could leave the
// backup folder makes the reply invalid.

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace qm {

// The pause after the refresh exchange, also added to the configured read time-out.
inline constexpr int RefreshWaitTime = 30000;
// The connect and read time-out when the configured value is below 1.
inline constexpr int DefaultAgentTimeout = 5000;

inline constexpr int AgentReplySize = 303;
inline constexpr int AgentReplyNameLengthOffset = 101;
inline constexpr int AgentReplyMaxNameLength = AgentReplySize - AgentReplyNameLengthOffset - 1;   // 201

// The largest inventory file accepted from an agent; a longer stream is cut off and its file
// removed.
inline constexpr qint64 MaxReceivedFileSize = qint64(256) * 1024 * 1024;

inline constexpr char RefreshCommand[] = "REF QUILLMKINF";
inline constexpr char FileCommand[] = "XML QUILLMKINF";
inline constexpr char ReceivedFileExtension[] = ".xml";

// A failure of the agent exchange. The kind decides the text the scan reports: a failure of
// the socket layer (an address that cannot be resolved, a refused connection, a failed send),
// a connect that took longer than its time-out, or any other failure, reported by its message.
class AgentError : public std::runtime_error
{
public:
    enum class Kind { SocketError, ConnectTimeout, Other };

    AgentError(Kind kind, const QString &message);

    Kind kind() const { return m_kind; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Kind m_kind;
};

// The message of an agent reply that the server refuses.
inline constexpr char InvalidAgentReplyMessage[] = "Invalid agent reply";

// The connect time-out of a scan: the configured milliseconds, 5000 when below 1.
int AgentConnectTimeout(int configured);
// The client's read time-out: the configured milliseconds (5000 when below 1) plus the
// refresh pause, computed without overflow and capped at the largest int.
int AgentReadTimeout(int configured, int refreshWait = RefreshWaitTime);

// The file name that a file-exchange reply carries (without ".xml"). The name's bytes are
// read as Windows-1252 text. Throws AgentError (Other, InvalidAgentReplyMessage) when the
// reply is not 303 bytes long, when the length byte is above 201, or when the name holds "/",
// "\", NUL or another control byte. A length of 0 gives the empty name.
QString AgentReplyFileName(const QByteArray &reply);

// The full path of a received file: folder + prefix + name + ".xml", joined without
// separators (the folder ends with its own).
QString ReceivedFilePath(const QString &folder, const QString &prefix, const QString &name);

} // namespace qm
