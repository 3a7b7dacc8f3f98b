/*
 * Tests the kernel driver listing against a fake root holding proc/modules and
 * lib/modules/<release>/modules.builtin. Loaded names come from the first field of each
 * proc/modules line, built-in names from module file names, and ListKernelDrivers uses the
 * built-in list only when proc/modules is absent.
 */
#include "platform/services.h"

#include "support/testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qm::ListKernelDrivers;
using qm::ReadBuiltinKernelModules;
using qm::ReadLoadedKernelModules;

namespace {

const QString kRelease = QStringLiteral("6.1.0-test-amd64");

void WriteProcModules(const QTemporaryDir &root, const QString &text)
{
    qmtest::WriteTextFile(root.filePath(QStringLiteral("proc/modules")), text);
}

void WriteBuiltin(const QTemporaryDir &root, const QString &text)
{
    // The built-in list sits under the release's own folder, so kRelease must match the release
    // passed to the reader.
    qmtest::WriteTextFile(root.filePath(QStringLiteral("lib/modules/") + kRelease + QStringLiteral("/modules.builtin")), text);
}

} // namespace

TEST(KernelModules, LoadedModulesInFileOrderAppended)
{
    QTemporaryDir root;
    WriteProcModules(root, QStringLiteral("snd_hda_intel 57344 2 - Live 0x0000000000000000\n"
                                          "e1000e 290816 0 - Live 0x0000000000000000\n"
                                          "\n"
                                          "zram 32768 2 - Live 0x0000000000000000 (E)\n"));
    // The list starts non-empty to show names are appended, not replaced; the blank line is
    // skipped and the trailing '(E)' does not change the name.
    QStringList names{QStringLiteral("kept")};
    ASSERT_TRUE(ReadLoadedKernelModules(root.path(), names));
    EXPECT_EQ(names, (QStringList{QStringLiteral("kept"), QStringLiteral("snd_hda_intel"), QStringLiteral("e1000e"),
                                  QStringLiteral("zram")}));
}

TEST(KernelModules, NoEntryIsDropped)
{
    QTemporaryDir root;
    QString text;
    // Each line is about 70 bytes, so the file is roughly 345 KB, and all 5000 names must come
    // through in order.
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("module_with_a_rather_long_name_%1 16384 0 - Live 0x0000000000000000\n").arg(i);
    WriteProcModules(root, text);
    QStringList names;
    ASSERT_TRUE(ListKernelDrivers(root.path(), kRelease, names));
    ASSERT_EQ(names.size(), 5000);
    EXPECT_EQ(names.last(), QStringLiteral("module_with_a_rather_long_name_4999"));
}

TEST(KernelModules, DriverListSources)
{
    struct Case
    {
        const char *name;
        bool procModules;
        bool procModulesUnreadable;
        bool builtin;
        bool ok;
        QStringList expected;
    };
    // A proc/modules file hides the built-in list entirely; built-in names lose their folder and
    // '.ko' but keep hyphens; with neither source the call fails; a folder in place of
    // proc/modules is a failure with an empty list, not a reason to fall back.
    const Case cases[] = {
        {"loaded modules win over built-in ones", true, false, true, true, {QStringLiteral("loop")}},
        {"without /proc/modules the built-in ones", false, false, true, true,
         {QStringLiteral("ahci"), QStringLiteral("ext4"), QStringLiteral("hid-generic")}},
        {"neither", false, false, false, false, {}},
        {"unreadable /proc/modules is a failure", false, true, true, false, {}},
    };
    for (const Case &c : cases) {
        QTemporaryDir root;
        if (c.procModules)
            WriteProcModules(root, QStringLiteral("loop 32768 0 - Live 0x0\n"));
        if (c.procModulesUnreadable) {
            ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("proc/modules")));
        }
        if (c.builtin)
            WriteBuiltin(root, QStringLiteral("kernel/drivers/ata/ahci.ko\nkernel/fs/ext4/ext4.ko\n"
                                              "kernel/drivers/hid/hid-generic.ko\n"));
        QStringList names;
        EXPECT_EQ(ListKernelDrivers(root.path(), kRelease, names), c.ok) << c.name;
        EXPECT_EQ(names, c.expected) << c.name;
    }
}

TEST(KernelModules, BuiltinListNeedsAPlainRelease)
{
    QTemporaryDir root;
    WriteBuiltin(root, QStringLiteral("kernel/fs/ext4/ext4.ko\n"));
    QStringList names;
    EXPECT_FALSE(ReadBuiltinKernelModules(root.path(), QString(), names));
    // An empty release or one that climbs out with '..' is refused and leaves the list untouched;
    // a root with a trailing slash still works.
    EXPECT_FALSE(ReadBuiltinKernelModules(root.path(), QStringLiteral("../") + kRelease, names));
    EXPECT_TRUE(names.isEmpty());
    EXPECT_TRUE(ReadBuiltinKernelModules(root.path() + QStringLiteral("/"), kRelease, names));
    EXPECT_EQ(names, QStringList{QStringLiteral("ext4")});
}
