/*
 * Checks ReadWin32_Battery against fixture sysfs trees built with FixtureRoot. Each test writes
 * power_supply entries and reads the one instance expected, then compares its properties as text.
 * The cases cover how status, capacity level and technology map to codes, how raw sysfs units are
 * converted, and which supplies count as system batteries.
 */
#include "platform/wmi/readers.h"

#include "wmi_linuxroot.h"
#include "wmi_classcheck.h"

#include <gtest/gtest.h>

using namespace qm::linuxwmi;
using qmtest::FakeHost;
using qmtest::FixtureRoot;
using qmtest::Text;

namespace {

// Every battery test expects exactly one instance; the row is also checked for shape and for the
// columns of ci_battery.
QVariantHash OnlyBattery(const FixtureRoot &root)
{
    const qm::WmiClassData data = ReadWin32_Battery(root.sysRoot());
    qmtest::ExpectWellFormed(data);
    qmtest::ExpectFitsTable(QStringLiteral("ci_battery"), data);
    EXPECT_EQ(data.instances.size(), 1);
    return data.instances.value(0);
}

} // namespace

TEST(Battery, StatusAndLevelGiveTheWmiBatteryStatus)
{
    const struct
    {
        const char *status;
        const char *level;
        const char *expected;
    } cases[] = {
        {"Discharging", "Normal", "1"}, {"Discharging", "Low", "4"},   {"Discharging", "Critical", "5"},
        {"Charging", "Normal", "6"},    {"Charging", "High", "7"},     {"Charging", "Low", "8"},
        {"Charging", "Critical", "9"},  {"Full", "Full", "3"},         {"Not charging", "Normal", "2"},
        {"Unknown", "Unknown", "2"},    {"", "", "NULL"},
    };
    // A fresh root per case, so no file from an earlier case is seen.
    for (const auto &c : cases) {
        FixtureRoot root;
        root.writeAll(QStringLiteral("/sys/class/power_supply/BAT0"),
                      {{QStringLiteral("type"), "Battery\n"}, {QStringLiteral("status"), QByteArray(c.status) + "\n"},
                       {QStringLiteral("capacity_level"), QByteArray(c.level) + "\n"}});
        EXPECT_EQ(Text(OnlyBattery(root), QStringLiteral("BatteryStatus")), c.expected) << c.status << " / " << c.level;
    }
}

TEST(Battery, TechnologyGivesTheWmiChemistry)
{
    const struct
    {
        const char *technology;
        const char *expected;
    } cases[] = {
        {"NiCd", "4"}, {"NiMH", "5"}, {"Li-ion", "6"}, {"LiFe", "6"}, {"LiMn", "6"}, {"Li-poly", "8"}, {"Unknown", "2"},
    };
    for (const auto &c : cases) {
        FixtureRoot root;
        root.writeAll(QStringLiteral("/sys/class/power_supply/BAT0"),
                      {{QStringLiteral("type"), "Battery\n"}, {QStringLiteral("technology"), QByteArray(c.technology) + "\n"}});
        EXPECT_EQ(Text(OnlyBattery(root), QStringLiteral("Chemistry")), c.expected) << c.technology;
    }
}

