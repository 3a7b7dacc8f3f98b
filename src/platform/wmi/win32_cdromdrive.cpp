/*
 * Builds the Win32_CDROMDrive instances, one per /sys/block entry named "sr" plus digits. The
 * kernel's optical capability table is parsed once and then looked up by drive name. For each
 * drive, the SCSI identity, the unit serial number page and the block size file fill the identity,
 * address, serial and media values. The drive's capability column then picks MediaType and whether
 * writing is listed among the capability codes, which SetDriveCapabilities stores.
 */
#include "platform/wmi/devicecommon.h"
#include "platform/wmi/readers.h"
#include "platform/wmi/sysfs.h"

#include <QHash>
#include <QRegularExpression>

namespace qm::linuxwmi {

namespace {

// The capability table of the kernel's optical drives (/proc/sys/dev/cdrom/info): one column
// per drive, keyed by the line's label ("Can read DVD") and the drive name.
QHash<QString, QHash<QString, QString>> ReadCdromCapabilities(const SysRoot &root)
{
    // Each drive name maps to its own hash, which maps a row label to that drive's value in the
    // row.
    QHash<QString, QHash<QString, QString>> drives;
    // Holds the columns of the latest "drive name" row; rows read before that row match no drive
    // and are dropped.
    QStringList names;
    for (const QString &line : ReadSysLines(root, QStringLiteral("/proc/sys/dev/cdrom/info"))) {
        const int colon = line.indexOf(QLatin1Char(':'));
        // Skips lines with no colon and lines whose colon comes first, so every stored label has
        // text.
        if (colon <= 0)
            continue;
        const QString label = line.left(colon).trimmed();
        const QStringList values = line.mid(colon + 1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (label == QLatin1String("drive name")) {
            names = values;
            continue;
        }
        // Values are matched to drives by column position; extra values beyond the known names are
        // dropped, and a short row leaves later drives without that label.
        for (int i = 0; i < values.size() && i < names.size(); ++i)
            drives[names.at(i)].insert(label, values.at(i));
    }
    return drives;
}

// The unit serial number page of the drive's inquiry data, when the kernel exposes it.
QString UnitSerialNumber(const SysRoot &root, const QString &deviceFolder)
{
    const QByteArray page = ReadSysBytes(root, deviceFolder + QStringLiteral("/vpd_pg80"));
    // Byte 1 must be the page code 0x80; bytes 2 and 3 hold a big-endian length, so a header of 00
    // 80 00 08 takes eight bytes from offset 4, and mid() clips a page shorter than its length.
    if (page.size() < 4 || quint8(page.at(1)) != 0x80)
        return QString();
    const int length = (quint8(page.at(2)) << 8) | quint8(page.at(3));
    return QString::fromLatin1(page.mid(4, length)).trimmed();
}

bool AllDigits(const QString &text)
{
    // The match is anchored at both ends and needs at least one digit, so an empty serial fails
    // and is left out.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

} // namespace

// The optical drives (/sys/block/sr*).
WmiClassData ReadWin32_CDROMDrive(const SysRoot &root)
{
    const QString className = QStringLiteral("Win32_CDROMDrive");
    WmiClassData data;
    data.properties = QStringList{
        QStringLiteral("Availability"), QStringLiteral("Capabilities"), QStringLiteral("CapabilityDescriptions"),
        QStringLiteral("Caption"), QStringLiteral("ConfigManagerErrorCode"), QStringLiteral("CreationClassName"),
        QStringLiteral("Description"), QStringLiteral("DeviceID"), QStringLiteral("Drive"), QStringLiteral("Id"),
        QStringLiteral("Manufacturer"), QStringLiteral("MediaLoaded"), QStringLiteral("MediaType"),
        QStringLiteral("MfrAssignedRevisionLevel"), QStringLiteral("Name"), QStringLiteral("RevisionLevel"),
        QStringLiteral("SCSIBus"), QStringLiteral("SCSILogicalUnit"), QStringLiteral("SCSIPort"),
        QStringLiteral("SCSITargetId"), QStringLiteral("SerialNumber"), QStringLiteral("Size"), QStringLiteral("Status"),
        QStringLiteral("StatusInfo"), QStringLiteral("SystemCreationClassName"), QStringLiteral("SystemName")};
    static const QRegularExpression driveName(QStringLiteral("^sr\\d+$"));
    const QHash<QString, QHash<QString, QString>> capabilities = ReadCdromCapabilities(root);
    for (const QString &name : ListSysDir(root, QStringLiteral("/sys/block"))) {
        if (!driveName.match(name).hasMatch())
            continue;
        const QString deviceFolder = QStringLiteral("/sys/block/") + name + QStringLiteral("/device");
        const ScsiIdentity identity = ReadScsiIdentity(root, deviceFolder);
        QVariantHash instance;
        SetDeviceValues(instance, className);
        const QString device = QStringLiteral("/dev/") + name;
        // Without a vendor or model caption the kernel name, such as "sr0", is used for both
        // Caption and Name.
        const QString caption = identity.caption().isEmpty() ? name : identity.caption();
        instance.insert(QStringLiteral("Caption"), caption);
        instance.insert(QStringLiteral("Name"), caption);
        instance.insert(QStringLiteral("Description"), QStringLiteral("CD-ROM Drive"));
        instance.insert(QStringLiteral("DeviceID"), device);
        instance.insert(QStringLiteral("Drive"), device);
        instance.insert(QStringLiteral("Id"), device);
        if (!identity.vendor.isEmpty())
            instance.insert(QStringLiteral("Manufacturer"), identity.vendor);
        if (!identity.revision.isEmpty()) {
            instance.insert(QStringLiteral("MfrAssignedRevisionLevel"), identity.revision);
            instance.insert(QStringLiteral("RevisionLevel"), identity.revision);
        }
        // A negative host leaves out all four SCSI address properties together.
        if (identity.host >= 0) {
            instance.insert(QStringLiteral("SCSIPort"), identity.host);
            instance.insert(QStringLiteral("SCSIBus"), identity.channel);
            instance.insert(QStringLiteral("SCSITargetId"), identity.target);
            instance.insert(QStringLiteral("SCSILogicalUnit"), identity.lun);
        }
        // The serial number column holds a number: a serial of other characters is left out.
        const QString serial = UnitSerialNumber(root, deviceFolder);
        if (AllDigits(serial))
            instance.insert(QStringLiteral("SerialNumber"), serial);

        bool sizeOk = false;
        // The size file counts 512-byte sectors: 2,000,000 sectors give a Size of 1,024,000,000
        // bytes. An unreadable size leaves out both MediaLoaded and Size, and zero sectors set
        // MediaLoaded to false with no Size.
        const qint64 sectors = ReadSysText(root, QStringLiteral("/sys/block/") + name + QStringLiteral("/size")).toLongLong(&sizeOk);
        if (sizeOk) {
            instance.insert(QStringLiteral("MediaLoaded"), sectors > 0);
            if (sectors > 0)
                instance.insert(QStringLiteral("Size"), sectors * 512);
        }

        // Kept for drives missing from the capability table and for drives that write nothing, so
        // these list no writing support and get no MediaType.
        QList<int> codes{CapabilityRandomAccess, CapabilityRemovableMedia};
        if (capabilities.contains(name)) {
            const QHash<QString, QString> can = capabilities.value(name);
            // A label counts only when its value is exactly "1"; a missing label reads as empty
            // and so as no.
            const auto yes = [&can](const char *label) { return can.value(QLatin1String(label)) == QLatin1String("1"); };
            const bool writesDvd = yes("Can write DVD-R") || yes("Can write DVD-RAM");
            const bool writesCd = yes("Can write CD-R") || yes("Can write CD-RW");
            // A drive that reads DVDs is a DVD Writer if it writes DVD or CD media, else a
            // DVD-ROM; otherwise it is a CD Writer if it writes CDs. A drive that writes DVD-R but
            // does not report DVD reading stays CD-ROM.
            QString mediaType = QStringLiteral("CD-ROM");
            if (yes("Can read DVD"))
                mediaType = writesDvd || writesCd ? QStringLiteral("DVD Writer") : QStringLiteral("DVD-ROM");
            else if (writesCd)
                mediaType = QStringLiteral("CD Writer");
            instance.insert(QStringLiteral("MediaType"), mediaType);
            if (writesDvd || writesCd)
                codes = {CapabilityRandomAccess, CapabilitySupportsWriting, CapabilityRemovableMedia};
        }
        SetDriveCapabilities(instance, codes);
        data.instances.append(instance);
    }
    return data;
}

} // namespace qm::linuxwmi
