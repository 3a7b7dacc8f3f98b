// The disk drive and logical disk readers on a fake /sys/block, udev database and mount table.

#include "platform/wmi/readers.h"

#include "wmi_linuxroot.h"

#include <gtest/gtest.h>

using namespace qm::linuxwmi;
using qmtest::ExpectTexts;
using qmtest::FakeHost;
using qmtest::FixtureRoot;
using qmtest::Text;

namespace {

QVariantHash ByName(const qm::WmiClassData &data, const QString &name)
{
    return qmtest::InstanceWhere(data, QStringLiteral("Name"), name);
}

// A disk as sysfs shows it: the block folder inside its device's folder, linked from
// /sys/block, with partitions.
void AddDisk(const FixtureRoot &root, const QString &deviceFolder, const QString &name, const QByteArray &sectors,
             const QByteArray &dev, bool removable, const QStringList &partitions = {})
{
    const QString block = deviceFolder + QStringLiteral("/block/") + name;
    root.writeAll(block, {{QStringLiteral("size"), sectors + '\n'},
                          {QStringLiteral("dev"), dev + '\n'},
                          {QStringLiteral("removable"), removable ? "1\n" : "0\n"},
                          {QStringLiteral("queue/logical_block_size"), "512\n"}});
    root.link(block + QStringLiteral("/device"), QStringLiteral("../../../") + deviceFolder.section(QLatin1Char('/'), -1));
    root.link(QStringLiteral("/sys/block/") + name, QStringLiteral("..") + block.mid(4));
    for (int i = 0; i < partitions.size(); ++i)
        root.write(block + QLatin1Char('/') + partitions.at(i) + QStringLiteral("/partition"), QByteArray::number(i + 1));
}

void BuildDisks(const FixtureRoot &root)
{
    root.write(QStringLiteral("/usr/share/misc/pci.ids"), "1af4  Fixture Virtual Inc.\n\t1001  Fixture block device\n");

    // A SATA disk behind an AHCI controller.
    const QString sata = QStringLiteral("/sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0");
    root.writeAll(sata, {{QStringLiteral("vendor"), "ATA     \n"}, {QStringLiteral("model"), "Acme SSD 860    \n"},
                         {QStringLiteral("rev"), "4B6Q\n"}});
    root.mkdir(QStringLiteral("/sys/bus/scsi/drivers/sd"));
    root.link(sata + QStringLiteral("/driver"), QStringLiteral("../../../../../../../bus/scsi/drivers/sd"));
    AddDisk(root, sata, QStringLiteral("sda"), "1953525168", "8:0", false, {QStringLiteral("sda1"), QStringLiteral("sda2")});
    root.write(QStringLiteral("/run/udev/data/b8:0"),
               "S:disk/by-id/ata-Acme_SSD\nE:ID_SERIAL_SHORT=S3Z9NB0K123456\nE:ID_PART_TABLE_TYPE=dos\nE:ID_PART_TABLE_UUID=c3072e18\n");

    // A USB stick.
    const QString usb = QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0");
    root.writeAll(usb, {{QStringLiteral("vendor"), "Acme    \n"}, {QStringLiteral("model"), "Flash Disk      \n"}});
    AddDisk(root, usb, QStringLiteral("sdb"), "30031872", "8:16", true, {QStringLiteral("sdb1")});

    // An NVMe namespace, and the hidden path of a multipath namespace.
    const QString nvme = QStringLiteral("/sys/devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0");
    root.writeAll(nvme, {{QStringLiteral("model"), "Acme NVMe 1TB                           \n"},
                         {QStringLiteral("serial"), "NV0001      \n"}, {QStringLiteral("firmware_rev"), "1B2QEXM7\n"}});
    AddDisk(root, nvme, QStringLiteral("nvme0n1"), "2000409264", "259:0", false);
    AddDisk(root, nvme, QStringLiteral("nvme0c0n1"), "2000409264", "259:1", false);
    root.write(nvme + QStringLiteral("/block/nvme0c0n1/hidden"), "1\n");

    // A virtio disk: no model, named after its PCI function.
    const QString pci = QStringLiteral("/sys/devices/pci0000:00/0000:00:02.0");
    root.writeAll(pci, {{QStringLiteral("vendor"), "0x1af4\n"}, {QStringLiteral("device"), "0x1001\n"},
                        {QStringLiteral("class"), "0x010000\n"}, {QStringLiteral("subsystem_vendor"), "0x1af4\n"},
                        {QStringLiteral("subsystem_device"), "0x0002\n"}, {QStringLiteral("revision"), "0x00\n"}});
    root.write(pci + QStringLiteral("/virtio1/vendor"), "0x1af4\n");
    AddDisk(root, pci + QStringLiteral("/virtio1"), QStringLiteral("vda"), "41943040", "254:0", false);
    root.write(pci + QStringLiteral("/virtio1/block/vda/serial"), "936632783951739\n");

    // Block devices that are no disk drives.
    AddDisk(root, QStringLiteral("/sys/devices/pci0000:00/0000:00:1f.2/ata2/host1/target1:0:0/1:0:0:0"), QStringLiteral("sr0"),
            "2097152", "11:0", true);
    root.writeAll(QStringLiteral("/sys/devices/virtual/block/loop0"), {{QStringLiteral("size"), "1024\n"}, {QStringLiteral("dev"), "7:0\n"}});
    root.link(QStringLiteral("/sys/block/loop0"), QStringLiteral("../devices/virtual/block/loop0"));
}

} // namespace

