#pragma once

// Files written anew, with every write checked and the system's reason for a failure.
//
// Two kinds:
// - a file created at a given path (FreshFile(path)), for the files whose names come from
//   outside (an agent's reply) or that sit beside them (the cleaning's temporary copy): an old
//   file of that name is removed first, and the new one is created with
//   O_CREAT|O_EXCL|O_NOFOLLOW and mode 0640, so that neither a link planted at the path nor a
//   file that appears meanwhile can redirect the write;
// - a file that replaces another (FreshFile(target, replacement)): it takes the target's place
//   only in commit(), once all of it has been written and synced to the disk, so that a full
//   disk, a failed write or a crash keeps the old file whole. Where the system allows it, the
//   file has no name while it is written (O_TMPFILE in the target's folder): a crash leaves
//   nothing behind. commit() gives it a temporary name beside the target and moves that over
//   the target. Elsewhere it is written under a temporary name from the start. A temporary
//   name is a dot, the target's name, ".quillmark-tmp." and six characters of [A-Za-z0-9]
//   (".SysInit.ini.quillmark-tmp.Ab3dE9"): a form that no one gives a copy of a file, so that
//   RemoveReplacementLeftovers never takes a user's "SysInit.ini.Backup" for one. A name that
//   would be too long carries only the end of the target's name. A replacement that is not
//   committed is removed again. The target's path is replaced as it stands: a symbolic link
//   there is replaced, not followed.
//
// Writes go straight to the file, without a buffer of their own: a write that fails fails at
// once, with its reason (a full disk is "No space left on device", never "Unknown error").

#include <QByteArray>
#include <QString>

#include <functional>
#include <stdexcept>
#include <string>
#include <sys/types.h>

namespace qm {

// A failure to create, write, sync, close or move a file: the system's reason with the path.
class FileError : public std::runtime_error
{
public:
    // "<action> file <path>: <the system's reason>".
    FileError(const char *action, const QString &path, int error);
    // A failure told in words of its own (no system error).
    explicit FileError(const std::string &message);

    // What failed ("Cannot create", "Cannot write", ...); empty for a failure in words of its own.
    const QString &action() const { return m_action; }
    // The system's reason ("No space left on device"); empty for a failure in words of its own.
    const QString &reason() const { return m_reason; }

private:
    QString m_action;
    QString m_reason;
};

// How a file that replaces another gets its permission bits.
struct FileReplacement
{
    mode_t mode = 0640;               // the new file's permission bits
    bool keepExistingMode = false;    // a target that exists keeps its own bits instead
};

class FreshFile
{
public:
    // A file created anew at `path`. Throws FileError when the old file cannot be removed or the
    // new one cannot be created.
    explicit FreshFile(const QString &path);
    // A file that is to replace `target` (see commit()). Throws FileError when the target
    // exists but may not be written, or the file cannot be created beside it.
    FreshFile(const QString &target, const FileReplacement &replacement);
    // Closes the file if it is still open (a failure is not reported then); a replacement that
    // was not committed is removed.
    ~FreshFile();
    FreshFile(const FreshFile &) = delete;
    FreshFile &operator=(const FreshFile &) = delete;

    // Where the file is now. For a replacement before commit(): its temporary name beside the
    // target, or empty while it has no name; after commit(): the target.
    const QString &path() const { return m_path; }
    qint64 size() const { return m_size; }

    // Throws FileError.
    void write(const char *data, qsizetype size);
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }
    // Gives the open file the owner and the permission bits (mode & 07777) of another file: the
    // owner only where the process may change it (a refusal leaves the owner as it is), the
    // mode always. Throws FileError when the mode cannot be set.
    void takeOwnerAndMode(uid_t owner, gid_t group, mode_t mode);
    // Waits until what was written is on the disk. Throws FileError.
    void sync();
    // Throws FileError; closing twice does nothing.
    void close();
    // For a replacement: syncs, gives an unnamed file its temporary name, closes and moves the
    // file over the target. On any failure the file is removed and the target stays as it was
    // (a failure to name it is "Cannot create"). Throws FileError, which names the target.
    void commit();
    // Removes the file if this object created it and it has not been moved: the leftover of a
    // failed write. Errors are not reported.
    void discard();

private:
    // Gives an unnamed replacement a temporary name beside the target. Throws FileError.
    void name();
    // Moves the file to `path`, replacing a file of that name, and syncs the folder; path() is
    // then `path`. Throws FileError.
    void renameTo(const QString &path);
    [[noreturn]] void fail(const char *action, int error) const;

    QString m_path;         // empty while an unnamed replacement has no name
    QString m_target;       // the file a replacement replaces; empty for a file created at its path
    int m_fd = -1;
    bool m_unnamed = false; // a replacement written without a name, which commit() gives it
    bool m_linkThroughProc = false;   // named through /proc/self/fd rather than by its descriptor
    bool m_moved = false;   // the path no longer names the file this object created
    qint64 m_size = 0;
};

// Writes `bytes` as the whole new content of `target` through a replacement (see FreshFile):
// the old file stays whole unless the new one was written and synced. Throws FileError.
void ReplaceFileContent(const QString &target, const QByteArray &bytes, const FileReplacement &replacement = {});

// Removes, in `folder` alone (not its sub-folders), what replacements cut off by a crash left
// there: every entry whose name is a temporary name (see FreshFile) of a target name for which
// `isTarget` is true, when it is a regular file (not a link, folder or FIFO) owned by this
// process's user and with no other name (no hard link). Nothing else is touched. An empty or
// missing folder, and a failure to remove an entry, are passed over.
void RemoveReplacementLeftovers(const QString &folder, const std::function<bool(const QString &targetName)> &isTarget);

// How replacements are written: by default without a name where the system allows it. Tests
// force the other ways a system may leave them: named through /proc/self/fd, or written under
// a temporary name from the start.
enum class ReplacementWay { Best, UnnamedLinkedThroughProc, Named };
void SetReplacementWay(ReplacementWay way);

// Moves a file over another in the same folder (rename), then syncs the folder so that the
// move outlasts a crash. Throws FileError.
void MoveFileOver(const QString &from, const QString &to);

// Writes all `size` bytes to the open file `fd`, again after an interruption by a signal.
// Returns 0, or the error that ended the write (EIO for a write that took nothing).
int WriteAll(int fd, const char *data, qsizetype size);

} // namespace qm
