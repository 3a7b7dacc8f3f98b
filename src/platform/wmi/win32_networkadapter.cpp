// Win32_NetworkAdapter: every network interface of /sys/class/net. Interfaces on a device
// (PCI, USB, virtio) are physical adapters with a connection status; virtual ones (loopback,
// bridges, tunnels) have none, so the views, which list connected adapters, leave them out.

#include "platform/wmi/devicecommon.h"
#include "platform/wmi/hostcalls.h"
#include "platform/wmi/procinfo.h"
#include "platform/wmi/readers.h"
#include "platform/wmi/sysdevices.h"
#include "platform/wmi/sysfs.h"

namespace qm::linuxwmi {

namespace {

// Ends in '/' so an interface name can be appended directly.
const QString NetRoot = QStringLiteral("/sys/class/net/");

// ARPHRD types of /sys/class/net/<if>/type.
constexpr int TypeEthernet = 1;
constexpr int TypeIeee1394 = 24;
constexpr int TypePpp = 512;
constexpr int TypeLoopback = 772;
// The flags file is parsed as hex, and only this bit is tested.
constexpr unsigned FlagUp = 0x1;   // IFF_UP

// WMI connection status codes.
constexpr int StatusDisconnected = 0;
constexpr int StatusConnected = 2;
constexpr int StatusHardwareNotPresent = 4;
constexpr int StatusMediaDisconnected = 7;
constexpr int StatusAuthenticating = 8;

// The connection status of a physical adapter from its operational state.
int ConnectionStatus(const QString &operState, bool adminUp, bool carrier)
{
    // The checks run in order. "notpresent" wins even when the interface is down. Then
    // administratively down always means disconnected, whatever the carrier says.
    if (operState == QLatin1String("notpresent"))
        return StatusHardwareNotPresent;
    if (!adminUp)
        return StatusDisconnected;
    // "unknown" with carrier "1" counts as connected. Any other state, such as "down" or
    // "lowerlayerdown", falls through to media disconnected.
    if (operState == QLatin1String("up") || (operState == QLatin1String("unknown") && carrier))
        return StatusConnected;
    if (operState == QLatin1String("dormant"))
        return StatusAuthenticating;
    return StatusMediaDisconnected;
}

// The name of a virtual interface's kind ("Loopback", "Bridge", "Virtual").
QString VirtualKind(const SysRoot &root, const QString &folder, int type)
{
    // Loopback is known from the type alone. Every other virtual interface takes its kind from
    // DEVTYPE in uevent.
    if (type == TypeLoopback)
        return QStringLiteral("Loopback");
    const QHash<QString, QString> uevent = ParseKeyValueLines(ReadSysLines(root, folder + QStringLiteral("/uevent")), QLatin1Char('='));
    QString kind = uevent.value(QStringLiteral("DEVTYPE"));
    if (kind.isEmpty())
        return QStringLiteral("Virtual");
    // kind is not empty here, so indexing 0 is valid. "bridge" becomes "Bridge" and "vlan" becomes
    // "Vlan".
    kind[0] = kind.at(0).toUpper();
    return kind;
}

} // namespace

// Builds one instance for every folder of NetRoot that has a numeric type. Properties that could
// not be read are left out rather than set to defaults.
WmiClassData ReadWin32_NetworkAdapter(const SysRoot &root)
{
    // Fetched once, because every instance uses the same boot time and time zone.
    const std::shared_ptr<const HostCalls> host = Host();
    const std::optional<qint64> bootTime = BootTimeSeconds(root);
    const QTimeZone zone = host->now().timeZone();

    WmiClassData data;
    data.properties = QStringList{
        QStringLiteral("AdapterType"), QStringLiteral("AdapterTypeID"), QStringLiteral("Availability"),
        QStringLiteral("Caption"), QStringLiteral("ConfigManagerErrorCode"), QStringLiteral("ConfigManagerUserConfig"),
        QStringLiteral("CreationClassName"), QStringLiteral("Description"), QStringLiteral("DeviceID"),
        QStringLiteral("Index"), QStringLiteral("Installed"), QStringLiteral("InterfaceIndex"),
        QStringLiteral("MACAddress"), QStringLiteral("Manufacturer"), QStringLiteral("Name"),
        QStringLiteral("NetConnectionID"), QStringLiteral("NetConnectionStatus"), QStringLiteral("NetEnabled"),
        QStringLiteral("PhysicalAdapter"), QStringLiteral("PNPDeviceID"), QStringLiteral("PowerManagementSupported"),
        QStringLiteral("ProductName"), QStringLiteral("ServiceName"), QStringLiteral("Speed"),
        QStringLiteral("SystemCreationClassName"), QStringLiteral("SystemName"), QStringLiteral("TimeOfLastReset"),
    };

    for (const QString &interface : ListSysDir(root, NetRoot)) {
        const QString folder = NetRoot + interface;
        bool typeOk = false;
        // Entries with no numeric type file are skipped.
        const int type = ReadSysText(root, folder + QStringLiteral("/type")).toInt(&typeOk);
        if (!typeOk)
            continue;   // not an interface folder
        const QString device = folder + QStringLiteral("/device");
        // physical is true exactly when the device link exists. It decides which properties are
        // filled and how the name is found.
        const bool physical = SysPathExists(root, device);
        // A flags value that fails to parse yields 0, which reads as administratively down.
        const bool adminUp = ReadSysText(root, folder + QStringLiteral("/flags")).toUInt(nullptr, 16) & FlagUp;
        // An unreadable ifindex gives 0, and that value is then used for all three index
        // properties.
        const int index = ReadSysText(root, folder + QStringLiteral("/ifindex")).toInt();

        QVariantHash adapter;
        SetSystemValues(adapter, QStringLiteral("Win32_NetworkAdapter"));
        adapter.insert(QStringLiteral("NetConnectionID"), interface);
        adapter.insert(QStringLiteral("DeviceID"), QString::number(index));
        adapter.insert(QStringLiteral("Index"), index);
        adapter.insert(QStringLiteral("InterfaceIndex"), index);
        adapter.insert(QStringLiteral("Installed"), true);
        adapter.insert(QStringLiteral("NetEnabled"), adminUp);
        adapter.insert(QStringLiteral("PhysicalAdapter"), physical);
        adapter.insert(QStringLiteral("Availability"), adminUp ? 3 : 8);   // running, off line
        adapter.insert(QStringLiteral("PowerManagementSupported"), false);
        // The last reset is taken to be the boot time, so it is the same for every adapter.
        if (bootTime)
            adapter.insert(QStringLiteral("TimeOfLastReset"), CimDateTime(TimeInZone(*bootTime, zone)));

        const QString address = ReadSysText(root, folder + QStringLiteral("/address")).toUpper();
        // An all-zero address, as on loopback, leaves MACAddress unset.
        if (!address.isEmpty() && address != QLatin1String("00:00:00:00:00:00"))
            adapter.insert(QStringLiteral("MACAddress"), address);
        bool speedOk = false;
        // speed is in megabits per second. A missing, negative or zero value leaves Speed unset,
        // and 1000 becomes 1000000000.
        const qint64 megabits = ReadSysText(root, folder + QStringLiteral("/speed")).toLongLong(&speedOk);
        if (speedOk && megabits > 0)
            adapter.insert(QStringLiteral("Speed"), megabits * 1000000);   // bits per second

        // Wi-Fi interfaces also report the Ethernet type. They are told apart by a wireless or
        // phy80211 entry. Any type not listed here leaves AdapterType and AdapterTypeID unset.
        if (type == TypeEthernet) {
            const bool wireless = SysPathExists(root, folder + QStringLiteral("/wireless"))
                                  || SysPathExists(root, folder + QStringLiteral("/phy80211"));
            adapter.insert(QStringLiteral("AdapterType"), wireless ? QStringLiteral("Wireless") : QStringLiteral("Ethernet 802.3"));
            adapter.insert(QStringLiteral("AdapterTypeID"), wireless ? 9 : 0);
        } else if (type == TypePpp) {
            adapter.insert(QStringLiteral("AdapterType"), QStringLiteral("Wide Area Network (WAN)"));
            adapter.insert(QStringLiteral("AdapterTypeID"), 3);
        } else if (type == TypeIeee1394) {
            adapter.insert(QStringLiteral("AdapterType"), QStringLiteral("1394"));
            adapter.insert(QStringLiteral("AdapterTypeID"), 13);
        }

        QString name;
        if (physical) {
            const QString operState = ReadSysText(root, folder + QStringLiteral("/operstate"));
            const bool carrier = ReadSysText(root, folder + QStringLiteral("/carrier")) == QLatin1String("1");
            adapter.insert(QStringLiteral("NetConnectionStatus"), ConnectionStatus(operState, adminUp, carrier));

            // The driver name is the target of the device's driver link. An empty name reports the
            // no-driver code and leaves ServiceName unset.
            const QString driver = SysLinkTargetName(root, device + QStringLiteral("/driver"));
            adapter.insert(QStringLiteral("ConfigManagerErrorCode"), driver.isEmpty() ? ConfigManagerNoDriver : ConfigManagerWorking);
            adapter.insert(QStringLiteral("ConfigManagerUserConfig"), false);
            if (!driver.isEmpty())
                adapter.insert(QStringLiteral("ServiceName"), driver);

            // The USB device is tried first and PCI second. The name falls back to the driver and
            // then to the interface name when neither gives one.
            const QString usb = UsbDeviceFolder(root, device);
            if (!usb.isEmpty()) {
                const SysRoot real;   // the USB folder is a path of the real system already
                name = ReadSysText(real, usb + QStringLiteral("/product")).trimmed();
                const QString maker = ReadSysText(real, usb + QStringLiteral("/manufacturer")).trimmed();
                if (!maker.isEmpty())
                    adapter.insert(QStringLiteral("Manufacturer"), maker);
                adapter.insert(QStringLiteral("PNPDeviceID"), UsbPnpDeviceIdOf(root, device));
            } else if (const std::optional<PciDevice> pci = PciDeviceAtOrAbove(root, device)) {
                name = PciDeviceCaption(*pci);
                if (!pci->vendorName.isEmpty())
                    adapter.insert(QStringLiteral("Manufacturer"), pci->vendorName);
                adapter.insert(QStringLiteral("PNPDeviceID"), pci->pnpDeviceId);
            }
            if (name.isEmpty())
                name = driver.isEmpty() ? interface : driver;
        } else {
            name = VirtualKind(root, folder, type);
        }
        // WMI puts the adapter's index before the name in the caption.
        adapter.insert(QStringLiteral("Caption"), QStringLiteral("[%1] ").arg(index, 8, 10, QLatin1Char('0')) + name);
        adapter.insert(QStringLiteral("Description"), name);
        adapter.insert(QStringLiteral("Name"), name);
        adapter.insert(QStringLiteral("ProductName"), name);
        data.instances.append(adapter);
    }
    return data;
}

} // namespace qm::linuxwmi
