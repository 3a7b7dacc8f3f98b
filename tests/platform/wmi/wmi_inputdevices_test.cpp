/*
 * Checks the parsing of the kernel's input device list and the keyboard and pointing-device
 * readers built on it. BuildInputMachine fills a fresh FixtureRoot with the device list, a
 * keyboard default and the sysfs folders of two USB devices. Each reader test builds its own root,
 * since the readers see only the SysRoot they are given. ParsesBlocksAndBitmaps feeds the raw text
 * straight to ParseInputDevices. The reader tests go through ReadWin32_Keyboard and
 * ReadWin32_PointingDevice, then run the shared checks that instances carry only reported,
 * non-empty properties and fit their table.
 */
#include "platform/wmi/inputdevices.h"
#include "platform/wmi/readers.h"

#include "wmi_linuxroot.h"
#include "wmi_classcheck.h"

#include <gtest/gtest.h>

using namespace qm::linuxwmi;
using qmtest::FakeHost;
using qmtest::FixtureRoot;
using qmtest::Text;

namespace {

// The kernel's list on a notebook with a USB keyboard and mouse plugged in (bitmaps as a
// 64-bit kernel prints them).
const char InputDevicesList[] =
    "I: Bus=0019 Vendor=0000 Product=0005 Version=0000\n"
    "N: Name=\"Lid Switch\"\n"
    "P: Phys=PNP0C0D/button/input0\n"
    "S: Sysfs=/devices/LNXSYSTM:00/LNXSYBUS:00/PNP0C0D:00/input/input0\n"
    "U: Uniq=\n"
    "H: Handlers=event0 \n"
    "B: PROP=0\n"
    "B: EV=21\n"
    "B: SW=1\n"
    "\n"
    "I: Bus=0019 Vendor=0000 Product=0001 Version=0000\n"
    "N: Name=\"Power Button\"\n"
    "P: Phys=LNXPWRBN/button/input0\n"
    "S: Sysfs=/devices/LNXSYSTM:00/LNXPWRBN:00/input/input2\n"
    "U: Uniq=\n"
    "H: Handlers=kbd event2 \n"
    "B: PROP=0\n"
    "B: EV=3\n"
    "B: KEY=10000000000000 0\n"
    "\n"
    "I: Bus=0011 Vendor=0001 Product=0001 Version=ab83\n"
    "N: Name=\"AT Translated Set 2 keyboard\"\n"
    "P: Phys=isa0060/serio0/input0\n"
    "S: Sysfs=/devices/platform/i8042/serio0/input/input3\n"
    "U: Uniq=\n"
    "H: Handlers=sysrq kbd leds event3 \n"
    "B: PROP=0\n"
    "B: EV=120013\n"
    "B: KEY=402000000 3803078f800d001 feffffdfffefffff fffffffffffffffe\n"
    "B: MSC=10\n"
    "B: LED=7\n"
    "\n"
    "I: Bus=0019 Vendor=0000 Product=0006 Version=0000\n"
    "N: Name=\"Video Bus\"\n"
    "P: Phys=LNXVIDEO/video/input0\n"
    "S: Sysfs=/devices/LNXSYSTM:00/LNXSYBUS:00/PNP0A08:00/LNXVIDEO:00/input/input4\n"
    "U: Uniq=\n"
    "H: Handlers=kbd event4 \n"
    "B: PROP=0\n"
    "B: EV=3\n"
    "B: KEY=3e000b00000000 0 0 0\n"
    "\n"
    "I: Bus=0011 Vendor=0002 Product=0007 Version=01b1\n"
    "N: Name=\"SynPS/2 Synaptics TouchPad\"\n"
    "P: Phys=isa0060/serio1/input0\n"
    "S: Sysfs=/devices/platform/i8042/serio1/input/input5\n"
    "U: Uniq=\n"
    "H: Handlers=mouse0 event5 \n"
    "B: PROP=5\n"
    "B: EV=b\n"
    "B: KEY=e520 10000 0 0 0 0\n"
    "B: ABS=660800011000003\n"
    "\n"
    "I: Bus=0011 Vendor=0002 Product=000a Version=0063\n"
    "N: Name=\"TPPS/2 IBM TrackPoint\"\n"
    "P: Phys=synaptics-pt/serio0/input0\n"
    "S: Sysfs=/devices/platform/i8042/serio1/serio2/input/input6\n"
    "U: Uniq=\n"
    "H: Handlers=mouse1 event6 \n"
    "B: PROP=21\n"
    "B: EV=7\n"
    "B: KEY=70000 0 0 0 0\n"
    "B: REL=3\n"
    "\n"
    "I: Bus=0018 Vendor=04f3 Product=2494 Version=0100\n"
    "N: Name=\"ELAN Touchscreen\"\n"
    "P: Phys=i2c-ELAN2494:00\n"
    "S: Sysfs=/devices/pci0000:00/0000:00:15.0/i2c_designware.0/i2c-1/i2c-ELAN2494:00/input/input7\n"
    "U: Uniq=\n"
    "H: Handlers=mouse2 event7 \n"
    "B: PROP=2\n"
    "B: EV=b\n"
    "B: KEY=400 0 0 0 0 0\n"
    "B: ABS=3273800000000003\n"
    "\n"
    "I: Bus=0003 Vendor=1a2b Product=3c4d Version=0111\n"
    "N: Name=\"Fixture USB Keyboard\"\n"
    "P: Phys=usb-0000:00:14.0-2/input0\n"
    "S: Sysfs=/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/0003:1A2B:3C4D.0001/input/input8\n"
    "U: Uniq=\n"
    "H: Handlers=sysrq kbd leds event8 \n"
    "B: PROP=0\n"
    "B: EV=120013\n"
    "B: KEY=1000000000007 ff9f207ac14057ff febeffdfffefffff fffffffffffffffe\n"
    "B: MSC=10\n"
    "B: LED=1f\n"
    "\n"
    "I: Bus=0003 Vendor=1a2b Product=5e6f Version=0111\n"
    "N: Name=\"Fixture USB Optical Mouse\"\n"
    "P: Phys=usb-0000:00:14.0-3/input0\n"
    "S: Sysfs=/devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/0003:1A2B:5E6F.0002/input/input9\n"
    "U: Uniq=\n"
    "H: Handlers=mouse3 event9 \n"
    "B: PROP=0\n"
    "B: EV=17\n"
    "B: KEY=1f0000 0 0 0 0\n"
    "B: REL=1943\n"
    "B: MSC=10\n"
    "\n"
    "I: Bus=0003 Vendor=1a2b Product=7a8b Version=0110\n"
    "N: Name=\"Fixture Gamepad\"\n"
    "P: Phys=usb-0000:00:14.0-4/input0\n"
    "S: Sysfs=/devices/pci0000:00/0000:00:14.0/usb1/1-4/1-4:1.0/0003:1A2B:7A8B.0003/input/input10\n"
    "U: Uniq=\n"
    "H: Handlers=event10 js0 \n"
    "B: PROP=0\n"
    "B: EV=1b\n"
    "B: KEY=fff00000000 0 0 0 0\n"
    "B: ABS=30027\n"
    "B: MSC=10\n";

// Lays out a machine with ten input devices. Each USB input node folder repeats the path of its S:
// Sysfs line, so the USB device folder holding idVendor, idProduct and serial is an ancestor of
// the input node named in the list.
void BuildInputMachine(const FixtureRoot &root)
{
    root.write(QStringLiteral("/proc/bus/input/devices"), InputDevicesList);
    // Two layouts, de then us; the keyboard test expects the Layout code of the first one.
    root.write(QStringLiteral("/etc/default/keyboard"), "XKBMODEL=\"pc105\"\nXKBLAYOUT=\"de,us\"\nXKBVARIANT=\"\"\n");
    // The USB keyboard's device; the mouse's carries no serial number.
    const QString keyboard = QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2");
    root.writeAll(keyboard, {{QStringLiteral("idVendor"), "1a2b\n"}, {QStringLiteral("idProduct"), "3c4d\n"},
                             {QStringLiteral("serial"), "KB0042\n"}});
    root.mkdir(keyboard + QStringLiteral("/1-2:1.0/0003:1A2B:3C4D.0001/input/input8"));
    const QString mouse = QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb1/1-3");
    // No serial file here, so the mouse's PNPDeviceID has to fall back to its folder name 1-3, as
    // the pointing-device test checks.
    root.writeAll(mouse, {{QStringLiteral("idVendor"), "1a2b\n"}, {QStringLiteral("idProduct"), "5e6f\n"}});
    root.mkdir(mouse + QStringLiteral("/1-3:1.0/0003:1A2B:5E6F.0002/input/input9"));
}

// Collects the Name text of each instance in order, so a whole class can be compared with one list
// and printed on a failure.
QStringList Names(const qm::WmiClassData &data)
{
    QStringList names;
    for (const QVariantHash &instance : data.instances)
        names.append(Text(instance, QStringLiteral("Name")));
    return names;
}

} // namespace

