/*
 * Checks ReadWin32_Bus and ReadWin32_SystemSlot against fixture trees. Buses are found from sysfs
 * directories alone: ACPI, PCI, PNP and PCMCIA. When the PCI bus class directory is absent, PCI
 * buses are taken from the PCI device names. Slots come from the entries of an SMBIOS table built
 * with SmbiosBuilder, and each property is compared column by column across instances.
 */
#include "platform/wmi/readers.h"

#include "wmi_linuxroot.h"
#include "wmi_classcheck.h"

#include <gtest/gtest.h>

using namespace qm::linuxwmi;
using qmtest::FakeHost;
using qmtest::FixtureRoot;
using qmtest::SmbiosBuilder;
using qmtest::SmbiosFields;
using qmtest::Text;

TEST(Bus, AcpiEachPciBusPnpAndPcmcia)
{
    FixtureRoot root;
    FakeHost host;
    root.mkdir(QStringLiteral("/sys/bus/acpi/devices"));
    // Domain 0000 buses 00, 02 and 0a, plus bus 00 in domain 0001.
    for (const QString &bus : {QStringLiteral("0000:00"), QStringLiteral("0000:02"), QStringLiteral("0000:0a"), QStringLiteral("0001:00")})
        root.mkdir(QStringLiteral("/sys/class/pci_bus/") + bus);
    root.mkdir(QStringLiteral("/sys/bus/pnp/devices/00:01"));
    root.mkdir(QStringLiteral("/sys/class/pcmcia_socket/pcmcia_socket0"));

    const qm::WmiClassData buses = ReadWin32_Bus(root.sysRoot());
    qmtest::ExpectWellFormed(buses);
    qmtest::ExpectFitsTable(QStringLiteral("ci_bus"), buses);
    // Order is ACPI, then PCI, PNP and PCMCIA. Bus numbers are read as hex and the domain is
    // counted in units of 256: 0a gives 10, and 0001:00 gives 1 × 256 + 0 = 256.
    EXPECT_EQ(qmtest::ColumnTexts(buses, QStringLiteral("DeviceID")),
              QStringList({"ACPIBus_BUS_0", "PCI_BUS_0", "PCI_BUS_2", "PCI_BUS_10", "PCI_BUS_256", "PNP_BUS_0", "PCMCIA_BUS_0"}));
    // Each kind of bus carries its own BusType, and all PCI buses share one value.
    EXPECT_EQ(qmtest::ColumnTexts(buses, QStringLiteral("BusType")), QStringList({"0", "5", "5", "5", "5", "15", "8"}));
    EXPECT_EQ(qmtest::ColumnTexts(buses, QStringLiteral("BusNum")), QStringList({"0", "0", "2", "10", "256", "0", "0"}));
    EXPECT_EQ(Text(buses.instances.first(), QStringLiteral("Caption")), "Bus");
    EXPECT_EQ(Text(buses.instances.first(), QStringLiteral("CreationClassName")), "Win32_Bus");
}

TEST(Bus, PciBusesFromTheDevicesWhenTheBusClassIsMissing)
{
    FixtureRoot root;
    root.mkdir(QStringLiteral("/sys/bus/pci/devices/0000:00:1f.2"));
    root.mkdir(QStringLiteral("/sys/bus/pci/devices/0000:00:02.0"));
    root.mkdir(QStringLiteral("/sys/bus/pci/devices/0000:03:00.0"));
    root.mkdir(QStringLiteral("/sys/bus/pnp/devices"));   // empty: no PNP bus
    // Three devices on buses 00 and 03 give one bus each, without duplicates. The empty PNP
    // directory adds none, and with no ACPI directory there is no ACPI bus.
    EXPECT_EQ(qmtest::ColumnTexts(ReadWin32_Bus(root.sysRoot()), QStringLiteral("DeviceID")), QStringList({"PCI_BUS_0", "PCI_BUS_3"}));
}

