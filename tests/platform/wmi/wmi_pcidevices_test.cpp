/*
 * Tests the PCI layer against a fake sysfs tree. The layer maps class codes to device kinds, reads
 * vendor, device, class and driver files with names from a local pci.ids, builds captions, and
 * feeds the per-class WMI readers. BuildPciMachine writes one machine that has a device of every
 * kind, a graphics card with drm connectors, a SCSI host folder, a network link and a device off
 * the PCI bus. Each test builds its own FixtureRoot from that machine, so tests share no files.
 * The driver-version test changes its copy before it reads it.
 */
#include "platform/wmi/pciclasses.h"
#include "platform/wmi/pcidevices.h"
#include "platform/wmi/readers.h"

#include "wmi_linuxroot.h"
#include "wmi_classcheck.h"

#include <gtest/gtest.h>

using namespace qm::linuxwmi;
using qmtest::FakeHost;
using qmtest::FixtureRoot;
using qmtest::Text;

namespace {

// One function for BuildPciMachine. The hex fields are written to sysfs files exactly as given,
// prefix included.
struct FixtureDevice
{
    // The slot names both the folder under pci0000:00 and the link in /sys/bus/pci/devices.
    QString slot;
    QByteArray vendor, device, classCode;
    QString driver;   // empty: no driver bound
};

// A machine with one device of every kind the provider sorts, a name list of its own and a
// display on the graphics card.
void BuildPciMachine(const FixtureRoot &root)
{
    root.write(QStringLiteral("/usr/share/misc/pci.ids"),
               "# fixture name list\n"
               "1234  Fixture Devices Ltd\n"
               "\t0001  FX-1 Display Adapter\n"
               "\t0002  FX HD Audio Controller\n"
               "\t0003  FX SATA AHCI Controller\n"
               "\t0004  FX xHCI Controller\n"
               "\t0005  FX NVMe Controller\n"
               "\t0006  FX SCSI Adapter\n"
               "\t0007  FX FireWire Controller\n"
               "\t0008  FX CardBus Bridge\n"
               "\t0009  FX Host Bridge\n"
               "\t000a  FX USB Debug Device\n");
    // The list is not in slot order. The sorted order checked in the slot-order test must
    // therefore come from ReadPciDevices, not from the order the devices were created. Class codes
    // cover every kind in the classifier test. The host bridge, USB debug device and FireWire
    // controller get no driver.
    const QList<FixtureDevice> devices = {
        {QStringLiteral("0000:05:00.0"), "0x1234", "0x0008", "0x060700", QStringLiteral("yenta_cardbus")},
        {QStringLiteral("0000:00:1f.2"), "0x1234", "0x0003", "0x010601", QStringLiteral("ahci")},
        {QStringLiteral("0000:00:00.0"), "0x1234", "0x0009", "0x060000", QString()},
        {QStringLiteral("0000:00:02.0"), "0x1234", "0x0001", "0x030000", QStringLiteral("fxgpu")},
        {QStringLiteral("0000:00:05.0"), "0x1234", "0x0006", "0x010000", QStringLiteral("virtio-pci")},
        {QStringLiteral("0000:00:14.0"), "0x1234", "0x0004", "0x0c0330", QStringLiteral("xhci_hcd")},
        {QStringLiteral("0000:00:1b.0"), "0x1234", "0x0002", "0x040300", QStringLiteral("snd_hda_intel")},
        {QStringLiteral("0000:00:1d.0"), "0x1234", "0x000a", "0x0c03fe", QString()},
        {QStringLiteral("0000:03:00.0"), "0x1234", "0x0005", "0x010802", QStringLiteral("nvme")},
        {QStringLiteral("0000:04:00.0"), "0x1234", "0x0007", "0x0c0010", QString()},
    };
    for (const FixtureDevice &device : devices) {
        const QString folder = QStringLiteral("/sys/devices/pci0000:00/") + device.slot;
        root.writeAll(folder, {{QStringLiteral("vendor"), device.vendor + "\n"},
                               {QStringLiteral("device"), device.device + "\n"},
                               {QStringLiteral("class"), device.classCode + "\n"},
                               {QStringLiteral("subsystem_vendor"), "0x1234\n"},
                               {QStringLiteral("subsystem_device"), "0x1100\n"},
                               {QStringLiteral("revision"), "0x05\n"}});
        if (!device.driver.isEmpty()) {
            root.mkdir(QStringLiteral("/sys/bus/pci/drivers/") + device.driver);
            root.link(folder + QStringLiteral("/driver"), QStringLiteral("../../../bus/pci/drivers/") + device.driver);
        }
        // Three levels up from /sys/bus/pci/devices is /sys, so each link reaches the device
        // folder written above.
        root.link(QStringLiteral("/sys/bus/pci/devices/") + device.slot, QStringLiteral("../../../devices/pci0000:00/") + device.slot);
    }
    // The SCSI adapter's host sits below its virtio device.
    root.mkdir(QStringLiteral("/sys/devices/pci0000:00/0000:00:05.0/virtio1/host2"));

    // The graphics card: its driver module's version, video memory, frame buffer and outputs.
    const QString gpu = QStringLiteral("/sys/devices/pci0000:00/0000:00:02.0");
    // The driver's module folder gives DriverVersion. Once this file is removed, the last test
    // expects the kernel release instead.
    root.write(QStringLiteral("/sys/module/fxgpu/version"), "2.1.0\n");
    // Four levels up from /sys/bus/pci/drivers/fxgpu is /sys, so module resolves to
    // /sys/module/fxgpu.
    root.link(QStringLiteral("/sys/bus/pci/drivers/fxgpu/module"), QStringLiteral("../../../../module/fxgpu"));
    // 268435456 bytes is 256 × 1024 × 1024, and AdapterRAM is expected to equal it.
    root.write(gpu + QStringLiteral("/mem_info_vram_total"), "268435456\n");
    // 32 bits per pixel gives 2^32 = 4294967296 colors in the video test.
    root.write(gpu + QStringLiteral("/graphics/fb0/bits_per_pixel"), "32\n");
    // From drm/card0, three levels up is pci0000:00, so the card's device link points back at the
    // graphics function.
    root.link(gpu + QStringLiteral("/drm/card0/device"), QStringLiteral("../../../0000:00:02.0"));
    root.writeAll(gpu + QStringLiteral("/drm/card0/card0-DP-1"), {{QStringLiteral("status"), "disconnected\n"}});
    // Only the connected connector has modes. Its first line, 1920x1080, is the expected current
    // resolution; 1280x720 is not used.
    root.writeAll(gpu + QStringLiteral("/drm/card0/card0-HDMI-A-1"),
                  {{QStringLiteral("status"), "connected\n"}, {QStringLiteral("modes"), "1920x1080\n1280x720\n"}});
    for (const QString &entry : {QStringLiteral("card0"), QStringLiteral("card0-DP-1"), QStringLiteral("card0-HDMI-A-1")}) {
        // The card itself links to drm/card0, and each connector links to drm/card0/<connector>.
        const QString target = entry == QLatin1String("card0") ? QStringLiteral("card0") : QStringLiteral("card0/") + entry;
        root.link(QStringLiteral("/sys/class/drm/") + entry, QStringLiteral("../../devices/pci0000:00/0000:00:02.0/drm/") + target);
    }
    // A network interface whose device is the SCSI adapter's slot, and a device off the PCI bus.
    root.link(QStringLiteral("/sys/class/net/eth0/device"), QStringLiteral("../../../devices/pci0000:00/0000:00:05.0"));
    // This folder lies outside the PCI tree, so ReadPciDevice must find no device for it.
    root.mkdir(QStringLiteral("/sys/devices/platform/serial8250"));
}

} // namespace

