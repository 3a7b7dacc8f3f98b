// Win32_DiskDrive: the disks of /sys/block that sit on a device (loop, RAM, compressed RAM,
// device-mapper, software RAID, network block devices, optical, floppy and tape drives are
// no disk drives), with the fake geometry that WMI reports.

#include "platform/wmi/devicecommon.h"
#include "platform/wmi/readers.h"
#include "platform/wmi/sysdevices.h"
#include "platform/wmi/sysfs.h"

#include <QRegularExpression>

namespace qm::linuxwmi {

namespace {

// Ends in a slash, so a block name can be appended directly.
const QString BlockRoot = QStringLiteral("/sys/block/");

bool IsDiskName(const QString &name)
{
    // Names are rejected by prefix, so "nvme0n1" and "mmcblk0" pass while "mmcblk0boot1",
    // "mmcblk0rpmb", "loop3" and any name starting with "st" are rejected.
    static const QRegularExpression notDisks(
        QStringLiteral("^(loop|ram|zram|dm-|md|nbd|sr|fd|st|zd)|^mmcblk\\d+(boot\\d+|rpmb)$"));
    return !notDisks.match(name).hasMatch();
}

// A text of a sysfs file that names something, trimmed; empty for a hex id ("0x1af4").
QString NameText(const SysRoot &root, const QString &path)
{
    // Only a lower-case "0x" prefix is treated as a hex id.
    const QString text = ReadSysText(root, path).trimmed();
    return text.startsWith(QLatin1String("0x")) ? QString() : text;
}

// The serial number of the SCSI unit serial number page (0x80): a 4-byte header, then the
// number.
QString VpdSerial(const SysRoot &root, const QString &device)
{
    const QByteArray page = ReadSysBytes(root, device + QStringLiteral("/vpd_pg80"));
    if (page.size() < 4 || quint8(page.at(1)) != 0x80)
        return QString();
    // The length comes from byte 3 alone, so at most 255 bytes of number are taken after the
    // header.
    const int length = quint8(page.at(3));
    return QString::fromLatin1(page.mid(4, length)).trimmed();
}

} // namespace

WmiClassData ReadWin32_DiskDrive(const SysRoot &root)
{
    WmiClassData data;
    data.properties = QStringList{
        QStringLiteral("Availability"), QStringLiteral("BytesPerSector"), QStringLiteral("Capabilities"),
        QStringLiteral("CapabilityDescriptions"), QStringLiteral("Caption"), QStringLiteral("ConfigManagerErrorCode"),
        QStringLiteral("ConfigManagerUserConfig"), QStringLiteral("CreationClassName"), QStringLiteral("Description"),
        QStringLiteral("DeviceID"), QStringLiteral("FirmwareRevision"), QStringLiteral("Index"),
        QStringLiteral("InterfaceType"), QStringLiteral("Manufacturer"), QStringLiteral("MediaLoaded"),
        QStringLiteral("MediaType"), QStringLiteral("Model"), QStringLiteral("Name"), QStringLiteral("Partitions"),
        QStringLiteral("PNPDeviceID"), QStringLiteral("PowerManagementSupported"), QStringLiteral("SCSIBus"),
        QStringLiteral("SCSILogicalUnit"), QStringLiteral("SCSIPort"), QStringLiteral("SCSITargetId"),
        QStringLiteral("SectorsPerTrack"), QStringLiteral("SerialNumber"), QStringLiteral("Signature"),
        QStringLiteral("Size"), QStringLiteral("Status"), QStringLiteral("SystemCreationClassName"),
        QStringLiteral("SystemName"), QStringLiteral("TotalCylinders"), QStringLiteral("TotalHeads"),
        QStringLiteral("TotalSectors"), QStringLiteral("TotalTracks"), QStringLiteral("TracksPerCylinder"),
    };

    static const QRegularExpression scsiAddress(QStringLiteral("^(\\d+):(\\d+):(\\d+):(\\d+)$"));
    for (const QString &name : ListSysDir(root, BlockRoot)) {
        const QString block = BlockRoot + name;
        const QString device = block + QStringLiteral("/device");
        // Requires the device link as well, so a block device with no device behind it is skipped
        // even when its name passes.
        if (!IsDiskName(name) || !SysPathExists(root, device))
            continue;
        if (ReadSysText(root, block + QStringLiteral("/hidden")) == QLatin1String("1"))
            continue;   // a path of a multipath NVMe namespace, shown through its head

        QVariantHash disk;
        SetSystemValues(disk, QStringLiteral("Win32_DiskDrive"));
        // The driver may be bound to the device itself or to its parent.
        const bool hasDriver = SysPathExists(root, device + QStringLiteral("/driver"))
                               || SysPathExists(root, device + QStringLiteral("/device/driver"));
        disk.insert(QStringLiteral("Availability"), AvailabilityRunning);
        disk.insert(QStringLiteral("ConfigManagerErrorCode"), hasDriver ? ConfigManagerWorking : ConfigManagerNoDriver);
        disk.insert(QStringLiteral("ConfigManagerUserConfig"), false);
        disk.insert(QStringLiteral("Description"), QStringLiteral("Disk drive"));
        disk.insert(QStringLiteral("DeviceID"), QStringLiteral("/dev/") + name);
        disk.insert(QStringLiteral("Name"), QStringLiteral("/dev/") + name);
        // Index is the count of disks already reported, so skipped entries leave no gaps.
        disk.insert(QStringLiteral("Index"), int(data.instances.size()));
        disk.insert(QStringLiteral("PowerManagementSupported"), false);
        disk.insert(QStringLiteral("Status"), QStringLiteral("OK"));

        // Sizes: sysfs counts 512-byte sectors whatever the disk's own sector size.
        bool sizeOk = false;
        // A failed parse yields 0, so an unreadable size counts as no media loaded.
        const qint64 bytes = ReadSysText(root, block + QStringLiteral("/size")).toLongLong(&sizeOk) * 512;
        const bool removable = ReadSysText(root, block + QStringLiteral("/removable")) == QLatin1String("1");
        int sectorSize = ReadSysText(root, block + QStringLiteral("/queue/logical_block_size")).toInt();
        if (sectorSize <= 0)
            sectorSize = 512;
        disk.insert(QStringLiteral("BytesPerSector"), sectorSize);
        disk.insert(QStringLiteral("MediaLoaded"), bytes > 0);
        if (sizeOk && bytes > 0) {
            disk.insert(QStringLiteral("Size"), bytes);
            // The geometry WMI reports for every disk: 255 heads, 63 sectors per track.
            const qint64 cylinders = bytes / (qint64(255) * 63 * sectorSize);
            disk.insert(QStringLiteral("TotalCylinders"), cylinders);
            disk.insert(QStringLiteral("TotalTracks"), cylinders * 255);
            disk.insert(QStringLiteral("TotalSectors"), cylinders * 255 * 63);
        }
        // These three are set even when the size is unknown.
        disk.insert(QStringLiteral("TotalHeads"), 255);
        disk.insert(QStringLiteral("TracksPerCylinder"), 255);
        disk.insert(QStringLiteral("SectorsPerTrack"), 63);

        // The bus is chosen by substrings of the resolved device path. The tests run in order, USB
        // first, then ATA, then NVMe, virtio or SCSI host, because a USB disk's path also passes
        // through a SCSI host.
        const QString path = SysCanonicalPath(root, device);
        const bool usb = path.contains(QLatin1String("/usb"));
        // The codes and their descriptions are parallel lists and must stay in the same order.
        QStringList capabilities{QStringLiteral("3"), QStringLiteral("4")};
        QStringList descriptions{QStringLiteral("Random Access"), QStringLiteral("Supports Writing")};
        if (removable) {
            capabilities.append(QStringLiteral("7"));
            descriptions.append(QStringLiteral("Supports Removable Media"));
        }
        disk.insert(QStringLiteral("Capabilities"), capabilities);
        disk.insert(QStringLiteral("CapabilityDescriptions"), descriptions);
        // A removable disk reports removable media even when it sits on USB.
        disk.insert(QStringLiteral("MediaType"), removable ? QStringLiteral("Removable Media")
                                                 : usb     ? QStringLiteral("External hard disk media")
                                                           : QStringLiteral("Fixed hard disk media"));
        if (usb)
            disk.insert(QStringLiteral("InterfaceType"), QStringLiteral("USB"));
        else if (path.contains(QLatin1String("/ata")))
            disk.insert(QStringLiteral("InterfaceType"), QStringLiteral("IDE"));
        else if (path.contains(QLatin1String("/nvme")) || path.contains(QLatin1String("/virtio"))
                 || path.contains(QLatin1String("/host")))
            disk.insert(QStringLiteral("InterfaceType"), QStringLiteral("SCSI"));

        // Model: the vendor's name before the model's, unless it is the ATA placeholder or
        // already part of the model.
        QString model = NameText(root, device + QStringLiteral("/model"));
        // Falls back through the model file, the name file, the vendor, the PCI device above the
        // disk and finally the kernel name, so Caption and Model are never empty.
        if (model.isEmpty())
            model = NameText(root, device + QStringLiteral("/name"));   // memory cards
        const QString vendor = NameText(root, device + QStringLiteral("/vendor"));
        if (!vendor.isEmpty() && vendor != QLatin1String("ATA")) {
            disk.insert(QStringLiteral("Manufacturer"), vendor);
            // A vendor already at the start of the model, in any case, is not repeated; with an
            // empty model the vendor alone becomes the model.
            if (!model.startsWith(vendor, Qt::CaseInsensitive))
                model = model.isEmpty() ? vendor : vendor + QLatin1Char(' ') + model;
        }
        const std::optional<PciDevice> pci = PciDeviceAtOrAbove(root, device);
        if (model.isEmpty() && pci)
            model = pci->deviceName.isEmpty() ? PciDeviceCaption(*pci) : pci->deviceName;
        if (model.isEmpty())
            model = name;
        disk.insert(QStringLiteral("Caption"), model);
        disk.insert(QStringLiteral("Model"), model);
        // A PNPDeviceID is given only to virtio and NVMe disks that have a PCI device at or above
        // them.
        if (pci && (path.contains(QLatin1String("/virtio")) || path.contains(QLatin1String("/nvme"))))
            disk.insert(QStringLiteral("PNPDeviceID"), pci->pnpDeviceId);

        QString firmware = ReadSysText(root, device + QStringLiteral("/rev")).trimmed();
        if (firmware.isEmpty())
            firmware = ReadSysText(root, device + QStringLiteral("/firmware_rev")).trimmed();
        if (!firmware.isEmpty())
            disk.insert(QStringLiteral("FirmwareRevision"), firmware);

        // The udev properties are looked up by the major:minor text of the block's dev file.
        const QHash<QString, QString> udev = UdevBlockProperties(root, ReadSysText(root, block + QStringLiteral("/dev")));
        // The serial is taken from the first non-empty source: the block's serial file, the
        // device's serial file, udev's short serial, then the unit serial number page.
        QString serial = ReadSysText(root, block + QStringLiteral("/serial")).trimmed();
        if (serial.isEmpty())
            serial = ReadSysText(root, device + QStringLiteral("/serial")).trimmed();
        if (serial.isEmpty())
            serial = udev.value(QStringLiteral("ID_SERIAL_SHORT")).trimmed();
        if (serial.isEmpty())
            serial = VpdSerial(root, device);
        if (!serial.isEmpty())
            disk.insert(QStringLiteral("SerialNumber"), serial);
        // The disk signature of an MBR partition table (WMI's is a 32-bit number).
        if (udev.value(QStringLiteral("ID_PART_TABLE_TYPE")) == QLatin1String("dos")) {
            bool ok = false;
            // The id is parsed as hex: "1a2b3c4d" gives 439,041,101. It is stored as a 64-bit
            // number so that values above 2^31 stay positive.
            const quint32 signature = udev.value(QStringLiteral("ID_PART_TABLE_UUID")).toUInt(&ok, 16);
            if (ok)
                disk.insert(QStringLiteral("Signature"), qint64(signature));
        }

        int partitions = 0;
        // Counts the entries of the block folder that hold a partition file.
        for (const QString &entry : ListSysDir(root, block)) {
            if (SysPathExists(root, block + QLatin1Char('/') + entry + QStringLiteral("/partition")))
                ++partitions;
        }
        disk.insert(QStringLiteral("Partitions"), partitions);

        // The last path component of a SCSI disk is host:channel:target:lun, such as "0:0:0:0"; a
        // path that ends otherwise, as for NVMe, leaves out all four SCSI properties.
        const QRegularExpressionMatch address = scsiAddress.match(path.section(QLatin1Char('/'), -1));
        if (address.hasMatch()) {
            disk.insert(QStringLiteral("SCSIPort"), address.captured(1).toInt());
            disk.insert(QStringLiteral("SCSIBus"), address.captured(2).toInt());
            disk.insert(QStringLiteral("SCSITargetId"), address.captured(3).toInt());
            disk.insert(QStringLiteral("SCSILogicalUnit"), address.captured(4).toInt());
        }
        data.instances.append(disk);
    }
    return data;
}

} // namespace qm::linuxwmi
