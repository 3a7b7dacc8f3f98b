#include "platform/freshfile.h"

#include "support/filesizelimit.h"
#include "support/qstringprint.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Every way a replacement may be written; a test forces one while a ForcedWay lives.
constexpr ReplacementWay AllWays[] = {ReplacementWay::Best, ReplacementWay::UnnamedLinkedThroughProc,
                                      ReplacementWay::Named};

struct ForcedWay
{
    explicit ForcedWay(ReplacementWay way) { SetReplacementWay(way); }
    ~ForcedWay() { SetReplacementWay(ReplacementWay::Best); }
    ForcedWay(const ForcedWay &) = delete;
    ForcedWay &operator=(const ForcedWay &) = delete;
};

// Whether a replacement in `folder` is written without a name: the system offers unnamed files
// (O_TMPFILE) there, as tmpfs and ext4 do, and the way is not forced to name it.
bool WrittenUnnamed(const QString &folder, ReplacementWay way)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return way != ReplacementWay::Named;
}

// What a replacement of "file.txt" shows in its folder while it is written: nothing beside the
// target where it has no name; else one hidden name of its own, the target's name with the
// program's word and six characters of [A-Za-z0-9].
void ExpectNothingOrATemporaryNameBeside(const QTemporaryDir &dir, bool unnamed)
{
    QStringList entries = Entries(dir);
    ASSERT_TRUE(entries.removeOne(QStringLiteral("file.txt")));
    if (unnamed) {
        EXPECT_EQ(entries, QStringList());
        return;
    }
    ASSERT_EQ(entries.size(), 1);
    static const QRegularExpression name(QStringLiteral("^\\.file\\.txt\\.quillmark-tmp\\.[A-Za-z0-9]{6}$"));
    EXPECT_TRUE(name.match(entries[0]).hasMatch()) << entries[0].toStdString();
}

} // namespace

TEST(FreshFile, AReplacementTakesItsTargetsPlaceOnlyWhenCommitted)
{
    for (const ReplacementWay way : AllWays) {
        SCOPED_TRACE(int(way));
        const ForcedWay forced(way);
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

        // Written but not committed: the target stays, and nothing is left beside it. Where
        // the system allows it, nothing is beside it while it is written either.
        {
            FreshFile file(target, FileReplacement{});
            file.write("never");
            ExpectNothingOrATemporaryNameBeside(dir, WrittenUnnamed(dir.path(), way));
            if (WrittenUnnamed(dir.path(), way))
                EXPECT_EQ(file.path(), QString());
            else
                EXPECT_EQ(QFileInfo(file.path()).dir(), QFileInfo(target).dir());
        }
        EXPECT_EQ(Bytes(target), QByteArray("new"));
        EXPECT_EQ(Entries(dir), QStringList{QStringLiteral("file.txt")});

        // A link at the target is replaced, not followed.
        const QString victim = dir.filePath(QStringLiteral("victim"));
        Put(victim, "keep me", 0600);
        QFile::remove(target);
        ASSERT_TRUE(QFile::link(victim, target));
        {
            FreshFile file(target, FileReplacement{});
            file.write("new");
            file.commit();
            EXPECT_EQ(file.path(), target);
        }
        EXPECT_FALSE(QFileInfo(target).isSymLink());
        EXPECT_EQ(Bytes(target), QByteArray("new"));
        EXPECT_EQ(Bytes(victim), QByteArray("keep me"));
    }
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
    for (const ReplacementWay way : AllWays) {
        const ForcedWay forced(way);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what + std::string(", way ") + std::to_string(int(way)));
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
}