TEST(PciDeviceKind, RoutesClassCodesToTheirWmiClass)
{
    // The kind depends on base class and subclass, and for 0x0c03 also on the programming
    // interface. 0x0c0330 is a USB controller but 0x0c03fe is not. IDE covers subclasses 01, 05
    // and 06 of class 01, and several other storage subclasses go to SCSI.
    const struct
    {
        quint32 classCode;
        PciDeviceKind kind;
    } cases[] = {
        {0x030000, PciDeviceKind::VideoController}, {0x038000, PciDeviceKind::VideoController},
        {0x040100, PciDeviceKind::SoundDevice},     {0x040300, PciDeviceKind::SoundDevice},
        {0x040000, PciDeviceKind::Other},           // video capture
        {0x0c0010, PciDeviceKind::Ieee1394Controller},
        {0x010180, PciDeviceKind::IdeController},   {0x010520, PciDeviceKind::IdeController},
        {0x010601, PciDeviceKind::IdeController},
        {0x0c0300, PciDeviceKind::UsbController},   {0x0c0330, PciDeviceKind::UsbController},
        {0x0c03fe, PciDeviceKind::Other},           // a USB device, not a controller
        {0x010000, PciDeviceKind::ScsiController},  {0x010400, PciDeviceKind::ScsiController},
        {0x010700, PciDeviceKind::ScsiController},  {0x010802, PciDeviceKind::ScsiController},
        {0x018000, PciDeviceKind::ScsiController},  // virtio block device
        {0x060500, PciDeviceKind::PcmciaController}, {0x060700, PciDeviceKind::PcmciaController},
        {0x060000, PciDeviceKind::Other},           {0x060400, PciDeviceKind::Other},
        {0x020000, PciDeviceKind::Other},           {0x0c0500, PciDeviceKind::Other},   // SMBus
    };
    // std::hex prints the failing class code in hex, so it matches the table.
    for (const auto &c : cases)
        EXPECT_EQ(ClassifyPciDevice(c.classCode), c.kind) << std::hex << c.classCode;
}

