#include "platform/wmi/inputdevices.h"
#include "platform/wmi/readers.h"

namespace qm::linuxwmi {

namespace {

// Event types, axes, buttons and properties of the kernel's input layer.
constexpr int EvRel = 2, EvAbs = 3;
constexpr int RelX = 0, RelY = 1;
constexpr int BtnLeft = 0x110, BtnTask = 0x117, BtnToolFinger = 0x145, BtnTouch = 0x14a;
constexpr int PropDirect = 1;

// WMI codes of DeviceInterface and PointingType.
constexpr int InterfaceOther = 1, InterfaceSerial = 3, InterfacePs2 = 4, InterfaceUsb = 162;
constexpr int TypeMouse = 3, TypeTrackPoint = 5, TypeTouchPad = 7, TypeTouchScreen = 8;

bool HasTouch(const InputDevice &device)
{
    return device.hasBit(QStringLiteral("KEY"), BtnTouch) || device.hasBit(QStringLiteral("KEY"), BtnToolFinger);
}

// Mice, touchpads, touch screens and pointing sticks: what the kernel's mouse handler serves,
// or what moves on two relative axes, or touches on absolute ones.
bool IsPointingDevice(const InputDevice &device)
{
    if (device.hasHandlerPrefix(QStringLiteral("mouse")))
        return true;
    if (device.hasBit(QStringLiteral("EV"), EvRel) && device.hasBit(QStringLiteral("REL"), RelX)
        && device.hasBit(QStringLiteral("REL"), RelY))
        return true;
    return device.hasBit(QStringLiteral("EV"), EvAbs) && HasTouch(device);
}

int PointingType(const InputDevice &device)
{
    if (device.name.contains(QStringLiteral("TrackPoint"), Qt::CaseInsensitive))
        return TypeTrackPoint;
    if (device.hasBit(QStringLiteral("EV"), EvAbs) && HasTouch(device))
        return device.hasBit(QStringLiteral("PROP"), PropDirect) ? TypeTouchScreen : TypeTouchPad;
    return TypeMouse;
}

int DeviceInterface(int bus)
{
    switch (bus) {
    case InputBusUsb:
    case InputBusBluetooth:   // HID devices, as USB ones
        return InterfaceUsb;
    case InputBusI8042:
        return InterfacePs2;
    case InputBusRs232:
        return InterfaceSerial;
    default:
        return InterfaceOther;
    }
}

int ButtonCount(const InputDevice &device)
{
    int count = 0;
    for (int button = BtnLeft; button <= BtnTask; ++button)
        count += device.hasBit(QStringLiteral("KEY"), button) ? 1 : 0;
    return count;
}

} // namespace

// Mice, touchpads, touch screens and pointing sticks of the input devices list.
WmiClassData ReadWin32_PointingDevice(const SysRoot &root)
{
    const QString className = QStringLiteral("Win32_PointingDevice");
    WmiClassData data;
    data.properties = QStringList{
        QStringLiteral("Availability"), QStringLiteral("Caption"), QStringLiteral("ConfigManagerErrorCode"),
        QStringLiteral("CreationClassName"), QStringLiteral("Description"), QStringLiteral("DeviceID"),
        QStringLiteral("DeviceInterface"), QStringLiteral("HardwareType"), QStringLiteral("Name"),
        QStringLiteral("NumberOfButtons"), QStringLiteral("PNPDeviceID"), QStringLiteral("PointingType"),
        QStringLiteral("Status"), QStringLiteral("StatusInfo"), QStringLiteral("SystemCreationClassName"),
        QStringLiteral("SystemName")};
    for (const InputDevice &device : ReadInputDevices(root)) {
        if (!IsPointingDevice(device))
            continue;
        QVariantHash instance = InputDeviceInstance(root, device, className);
        if (!device.name.isEmpty())
            instance.insert(QStringLiteral("HardwareType"), device.name);
        instance.insert(QStringLiteral("DeviceInterface"), DeviceInterface(device.bus));
        instance.insert(QStringLiteral("NumberOfButtons"), ButtonCount(device));
        instance.insert(QStringLiteral("PointingType"), PointingType(device));
        data.instances.append(instance);
    }
    return data;
}

} // namespace qm::linuxwmi
