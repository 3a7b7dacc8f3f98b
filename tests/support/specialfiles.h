#pragma once

// Entries that are not regular files, for tests of code that must take regular files only and
// leave anything else untouched: a symbolic link, a FIFO (an open for reading waits until a
// writer comes) and a folder.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace qmtest {

// Makes "link.xml" (a symbolic link to `target`), "fifo.xml" and "folder.xml" in `folder` (which
// ends with its separator) and returns their names.
inline QStringList MakeSpecialEntries(const QString &folder, const QString &target)
{
    EXPECT_TRUE(QFile::link(target, folder + QStringLiteral("link.xml")));
    EXPECT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("fifo.xml")).constData(), 0640), 0);
    EXPECT_TRUE(QDir(folder).mkdir(QStringLiteral("folder.xml")));
    return {QStringLiteral("link.xml"), QStringLiteral("fifo.xml"), QStringLiteral("folder.xml")};
}

// What an entry is, as far as the tests tell entries apart: its inode and its type and mode
// (of a link, the link's own). Equal before and after: nothing replaced it.
inline std::pair<ino_t, mode_t> EntryIdentity(const QString &path)
{
    struct stat status{};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return {status.st_ino, status.st_mode};
}

// Runs `work` on a thread of its own and waits for it; should it still run after a generous
// while, it waits on the FIFO at `path`: that is reported, and the FIFO is opened for writing
// once so that the work, and the test, can end.
template <typename Work>
auto RunBesideFifo(const QString &path, Work work)
{
    auto running = std::async(std::launch::async, work);
    if (running.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "waits on " << path.toStdString();
        const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    }
    return running.get();
}

} // namespace qmtest
