// The network adapter reader on a fake /sys/class/net with PCI, USB, virtio and virtual
// interfaces.

#include "platform/wmi/readers.h"

#include "wmi_linuxroot.h"

#include <gtest/gtest.h>

using namespace qm::linuxwmi;
using qmtest::FakeHost;
using qmtest::FixtureRoot;
using qmtest::Text;

namespace {

// The fields are filled by position in the calls below, in this order: name, deviceFolder, flags,
// operState, carrier, speed, address, ifIndex, then type.
struct Interface
{
    QString name;
    QString deviceFolder;   // empty for a virtual interface
    // type defaults to "1", so only lo passes a ninth value, 772. For lo the test expects Name
    // Loopback and a NULL AdapterTypeID.
    QByteArray flags, operState, carrier, speed, address, ifIndex, type = "1";
};

// Lays out an interface as sysfs does. It writes a real folder of attribute files, each ending in
// a newline, adds a device link when the interface has hardware behind it, and adds a
// /sys/class/net entry that links to the folder.
void AddInterface(const FixtureRoot &root, const Interface &interface)
{
    // A virtual interface sits under /sys/devices/virtual/net. Any other sits in a net subfolder
    // of its device, for example /sys/devices/pci0000:00/0000:00:1f.6/net/eth0.
    const QString folder = interface.deviceFolder.isEmpty() ? QStringLiteral("/sys/devices/virtual/net/") + interface.name
                                                            : interface.deviceFolder + QStringLiteral("/net/") + interface.name;
    root.writeAll(folder, {{QStringLiteral("type"), interface.type + '\n'},
                           {QStringLiteral("flags"), interface.flags + '\n'},
                           {QStringLiteral("operstate"), interface.operState + '\n'},
                           {QStringLiteral("ifindex"), interface.ifIndex + '\n'},
                           {QStringLiteral("address"), interface.address + '\n'}});
    // An empty carrier or speed leaves the file out altogether. This makes the reader cope with
    // missing files, as for wlan0 and lo, which have no speed file.
    if (!interface.carrier.isEmpty())
        root.write(folder + QStringLiteral("/carrier"), interface.carrier + '\n');
    if (!interface.speed.isEmpty())
        root.write(folder + QStringLiteral("/speed"), interface.speed + '\n');
    if (!interface.deviceFolder.isEmpty())
        root.link(folder + QStringLiteral("/device"), QStringLiteral("../../../") + interface.deviceFolder.section(QLatin1Char('/'), -1));
    // mid(5) drops the leading "/sys/", and ../../ climbs from /sys/class/net back to /sys. eth0
    // therefore points at ../../devices/pci0000:00/0000:00:1f.6/net/eth0.
    root.link(QStringLiteral("/sys/class/net/") + interface.name, QStringLiteral("../../") + folder.mid(5));
}

// Only the device id varies between functions; vendor, class, subsystem and revision are fixed.
// With an empty driver no driver link is made, and ConfigManagerErrorCode 28 in the second test
// depends on that.
void AddPciFunction(const FixtureRoot &root, const QString &folder, const QByteArray &device, const QString &driver)
{
    root.writeAll(folder, {{QStringLiteral("vendor"), "0x1234\n"}, {QStringLiteral("device"), device + '\n'},
                           {QStringLiteral("class"), "0x020000\n"}, {QStringLiteral("subsystem_vendor"), "0x1234\n"},
                           {QStringLiteral("subsystem_device"), "0x0001\n"}, {QStringLiteral("revision"), "0x03\n"}});
    if (!driver.isEmpty()) {
        root.mkdir(QStringLiteral("/sys/bus/pci/drivers/") + driver);
        // Three levels up from a function folder under /sys/devices/pci0000:00 is /sys, so this
        // link resolves to the driver folder made just above.
        root.link(folder + QStringLiteral("/driver"), QStringLiteral("../../../bus/pci/drivers/") + driver);
    }
}

// The tests expect NetConnectionID to hold the kernel interface name, so that name serves as the
// lookup key.
QVariantHash ByConnection(const qm::WmiClassData &data, const QString &interface)
{
    return qmtest::InstanceWhere(data, QStringLiteral("NetConnectionID"), interface);
}

} // namespace

