/*
 * Builds PciDevice records from the per-device folders of /sys/bus/pci/devices and names them from
 * the PCI ID file through libpci. ReadPciDevices lists the folders and ReadPciDevice parses each
 * folder's hex attribute files and its driver link. Both name functions go through one shared
 * PciNameDatabase, whose libpci handles are made on first use and kept for the life of the
 * process. Devices are sorted by a numeric slot key, so bus order decides the result rather than
 * the order of the directory listing.
 */
#include "platform/wmi/pcidevices.h"

#include "platform/wmi/sysfs.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

extern "C" {
#include <pci/pci.h>
}

namespace qm::linuxwmi {

namespace {

// libpci writes its warnings to standard error; a missing or damaged name file only means
// that names are empty.
void QuietPciWarning(char *, ...)
{
}

// One libpci handle per name file, used only for name lookups (never pci_init: no device
// access). libpci handles are not thread-safe, so every lookup holds the mutex.
class PciNameDatabase
{
public:
    static PciNameDatabase &instance()
    {
        // A function-local static is constructed once, even when several threads make the first
        // call at the same time, and it is destroyed at process exit.
        static PciNameDatabase database;
        return database;
    }

    QString lookup(const SysRoot &root, int flags, quint16 vendor, quint16 device)
    {
        // The lock also covers handle creation, so two threads cannot both allocate a handle for
        // the same file.
        QMutexLocker lock(&m_mutex);
        pci_access *access = accessFor(root);
        if (!access)
            return QString();
        char buffer[256];
        // PCI_LOOKUP_NO_NUMBERS makes libpci return null instead of a hex fallback for an unknown
        // id, and that null becomes the empty string; PCI_LOOKUP_NO_HWDB keeps the lookup to the
        // name file.
        const char *name = pci_lookup_name(access, buffer, sizeof buffer,
                                           flags | PCI_LOOKUP_NO_NUMBERS | PCI_LOOKUP_NO_HWDB,
                                           int(vendor), int(device));
        return name ? QString::fromUtf8(name).trimmed() : QString();
    }

private:
    PciNameDatabase() = default;
    // At exit, when the pool's threads have ended: the handles and their name tables go back.
    ~PciNameDatabase()
    {
        for (pci_access *access : std::as_const(m_accesses))
            pci_cleanup(access);
    }

    // Picks the name file for the root and returns the cached handle for that file, making one on
    // first use; it returns null only when libpci cannot allocate.
    pci_access *accessFor(const SysRoot &root)
    {
        // libpci's built-in file name is read once from a throwaway handle; only the name is kept.
        if (m_defaultFile.isEmpty()) {
            pci_access *probe = pci_alloc();
            if (!probe)
                return nullptr;
            m_defaultFile = QString::fromLocal8Bit(probe->id_file_name);
            pci_cleanup(probe);
        }
        // libpci's default may name a compressed file and falls back to the plain one itself.
        QString file = m_defaultFile;
        // With a root, root.path of the default file is tried first, then root.path of the same
        // name without ".gz": for "ids.gz" the candidates are "ids.gz" and "ids" below the root.
        // If neither exists, the system file stays chosen.
        if (!root.root.isEmpty()) {
            QStringList candidates{m_defaultFile};
            if (m_defaultFile.endsWith(QLatin1String(".gz")))
                candidates.append(m_defaultFile.chopped(3));
            for (const QString &candidate : candidates) {
                if (QFileInfo::exists(root.path(candidate))) {
                    file = root.path(candidate);
                    break;
                }
            }
        }
        // Handles are keyed by the chosen file's full path, so roots that resolve to the same file
        // share one handle.
        if (pci_access *access = m_accesses.value(file))
            return access;
        pci_access *access = pci_alloc();
        if (!access)
            return nullptr;
        access->warning = QuietPciWarning;
        access->id_lookup_mode = 0;   // no cache file, no network, no hwdb
        // The final argument 1 hands the strdup copy to libpci, which frees it together with the
        // handle.
        pci_set_name_list_path(access, strdup(file.toLocal8Bit().constData()), 1);   // libpci frees it
        m_accesses.insert(file, access);
        return access;
    }

    QMutex m_mutex;
    QString m_defaultFile;
    QHash<QString, pci_access *> m_accesses;   // kept until the process ends
};

// Accepts surrounding whitespace and an optional "0x" prefix, so "0x8086\n" gives 0x8086. An empty
// text, or one with non-hex characters, fails.
bool ParseHex(const QString &text, quint32 &value)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    bool ok = false;
    value = digits.toUInt(&ok, 16);
    return ok && !digits.isEmpty();
}

quint32 ReadHexFile(const QString &folder, const QString &name, bool *ok = nullptr)
{
    quint32 value = 0;
    // The folder is already the canonical path below the root, so an empty SysRoot reads it as
    // given.
    const bool parsed = ParseHex(ReadSysText(SysRoot{}, folder + QLatin1Char('/') + name), value);
    if (ok)
        *ok = parsed;
    // A missing or unparsable file yields 0, and ok tells that case apart from a real 0.
    return parsed ? value : 0;
}

const QRegularExpression &SlotPattern()
{
    // Matches domain, bus, device and function, as in "0000:00:14.0"; the function is a single
    // digit from 0 to 7.
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9a-f]{4,8}):([0-9a-f]{2}):([0-9a-f]{2})\\.([0-7])$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The slot as one number for sorting: domain, bus, device, function.
quint64 SlotOrder(const QString &slot)
{
    // Example: "0000:00:14.0" gives (0<<24)|(0x00<<16)|(0x14<<8)|0 = 0x1400. A slot that does not
    // match gets the largest value and sorts last.
    const QRegularExpressionMatch match = SlotPattern().match(slot);
    if (!match.hasMatch())
        return ~quint64(0);
    return (quint64(match.captured(1).toUInt(nullptr, 16)) << 24) | (match.captured(2).toUInt(nullptr, 16) << 16)
           | (match.captured(3).toUInt(nullptr, 16) << 8) | match.captured(4).toUInt(nullptr, 16);
}

