/*
 * Tests the serial and parallel port readers on fake sysfs and /proc trees. Serial ports come from
 * /sys/class/tty: entries with UART files are read directly, bare ttyS folders go to the
 * SerialPortProbe that ScopedProbe installs, and USB ports take their ids from the USB device
 * folder. FakeSerialPortProbe answers only the ports a test inserts and records every name it is
 * asked about, so tests can check which ports were probed. Parallel ports come from
 * /proc/sys/dev/parport, with an optional PNP id found through /sys/bus/parport.
 */
#include "platform/wmi/readers.h"
#include "platform/wmi/serialportprobe.h"

#include "wmi_linuxroot.h"
#include "wmi_classcheck.h"

#include <gtest/gtest.h>

using namespace qm::linuxwmi;
using qmtest::FakeHost;
using qmtest::FixtureRoot;
using qmtest::Text;

namespace {

// Answers for the ports the test names; records every port it was asked about.
class FakeSerialPortProbe : public SerialPortProbe
{
public:
    // Keyed by the last path segment only, so a test inserts ttyS2, not a full device path.
    QHash<QString, SerialPortInfo> ports;   // by device node name ("ttyS2")
    // Mutable because probe is const, yet it must append to this list.
    mutable QStringList asked;

    std::optional<SerialPortInfo> probe(const QString &deviceNode) const override
    {
        // Keeps the segment after the last slash, so a node such as /dev/ttyS2 is recorded as
        // ttyS2.
        const QString name = deviceNode.section(QLatin1Char('/'), -1);
        asked.append(name);
        const auto found = ports.constFind(name);
        // An unknown port gives nullopt, and the serial test expects such a port to be left out of
        // the result.
        return found == ports.cend() ? std::nullopt : std::optional(*found);
    }
};

// Installs the fake probe for as long as the object lives, and resets it to nullptr when it is
// destroyed so later tests do not reach this fake.
class ScopedProbe
{
public:
    ScopedProbe() { SetSerialPortProbe(fake); }
    ~ScopedProbe() { SetSerialPortProbe(nullptr); }
    // The member initializer runs before the constructor body, so fake already exists when
    // SetSerialPortProbe receives it.
    std::shared_ptr<FakeSerialPortProbe> fake = std::make_shared<FakeSerialPortProbe>();
};

} // namespace

