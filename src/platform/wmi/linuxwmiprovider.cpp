/*
 * Maps WMI class names to reader functions and serves queries through a provider rooted at a
 * folder. The static class table is the single list of known classes. An entry with a null reader
 * marks a class that is known but yields no instances. LinuxWmiProvider::query checks the name
 * against the table and then runs the class's reader over its SysRoot. CreateLinuxWmiProvider is
 * the public entry point that wraps this provider behind WmiProvider.
 */
#include "platform/wmi/linuxwmiprovider.h"

#include "platform/wmi/readers.h"

#include <QHash>

namespace qm::linuxwmi {

namespace {

// Every class the scans read. A class without a reader (no Linux source) answers no instance.
const QHash<QString, ClassReader> &ClassTable()
{
    // A function-local static is built once, on first use. The language guarantees that this
    // initialisation is thread-safe, so concurrent first queries are fine.
    static const QHash<QString, ClassReader> table = {
        {QStringLiteral("Win32_OperatingSystem"), ReadWin32_OperatingSystem},
        {QStringLiteral("Win32_Process"), ReadWin32_Process},
        {QStringLiteral("Win32_BIOS"), ReadWin32_BIOS},
        {QStringLiteral("Win32_Processor"), ReadWin32_Processor},
        {QStringLiteral("Win32_CacheMemory"), ReadWin32_CacheMemory},
        {QStringLiteral("Win32_PhysicalMemory"), ReadWin32_PhysicalMemory},
        {QStringLiteral("Win32_DiskDrive"), ReadWin32_DiskDrive},
        {QStringLiteral("Win32_LogicalDisk"), ReadWin32_LogicalDisk},
        {QStringLiteral("Win32_CDROMDrive"), ReadWin32_CDROMDrive},
        {QStringLiteral("Win32_FloppyDrive"), ReadWin32_FloppyDrive},
        {QStringLiteral("Win32_TapeDrive"), ReadWin32_TapeDrive},
        {QStringLiteral("Win32_BaseBoard"), ReadWin32_BaseBoard},
        {QStringLiteral("Win32_DesktopMonitor"), ReadWin32_DesktopMonitor},
        {QStringLiteral("Win32_VideoController"), ReadWin32_VideoController},
        {QStringLiteral("Win32_SoundDevice"), ReadWin32_SoundDevice},
        {QStringLiteral("Win32_NetworkAdapter"), ReadWin32_NetworkAdapter},
        {QStringLiteral("Win32_POTSModem"), nullptr},
        {QStringLiteral("Win32_Keyboard"), ReadWin32_Keyboard},
        {QStringLiteral("Win32_PointingDevice"), ReadWin32_PointingDevice},
        {QStringLiteral("Win32_Printer"), ReadWin32_Printer},
        {QStringLiteral("Win32_Bus"), ReadWin32_Bus},
        {QStringLiteral("Win32_SystemSlot"), ReadWin32_SystemSlot},
        {QStringLiteral("Win32_1394Controller"), ReadWin32_1394Controller},
        {QStringLiteral("Win32_IDEController"), ReadWin32_IDEController},
        {QStringLiteral("Win32_USBController"), ReadWin32_USBController},
        {QStringLiteral("Win32_SCSIController"), ReadWin32_SCSIController},
        {QStringLiteral("Win32_PCMCIAController"), ReadWin32_PCMCIAController},
        {QStringLiteral("Win32_SerialPort"), ReadWin32_SerialPort},
        {QStringLiteral("Win32_ParallelPort"), ReadWin32_ParallelPort},
        {QStringLiteral("Win32_Battery"), ReadWin32_Battery},
    };
    return table;
}

class LinuxWmiProvider : public WmiProvider
{
public:
    explicit LinuxWmiProvider(const QString &root)
        : m_root{root}
    {
    }

    // The first four arguments are not used; only the class name selects what is read.
    bool query(const QString &, const QString &, const QString &, const QString &className,
               WmiClassData &data, QString &errorText) override
    {
        // Unknown names fail with an error text. Known names always succeed, possibly with no
        // instances.
        if (!IsKnownClass(className)) {
            errorText = QStringLiteral("Invalid class ") + className;
            return false;
        }
        if (ClassReader reader = FindClassReader(className))
            data = reader(m_root);
        else
            data = WmiClassData{};
        return true;
    }

private:
    SysRoot m_root;
};

} // namespace

ClassReader FindClassReader(const QString &className)
{
    // Gives nullptr both for unknown names and for known classes without a reader. IsKnownClass
    // tells those two cases apart.
    return ClassTable().value(className, nullptr);
}

bool IsKnownClass(const QString &className)
{
    return ClassTable().contains(className);
}

} // namespace qm::linuxwmi

namespace qm {

std::shared_ptr<WmiProvider> CreateLinuxWmiProvider(const QString &root)
{
    // An empty root reads the real system; any other root is prefixed to every source path.
    return std::make_shared<linuxwmi::LinuxWmiProvider>(root);
}

} // namespace qm
