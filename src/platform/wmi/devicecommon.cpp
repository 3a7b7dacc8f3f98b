/*
 * Fills the WMI properties that device classes share and builds Windows-style Plug and Play ids
 * from sysfs. SetDeviceValues adds the state codes on top of SetSystemValues. ACPI ids come from
 * the hid/uid files of a firmware node, or else from the id list of a PNP device. USB ids come
 * from the USB ancestor, found by resolving the device's path and climbing it until a folder holds
 * idVendor and idProduct. UsableIdPart checks each piece of sysfs text before it enters an id, and
 * ReadScsiIdentity parses a SCSI device's address from its resolved folder name.
 */
#include "platform/wmi/devicecommon.h"

#include "platform/wmi/hostcalls.h"
#include "platform/wmi/sysfs.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace qm::linuxwmi {

namespace {

// Gives at least four uppercase hex digits, padded with zeros: 0x46d gives "046D".
QString Hex4(quint32 value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

// A text that may stand in a device id: printable, without separators of the id.
bool UsableIdPart(const QString &text)
{
    // Empty text and text longer than 64 characters are refused. Spaces, control characters,
    // non-ASCII and both slashes are refused as well, because a slash would split the id.
    if (text.isEmpty() || text.size() > 64)
        return false;
    for (const QChar c : text) {
        if (c.unicode() <= 32 || c.unicode() >= 127 || c == QLatin1Char('\\') || c == QLatin1Char('/'))
            return false;
    }
    return true;
}

} // namespace

void SetSystemValues(QVariantHash &instance, const QString &className)
{
    instance.insert(QStringLiteral("CreationClassName"), className);
    instance.insert(QStringLiteral("SystemCreationClassName"), QStringLiteral("Win32_ComputerSystem"));
    // An empty host name leaves SystemName out rather than setting it to an empty text.
    const QString host = Host()->hostName();
    if (!host.isEmpty())
        instance.insert(QStringLiteral("SystemName"), host);
}

void SetDeviceValues(QVariantHash &instance, const QString &className, bool hasDriver)
{
    SetSystemValues(instance, className);
    // Availability and StatusInfo are fixed; only the error code and Status depend on hasDriver.
    instance.insert(QStringLiteral("Availability"), AvailabilityRunning);
    instance.insert(QStringLiteral("ConfigManagerErrorCode"), hasDriver ? ConfigManagerWorking : ConfigManagerNoDriver);
    instance.insert(QStringLiteral("Status"), hasDriver ? QStringLiteral("OK") : QStringLiteral("Error"));
    instance.insert(QStringLiteral("StatusInfo"), StatusInfoEnabled);
}

QString UsbPnpDeviceId(quint16 vendor, quint16 product, const QString &instance)
{
    // Vendor 0x46d, product 0xc52b and instance "1-2" give "USB\VID_046D&PID_C52B\1-2".
    return QStringLiteral("USB\\VID_%1&PID_%2\\%3").arg(Hex4(vendor), Hex4(product), instance);
}

QString AcpiPnpDeviceId(const SysRoot &root, const QString &deviceFolder)
{
    // The firmware node is tried before the folder itself, so its hid wins. The uid is appended
    // only when it is usable; otherwise the id ends at the hid.
    for (const QString &node : {deviceFolder + QStringLiteral("/firmware_node"), deviceFolder}) {
        const QString hid = ReadSysText(root, node + QStringLiteral("/hid"));
        if (UsableIdPart(hid)) {
            const QString uid = ReadSysText(root, node + QStringLiteral("/uid"));
            return QStringLiteral("ACPI\\") + hid + (UsableIdPart(uid) ? QLatin1Char('\\') + uid : QString());
        }
    }
    // A device of the PNP bus lists its ids one per line, the first being its own.
    const QStringList ids = ReadSysLines(root, deviceFolder + QStringLiteral("/id"));
    if (!ids.isEmpty() && UsableIdPart(ids.first().trimmed()))
        return QStringLiteral("ACPI\\") + ids.first().trimmed();
    return QString();
}

QString UsbDeviceFolder(const SysRoot &root, const QString &deviceFolder)
{
    // canonicalFilePath follows links such as those under /sys/class to the real folder. It gives
    // an empty text when the path does not exist, and then the loop below never runs.
    QString folder = QFileInfo(root.path(deviceFolder)).canonicalFilePath();
    // The top folder is resolved in the same way, so both paths carry the same root prefix when
    // they are compared.
    const QString devicesTop = QFileInfo(root.path(QStringLiteral("/sys/devices"))).canonicalFilePath();
    if (devicesTop.isEmpty())
        return QString();
    // The start folder is checked first, then each parent in turn. The climb stops once the path
    // leaves /sys/devices, so it never looks above it.
    while (folder.startsWith(devicesTop + QLatin1Char('/'))) {
        if (QFileInfo::exists(folder + QStringLiteral("/idVendor")) && QFileInfo::exists(folder + QStringLiteral("/idProduct")))
            return folder;
        folder = QFileInfo(folder).path();
    }
    return QString();
}

QString UsbPnpDeviceIdOf(const SysRoot &root, const QString &deviceFolder)
{
    const QString usb = UsbDeviceFolder(root, deviceFolder);
    if (usb.isEmpty())
        return QString();
    // usb is already a full path built from root.path, so it is read as it stands and not through
    // root again.
    const SysRoot real;   // the folder is a real path already
    bool vendorOk = false, productOk = false;
    // Both ids are hexadecimal text; if either fails to parse, no id is built.
    const quint32 vendor = ReadSysText(real, usb + QStringLiteral("/idVendor")).toUInt(&vendorOk, 16);
    const quint32 product = ReadSysText(real, usb + QStringLiteral("/idProduct")).toUInt(&productOk, 16);
    if (!vendorOk || !productOk)
        return QString();
    const QString serial = ReadSysText(real, usb + QStringLiteral("/serial"));
    // A usable serial number becomes the instance; otherwise the name of the USB device's folder
    // does.
    return UsbPnpDeviceId(quint16(vendor), quint16(product), UsableIdPart(serial) ? serial : QFileInfo(usb).fileName());
}

void SetDriveCapabilities(QVariantHash &instance, const QList<int> &codes)
{
    static const QHash<int, QString> texts = {
        {CapabilitySequentialAccess, QStringLiteral("Sequential Access")},
        {CapabilityRandomAccess, QStringLiteral("Random Access")},
        {CapabilitySupportsWriting, QStringLiteral("Supports Writing")},
        {CapabilityRemovableMedia, QStringLiteral("Supports Removable Media")},
    };
    QVariantList values;
    QStringList descriptions;
    // The codes keep their order. An unknown code gets an empty description, so the two lists
    // still match index by index.
    for (int code : codes) {
        values.append(code);
        descriptions.append(texts.value(code));
    }
    instance.insert(QStringLiteral("Capabilities"), values);
    instance.insert(QStringLiteral("CapabilityDescriptions"), descriptions);
}

QString ScsiIdentity::caption() const
{
    // When either part is empty the other is returned alone, so no stray blank appears; both empty
    // give an empty caption.
    if (vendor.isEmpty() || model.isEmpty())
        return vendor + model;
    return vendor + QLatin1Char(' ') + model;
}

ScsiIdentity ReadScsiIdentity(const SysRoot &root, const QString &deviceFolder)
{
    ScsiIdentity identity;
    // simplified() removes the blanks that pad these fields and collapses inner runs of blanks.
    identity.vendor = ReadSysText(root, deviceFolder + QStringLiteral("/vendor")).simplified();
    identity.model = ReadSysText(root, deviceFolder + QStringLiteral("/model")).simplified();
    identity.revision = ReadSysText(root, deviceFolder + QStringLiteral("/rev")).simplified();
    static const QRegularExpression address(QStringLiteral("^(\\d+):(\\d+):(\\d+):(\\d+)$"));
    // The address comes from the name of the resolved folder: "0:0:1:0" gives host 0, channel 0,
    // target 1 and lun 0. Any other name leaves all four at -1.
    const QRegularExpressionMatch match = address.match(QFileInfo(QFileInfo(root.path(deviceFolder)).canonicalFilePath()).fileName());
    if (match.hasMatch()) {
        identity.host = match.captured(1).toInt();
        identity.channel = match.captured(2).toInt();
        identity.target = match.captured(3).toInt();
        identity.lun = match.captured(4).toInt();
    }
    return identity;
}

} // namespace qm::linuxwmi