TEST(Battery, EnergyReportingBatteryInWmiUnits)
{
    FixtureRoot root;
    FakeHost host;
    // The ACPI device whose hid and uid fields should make up the PNPDeviceID.
    const QString acpi = QStringLiteral("/sys/devices/LNXSYSTM:00/LNXSYBUS:00/PNP0C0A:00");
    root.writeAll(acpi, {{QStringLiteral("hid"), "PNP0C0A\n"}, {QStringLiteral("uid"), "1\n"}});
    // The relative device link from BAT0 is how the reader reaches that ACPI node.
    root.link(QStringLiteral("/sys/class/power_supply/BAT0/device"), QStringLiteral("../../../devices/LNXSYSTM:00/LNXSYBUS:00/PNP0C0A:00"));
    root.writeAll(QStringLiteral("/sys/class/power_supply/BAT0"),
                  {{QStringLiteral("type"), "Battery\n"},
                   {QStringLiteral("status"), "Discharging\n"},
                   {QStringLiteral("technology"), "Li-ion\n"},
                   {QStringLiteral("manufacturer"), "FixtureCells\n"},
                   {QStringLiteral("model_name"), "FX-BAT\n"},
                   {QStringLiteral("serial_number"), "123\n"},
                   {QStringLiteral("capacity"), "50\n"},
                   {QStringLiteral("energy_full_design"), "57000000\n"},   // µWh
                   {QStringLiteral("energy_full"), "50123456\n"},
                   {QStringLiteral("energy_now"), "25000000\n"},
                   {QStringLiteral("power_now"), "12500000\n"},           // µW
                   {QStringLiteral("voltage_min_design"), "11400000\n"}});  // µV
    // Mains power and the battery of a wireless mouse are no system batteries.
    root.write(QStringLiteral("/sys/class/power_supply/AC/type"), "Mains\n");
    // A supply with scope Device is skipped, like the Mains one, so BAT0 remains the only
    // instance.
    root.writeAll(QStringLiteral("/sys/class/power_supply/hidpp_battery_0"),
                  {{QStringLiteral("type"), "Battery\n"}, {QStringLiteral("scope"), "Device\n"}});

    const QVariantHash battery = OnlyBattery(root);
    EXPECT_EQ(Text(battery, QStringLiteral("Name")), "FX-BAT");
    // Serial number, manufacturer and model name joined with no separator.
    EXPECT_EQ(Text(battery, QStringLiteral("DeviceID")), "123FixtureCellsFX-BAT");
    EXPECT_EQ(Text(battery, QStringLiteral("Caption")), "Internal Battery");
    EXPECT_EQ(Text(battery, QStringLiteral("PNPDeviceID")), "ACPI\\PNP0C0A\\1");
    // 57000000 µWh / 1000 = 57000 mWh; 50123456 µWh truncates to 50123.
    EXPECT_EQ(Text(battery, QStringLiteral("DesignCapacity")), "57000");      // mWh
    EXPECT_EQ(Text(battery, QStringLiteral("FullChargeCapacity")), "50123");
    EXPECT_EQ(Text(battery, QStringLiteral("DesignVoltage")), "11400");       // mV
    EXPECT_EQ(Text(battery, QStringLiteral("EstimatedChargeRemaining")), "50");
    // Discharging: 25000000 µWh / 12500000 µW = 2 h = 120 minutes. No time to full charge is given
    // while discharging.
    EXPECT_EQ(Text(battery, QStringLiteral("EstimatedRunTime")), "120");      // minutes
    EXPECT_EQ(Text(battery, QStringLiteral("TimeToFullCharge")), "NULL");
    EXPECT_EQ(Text(battery, QStringLiteral("SystemName")), "testhost");
}

TEST(Battery, ChargeReportingBatteryIsConvertedWithTheDesignVoltage)
{
    FixtureRoot root;
    root.writeAll(QStringLiteral("/sys/class/power_supply/BAT1"),
                  {{QStringLiteral("type"), "Battery\n"},
                   {QStringLiteral("status"), "Charging\n"},
                   {QStringLiteral("charge_full_design"), "5000000\n"},   // µAh
                   {QStringLiteral("charge_full"), "4500000\n"},
                   {QStringLiteral("charge_now"), "2250000\n"},
                   {QStringLiteral("current_now"), "1500000\n"},          // µA
                   {QStringLiteral("voltage_min_design"), "11100000\n"}});
    // For charge figures: µAh × µV. Design capacity is 5 Ah × 11.1 V = 55.5 Wh = 55500 mWh, and
    // full charge is 4.5 × 11.1 = 49.95 Wh = 49950.
    const QVariantHash battery = OnlyBattery(root);
    EXPECT_EQ(Text(battery, QStringLiteral("Name")), "BAT1");         // no model name
    EXPECT_EQ(Text(battery, QStringLiteral("DeviceID")), "BAT1");
    EXPECT_EQ(Text(battery, QStringLiteral("DesignCapacity")), "55500");
    EXPECT_EQ(Text(battery, QStringLiteral("FullChargeCapacity")), "49950");
    // With no capacity file, 2250000 / 4500000 gives 50 percent.
    EXPECT_EQ(Text(battery, QStringLiteral("EstimatedChargeRemaining")), "50");
    // Charging: (4500000 - 2250000) µAh / 1500000 µA = 1.5 h = 90 minutes, and no run time is
    // given.
    EXPECT_EQ(Text(battery, QStringLiteral("TimeToFullCharge")), "90");
    EXPECT_EQ(Text(battery, QStringLiteral("EstimatedRunTime")), "NULL");
}
