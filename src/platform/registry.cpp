/*
 * Maps registry keys onto INI files below an XDG configuration folder. RegistryKeyLocation splits
 * the backslash-separated key into a file path and a section, and ReadRegistryString loads that
 * file through ProfileIniFile and reads one value from the section.
 */
#include "platform/registry.h"

#include "platform/host.h"
#include "platform/inifile.h"

#include <QDir>
#include <QStringList>

namespace qm {

QString RegistryRootFolder(RegistryRoot root)
{
    if (root == RegistryRoot::LocalMachine)
        return QStringLiteral("/etc/xdg");
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules say.
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configHome.isEmpty() && QDir::isAbsolutePath(configHome))
        return configHome;
    return CurrentUserHomeFolder() + QLatin1String("/.config");
}

bool RegistryKeyLocation(const QString &rootFolder, const QString &key, QString &filePath, QString &section)
{
    // Empty parts from doubled or outer backslashes are dropped, so they never produce empty
    // folder names.
    QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    // Example: "Software\Vendor\Product\Options" gives section "Options" and file
    // "<root>/Vendor/Product.ini"; "Software\Vendor" leaves one part and fails.
    if (parts.size() < 2)
        return false;
    for (const QString &part : parts) {
        // Refusing these parts keeps every part a single folder name below the root.
        if (part == QLatin1String(".") || part == QLatin1String("..") || part.contains(QLatin1Char('/')))
            return false;
    }
    section = parts.takeLast();
    filePath = rootFolder + QLatin1Char('/') + parts.join(QLatin1Char('/')) + QLatin1String(".ini");
    return true;
}

bool ReadRegistryString(const QString &rootFolder, const QString &key, const QString &valueName, QString &value)
{
    value.clear();
    QString filePath;
    QString section;
    if (!RegistryKeyLocation(rootFolder, key, filePath, section))
        return false;
    ProfileIniFile file;
    // Per load(), a missing file reads as empty, so only an existing but unreadable file fails
    // here.
    if (!file.load(filePath))
        return false;
    value = file.readString(section, valueName, QString());
    return true;
}

} // namespace qm
