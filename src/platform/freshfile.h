#pragma once

// A file created anew for writing, for the files whose names come from outside (an agent's
// reply) or that sit beside them (the cleaning's temporary copy): an old file of that name is
// removed first, and the new one is created with O_CREAT|O_EXCL|O_NOFOLLOW and mode 0640, so
// that neither a link planted at the path nor a file that appears meanwhile can redirect the
// write. Writes go straight to the file, without a buffer of their own.

#include <QString>

#include <stdexcept>
#include <sys/types.h>

namespace qm {

// A failure to create, write or close a file: the system's reason with the path.
class FileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class FreshFile
{
public:
    // Throws FileError when the old file cannot be removed or the new one cannot be created.
    explicit FreshFile(const QString &path);
    // Closes the file if it is still open (a failure is not reported then).
    ~FreshFile();
    FreshFile(const FreshFile &) = delete;
    FreshFile &operator=(const FreshFile &) = delete;

    const QString &path() const { return m_path; }
    qint64 size() const { return m_size; }

    // Throws FileError.
    void write(const char *data, qsizetype size);
    // Gives the open file the owner and the permission bits (mode & 07777) of another file: the
    // owner only where the process may change it (a refusal leaves the owner as it is), the
    // mode always. Throws FileError when the mode cannot be set.
    void takeOwnerAndMode(uid_t owner, gid_t group, mode_t mode);
    // Throws FileError; closing twice does nothing.
    void close();
    // Moves the file (closed, or still open) to `path`, replacing a file of that name; path()
    // is then `path`. Throws FileError.
    void renameTo(const QString &path);
    // Removes the file if this object created it and it has not been moved: the leftover of a
    // failed write. Errors are not reported.
    void discard();

private:
    [[noreturn]] void fail(const char *what, int error) const;

    QString m_path;
    int m_fd = -1;
    bool m_moved = false;   // the path no longer names the file this object created
    qint64 m_size = 0;
};

} // namespace qm
