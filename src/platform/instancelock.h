#pragma once

// One instance per user session: an exclusive flock on a lock file named after the lock, in
// $XDG_RUNTIME_DIR (or, without one, in /tmp with the user id in the name). The kernel
// releases the lock when the process ends, however it ends.

#include <QString>

namespace qm {

class SingleInstanceLock
{
public:
    explicit SingleInstanceLock(const QString &name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    // Takes the lock; false when another holder has it or on any error.
    bool acquire();
    void release();
    bool isHeld() const { return m_fd >= 0; }
    const QString &filePath() const { return m_path; }

    // The lock file of a lock name for the current user.
    static QString LockFilePath(const QString &name);

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace qm
