#include "platform/instancelock.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

QString SingleInstanceLock::LockFilePath(const QString &name)
{
    QString fileName = name;
    fileName.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty() && QFileInfo(runtimeDir).isAbsolute() && QFileInfo(runtimeDir).isDir())
        return runtimeDir + QLatin1Char('/') + fileName + QLatin1String(".lock");
    return QStringLiteral("/tmp/") + fileName + QLatin1Char('-') + QString::number(geteuid())
           + QLatin1String(".lock");
}

SingleInstanceLock::SingleInstanceLock(const QString &name)
    : m_path(LockFilePath(name))
{
}

SingleInstanceLock::~SingleInstanceLock()
{
    release();
}

bool SingleInstanceLock::acquire()
{
    if (m_fd >= 0)
        return true;
    // No symbolic links, and only a plain file of our own: in a shared folder such as /tmp
    // another user could otherwise plant the file.
    const int fd = ::open(m_path.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    struct stat info{};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()
        || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void SingleInstanceLock::release()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);   // closing the only descriptor drops the lock
    m_fd = -1;
}

} // namespace qm