TEST(InputDevices, ParsesBlocksAndBitmaps)
{
    // The ten blocks separated by blank lines give ten devices in list order, so index 2 is the AT
    // keyboard and index 7 the USB keyboard.
    const QList<InputDevice> devices = ParseInputDevices(QString::fromLatin1(InputDevicesList));
    ASSERT_EQ(devices.size(), 10);
    const InputDevice &keyboard = devices.at(2);
    // Bus=0011 is read as hex and is expected to map to the i8042 bus value.
    EXPECT_EQ(keyboard.bus, InputBusI8042);
    EXPECT_EQ(keyboard.name, "AT Translated Set 2 keyboard");
    EXPECT_EQ(keyboard.sysfs, "/devices/platform/i8042/serio0/input/input3");
    EXPECT_EQ(keyboard.handlers, QStringList({"sysrq", "kbd", "leds", "event3"}));
    // The KEY words are printed most significant first, so the last word, fffffffffffffffe, holds
    // bits 0 to 63: bit 0 is clear and bit 1 is set.
    EXPECT_TRUE(keyboard.hasBit(QStringLiteral("KEY"), 1));      // Esc: the lowest bit of the last word
    EXPECT_FALSE(keyboard.hasBit(QStringLiteral("KEY"), 0));
    EXPECT_TRUE(keyboard.hasBit(QStringLiteral("KEY"), 57));     // space
    // Four words cover bits 0 to 255, so bit 217 is bit 25 of the first word printed, 402000000,
    // whose 2000000 part is exactly that bit.
    EXPECT_TRUE(keyboard.hasBit(QStringLiteral("KEY"), 217));    // a bit of the first word printed
    // Four printed words give 256 bits, so asking for bit 400 must read as unset rather than fail.
    EXPECT_FALSE(keyboard.hasBit(QStringLiteral("KEY"), 400));   // past the bitmap
    EXPECT_FALSE(keyboard.hasBit(QStringLiteral("REL"), 0));     // no such bitmap
    // Vendor and product are parsed as hex, so Vendor=1a2b gives 0x1a2b.
    EXPECT_EQ(devices.at(7).vendor, 0x1a2b);
    EXPECT_EQ(devices.at(7).product, 0x3c4d);
}

