/*
 * Builds synthetic EDID base blocks and DRM connector folders in a fixture root, then checks
 * ParseEdid on good and broken blocks and the desktop monitor reader on a mix of outputs. MakeEdid
 * fills the header, the packed maker letters, the product code, the first detailed timing and
 * optional name and serial descriptors, with PutText writing each descriptor's text; AddConnector
 * writes the status, modes and edid files that the reader looks at for each connector.
 */
#include "platform/wmi/displays.h"
#include "platform/wmi/readers.h"

#include "wmi_linuxroot.h"
#include "wmi_classcheck.h"

#include <gtest/gtest.h>

using namespace qm::linuxwmi;
using qmtest::FakeHost;
using qmtest::FixtureRoot;
using qmtest::Text;

namespace {

// A display descriptor: tag, then up to 13 characters ended by a line feed and blanks.
void PutText(QByteArray &edid, int at, quint8 tag, const QByteArray &text)
{
    // Byte 3 of an 18-byte descriptor holds its tag; bytes 0 to 2 stay zero from the blank block,
    // which marks a display descriptor rather than a timing.
    edid[at + 3] = char(tag);
    // Example: "X" becomes "X\n" and then 11 blanks; a 13-character text gets no line feed, and
    // longer texts are cut to 13.
    QByteArray field = text.left(13);
    if (field.size() < 13)
        field += '\n';
    field = field.leftJustified(13, ' ');
    // Replaces exactly 13 bytes, so the block stays 128 bytes long.
    edid.replace(at + 5, 13, field);
}

// An EDID base block of a monitor with a preferred mode of width x height.
QByteArray MakeEdid(const char *maker, quint16 product, int width, int height, const QByteArray &name,
                    const QByteArray &serial = QByteArray())
{
    QByteArray edid(128, '\0');
    // The fixed header 00, six times FF, 00; RefusesWhatIsNoEdid breaks it by zeroing byte 1.
    edid.replace(0, 8, QByteArray("\x00\xff\xff\xff\xff\xff\xff\x00", 8));
    // Each letter A to Z becomes 1 to 26 in five bits; "QMK" is 17, 13, 11, packed as 17835 or
    // 0x45AB and stored big-endian in bytes 8 and 9.
    const quint16 id = quint16(((maker[0] - 'A' + 1) << 10) | ((maker[1] - 'A' + 1) << 5) | (maker[2] - 'A' + 1));
    edid[8] = char(id >> 8);
    edid[9] = char(id & 0xff);
    // The product code is stored little-endian: 0x5b09 goes in as 09 then 5B and comes back in
    // PNPDeviceID as 5B09.
    edid[10] = char(product & 0xff);
    edid[11] = char(product >> 8);
    // Detailed timing 1: a pixel clock, then the active pixels split in low bytes and high nibbles.
    edid[54] = char(0x02);
    // 0x3a02 is 14850 in units of 10 kHz; a nonzero clock makes this descriptor a timing.
    edid[55] = char(0x3a);
    edid[56] = char(width & 0xff);
    // Example: 2560 is 0xA00, so byte 56 gets 0x00 and byte 58 gets 0xA0, and a parser that
    // skipped the high nibble would read 0; 1440 is 0x5A0, giving 0xA0 and 0x50.
    edid[58] = char(((width >> 8) & 0x0f) << 4);
    edid[59] = char(height & 0xff);
    edid[61] = char(((height >> 8) & 0x0f) << 4);
    // The name goes in the second descriptor (offset 72) with tag FC and the serial in the third
    // (offset 90) with tag FF; when left out they stay blank.
    if (!name.isEmpty())
        PutText(edid, 72, 0xfc, name);
    if (!serial.isEmpty())
        PutText(edid, 90, 0xff, serial);
    edid[111] = char(0x10);   // a dummy descriptor
    return edid;
}

// The status gets a trailing line feed, while modes and edid are written as given, so an empty
// EDID leaves an empty file.
void AddConnector(const FixtureRoot &root, const QString &name, const QByteArray &status, const QByteArray &modes,
                  const QByteArray &edid)
{
    const QString folder = QStringLiteral("/sys/class/drm/") + name;
    root.write(folder + QStringLiteral("/status"), status + "\n");
    root.write(folder + QStringLiteral("/modes"), modes);
    root.write(folder + QStringLiteral("/edid"), edid);
}

} // namespace

TEST(Edid, ReadsNameMakerProductAndPreferredMode)
{
    const std::optional<EdidInfo> info = ParseEdid(MakeEdid("QMK", 0x5b09, 2560, 1440, "FIXTURE VIEW", "SN0001234"));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->manufacturerId, "QMK");
    EXPECT_EQ(info->productCode, 0x5b09);
    EXPECT_EQ(info->name, "FIXTURE VIEW");
    EXPECT_EQ(info->serialText, "SN0001234");
    EXPECT_EQ(info->preferredWidth, 2560);   // high nibble in use
    EXPECT_EQ(info->preferredHeight, 1440);

    // A name of the full 13 characters has no line feed.
    EXPECT_EQ(ParseEdid(MakeEdid("QMJ", 1, 1920, 1080, "ABCDEFGHIJKLM"))->name, "ABCDEFGHIJKLM");
    // Without a name descriptor the parsed name is empty rather than missing.
    EXPECT_EQ(ParseEdid(MakeEdid("QMJ", 1, 1920, 1080, QByteArray()))->name, "");
}

