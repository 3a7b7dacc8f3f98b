/*
 * Builds Win32_VideoController instances from the PCI display controllers and numbers their
 * DeviceIDs VideoController1, VideoController2 and so on, in the order of the PCI list. When a
 * device's sysfs folder is found, the instance also gets the VRAM size, the bound driver and its
 * version, the resolution of the first connected DRM output that belongs to the device, and the
 * colour depth of its frame buffer. The colour count and the mode text follow from that depth. A
 * device whose folder is gone keeps only its PCI values.
 */
#include "platform/wmi/devicecommon.h"
#include "platform/wmi/displays.h"
#include "platform/wmi/pciclasses.h"
#include "platform/wmi/readers.h"
#include "platform/wmi/sysfs.h"

#include <QFileInfo>

namespace qm::linuxwmi {

namespace {

// The first mode of the first connected output of the DRM card that belongs to a PCI device.
bool CurrentMode(const SysRoot &root, const QString &pciFolder, int &width, int &height)
{
    // Connectors are taken in the order ReadDrmConnectors gives them, and those that are not
    // connected or have no modes are skipped before any path is resolved.
    for (const DrmConnector &connector : ReadDrmConnectors(root)) {
        if (!connector.connected || connector.modes.isEmpty())
            continue;
        const QString cardDevice = QFileInfo(root.path(QStringLiteral("/sys/class/drm/") + connector.card + QStringLiteral("/device")))
                                       .canonicalFilePath();
        // This is an exact string comparison, so pciFolder must be in the same canonical form to
        // match. A mode text that ParseModeSize rejects moves on to the next connector instead of
        // ending the search.
        if (cardDevice == pciFolder && ParseModeSize(connector.modes.first(), width, height))
            return true;
    }
    return false;
}

// The colour depth of the frame buffer that the device drives; 0 when it has none.
int BitsPerPixel(const QString &pciFolder)
{
    const SysRoot real;
    for (const QString &fb : ListSysDir(real, pciFolder + QStringLiteral("/graphics"))) {
        bool ok = false;
        const int bits = ReadSysText(real, pciFolder + QStringLiteral("/graphics/") + fb + QStringLiteral("/bits_per_pixel")).toInt(&ok);
        // Depths outside 1..32 are skipped, which keeps the caller's qint64(1) << bits in range.
        // The first frame buffer with a valid depth wins.
        if (ok && bits > 0 && bits <= 32)
            return bits;
    }
    return 0;
}

} // namespace

// Display controllers of the PCI bus, with the mode of their first connected output.
WmiClassData ReadWin32_VideoController(const SysRoot &root)
{
    const QString className = QStringLiteral("Win32_VideoController");
    WmiClassData data;
    data.properties = QStringList{
        QStringLiteral("AdapterCompatibility"), QStringLiteral("AdapterRAM"), QStringLiteral("Availability"),
        QStringLiteral("Caption"), QStringLiteral("ConfigManagerErrorCode"), QStringLiteral("CreationClassName"),
        QStringLiteral("CurrentBitsPerPixel"), QStringLiteral("CurrentHorizontalResolution"),
        QStringLiteral("CurrentNumberOfColors"), QStringLiteral("CurrentVerticalResolution"), QStringLiteral("Description"),
        QStringLiteral("DeviceID"), QStringLiteral("DriverVersion"), QStringLiteral("InstalledDisplayDrivers"),
        QStringLiteral("Name"), QStringLiteral("PNPDeviceID"), QStringLiteral("Status"), QStringLiteral("StatusInfo"),
        QStringLiteral("SystemCreationClassName"), QStringLiteral("SystemName"), QStringLiteral("VideoModeDescription"),
        QStringLiteral("VideoProcessor")};
    const SysRoot real;
    for (const PciDevice &device : PciDevicesOfKind(root, PciDeviceKind::VideoController)) {
        QVariantHash instance;
        SetPciDeviceValues(instance, className, device);
        // The number is taken before the append, so the first device gets 1: an empty list has
        // size 0, plus one.
        instance.insert(QStringLiteral("DeviceID"), QStringLiteral("VideoController%1").arg(data.instances.size() + 1));
        if (!device.vendorName.isEmpty())
            instance.insert(QStringLiteral("AdapterCompatibility"), device.vendorName);
        instance.insert(QStringLiteral("VideoProcessor"), device.deviceName.isEmpty() ? PciDeviceCaption(device) : device.deviceName);
        const QString folder = PciDeviceFolder(root, device);
        if (folder.isEmpty()) {   // removed while it was read
            data.instances.append(instance);
            continue;
        }
        bool ramOk = false;
        // When the file is absent or does not hold a positive number, AdapterRAM stays unset.
        const qint64 ram = ReadSysText(real, folder + QStringLiteral("/mem_info_vram_total")).toLongLong(&ramOk);
        if (ramOk && ram > 0)
            instance.insert(QStringLiteral("AdapterRAM"), ram);
        if (!device.driver.isEmpty()) {
            instance.insert(QStringLiteral("InstalledDisplayDrivers"), device.driver);
            // An out-of-tree module carries its own version; the kernel's drivers share the
            // kernel's release.
            QString version = ReadSysText(real, folder + QStringLiteral("/driver/module/version"));
            if (version.isEmpty())
                version = ReadSysText(root, QStringLiteral("/proc/sys/kernel/osrelease"));
            if (!version.isEmpty())
                instance.insert(QStringLiteral("DriverVersion"), version);
        }
        int width = 0, height = 0;
        const bool haveMode = CurrentMode(root, folder, width, height);
        if (haveMode) {
            instance.insert(QStringLiteral("CurrentHorizontalResolution"), width);
            instance.insert(QStringLiteral("CurrentVerticalResolution"), height);
        }
        const int bits = BitsPerPixel(folder);
        if (bits > 0) {
            // For 24 bits this is 16777216 colours, and the mode text then reads, for example,
            // 1920 x 1080 x 16777216 colors.
            const qint64 colors = qint64(1) << bits;
            instance.insert(QStringLiteral("CurrentBitsPerPixel"), bits);
            instance.insert(QStringLiteral("CurrentNumberOfColors"), colors);
            if (haveMode)
                instance.insert(QStringLiteral("VideoModeDescription"),
                                QStringLiteral("%1 x %2 x %3 colors").arg(width).arg(height).arg(colors));
        }
        data.instances.append(instance);
    }
    return data;
}

} // namespace qm::linuxwmi
