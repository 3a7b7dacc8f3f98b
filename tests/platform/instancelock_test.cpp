/*
 * Tests the single-instance lock with XDG_RUNTIME_DIR pointed by the fixture at a fresh temporary
 * folder: where the lock file goes, that one name has one holder at a time even within one
 * process, and that a symbolic link at the lock path is refused.
 */
#include "platform/instancelock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using qm::SingleInstanceLock;

class InstanceLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both the old value and whether it was set are kept, so TearDown can tell an unset
        // variable from an empty one.
        m_hadRuntimeDir = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        m_oldRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtimeDir.path()));
    }
    void TearDown() override
    {
        if (m_hadRuntimeDir)
            qputenv("XDG_RUNTIME_DIR", m_oldRuntimeDir);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

    QTemporaryDir m_runtimeDir;
    bool m_hadRuntimeDir = false;
    QByteArray m_oldRuntimeDir;
};

TEST_F(InstanceLockTest, LockFileLocation)
{
    EXPECT_EQ(SingleInstanceLock::LockFilePath(QStringLiteral("Quillmark Server")),
              m_runtimeDir.path() + QStringLiteral("/Quillmark Server.lock"));
    // A '/' in the name becomes '_', keeping the lock a single file in the runtime folder.
    EXPECT_EQ(SingleInstanceLock::LockFilePath(QStringLiteral("a/b")), m_runtimeDir.path() + QStringLiteral("/a_b.lock"));

    const QString fallback = QStringLiteral("/tmp/Quillmark Server-%1.lock").arg(geteuid());
    // An empty, relative or non-existent runtime folder falls back to /tmp with the effective user
    // id in the name; TearDown restores the variable afterwards.
    for (const char *value : {"", "relative/run", "/nonexistent/run-folder"}) {
        qputenv("XDG_RUNTIME_DIR", value);
        EXPECT_EQ(SingleInstanceLock::LockFilePath(QStringLiteral("Quillmark Server")), fallback) << value;
    }
}

TEST_F(InstanceLockTest, OnlyOneHolderAtATime)
{
    SingleInstanceLock first(QStringLiteral("Quillmark Server"));
    SingleInstanceLock second(QStringLiteral("Quillmark Server"));
    SingleInstanceLock other(QStringLiteral("Another Program"));

    ASSERT_TRUE(first.acquire());
    EXPECT_TRUE(first.isHeld());
    EXPECT_FALSE(second.acquire());
    EXPECT_FALSE(second.isHeld());
    EXPECT_TRUE(other.acquire());   // another name is another lock

    first.release();
    EXPECT_FALSE(first.isHeld());
    EXPECT_TRUE(second.acquire());
    // Once second holds the lock, first cannot take it back; the lock file must give no read to
    // group and no read or write to others.
    EXPECT_FALSE(first.acquire());
    EXPECT_EQ(QFileInfo(second.filePath()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
              QFile::Permissions());
}

TEST_F(InstanceLockTest, RefusesSymbolicLink)
{
    const QString target = m_runtimeDir.filePath(QStringLiteral("target"));
    ASSERT_TRUE(QFile::link(target, m_runtimeDir.filePath(QStringLiteral("Planted.lock"))));
    SingleInstanceLock lock(QStringLiteral("Planted"));
    EXPECT_FALSE(lock.acquire());
    EXPECT_FALSE(QFileInfo::exists(target));
}
