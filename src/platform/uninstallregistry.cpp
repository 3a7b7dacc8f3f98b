/*
 * Presents the installed packages of a dpkg status file as the read-only uninstall key that the
 * local scan walks. load parses the file once, on the first openKey that needs it, into a list of
 * packages in file order and an index keyed by lower-case subkey name. openKey then selects either
 * the uninstall key itself, whose subkeys are the packages, or one package subkey, whose values
 * valueNames and readString report. One key is open at a time, and every query answers for the key
 * chosen by the last successful openKey.
 */
#include "platform/uninstallregistry.h"

#include <QFile>

namespace qm {

namespace {

// Appended to m_root, so an empty root reads the system's own database and a test root such as
// /tmp/t reads /tmp/t/var/lib/dpkg/status.
const QString StatusFile = QStringLiteral("/var/lib/dpkg/status");

// The key path without its leading backslash, in lower case (registry paths ignore case).
QString NormalizedKey(const QString &path)
{
    // Trailing backslashes go too, so the uninstall path gives the same key with or without a
    // final backslash; lowering it lets lookups in m_bySubKey ignore case.
    QString key = path.trimmed();
    while (key.startsWith(QLatin1Char('\\')))
        key.remove(0, 1);
    while (key.endsWith(QLatin1Char('\\')))
        key.chop(1);
    return key.toLower();
}

} // namespace

RegistryError::RegistryError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

RegistryError RegistryError::invalidDataType(const QString &valueName)
{
    return RegistryError(QStringLiteral("Invalid data type for '%1'").arg(valueName));
}

QString UninstallKeyPath()
{
    return QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
}

DpkgUninstallRegistry::DpkgUninstallRegistry(const QString &root)
    : m_root{root}
{
}

bool DpkgUninstallRegistry::load()
{
    // m_loaded is set before the file is opened, so an unreadable file is tried once and every
    // later call returns false without reading again.
    if (m_loaded)
        return m_readable;
    m_loaded = true;
    QFile file(m_root + StatusFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_readable = true;

    struct Stanza
    {
        QString package, status, version, maintainer, architecture;
    };
    QList<Stanza> installed;
    Stanza current;
    // finish closes the stanza in current: a package is kept only when the third word of its
    // Status is "installed", so "deinstall ok config-files" is dropped; current is reset either
    // way.
    const auto finish = [&] {
        // Installed whatever is wanted of it: "install ok installed", but also a package on
        // hold ("hold ok installed") or one selected for removal that is still there.
        if (!current.package.isEmpty() && current.status.section(QLatin1Char(' '), 2, 2) == QLatin1String("installed"))
            installed.append(current);
        current = Stanza{};
    };
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A blank line ends a stanza; the call after the loop closes the last one when the file
        // has no final blank line.
        if (line.isEmpty()) {
            finish();
            continue;
        }
        if (line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t')))
            continue;   // continuation of a long field
        const int colon = line.indexOf(QLatin1Char(':'));
        // A line with no colon, or starting with one, names no field and is skipped.
        if (colon <= 0)
            continue;
        const QString field = line.left(colon);
        const QString value = line.mid(colon + 1).trimmed();
        if (field == QLatin1String("Package"))
            current.package = value;
        else if (field == QLatin1String("Status"))
            current.status = value;
        else if (field == QLatin1String("Version"))
            current.version = value;
        else if (field == QLatin1String("Maintainer"))
            current.maintainer = value;
        else if (field == QLatin1String("Architecture"))
            current.architecture = value;
    }
    finish();

    // A package installed for two architectures is one subkey per architecture.
    QHash<QString, int> counts;
    for (const Stanza &stanza : installed)
        ++counts[stanza.package];
    for (const Stanza &stanza : installed) {
        QString subKey = stanza.package;
        // Example: libc6 installed for amd64 and i386 gives the subkeys libc6:amd64 and
        // libc6:i386, while a package present once keeps its bare name.
        if (counts.value(stanza.package) > 1 && !stanza.architecture.isEmpty())
            subKey += QLatin1Char(':') + stanza.architecture;
        // A subkey seen before, case ignored, keeps its first stanza, so each subkey maps to one
        // package.
        if (m_bySubKey.contains(subKey.toLower()))
            continue;
        m_bySubKey.insert(subKey.toLower(), m_packages.size());
        m_packages.append(Package{subKey, stanza.package, stanza.version, stanza.maintainer});
    }
    return true;
}

bool DpkgUninstallRegistry::openKey(const QString &absolutePath)
{
    // Closing first means a failed open leaves no key open, not the previous one.
    closeKey();
    const QString key = NormalizedKey(absolutePath);
    const QString uninstall = NormalizedKey(UninstallKeyPath());
    if (key == uninstall) {
        if (!load())
            return false;
        m_open = OpenKey::Uninstall;
        return true;
    }
    if (!key.startsWith(uninstall + QLatin1Char('\\')))
        return false;
    // A path more than one level below the uninstall key still has a backslash here and is
    // refused.
    const QString subKey = key.mid(uninstall.size() + 1);
    if (subKey.contains(QLatin1Char('\\')) || !load())
        return false;
    const auto found = m_bySubKey.constFind(subKey);
    if (found == m_bySubKey.cend())
        return false;
    m_open = OpenKey::Package;
    m_package = *found;
    return true;
}

void DpkgUninstallRegistry::closeKey()
{
    m_open = OpenKey::None;
    m_package = -1;
}

QStringList DpkgUninstallRegistry::subKeyNames() const
{
    QStringList names;
    if (m_open == OpenKey::Uninstall) {
        names.reserve(m_packages.size());
        for (const Package &package : m_packages)
            names.append(package.subKey);
    }
    return names;
}

QStringList DpkgUninstallRegistry::valueNames() const
{
    if (m_open != OpenKey::Package)
        return {};
    const Package &package = m_packages.at(m_package);
    QStringList names{QStringLiteral("DisplayName")};
    if (!package.version.isEmpty())
        names.append(QStringLiteral("DisplayVersion"));
    if (!package.maintainer.isEmpty())
        names.append(QStringLiteral("Publisher"));
    return names;
}

QString DpkgUninstallRegistry::readString(const QString &valueName) const
{
    if (m_open != OpenKey::Package)
        return QString();
    const Package &package = m_packages.at(m_package);
    // Value names ignore case, as in the registry.
    if (valueName.compare(QLatin1String("DisplayName"), Qt::CaseInsensitive) == 0)
        return package.name;
    if (valueName.compare(QLatin1String("DisplayVersion"), Qt::CaseInsensitive) == 0)
        return package.version;
    if (valueName.compare(QLatin1String("Publisher"), Qt::CaseInsensitive) == 0)
        return package.maintainer;
    return QString();
}

std::unique_ptr<UninstallRegistry> CreateUninstallRegistry()
{
    return std::make_unique<DpkgUninstallRegistry>();
}

} // namespace qm
