/*
 * Exercises the program-wide settings through LoadSettings, SaveSettings, CurrentSettings and
 * CommitSettings, with each test working on conf/SysInit.ini inside a fresh temporary program
 * folder. A load reads the file into globals, falling back to defaults and clamping bad numbers. A
 * save writes the globals back while keeping the existing file's comments, foreign keys, line ends
 * and eight-bit bytes. A failure to read or write reaches the user as a recorded warning box and
 * as a line in the day's system log. The globals outlive each test, so tests that change
 * process-wide state set it back at their end.
 */
#include "core/categories.h"
#include "core/localsystem.h"
#include "core/paths.h"
#include "core/settings.h"
#include "support/qstringprint.h"
#include "support/smalltmpfs.h"
#include "support/testsupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qm;

namespace {

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.prepare();
        // Cleared so that only a load that finds no file can turn it back on, which the first test
        // checks.
        IsFirstStart = false;
    }
    QString iniPath() const { return folder.sub("conf/SysInit.ini"); }

    qmtest::TempProgramFolder folder;
    // Collects the boxes shown during a test, so the failure tests can count them and read their
    // kind and text.
    qmtest::RecordingBoxes boxes;
};

} // namespace

TEST_F(SettingsTest, MissingFileGivesDefaultsAndFirstStart)
{
    // Leave non-default values behind from an earlier "run".
    TCPPort = 1;
    WMINamespace = "x";
    // With no SysInit.ini, every global returns to its default, including the two set just above,
    // and the load counts as a first start.
    LoadSettings();
    EXPECT_TRUE(IsFirstStart);
    EXPECT_FALSE(isDebug);
    EXPECT_TRUE(InitStart);
    EXPECT_EQ(WindowWidth, 1024);
    EXPECT_EQ(WindowHeight, 768);
    EXPECT_TRUE(ShowFunctionBar);
    EXPECT_FALSE(RunAsService);
    EXPECT_TRUE(AutoUpdatePC);
    EXPECT_FALSE(AutoSaveConfig);
    EXPECT_EQ(TCPPort, 8099);
    EXPECT_EQ(TCPReadTimeout, 5000);
    EXPECT_EQ(TCPConnectionTimeout, 5000);
    EXPECT_EQ(WMIUsername, "");
    EXPECT_EQ(WMIPassword, "");
    EXPECT_EQ(WMINamespace, "root\\CIMV2");
    EXPECT_EQ(DBHost, "localhost");
    EXPECT_EQ(DBPort, "3306");
    EXPECT_EQ(DBUsername, "root");
    EXPECT_EQ(DBPassword, "");
    EXPECT_EQ(LogFilePrefix, "system_");
    EXPECT_EQ(HouseKeepDay, 7);
    EXPECT_EQ(BackupFilePath, ReportDirectory);
    EXPECT_EQ(BackupFilePrefix, "QuillMk_");
    EXPECT_EQ(InventoryCategories[0].DisplayName, "Window OS");
    EXPECT_EQ(InventoryCategories[11].Key, "DVDCD_Rom");
    EXPECT_TRUE(InventoryCategories[0].Show);
    EXPECT_FALSE(InventoryCategories[10].Show);   // Logical Disk
}

TEST_F(SettingsTest, SaveWritesEveryKeyButIsDebugInOrderWithOwnerOnlyMode)
{
    LoadSettings();
    SaveSettings();
    const QString text = qmtest::ReadTextFile(iniPath());
    // Every section in save order, each boolean written as 1 or 0, and the backup path written out
    // as the report folder itself; the category sections follow from Window OS on.
    const QString expectedHead =
        "[System]\nInitStart=1\nWindowWidth=1024\nWindowHeight=768\nShowFunctionBar=1\nRunAsService=0\n"
        "AutoUpdatePC=1\nAutoSaveConfig=0\n"
        "[Connection]\nTCPPort=8099\nTCPReadTimeout=5000\nTCPConnectionTimeout=5000\n"
        "[WMI]\nUsername=\nPassword=\nNamespace=root\\CIMV2\n"
        "[Database]\nHost=localhost\nPort=3306\nDBUsername=root\nDBPassword=\n"
        "[System Log]\nHouseKeepDay=7\nFilename=system_\n"
        "[Quillmark Backup File]\nFilenamePath=" + ReportDirectory + "\nFilename=QuillMk_\n"
        "[Window OS]\nShow=1\n[Installed Software]\nShow=1\n";
    EXPECT_TRUE(text.startsWith(expectedHead)) << text.toStdString();
    EXPECT_TRUE(text.contains("[DVD/CD-Rom]\nShow=1\n"));
    // The file ends with the Battery category, which is written hidden by default.
    EXPECT_TRUE(text.endsWith("[Battery]\nShow=0\n"));
    EXPECT_FALSE(text.contains("isDebug"));
    // Owner-only mode 0600, because the file holds the WMI and database passwords.
    EXPECT_EQ(qmtest::FileMode(iniPath()), 0600);
}