// Of the ten devices, only two are expected as instances, even though the power button and the
// video bus also list a kbd handler and KEY bits.
TEST(Keyboard, OnlyFullKeyboardsCount)
{
    FixtureRoot root;
    BuildInputMachine(root);
    // Installs FakeHostCalls as the host for the life of this test and removes it again when the
    // test leaves.
    FakeHost host;
    const qm::WmiClassData keyboards = ReadWin32_Keyboard(root.sysRoot());
    // Not the power button, the video bus hot keys, the lid switch, the mice or the gamepad.
    EXPECT_EQ(Names(keyboards), QStringList({"AT Translated Set 2 keyboard", "Fixture USB Keyboard"}));
    qmtest::ExpectWellFormed(keyboards);
    qmtest::ExpectFitsTable(QStringLiteral("ci_keyboard"), keyboards);

    const QVariantHash &builtIn = keyboards.instances.at(0);
    EXPECT_EQ(Text(builtIn, QStringLiteral("Caption")), "AT Translated Set 2 keyboard");
    EXPECT_EQ(Text(builtIn, QStringLiteral("Description")), "AT Translated Set 2 keyboard");
    EXPECT_EQ(Text(builtIn, QStringLiteral("DeviceID")), "/devices/platform/i8042/serio0/input/input3");
    EXPECT_EQ(Text(builtIn, QStringLiteral("NumberOfFunctionKeys")), "15");
    EXPECT_EQ(Text(builtIn, QStringLiteral("Layout")), "00000407");   // the first layout: German
    // The built-in keyboard has no USB ancestor and renders as NULL. The USB one is named from
    // idVendor and idProduct in upper case, followed by the text of its serial file.
    EXPECT_EQ(Text(builtIn, QStringLiteral("PNPDeviceID")), "NULL");
    EXPECT_EQ(Text(keyboards.instances.at(1), QStringLiteral("PNPDeviceID")), "USB\\VID_1A2B&PID_3C4D\\KB0042");
}

