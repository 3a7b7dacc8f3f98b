#pragma once

// The uninstall key of this machine's registry (UninstallKeyPath() under
// HKEY_LOCAL_MACHINE), which the local scan reads for the installed software. On Linux it is
// a read-only view over the package database: each installed package of
// /var/lib/dpkg/status is one subkey with the text values DisplayName (the package),
// DisplayVersion (its version) and Publisher (its maintainer).

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace qm {

// A registry read that failed, with the registry's message ("Invalid data type for
// 'DisplayVersion'").
class RegistryError : public std::runtime_error
{
public:
    explicit RegistryError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
    // The failure of reading a value of another type than text.
    static RegistryError invalidDataType(const QString &valueName);
};

// The registry operations of the local scan, one open key at a time.
class UninstallRegistry
{
public:
    virtual ~UninstallRegistry() = default;
    // Opens a key of HKEY_LOCAL_MACHINE by its absolute path without creating it; false
    // when the key does not exist or cannot be read.
    virtual bool openKey(const QString &absolutePath) = 0;
    virtual void closeKey() = 0;
    // The names of the open key's subkeys, in enumeration order; empty without an open key.
    virtual QStringList subKeyNames() const = 0;
    // The names of the open key's values.
    virtual QStringList valueNames() const = 0;
    // A text value of the open key; empty when absent. Throws RegistryError for a value of
    // another type.
    virtual QString readString(const QString &valueName) const = 0;
};

// "\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall"
QString UninstallKeyPath();

// The view over the package database below a root folder ("" for the real system).
class DpkgUninstallRegistry : public UninstallRegistry
{
public:
    explicit DpkgUninstallRegistry(const QString &root = QString());

    bool openKey(const QString &absolutePath) override;
    void closeKey() override;
    QStringList subKeyNames() const override;
    QStringList valueNames() const override;
    QString readString(const QString &valueName) const override;

private:
    struct Package
    {
        QString subKey;
        QString name;
        QString version;
        QString maintainer;
    };

    bool load();

    QString m_root;
    bool m_loaded = false;
    bool m_readable = false;
    QList<Package> m_packages;                 // installed packages in database order
    QHash<QString, qsizetype> m_bySubKey;      // lower-case subkey name -> package
    enum class OpenKey { None, Uninstall, Package } m_open = OpenKey::None;
    qsizetype m_package = -1;
};

// The registry of this machine (the package database of the real system).
std::unique_ptr<UninstallRegistry> CreateUninstallRegistry();

} // namespace qm