TEST(Win32NetworkAdapter, EveryInterfaceWithConnectionStatusAndNames)
{
    FakeHost host;
    FixtureRoot root;
    // Expected names join the vendor line with a tab-indented device line. For example, vendor
    // 1234 with device 10d3 gives "Fixture Net Corp FX Gigabit Adapter".
    root.write(QStringLiteral("/usr/share/misc/pci.ids"),
               "1234  Fixture Net Corp\n\t10d3  FX Gigabit Adapter\n\t2723  FX Wireless Adapter\n\t1000  FX Virtual NIC\n");
    // The expected TimeOfLastReset is formatted from this btime line.
    root.write(QStringLiteral("/proc/stat"), "btime 1710662400\n");

    const QString pciRoot = QStringLiteral("/sys/devices/pci0000:00/");
    AddPciFunction(root, pciRoot + QStringLiteral("0000:00:1f.6"), "0x10d3", QStringLiteral("e1000e"));
    AddPciFunction(root, pciRoot + QStringLiteral("0000:02:00.0"), "0x2723", QStringLiteral("iwlwifi"));
    // This function gets no driver. The driver is bound on its virtio2 child, yet eth3 is still
    // expected to take the function's pci.ids name, "FX Virtual NIC".
    AddPciFunction(root, pciRoot + QStringLiteral("0000:00:03.0"), "0x1000", QString());
    root.write(pciRoot + QStringLiteral("0000:00:03.0/virtio2/vendor"), "0x1af4\n");
    root.mkdir(QStringLiteral("/sys/bus/virtio/drivers/virtio_net"));
    // Four levels up from virtio2 is /sys, so the link reaches the virtio_net folder created just
    // before it.
    root.link(pciRoot + QStringLiteral("0000:00:03.0/virtio2/driver"), QStringLiteral("../../../../bus/virtio/drivers/virtio_net"));
    // The ids, strings and serial are in the device folder 1-2. usb0 links to the interface child
    // 1-2:1.0, so the expected PNPDeviceID and Manufacturer are found one level above the link.
    const QString usb = pciRoot + QStringLiteral("0000:00:14.0/usb1/1-2");
    root.writeAll(usb, {{QStringLiteral("idVendor"), "0b95\n"}, {QStringLiteral("idProduct"), "1790\n"},
                        {QStringLiteral("manufacturer"), "Acme\n"}, {QStringLiteral("product"), "USB 3.0 Gigabit Ethernet\n"},
                        {QStringLiteral("serial"), "00012345\n"}});

    // Speed 1000 is in Mbit/s. The expected Speed is 1000 × 1000000 = 1000000000.
    AddInterface(root, {QStringLiteral("eth0"), pciRoot + QStringLiteral("0000:00:1f.6"), "0x1003", "up", "1", "1000",
                        "3c:52:82:aa:bb:cc", "2"});
    AddInterface(root, {QStringLiteral("wlan0"), pciRoot + QStringLiteral("0000:02:00.0"), "0x1003", "dormant", "0", "",
                        "a0:b1:c2:d3:e4:f5", "3"});
    // The phy80211 folder marks wlan0 as wireless. The test expects AdapterTypeID 9 for it,
    // against 0 for the wired adapters.
    root.mkdir(pciRoot + QStringLiteral("0000:02:00.0/net/wlan0/phy80211"));
    AddInterface(root, {QStringLiteral("eth3"), pciRoot + QStringLiteral("0000:00:03.0/virtio2"), "0x1003", "unknown", "1", "-1",
                        "52:54:00:12:34:56", "4"});
    AddInterface(root, {QStringLiteral("usb0"), usb + QStringLiteral("/1-2:1.0"), "0x1003", "up", "1", "1000", "00:0e:c6:01:02:03", "5"});
    AddInterface(root, {QStringLiteral("lo"), QString(), "0x9", "unknown", "1", "", "00:00:00:00:00:00", "1", "772"});
    // br0 has no device folder. The uevent written next carries DEVTYPE=bridge, and the expected
    // Name Bridge comes from it.
    AddInterface(root, {QStringLiteral("br0"), QString(), "0x1003", "up", "1", "", "02:42:ac:11:00:01", "6"});
    root.write(QStringLiteral("/sys/devices/virtual/net/br0/uevent"), "DEVTYPE=bridge\nINTERFACE=br0\nIFINDEX=6\n");
    root.write(QStringLiteral("/sys/class/net/bonding_masters"), "\n");   // not an interface

    const qm::WmiClassData data = ReadWin32_NetworkAdapter(root.sysRoot());
    qmtest::ExpectWellFormed(data);
    // The six adapters are eth0, wlan0, eth3, usb0, lo and br0. The ASSERT stops the test before
    // the lookups below if that count is off.
    ASSERT_EQ(data.instances.size(), 6);

    const QVariantHash eth0 = ByConnection(data, QStringLiteral("eth0"));
    // Caption puts the ifindex in front, zero-padded to eight digits, as in [00000002].
    // PNPDeviceID puts subsystem_device before subsystem_vendor (0001 then 1234), then REV_03 and
    // the slot. MACAddress is the sysfs address in upper case.
    const QList<std::pair<const char *, const char *>> expected = {
        {"NetConnectionStatus", "2"},
        {"Name", "Fixture Net Corp FX Gigabit Adapter"},
        {"Description", "Fixture Net Corp FX Gigabit Adapter"},
        {"ProductName", "Fixture Net Corp FX Gigabit Adapter"},
        {"Caption", "[00000002] Fixture Net Corp FX Gigabit Adapter"},
        {"Manufacturer", "Fixture Net Corp"},
        {"ServiceName", "e1000e"},
        {"PNPDeviceID", "PCI\\VEN_1234&DEV_10D3&SUBSYS_00011234&REV_03\\0000:00:1f.6"},
        {"MACAddress", "3C:52:82:AA:BB:CC"},
        {"Speed", "1000000000"},
        {"AdapterType", "Ethernet 802.3"},
        {"AdapterTypeID", "0"},
        {"Index", "2"},
        {"InterfaceIndex", "2"},
        {"DeviceID", "2"},
        {"NetEnabled", "True"},
        {"PhysicalAdapter", "True"},
        {"ConfigManagerErrorCode", "0"},
        {"CreationClassName", "Win32_NetworkAdapter"},
        {"TimeOfLastReset", "20240317090000.000000+060"},
    };
    qmtest::ExpectTexts(eth0, expected);

    struct Case
    {
        const char *interface;
        const char *status;
        const char *name;
        const char *typeId;
    };
    // wlan0's operstate dormant gives status 8. eth3 reports operstate unknown but carrier 1 and
    // still gets 2. The virtual lo and br0 get a NULL status.
    const Case cases[] = {
        {"wlan0", "8", "Fixture Net Corp FX Wireless Adapter", "9"},   // associating
        {"eth3", "2", "Fixture Net Corp FX Virtual NIC", "0"},         // virtio below its PCI function
        {"usb0", "2", "USB 3.0 Gigabit Ethernet", "0"},
        {"lo", "NULL", "Loopback", "NULL"},
        {"br0", "NULL", "Bridge", "0"},
    };
    for (const Case &c : cases) {
        const QVariantHash adapter = ByConnection(data, QLatin1String(c.interface));
        EXPECT_EQ(Text(adapter, QStringLiteral("NetConnectionStatus")), QLatin1String(c.status)) << c.interface;
        EXPECT_EQ(Text(adapter, QStringLiteral("Name")), QLatin1String(c.name)) << c.interface;
        EXPECT_EQ(Text(adapter, QStringLiteral("AdapterTypeID")), QLatin1String(c.typeId)) << c.interface;
    }
    EXPECT_EQ(Text(ByConnection(data, QStringLiteral("eth3")), QStringLiteral("ServiceName")), "virtio_net");
    EXPECT_EQ(Text(ByConnection(data, QStringLiteral("eth3")), QStringLiteral("Speed")), "NULL");   // -1: unknown
    // The vendor and product ids come from the USB device folder in upper case, and its serial
    // file gives the last part.
    EXPECT_EQ(Text(ByConnection(data, QStringLiteral("usb0")), QStringLiteral("PNPDeviceID")), "USB\\VID_0B95&PID_1790\\00012345");
    EXPECT_EQ(Text(ByConnection(data, QStringLiteral("usb0")), QStringLiteral("Manufacturer")), "Acme");
    EXPECT_EQ(Text(ByConnection(data, QStringLiteral("lo")), QStringLiteral("MACAddress")), "NULL");
    // An interface with no device folder reports False, while eth0 reports True.
    EXPECT_EQ(Text(ByConnection(data, QStringLiteral("lo")), QStringLiteral("PhysicalAdapter")), "False");
}

