#include "platform/wmi/devicecommon.h"
#include "platform/wmi/readers.h"
#include "platform/wmi/sysfs.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace qm::linuxwmi {

namespace {

// WMI codes of BusType.
constexpr int BusInternal = 0, BusPci = 5, BusPcmcia = 8, BusPnp = 15;

// The numbers of the PCI buses: one per bus the kernel made (/sys/class/pci_bus, which also
// holds the empty buses behind bridges), else the buses the devices sit on. A bus of another
// PCI domain than 0 counts on from domain * 256.
QList<int> PciBusNumbers(const SysRoot &root)
{
    static const QRegularExpression busName(QStringLiteral("^([0-9a-fA-F]{4,8}):([0-9a-fA-F]{2})(?::[0-9a-fA-F]{2}\\.[0-7])?$"));
    QStringList names = ListSysDir(root, QStringLiteral("/sys/class/pci_bus"));
    if (names.isEmpty())
        names = ListSysDir(root, QStringLiteral("/sys/bus/pci/devices"));
    QSet<int> numbers;
    for (const QString &name : names) {
        const QRegularExpressionMatch match = busName.match(name);
        if (match.hasMatch())
            numbers.insert(int(match.captured(1).toUInt(nullptr, 16) * 256 + match.captured(2).toUInt(nullptr, 16)));
    }
    QList<int> sorted(numbers.begin(), numbers.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

// The buses of this machine: the ACPI bus, each PCI bus, the PNP bus and the PCMCIA bus, as
// far as the kernel has them.
WmiClassData ReadWin32_Bus(const SysRoot &root)
{
    const QString className = QStringLiteral("Win32_Bus");
    WmiClassData data;
    data.properties = QStringList{
        QStringLiteral("BusNum"), QStringLiteral("BusType"), QStringLiteral("Caption"),
        QStringLiteral("CreationClassName"), QStringLiteral("Description"), QStringLiteral("DeviceID"),
        QStringLiteral("Name"), QStringLiteral("SystemCreationClassName"), QStringLiteral("SystemName")};
    const auto add = [&](const QString &prefix, int type, int number) {
        QVariantHash instance;
        SetSystemValues(instance, className);
        instance.insert(QStringLiteral("BusNum"), number);
        instance.insert(QStringLiteral("BusType"), type);
        instance.insert(QStringLiteral("Caption"), QStringLiteral("Bus"));
        instance.insert(QStringLiteral("Description"), QStringLiteral("Bus"));
        instance.insert(QStringLiteral("Name"), QStringLiteral("Bus"));
        instance.insert(QStringLiteral("DeviceID"), prefix + QStringLiteral("_BUS_") + QString::number(number));
        data.instances.append(instance);
    };
    if (SysPathExists(root, QStringLiteral("/sys/bus/acpi")))
        add(QStringLiteral("ACPIBus"), BusInternal, 0);
    for (int number : PciBusNumbers(root))
        add(QStringLiteral("PCI"), BusPci, number);
    if (!ListSysDir(root, QStringLiteral("/sys/bus/pnp/devices")).isEmpty())
        add(QStringLiteral("PNP"), BusPnp, 0);
    if (!ListSysDir(root, QStringLiteral("/sys/class/pcmcia_socket")).isEmpty())
        add(QStringLiteral("PCMCIA"), BusPcmcia, 0);
    return data;
}

} // namespace qm::linuxwmi
