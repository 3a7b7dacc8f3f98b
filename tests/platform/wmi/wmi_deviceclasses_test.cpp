/*
 * Runs each of the nineteen device-class readers three ways: by name through the class lookup,
 * directly on an empty fixture root to check its property list against its inventory table, and
 * through the Linux provider on the real machine to check its answer and its table form. The
 * printer source and the serial port probe are set process-wide through SetPrinterSource and
 * SetSerialPortProbe, so each test that installs one resets it with nullptr before it ends.
 */
#include "platform/wmi.h"
#include "platform/wmi/linuxwmiprovider.h"
#include "platform/wmi/printersource.h"
#include "platform/wmi/readers.h"
#include "platform/wmi/serialportprobe.h"

#include "wmi_linuxroot.h"
#include "wmi_classcheck.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace qm::linuxwmi;

namespace {

// The device classes, their readers and the tables the scans fill from them.
const struct
{
    // The WMI class name as FindClassReader receives it.
    const char *className;
    // The inventory table name that ExpectPropertiesFitTable and ExpectFitsTable look up in the
    // schema.
    const char *table;
    // Compared by pointer with the lookup's result, so the row must name the very function the
    // provider dispatches to.
    ClassReader reader;
} DeviceClasses[] = {
    {"Win32_CDROMDrive", "ci_cdromdrive", ReadWin32_CDROMDrive},
    {"Win32_FloppyDrive", "ci_floppydrive", ReadWin32_FloppyDrive},
    {"Win32_TapeDrive", "ci_tapedrive", ReadWin32_TapeDrive},
    {"Win32_DesktopMonitor", "ci_desktopmonitor", ReadWin32_DesktopMonitor},
    {"Win32_VideoController", "ci_videocontroller", ReadWin32_VideoController},
    {"Win32_SoundDevice", "ci_sounddevice", ReadWin32_SoundDevice},
    {"Win32_Keyboard", "ci_keyboard", ReadWin32_Keyboard},
    {"Win32_PointingDevice", "ci_pointingdevice", ReadWin32_PointingDevice},
    {"Win32_Printer", "ci_printer", ReadWin32_Printer},
    {"Win32_Bus", "ci_bus", ReadWin32_Bus},
    {"Win32_SystemSlot", "ci_systemslot", ReadWin32_SystemSlot},
    {"Win32_1394Controller", "ci_1394controller", ReadWin32_1394Controller},
    {"Win32_IDEController", "ci_idecontroller", ReadWin32_IDEController},
    {"Win32_USBController", "ci_usbcontroller", ReadWin32_USBController},
    {"Win32_SCSIController", "ci_scsicontroller", ReadWin32_SCSIController},
    {"Win32_PCMCIAController", "ci_pcmciacontroller", ReadWin32_PCMCIAController},
    {"Win32_SerialPort", "ci_serialport", ReadWin32_SerialPort},
    {"Win32_ParallelPort", "ci_parallelport", ReadWin32_ParallelPort},
    {"Win32_Battery", "ci_battery", ReadWin32_Battery},
};

// Keeps the test from opening serial ports of the machine (that raises their modem lines).
class NoSerialProbe : public SerialPortProbe
{
public:
    // Answers std::nullopt for every port path, so no probe result reaches the serial port reader.
    std::optional<SerialPortInfo> probe(const QString &) const override { return std::nullopt; }
};

} // namespace

TEST(DeviceClasses, TheProviderDispatchesEveryClassToItsReader)
{
    for (const auto &c : DeviceClasses)
        EXPECT_EQ(FindClassReader(QString::fromLatin1(c.className)), c.reader) << c.className;
    // A modem has no source on this system: the class is known and answers no instance.
    EXPECT_TRUE(IsKnownClass(QStringLiteral("Win32_POTSModem")));
    // Known and readerless differ: IsKnownClass accepts the class while the lookup gives nullptr.
    EXPECT_EQ(FindClassReader(QStringLiteral("Win32_POTSModem")), nullptr);
}

TEST(DeviceClasses, PropertiesAreColumnsOfTheirTablesInOrder)
{
    qmtest::FixtureRoot empty;   // the property list does not depend on what is found
    // The IPP source points at a socket path inside the empty root, where no print server listens,
    // so the printer reader finds no printers.
    SetPrinterSource(CreateIppPrinterSource(empty.path(QStringLiteral("/no/cups.sock")), 0, 100));
    for (const auto &c : DeviceClasses) {
        SCOPED_TRACE(c.className);
        const qm::WmiClassData data = c.reader(empty.sysRoot());
        // An empty root yields no instances, so only the property names and their order are
        // checked here.
        EXPECT_TRUE(data.instances.isEmpty());
        qmtest::ExpectPropertiesFitTable(QString::fromLatin1(c.table), data.properties);
    }
    // Resets the process-wide printer source so the fixture socket does not outlive this test.
    SetPrinterSource(nullptr);
}

TEST(DeviceClasses, EveryReaderAnswersOnThisMachine)
{
    // Installed before the provider is created and the serial port class is read.
    SetSerialPortProbe(std::make_shared<NoSerialProbe>());
    SetPrinterSource(nullptr);   // the real local print server, if there is one
    const std::shared_ptr<qm::WmiProvider> provider = qm::CreateLinuxWmiProvider();
    for (const auto &c : DeviceClasses) {
        SCOPED_TRACE(c.className);
        qm::WmiClassData data;
        QString error;
        // ASSERT_NO_THROW around ASSERT_TRUE stops this test both on an exception and on a false
        // return, and prints the provider's error text.
        ASSERT_NO_THROW(ASSERT_TRUE(provider->query(QStringLiteral("root\\CIMV2"), QString(), QString(),
                                                    QString::fromLatin1(c.className), data, error))
                        << qPrintable(error));
        qmtest::ExpectWellFormed(data);
        qmtest::ExpectFitsTable(QString::fromLatin1(c.table), data);

        qm::T2DimStrArray table;
        const int properties = qm::WmiClassDataToTable(data, table);
        // WmiClassDataToTable returns the property count, but 0 when there is no instance; the
        // table still has its header row, so its size is the instance count plus one even when
        // empty.
        EXPECT_EQ(properties, data.instances.isEmpty() ? 0 : int(data.properties.size()));
        EXPECT_EQ(table.size(), data.instances.size() + 1);
    }
    // Every PCI bus the devices sit on is a bus instance.
    if (!QDir(QStringLiteral("/sys/bus/pci/devices")).isEmpty()) {
        // A default SysRoot reads the machine's own /sys, the same tree the folder check above
        // looked at.
        const qm::WmiClassData buses = ReadWin32_Bus(SysRoot{});
        EXPECT_TRUE(std::any_of(buses.instances.cbegin(), buses.instances.cend(), [](const QVariantHash &bus) {
            return bus.value(QStringLiteral("DeviceID")).toString().startsWith(QLatin1String("PCI_BUS_"));
        }));
    }
    // Resets the process-wide probe installed at the start of this test.
    SetSerialPortProbe(nullptr);
}