TEST(PciDevices, ReadsSysfsInSlotOrderWithNamesAndWindowsIds)
{
    FixtureRoot root;
    BuildPciMachine(root);
    const QList<PciDevice> devices = ReadPciDevices(root.sysRoot());
    // Collects only the slots so the whole order can be compared in one check.
    QStringList order;
    for (const PciDevice &device : devices)
        order.append(device.slot);
    // Hexadecimal order: 00:14.0 before 00:1b.0 before 00:1f.2.
    EXPECT_EQ(order, QStringList({"0000:00:00.0", "0000:00:02.0", "0000:00:05.0", "0000:00:14.0", "0000:00:1b.0",
                                  "0000:00:1d.0", "0000:00:1f.2", "0000:03:00.0", "0000:04:00.0", "0000:05:00.0"}));

    // Index 1 is the graphics card, because 0000:00:02.0 sorts directly after the host bridge
    // 0000:00:00.0.
    const PciDevice &gpu = devices.at(1);
    EXPECT_EQ(gpu.vendor, 0x1234);
    EXPECT_EQ(gpu.device, 0x0001);
    EXPECT_EQ(gpu.subVendor, 0x1234);
    EXPECT_EQ(gpu.subDevice, 0x1100);
    EXPECT_EQ(gpu.revision, 0x05);
    EXPECT_EQ(gpu.classCode, 0x030000u);
    EXPECT_EQ(gpu.driver, "fxgpu");
    EXPECT_EQ(gpu.vendorName, "Fixture Devices Ltd");
    EXPECT_EQ(gpu.deviceName, "FX-1 Display Adapter");
    // SUBSYS_11001234 joins subsystem_device 0x1100 and subsystem_vendor 0x1234, and REV_05 and
    // the slot follow.
    EXPECT_EQ(gpu.pnpDeviceId, "PCI\\VEN_1234&DEV_0001&SUBSYS_11001234&REV_05\\0000:00:02.0");
    EXPECT_EQ(PciDeviceCaption(gpu), "Fixture Devices Ltd FX-1 Display Adapter");
    // The host bridge has no driver link, so its driver is empty rather than missing.
    EXPECT_EQ(devices.at(0).driver, "");
}

TEST(PciDevices, FindsTheDeviceBehindALinkAndRefusesOtherFolders)
{
    FixtureRoot root;
    BuildPciMachine(root);
    // The class entry is a symlink; the result shows it resolves to slot 0000:00:05.0 and picks up
    // that slot's pci.ids name.
    const std::optional<PciDevice> adapter = ReadPciDevice(root.sysRoot(), QStringLiteral("/sys/class/net/eth0/device"));
    ASSERT_TRUE(adapter.has_value());
    EXPECT_EQ(adapter->slot, "0000:00:05.0");
    EXPECT_EQ(adapter->deviceName, "FX SCSI Adapter");
    // Both a folder off the PCI bus and a path that does not exist give no device.
    EXPECT_FALSE(ReadPciDevice(root.sysRoot(), QStringLiteral("/sys/devices/platform/serial8250")).has_value());
    EXPECT_FALSE(ReadPciDevice(root.sysRoot(), QStringLiteral("/sys/class/net/eth9/device")).has_value());
}

