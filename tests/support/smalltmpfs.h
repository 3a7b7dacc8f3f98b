#pragma once

// A full disk as the system reports it (ENOSPC, "No space left on device"): a small tmpfs
// mounted over a folder in a private mount namespace of the calling thread, so that nothing
// outside the test sees it. The thread returns to its own namespace when the object goes.
// Mounting needs root (CAP_SYS_ADMIN), as the tests run in CI; mounted() is false otherwise
// and says why.

#include <QString>

namespace qmtest {

class SmallTmpfs
{
public:
    SmallTmpfs(const QString &folder, qint64 bytes);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;

    bool mounted() const { return m_mounted; }
    const QString &failure() const { return m_failure; }
    // Fills what room is left with a file of that name, until the system says the disk is full.
    void fill(const QString &fileName) const;

private:
    QString m_folder;
    int m_oldNamespace = -1;
    bool m_mounted = false;
    QString m_failure;
};

} // namespace qmtest