TEST(SerialPort, UartsTheKernelFoundAndUsbPorts)
{
    FixtureRoot root;
    FakeHost host;
    ScopedProbe probe;
    // Only ttyS2 gets an answer. ttyS3 is asked but gets nothing, and it is missing from the
    // expected DeviceIDs.
    probe.fake->ports.insert(QStringLiteral("ttyS2"), SerialPortInfo{3, 115200});
    // ttyS0: a 16550A on the PNP bus; ttyS1: a node without a UART; ttyS2, ttyS3: older
    // kernels keep the type for root, so the driver is asked.
    root.writeAll(QStringLiteral("/sys/class/tty/ttyS0"), {{QStringLiteral("type"), "4\n"}, {QStringLiteral("uartclk"), "1843200\n"}});
    // This PNP id becomes ttyS0's expected PNPDeviceID, ACPI\PNP0501.
    root.write(QStringLiteral("/sys/devices/pnp0/00:01/id"), "PNP0501\n");
    root.link(QStringLiteral("/sys/class/tty/ttyS0/device"), QStringLiteral("../../../devices/pnp0/00:01"));
    // Type 0 with a zero clock means there is no UART. ttyS1 is neither listed nor probed.
    root.writeAll(QStringLiteral("/sys/class/tty/ttyS1"), {{QStringLiteral("type"), "0\n"}, {QStringLiteral("uartclk"), "0\n"}});
    root.mkdir(QStringLiteral("/sys/class/tty/ttyS2"));
    root.mkdir(QStringLiteral("/sys/class/tty/ttyS3"));
    // tty0 and console are not serial ports; they are neither listed nor probed.
    root.mkdir(QStringLiteral("/sys/class/tty/tty0"));
    root.mkdir(QStringLiteral("/sys/class/tty/console"));
    // A USB serial adapter with a serial number and a USB modem without one.
    const QString usb = QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb1");
    root.writeAll(usb + QStringLiteral("/1-1"), {{QStringLiteral("idVendor"), "1a2b\n"}, {QStringLiteral("idProduct"), "0b0c\n"},
                                                 {QStringLiteral("serial"), "FT1234\n"}});
    // ttyUSB0's class link points at this tty folder, two levels below the USB device 1-1.
    root.mkdir(usb + QStringLiteral("/1-1/1-1:1.0/ttyUSB0"));
    root.link(QStringLiteral("/sys/class/tty/ttyUSB0/device"), QStringLiteral("../../../devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/ttyUSB0"));
    root.writeAll(usb + QStringLiteral("/1-5"), {{QStringLiteral("idVendor"), "1a2b\n"}, {QStringLiteral("idProduct"), "0d0e\n"}});
    root.mkdir(usb + QStringLiteral("/1-5/1-5:1.0"));
    // ttyACM0 links to the interface folder. Its device 1-5 has no serial, so the expected
    // PNPDeviceID ends with the folder name 1-5.
    root.link(QStringLiteral("/sys/class/tty/ttyACM0/device"), QStringLiteral("../../../devices/pci0000:00/0000:00:14.0/usb1/1-5/1-5:1.0"));

    const qm::WmiClassData ports = ReadWin32_SerialPort(root.sysRoot());
    qmtest::ExpectWellFormed(ports);
    qmtest::ExpectFitsTable(QStringLiteral("ci_serialport"), ports);
    // The kernel UARTs come first, then the USB ports, with ttyACM0 before ttyUSB0.
    EXPECT_EQ(qmtest::ColumnTexts(ports, QStringLiteral("DeviceID")), QStringList({"ttyS0", "ttyS2", "ttyACM0", "ttyUSB0"}));
    EXPECT_EQ(qmtest::ColumnTexts(ports, QStringLiteral("Caption")),
              QStringList({"Communications Port (ttyS0)", "Communications Port (ttyS2)", "USB Serial Device (ttyACM0)",
                           "USB Serial Port (ttyUSB0)"}));
    EXPECT_EQ(qmtest::ColumnTexts(ports, QStringLiteral("Capabilities")), QStringList({"6", "5", "NULL", "NULL"}));
    EXPECT_EQ(qmtest::ColumnTexts(ports, QStringLiteral("CapabilityDescriptions")),
              QStringList({"16550A Compatible", "16550 Compatible", "NULL", "NULL"}));
    // For ttyS0 the rate matches uartclk 1843200 / 16 = 115200. For ttyS2 it is the rate the probe
    // returned.
    EXPECT_EQ(qmtest::ColumnTexts(ports, QStringLiteral("MaxBaudRate")), QStringList({"115200", "115200", "NULL", "NULL"}));
    EXPECT_EQ(qmtest::ColumnTexts(ports, QStringLiteral("PNPDeviceID")),
              QStringList({"ACPI\\PNP0501", "NULL", "USB\\VID_1A2B&PID_0D0E\\1-5", "USB\\VID_1A2B&PID_0B0C\\FT1234"}));
    EXPECT_EQ(qmtest::ColumnTexts(ports, QStringLiteral("Binary")), QStringList({"True", "True", "True", "True"}));
    EXPECT_EQ(qmtest::ColumnTexts(ports, QStringLiteral("SupportsRTSCTS")), QStringList({"True", "True", "NULL", "NULL"}));
    EXPECT_EQ(qmtest::ColumnTexts(ports, QStringLiteral("Supports16BitMode")), QStringList({"False", "False", "NULL", "NULL"}));
    // Opening a port raises its modem lines: only the ports sysfs does not describe are asked.
    EXPECT_EQ(probe.fake->asked, QStringList({"ttyS2", "ttyS3"}));
}

