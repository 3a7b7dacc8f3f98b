#pragma once

// Registry string values, kept in INI files under the XDG configuration folders: a key
// "Software\<vendor>\<product>\<section>" is the section [<section>] of the file
// "<vendor>/<product>.ini" below the root's folder. HKEY_CURRENT_USER is $XDG_CONFIG_HOME
// (default ~/.config), HKEY_LOCAL_MACHINE is /etc/xdg.

#include <QString>

namespace qm {

enum class RegistryRoot { CurrentUser, LocalMachine };

// The folder that stands for a registry root.
QString RegistryRootFolder(RegistryRoot root);

// The INI file and section that hold a key below a root folder; false when the key names no
// file (fewer than two parts after "Software", or an empty, "." or ".." part).
bool RegistryKeyLocation(const QString &rootFolder, const QString &key, QString &filePath, QString &section);

// Reads a string value. A missing file, section or value reads as an empty text and counts as
// success; false when the key is malformed or its file exists but cannot be read.
bool ReadRegistryString(const QString &rootFolder, const QString &key, const QString &valueName, QString &value);

} // namespace qm
