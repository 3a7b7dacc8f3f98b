#pragma once

// What the class readers ask the running system directly instead of reading files below the
// root folder: the host name, the kernel's uname data, the clock, file-system statistics, the
// logged-on users and the processor's identification. Tests replace the implementation.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace qm::linuxwmi {

struct KernelInfo
{
    QString release;   // uname -r
    QString version;   // uname -v
    QString machine;   // uname -m
};

// statvfs of a mounted file system; sizes in bytes are count * fragmentSize.
struct FileSystemStats
{
    quint64 blockSize = 0;
    quint64 fragmentSize = 0;
    quint64 blocks = 0;
    quint64 freeBlocks = 0;
    quint64 availableBlocks = 0;
    quint64 nameMax = 0;
};

class HostCalls
{
public:
    virtual ~HostCalls() = default;
    virtual QString hostName() const = 0;
    virtual KernelInfo kernel() const = 0;
    // The current local time; its time zone is the one every reader's dates are given in.
    virtual QDateTime now() const = 0;
    // statvfs of a path; `remote` marks a network file system, which may not answer: the call
    // then gives up after a short wait instead of blocking the scan.
    virtual std::optional<FileSystemStats> fileSystemStats(const QString &path, bool remote) const = 0;
    // The users of the login sessions (utmp USER_PROCESS entries), in utmp order.
    virtual QStringList sessionUsers() const = 0;
    // The user this program runs as.
    virtual QString effectiveUserName() const = 0;
    virtual long clockTicksPerSecond() const = 0;
    // CPUID leaf 1 of this machine's processor as WMI gives it: EDX then EAX, 16 hex digits;
    // empty when the processor has no CPUID.
    virtual QString processorId() const = 0;
};

// The implementation in use (the running system unless a test has set another).
std::shared_ptr<const HostCalls> Host();
// Replaces the implementation; an empty pointer restores the running system.
void SetHostCalls(std::shared_ptr<const HostCalls> calls);

} // namespace qm::linuxwmi
