/*
 * Answers the host-level questions of HostCalls from the running system through POSIX and
 * C-library calls: uname, statvfs, the utmpx database, sysconf and CPUID. SystemHostCalls is the
 * default implementation, and a single shared instance is held behind a mutex. Host() builds that
 * instance lazily on first use. SetHostCalls swaps in another implementation, or clears it so the
 * next Host() call builds the system one again. Callers that already hold the old pointer keep it
 * alive until they drop it.
 */
#include "platform/wmi/hostcalls.h"

#include "platform/host.h"

#include <QMutex>
#include <QMutexLocker>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <utmpx.h>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace qm::linuxwmi {

namespace {

// How long a network file system may take to answer statvfs.
constexpr std::chrono::seconds RemoteStatWait{2};

// Blocking helper shared by the local and remote paths. It gives nullopt when statvfs fails, for
// example on a missing path or when permission is denied.
std::optional<FileSystemStats> StatPath(const QByteArray &path)
{
    struct statvfs buffer {};
    if (statvfs(path.constData(), &buffer) != 0)
        return std::nullopt;
    FileSystemStats stats;
    stats.blockSize = buffer.f_bsize;
    // A zero f_frsize falls back to the block size, so byte sizes computed as count * fragmentSize
    // never come out as zero.
    stats.fragmentSize = buffer.f_frsize ? buffer.f_frsize : buffer.f_bsize;
    stats.blocks = buffer.f_blocks;
    stats.freeBlocks = buffer.f_bfree;
    stats.availableBlocks = buffer.f_bavail;
    stats.nameMax = buffer.f_namemax;
    return stats;
}

class SystemHostCalls : public HostCalls
{
public:
    // The error code that SystemHostName reports is dropped; any failure simply yields an empty
    // name.
    QString hostName() const override
    {
        QString name;
        int error = 0;
        return SystemHostName(name, error) ? name : QString();
    }

    KernelInfo kernel() const override
    {
        utsname buffer {};
        KernelInfo info;
        // When uname fails, every field of the returned KernelInfo stays empty.
        if (uname(&buffer) == 0) {
            info.release = QString::fromLocal8Bit(buffer.release);
            info.version = QString::fromLocal8Bit(buffer.version);
            info.machine = QString::fromLocal8Bit(buffer.machine);
        }
        return info;
    }

    QDateTime now() const override { return QDateTime::currentDateTime(); }

    // The path is encoded to the local 8-bit form once, so the worker thread captures its own copy
    // of the bytes and not the caller's QString.
    std::optional<FileSystemStats> fileSystemStats(const QString &path, bool remote) const override
    {
        const QByteArray encoded = path.toLocal8Bit();
        if (!remote)
            return StatPath(encoded);
        // A server that went away leaves statvfs blocked for minutes or for ever: ask on a
        // thread of its own and give up after a short wait (the thread ends when it can).
        auto task = std::make_shared<std::packaged_task<std::optional<FileSystemStats>()>>(
            [encoded] { return StatPath(encoded); });
        std::future<std::optional<FileSystemStats>> result = task->get_future();
        // The thread owns a shared_ptr to the task, so the task outlives this call after a
        // timeout. A future from packaged_task does not block in its destructor, so returning
        // early does not wait for the thread.
        std::thread([task] { (*task)(); }).detach();
        if (result.wait_for(RemoteStatWait) != std::future_status::ready)
            return std::nullopt;
        return result.get();
    }

    QStringList sessionUsers() const override
    {
        // The utmp functions share one static state: one caller at a time.
        static QMutex mutex;
        QMutexLocker lock(&mutex);
        QStringList users;
        // Rewinds the database so that each call reads it from the first entry.
        setutxent();
        while (const utmpx *entry = getutxent()) {
            if (entry->ut_type != USER_PROCESS)
                continue;
            // ut_user has a fixed size and is not NUL-terminated when the name fills it, so
            // strnlen bounds the read to the field.
            const QByteArray name(entry->ut_user, qsizetype(strnlen(entry->ut_user, sizeof entry->ut_user)));
            const QString user = QString::fromLocal8Bit(name);
            if (!user.isEmpty())
                users.append(user);
        }
        endutxent();
        return users;
    }

    QString effectiveUserName() const override { return CurrentUserName(); }

    long clockTicksPerSecond() const override
    {
        const long ticks = sysconf(_SC_CLK_TCK);
        // When sysconf reports no usable value (zero or less), 100 is used instead.
        return ticks > 0 ? ticks : 100;
    }

    QString processorId() const override
    {
#if defined(__i386__) || defined(__x86_64__)
        unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
        // Each register is printed as 8 zero-padded hex digits, EDX first, then uppercased: edx
        // 0xBFEBFBFF and eax 0x000906EA give "BFEBFBFF000906EA".
        if (__get_cpuid(1, &eax, &ebx, &ecx, &edx))
            return QStringLiteral("%1%2").arg(edx, 8, 16, QLatin1Char('0')).arg(eax, 8, 16, QLatin1Char('0')).toUpper();
#endif
        return QString();
    }
};

QMutex g_hostMutex;
std::shared_ptr<const HostCalls> g_host;

} // namespace

std::shared_ptr<const HostCalls> Host()
{
    QMutexLocker lock(&g_hostMutex);
    // Lazy creation under the lock; it also runs again after SetHostCalls was given an empty
    // pointer.
    if (!g_host)
        g_host = std::make_shared<SystemHostCalls>();
    return g_host;
}

void SetHostCalls(std::shared_ptr<const HostCalls> calls)
{
    QMutexLocker lock(&g_hostMutex);
    g_host = std::move(calls);
}

} // namespace qm::linuxwmi