TEST(Win32DiskDrive, DisksWithSizesNamesAndInterfaces)
{
    FakeHost host;
    FixtureRoot root;
    BuildDisks(root);

    const qm::WmiClassData data = ReadWin32_DiskDrive(root.sysRoot());
    qmtest::ExpectWellFormed(data);
    ASSERT_EQ(data.instances.size(), 4);   // nvme0n1, sda, sdb, vda

    ExpectTexts(ByName(data, QStringLiteral("/dev/sda")),
                {{"Size", "1000204886016"},   // 512-byte sectors
                 {"Caption", "Acme SSD 860"},
                 {"Model", "Acme SSD 860"},
                 {"Manufacturer", "NULL"},   // the ATA placeholder names no maker
                 {"InterfaceType", "IDE"},
                 {"MediaType", "Fixed hard disk media"},
                 {"Capabilities", "3|4"},
                 {"CapabilityDescriptions", "Random Access|Supports Writing"},
                 {"Partitions", "2"},
                 {"SerialNumber", "S3Z9NB0K123456"},
                 {"Signature", "3272027672"},
                 {"FirmwareRevision", "4B6Q"},
                 {"SCSIPort", "0"},
                 {"SCSITargetId", "0"},
                 {"BytesPerSector", "512"},
                 {"TotalCylinders", "121601"},
                 {"TotalHeads", "255"},
                 {"SectorsPerTrack", "63"},
                 {"TotalSectors", "1953520065"},
                 {"ConfigManagerErrorCode", "0"},
                 {"Index", "1"}});
    ExpectTexts(ByName(data, QStringLiteral("/dev/sdb")), {{"Caption", "Acme Flash Disk"},
                                                           {"Manufacturer", "Acme"},
                                                           {"InterfaceType", "USB"},
                                                           {"MediaType", "Removable Media"},
                                                           {"Capabilities", "3|4|7"},
                                                           {"SCSIPort", "6"},
                                                           {"ConfigManagerErrorCode", "28"},   // no driver bound
                                                           {"Size", "15376318464"}});
    ExpectTexts(ByName(data, QStringLiteral("/dev/nvme0n1")), {{"Caption", "Acme NVMe 1TB"},
                                                               {"SerialNumber", "NV0001"},
                                                               {"FirmwareRevision", "1B2QEXM7"},
                                                               {"InterfaceType", "SCSI"},
                                                               {"SCSIPort", "NULL"},
                                                               {"Index", "0"}});
    ExpectTexts(ByName(data, QStringLiteral("/dev/vda")),
                {{"Caption", "Fixture block device"},
                 {"SerialNumber", "936632783951739"},
                 {"InterfaceType", "SCSI"},
                 {"Size", "21474836480"},
                 {"PNPDeviceID", "PCI\\VEN_1AF4&DEV_1001&SUBSYS_00021AF4&REV_00\\0000:00:02.0"}});
}