TEST(Keyboard, UnknownLayoutIsLeftOut)
{
    FixtureRoot root;
    BuildInputMachine(root);
    // Overwrites the whole keyboard default, so only an unrecognised layout remains; Layout then
    // has to render as NULL instead of a code.
    root.write(QStringLiteral("/etc/default/keyboard"), "XKBLAYOUT=\"xx\"\n");
    const qm::WmiClassData keyboards = ReadWin32_Keyboard(root.sysRoot());
    ASSERT_FALSE(keyboards.instances.isEmpty());
    EXPECT_EQ(Text(keyboards.instances.first(), QStringLiteral("Layout")), "NULL");
}

// Expects four devices in list order, leaving out the keyboards, the switches, the video bus and
// the gamepad.
TEST(PointingDevice, MiceTouchpadsTouchScreensAndSticks)
{
    FixtureRoot root;
    BuildInputMachine(root);
    FakeHost host;
    const qm::WmiClassData devices = ReadWin32_PointingDevice(root.sysRoot());
    qmtest::ExpectWellFormed(devices);
    qmtest::ExpectFitsTable(QStringLiteral("ci_pointingdevice"), devices);
    // Holds the expected texts per device in list order; Name and HardwareType are both expected
    // to carry the kernel's device name.
    const struct
    {
        const char *name;
        const char *pointingType;
        const char *deviceInterface;
        // The button counts match the bits set from 272 up in each KEY bitmap. The TrackPoint's
        // first of five words, 70000, covers bits 256 to 319 and sets bits 272 to 274, which is
        // three. The mouse's 1f0000 sets 272 to 276, which is five. The touchpad sets only 272,
        // and the touchscreen sets only bit 330.
        const char *buttons;
    } expected[] = {
        {"SynPS/2 Synaptics TouchPad", "7", "4", "1"},
        {"TPPS/2 IBM TrackPoint", "5", "4", "3"},
        {"ELAN Touchscreen", "8", "1", "0"},
        {"Fixture USB Optical Mouse", "3", "162", "5"},
    };
    // On a size mismatch this prints the names that were read, and it stops the test so the loop
    // below never indexes past expected.
    ASSERT_EQ(devices.instances.size(), int(std::size(expected))) << qPrintable(Names(devices).join(", "));
    for (int i = 0; i < devices.instances.size(); ++i) {
        const QVariantHash &device = devices.instances.at(i);
        EXPECT_EQ(Text(device, QStringLiteral("Name")), expected[i].name);
        EXPECT_EQ(Text(device, QStringLiteral("HardwareType")), expected[i].name);
        EXPECT_EQ(Text(device, QStringLiteral("PointingType")), expected[i].pointingType) << expected[i].name;
        EXPECT_EQ(Text(device, QStringLiteral("DeviceInterface")), expected[i].deviceInterface) << expected[i].name;
        EXPECT_EQ(Text(device, QStringLiteral("NumberOfButtons")), expected[i].buttons) << expected[i].name;
    }
    // A USB device without a serial number is known by its place on the bus.
    EXPECT_EQ(Text(devices.instances.at(3), QStringLiteral("PNPDeviceID")), "USB\\VID_1A2B&PID_5E6F\\1-3");
}

// An empty root has no device list, and both readers are then expected to return no instances.
TEST(InputClasses, NoInputListNoDevices)
{
    FixtureRoot root;
    EXPECT_TRUE(ReadWin32_Keyboard(root.sysRoot()).instances.isEmpty());
    EXPECT_TRUE(ReadWin32_PointingDevice(root.sysRoot()).instances.isEmpty());
}