TEST_F(SettingsTest, RoundTripKeepsBackslashesSectionsForeignKeysAndComments)
{
    // CR LF ends, a leading comment, isDebug and an unknown key in [System], and a password whose
    // quotes, backslashes, semicolon and equals sign must come back unchanged.
    qmtest::WriteTextFile(iniPath(),
        "; maintained by the administrators\r\n"
        "[System]\r\nisDebug=1\r\nForeignKey=keep me\r\n"
        "[WMI]\r\nUsername=DOMAIN\\admin\r\nPassword=p\"a\\ss;=word\r\nNamespace=root\\CIMV2\r\n"
        "[System Log]\r\nFilename=srv_\r\nHouseKeepDay=3\r\n"
        "[DVD/CD-Rom]\r\nShow=0\r\n"
        "[Logical Disk]\r\nShow=1\r\n");
    LoadSettings();
    EXPECT_FALSE(IsFirstStart);
    EXPECT_TRUE(isDebug);
    EXPECT_EQ(WMIUsername, "DOMAIN\\admin");
    EXPECT_EQ(WMIPassword, "p\"a\\ss;=word");
    EXPECT_EQ(WMINamespace, "root\\CIMV2");
    EXPECT_EQ(LogFilePrefix, "srv_");
    EXPECT_EQ(HouseKeepDay, 3);
    EXPECT_FALSE(InventoryCategories[11].Show);   // DVD/CD-Rom
    EXPECT_TRUE(InventoryCategories[10].Show);    // Logical Disk
    SaveSettings();

    const QString text = qmtest::ReadTextFile(iniPath());
    // The save keeps the leading comment, isDebug and the foreign key where they were, ahead of
    // the known keys.
    EXPECT_TRUE(text.startsWith("; maintained by the administrators\r\n[System]\r\nisDebug=1\r\nForeignKey=keep me\r\n"));
    EXPECT_TRUE(text.contains("Namespace=root\\CIMV2\r\n"));
    EXPECT_TRUE(text.contains("[DVD/CD-Rom]\r\nShow=0\r\n"));
    // No bare LF anywhere: every line the saver writes takes the file's CR LF ends.
    EXPECT_FALSE(text.contains(QRegularExpression("[^\r]\n")));
    // An existing section is updated in place and never appended a second time.
    EXPECT_EQ(text.count("[System Log]"), 1);
    EXPECT_EQ(qmtest::FileMode(iniPath()), 0600);

    // A second load of the file just written reads the same values back.
    LoadSettings();
    EXPECT_EQ(WMIUsername, "DOMAIN\\admin");
    EXPECT_EQ(WMIPassword, "p\"a\\ss;=word");
    EXPECT_EQ(WMINamespace, "root\\CIMV2");
    EXPECT_TRUE(InventoryCategories[10].Show);
}

TEST_F(SettingsTest, ClampsAndIntegerReading)
{
    struct Case
    {
        const char *section;
        const char *key;
        const char *text;
        int *global;
        int expected;
    };
    // TCPPort 0, -5 or text falls back to 8099, "$1F" is read as hexadecimal 31, and a leading
    // space is skipped. WindowWidth keeps 0 and resets only negatives, while the port, the
    // timeouts and HouseKeepDay reset on 0 as well.
    const Case cases[] = {
        {"Connection", "TCPPort", "0", &TCPPort, 8099},
        {"Connection", "TCPPort", "-5", &TCPPort, 8099},
        {"Connection", "TCPPort", "abc", &TCPPort, 8099},
        {"Connection", "TCPPort", "$1F", &TCPPort, 31},
        {"Connection", "TCPPort", " 7", &TCPPort, 7},
        {"Connection", "TCPReadTimeout", "0", &TCPReadTimeout, 5000},
        {"Connection", "TCPConnectionTimeout", "-1", &TCPConnectionTimeout, 5000},
        {"System", "WindowWidth", "-1", &WindowWidth, 1024},
        {"System", "WindowWidth", "0", &WindowWidth, 0},
        {"System", "WindowHeight", "-3", &WindowHeight, 768},
        {"System Log", "HouseKeepDay", "0", &HouseKeepDay, 7},
    };
    for (const Case &c : cases) {
        // Each case rewrites the whole file with only its one key, so every other value loads at
        // its default.
        qmtest::WriteTextFile(iniPath(), QStringLiteral("[%1]\n%2=%3\n").arg(c.section, c.key, c.text));
        LoadSettings();
        EXPECT_EQ(*c.global, c.expected) << c.key << "=" << c.text;
    }
}

