/*
 * Lays out SCSI device folders, /sys/block links and the kernel's CD-ROM capability table in a
 * fixture root, and checks the CD-ROM, floppy and tape readers against them. AddScsiDevice writes
 * the inquiry texts and an optional serial page, and AddOpticalDrive links a block device to its
 * SCSI folder and gives its size; the CD-ROM reader joins a drive's block name, its SCSI address
 * and its column in the capability table. Tape devices are reached through /sys/class/scsi_tape
 * links instead of /sys/block.
 */
#include "platform/wmi/readers.h"

#include "wmi_linuxroot.h"
#include "wmi_classcheck.h"

#include <gtest/gtest.h>

using namespace qm::linuxwmi;
using qmtest::FakeHost;
using qmtest::FixtureRoot;
using qmtest::Text;

namespace {

// A SCSI device folder with its inquiry texts; `serial` goes into the unit serial number page.
void AddScsiDevice(const FixtureRoot &root, const QString &folder, const QByteArray &vendor, const QByteArray &model,
                   const QByteArray &revision, const QByteArray &serial = QByteArray())
{
    // The kernel pads the inquiry texts with blanks.
    root.writeAll(folder, {{QStringLiteral("vendor"), vendor.leftJustified(8, ' ') + "\n"},
                           {QStringLiteral("model"), model.leftJustified(16, ' ') + "\n"},
                           {QStringLiteral("rev"), revision + "\n"}});
    // A unit serial number page: peripheral type 0x05, page code 0x80, a two-byte length whose
    // high byte is 0, then the serial; "000123" gives length 6.
    if (!serial.isEmpty()) {
        QByteArray page("\x05\x80\x00", 3);
        page += char(serial.size());
        root.write(folder + QStringLiteral("/vpd_pg80"), page + serial);
    }
}

// The relative link climbs from /sys/block/<name> to /sys/devices and ends in the H:C:T:L folder
// named by address; size is counted in 512-byte sectors.
void AddOpticalDrive(const FixtureRoot &root, const QString &name, const QString &address, const QByteArray &sectors)
{
    root.link(QStringLiteral("/sys/block/") + name + QStringLiteral("/device"),
              QStringLiteral("../../devices/pci0000:00/0000:00:1f.2/ata2/host1/target1:0:0/") + address);
    root.write(QStringLiteral("/sys/block/") + name + QStringLiteral("/size"), sectors + "\n");
}

// The kernel lists the drives newest first.
const char CdromInfo[] =
    "CD-ROM information, Id: cdrom.c 3.20 2003/12/17\n"
    "\n"
    "drive name:\t\tsr1\tsr0\n"
    "drive speed:\t\t24\t48\n"
    "Can write CD-R:\t\t0\t1\n"
    "Can write CD-RW:\t0\t1\n"
    "Can read DVD:\t\t1\t1\n"
    "Can write DVD-R:\t0\t1\n"
    "Can write DVD-RAM:\t0\t0\n"
    "\n";

} // namespace

