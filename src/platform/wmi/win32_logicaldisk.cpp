// Win32_LogicalDisk: the mounted file systems that hold data (on a block device, a pool or a
// network share), one per device however often it is mounted, with statvfs sizes.

#include "platform/wmi/devicecommon.h"
#include "platform/wmi/hostcalls.h"
#include "platform/wmi/procinfo.h"
#include "platform/wmi/readers.h"
#include "platform/wmi/sysdevices.h"
#include "platform/wmi/sysfs.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace qm::linuxwmi {

namespace {

// WMI drive types and media types.
constexpr int DriveRemovable = 2;
// DriveType and MediaType take these values; the branch chain further down picks one pair for each
// disk.
constexpr int DriveLocal = 3;
constexpr int DriveNetwork = 4;
constexpr int DriveOptical = 5;
constexpr int MediaRemovable = 11;
constexpr int MediaFixed = 12;

// Matches exact type names from mountinfo, so FUSE-based shares are listed again with their
// "fuse." prefix.
bool IsNetworkFileSystem(const QString &type)
{
    static const QSet<QString> types{
        QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"), QStringLiteral("smb3"),
        QStringLiteral("smbfs"), QStringLiteral("fuse.sshfs"), QStringLiteral("sshfs"), QStringLiteral("9p"),
        QStringLiteral("ceph"), QStringLiteral("glusterfs"), QStringLiteral("fuse.glusterfs"), QStringLiteral("afs"),
        QStringLiteral("ncpfs"), QStringLiteral("davfs"), QStringLiteral("fuse.davfs"),
    };
    return types.contains(type);
}

// File systems that hold no data of their own even when they name a device.
bool IsVirtualFileSystem(const QString &type)
{
    // Mounts of these types are dropped even when their source is a device. This covers overlay
    // and squashfs, as well as the swap entry.
    static const QSet<QString> types{
        QStringLiteral("proc"), QStringLiteral("sysfs"), QStringLiteral("devtmpfs"), QStringLiteral("devpts"),
        QStringLiteral("tmpfs"), QStringLiteral("ramfs"), QStringLiteral("cgroup"), QStringLiteral("cgroup2"),
        QStringLiteral("securityfs"), QStringLiteral("pstore"), QStringLiteral("bpf"), QStringLiteral("debugfs"),
        QStringLiteral("tracefs"), QStringLiteral("configfs"), QStringLiteral("fusectl"), QStringLiteral("mqueue"),
        QStringLiteral("hugetlbfs"), QStringLiteral("autofs"), QStringLiteral("binfmt_misc"), QStringLiteral("efivarfs"),
        QStringLiteral("nsfs"), QStringLiteral("overlay"), QStringLiteral("squashfs"), QStringLiteral("rpc_pipefs"),
        QStringLiteral("nfsd"), QStringLiteral("selinuxfs"), QStringLiteral("swap"),
    };
    return types.contains(type);
}

// A share's source without the user part ("user@host:/path" -> "host:/path").
QString SourceWithoutUser(const QString &source)
{
    // start marks how much of the prefix is kept. For "//user@srv/share", start is 2 and the
    // authority is "user@srv". For "user@host:/path", start is 0 and the authority is "user@host".
    QString authority;
    int start = 0;
    if (source.startsWith(QLatin1String("//"))) {
        start = 2;
        authority = source.mid(2).section(QLatin1Char('/'), 0, 0);
    } else {
        authority = source.section(QLatin1Char(':'), 0, 0);
    }
    // lastIndexOf drops everything up to the last '@' in the authority. A source with no '@' is
    // returned unchanged.
    const int at = authority.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return source;
    // "//user@srv/share" gives "//" + "srv/share" (at is 4, so the cut is at 2 + 5).
    // "user@host:/path" gives "host:/path".
    return source.left(start) + source.mid(start + at + 1);
}

// udev writes unsafe characters of a label as \xHH.
QString DecodeHexEscapes(const QString &text)
{
    // Works on the UTF-8 bytes, so decoded bytes that form a multibyte character join up again in
    // fromUtf8. For example, "My\x20Disk" becomes "My Disk".
    QByteArray bytes = text.toUtf8();
    QByteArray out;
    for (int i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\\' && i + 3 < bytes.size() && bytes.at(i + 1) == 'x') {
            bool ok = false;
            // A backslash followed by x and anything that is not two hex digits fails to parse. It
            // is then copied through as is.
            const int value = bytes.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(value));
                // Skips the 'x' and both hex digits; the loop's ++i then moves past the last one.
                i += 3;
                continue;
            }
        }
        out.append(bytes.at(i));
    }
    return QString::fromUtf8(out);
}

