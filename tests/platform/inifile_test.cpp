#include "platform/integerparse.h"
#include "platform/inifile.h"

#include "support/testsupport.h"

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

TEST(TryParseInteger, ReadsAsTheSettingsAlwaysHave)
{
    struct Case
    {
        const char *text;
        bool ok;
        int value;
    };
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
