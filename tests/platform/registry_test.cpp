/*
 * Tests the registry emulation that maps a backslash-separated key onto an INI file under a root
 * folder: the last part is the section, the one before it the file name, earlier parts subfolders,
 * with a leading Software part dropped. Reading string values and choosing the root folder from
 * XDG_CONFIG_HOME and HOME are checked too.
 */
#include "platform/registry.h"

#include "support/testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qm::ReadRegistryString;
using qm::RegistryKeyLocation;
using qm::RegistryRoot;
using qm::RegistryRootFolder;

TEST(Registry, KeyNamesFileAndSection)
{
    struct Case
    {
        const char *key;
        bool ok;
        const char *file;
        const char *section;
    };
    // Software is dropped in any case, so 'SOFTWARE\vendor\Product' gives vendor.ini; a key left
    // with fewer than two parts, one with a '..' part or a '/' inside a part, and an empty key are
    // refused.
    const Case cases[] = {
        {"Software\\zelvar\\QuillmarkServer\\Settings", true, "/r/zelvar/QuillmarkServer.ini", "Settings"},
        {"SOFTWARE\\vendor\\Product", true, "/r/vendor.ini", "Product"},
        {"vendor\\sub\\Product\\Section", true, "/r/vendor/sub/Product.ini", "Section"},
        {"Software\\zelvar", false, "", ""},
        {"Software\\..\\x\\Settings", false, "", ""},
        {"Software\\a/b\\Settings", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case &c : cases) {
        QString file;
        QString section;
        // File and section are compared only on success, so nothing is required of them after a
        // refused key.
        ASSERT_EQ(RegistryKeyLocation(QStringLiteral("/r"), QString::fromLatin1(c.key), file, section), c.ok) << c.key;
        if (c.ok) {
            EXPECT_EQ(file, QString::fromLatin1(c.file)) << c.key;
            EXPECT_EQ(section, QString::fromLatin1(c.section)) << c.key;
        }
    }
}

TEST(Registry, ReadsStringValues)
{
    QTemporaryDir root;
    const QString key = QStringLiteral("Software\\zelvar\\QuillmarkServer\\Settings");
    qmtest::WriteTextFile(root.filePath(QStringLiteral("zelvar/QuillmarkServer.ini")),
                          QStringLiteral("[Other]\nAppPath=/wrong\n[settings]\nAPPPATH=/srv/quill mark\\x\nEmpty=\n"));
    // 'stale' shows the output is overwritten; the later calls show that an empty value, a missing
    // name and a missing file all succeed with an empty string, so success alone does not tell
    // them apart.
    QString value = QStringLiteral("stale");

    EXPECT_TRUE(ReadRegistryString(root.path(), key, QStringLiteral("AppPath"), value));
    EXPECT_EQ(value, QStringLiteral("/srv/quill mark\\x"));   // section and name without regard to case
    EXPECT_TRUE(ReadRegistryString(root.path(), key, QStringLiteral("Empty"), value));
    EXPECT_EQ(value, QString());
    EXPECT_TRUE(ReadRegistryString(root.path(), key, QStringLiteral("Missing"), value));
    EXPECT_EQ(value, QString());
    // A key whose file does not exist reads as empty.
    EXPECT_TRUE(ReadRegistryString(root.path(), QStringLiteral("Software\\other\\Product\\Settings"),
                                   QStringLiteral("AppPath"), value));
    EXPECT_EQ(value, QString());
}

TEST(Registry, UnreadableFileIsAFailure)
{
    QTemporaryDir root;
    // A folder where the file should be cannot be read as one.
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("zelvar/QuillmarkServer.ini")));
    QString value = QStringLiteral("stale");
    EXPECT_FALSE(ReadRegistryString(root.path(), QStringLiteral("Software\\zelvar\\QuillmarkServer\\Settings"),
                                    QStringLiteral("AppPath"), value));
    // Failure also clears the output rather than leaving 'stale'.
    EXPECT_EQ(value, QString());
}

TEST(Registry, RootFolders)
{
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", "/home/tester");

    qputenv("XDG_CONFIG_HOME", "/tmp/config-here");
    EXPECT_EQ(RegistryRootFolder(RegistryRoot::CurrentUser), QStringLiteral("/tmp/config-here"));
    qputenv("XDG_CONFIG_HOME", "relative/config");   // not absolute: ignored
    EXPECT_EQ(RegistryRootFolder(RegistryRoot::CurrentUser), QStringLiteral("/home/tester/.config"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(RegistryRootFolder(RegistryRoot::CurrentUser), QStringLiteral("/home/tester/.config"));
    EXPECT_EQ(RegistryRootFolder(RegistryRoot::LocalMachine), QStringLiteral("/etc/xdg"));

    // Both variables are put back for later tests; when XDG_CONFIG_HOME had no value it stays
    // unset from the earlier qunsetenv.
    qputenv("HOME", oldHome);
    if (hadConfig)
        qputenv("XDG_CONFIG_HOME", oldConfig);
}