TEST(CdromDrive, DrivesWithTheirKindMediaAndAddress)
{
    FixtureRoot root;
    FakeHost host;
    const QString scsi = QStringLiteral("/sys/devices/pci0000:00/0000:00:1f.2/ata2/host1/target1:0:0/");
    // Addresses 1:0:0:0 and 1:0:1:0 differ only in the target, which the reader splits out into
    // SCSIPort, SCSIBus, SCSITargetId and SCSILogicalUnit.
    AddScsiDevice(root, scsi + QStringLiteral("1:0:0:0"), "FIXTURE", "DVD-RW FX24", "1.02", "000123");
    AddScsiDevice(root, scsi + QStringLiteral("1:0:1:0"), "FIXTURE", "DVD-ROM FX16", "2.00", "K9Z00012");
    AddOpticalDrive(root, QStringLiteral("sr0"), QStringLiteral("1:0:0:0"), "8388608");
    // Zero sectors stands for an empty tray.
    AddOpticalDrive(root, QStringLiteral("sr1"), QStringLiteral("1:0:1:0"), "0");
    // A disk among the block devices, which must not become a CD-ROM instance.
    root.mkdir(QStringLiteral("/sys/block/sda"));
    // The table lists sr1 before sr0, so the reader has to pick columns by drive name, not by
    // position.
    root.write(QStringLiteral("/proc/sys/dev/cdrom/info"), CdromInfo);

    const qm::WmiClassData drives = ReadWin32_CDROMDrive(root.sysRoot());
    ASSERT_EQ(drives.instances.size(), 2);
    qmtest::ExpectWellFormed(drives);
    qmtest::ExpectFitsTable(QStringLiteral("ci_cdromdrive"), drives);

    // sr0 can write CD-R and DVD-R in its column, hence DVD Writer and the extra writing
    // capability 4.
    const QVariantHash &writer = drives.instances.at(0);
    EXPECT_EQ(Text(writer, QStringLiteral("Caption")), "FIXTURE DVD-RW FX24");
    EXPECT_EQ(Text(writer, QStringLiteral("Name")), "FIXTURE DVD-RW FX24");
    EXPECT_EQ(Text(writer, QStringLiteral("Manufacturer")), "FIXTURE");
    EXPECT_EQ(Text(writer, QStringLiteral("RevisionLevel")), "1.02");
    EXPECT_EQ(Text(writer, QStringLiteral("DeviceID")), "/dev/sr0");
    EXPECT_EQ(Text(writer, QStringLiteral("Drive")), "/dev/sr0");
    EXPECT_EQ(Text(writer, QStringLiteral("MediaType")), "DVD Writer");
    EXPECT_EQ(Text(writer, QStringLiteral("Capabilities")), "3|4|7");
    EXPECT_EQ(Text(writer, QStringLiteral("CapabilityDescriptions")), "Random Access|Supports Writing|Supports Removable Media");
    EXPECT_EQ(Text(writer, QStringLiteral("MediaLoaded")), "True");
    // 8388608 sectors times 512 bytes.
    EXPECT_EQ(Text(writer, QStringLiteral("Size")), "4294967296");
    EXPECT_EQ(Text(writer, QStringLiteral("SCSIPort")), "1");
    EXPECT_EQ(Text(writer, QStringLiteral("SCSIBus")), "0");
    EXPECT_EQ(Text(writer, QStringLiteral("SCSITargetId")), "0");
    EXPECT_EQ(Text(writer, QStringLiteral("SCSILogicalUnit")), "0");
    EXPECT_EQ(Text(writer, QStringLiteral("SerialNumber")), "000123");

    const QVariantHash &reader = drives.instances.at(1);
    // sr1 can only read DVD, so it is a DVD-ROM with no 4 in its capabilities.
    EXPECT_EQ(Text(reader, QStringLiteral("MediaType")), "DVD-ROM");
    EXPECT_EQ(Text(reader, QStringLiteral("Capabilities")), "3|7");
    EXPECT_EQ(Text(reader, QStringLiteral("MediaLoaded")), "False");
    // Zero sectors gives no loaded media and a NULL size.
    EXPECT_EQ(Text(reader, QStringLiteral("Size")), "NULL");
    EXPECT_EQ(Text(reader, QStringLiteral("SCSITargetId")), "1");
    // The serial number column is numeric: a serial with letters is left out.
    EXPECT_EQ(Text(reader, QStringLiteral("SerialNumber")), "NULL");
}

