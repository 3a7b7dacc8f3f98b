/*
 * Checks RemoveControlChars, which takes a folder and a file name, drops certain control bytes
 * from that file and leaves the cleaned bytes under the same name. Any failure surfaces as a
 * FileCleaningError whose text is EIdRemoveChar. Each test writes its input into a fresh temporary
 * folder through the fixture, runs the function, then compares the bytes read back and the
 * folder's listing. Together the tests pin which bytes survive and show that no temp_ copy
 * outlives the call. They also show that links, special entries and failed writes leave every file
 * as it was, and that mode and owner are kept.
 */
#include "collect/inventory/removecontrolchars.h"

#include "support/specialfiles.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace qm;

namespace {

class RemoveControlCharsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The trailing slash lets the tests join folder and name by plain concatenation, as the
        // temp_ copy paths below do.
        folder = dir.path() + QLatin1Char('/');
    }

    // A failed open or short write ends only this helper with a fatal failure; the calling test
    // goes on.
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray read(const QString &name) const
    {
        QFile file(folder + name);
        // A missing or unreadable file reads as the text <missing>, so it can never pass for an
        // empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Sorted by name, and QDir::System adds FIFOs, sockets and device entries, so comparing whole
    // lists proves no extra entry was left.
    QStringList files() const { return QDir(folder).entryList(QDir::Files | QDir::System, QDir::Name); }

    QTemporaryDir dir;
    QString folder;
};

QByteArray AllByteValues()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

} // namespace

TEST_F(RemoveControlCharsTest, KeepsExactlyTheAllowedBytesInOrderAndIsIdempotent)
{
    // Three rounds of all values: the bytes after a 26 are kept like any others.
    write(QStringLiteral("QuillMk_pc.xml"), AllByteValues().repeated(3));

    // Kept are 0, 8 to 13, 27 and 32 to 255: 1 + 6 + 1 + 224 = 232 bytes. The 24 dropped are 1 to
    // 7, 14 to 26 and 28 to 31.
    QByteArray expected;
    expected.append('\0');
    for (int i = 8; i <= 13; ++i)
        expected.append(char(i));
    expected.append(char(27));
    for (int i = 32; i < 256; ++i)
        expected.append(char(i));
    ASSERT_EQ(expected.size(), 232);

    RemoveControlChars(folder, QStringLiteral("QuillMk_pc.xml"));
    EXPECT_EQ(read(QStringLiteral("QuillMk_pc.xml")), expected.repeated(3));
    EXPECT_EQ(files(), QStringList{QStringLiteral("QuillMk_pc.xml")});

    // A second run over bytes already cleaned must change nothing.
    RemoveControlChars(folder, QStringLiteral("QuillMk_pc.xml"));
    EXPECT_EQ(read(QStringLiteral("QuillMk_pc.xml")), expected.repeated(3));
}

TEST_F(RemoveControlCharsTest, LineEndsAndLargeFilesPassUnchanged)
{
    // Larger than one chunk, with CR, LF and CR LF in every position of the chunk border.
    QByteArray text;
    // The 26-byte pattern first reaches 200000 bytes at 7693 copies, 200018 bytes. Every byte in
    // it, including ESC 27, tab 9 and the two UTF-8 bytes, is kept.
    while (text.size() < 200000)
        text += "<a>line\r\n</a>\n\r<b>\xc3\xa9\x1b\t</b>";
    write(QStringLiteral("big.xml"), text);
    RemoveControlChars(folder, QStringLiteral("big.xml"));
    EXPECT_EQ(read(QStringLiteral("big.xml")), text);

    // An empty file must stay empty, neither failing nor vanishing.
    write(QStringLiteral("empty.xml"), QByteArray());
    RemoveControlChars(folder, QStringLiteral("empty.xml"));
    EXPECT_EQ(read(QStringLiteral("empty.xml")), QByteArray());

    // The first and last byte of each dropped range, so cleaning leaves nothing.
    write(QStringLiteral("dropped.xml"), QByteArray("\x01\x07\x0e\x1a\x1c\x1f"));
    RemoveControlChars(folder, QStringLiteral("dropped.xml"));
    EXPECT_EQ(read(QStringLiteral("dropped.xml")), QByteArray());
}

TEST_F(RemoveControlCharsTest, MissingFileRaisesRemoveCharAndLeavesNoCopy)
{
    try {
        RemoveControlChars(folder, QStringLiteral("QuillMk_.xml"));
        FAIL() << "no failure";
    } catch (const FileCleaningError &e) {
        EXPECT_STREQ(e.what(), "EIdRemoveChar");
    }
    // No temp_QuillMk_.xml may be created before the missing file is noticed.
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(RemoveControlCharsTest, StaleCopyIsReplacedAndPlantedLinkIsNotFollowed)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString victim = outside.path() + QStringLiteral("/victim.txt");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    write(QStringLiteral("a.xml"), QByteArray("<x>\x02ok</x>"));
    // An earlier copy, and then a link where the copy goes: neither may receive the bytes.
    write(QStringLiteral("temp_b.xml"), QByteArray("stale"));
    // The copy's path is a link to a file outside the folder, so writing the copy through it would
    // change the victim.
    ASSERT_TRUE(QFile::link(victim, folder + QStringLiteral("temp_a.xml")));

    RemoveControlChars(folder, QStringLiteral("a.xml"));
    EXPECT_EQ(read(QStringLiteral("a.xml")), QByteArray("<x>ok</x>"));
    // Renaming the planted link over a.xml would have made it a link.
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("a.xml")).isSymLink());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("temp_a.xml")));

    // b.xml holds no dropped byte, yet the stale temp_b.xml is gone afterwards, as the listing
    // shows.
    write(QStringLiteral("b.xml"), QByteArray("<y/>"));
    RemoveControlChars(folder, QStringLiteral("b.xml"));
    EXPECT_EQ(read(QStringLiteral("b.xml")), QByteArray("<y/>"));
    EXPECT_EQ(files(), (QStringList{QStringLiteral("a.xml"), QStringLiteral("b.xml")}));

    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep me"));
}