TEST_F(SettingsTest, BooleansReadAsIntegersAndWriteAsOneOrZero)
{
    qmtest::WriteTextFile(iniPath(), "[System]\nRunAsService=2\nInitStart=true\n[Monitor]\nShow=2\n[CPU]\n");
    LoadSettings();
    EXPECT_TRUE(RunAsService);
    EXPECT_TRUE(InitStart);                      // "true" is no integer: the default
    EXPECT_TRUE(InventoryCategories[15].Show);   // Monitor
    EXPECT_TRUE(InventoryCategories[6].Show);    // CPU: section without Show gives the default
    // Saving writes the 2 that was read back as 1.
    SaveSettings();
    const QString text = qmtest::ReadTextFile(iniPath());
    EXPECT_TRUE(text.contains("RunAsService=1\n"));
    EXPECT_TRUE(text.contains("[Monitor]\nShow=1\n"));
}

TEST_F(SettingsTest, AnEmptyBackupFolderIsTheAbsoluteReportFolder)
{
    // The run that had to create the report folder, started from bin/ with AppPath "..".
    const QString oldAppPath = AppPath;
    // Running from bin/ with AppPath ".." gives a relative report folder, which the backup folder
    // must not take over as it stands.
    QDir().mkpath(folder.sub("bin"));
    QDir::setCurrent(folder.sub("bin"));
    AppPath = QStringLiteral("..");
    // Emptied so that the load starts with no report folder, as in the run that had to create it.
    ReportDirectory.clear();
    LoadSettings();
    // Compared as canonical paths with a trailing slash, because the same folder can be spelled in
    // more than one way.
    const QString report = QDir(folder.sub("report")).canonicalPath() + QLatin1Char('/');
    EXPECT_EQ(QDir(BackupFolder()).canonicalPath() + QLatin1Char('/'), report);
    EXPECT_TRUE(QDir::isAbsolutePath(BackupFolder()));
    SaveSettings();
    LoadSettings();
    // After a save and a reload, the stored backup path is still absolute and names the same
    // folder.
    EXPECT_TRUE(QDir::isAbsolutePath(BackupFilePath)) << BackupFilePath.toStdString();
    EXPECT_EQ(QDir(BackupFilePath).canonicalPath() + QLatin1Char('/'), report);

    // A folder of the user's choice stays as it is.
    BackupFilePath = QStringLiteral("/srv/inventory/");
    EXPECT_EQ(BackupFolder(), "/srv/inventory/");
    // The current folder and AppPath are process-wide, so both are restored for the tests that
    // follow.
    QDir::setCurrent(QDir::tempPath());
    AppPath = oldAppPath;
}

TEST_F(SettingsTest, AnUnreadableFileIsReportedAndTheRestLoadsWithDefaults)
{
    TCPPort = 1;
    InventoryCategories[0].DisplayName.clear();
    QFile::remove(iniPath());
    QDir().mkpath(iniPath());   // a folder where the file should be: it exists and cannot be read
    LoadSettings();
    // Exactly one warning box for the failure; its text starts with ERR00203 and the reader's
    // error follows it.
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith("ERR00203 : System init file not found. : ")) << boxes.boxes[0].text.toStdString();
    EXPECT_EQ(TCPPort, 8099);
    EXPECT_EQ(InventoryCategories[0].DisplayName, "Window OS");
    EXPECT_FALSE(LocalUserName.isEmpty());   // the host look-ups ran too
    // The same message goes to the day's log, named with the system_ prefix, under the tag
    // [WARMING].
    EXPECT_TRUE(qmtest::ReadTextFile(folder.sub(QStringLiteral("log/system_") + QDate::currentDate().toString("yyyy-MM-dd") + ".log"))
                    .contains("[WARMING] ERR00203 : System init file not found. : "));

    SaveSettings();   // the same failure when saving
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_TRUE(boxes.boxes[1].text.startsWith("ERR00203 : System init file not found. : "));
}

