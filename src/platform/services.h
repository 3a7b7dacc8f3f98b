#pragma once

// The drivers of this machine: its kernel modules. The root folder parameter places /proc and
// /lib (tests pass a fixture folder; "/" or empty is the real system).

#include <QString>
#include <QStringList>

namespace qm {

// Appends the names of the loaded modules of <root>/proc/modules, in file order; false when
// the file cannot be read.
bool ReadLoadedKernelModules(const QString &rootFolder, QStringList &names);
// Appends the names of the built-in modules of <root>/lib/modules/<release>/modules.builtin
// (file names without folder and ".ko"), in file order; false when the file cannot be read.
bool ReadBuiltinKernelModules(const QString &rootFolder, const QString &kernelRelease, QStringList &names);
// The release of the running kernel (uname).
QString KernelRelease();

// The driver list: the loaded modules; on a machine without <root>/proc/modules (a kernel
// without loadable modules), the built-in modules of the release instead. False (nothing
// appended) when neither file can be read.
bool ListKernelDrivers(const QString &rootFolder, const QString &kernelRelease, QStringList &names);

} // namespace qm