// The kernel names of the block devices by "major:minor", and the disk each belongs to.
struct BlockDevice
{
    QString name;
    QString disk;
};

// Maps each disk's dev numbers to {disk, disk} and each partition's to {partition, disk}. For
// example, "8:0" maps to {sda, sda} and "8:1" to {sda1, sda]. Only subfolders holding a partition
// file count as partitions.
QHash<QString, BlockDevice> BlockDevices(const SysRoot &root)
{
    QHash<QString, BlockDevice> devices;
    const QString blocks = QStringLiteral("/sys/block/");
    for (const QString &disk : ListSysDir(root, blocks)) {
        devices.insert(ReadSysText(root, blocks + disk + QStringLiteral("/dev")), BlockDevice{disk, disk});
        for (const QString &entry : ListSysDir(root, blocks + disk)) {
            const QString folder = blocks + disk + QLatin1Char('/') + entry;
            if (SysPathExists(root, folder + QStringLiteral("/partition")))
                devices.insert(ReadSysText(root, folder + QStringLiteral("/dev")), BlockDevice{entry, disk});
        }
    }
    // Any folder whose dev file could not be read was stored under an empty key. Removing that key
    // stops an empty lookup from matching it.
    devices.remove(QString());
    return devices;
}

// "major:minor" of the device a mount names, also when the mount's own numbers are those of
// the file system (btrfs, bcachefs).
QString DeviceNumbers(const SysRoot &root, const MountEntry &mount, const QHash<QString, BlockDevice> &devices)
{
    // For btrfs the mount's numbers, such as "0:45", match no block device. Only then, and only
    // when the source is under /dev, is the device looked up by name.
    const QString own = QStringLiteral("%1:%2").arg(mount.major).arg(mount.minor);
    if (devices.contains(own) || !mount.source.startsWith(QLatin1String("/dev/")))
        return own;
    // "/dev/mapper/root" is a link to "/dev/dm-0".
    QString kernelName = QFileInfo(QFileInfo(root.path(mount.source)).canonicalFilePath()).fileName();
    // If the link cannot be resolved, the last path part is used instead ("/dev/sda1" gives
    // "sda1").
    if (kernelName.isEmpty())
        kernelName = mount.source.section(QLatin1Char('/'), -1);
    // A linear search by kernel name that returns the first match. With no match, the mount's own
    // numbers are used.
    for (auto it = devices.cbegin(); it != devices.cend(); ++it) {
        if (it.value().name == kernelName)
            return it.key();
    }
    return own;
}

} // namespace

