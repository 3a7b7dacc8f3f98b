#pragma once

// The display outputs of the kernel's DRM devices (/sys/class/drm/card*-*) and the EDID
// blocks of the monitors connected to them.

#include "platform/wmi/linuxwmiprovider.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm::linuxwmi {

// What an EDID base block tells about a monitor.
struct EdidInfo
{
    QString manufacturerId;   // the three-letter PNP id: "DEL"
    quint16 productCode = 0;
    QString name;             // the monitor name descriptor; empty when there is none
    QString serialText;       // the serial number descriptor; empty when there is none
    int preferredWidth = 0;   // the preferred (first detailed) timing in pixels; 0 when absent
    int preferredHeight = 0;
};

// Parses the 128-byte base block; nothing when the data is too short or has no EDID header.
std::optional<EdidInfo> ParseEdid(const QByteArray &edid);

struct DrmConnector
{
    QString folder;      // "/sys/class/drm/card0-HDMI-A-1" (below the root)
    QString card;        // "card0"
    QString name;        // "HDMI-A-1"
    bool connected = false;
    QStringList modes;   // "1920x1080", preferred mode first
    QByteArray edid;
};

// Every output of every DRM card, in card and name order.
QList<DrmConnector> ReadDrmConnectors(const SysRoot &root);
// Width and height of a mode text ("1920x1080", "1280x1024i"); false when it is none.
bool ParseModeSize(const QString &mode, int &width, int &height);

} // namespace qm::linuxwmi
