#pragma once

// The kernel's list of input devices (/proc/bus/input/devices): one block per device with its
// bus ids, name, handlers and capability bitmaps.

#include "platform/wmi/linuxwmiprovider.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantHash>
#include <QStringList>

namespace qm::linuxwmi {

// Bus types of the I: line.
inline constexpr int InputBusUsb = 0x03;
inline constexpr int InputBusBluetooth = 0x05;
inline constexpr int InputBusI8042 = 0x11;
inline constexpr int InputBusRs232 = 0x13;

struct InputDevice
{
    int bus = 0;
    quint16 vendor = 0;
    quint16 product = 0;
    QString name;       // N: Name="..."
    QString phys;       // P: Phys=
    QString sysfs;      // S: Sysfs= ("/devices/platform/i8042/serio0/input/input0")
    QString uniq;       // U: Uniq=
    QStringList handlers;
    // B: lines: "KEY", "REL", "ABS", "EV", "PROP", ... -> the words as the kernel prints them,
    // the most significant first.
    QHash<QString, QStringList> bitmaps;

    // Whether bit `bit` of a bitmap is set (each word holds as many bits as a long).
    bool hasBit(const QString &bitmap, int bit) const;
    bool hasHandlerPrefix(const QString &prefix) const;
};

// Splits the text of /proc/bus/input/devices into devices, in file order.
QList<InputDevice> ParseInputDevices(const QString &text);
QList<InputDevice> ReadInputDevices(const SysRoot &root);

// The Windows Plug and Play id of a USB input device (from its USB device in sysfs when it
// is there); empty for other buses.
QString InputPnpDeviceId(const SysRoot &root, const InputDevice &device);

// The values every input-device class gives alike: the common device values, Caption,
// Description and Name (the device's name), DeviceID (its sysfs path) and PNPDeviceID.
QVariantHash InputDeviceInstance(const SysRoot &root, const InputDevice &device, const QString &className);

} // namespace qm::linuxwmi