TEST(PciDevices, CaptionFallsBackToTheIds)
{
    // A default PciDevice with no names shows both ids as four-digit lowercase hex. Adding just a
    // vendor name gives the "<vendor> Device <id>" form.
    PciDevice device;
    device.vendor = 0xabcd;
    device.device = 0x00ff;
    EXPECT_EQ(PciDeviceCaption(device), "PCI device abcd:00ff");
    device.vendorName = QStringLiteral("Fixture Devices Ltd");
    EXPECT_EQ(PciDeviceCaption(device), "Fixture Devices Ltd Device 00ff");
}

TEST(PciControllerClasses, EachClassTakesItsDevices)
{
    FixtureRoot root;
    BuildPciMachine(root);
    FakeHost host;
    const SysRoot sys = root.sysRoot();

    const qm::WmiClassData ide = ReadWin32_IDEController(sys);
    // ColumnTexts checks the whole class first: among all ten devices only the SATA controller,
    // class 0x010601, lands here.
    EXPECT_EQ(qmtest::ColumnTexts(ide, QStringLiteral("Caption")), QStringList{"Fixture Devices Ltd FX SATA AHCI Controller"});
    ASSERT_EQ(ide.instances.size(), 1);
    const QVariantHash &sata = ide.instances.first();
    EXPECT_EQ(Text(sata, QStringLiteral("ProtocolSupported")), "37");
    EXPECT_EQ(Text(sata, QStringLiteral("Manufacturer")), "Fixture Devices Ltd");
    EXPECT_EQ(Text(sata, QStringLiteral("DeviceID")), "PCI\\VEN_1234&DEV_0003&SUBSYS_11001234&REV_05\\0000:00:1f.2");
    // For this class PNPDeviceID is expected to repeat DeviceID exactly.
    EXPECT_EQ(Text(sata, QStringLiteral("PNPDeviceID")), Text(sata, QStringLiteral("DeviceID")));
    EXPECT_EQ(Text(sata, QStringLiteral("ConfigManagerErrorCode")), "0");
    EXPECT_EQ(Text(sata, QStringLiteral("Status")), "OK");
    EXPECT_EQ(Text(sata, QStringLiteral("SystemName")), "testhost");
    EXPECT_EQ(Text(sata, QStringLiteral("CreationClassName")), "Win32_IDEController");

    EXPECT_EQ(qmtest::ColumnTexts(ReadWin32_USBController(sys), QStringLiteral("Name")), QStringList{"Fixture Devices Ltd FX xHCI Controller"});
    EXPECT_EQ(qmtest::ColumnTexts(ReadWin32_PCMCIAController(sys), QStringLiteral("Name")), QStringList{"Fixture Devices Ltd FX CardBus Bridge"});
    EXPECT_EQ(qmtest::ColumnTexts(ReadWin32_SoundDevice(sys), QStringLiteral("ProductName")),
              QStringList{"Fixture Devices Ltd FX HD Audio Controller"});

    // A controller without a driver is reported as such.
    const qm::WmiClassData firewire = ReadWin32_1394Controller(sys);
    ASSERT_EQ(firewire.instances.size(), 1);
    EXPECT_EQ(Text(firewire.instances.first(), QStringLiteral("ConfigManagerErrorCode")), "28");
    EXPECT_EQ(Text(firewire.instances.first(), QStringLiteral("Status")), "Error");
    // This checks the class's property list, not a value, so the 1394 class must not declare
    // ProtocolSupported at all.
    EXPECT_FALSE(firewire.properties.contains(QStringLiteral("ProtocolSupported")));

    // Storage controllers: the SCSI host number where the kernel made one.
    const qm::WmiClassData scsi = ReadWin32_SCSIController(sys);
    // Two class codes feed this class, 0x010000 and 0x010802, and the rows follow slot order:
    // 00:05.0 comes before 03:00.0.
    EXPECT_EQ(qmtest::ColumnTexts(scsi, QStringLiteral("Caption")),
              QStringList({"Fixture Devices Ltd FX SCSI Adapter", "Fixture Devices Ltd FX NVMe Controller"}));
    EXPECT_EQ(qmtest::ColumnTexts(scsi, QStringLiteral("DriverName")), QStringList({"virtio-pci", "nvme"}));
    // Index comes from host2 under the adapter's virtio1 folder. The NVMe controller has no host
    // folder, so its Index is NULL.
    EXPECT_EQ(qmtest::ColumnTexts(scsi, QStringLiteral("Index")), QStringList({"2", "NULL"}));

    // Each result is checked both for internal consistency and against the columns of its ci_
    // table.
    for (const auto &[table, data] : {std::pair{QStringLiteral("ci_idecontroller"), ide},
                                      std::pair{QStringLiteral("ci_1394controller"), firewire},
                                      std::pair{QStringLiteral("ci_scsicontroller"), scsi}}) {
        qmtest::ExpectWellFormed(data);
        qmtest::ExpectFitsTable(table, data);
    }
}

