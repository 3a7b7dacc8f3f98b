#include "platform/wmi/devicecommon.h"
#include "platform/wmi/readers.h"
#include "platform/wmi/sysfs.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <tuple>

namespace qm::linuxwmi {

// The parallel ports of the parport driver, with the transfer modes the port supports
// (/proc/sys/dev/parport/parport<N>/modes) as WMI capability codes.
WmiClassData ReadWin32_ParallelPort(const SysRoot &root)
{
    const QString className = QStringLiteral("Win32_ParallelPort");
    WmiClassData data;
    data.properties = QStringList{
        QStringLiteral("Availability"), QStringLiteral("Capabilities"), QStringLiteral("CapabilityDescriptions"),
        QStringLiteral("Caption"), QStringLiteral("ConfigManagerErrorCode"), QStringLiteral("CreationClassName"),
        QStringLiteral("Description"), QStringLiteral("DeviceID"), QStringLiteral("DMASupport"), QStringLiteral("Name"),
        QStringLiteral("OSAutoDiscovered"), QStringLiteral("PNPDeviceID"), QStringLiteral("Status"),
        QStringLiteral("StatusInfo"), QStringLiteral("SystemCreationClassName"), QStringLiteral("SystemName")};
    // Transfer modes in the order of their WMI codes: 2 XT/AT, 3 PS/2 (bidirectional), 4 ECP, 5 EPP.
    static const QList<std::tuple<QString, int, QString>> modes = {
        {QStringLiteral("PCSPP"), 2, QStringLiteral("XT/AT Compatible")},
        {QStringLiteral("TRISTATE"), 3, QStringLiteral("PS/2 Compatible")},
        {QStringLiteral("ECP"), 4, QStringLiteral("ECP")},
        {QStringLiteral("EPP"), 5, QStringLiteral("EPP")},
    };
    static const QRegularExpression portName(QStringLiteral("^parport\\d+$"));
    QStringList names;
    for (const QString &folder : {QStringLiteral("/proc/sys/dev/parport"), QStringLiteral("/sys/bus/parport/devices")}) {
        for (const QString &name : ListSysDir(root, folder)) {
            if (portName.match(name).hasMatch() && !names.contains(name))
                names.append(name);
        }
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.mid(7).toInt() < b.mid(7).toInt();
    });
    for (const QString &name : names) {
        const QString procFolder = QStringLiteral("/proc/sys/dev/parport/") + name;
        QVariantHash instance;
        SetDeviceValues(instance, className);
        const QString caption = QStringLiteral("Printer Port (%1)").arg(name);
        instance.insert(QStringLiteral("Caption"), caption);
        instance.insert(QStringLiteral("Name"), caption);
        instance.insert(QStringLiteral("Description"), QStringLiteral("Printer Port"));
        instance.insert(QStringLiteral("DeviceID"), name);
        instance.insert(QStringLiteral("OSAutoDiscovered"), true);

        bool modesOk = false;
        const QSet<QString> supported = [&] {
            const QStringList list = ReadSysText(root, procFolder + QStringLiteral("/modes"), &modesOk).split(QLatin1Char(','));
            return QSet<QString>(list.begin(), list.end());
        }();
        if (modesOk) {
            QVariantList codes;
            QStringList texts;
            for (const auto &[mode, code, text] : modes) {
                if (supported.contains(mode)) {
                    codes.append(code);
                    texts.append(text);
                }
            }
            if (!codes.isEmpty()) {
                instance.insert(QStringLiteral("Capabilities"), codes);
                instance.insert(QStringLiteral("CapabilityDescriptions"), texts);
            }
        }
        bool dmaOk = false;
        const int dma = ReadSysText(root, procFolder + QStringLiteral("/dma")).toInt(&dmaOk);
        if (dmaOk)
            instance.insert(QStringLiteral("DMASupport"), dma >= 0);

        // The port's own device sits below the firmware device (a PNP0400 one on a PC).
        const QString portFolder = QFileInfo(root.path(QStringLiteral("/sys/bus/parport/devices/") + name)).canonicalFilePath();
        if (!portFolder.isEmpty()) {
            const QString pnp = AcpiPnpDeviceId(SysRoot{}, QFileInfo(portFolder).path());
            if (!pnp.isEmpty())
                instance.insert(QStringLiteral("PNPDeviceID"), pnp);
        }
        data.instances.append(instance);
    }
    return data;
}

} // namespace qm::linuxwmi
