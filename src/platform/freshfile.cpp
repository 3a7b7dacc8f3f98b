#include "platform/freshfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qm {

FreshFile::FreshFile(const QString &path) : m_path(path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::unlink(native.constData()) != 0 && errno != ENOENT)
        fail("Cannot replace", errno);
    m_fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0640);
    if (m_fd < 0)
        fail("Cannot create", errno);
}

FreshFile::~FreshFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void FreshFile::write(const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("Cannot write", errno);
        }
        data += n;
        size -= n;
        m_size += n;
    }
}

void FreshFile::takeOwnerAndMode(uid_t owner, gid_t group, mode_t mode)
{
    // The owner first: changing it may clear the set-id bits, which the mode then restores.
    if (::fchown(m_fd, owner, group) != 0 && errno != EPERM)
        fail("Cannot change the owner of", errno);
    if (::fchmod(m_fd, mode & 07777) != 0)
        fail("Cannot change the mode of", errno);
}

void FreshFile::close()
{
    if (m_fd < 0)
        return;
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        fail("Cannot close", errno);
}

void FreshFile::renameTo(const QString &path)
{
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(path).constData()) != 0)
        fail("Cannot rename", errno);
    m_path = path;
    m_moved = true;
}

void FreshFile::discard()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_moved)
        ::unlink(QFile::encodeName(m_path).constData());
    m_moved = true;   // nothing of this file is at its path any more
}

void FreshFile::fail(const char *what, int error) const
{
    throw FileError(std::string(what) + " file " + QFile::encodeName(m_path).toStdString() + ": "
                    + std::strerror(error));
}

} // namespace qm