TEST(SystemSlot, SlotsOfTheSmbiosTable)
{
    FixtureRoot root;
    // The type 0 entry is not a slot: four structures yield three slot instances.
    SmbiosBuilder()
        .add(0, 0x0000, SmbiosFields(0x18).byte(0x04, 1), {QStringLiteral("Firmware Maker")})
        // A PCI Express x16 slot in use, 3.3 V, with PME and hot plug.
        .add(9, 0x0900, SmbiosFields(0x11).byte(0x04, 1).byte(0x05, 0xa5).byte(0x06, 0x0d).byte(0x07, 4).byte(0x08, 4)
                            .word(0x09, 1).byte(0x0b, 0x04).byte(0x0c, 0x03), {QStringLiteral("PCIEX16_1")})
        // A free 32-bit PCI slot, 5 V and 3.3 V, shared.
        .add(9, 0x0901, SmbiosFields(0x11).byte(0x04, 1).byte(0x05, 0x06).byte(0x06, 0x05).byte(0x07, 3).byte(0x08, 4)
                            .word(0x09, 2).byte(0x0b, 0x0e).byte(0x0c, 0x00), {QStringLiteral("PCI1")})
        // An old table's slot: no second characteristics byte, the first one unknown.
        .add(9, 0x0902, SmbiosFields(0x0c).byte(0x04, 1).byte(0x05, 0x03).byte(0x06, 0x04).byte(0x07, 2).byte(0x08, 4)
                            .word(0x09, 3).byte(0x0b, 0x01), {QStringLiteral("ISA1")})
        .writeTo(root, 2, 6);

    const qm::WmiClassData slotData = ReadWin32_SystemSlot(root.sysRoot());
    qmtest::ExpectWellFormed(slotData);
    qmtest::ExpectFitsTable(QStringLiteral("ci_systemslot"), slotData);
    // Tags number the slots from 0 in table order, while Number is the word at offset 0x09.
    EXPECT_EQ(qmtest::ColumnTexts(slotData, QStringLiteral("Tag")), QStringList({"System Slot 0", "System Slot 1", "System Slot 2"}));
    EXPECT_EQ(qmtest::ColumnTexts(slotData, QStringLiteral("SlotDesignation")), QStringList({"PCIEX16_1", "PCI1", "ISA1"}));
    EXPECT_EQ(qmtest::ColumnTexts(slotData, QStringLiteral("ConnectorType")), QStringList({"124", "43", "44"}));
    EXPECT_EQ(qmtest::ColumnTexts(slotData, QStringLiteral("CurrentUsage")), QStringList({"4", "3", "2"}));
    // The first slot's width byte gives NULL where the others give a value.
    EXPECT_EQ(qmtest::ColumnTexts(slotData, QStringLiteral("MaxDataWidth")), QStringList({"NULL", "2", "1"}));
    EXPECT_EQ(qmtest::ColumnTexts(slotData, QStringLiteral("Number")), QStringList({"1", "2", "3"}));
    // The third entry's length of 0x0c ends before offset 0x0c, and its first characteristics byte
    // is flagged unknown. So the columns taken from those bytes are NULL, not False.
    EXPECT_EQ(qmtest::ColumnTexts(slotData, QStringLiteral("VccMixedVoltageSupport")), QStringList({"2", "2|3", "NULL"}));
    EXPECT_EQ(qmtest::ColumnTexts(slotData, QStringLiteral("Shared")), QStringList({"False", "True", "NULL"}));
    EXPECT_EQ(qmtest::ColumnTexts(slotData, QStringLiteral("PMESignal")), QStringList({"True", "False", "NULL"}));
    EXPECT_EQ(qmtest::ColumnTexts(slotData, QStringLiteral("SupportsHotPlug")), QStringList({"True", "False", "NULL"}));
    EXPECT_EQ(qmtest::ColumnTexts(slotData, QStringLiteral("CreationClassName")),
              QStringList({"Win32_SystemSlot", "Win32_SystemSlot", "Win32_SystemSlot"}));
}

TEST(SystemSlot, NoneWithoutTheTable)
{
    FixtureRoot root;   // the table is readable by root only: a scan by another user sees none
    // An empty root has no table, and the reader returns no instances rather than an error.
    EXPECT_TRUE(ReadWin32_SystemSlot(root.sysRoot()).instances.isEmpty());
}
