#include "platform/freshfile.h"

#include "support/filesizelimit.h"
#include "support/qstringprint.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qm;

namespace {

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void Put(const QString &path, const QByteArray &bytes, mode_t mode)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

QStringList Entries(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

TEST(FreshFile, AReplacementTakesItsTargetsPlaceOnlyWhenCommitted)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("file.txt"));

    // The permission bits of the new file: fixed, or those of a file that exists.
    const struct
    {
        bool exists;
        FileReplacement replacement;
        int mode;
    } modes[] = {
        {true, {0600, false}, 0600},
        {true, {0640, true}, 0604},
        {false, {0640, true}, 0640},
    };
    for (const auto &c : modes) {
        QFile::remove(target);
        if (c.exists)
            Put(target, "old", 0604);
        ReplaceFileContent(target, "new", c.replacement);
        EXPECT_EQ(Bytes(target), QByteArray("new"));
        EXPECT_EQ(qmtest::FileMode(target), c.mode);
        EXPECT_EQ(Entries(dir), QStringList{QStringLiteral("file.txt")});
    }

    // Written but not committed: the target stays, and nothing is left beside it.
    {
        FreshFile file(target, FileReplacement{});
        file.write("never");
        EXPECT_NE(file.path(), target);
        EXPECT_EQ(QFileInfo(file.path()).absolutePath(), QFileInfo(target).absolutePath());
    }
    EXPECT_EQ(Bytes(target), QByteArray("new"));
    EXPECT_EQ(Entries(dir), QStringList{QStringLiteral("file.txt")});

    // A link at the target is replaced, not followed.
    const QString victim = dir.filePath(QStringLiteral("victim"));
    Put(victim, "keep me", 0600);
    QFile::remove(target);
    ASSERT_TRUE(QFile::link(victim, target));
    ReplaceFileContent(target, "new");
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(Bytes(target), QByteArray("new"));
    EXPECT_EQ(Bytes(victim), QByteArray("keep me"));
}

TEST(FreshFile, AFailedReplacementKeepsTheTargetAndGivesTheSystemsReason)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("file.txt"));
    Put(target, "old", 0600);
    const struct
    {
        const char *what;
        QString target;
        rlim_t room;
        QString message;
    } cases[] = {
        {"a full disk", target, 4, QStringLiteral("Cannot write file %1: File too large").arg(target)},
        {"a missing folder", dir.filePath(QStringLiteral("gone/file.txt")), RLIM_INFINITY,
         QStringLiteral("Cannot create file %1: No such file or directory").arg(dir.filePath(QStringLiteral("gone/file.txt")))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const qmtest::FileSizeLimit disk(c.room);
            ReplaceFileContent(c.target, QByteArray(100, 'x'));
            ADD_FAILURE() << "no failure";
        } catch (const FileError &e) {
            EXPECT_EQ(QString::fromLocal8Bit(e.what()), c.message);
            EXPECT_EQ(e.action() + QStringLiteral(" file ") + c.target + QStringLiteral(": ") + e.reason(), c.message);
        }
        EXPECT_EQ(Bytes(target), QByteArray("old"));
        EXPECT_EQ(Entries(dir), QStringList{QStringLiteral("file.txt")});
    }
}
