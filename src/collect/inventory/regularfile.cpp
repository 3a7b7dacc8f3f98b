/*
 * Opens a file for reading only after lstat shows a regular file, then checks with fstat that the
 * descriptor reaches that same file by device and inode. A path swapped between the two steps is
 * refused.
 */
#include "collect/inventory/regularfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qm {

int OpenRegularFile(const QString &path, struct stat *status)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat named{};
    if (::lstat(native.constData(), &named) != 0)
        return -1;
    if (!S_ISREG(named.st_mode)) {
        errno = S_ISLNK(named.st_mode) ? ELOOP : EINVAL;
        return -1;
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat opened{};
    // A different device or inode means the path was replaced after lstat; the descriptor is
    // closed before failing, so nothing leaks.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != named.st_dev
        || opened.st_ino != named.st_ino) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    // Reads of a regular file never wait anyway; the flag only kept the open from waiting.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (status)
        *status = opened;
    return fd;
}

} // namespace qm