TEST(Edid, RefusesWhatIsNoEdid)
{
    EXPECT_FALSE(ParseEdid(QByteArray()).has_value());
    // One byte short of a 128-byte base block.
    EXPECT_FALSE(ParseEdid(MakeEdid("QMJ", 1, 1920, 1080, "X").left(127)).has_value());
    QByteArray damaged = MakeEdid("QMJ", 1, 1920, 1080, "X");
    damaged[1] = 0;
    EXPECT_FALSE(ParseEdid(damaged).has_value());
}

TEST(DesktopMonitor, OneInstancePerConnectedOutput)
{
    FixtureRoot root;
    FakeHost host;
    // The disconnected output gives no instance, so three of the four connectors count.
    AddConnector(root, QStringLiteral("card0-DP-1"), "disconnected", "", QByteArray());
    AddConnector(root, QStringLiteral("card0-HDMI-A-1"), "connected", "1920x1080\n1680x1050\n",
                 MakeEdid("QMK", 0x5b09, 2560, 1440, "FIXTURE VIEW"));
    AddConnector(root, QStringLiteral("card0-eDP-1"), "connected", "", MakeEdid("ZZA", 0x0a1f, 1366, 768, QByteArray()));
    AddConnector(root, QStringLiteral("card1-Virtual-1"), "connected", "1024x768\n", QByteArray());
    root.write(QStringLiteral("/sys/class/drm/card0/dev"), "226:0\n");   // the card itself is no output
    // pnp.ids maps three-letter maker codes to names, tab separated; ZZA is absent from it.
    root.write(QStringLiteral("/usr/share/hwdata/pnp.ids"), "QMJ\tAnother Maker\nQMK\tFixture Displays Inc\n");

    const qm::WmiClassData monitors = ReadWin32_DesktopMonitor(root.sysRoot());
    ASSERT_EQ(monitors.instances.size(), 3);
    qmtest::ExpectWellFormed(monitors);
    qmtest::ExpectFitsTable(QStringLiteral("ci_desktopmonitor"), monitors);

    const QVariantHash &hdmi = monitors.instances.at(0);
    // DeviceIDs are numbered from 1 over the connected outputs, in the order checked here: HDMI,
    // eDP, Virtual.
    EXPECT_EQ(Text(hdmi, QStringLiteral("DeviceID")), "DesktopMonitor1");
    EXPECT_EQ(Text(hdmi, QStringLiteral("Name")), "FIXTURE VIEW");
    EXPECT_EQ(Text(hdmi, QStringLiteral("Caption")), "FIXTURE VIEW");
    EXPECT_EQ(Text(hdmi, QStringLiteral("MonitorManufacturer")), "Fixture Displays Inc");
    // DISPLAY, the maker code followed by the product in upper-case hex, and the connector name in
    // upper case.
    EXPECT_EQ(Text(hdmi, QStringLiteral("PNPDeviceID")), "DISPLAY\\QMK5B09\\CARD0-HDMI-A-1");
    // The output's current first mode wins over the monitor's preferred one.
    EXPECT_EQ(Text(hdmi, QStringLiteral("ScreenWidth")), "1920");
    EXPECT_EQ(Text(hdmi, QStringLiteral("ScreenHeight")), "1080");

    const QVariantHash &panel = monitors.instances.at(1);
    EXPECT_EQ(Text(panel, QStringLiteral("DeviceID")), "DesktopMonitor2");
    // An EDID without a name descriptor gives the generic name.
    EXPECT_EQ(Text(panel, QStringLiteral("Name")), "Generic PnP Monitor");
    EXPECT_EQ(Text(panel, QStringLiteral("MonitorManufacturer")), "ZZA");   // not in the list
    EXPECT_EQ(Text(panel, QStringLiteral("ScreenWidth")), "1366");          // from the EDID
    EXPECT_EQ(Text(panel, QStringLiteral("ScreenHeight")), "768");

    const QVariantHash &virtualOutput = monitors.instances.at(2);
    EXPECT_EQ(Text(virtualOutput, QStringLiteral("Name")), "Generic PnP Monitor");
    // No EDID, so no PNP id; the width comes from the first line of modes.
    EXPECT_EQ(Text(virtualOutput, QStringLiteral("PNPDeviceID")), "NULL");
    EXPECT_EQ(Text(virtualOutput, QStringLiteral("ScreenWidth")), "1024");
}

TEST(DesktopMonitor, HeadlessMachineHasNone)
{
    FixtureRoot root;
    // Without a /sys/class/drm folder the answer is simply empty.
    EXPECT_TRUE(ReadWin32_DesktopMonitor(root.sysRoot()).instances.isEmpty());
}
