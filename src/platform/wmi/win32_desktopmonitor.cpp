/*
 * Builds the Win32_DesktopMonitor instances, one per connected DRM connector. The connector's
 * EDID, once parsed, gives the name, the maker id and the product code, and the hwdata pnp.ids
 * list turns the maker id into a maker's name when the list has it. The screen size comes from the
 * connector's first mode, or else from the EDID's preferred timing.
 */
#include "platform/wmi/devicecommon.h"
#include "platform/wmi/displays.h"
#include "platform/wmi/readers.h"
#include "platform/wmi/sysfs.h"

namespace qm::linuxwmi {

namespace {

// The maker's name of a three-letter PNP id from the hwdata list, when it is installed.
QString PnpVendorName(const SysRoot &root, const QString &id)
{
    // An empty id would match every line as a prefix, so it returns before the list is read.
    if (id.isEmpty())
        return QString();
    // The whole list is read on every call, and the first matching line wins.
    for (const QString &line : ReadSysLines(root, QStringLiteral("/usr/share/hwdata/pnp.ids"))) {
        // Lines have the form "ABC\tName": the id as a prefix with a tab at index 3, so an id of
        // any length other than three never matches.
        if (line.startsWith(id) && line.size() > 4 && line.at(3) == QLatin1Char('\t'))
            return line.mid(4).trimmed();
    }
    return QString();
}

} // namespace

// One instance per connected output of a DRM card, named from the monitor's EDID.
WmiClassData ReadWin32_DesktopMonitor(const SysRoot &root)
{
    const QString className = QStringLiteral("Win32_DesktopMonitor");
    WmiClassData data;
    data.properties = QStringList{
        QStringLiteral("Availability"), QStringLiteral("Caption"), QStringLiteral("ConfigManagerErrorCode"),
        QStringLiteral("CreationClassName"), QStringLiteral("Description"), QStringLiteral("DeviceID"),
        QStringLiteral("MonitorManufacturer"), QStringLiteral("MonitorType"), QStringLiteral("Name"),
        QStringLiteral("PNPDeviceID"), QStringLiteral("ScreenHeight"), QStringLiteral("ScreenWidth"),
        QStringLiteral("Status"), QStringLiteral("StatusInfo"), QStringLiteral("SystemCreationClassName"),
        QStringLiteral("SystemName")};
    for (const DrmConnector &connector : ReadDrmConnectors(root)) {
        if (!connector.connected)
            continue;
        QVariantHash instance;
        SetDeviceValues(instance, className);
        const std::optional<EdidInfo> edid = ParseEdid(connector.edid);
        // A missing or unparsable EDID, or one with no name, gives the generic name.
        const QString name = edid && !edid->name.isEmpty() ? edid->name : QStringLiteral("Generic PnP Monitor");
        instance.insert(QStringLiteral("Caption"), name);
        instance.insert(QStringLiteral("Description"), name);
        instance.insert(QStringLiteral("Name"), name);
        instance.insert(QStringLiteral("MonitorType"), name);
        // The number counts connected monitors from 1, so the first becomes "DesktopMonitor1"
        // however many disconnected connectors come before it.
        instance.insert(QStringLiteral("DeviceID"), QStringLiteral("DesktopMonitor%1").arg(data.instances.size() + 1));
        // Without a maker id both MonitorManufacturer and PNPDeviceID are left out.
        if (edid && !edid->manufacturerId.isEmpty()) {
            const QString maker = PnpVendorName(root, edid->manufacturerId);
            instance.insert(QStringLiteral("MonitorManufacturer"), maker.isEmpty() ? edid->manufacturerId : maker);
            // The product code is padded to four hex digits and the whole string is upper-cased,
            // connector part included: id "ABC", code 0x1a2, card "card0" and connector "HDMI-A-1"
            // give "DISPLAY\ABC01A2\CARD0-HDMI-A-1".
            instance.insert(QStringLiteral("PNPDeviceID"),
                            QStringLiteral("DISPLAY\\%1%2\\%3")
                                .arg(edid->manufacturerId)
                                .arg(edid->productCode, 4, 16, QLatin1Char('0'))
                                .arg(connector.card + QLatin1Char('-') + connector.name)
                                .toUpper());
        }
        int width = 0, height = 0;
        // The EDID's preferred size is used only when there are no modes or the first mode cannot
        // be parsed.
        if (connector.modes.isEmpty() || !ParseModeSize(connector.modes.first(), width, height)) {
            width = edid ? edid->preferredWidth : 0;
            height = edid ? edid->preferredHeight : 0;
        }
        // A zero width or height leaves out both screen properties.
        if (width > 0 && height > 0) {
            instance.insert(QStringLiteral("ScreenWidth"), width);
            instance.insert(QStringLiteral("ScreenHeight"), height);
        }
        data.instances.append(instance);
    }
    return data;
}

} // namespace qm::linuxwmi
