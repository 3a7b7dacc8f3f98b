#pragma once

// The class readers of the Linux WMI provider, one source file each (win32_<class>.cpp).

#include "platform/wmi/linuxwmiprovider.h"

namespace qm::linuxwmi {

} // namespace qm::linuxwmi
