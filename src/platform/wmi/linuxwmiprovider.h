#pragma once

// The WMI provider of this machine: each Win32 class is one reader over /proc, /sys, /etc
// and the other Linux sources, all read below a root folder so that tests run the readers
// on a small fake tree.

#include "platform/wmi.h"

#include <QString>

namespace qm::linuxwmi {

// The root folder below which every source is read ("" for the real system).
struct SysRoot
{
    QString root;
    QString path(const QString &absolute) const { return root + absolute; }
};

using ClassReader = WmiClassData (*)(const SysRoot &root);

// The reader of a class, or nullptr for a class this machine cannot answer.
ClassReader FindClassReader(const QString &className);
// Whether a name is one of the WMI classes the scans read.
bool IsKnownClass(const QString &className);

} // namespace qm::linuxwmi