// A drive absent from /proc/sys/dev/cdrom/info and with blank inquiry texts still yields an
// instance.
TEST(CdromDrive, DriveMissingFromTheCapabilityListIsStillListed)
{
    FixtureRoot root;
    // Blank vendor, model and revision: the helper pads them to 8 and 16 blanks, which the reader
    // trims to nothing.
    AddScsiDevice(root, QStringLiteral("/sys/devices/virtual/1:0:0:0"), "", "", "");
    root.link(QStringLiteral("/sys/block/sr0/device"), QStringLiteral("../../devices/virtual/1:0:0:0"));
    const qm::WmiClassData drives = ReadWin32_CDROMDrive(root.sysRoot());
    ASSERT_EQ(drives.instances.size(), 1);
    const QVariantHash &drive = drives.instances.first();
    // With no vendor or model the caption falls back to the block device name.
    EXPECT_EQ(Text(drive, QStringLiteral("Caption")), "sr0");
    EXPECT_EQ(Text(drive, QStringLiteral("MediaType")), "NULL");
    // Random access and removable media are given even without a capability column.
    EXPECT_EQ(Text(drive, QStringLiteral("Capabilities")), "3|7");
    EXPECT_EQ(Text(drive, QStringLiteral("Manufacturer")), "NULL");
    qmtest::ExpectWellFormed(drives);
    qmtest::ExpectFitsTable(QStringLiteral("ci_cdromdrive"), drives);
}

TEST(FloppyAndTapeDrive, OneInstancePerDrive)
{
    FixtureRoot root;
    FakeHost host;
    // Two floppy block devices and a disk; only fd0 and fd1 count.
    root.mkdir(QStringLiteral("/sys/block/fd0"));
    root.mkdir(QStringLiteral("/sys/block/fd1"));
    root.mkdir(QStringLiteral("/sys/block/sda"));
    const QString tape = QStringLiteral("/sys/devices/pci0000:00/0000:00:05.0/host2/target2:0:3/2:0:3:0");
    AddScsiDevice(root, tape, "FIXTURE", "LTO-7 FX", "J4D0");
    // Every drive has its mode and no-rewind variants; one instance stands for them all.
    for (const QString &name : {QStringLiteral("st0"), QStringLiteral("st0l"), QStringLiteral("st0m"), QStringLiteral("st0a"),
                                QStringLiteral("nst0"), QStringLiteral("nst0a")}) {
        // Six names, one link target: the reader folds them into a single drive.
        root.link(QStringLiteral("/sys/class/scsi_tape/") + name + QStringLiteral("/device"),
                  QStringLiteral("../../../devices/pci0000:00/0000:00:05.0/host2/target2:0:3/2:0:3:0"));
        // Only st0 has a real block size; the variants carry -1.
        root.write(QStringLiteral("/sys/class/scsi_tape/") + name + QStringLiteral("/default_blksize"),
                   name == QLatin1String("st0") ? "65536\n" : "-1\n");
    }

    const qm::WmiClassData floppies = ReadWin32_FloppyDrive(root.sysRoot());
    ASSERT_EQ(floppies.instances.size(), 2);
    // Floppies come in name order, fd1 second.
    EXPECT_EQ(Text(floppies.instances.at(1), QStringLiteral("DeviceID")), "/dev/fd1");
    EXPECT_EQ(Text(floppies.instances.at(0), QStringLiteral("Capabilities")), "3|7");
    qmtest::ExpectWellFormed(floppies);
    qmtest::ExpectFitsTable(QStringLiteral("ci_floppydrive"), floppies);

    const qm::WmiClassData tapes = ReadWin32_TapeDrive(root.sysRoot());
    ASSERT_EQ(tapes.instances.size(), 1);
    const QVariantHash &drive = tapes.instances.first();
    EXPECT_EQ(Text(drive, QStringLiteral("Caption")), "FIXTURE LTO-7 FX");
    EXPECT_EQ(Text(drive, QStringLiteral("Manufacturer")), "FIXTURE");
    EXPECT_EQ(Text(drive, QStringLiteral("DeviceID")), "/dev/st0");
    // The st0 entry supplies the values, since the variants' -1 does not appear.
    EXPECT_EQ(Text(drive, QStringLiteral("DefaultBlockSize")), "65536");
    // A tape gets 2 where the floppy and optical drives get 3.
    EXPECT_EQ(Text(drive, QStringLiteral("Capabilities")), "2|7");
    qmtest::ExpectWellFormed(tapes);
    qmtest::ExpectFitsTable(QStringLiteral("ci_tapedrive"), tapes);
}
