/*
 * Builds Win32_SerialPort instances from the tty class folder, which is listed once and walked
 * twice: first the ttyS UARTs, then the ttyUSB and ttyACM adapters, so all UARTs come before all
 * USB ports. A UART's type comes from its sysfs type file, or from the serial port probe of its
 * device node when that file can't be read. Type 0 ports and ports the probe can't read are
 * skipped. PortInstance sets the values every port shares, while only UARTs get capability codes,
 * feature flags and a maximum baud rate; both kinds add a PNP device id when one is found.
 */
#include "platform/wmi/devicecommon.h"
#include "platform/wmi/readers.h"
#include "platform/wmi/serialportprobe.h"
#include "platform/wmi/sysfs.h"

#include <QRegularExpression>

namespace qm::linuxwmi {

namespace {

// The kernel's UART types and the WMI capability codes they stand for.
constexpr int UartNone = 0, Uart8250 = 1, Uart16450 = 2, Uart16550 = 3, Uart16550A = 4;
constexpr int CapabilityOther = 1, CapabilityXtAt = 3, Capability16450 = 4, Capability16550 = 5, Capability16550A = 6;

void SetUartCapability(QVariantHash &instance, int uartType)
{
    int code = CapabilityOther;
    QString text = QStringLiteral("Other");
    // Any type without a case, such as 5, keeps CapabilityOther and the text 'Other'. Both values
    // are stored as one-element lists.
    switch (uartType) {
    case Uart8250:
        code = CapabilityXtAt;
        text = QStringLiteral("XT/AT Compatible");
        break;
    case Uart16450:
        code = Capability16450;
        text = QStringLiteral("16450 Compatible");
        break;
    case Uart16550:
        code = Capability16550;
        text = QStringLiteral("16550 Compatible");
        break;
    case Uart16550A:
        code = Capability16550A;
        text = QStringLiteral("16550A Compatible");
        break;
    default:
        break;
    }
    instance.insert(QStringLiteral("Capabilities"), QVariantList{code});
    instance.insert(QStringLiteral("CapabilityDescriptions"), QStringList{text});
}

// What the standard serial port driver offers on a UART: every setting can be changed, and
// every handshake and time-out is supported but the 16-bit mode.
void SetUartFeatures(QVariantHash &instance)
{
    for (const char *name : {"SettableBaudRate", "SettableDataBits", "SettableFlowControl", "SettableParity",
                             "SettableParityCheck", "SettableRLSD", "SettableStopBits", "SupportsDTRDSR",
                             "SupportsElapsedTimeouts", "SupportsIntTimeouts", "SupportsParityCheck", "SupportsRLSD",
                             "SupportsRTSCTS", "SupportsSpecialCharacters", "SupportsXOnXOff", "SupportsXOnXOffSet"})
        instance.insert(QLatin1String(name), true);
    instance.insert(QStringLiteral("Supports16BitMode"), false);
}

QVariantHash PortInstance(const QString &className, const QString &name, const QString &description)
{
    QVariantHash instance;
    SetDeviceValues(instance, className);
    instance.insert(QStringLiteral("Binary"), true);
    // Caption and Name combine both texts, for example 'Communications Port (ttyS0)', while
    // DeviceID is the bare tty name.
    instance.insert(QStringLiteral("Caption"), QStringLiteral("%1 (%2)").arg(description, name));
    instance.insert(QStringLiteral("Name"), QStringLiteral("%1 (%2)").arg(description, name));
    instance.insert(QStringLiteral("Description"), description);
    instance.insert(QStringLiteral("DeviceID"), name);
    instance.insert(QStringLiteral("OSAutoDiscovered"), true);
    instance.insert(QStringLiteral("ProviderType"), QStringLiteral("RS232 Serial Port"));
    return instance;
}

} // namespace

// The serial ports: the UARTs the kernel found (ttyS<N> with a UART type; the kernel keeps a
// ttyS node for every possible port), then USB serial adapters and modems (ttyUSB<N>, ttyACM<N>).
WmiClassData ReadWin32_SerialPort(const SysRoot &root)
{
    const QString className = QStringLiteral("Win32_SerialPort");
    WmiClassData data;
    data.properties = QStringList{
        QStringLiteral("Availability"), QStringLiteral("Binary"), QStringLiteral("Capabilities"),
        QStringLiteral("CapabilityDescriptions"), QStringLiteral("Caption"), QStringLiteral("ConfigManagerErrorCode"),
        QStringLiteral("CreationClassName"), QStringLiteral("Description"), QStringLiteral("DeviceID"),
        QStringLiteral("MaxBaudRate"), QStringLiteral("Name"), QStringLiteral("OSAutoDiscovered"),
        QStringLiteral("PNPDeviceID"), QStringLiteral("ProviderType"), QStringLiteral("SettableBaudRate"),
        QStringLiteral("SettableDataBits"), QStringLiteral("SettableFlowControl"), QStringLiteral("SettableParity"),
        QStringLiteral("SettableParityCheck"), QStringLiteral("SettableRLSD"), QStringLiteral("SettableStopBits"),
        QStringLiteral("Status"), QStringLiteral("StatusInfo"), QStringLiteral("Supports16BitMode"),
        QStringLiteral("SupportsDTRDSR"), QStringLiteral("SupportsElapsedTimeouts"), QStringLiteral("SupportsIntTimeouts"),
        QStringLiteral("SupportsParityCheck"), QStringLiteral("SupportsRLSD"), QStringLiteral("SupportsRTSCTS"),
        QStringLiteral("SupportsSpecialCharacters"), QStringLiteral("SupportsXOnXOff"), QStringLiteral("SupportsXOnXOffSet"),
        QStringLiteral("SystemCreationClassName"), QStringLiteral("SystemName")};
    // The patterns are anchored, so uartName matches ttyS12 but not ttyS0a or ttyUSB0, and usbName
    // captures USB or ACM to pick the description.
    static const QRegularExpression uartName(QStringLiteral("^ttyS\\d+$"));
    static const QRegularExpression usbName(QStringLiteral("^tty(USB|ACM)\\d+$"));
    const QStringList names = ListSysDir(root, QStringLiteral("/sys/class/tty"));

    for (const QString &name : names) {
        if (!uartName.match(name).hasMatch())
            continue;
        const QString folder = QStringLiteral("/sys/class/tty/") + name;
        bool typeOk = false;
        int type = ReadSysText(root, folder + QStringLiteral("/type")).toInt(&typeOk);
        bool clockOk = false;
        const qint64 clock = ReadSysText(root, folder + QStringLiteral("/uartclk")).toLongLong(&clockOk);
        // The base rate is the UART clock divided by 16, so 1843200 Hz gives 115200; an unreadable
        // clock gives 0.
        qint64 baudBase = clockOk ? clock / 16 : 0;
        // Without a readable type, the probe opens the device node under the root. A failed probe
        // skips the port, and the probe's baud base is used only when uartclk gave none.
        if (!typeOk) {
            const std::optional<SerialPortInfo> info = CurrentSerialPortProbe()->probe(root.path(QStringLiteral("/dev/") + name));
            if (!info)
                continue;
            type = info->type;
            if (baudBase <= 0)
                baudBase = info->baudBase;
        }
        // Type 0 marks a ttyS node with no UART behind it, so it produces no instance.
        if (type == UartNone)
            continue;
        QVariantHash instance = PortInstance(className, name, QStringLiteral("Communications Port"));
        SetUartCapability(instance, type);
        SetUartFeatures(instance);
        if (baudBase > 0)
            instance.insert(QStringLiteral("MaxBaudRate"), baudBase);
        // The ACPI PNP id is looked up through the tty's device link; an empty result leaves
        // PNPDeviceID out.
        const QString pnp = AcpiPnpDeviceId(root, folder + QStringLiteral("/device"));
        if (!pnp.isEmpty())
            instance.insert(QStringLiteral("PNPDeviceID"), pnp);
        data.instances.append(instance);
    }

    for (const QString &name : names) {
        const QRegularExpressionMatch match = usbName.match(name);
        if (!match.hasMatch())
            continue;
        // ACM devices are described as 'USB Serial Device' and other adapters as 'USB Serial
        // Port'. Neither kind gets capabilities, feature flags or MaxBaudRate.
        const bool acm = match.captured(1) == QLatin1String("ACM");
        QVariantHash instance = PortInstance(className, name, acm ? QStringLiteral("USB Serial Device") : QStringLiteral("USB Serial Port"));
        const QString pnp = UsbPnpDeviceIdOf(root, QStringLiteral("/sys/class/tty/") + name + QStringLiteral("/device"));
        if (!pnp.isEmpty())
            instance.insert(QStringLiteral("PNPDeviceID"), pnp);
        data.instances.append(instance);
    }
    return data;
}

} // namespace qm::linuxwmi