TEST(Win32NetworkAdapter, ConnectionStatusOfPhysicalAdapters)
{
    struct Case
    {
        const char *name;
        QByteArray flags, operState, carrier;
        const char *status;
        const char *availability;
    };
    // Only "switched off" clears bit 0x1 of flags (0x1002 against 0x1003). It is also the only
    // case with status 0 and Availability 8; every other case keeps 3. An empty carrier writes no
    // carrier file. "lower layer down" still gets 7, the same as "cable out", whose carrier is 0.
    const Case cases[] = {
        {"up", "0x1003", "up", "1", "2", "3"},
        {"cable out", "0x1003", "down", "0", "7", "3"},
        {"lower layer down", "0x1003", "lowerlayerdown", "", "7", "3"},
        {"switched off", "0x1002", "down", "", "0", "8"},
        {"unknown state with carrier", "0x1003", "unknown", "1", "2", "3"},
        {"hardware gone", "0x1003", "notpresent", "", "4", "3"},
    };
    FakeHost host;
    for (const Case &c : cases) {
        // Each case gets a fresh root, so no interface or file from an earlier case is read again.
        FixtureRoot root;
        const QString pci = QStringLiteral("/sys/devices/pci0000:00/0000:00:1f.6");
        AddPciFunction(root, pci, "0x10d3", QString());
        AddInterface(root, {QStringLiteral("eth0"), pci, c.flags, c.operState, c.carrier, "", "3c:52:82:aa:bb:cc", "2"});
        const qm::WmiClassData data = ReadWin32_NetworkAdapter(root.sysRoot());
        ASSERT_EQ(data.instances.size(), 1) << c.name;
        EXPECT_EQ(Text(data.instances.first(), QStringLiteral("NetConnectionStatus")), QLatin1String(c.status)) << c.name;
        EXPECT_EQ(Text(data.instances.first(), QStringLiteral("Availability")), QLatin1String(c.availability)) << c.name;
        EXPECT_EQ(Text(data.instances.first(), QStringLiteral("ConfigManagerErrorCode")), "28") << c.name;   // no driver
    }
}