TEST(PciControllerClasses, VideoControllerReportsTheCurrentMode)
{
    FixtureRoot root;
    BuildPciMachine(root);
    FakeHost host;
    const qm::WmiClassData video = ReadWin32_VideoController(root.sysRoot());
    ASSERT_EQ(video.instances.size(), 1);
    const QVariantHash &card = video.instances.first();
    // Unlike the other classes, DeviceID here is a generated name, not the PCI id.
    EXPECT_EQ(Text(card, QStringLiteral("DeviceID")), "VideoController1");
    EXPECT_EQ(Text(card, QStringLiteral("Caption")), "Fixture Devices Ltd FX-1 Display Adapter");
    // VideoProcessor takes only the pci.ids device name, while Caption also adds the vendor name.
    EXPECT_EQ(Text(card, QStringLiteral("VideoProcessor")), "FX-1 Display Adapter");
    EXPECT_EQ(Text(card, QStringLiteral("AdapterCompatibility")), "Fixture Devices Ltd");
    EXPECT_EQ(Text(card, QStringLiteral("AdapterRAM")), "268435456");
    EXPECT_EQ(Text(card, QStringLiteral("InstalledDisplayDrivers")), "fxgpu");
    EXPECT_EQ(Text(card, QStringLiteral("DriverVersion")), "2.1.0");
    EXPECT_EQ(Text(card, QStringLiteral("CurrentHorizontalResolution")), "1920");
    EXPECT_EQ(Text(card, QStringLiteral("CurrentVerticalResolution")), "1080");
    EXPECT_EQ(Text(card, QStringLiteral("CurrentBitsPerPixel")), "32");
    EXPECT_EQ(Text(card, QStringLiteral("CurrentNumberOfColors")), "4294967296");
    // The description joins the connector's resolution with the color count derived from 32 bits
    // per pixel.
    EXPECT_EQ(Text(card, QStringLiteral("VideoModeDescription")), "1920 x 1080 x 4294967296 colors");
    qmtest::ExpectWellFormed(video);
    qmtest::ExpectFitsTable(QStringLiteral("ci_videocontroller"), video);
}

TEST(PciControllerClasses, DriverVersionFallsBackToTheKernelRelease)
{
    FixtureRoot root;
    BuildPciMachine(root);
    // root.path gives the file on disk, so QFile::remove takes the module version out of this
    // test's copy only.
    QFile::remove(root.path(QStringLiteral("/sys/module/fxgpu/version")));
    // With the version gone, the kernel release written here is what DriverVersion must report.
    root.write(QStringLiteral("/proc/sys/kernel/osrelease"), "6.1.0-18-amd64\n");
    const qm::WmiClassData video = ReadWin32_VideoController(root.sysRoot());
    ASSERT_EQ(video.instances.size(), 1);
    EXPECT_EQ(Text(video.instances.first(), QStringLiteral("DriverVersion")), "6.1.0-18-amd64");
}
