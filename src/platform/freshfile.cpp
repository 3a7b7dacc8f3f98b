#include "platform/freshfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

std::atomic<ReplacementWay> g_replacementWay{ReplacementWay::Best};

// A temporary name: a dot, the target's name, this word and a random mark of this many
// characters of [A-Za-z0-9], as in ".SysInit.ini.quillmark-tmp.Ab3dE9": hidden, and a name that
// no person or other program gives a copy of a file.
constexpr char TemporaryWord[] = ".quillmark-tmp.";
constexpr qsizetype TemporaryWordLength = sizeof TemporaryWord - 1;
constexpr qsizetype TemporaryMarkLength = 6;
// Names tried before a failure to create one is given up as EEXIST.
constexpr int TemporaryNameAttempts = 100;

bool IsMarkCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// What a temporary name carries of the target's name: all of it, or where that would make the
// name too long for the file system, its last bytes from the start of a character (so that the
// ending stays).
QByteArray TargetPart(const QByteArray &targetName)
{
    constexpr qsizetype room = NAME_MAX - 1 - TemporaryWordLength - TemporaryMarkLength;
    if (targetName.size() <= room)
        return targetName;
    qsizetype start = targetName.size() - room;
    while (start < targetName.size() && (uchar(targetName[start]) & 0xC0) == 0x80)
        ++start;
    return targetName.sliced(start);
}

// A fresh temporary name beside `target` (a path).
QByteArray TemporaryName(const QByteArray &target)
{
    static constexpr char Characters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray mark(TemporaryMarkLength, '\0');
    for (char &c : mark)
        c = Characters[QRandomGenerator::global()->bounded(int(sizeof Characters - 1))];
    const qsizetype nameStart = target.lastIndexOf('/') + 1;
    return target.first(nameStart) + '.' + TargetPart(target.sliced(nameStart)) + TemporaryWord + mark;
}

// The target's name (or its last bytes) that the temporary name `name` carries; empty when
// `name` is not a temporary name.
QByteArray TargetPartOfTemporaryName(QByteArrayView name)
{
    const qsizetype targetLength = name.size() - 1 - TemporaryWordLength - TemporaryMarkLength;
    if (targetLength < 1 || name.front() != '.'
        || name.sliced(1 + targetLength, TemporaryWordLength) != QByteArrayView(TemporaryWord)
        || !std::all_of(name.end() - TemporaryMarkLength, name.end(), IsMarkCharacter))
        return QByteArray();
    return name.sliced(1, targetLength).toByteArray();
}

// Calls `attempt` with temporary names beside `target` until one is free: the name taken, or
// an empty name with the error in `error`. `attempt` returns 0 or the error.
template <typename Attempt>
QByteArray TakeTemporaryName(const QByteArray &target, int &error, Attempt attempt)
{
    for (int i = 0; i < TemporaryNameAttempts; ++i) {
        QByteArray name = TemporaryName(target);
        error = attempt(name);
        if (error == 0)
            return name;
        if (error != EEXIST)
            break;
    }
    return QByteArray();
}

QByteArray ProcFdPath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

// Whether the process may name an open file by its descriptor alone (linkat with AT_EMPTY_PATH),
// which older systems allow only with the right to search any folder.
bool MayLinkByDescriptor()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[CAP_TO_INDEX(CAP_DAC_READ_SEARCH)].effective & CAP_TO_MASK(CAP_DAC_READ_SEARCH)) != 0;
}

// An unnamed file in `folder` (O_TMPFILE) that can be given a name later, with
// `throughProc` telling how; -1 where the system offers no such file.
int OpenUnnamed(const QByteArray &folder, mode_t mode, bool &throughProc)
{
    const ReplacementWay way = g_replacementWay;
    if (way == ReplacementWay::Named)
        return -1;
    // Refused where the file system or the system cannot (EOPNOTSUPP, EISDIR, EINVAL, ...).
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    // No way to give it a name: neither by its descriptor nor through /proc.
    throughProc = way == ReplacementWay::UnnamedLinkedThroughProc || !MayLinkByDescriptor();
    if (throughProc && ::access(ProcFdPath(fd).constData(), F_OK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Gives the unnamed file `fd` the name `name`: 0, or the error.
int LinkUnnamed(int fd, const QByteArray &name, bool throughProc)
{
    if (!throughProc) {
        if (::linkat(fd, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0)
            return 0;
        // ENOENT is also how a system refuses the right to name a file by its descriptor.
        const int error = errno;
        if (error != ENOENT || ::access(ProcFdPath(fd).constData(), F_OK) != 0)
            return error;
    }
    if (::linkat(AT_FDCWD, ProcFdPath(fd).constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    return errno;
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
    m_fd = OpenUnnamed(QFile::encodeName(QFileInfo(target).path()), 0600, m_linkThroughProc);
    m_unnamed = m_fd >= 0;
    if (!m_unnamed) {
        int error = 0;
        const QByteArray name = TakeTemporaryName(native, error, [this](const QByteArray &name) {
            m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            return m_fd < 0 ? errno : 0;
        });
        if (name.isEmpty())
            fail("Cannot create", error);
        m_path = QFile::decodeName(name);
    }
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

void FreshFile::name()
{
    int error = 0;
    const QByteArray name = TakeTemporaryName(QFile::encodeName(m_target), error, [this](const QByteArray &name) {
        return LinkUnnamed(m_fd, name, m_linkThroughProc);
    });
    if (name.isEmpty())
        fail("Cannot create", error);
    m_path = QFile::decodeName(name);
    m_unnamed = false;
}

void FreshFile::commit()
{
    try {
        sync();
        if (m_unnamed)
            name();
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
    if (!m_moved && !m_path.isEmpty())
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

void RemoveReplacementLeftovers(const QString &folder, const std::function<bool(const QString &targetName)> &isTarget)
{
    if (folder.isEmpty())
        return;
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    DIR *entries = ::fdopendir(folderFd);
    if (!entries) {
        ::close(folderFd);
        return;
    }
    const uid_t user = ::geteuid();
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray target = TargetPartOfTemporaryName(entry->d_name);
        if (target.isEmpty() || !isTarget(QFile::decodeName(target)))
            continue;
        // A link, a folder, another user's file, or a name that shares its file with another
        // (a hard link) is not what a replacement left.
        struct stat status{};
        if (::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode)
            && status.st_uid == user && status.st_nlink == 1)
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(entries);
}

void SetReplacementWay(ReplacementWay way)
{
    g_replacementWay = way;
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
