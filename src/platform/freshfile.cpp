#include "platform/freshfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qm {

namespace {

// Syncs the folder that holds `path`, so that a rename in it is on the disk too. A folder that
// cannot be synced (some file systems refuse) changes nothing: the rename has happened.
void SyncFolderOf(const QString &path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// 0, or the error of the rename.
int RenameAndSyncFolder(const QString &from, const QString &to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return errno;
    SyncFolderOf(to);
    return 0;
}

} // namespace

FileError::FileError(const char *action, const QString &path, int error)
    : std::runtime_error(std::string(action) + " file " + QFile::encodeName(path).toStdString() + ": "
                         + std::strerror(error))
    , m_action(QString::fromLatin1(action))
    , m_reason(QString::fromLocal8Bit(std::strerror(error)))
{
}

FileError::FileError(const std::string &message) : std::runtime_error(message) {}

FreshFile::FreshFile(const QString &path) : m_path(path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::unlink(native.constData()) != 0 && errno != ENOENT)
        fail("Cannot replace", errno);
    m_fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0640);
    if (m_fd < 0)
        fail("Cannot create", errno);
}

FreshFile::FreshFile(const QString &target, const FileReplacement &replacement) : m_target(target)
{
    const QByteArray native = QFile::encodeName(target);
    mode_t mode = replacement.mode & 07777;
    struct stat existing{};
    if (::stat(native.constData(), &existing) == 0) {
        // A file its owner made read-only is not replaced behind its back.
        if (::access(native.constData(), W_OK) != 0)
            fail("Cannot write", errno);
        if (replacement.keepExistingMode && S_ISREG(existing.st_mode))
            mode = existing.st_mode & 07777;
    }
    QByteArray name = native + ".XXXXXX";
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0)
        fail("Cannot create", errno);
    m_path = QFile::decodeName(name);
    if (::fchmod(m_fd, mode) != 0) {
        const int error = errno;
        discard();
        fail("Cannot change the mode of", error);
    }
}

FreshFile::~FreshFile()
{
    if (m_target.isEmpty()) {
        if (m_fd >= 0)
            ::close(m_fd);
    } else {
        discard();
    }
}

void FreshFile::write(const char *data, qsizetype size)
{
    if (const int error = WriteAll(m_fd, data, size))
        fail("Cannot write", error);
    m_size += size;
}

void FreshFile::takeOwnerAndMode(uid_t owner, gid_t group, mode_t mode)
{
    // The owner first: changing it may clear the set-id bits, which the mode then restores.
    if (::fchown(m_fd, owner, group) != 0 && errno != EPERM)
        fail("Cannot change the owner of", errno);
    if (::fchmod(m_fd, mode & 07777) != 0)
        fail("Cannot change the mode of", errno);
}

void FreshFile::sync()
{
    // Data that the file system could not place (a full disk) is reported here at the latest.
    if (::fsync(m_fd) != 0)
        fail("Cannot write", errno);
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
    if (const int error = RenameAndSyncFolder(m_path, path))
        fail("Cannot rename", error);
    m_path = path;
    m_moved = true;
}

void FreshFile::commit()
{
    try {
        sync();
        close();
        renameTo(m_target);
    } catch (...) {
        discard();
        throw;
    }
}

void FreshFile::discard()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_moved)
        ::unlink(QFile::encodeName(m_path).constData());
    m_moved = true;   // nothing of this file is at its path any more
}

void FreshFile::fail(const char *action, int error) const
{
    // A replacement is known by the file it replaces: its own name is a passing one.
    throw FileError(action, m_target.isEmpty() ? m_path : m_target, error);
}

void ReplaceFileContent(const QString &target, const QByteArray &bytes, const FileReplacement &replacement)
{
    FreshFile file(target, replacement);
    file.write(bytes);
    file.commit();
}

void MoveFileOver(const QString &from, const QString &to)
{
    if (const int error = RenameAndSyncFolder(from, to))
        throw FileError("Cannot rename", from, error);
}

int WriteAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        data += n;
        size -= n;
    }
    return 0;
}

} // namespace qm