// Works in two passes. The first picks one mount per device key, and the second builds an instance
// for each chosen mount.
WmiClassData ReadWin32_LogicalDisk(const SysRoot &root)
{
    const std::shared_ptr<const HostCalls> host = Host();
    WmiClassData data;
    data.properties = QStringList{
        QStringLiteral("Access"), QStringLiteral("BlockSize"), QStringLiteral("Caption"), QStringLiteral("Compressed"),
        QStringLiteral("CreationClassName"), QStringLiteral("Description"), QStringLiteral("DeviceID"),
        QStringLiteral("DriveType"), QStringLiteral("FileSystem"), QStringLiteral("FreeSpace"),
        QStringLiteral("MaximumComponentLength"), QStringLiteral("MediaType"), QStringLiteral("Name"),
        QStringLiteral("NumberOfBlocks"), QStringLiteral("ProviderName"), QStringLiteral("QuotasDisabled"),
        QStringLiteral("Size"), QStringLiteral("SupportsDiskQuotas"), QStringLiteral("SupportsFileBasedCompression"),
        QStringLiteral("SystemCreationClassName"), QStringLiteral("SystemName"), QStringLiteral("VolumeName"),
        QStringLiteral("VolumeSerialNumber"),
    };

    // Read once and used by both passes.
    const QHash<QString, BlockDevice> devices = BlockDevices(root);
    // One mount per device: the one with the shortest path (bind mounts and sub-volumes
    // show the same file system again).
    QList<MountEntry> chosen;
    // Maps each key to its index in chosen, so a replacement keeps the disk's position.
    QHash<QString, int> byDevice;
    for (const MountEntry &mount : ReadMountInfo(root)) {
        const bool network = IsNetworkFileSystem(mount.fileSystem);
        // ZFS mounts count as on a device whatever their numbers are. A mount that is neither
        // networked nor on a device (major 0 and a source outside /dev) is skipped.
        const bool onDevice = mount.major != 0 || mount.source.startsWith(QLatin1String("/dev/"))
                              || mount.fileSystem == QLatin1String("zfs");
        if (IsVirtualFileSystem(mount.fileSystem) || (!network && !onDevice))
            continue;
        // The data sets of a ZFS pool share the pool's space: count the pool once.
        const QString key = network ? QStringLiteral("%1:%2").arg(mount.major).arg(mount.minor)
                            : mount.fileSystem == QLatin1String("zfs") ? QStringLiteral("zfs:") + mount.source.section(QLatin1Char('/'), 0, 0)
                                                                      : DeviceNumbers(root, mount, devices);
        // Network shares are keyed by their own numbers. ZFS data sets are keyed by pool, so
        // "tank/home" and "tank/var" both give "zfs:tank". Everything else is keyed by
        // DeviceNumbers. The first mount of a key is kept unless a later one has a strictly
        // shorter mount point. "/" replaces "/srv/bind", and on a tie the earlier mount stays.
        const auto found = byDevice.constFind(key);
        if (found == byDevice.cend()) {
            byDevice.insert(key, int(chosen.size()));
            chosen.append(mount);
        } else if (mount.mountPoint.size() < chosen.at(*found).mountPoint.size()) {
            chosen[*found] = mount;
        }
    }

    for (const MountEntry &mount : chosen) {
        const bool network = IsNetworkFileSystem(mount.fileSystem);
        // A network share gets no numbers. Its device lookup then yields an empty BlockDevice, so
        // it is never removable and it skips the udev lookup below.
        const QString numbers = network ? QString() : DeviceNumbers(root, mount, devices);
        const BlockDevice device = devices.value(numbers);
        // The removable flag is read from the whole disk, so a partition of a removable disk
        // counts as removable.
        const bool removable = !device.disk.isEmpty()
                               && ReadSysText(root, QStringLiteral("/sys/block/") + device.disk + QStringLiteral("/removable")) == QLatin1String("1");
        // An iso9660 or udf file system counts as optical wherever it sits, not only on an sr
        // drive.
        const bool optical = device.disk.startsWith(QLatin1String("sr")) || mount.fileSystem == QLatin1String("iso9660")
                             || mount.fileSystem == QLatin1String("udf");

        QVariantHash disk;
        SetSystemValues(disk, QStringLiteral("Win32_LogicalDisk"));
        // Caption, DeviceID and Name all carry the mount point.
        for (const char *property : {"Caption", "DeviceID", "Name"})
            disk.insert(QLatin1String(property), mount.mountPoint);
        disk.insert(QStringLiteral("FileSystem"), mount.fileSystem);
        // options is tested for a whole "ro" entry. That gives Access 1 for read-only and 3
        // otherwise.
        disk.insert(QStringLiteral("Access"), mount.options.contains(QStringLiteral("ro")) ? 1 : 3);
        disk.insert(QStringLiteral("Compressed"), false);
        disk.insert(QStringLiteral("SupportsFileBasedCompression"), mount.fileSystem == QLatin1String("btrfs"));
        // "usrquota" and "grpquota" enable quotas, while "noquota" does not.
        const bool quotas = std::any_of(mount.options.cbegin(), mount.options.cend(), [](const QString &option) {
            return option.contains(QLatin1String("quota")) && !option.startsWith(QLatin1String("no"));
        });
        disk.insert(QStringLiteral("QuotasDisabled"), !quotas);
        disk.insert(QStringLiteral("SupportsDiskQuotas"), quotas);

        // The first matching case wins, in this order: network, optical, removable, fixed. A disc
        // in a removable drive is therefore reported as optical.
        if (network) {
            // A network share has no media type: it is neither fixed nor removable.
            disk.insert(QStringLiteral("DriveType"), DriveNetwork);
            disk.insert(QStringLiteral("Description"), QStringLiteral("Network Connection"));
            disk.insert(QStringLiteral("ProviderName"), SourceWithoutUser(mount.source));
        } else if (optical) {
            disk.insert(QStringLiteral("DriveType"), DriveOptical);
            disk.insert(QStringLiteral("MediaType"), MediaRemovable);
            disk.insert(QStringLiteral("Description"), QStringLiteral("CD-ROM Disc"));
        } else if (removable) {
            disk.insert(QStringLiteral("DriveType"), DriveRemovable);
            disk.insert(QStringLiteral("MediaType"), MediaRemovable);
            disk.insert(QStringLiteral("Description"), QStringLiteral("Removable Disk"));
        } else {
            disk.insert(QStringLiteral("DriveType"), DriveLocal);
            disk.insert(QStringLiteral("MediaType"), MediaFixed);
            disk.insert(QStringLiteral("Description"), QStringLiteral("Local Fixed Disk"));
        }

        // If no stats come back, all five size properties are left out rather than set to 0.
        if (const std::optional<FileSystemStats> stats = host->fileSystemStats(root.path(mount.mountPoint), network)) {
            // Size is in bytes: 1000000 blocks × 4096 gives 4096000000.
            disk.insert(QStringLiteral("Size"), qint64(stats->blocks * stats->fragmentSize));
            // What users may still write: the blocks reserved for root are not free space.
            disk.insert(QStringLiteral("FreeSpace"), qint64(stats->availableBlocks * stats->fragmentSize));
            disk.insert(QStringLiteral("BlockSize"), qint64(stats->blockSize));
            disk.insert(QStringLiteral("NumberOfBlocks"), qint64(stats->blocks));
            disk.insert(QStringLiteral("MaximumComponentLength"), qint64(stats->nameMax));
        }

        // Only network shares reach this point with no numbers.
        if (!numbers.isEmpty()) {
            const QHash<QString, QString> udev = UdevBlockProperties(root, numbers);
            // The escaped form is preferred and decoded. Otherwise the plain label is used.
            const QString label = udev.contains(QStringLiteral("ID_FS_LABEL_ENC"))
                                      ? DecodeHexEscapes(udev.value(QStringLiteral("ID_FS_LABEL_ENC")))
                                      : udev.value(QStringLiteral("ID_FS_LABEL"));
            if (!label.isEmpty())
                disk.insert(QStringLiteral("VolumeName"), label);
            const QString uuid = udev.value(QStringLiteral("ID_FS_UUID"));
            if (!uuid.isEmpty())
                disk.insert(QStringLiteral("VolumeSerialNumber"), uuid);
        }
        data.instances.append(disk);
    }
    return data;
}

} // namespace qm::linuxwmi