QString Hex(quint32 value, int width)
{
    // Gives zero-padded upper-case hex: Hex(0xa12f, 4) is "A12F" and Hex(0x31, 2) is "31".
    return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString PciVendorName(const SysRoot &root, quint16 vendor)
{
    return PciNameDatabase::instance().lookup(root, PCI_LOOKUP_VENDOR, vendor, 0);
}

QString PciDeviceName(const SysRoot &root, quint16 vendor, quint16 device)
{
    return PciNameDatabase::instance().lookup(root, PCI_LOOKUP_DEVICE, vendor, device);
}

std::optional<PciDevice> ReadPciDevice(const SysRoot &root, const QString &sysfsDevicePath)
{
    // The canonical path follows links, such as a class folder's "device" link, to the real device
    // folder, whose name is the slot. An empty result means the path does not exist.
    const QString folder = QFileInfo(root.path(sysfsDevicePath)).canonicalFilePath();
    if (folder.isEmpty())
        return std::nullopt;
    PciDevice device;
    device.slot = QFileInfo(folder).fileName().toLower();
    // Only folders named like a PCI slot count as PCI devices.
    if (!SlotPattern().match(device.slot).hasMatch())
        return std::nullopt;
    bool vendorOk = false, deviceOk = false, classOk = false;
    device.vendor = quint16(ReadHexFile(folder, QStringLiteral("vendor"), &vendorOk));
    device.device = quint16(ReadHexFile(folder, QStringLiteral("device"), &deviceOk));
    device.classCode = ReadHexFile(folder, QStringLiteral("class"), &classOk);
    // vendor, device and class are required; the subsystem ids and the revision fall back to 0.
    if (!vendorOk || !deviceOk || !classOk)
        return std::nullopt;
    device.subVendor = quint16(ReadHexFile(folder, QStringLiteral("subsystem_vendor")));
    device.subDevice = quint16(ReadHexFile(folder, QStringLiteral("subsystem_device")));
    device.revision = quint8(ReadHexFile(folder, QStringLiteral("revision")));
    // The driver is the name of the "driver" link's target; an empty SysRoot is used because the
    // folder already includes the root.
    device.driver = SysLinkTargetName(SysRoot{}, folder + QStringLiteral("/driver"));
    device.vendorName = PciVendorName(root, device.vendor);
    device.deviceName = PciDeviceName(root, device.vendor, device.device);
    // The subsystem part is written device first, then vendor, in upper-case hex, and the
    // lower-case slot is the instance part.
    device.pnpDeviceId = QStringLiteral("PCI\\VEN_%1&DEV_%2&SUBSYS_%3%4&REV_%5\\%6")
                             .arg(Hex(device.vendor, 4), Hex(device.device, 4), Hex(device.subDevice, 4),
                                  Hex(device.subVendor, 4), Hex(device.revision, 2), device.slot);
    return device;
}

QList<PciDevice> ReadPciDevices(const SysRoot &root)
{
    QList<PciDevice> devices;
    for (const QString &name : ListSysDir(root, QStringLiteral("/sys/bus/pci/devices"))) {
        if (std::optional<PciDevice> device = ReadPciDevice(root, QStringLiteral("/sys/bus/pci/devices/") + name))
            devices.append(*device);
    }
    // stable_sort keeps listing order among equal keys.
    std::stable_sort(devices.begin(), devices.end(),
                     [](const PciDevice &a, const PciDevice &b) { return SlotOrder(a.slot) < SlotOrder(b.slot); });
    return devices;
}

QString PciDeviceCaption(const PciDevice &device)
{
    // Lower-case and four digits wide: device 0xa352 gives "a352".
    const QString deviceHex = QStringLiteral("%1").arg(device.device, 4, 16, QLatin1Char('0'));
    if (!device.vendorName.isEmpty() && !device.deviceName.isEmpty())
        return device.vendorName + QLatin1Char(' ') + device.deviceName;
    if (!device.vendorName.isEmpty())
        return device.vendorName + QStringLiteral(" Device ") + deviceHex;
    return QStringLiteral("PCI device %1:%2").arg(device.vendor, 4, 16, QLatin1Char('0')).arg(deviceHex);
}

} // namespace qm::linuxwmi
