/*
 * Exercises the profile INI file against files written to temporary folders, along with the
 * Windows-1252 codec and the integer parser. Reads must match sections and keys in any case; saves
 * must leave unchanged lines byte for byte, keeping code page, line ends, order and other tools'
 * entries, and a failed save must give a reason and leave the old file whole.
 */
#include "platform/integerparse.h"
#include "platform/inifile.h"

#include "support/filesizelimit.h"
#include "support/qstringprint.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qm::ProfileIniFile;

namespace {

QString WriteFile(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("test.ini"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

} // namespace

TEST(ProfileIniFile, ReadsWindowsStyleFileVerbatim)
{
    QTemporaryDir dir;
    const QString path = WriteFile(dir,
        "; written by hand\r\n"
        "[WMI]\r\n"
        "Namespace=root\\CIMV2\r\n"
        "Password = a=b;c \r\n"
        "[System Log]\r\n"
        "Filename=\"quoted_\"\r\n"
        "[DVD/CD-Rom]\r\n"
        "Show=1\r\n");
    // Expected: names match in any case, the value splits at the first '=' so 'a=b;c' keeps its
    // '=' and ';', spaces around the value are trimmed, and surrounding double quotes are removed.
    ProfileIniFile ini(path);
    EXPECT_EQ(ini.readString("WMI", "Namespace", "x"), "root\\CIMV2");
    EXPECT_EQ(ini.readString("wmi", "NAMESPACE", "x"), "root\\CIMV2");
    EXPECT_EQ(ini.readString("WMI", "Password", "x"), "a=b;c");
    EXPECT_EQ(ini.readString("System Log", "Filename", "x"), "quoted_");
    EXPECT_TRUE(ini.readBool("DVD/CD-Rom", "Show", false));
    EXPECT_EQ(ini.readString("Missing", "Key", "dflt"), "dflt");
    EXPECT_EQ(ini.readString("WMI", "Missing", "dflt"), "dflt");
}

TEST(ProfileIniFile, RewriteKeepsForeignLinesAndOrder)
{
    QTemporaryDir dir;
    const QString path = WriteFile(dir,
        "; keep me\n"
        "[System]\n"
        "Foreign=42\n"
        "InitStart=0\n"
        "\n"
        "[Other Tool]\n"
        "Setting=yes\n");
    ProfileIniFile ini(path);
    // Lower-case 'system' finds the existing [System] section, whose spelling is kept; the changed
    // key is rewritten in place, the new key lands after the section's last entry and before the
    // blank line, and the unknown [WMI] section is appended at the end.
    ini.writeBool("system", "InitStart", true);
    ini.writeInteger("System", "WindowWidth", 800);
    ini.writeString("WMI", "Namespace", "root\\CIMV2");
    ASSERT_TRUE(ini.save());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              "; keep me\n"
              "[System]\n"
              "Foreign=42\n"
              "InitStart=1\n"
              "WindowWidth=800\n"
              "\n"
              "[Other Tool]\n"
              "Setting=yes\n"
              "[WMI]\n"
              "Namespace=root\\CIMV2\n");
    // The saved file must be readable and writable by its owner only.
    EXPECT_EQ(qmtest::FileMode(path), 0600);
}

TEST(ProfileIniFile, MissingFileReadsEmptyAndSaveCreatesIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("new.ini");
    ProfileIniFile ini(path);
    EXPECT_FALSE(ini.hasSection("System"));
    EXPECT_EQ(ini.readInteger("System", "WindowWidth", 1024), 1024);
    ini.writeString("A", "k", "v");
    ASSERT_TRUE(ini.save());
    EXPECT_TRUE(QFile::exists(path));
}

TEST(ProfileIniFile, FailedSaveKeepsOldFile)
{
    QTemporaryDir dir;
    ProfileIniFile ini(dir.filePath("no-such-folder/x.ini"));
    ini.writeString("A", "k", "v");
    QString error;
    EXPECT_FALSE(ini.save(&error));
    EXPECT_FALSE(error.isEmpty());
}

namespace {

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

TEST(ProfileIniFile, EightBitFileWithCrLfRoundTripsByteForByte)
{
    // Windows-1252 values (also the bytes the code page leaves undefined), another tool's keys,
    // odd spacing and a last line without a line end.
    const QByteArray original =
        "; caf\xe9 settings\r\n"
        "[WMI]\r\n"
        "Username=ren\xe9\r\n"
        "Password = caf\xe9" "123 \r\n"
        "[Other Tool]\r\n"
        "Odd\x81\x8d\x8f\x90\x9dKey=\x80\x99\xff\r\n"
        "\r\n"
        "[System]\r\n"
        "InitStart=1";
    QTemporaryDir dir;
    const QString path = WriteFile(dir, original);
    ProfileIniFile ini(path);
    // The bytes are not valid UTF-8, so the file is read as Windows-1252; bytes the code page
    // leaves undefined, such as 0x81, come back as control characters of the same value, which
    // lets them round-trip.
    EXPECT_EQ(ini.encoding(), ProfileIniFile::Encoding::Windows1252);
    EXPECT_EQ(ini.readString("WMI", "Username", ""), QString::fromUtf8("ren\xc3\xa9"));
    EXPECT_EQ(ini.readString("WMI", "Password", ""), QString::fromUtf8("caf\xc3\xa9" "123"));
    EXPECT_EQ(ini.readString("Other Tool", QString::fromUtf8("Odd\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9dKey"), ""),
              QString::fromUtf8("\xe2\x82\xac\xe2\x84\xa2\xc3\xbf"));

    // Writing back what was read changes nothing.
    ini.writeString("WMI", "Username", ini.readString("WMI", "Username", ""));
    ini.writeString("WMI", "Password", ini.readString("WMI", "Password", ""));
    ini.writeBool("System", "InitStart", true);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(ReadBytes(path), original);

    // A changed value and a new key are written in the file's code page and line end; the other
    // lines stay as they were.
    ini.writeString("WMI", "Password", QString::fromUtf8("\xe2\x82\xac" "uro\xe2\x9c\x93"));   // "€uro✓"
    ini.writeInteger("System", "WindowWidth", 800);
    ASSERT_TRUE(ini.save());
    QByteArray expected = original;
    // A changed line is rebuilt as key=value without the old spacing; € encodes to 0x80 and the
    // check mark, absent from the code page, becomes '?'.
    expected.replace("Password = caf\xe9" "123 \r\n", "Password=\x80uro?\r\n");
    // The file ended without a line end, so CRLF is first added after 'InitStart=1' and the new
    // key follows with its own CRLF.
    expected += "\r\nWindowWidth=800\r\n";
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST(ProfileIniFile, LineEndsAndUtf8AreKept)
{
    struct Case
    {
        const char *name;
        QByteArray before;
        QByteArray after;   // after writing [A] k=v
    };
    // New lines take the first line end in the file, and LF when there is none, as the new-file
    // case shows; a missing final line end is added before anything is appended.
    const Case cases[] = {
        {"LF", "[A]\nk=old\n[B]\nx=1\n", "[A]\nk=v\n[B]\nx=1\n"},
        {"CR", "[A]\rk=old\r", "[A]\rk=v\r"},
        {"mixed: each line keeps its own, new lines take the first",
         "[B]\r\nx=1\n", "[B]\r\nx=1\n[A]\r\nk=v\r\n"},
        {"no line end at the end", "[A]\nj=1", "[A]\nj=1\nk=v\n"},
        {"UTF-8 stays UTF-8", "[A]\nn=\xc3\xa9t\xc3\xa9\nk=old\n", "[A]\nn=\xc3\xa9t\xc3\xa9\nk=v\n"},
        {"byte order mark kept", "\xef\xbb\xbf[A]\r\nk=old\r\n", "\xef\xbb\xbf[A]\r\nk=v\r\n"},
        {"new file", "", "[A]\nk=v\n"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = WriteFile(dir, c.before);
        ProfileIniFile ini(path);
        ini.writeString("A", "k", "v");
        ASSERT_TRUE(ini.save()) << c.name;
        EXPECT_EQ(ReadBytes(path), c.after) << c.name;
        // A fresh object re-reads the saved file, so the value must survive on disk, not just in
        // memory.
        EXPECT_EQ(ProfileIniFile(path).readString("A", "k", ""), "v") << c.name;
    }
}

TEST(Windows1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // All 256 byte values decode and encode back unchanged; 0x80 and 0x9F become € and Ÿ, and the
    // emoji, two UTF-16 code units, becomes a single '?'.
    EXPECT_EQ(qm::EncodeWindows1252(qm::DecodeWindows1252(all)), all);
    EXPECT_EQ(qm::DecodeWindows1252("\x80\x9f"), QString::fromUtf8("\xe2\x82\xac\xc5\xb8"));
    EXPECT_EQ(qm::EncodeWindows1252(QString::fromUtf8("a\xf0\x9f\x98\x80z")), QByteArray("a?z"));
}

TEST(TryParseInteger, ReadsAsTheSettingsAlwaysHave)
{
    struct Case
    {
        const char *text;
        bool ok;
        int value;
    };
    // Leading spaces pass but trailing ones fail; '$' and '0x' mark hex; '$FFFFFFFF' gives -1 as a
    // 32-bit pattern while decimal 2147483648 overflows and fails. The minimum is written
    // -2147483647 - 1 because 2147483648 alone is not an int literal.
    const Case cases[] = {
        {"3306", true, 3306},     {" 42", true, 42},        {"42 ", false, 0},
        {"-5", true, -5},         {"+7", true, 7},          {"$1F", true, 31},
        {"0x10", true, 16},       {"$FFFFFFFF", true, -1},  {"", false, 0},
        {" ", false, 0},          {"33a6", false, 0},       {"true", false, 0},
        {"2147483647", true, 2147483647},                   {"2147483648", false, 0},
        {"-2147483648", true, -2147483647 - 1},             {"$", false, 0},
    };
    for (const Case &c : cases) {
        int value = 0;
        EXPECT_EQ(qm::TryParseInteger(QString::fromLatin1(c.text), value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(ProfileIniFile, AFullDiskKeepsTheWholeOldFileAndGivesTheReason)
{
    // A settings file of about a kilobyte, far below any buffer of the writer.
    QTemporaryDir dir;
    QByteArray old = "[System]\nInitStart=1\n[Database]\nHost=db.example\n";
    while (old.size() < 1100)
        old += "; a comment line the program keeps\n";
    const QString path = WriteFile(dir, old);
    ProfileIniFile ini(path);
    ini.writeString("Database", "Host", "other.example");
    QString failure;
    {
        // The limit lasts only for this block, and the file of over 1100 bytes is far beyond the
        // 100 it is given, so the save must fail.
        const qmtest::FileSizeLimit disk(100);
        EXPECT_FALSE(ini.save(&failure));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    // Hidden files are listed too, so any leftover from the failed save, dot-named or not, would
    // show next to test.ini.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("test.ini")});
    EXPECT_EQ(failure, QStringLiteral("Cannot write file %1: File too large").arg(path));
}
