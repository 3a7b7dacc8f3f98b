/*
 * Lists batteries from the power_supply class folder and turns their sysfs attributes into
 * Win32_Battery instances. PowerSupply reads one supply folder's attributes as trimmed texts or
 * integers and derives energy and power. It falls back from energy_* and power_now to charge and
 * current values times voltage_min_design. BatteryStatus and Chemistry map the kernel's status,
 * capacity level and technology texts to WMI codes. ReadWin32_Battery scales the µWh and µW values
 * to mWh and minutes.
 */
#include "platform/wmi/devicecommon.h"
#include "platform/wmi/readers.h"
#include "platform/wmi/sysfs.h"

#include <cmath>
#include <optional>

namespace qm::linuxwmi {

namespace {

// WMI codes of BatteryStatus and Chemistry.
constexpr int StatusDischarging = 1, StatusOnAc = 2, StatusFull = 3, StatusLow = 4, StatusCritical = 5,
              StatusCharging = 6, StatusChargingHigh = 7, StatusChargingLow = 8, StatusChargingCritical = 9;
constexpr int ChemistryUnknown = 2, ChemistryNiCd = 4, ChemistryNiMh = 5, ChemistryLiIon = 6, ChemistryLiPoly = 8;

class PowerSupply
{
public:
    PowerSupply(const SysRoot &root, const QString &folder)
        : m_root(root), m_folder(folder)
    {
    }

    QString text(const char *name) const
    {
        return ReadSysText(m_root, m_folder + QLatin1Char('/') + QLatin1String(name)).trimmed();
    }

    // An attribute that is missing, empty or not an integer gives no value, so the matching
    // property is left out.
    std::optional<qint64> number(const char *name) const
    {
        bool ok = false;
        const qint64 value = text(name).toLongLong(&ok);
        return ok ? std::optional<qint64>(value) : std::nullopt;
    }

    // An energy in µWh: the energy_<name> value, or the charge_<name> value (µAh) times the
    // design voltage (µV).
    std::optional<double> energy(const char *name) const
    {
        if (const std::optional<qint64> energy = number(QByteArray("energy_").append(name).constData()))
            return double(*energy);
        const std::optional<qint64> charge = number(QByteArray("charge_").append(name).constData());
        const std::optional<qint64> voltage = number("voltage_min_design");
        // Charge in µAh times voltage in µV, divided by 1e6, gives µWh. 5,000,000 µAh at
        // 11,400,000 µV is 57,000,000 µWh, shown as a DesignCapacity of 57000 mWh. A zero or
        // missing voltage gives no value.
        if (charge && voltage && *voltage > 0)
            return double(*charge) * double(*voltage) / 1e6;
        return std::nullopt;
    }

