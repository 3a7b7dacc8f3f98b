/*
 * Parses the kernel's input-device listing into InputDevice records and turns them into WMI
 * instance values. ParseInputDevices is a line-by-line state machine: each "X:" line fills a field
 * of the current device, and a blank line closes that device. hasBit and hasHandlerPrefix answer
 * capability questions from the parsed B: and H: lines. InputPnpDeviceId and InputDeviceInstance
 * take a parsed device and a SysRoot to build the values shared by the keyboard and
 * pointing-device classes.
 */
#include "platform/wmi/inputdevices.h"

#include "platform/wmi/devicecommon.h"
#include "platform/wmi/sysfs.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace qm::linuxwmi {

namespace {

// The kernel prints each bitmap word as one long of its own word size.
constexpr int BitsPerWord = int(sizeof(long) * 8);

// Finds `key` anywhere in the line and returns the trimmed rest of the line. A missing key gives
// an empty string, so an absent field reads as empty.
QString ValueAfter(const QString &line, const QString &key)
{
    const int at = line.indexOf(key);
    return at < 0 ? QString() : line.mid(at + key.size()).trimmed();
}

} // namespace

// Bits are counted from the last printed word. On a 64-bit long, words ["3", "0"] with bit 64 give
// index 1, which selects words[0] = 0x3; shifting by 64 % 64 = 0 leaves 1, so the bit is set.
bool InputDevice::hasBit(const QString &bitmap, int bit) const
{
    const QStringList words = bitmaps.value(bitmap);
    const int index = bit / BitsPerWord;   // word 0 is the last one printed
    // A negative bit, a missing bitmap, or a bit beyond the printed words all count as clear.
    if (bit < 0 || index >= words.size())
        return false;
    bool ok = false;
    // A word that is not valid hex leaves ok false, and the bit reads as clear.
    const quint64 word = words.at(words.size() - 1 - index).toULongLong(&ok, 16);
    return ok && (word >> (bit % BitsPerWord)) & 1;
}

// Matches handler names by prefix, for example a prefix "mouse" for handlers numbered like
// "mouse0".
bool InputDevice::hasHandlerPrefix(const QString &prefix) const
{
    for (const QString &handler : handlers) {
        if (handler.startsWith(prefix))
            return true;
    }
    return false;
}

QList<InputDevice> ParseInputDevices(const QString &text)
{
    static const QRegularExpression idPattern(
        QStringLiteral("Bus=([0-9a-fA-F]+)\\s+Vendor=([0-9a-fA-F]+)\\s+Product=([0-9a-fA-F]+)"));
    QList<InputDevice> devices;
    InputDevice current;
    // Tracks whether any field line has been seen since the last blank line. Runs of blank lines
    // therefore add no empty devices.
    bool open = false;
    // Carriage returns are removed first, so text with CRLF line ends splits into the same lines.
    const QStringList lines = QString(text).replace(QLatin1Char('\r'), QString()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty()) {
            if (open)
                devices.append(current);
            current = InputDevice{};
            open = false;
            continue;
        }
        // Only lines of the form letter, colon, then content are taken; anything else is skipped
        // without closing the device.
        if (line.size() < 3 || line.at(1) != QLatin1Char(':'))
            continue;
        open = true;
        const QString body = line.mid(2).trimmed();
        switch (line.at(0).unicode()) {
        case 'I': {
            const QRegularExpressionMatch match = idPattern.match(body);
            if (match.hasMatch()) {
                // Bus, vendor and product are hex. An I: line that does not match the pattern
                // leaves all three at 0, so such a device never counts as USB.
                current.bus = match.captured(1).toInt(nullptr, 16);
                current.vendor = quint16(match.captured(2).toUInt(nullptr, 16));
                current.product = quint16(match.captured(3).toUInt(nullptr, 16));
            }
            break;
        }
        case 'N': {
            QString name = ValueAfter(body, QStringLiteral("Name="));
            // Surrounding quotes are removed only when both are present. A single quote character,
            // or a name quoted on one side only, is kept as written.
            if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
                name = name.mid(1, name.size() - 2);
            current.name = name;
            break;
        }
        case 'P':
            current.phys = ValueAfter(body, QStringLiteral("Phys="));
            break;
        case 'S':
            current.sysfs = ValueAfter(body, QStringLiteral("Sysfs="));
            break;
        case 'U':
            current.uniq = ValueAfter(body, QStringLiteral("Uniq="));
            break;
        case 'H':
            current.handlers = ValueAfter(body, QStringLiteral("Handlers=")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            break;
        case 'B': {
            // equals must be above 0, so a B: line without a name before '=' is ignored. A
            // repeated name replaces the earlier words.
            const int equals = body.indexOf(QLatin1Char('='));
            if (equals > 0)
                current.bitmaps.insert(body.left(equals).trimmed(),
                                       body.mid(equals + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts));
            break;
        }
        default:
            break;
        }
    }
    // Closes the last device when the text does not end with a blank line.
    if (open)
        devices.append(current);
    return devices;
}

QList<InputDevice> ReadInputDevices(const SysRoot &root)
{
    // The file is read below the root folder and decoded as UTF-8.
    return ParseInputDevices(QString::fromUtf8(ReadSysBytes(root, QStringLiteral("/proc/bus/input/devices"))));
}

QString InputPnpDeviceId(const SysRoot &root, const InputDevice &device)
{
    if (device.bus != InputBusUsb)
        return QString();
    if (!device.sysfs.isEmpty()) {
        // S: paths are relative to /sys, so "/sys" is prefixed before the id is looked up in the
        // USB device's folder.
        const QString id = UsbPnpDeviceIdOf(root, QStringLiteral("/sys") + device.sysfs);
        if (!id.isEmpty())
            return id;
    }
    // Fallback when sysfs gives no id: the id is built from vendor and product, with the last path
    // part (e.g. "input0") as the instance part, or "0" when there is no sysfs path.
    const QString node = QFileInfo(device.sysfs).fileName();
    return UsbPnpDeviceId(device.vendor, device.product, node.isEmpty() ? QStringLiteral("0") : node);
}

QVariantHash InputDeviceInstance(const SysRoot &root, const InputDevice &device, const QString &className)
{
    QVariantHash instance;
    SetDeviceValues(instance, className);
    // Each value is inserted only when known, so a missing name or path leaves the property absent
    // rather than an empty string.
    if (!device.name.isEmpty()) {
        instance.insert(QStringLiteral("Caption"), device.name);
        instance.insert(QStringLiteral("Description"), device.name);
        instance.insert(QStringLiteral("Name"), device.name);
    }
    if (!device.sysfs.isEmpty())
        instance.insert(QStringLiteral("DeviceID"), device.sysfs);
    const QString pnp = InputPnpDeviceId(root, device);
    if (!pnp.isEmpty())
        instance.insert(QStringLiteral("PNPDeviceID"), pnp);
    return instance;
}

} // namespace qm::linuxwmi
