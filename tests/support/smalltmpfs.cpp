/*
 * Mounts a tmpfs of limited size over a folder inside a new mount namespace of the calling thread;
 * fill() then writes into it until the system reports no space. The constructor keeps a handle on
 * the old namespace first, so that the destructor can detach the mount and return there.
 */
#include "support/smalltmpfs.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace qmtest {

namespace {

QString Why(const char *step)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

SmallTmpfs::SmallTmpfs(const QString &folder, qint64 bytes) : m_folder(folder)
{
    m_oldNamespace = ::open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
    if (m_oldNamespace < 0) {
        m_failure = Why("open /proc/self/ns/mnt");
        return;
    }
    // The calling thread alone moves to a namespace of its own; nothing it mounts there is
    // propagated back.
    if (::unshare(CLONE_NEWNS) != 0) {
        m_failure = Why("unshare");
        return;
    }
    // Making every mount private keeps the new tmpfs from spreading to mounts that are shared with
    // the old namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        m_failure = Why("private mounts");
        return;
    }
    // For 65536 bytes the options read "size=65536,mode=0700".
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        m_failure = Why("mount tmpfs");
        return;
    }
    m_mounted = true;
}

SmallTmpfs::~SmallTmpfs()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    if (m_oldNamespace >= 0) {
        ::setns(m_oldNamespace, CLONE_NEWNS);
        ::close(m_oldNamespace);
    }
}

void SmallTmpfs::fill(const QString &fileName) const
{
    const int fd = ::open(QFile::encodeName(m_folder + QLatin1Char('/') + fileName).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const QByteArray block(4096, 'f');
    // Whole blocks are written for as long as a write still takes bytes; the loop stops at the
    // first write that returns 0 or an error.
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    // The last bytes of room, one at a time.
    while (::write(fd, "f", 1) == 1) {
    }
    ::close(fd);
}

} // namespace qmtest