// ttyS0 links to a platform device whose firmware_node leads to an ACPI folder. The hid and uid
// there give PNPDeviceID ACPI\PNP0501\1.
TEST(SerialPort, FirmwareNodeGivesTheAcpiIdWithItsInstance)
{
    FixtureRoot root;
    root.writeAll(QStringLiteral("/sys/class/tty/ttyS0"), {{QStringLiteral("type"), "1\n"}});
    root.writeAll(QStringLiteral("/sys/devices/LNXSYSTM:00/LNXSYBUS:00/PNP0501:00"),
                  {{QStringLiteral("hid"), "PNP0501\n"}, {QStringLiteral("uid"), "1\n"}});
    root.link(QStringLiteral("/sys/devices/platform/serial8250/serial8250:0/serial8250:0.0/firmware_node"),
              QStringLiteral("../../../../LNXSYSTM:00/LNXSYBUS:00/PNP0501:00"));
    root.link(QStringLiteral("/sys/class/tty/ttyS0/device"), QStringLiteral("../../../devices/platform/serial8250/serial8250:0/serial8250:0.0"));
    const qm::WmiClassData ports = ReadWin32_SerialPort(root.sysRoot());
    ASSERT_EQ(ports.instances.size(), 1);
    EXPECT_EQ(Text(ports.instances.first(), QStringLiteral("PNPDeviceID")), "ACPI\\PNP0501\\1");
    EXPECT_EQ(Text(ports.instances.first(), QStringLiteral("Capabilities")), "3");   // an 8250: XT/AT compatible
}

TEST(ParallelPort, ModesBecomeCapabilityCodes)
{
    FixtureRoot root;
    FakeHost host;
    root.writeAll(QStringLiteral("/proc/sys/dev/parport/parport0"),
                  {{QStringLiteral("modes"), "PCSPP,TRISTATE,COMPAT,EPP,ECP,DMA\n"}, {QStringLiteral("dma"), "3\n"}});
    root.writeAll(QStringLiteral("/proc/sys/dev/parport/parport2"), {{QStringLiteral("modes"), "PCSPP\n"}, {QStringLiteral("dma"), "-1\n"}});
    // The default folder holds no port and must not be listed.
    root.mkdir(QStringLiteral("/proc/sys/dev/parport/default"));
    root.write(QStringLiteral("/sys/devices/pnp0/00:05/id"), "PNP0400\n");
    root.mkdir(QStringLiteral("/sys/devices/pnp0/00:05/parport0"));
    // Only parport0 links to a PNP node, so parport2's PNPDeviceID is NULL.
    root.link(QStringLiteral("/sys/bus/parport/devices/parport0"), QStringLiteral("../../../devices/pnp0/00:05/parport0"));

    const qm::WmiClassData ports = ReadWin32_ParallelPort(root.sysRoot());
    qmtest::ExpectWellFormed(ports);
    qmtest::ExpectFitsTable(QStringLiteral("ci_parallelport"), ports);
    EXPECT_EQ(qmtest::ColumnTexts(ports, QStringLiteral("DeviceID")), QStringList({"parport0", "parport2"}));
    EXPECT_EQ(qmtest::ColumnTexts(ports, QStringLiteral("Caption")), QStringList({"Printer Port (parport0)", "Printer Port (parport2)"}));
    // The six modes of parport0 collapse to four codes. ECP is listed before EPP even though the
    // modes file gives EPP first.
    EXPECT_EQ(qmtest::ColumnTexts(ports, QStringLiteral("Capabilities")), QStringList({"2|3|4|5", "2"}));
    EXPECT_EQ(qmtest::ColumnTexts(ports, QStringLiteral("CapabilityDescriptions")),
              QStringList({"XT/AT Compatible|PS/2 Compatible|ECP|EPP", "XT/AT Compatible"}));
    EXPECT_EQ(qmtest::ColumnTexts(ports, QStringLiteral("DMASupport")), QStringList({"True", "False"}));
    EXPECT_EQ(qmtest::ColumnTexts(ports, QStringLiteral("PNPDeviceID")), QStringList({"ACPI\\PNP0400", "NULL"}));
}

// An empty tree gives no ports of either kind, and the probe is never called.
TEST(Ports, NoneOnAMachineWithout)
{
    FixtureRoot root;
    ScopedProbe probe;
    EXPECT_TRUE(ReadWin32_SerialPort(root.sysRoot()).instances.isEmpty());
    EXPECT_TRUE(ReadWin32_ParallelPort(root.sysRoot()).instances.isEmpty());
    EXPECT_TRUE(probe.fake->asked.isEmpty());
}
