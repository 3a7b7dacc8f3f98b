/*
 * Picks out the kernel input devices that look like full keyboards and turns each into a
 * Win32_Keyboard instance. ReadWin32_Keyboard walks the input device list and keeps only the
 * devices that pass IsKeyboard's key bitmap test. It builds the shared input device properties for
 * each one, then adds the Layout id and a function key count. LayoutId is read once per call, so
 * every keyboard found gets the same layout.
 */
#include "platform/wmi/inputdevices.h"
#include "platform/wmi/readers.h"
#include "platform/wmi/sysfs.h"

namespace qm::linuxwmi {

namespace {

// Key codes of the kernel's input layer.
constexpr int KeyQ = 16, KeyP = 25, KeyA = 30, KeyL = 38, KeyZ = 44, KeyM = 50, KeySpace = 57;
// F11 and F12 do not follow F10 in the kernel's numbering, and F13 to F24 lie elsewhere again.
// That is why FunctionKeyCount walks three ranges, not one.
constexpr int KeyF1 = 59, KeyF10 = 68, KeyF11 = 87, KeyF12 = 88, KeyF13 = 183, KeyF24 = 194;

// A real keyboard has every letter and the space bar; power buttons, lid switches and
// multimedia key sets (which the kernel also hands to "kbd") do not.
bool IsKeyboard(const InputDevice &device)
{
    // A device without the kbd handler is rejected before any key bit is read.
    if (!device.handlers.contains(QStringLiteral("kbd")))
        return false;
    // The three ranges are the letter rows Q..P, A..L and Z..M, whose codes run without gaps
    // (16–25, 30–38, 44–50). A single missing letter bit rejects the device.
    for (const auto &[first, last] : {std::pair{KeyQ, KeyP}, std::pair{KeyA, KeyL}, std::pair{KeyZ, KeyM}}) {
        for (int key = first; key <= last; ++key) {
            if (!device.hasBit(QStringLiteral("KEY"), key))
                return false;
        }
    }
    return device.hasBit(QStringLiteral("KEY"), KeySpace);
}

// Counts the KEY bits set across F1–F24. A laptop keyboard with F1–F12 gives 10 + 2 + 0 = 12, and
// a device with none gives 0.
int FunctionKeyCount(const InputDevice &device)
{
    int count = 0;
    for (const auto &[first, last] : {std::pair{KeyF1, KeyF10}, std::pair{KeyF11, KeyF12}, std::pair{KeyF13, KeyF24}}) {
        for (int key = first; key <= last; ++key)
            count += device.hasBit(QStringLiteral("KEY"), key) ? 1 : 0;
    }
    return count;
}

// The Windows keyboard layout id of the console's first XKB layout; empty for a layout
// without a counterpart here.
QString LayoutId(const SysRoot &root)
{
    // Built once, on the first call, and shared by every later call.
    static const QHash<QString, QString> layouts = {
        {QStringLiteral("us"), QStringLiteral("00000409")}, {QStringLiteral("gb"), QStringLiteral("00000809")},
        {QStringLiteral("de"), QStringLiteral("00000407")}, {QStringLiteral("fr"), QStringLiteral("0000040C")},
        {QStringLiteral("es"), QStringLiteral("0000040A")}, {QStringLiteral("it"), QStringLiteral("00000410")},
        {QStringLiteral("pt"), QStringLiteral("00000816")}, {QStringLiteral("br"), QStringLiteral("00000416")},
        {QStringLiteral("ch"), QStringLiteral("00000807")}, {QStringLiteral("nl"), QStringLiteral("00000413")},
        {QStringLiteral("be"), QStringLiteral("0000080C")}, {QStringLiteral("se"), QStringLiteral("0000041D")},
        {QStringLiteral("no"), QStringLiteral("00000414")}, {QStringLiteral("dk"), QStringLiteral("00000406")},
        {QStringLiteral("fi"), QStringLiteral("0000040B")}, {QStringLiteral("pl"), QStringLiteral("00000415")},
        {QStringLiteral("ru"), QStringLiteral("00000419")}, {QStringLiteral("jp"), QStringLiteral("00000411")},
        {QStringLiteral("cz"), QStringLiteral("00000405")}, {QStringLiteral("hu"), QStringLiteral("0000040E")},
        {QStringLiteral("tr"), QStringLiteral("0000041F")},
    };
    // A missing file or a missing XKBLAYOUT key gives an empty string, which matches no entry and
    // so yields an empty id.
    QString layout = ParseKeyValueLines(ReadSysLines(root, QStringLiteral("/etc/default/keyboard")), QLatin1Char('='))
                         .value(QStringLiteral("XKBLAYOUT"));
    layout.remove(QLatin1Char('"'));
    // Only the first layout of a list counts. XKBLAYOUT="de,us" loses its quotes, section keeps
    // "de", and its id is returned. An unknown code returns QHash's default, an empty QString.
    return layouts.value(layout.section(QLatin1Char(','), 0, 0).trimmed());
}

} // namespace

// The input devices that are full keyboards.
WmiClassData ReadWin32_Keyboard(const SysRoot &root)
{
    const QString className = QStringLiteral("Win32_Keyboard");
    WmiClassData data;
    data.properties = QStringList{
        QStringLiteral("Availability"), QStringLiteral("Caption"), QStringLiteral("ConfigManagerErrorCode"),
        QStringLiteral("CreationClassName"), QStringLiteral("Description"), QStringLiteral("DeviceID"),
        QStringLiteral("Layout"), QStringLiteral("Name"), QStringLiteral("NumberOfFunctionKeys"),
        QStringLiteral("PNPDeviceID"), QStringLiteral("Status"), QStringLiteral("StatusInfo"),
        QStringLiteral("SystemCreationClassName"), QStringLiteral("SystemName")};
    // The layout belongs to the console, not to a device, so it is read once before the loop.
    const QString layout = LayoutId(root);
    for (const InputDevice &device : ReadInputDevices(root)) {
        if (!IsKeyboard(device))
            continue;
        QVariantHash instance = InputDeviceInstance(root, device, className);
        // An empty id leaves Layout unset, so no blank value is reported.
        if (!layout.isEmpty())
            instance.insert(QStringLiteral("Layout"), layout);
        instance.insert(QStringLiteral("NumberOfFunctionKeys"), FunctionKeyCount(device));
        data.instances.append(instance);
    }
    return data;
}

} // namespace qm::linuxwmi