namespace {

// Makes a folder immutable while it lives, so that nothing may be named in it, for root too.
class ImmutableFolder
{
public:
    explicit ImmutableFolder(const QString &folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd < 0 || ::ioctl(m_fd, FS_IOC_GETFLAGS, &m_flags) != 0)
            return;
        int flags = m_flags | FS_IMMUTABLE_FL;
        m_set = ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ~ImmutableFolder()
    {
        if (m_set)
            ::ioctl(m_fd, FS_IOC_SETFLAGS, &m_flags);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ImmutableFolder(const ImmutableFolder &) = delete;
    ImmutableFolder &operator=(const ImmutableFolder &) = delete;

    bool set() const { return m_set; }

private:
    int m_fd;
    int m_flags = 0;
    bool m_set = false;
};

} // namespace

TEST(FreshFile, AnUnnamedReplacementThatCannotBeNamedKeepsTheTarget)
{
    for (const ReplacementWay way : {ReplacementWay::Best, ReplacementWay::UnnamedLinkedThroughProc}) {
        SCOPED_TRACE(int(way));
        const ForcedWay forced(way);
        QTemporaryDir dir;
        if (!WrittenUnnamed(dir.path(), way))
            GTEST_SKIP() << "no unnamed files in " << dir.path().toStdString();
        const QString target = dir.filePath(QStringLiteral("file.txt"));
        Put(target, "old", 0600);
        {
            FreshFile file(target, FileReplacement{});
            file.write("new");
            const ImmutableFolder immutable(dir.path());
            if (!immutable.set())
                GTEST_SKIP() << "the folder cannot be made immutable here";
            try {
                file.commit();
                ADD_FAILURE() << "no failure";
            } catch (const FileError &e) {
                EXPECT_EQ(QString::fromLocal8Bit(e.what()),
                          QStringLiteral("Cannot create file %1: Operation not permitted").arg(target));
            }
        }
        EXPECT_EQ(Bytes(target), QByteArray("old"));
        EXPECT_EQ(Entries(dir), QStringList{QStringLiteral("file.txt")});
    }
}

TEST(FreshFile, AProcessKilledInTheMiddleOfAReplacementLeavesTheOldFileAlone)
{
    for (const ReplacementWay way : AllWays) {
        SCOPED_TRACE(int(way));
        const ForcedWay forced(way);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("file.txt"));
        const QByteArray old(4096, 'o');
        Put(target, old, 0600);

        int ready[2];
        ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writes a megabyte and more of the new file, says so, and waits to be killed.
            FreshFile file(target, FileReplacement{0600, false});
            const QByteArray block(1 << 16, 'n');
            for (int i = 0; i < 17; ++i)
                file.write(block);
            if (::write(ready[1], "w", 1) != 1)
                ::_exit(1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        pollfd written{ready[0], POLLIN, 0};
        char byte = 0;
        const bool wrote = ::poll(&written, 1, 60000) == 1 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        EXPECT_TRUE(wrote) << "the child did not write";
        const bool unnamed = WrittenUnnamed(dir.path(), way);
        if (wrote)
            ExpectNothingOrATemporaryNameBeside(dir, unnamed);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        // A replacement without a name leaves nothing; one written under its temporary name
        // leaves that file, which the removal of leftovers takes (and nothing else).
        if (!unnamed)
            ExpectNothingOrATemporaryNameBeside(dir, false);
        RemoveReplacementLeftovers(dir.path(), [](const QString &name) { return name == QLatin1String("file.txt"); });
        EXPECT_EQ(Entries(dir), QStringList{QStringLiteral("file.txt")});
        EXPECT_EQ(Bytes(target), old);
    }
}

TEST(FreshFile, ATargetWithTheLongestNamesIsReplacedAndItsLeftoverKnown)
{
    // 250 bytes of two-byte characters and ".xml": the temporary name has room for the end of
    // it only, and the cut falls in the middle of a character.
    const QString name = QString(125, QChar(0xe9)) + QStringLiteral(".xml");
    ASSERT_EQ(QFile::encodeName(name).size(), 254);
    const auto isXml = [](const QString &n) { return n.endsWith(QLatin1String(".xml")); };
    for (const ReplacementWay way : AllWays) {
        SCOPED_TRACE(int(way));
        const ForcedWay forced(way);
        QTemporaryDir dir;
        const QString target = dir.filePath(name);
        Put(target, "old", 0600);
        ReplaceFileContent(target, "new");
        EXPECT_EQ(Bytes(target), QByteArray("new"));
        EXPECT_EQ(Entries(dir), QStringList{name});
    }

    // Written under its temporary name: a hidden name of whole characters that keeps the ending,
    // which the removal of leftovers knows.
    const ForcedWay forced(ReplacementWay::Named);
    QTemporaryDir dir;
    const QString target = dir.filePath(name);
    FreshFile file(target, FileReplacement{});
    file.write("cut off");
    const QString temporary = QFileInfo(file.path()).fileName();
    const QByteArray bytes = QFile::encodeName(temporary);
    EXPECT_LE(bytes.size(), 255);
    EXPECT_EQ(QFile::encodeName(QFile::decodeName(bytes)), bytes);
    static const QRegularExpression form(QStringLiteral("^\\.\\x{e9}+\\.xml\\.quillmark-tmp\\.[A-Za-z0-9]{6}$"));
    EXPECT_TRUE(form.match(temporary).hasMatch()) << temporary.toStdString();
    RemoveReplacementLeftovers(dir.path(), isXml);
    EXPECT_EQ(Entries(dir), QStringList());
}
