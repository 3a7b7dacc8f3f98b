#include "platform/wmi/linuxwmiprovider.h"

#include "platform/wmi/readers.h"

#include <QHash>

namespace qm::linuxwmi {

namespace {

// Every class the scans read. A class without a reader (no Linux source) answers no instance.
const QHash<QString, ClassReader> &ClassTable()
{
    static const QHash<QString, ClassReader> table = {
        {QStringLiteral("Win32_OperatingSystem"), nullptr},
        {QStringLiteral("Win32_Process"), nullptr},
        {QStringLiteral("Win32_BIOS"), nullptr},
        {QStringLiteral("Win32_Processor"), nullptr},
        {QStringLiteral("Win32_CacheMemory"), nullptr},
        {QStringLiteral("Win32_PhysicalMemory"), nullptr},
        {QStringLiteral("Win32_DiskDrive"), nullptr},
        {QStringLiteral("Win32_LogicalDisk"), nullptr},
        {QStringLiteral("Win32_CDROMDrive"), nullptr},
        {QStringLiteral("Win32_FloppyDrive"), nullptr},
        {QStringLiteral("Win32_TapeDrive"), nullptr},
        {QStringLiteral("Win32_BaseBoard"), nullptr},
        {QStringLiteral("Win32_DesktopMonitor"), nullptr},
        {QStringLiteral("Win32_VideoController"), nullptr},
        {QStringLiteral("Win32_SoundDevice"), nullptr},
        {QStringLiteral("Win32_NetworkAdapter"), nullptr},
        {QStringLiteral("Win32_POTSModem"), nullptr},
        {QStringLiteral("Win32_Keyboard"), nullptr},
        {QStringLiteral("Win32_PointingDevice"), nullptr},
        {QStringLiteral("Win32_Printer"), nullptr},
        {QStringLiteral("Win32_Bus"), nullptr},
        {QStringLiteral("Win32_SystemSlot"), nullptr},
        {QStringLiteral("Win32_1394Controller"), nullptr},
        {QStringLiteral("Win32_IDEController"), nullptr},
        {QStringLiteral("Win32_USBController"), nullptr},
        {QStringLiteral("Win32_SCSIController"), nullptr},
        {QStringLiteral("Win32_PCMCIAController"), nullptr},
        {QStringLiteral("Win32_SerialPort"), nullptr},
        {QStringLiteral("Win32_ParallelPort"), nullptr},
        {QStringLiteral("Win32_Battery"), nullptr},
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

    bool query(const QString &, const QString &, const QString &, const QString &className,
               WmiClassData &data, QString &errorText) override
    {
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
    return std::make_shared<linuxwmi::LinuxWmiProvider>(root);
}

} // namespace qm