TEST_F(RemoveControlCharsTest, EmptyFolderOrNameDoesNothing)
{
    // Run from the folder, so that a file name without a folder would find the file.
    write(QStringLiteral("x.xml"), QByteArray("\x01"));
    // The working directory is process-wide, so it is put back before the checks.
    const QString oldCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_NO_THROW(RemoveControlChars(QString(), QStringLiteral("x.xml")));
    EXPECT_NO_THROW(RemoveControlChars(folder, QString()));
    QDir::setCurrent(oldCurrent);
    EXPECT_EQ(read(QStringLiteral("x.xml")), QByteArray("\x01"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("x.xml")});
}

TEST_F(RemoveControlCharsTest, FailedCopyLeavesTheFileAsItWas)
{
    // The copy cannot be created where a folder holds its name.
    write(QStringLiteral("c.xml"), QByteArray("<c>\x03</c>"));
    // A non-empty folder under the copy's name, which rmdir cannot remove and a plain file cannot
    // replace.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("temp_c.xml")));
    QDir(folder + QStringLiteral("temp_c.xml")).mkdir(QStringLiteral("inside"));
    try {
        RemoveControlChars(folder, QStringLiteral("c.xml"));
        FAIL() << "no failure";
    } catch (const FileCleaningError &e) {
        EXPECT_STREQ(e.what(), "EIdRemoveChar");
    }
    // The original still holds byte 3, so it was neither truncated nor replaced before the copy
    // failed.
    EXPECT_EQ(read(QStringLiteral("c.xml")), QByteArray("<c>\x03</c>"));
}

TEST_F(RemoveControlCharsTest, OnlyARegularFileIsCleanedAndNothingWaitsOnAFifo)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString target = outside.path() + QStringLiteral("/target.xml");
    const QByteArray content("<x>\x02secret</x>");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The entries include link.xml pointing at target; each name is cleaned in turn and must fail.
    for (const QString &name : qmtest::MakeSpecialEntries(folder, target)) {
        SCOPED_TRACE(name.toStdString());
        const QString path = folder + name;
        const auto before = qmtest::EntryIdentity(path);
        const std::string failure = qmtest::RunBesideFifo(path, [&] {
            try {
                RemoveControlChars(folder, name);
                return std::string("no failure");
            } catch (const FileCleaningError &e) {
                return std::string(e.what());
            }
        });
        EXPECT_EQ(failure, "EIdRemoveChar");
        // Nothing was read, written or moved.
        EXPECT_EQ(qmtest::EntryIdentity(path), before);
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("temp_") + name));
    }
    // link.xml must still point at target, neither replaced nor written through.
    EXPECT_EQ(QFile::symLinkTarget(folder + QStringLiteral("link.xml")), target);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
}

TEST_F(RemoveControlCharsTest, TheCleanedFileKeepsItsModeAndOwner)
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("chosen.xml"));
    // 0400 leaves the owner no write permission, yet the file is still cleaned and keeps that
    // mode.
    for (const mode_t mode : {mode_t(0604), mode_t(0640), mode_t(0400), mode_t(0666)}) {
        SCOPED_TRACE(mode);
        write(QStringLiteral("chosen.xml"), QByteArray("<x>\x01</x>"));
        ASSERT_EQ(::chmod(path.constData(), mode), 0);
        // Root may give the file away; anyone else keeps the owner the file has.
        const bool root = ::geteuid() == 0;
        if (root)
            ASSERT_EQ(::chown(path.constData(), 4321, 8765), 0);
        RemoveControlChars(folder, QStringLiteral("chosen.xml"));
        struct stat cleaned{};
        ASSERT_EQ(::stat(path.constData(), &cleaned), 0);
        // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type
        // bits.
        EXPECT_EQ(cleaned.st_mode & 07777, mode);
        if (root) {
            EXPECT_EQ(cleaned.st_uid, uid_t(4321));
            EXPECT_EQ(cleaned.st_gid, gid_t(8765));
        } else {
            EXPECT_EQ(cleaned.st_uid, ::geteuid());
        }
        EXPECT_EQ(read(QStringLiteral("chosen.xml")), QByteArray("<x></x>"));
    }
}

TEST_F(RemoveControlCharsTest, AFullDiskLeavesTheFileAndNoCopy)
{
    // 8 bytes times 2000 is 16000 bytes; even the cleaned 14000 bytes exceed the 4096-byte limit,
    // so writing the copy fails.
    const QByteArray content = QByteArray("<x>\x01</x>").repeated(2000);
    write(QStringLiteral("big.xml"), content);
    try {
        // Scoped inside try, the limit ends as the exception leaves the block, so the reads below
        // are not limited.
        const qmtest::FileSizeLimit limit(4096);
        RemoveControlChars(folder, QStringLiteral("big.xml"));
        FAIL() << "no failure";
    } catch (const FileCleaningError &e) {
        EXPECT_STREQ(e.what(), "EIdRemoveChar");
    }
    EXPECT_EQ(read(QStringLiteral("big.xml")), content);
    EXPECT_EQ(files(), QStringList{QStringLiteral("big.xml")});
}