TEST_F(SettingsTest, EightBitFileWithCrLfIsSavedBackUnchanged)
{
    // A complete file as the program writes it, turned into what an older tool or an editor
    // left behind: CR LF line ends, Windows-1252 values and keys of its own.
    LoadSettings();
    SaveSettings();
    QByteArray original = qmtest::ReadTextFile(iniPath()).toUtf8();
    original.replace("\n", "\r\n");
    original.replace("\r\nPassword=\r\n", "\r\nPassword=caf\xe9" "123\r\n");
    // CR LF ends, plus the raw bytes \xe9 and \x80, which are not valid UTF-8 on their own.
    original.replace("[Database]\r\n", "[Database]\r\nComment=r\xe9seau \x80\r\n");
    {
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(original);
    }
    LoadSettings();
    // The eight-bit password byte \xe9 is read as the character é.
    EXPECT_EQ(WMIPassword, QString::fromUtf8("caf\xc3\xa9" "123"));
    SaveSettings();
    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Byte-for-byte equal: saving rewrites neither the line ends nor the eight-bit bytes of values
    // that did not change.
    EXPECT_EQ(file.readAll(), original);
}

TEST_F(SettingsTest, AnEditedCopyChangesNothingUntilItIsCommittedWhole)
{
    LoadSettings();
    const Settings before = CurrentSettings();
    // CurrentSettings hands out a copy, and editing it leaves the globals untouched until
    // CommitSettings takes it whole.
    Settings edited = CurrentSettings();
    edited.TCPPort = 9001;
    edited.DBHost = QStringLiteral("db.example");
    edited.WMINamespace = QStringLiteral("root\\other");
    EXPECT_EQ(TCPPort, before.TCPPort);
    EXPECT_EQ(DBHost, before.DBHost);

    CommitSettings(edited);
    EXPECT_EQ(TCPPort, 9001);
    EXPECT_EQ(DBHost, "db.example");
    EXPECT_EQ(WMINamespace, "root\\other");
    EXPECT_EQ(CurrentSettings().TCPPort, 9001);

    // The window hands its size over when the settings are written.
    SaveSettings(QSize(801, 602));
    const QString ini = qmtest::ReadTextFile(iniPath());
    EXPECT_TRUE(ini.contains(QStringLiteral("WindowWidth=801\n"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("WindowHeight=602\n"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("TCPPort=9001\n"))) << ini.toStdString();
    // Puts the globals back for the tests that follow in the same process.
    CommitSettings(before);
}

TEST_F(SettingsTest, AFullDiskKeepsTheWholeOldFileAndReportsWhy)
{
    // The settings as the last run left them, on a small disk of their own that is full.
    LoadSettings();
    SaveSettings();
    const QByteArray before = qmtest::ReadTextFile(iniPath()).toUtf8();
    ASSERT_GT(before.size(), 1000);
    // A 64 KiB file system mounted over conf/; the test is skipped where no such mount can be
    // made.
    qmtest::SmallTmpfs disk(folder.sub(QStringLiteral("conf")), 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no file system of its own for conf/: " << disk.failure().toStdString();
    qmtest::WriteTextFile(iniPath(), QString::fromUtf8(before));
    // Takes up the rest of the small disk, so the next write runs out of space.
    disk.fill(QStringLiteral("filler"));

    const QString oldHost = DBHost;
    DBHost = QStringLiteral("db.example");
    SaveSettings();
    DBHost = oldHost;

    EXPECT_EQ(qmtest::ReadTextFile(iniPath()).toUtf8(), before);
    // Only the filler and the settings file remain, so nothing the failed save wrote is left next
    // to the settings file.
    EXPECT_EQ(QDir(folder.sub(QStringLiteral("conf"))).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("filler"), QStringLiteral("SysInit.ini")}));
    // The message keeps the ERR00203 text and adds the file path and the system's reason.
    const QString expected = QStringLiteral("ERR00203 : System init file not found. : Cannot write file %1: "
                                            "No space left on device")
                                 .arg(iniPath());
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Warning);
    EXPECT_EQ(boxes.boxes[0].text, expected);
    EXPECT_TRUE(qmtest::ReadTextFile(folder.sub(QStringLiteral("log/system_") + QDate::currentDate().toString("yyyy-MM-dd")
                                                + ".log"))
                    .contains(QStringLiteral("[WARMING] ") + expected + QLatin1Char('\n')));
}
