/*
 * Checks that DpkgUninstallRegistry presents the dpkg status file under a given root as uninstall
 * registry keys. Each test reads a fixture database written into a temporary directory: installed
 * packages become subkeys of UninstallKeyPath(), and their fields become string values. Keys that
 * are not backed by a qualifying package fail to open and leave the registry reporting nothing.
 */
#include "platform/uninstallregistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qm::DpkgUninstallRegistry;
using qm::UninstallKeyPath;

namespace {

// Stanzas are separated by blank lines. The indented lines in bash's description are continuation
// lines and must not start a new package. The entries cover a package that is removed but keeps
// config files, a held package, the same package for two architectures, a half-installed package
// and one with no maintainer.
const QByteArray Status =
    "Package: bash\n"
    "Status: install ok installed\n"
    "Priority: required\n"
    "Architecture: amd64\n"
    "Maintainer: Fixture Shell Team <shell@example.org>\n"
    "Version: 5.2.15-2+b2\n"
    "Description: a shell\n"
    " Package: not-a-package\n"
    " .\n"
    " Version: 0\n"
    "\n"
    "Package: oldpkg\n"
    "Status: deinstall ok config-files\n"
    "Version: 1.0\n"
    "\n"
    "Package: heldpkg\n"
    "Status: hold ok installed\n"
    "Maintainer: Fixture Team <team@example.org>\n"
    "Version: 2.0\n"
    "\n"
    "Package: libc6\n"
    "Status: install ok installed\n"
    "Architecture: amd64\n"
    "Version: 2.36-9\n"
    "Maintainer: Fixture C Team <c@example.org>\n"
    "\n"
    "Package: libc6\n"
    "Status: install ok installed\n"
    "Architecture: i386\n"
    "Version: 2.36-9\n"
    "Maintainer: Fixture C Team <c@example.org>\n"
    "\n"
    "Package: halfpkg\n"
    "Status: install reinstreq half-installed\n"
    "Version: 0.1\n"
    "\n"
    "Package: nomaint\n"
    "Status: install ok installed\n"
    "Version: 3\n";

class UninstallRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The database sits at the usual dpkg path beneath the temporary root, which QTemporaryDir
        // removes when the fixture is destroyed.
        QDir().mkpath(m_root.path() + QStringLiteral("/var/lib/dpkg"));
        QFile file(m_root.path() + QStringLiteral("/var/lib/dpkg/status"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Status);
    }

    // A package key is the uninstall path plus a backslash plus the subkey name.
    QString subKey(const QString &name) const { return UninstallKeyPath() + QLatin1Char('\\') + name; }

    QTemporaryDir m_root;
};

} // namespace

TEST_F(UninstallRegistryTest, InstalledPackagesAreTheSubkeys)
{
    DpkgUninstallRegistry registry(m_root.path());
    ASSERT_TRUE(registry.openKey(UninstallKeyPath()));
    // Only the fully installed stanzas appear, held ones included. libc6 occurs twice and is split
    // by architecture suffix, while bash keeps its plain name despite having an Architecture
    // field.
    EXPECT_EQ(registry.subKeyNames(), (QStringList{QStringLiteral("bash"), QStringLiteral("heldpkg"), QStringLiteral("libc6:amd64"),
                                                   QStringLiteral("libc6:i386"), QStringLiteral("nomaint")}));
    EXPECT_TRUE(registry.valueNames().isEmpty());

    // Registry paths ignore case and the leading backslash.
    EXPECT_TRUE(registry.openKey(QStringLiteral("software\\microsoft\\windows\\currentversion\\uninstall")));
    EXPECT_EQ(registry.subKeyNames().size(), 5);
}

TEST_F(UninstallRegistryTest, PackageValues)
{
    DpkgUninstallRegistry registry(m_root.path());
    ASSERT_TRUE(registry.openKey(subKey(QStringLiteral("bash"))));
    EXPECT_EQ(registry.valueNames(),
              (QStringList{QStringLiteral("DisplayName"), QStringLiteral("DisplayVersion"), QStringLiteral("Publisher")}));
    EXPECT_EQ(registry.readString(QStringLiteral("DisplayName")), "bash");
    EXPECT_EQ(registry.readString(QStringLiteral("DisplayVersion")), "5.2.15-2+b2");
    EXPECT_EQ(registry.readString(QStringLiteral("Publisher")), "Fixture Shell Team <shell@example.org>");
    // A value the package does not have reads as an empty string rather than failing.
    EXPECT_EQ(registry.readString(QStringLiteral("ReleaseType")), "");
    EXPECT_TRUE(registry.subKeyNames().isEmpty());

    // Subkey names also ignore case, and DisplayName drops the architecture suffix.
    ASSERT_TRUE(registry.openKey(subKey(QStringLiteral("LIBC6:I386"))));
    EXPECT_EQ(registry.readString(QStringLiteral("DisplayName")), "libc6");

    ASSERT_TRUE(registry.openKey(subKey(QStringLiteral("nomaint"))));
    // Without a Maintainer field there is no Publisher value at all.
    EXPECT_EQ(registry.valueNames(), (QStringList{QStringLiteral("DisplayName"), QStringLiteral("DisplayVersion")}));
    EXPECT_EQ(registry.readString(QStringLiteral("Publisher")), "");
}

TEST_F(UninstallRegistryTest, KeysThatCannotBeOpened)
{
    DpkgUninstallRegistry registry(m_root.path());
    // Each of these fails to open: packages that are not installed, an unknown name, a key nested
    // under a package, and paths outside the uninstall key. After each failure nothing from a
    // previously opened key remains visible.
    for (const QString &key : {subKey(QStringLiteral("oldpkg")), subKey(QStringLiteral("halfpkg")), subKey(QStringLiteral("missing")),
                               subKey(QStringLiteral("bash\\nested")), QStringLiteral("\\SOFTWARE\\Microsoft"),
                               QStringLiteral("\\SOFTWARE\\Other\\Uninstall\\bash")}) {
        EXPECT_FALSE(registry.openKey(key)) << qPrintable(key);
        EXPECT_TRUE(registry.subKeyNames().isEmpty());
        EXPECT_EQ(registry.readString(QStringLiteral("DisplayName")), "");
    }

    // Without a status file, even the uninstall root itself fails to open.
    QTemporaryDir empty;   // no package database
    DpkgUninstallRegistry none(empty.path());
    EXPECT_FALSE(none.openKey(UninstallKeyPath()));
    EXPECT_TRUE(none.subKeyNames().isEmpty());
}

TEST(RegistryError, InvalidDataTypeMessage)
{
    EXPECT_EQ(qm::RegistryError::invalidDataType(QStringLiteral("DisplayVersion")).message(),
              "Invalid data type for 'DisplayVersion'");
}
