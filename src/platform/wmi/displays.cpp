/*
 * Decodes EDID base blocks and lists the DRM connectors under /sys/class/drm. ReadDrmConnectors
 * reads each cardN-name entry's status, mode lines and raw EDID bytes without interpreting them.
 * ParseEdid turns those bytes into an EdidInfo, and ParseModeSize reads the size from a mode line.
 * ParseEdid reads fixed offsets within the first 128 bytes only, so any later bytes are ignored.
 */
#include "platform/wmi/displays.h"

#include "platform/wmi/sysfs.h"

#include <QRegularExpression>

namespace qm::linuxwmi {

namespace {

constexpr int EdidBlockSize = 128;
// Four descriptors of 18 bytes start here, so the loop reads bytes 54 to 125, inside the 128 bytes
// that ParseEdid checks.
constexpr int FirstDescriptor = 54;
constexpr int DescriptorSize = 18;
constexpr quint8 NameTag = 0xfc;
constexpr quint8 SerialTag = 0xff;

// The cast to quint8 makes bytes above 0x7f compare as 128 to 255 rather than as negative chars.
quint8 At(const QByteArray &data, int offset)
{
    return quint8(data.at(offset));
}

// The text of a display descriptor: up to 13 characters, ended by a line feed, padded with
// blanks; only printable ASCII is kept.
QString DescriptorText(const QByteArray &edid, int descriptor)
{
    QString text;
    // The text occupies the 13 bytes from descriptor+5 to descriptor+17. Reading stops at a line
    // feed or NUL, bytes that are not printable are dropped, and trimmed() removes the blank
    // padding.
    for (int i = descriptor + 5; i < descriptor + DescriptorSize; ++i) {
        const quint8 c = At(edid, i);
        if (c == 0x0a || c == 0)
            break;
        if (c >= 0x20 && c < 0x7f)
            text.append(QLatin1Char(char(c)));
    }
    return text.trimmed();
}

QString ManufacturerId(quint16 word)
{
    QString id;
    // Three 5-bit letters, where 1 is 'A'. For the word 0x10AC, the shifts give 4, 5 and 12, which
    // make "DEL". A field outside 1 to 26 makes the whole id empty.
    for (int shift : {10, 5, 0}) {
        const int letter = (word >> shift) & 0x1f;
        if (letter < 1 || letter > 26)
            return QString();
        id.append(QLatin1Char(char('A' + letter - 1)));
    }
    return id;
}

} // namespace

std::optional<EdidInfo> ParseEdid(const QByteArray &edid)
{
    static const QByteArray header("\x00\xff\xff\xff\xff\xff\xff\x00", 8);
    if (edid.size() < EdidBlockSize || !edid.startsWith(header))
        return std::nullopt;
    EdidInfo info;
    // The manufacturer word takes its high byte first, while the product code takes its low byte
    // first.
    info.manufacturerId = ManufacturerId(quint16((At(edid, 8) << 8) | At(edid, 9)));
    info.productCode = quint16(At(edid, 10) | (At(edid, 11) << 8));
    for (int n = 0; n < 4; ++n) {
        const int d = FirstDescriptor + n * DescriptorSize;
        // A descriptor whose first two bytes are zero is read as a display descriptor, with its
        // tag at d+3; any other is read as a timing.
        const bool display = At(edid, d) == 0 && At(edid, d + 1) == 0;
        if (!display) {
            // A detailed timing; the first one is the preferred mode.
            if (info.preferredWidth == 0) {
                // The high four bits come from the upper nibble of a later byte: with 0x80 at d+2
                // and 0x70 at d+4 the width is 0x780, or 1920; with 0x38 at d+5 and 0x40 at d+7
                // the height is 0x438, or 1080.
                info.preferredWidth = At(edid, d + 2) | ((At(edid, d + 4) & 0xf0) << 4);
                info.preferredHeight = At(edid, d + 5) | ((At(edid, d + 7) & 0xf0) << 4);
            }
            continue;
        }
        // Only the first name and the first serial descriptor are kept; later ones are ignored.
        if (At(edid, d + 3) == NameTag && info.name.isEmpty())
            info.name = DescriptorText(edid, d);
        else if (At(edid, d + 3) == SerialTag && info.serialText.isEmpty())
            info.serialText = DescriptorText(edid, d);
    }
    return info;
}

bool ParseModeSize(const QString &mode, int &width, int &height)
{
    // The pattern is anchored only at the start, so suffixes such as "i" are accepted. At most
    // five digits keep toInt in range, and a size of 0 in either direction is refused below.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})x(\\d{1,5})"));
    const QRegularExpressionMatch match = pattern.match(mode.trimmed());
    if (!match.hasMatch())
        return false;
    width = match.captured(1).toInt();
    height = match.captured(2).toInt();
    return width > 0 && height > 0;
}

QList<DrmConnector> ReadDrmConnectors(const SysRoot &root)
{
    // Entries without a connector name, such as "card0", do not match, and neither do names that
    // do not start with "card".
    static const QRegularExpression pattern(QStringLiteral("^(card\\d+)-(.+)$"));
    QList<DrmConnector> connectors;
    for (const QString &entry : ListSysDir(root, QStringLiteral("/sys/class/drm"))) {
        const QRegularExpressionMatch match = pattern.match(entry);
        if (!match.hasMatch())
            continue;
        DrmConnector connector;
        connector.folder = QStringLiteral("/sys/class/drm/") + entry;
        connector.card = match.captured(1);
        connector.name = match.captured(2);
        // Only the exact text "connected" counts; "disconnected" or any other text gives false.
        connector.connected = ReadSysText(root, connector.folder + QStringLiteral("/status")) == QLatin1String("connected");
        connector.modes = ReadSysLines(root, connector.folder + QStringLiteral("/modes"));
        connector.edid = ReadSysBytes(root, connector.folder + QStringLiteral("/edid"));
        connectors.append(connector);
    }
    return connectors;
}

} // namespace qm::linuxwmi