    // The power in µW: power_now, or current_now (µA) times the design voltage.
    std::optional<double> power() const
    {
        // The absolute value is taken, so the sign of power_now or current_now does not change the
        // result.
        if (const std::optional<qint64> power = number("power_now"))
            return double(std::llabs(*power));
        const std::optional<qint64> current = number("current_now");
        const std::optional<qint64> voltage = number("voltage_min_design");
        if (current && voltage && *voltage > 0)
            return double(std::llabs(*current)) * double(*voltage) / 1e6;
        return std::nullopt;
    }

private:
    SysRoot m_root;
    QString m_folder;
};

// llround rounds halves away from zero, so 2.5 gives 3.
qint64 Rounded(double value)
{
    return qint64(std::llround(value));
}

std::optional<int> BatteryStatus(const QString &status, const QString &level)
{
    // Within each state, capacity_level refines the code. Other levels, such as Normal, keep the
    // plain Discharging or Charging code.
    if (status == QLatin1String("Discharging")) {
        if (level == QLatin1String("Critical"))
            return StatusCritical;
        return level == QLatin1String("Low") ? StatusLow : StatusDischarging;
    }
    if (status == QLatin1String("Charging")) {
        if (level == QLatin1String("Critical"))
            return StatusChargingCritical;
        if (level == QLatin1String("Low"))
            return StatusChargingLow;
        return level == QLatin1String("High") ? StatusChargingHigh : StatusCharging;
    }
    if (status == QLatin1String("Full"))
        return StatusFull;
    // Both texts mean neither charging nor discharging and are reported as on AC (2). Any other
    // status text leaves BatteryStatus out.
    if (status == QLatin1String("Not charging") || status == QLatin1String("Unknown"))
        return StatusOnAc;
    return std::nullopt;
}

std::optional<int> Chemistry(const QString &technology)
{
    // An empty technology leaves Chemistry out, while a text not listed here gives the unknown
    // code 2. The three lithium-ion variants share one code.
    if (technology.isEmpty())
        return std::nullopt;
    if (technology == QLatin1String("NiCd"))
        return ChemistryNiCd;
    if (technology == QLatin1String("NiMH"))
        return ChemistryNiMh;
    if (technology == QLatin1String("Li-ion") || technology == QLatin1String("LiFe") || technology == QLatin1String("LiMn"))
        return ChemistryLiIon;
    if (technology == QLatin1String("Li-poly"))
        return ChemistryLiPoly;
    return ChemistryUnknown;
}

} // namespace

// The system's batteries (/sys/class/power_supply of type "Battery"; the batteries of
// wireless mice and keyboards, whose scope is "Device", are left out). Capacities in mWh,
// voltages in mV, times in minutes.
WmiClassData ReadWin32_Battery(const SysRoot &root)
{
    const QString className = QStringLiteral("Win32_Battery");
    WmiClassData data;
    data.properties = QStringList{
        QStringLiteral("Availability"), QStringLiteral("BatteryStatus"), QStringLiteral("Caption"),
        QStringLiteral("Chemistry"), QStringLiteral("ConfigManagerErrorCode"), QStringLiteral("CreationClassName"),
        QStringLiteral("Description"), QStringLiteral("DesignCapacity"), QStringLiteral("DesignVoltage"),
        QStringLiteral("DeviceID"), QStringLiteral("EstimatedChargeRemaining"), QStringLiteral("EstimatedRunTime"),
        QStringLiteral("FullChargeCapacity"), QStringLiteral("Name"), QStringLiteral("PNPDeviceID"),
        QStringLiteral("Status"), QStringLiteral("StatusInfo"), QStringLiteral("SystemCreationClassName"),
        QStringLiteral("SystemName"), QStringLiteral("TimeToFullCharge")};
    // ListSysDir sorts the folders naturally, so the instances come in that order.
    for (const QString &name : ListSysDir(root, QStringLiteral("/sys/class/power_supply"))) {
        const QString folder = QStringLiteral("/sys/class/power_supply/") + name;
        const PowerSupply supply(root, folder);
        if (supply.text("type") != QLatin1String("Battery") || supply.text("scope") == QLatin1String("Device"))
            continue;
        QVariantHash instance;
        SetDeviceValues(instance, className);
        instance.insert(QStringLiteral("Caption"), QStringLiteral("Internal Battery"));
        instance.insert(QStringLiteral("Description"), QStringLiteral("Internal Battery"));
        const QString model = supply.text("model_name");
        instance.insert(QStringLiteral("Name"), model.isEmpty() ? name : model);
        // Serial number, manufacturer and model are joined with no separator. When all three are
        // empty, the folder name is used.
        const QString deviceId = supply.text("serial_number") + supply.text("manufacturer") + model;
        instance.insert(QStringLiteral("DeviceID"), deviceId.isEmpty() ? name : deviceId);
        const QString pnp = AcpiPnpDeviceId(root, folder + QStringLiteral("/device"));
        if (!pnp.isEmpty())
            instance.insert(QStringLiteral("PNPDeviceID"), pnp);

        const QString status = supply.text("status");
        if (const std::optional<int> code = BatteryStatus(status, supply.text("capacity_level")))
            instance.insert(QStringLiteral("BatteryStatus"), *code);
        if (const std::optional<int> code = Chemistry(supply.text("technology")))
            instance.insert(QStringLiteral("Chemistry"), *code);

        // All four values are in µWh or µW, so dividing by 1000 below gives mWh.
        const std::optional<double> design = supply.energy("full_design");
        const std::optional<double> full = supply.energy("full");
        const std::optional<double> now = supply.energy("now");
        const std::optional<double> power = supply.power();
        if (design)
            instance.insert(QStringLiteral("DesignCapacity"), Rounded(*design / 1000));
        if (full)
            instance.insert(QStringLiteral("FullChargeCapacity"), Rounded(*full / 1000));
        if (const std::optional<qint64> voltage = supply.number("voltage_min_design"))
            instance.insert(QStringLiteral("DesignVoltage"), Rounded(double(*voltage) / 1000));
        // The kernel's capacity percentage wins. Otherwise now and full give it: 30,000,000 of
        // 50,000,000 µWh is 60.
        if (const std::optional<qint64> capacity = supply.number("capacity"))
            instance.insert(QStringLiteral("EstimatedChargeRemaining"), *capacity);
        else if (now && full && *full > 0)
            instance.insert(QStringLiteral("EstimatedChargeRemaining"), Rounded(*now * 100 / *full));
        // µWh over µW gives hours, times 60 for minutes: 30,000,000 µWh at 10,000,000 µW is 180
        // minutes. Run time is only given while discharging, and time to full only while charging
        // below full. A zero power gives neither.
        if (now && power && *power > 0) {
            if (status == QLatin1String("Discharging"))
                instance.insert(QStringLiteral("EstimatedRunTime"), Rounded(*now / *power * 60));
            else if (status == QLatin1String("Charging") && full && *full > *now)
                instance.insert(QStringLiteral("TimeToFullCharge"), Rounded((*full - *now) / *power * 60));
        }
        data.instances.append(instance);
    }
    return data;
}

} // namespace qm::linuxwmi