TEST(Win32LogicalDisk, OneInstancePerMountedDeviceWithMediaTypes)
{
    FakeHost host;
    FixtureRoot root;
    const QList<std::tuple<QString, QByteArray, bool, QStringList>> disks = {
        {QStringLiteral("sda"), "8:0", false, {QStringLiteral("sda1:8:1"), QStringLiteral("sda2:8:2")}},
        {QStringLiteral("sdb"), "8:16", true, {QStringLiteral("sdb1:8:17")}},
        {QStringLiteral("sdc"), "8:32", false, {QStringLiteral("sdc1:8:33"), QStringLiteral("sdc2:8:34")}},
        {QStringLiteral("sr0"), "11:0", true, {}},
    };
    for (const auto &[disk, dev, removable, partitions] : disks) {
        root.writeAll(QStringLiteral("/sys/block/") + disk, {{QStringLiteral("dev"), dev}, {QStringLiteral("removable"), removable ? "1" : "0"}});
        for (const QString &partition : partitions)
            root.writeAll(QStringLiteral("/sys/block/") + disk + QLatin1Char('/') + partition.section(QLatin1Char(':'), 0, 0),
                          {{QStringLiteral("partition"), "1"}, {QStringLiteral("dev"), partition.section(QLatin1Char(':'), 1).toUtf8()}});
    }
    root.write(QStringLiteral("/proc/self/mountinfo"),
               "22 1 0:21 / /sys rw,nosuid - sysfs sysfs rw\n"
               "29 27 8:2 /home /srv/home-bind rw,relatime - ext4 /dev/sda2 rw\n"   // a bind mount, listed first
               "27 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw,errors=remount-ro\n"
               "28 27 8:1 / /boot/efi rw,relatime - vfat /dev/sda1 rw\n"
               "30 27 8:17 / /media/usb ro,nosuid - vfat /dev/sdb1 ro\n"
               "31 27 0:45 / /mnt/share rw - nfs4 alice@fileserver:/export rw,vers=4.2\n"
               "32 27 0:46 / /data rw - btrfs /dev/sdc1 rw,subvol=/@data\n"
               "33 27 0:46 / /data/snap rw - btrfs /dev/sdc1 rw,subvol=/@snap\n"
               "34 27 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro\n"
               "35 27 0:50 / /tmp rw - tmpfs tmpfs rw\n"
               "36 27 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
               "37 27 8:34 / /mnt/my\\040space rw - ext4 /dev/sdc2 rw,usrquota\n");
    root.write(QStringLiteral("/run/udev/data/b8:2"), "E:ID_FS_UUID=0b6f-4a1e\nE:ID_FS_LABEL=root_fs\nE:ID_FS_LABEL_ENC=root\\x20fs\n");
    host->stats.insert(root.path(QStringLiteral("/")), FileSystemStats{4096, 4096, 1000, 300, 250, 255});
    host->stats.insert(root.path(QStringLiteral("/mnt/share")), FileSystemStats{1048576, 1048576, 100, 50, 50, 255});

    const qm::WmiClassData data = ReadWin32_LogicalDisk(root.sysRoot());
    qmtest::ExpectWellFormed(data);
    QStringList names;
    for (const QVariantHash &disk : data.instances)
        names.append(disk.value(QStringLiteral("Name")).toString());
    EXPECT_EQ(names, (QStringList{QStringLiteral("/"), QStringLiteral("/boot/efi"), QStringLiteral("/media/usb"),
                                  QStringLiteral("/mnt/share"), QStringLiteral("/data"), QStringLiteral("/media/cdrom"),
                                  QStringLiteral("/mnt/my space")}));

    ExpectTexts(ByName(data, QStringLiteral("/")), {{"DriveType", "3"},
                                                    {"MediaType", "12"},
                                                    {"Size", "4096000"},
                                                    {"FreeSpace", "1024000"},   // available to users, not root's reserve
                                                    {"FileSystem", "ext4"},
                                                    {"Access", "3"},
                                                    {"VolumeName", "root fs"},
                                                    {"VolumeSerialNumber", "0b6f-4a1e"},
                                                    {"MaximumComponentLength", "255"},
                                                    {"QuotasDisabled", "True"},
                                                    {"SystemName", "testhost"}});
    ExpectTexts(ByName(data, QStringLiteral("/boot/efi")), {{"MediaType", "12"}, {"Size", "NULL"}});
    ExpectTexts(ByName(data, QStringLiteral("/media/usb")), {{"DriveType", "2"}, {"MediaType", "11"}, {"Access", "1"}});
    ExpectTexts(ByName(data, QStringLiteral("/mnt/share")),
                {{"DriveType", "4"}, {"MediaType", "NULL"}, {"ProviderName", "fileserver:/export"}, {"FreeSpace", "52428800"}});
    ExpectTexts(ByName(data, QStringLiteral("/data")), {{"MediaType", "12"}, {"SupportsFileBasedCompression", "True"}});
    ExpectTexts(ByName(data, QStringLiteral("/media/cdrom")), {{"DriveType", "5"}, {"MediaType", "11"}});
    ExpectTexts(ByName(data, QStringLiteral("/mnt/my space")), {{"MediaType", "12"}, {"QuotasDisabled", "False"}});
    // Only the share may hang: only its statistics are asked with a time limit.
    EXPECT_EQ(host->remoteStats, QStringList{root.path(QStringLiteral("/mnt/share"))});
}
