// Win32_PhysicalMemory: the installed memory modules. From the SMBIOS memory devices (type
// 17, empty slots left out), else from the EDAC memory controllers, else one instance with
// the memory the kernel manages, so that the computer's memory total is never 0.

#include "platform/wmi/procinfo.h"
#include "platform/wmi/readers.h"
#include "platform/wmi/smbios.h"
#include "platform/wmi/sysfs.h"

namespace qm::linuxwmi {

namespace {

const QStringList &Properties()
{
    static const QStringList properties{
        QStringLiteral("BankLabel"), QStringLiteral("Capacity"), QStringLiteral("Caption"),
        QStringLiteral("CreationClassName"), QStringLiteral("DataWidth"), QStringLiteral("Description"),
        QStringLiteral("DeviceLocator"), QStringLiteral("FormFactor"), QStringLiteral("Manufacturer"),
        QStringLiteral("MemoryType"), QStringLiteral("Name"), QStringLiteral("PartNumber"), QStringLiteral("SerialNumber"),
        QStringLiteral("Speed"), QStringLiteral("Tag"), QStringLiteral("TotalWidth"), QStringLiteral("TypeDetail"),
    };
    return properties;
}

// WMI memory type of an SMBIOS memory type (types WMI has no code for are 0, unknown).
int MemoryTypeCode(int smbiosType)
{
    static const QHash<int, int> codes = {
        {0x01, 1},  {0x02, 0},  {0x03, 2},  {0x04, 6},  {0x05, 7},  {0x06, 8},  {0x07, 9},
        {0x08, 10}, {0x09, 11}, {0x0A, 12}, {0x0B, 13}, {0x0C, 14}, {0x0D, 15}, {0x0E, 16},
        {0x0F, 17}, {0x10, 18}, {0x11, 19}, {0x12, 20}, {0x13, 21}, {0x14, 22}, {0x18, 24},
        {0x19, 25}, {0x1A, 26},
    };
    return codes.value(smbiosType, 0);
}

// WMI form factor of an SMBIOS form factor.
int FormFactorCode(int smbiosFormFactor)
{
    static const QHash<int, int> codes = {
        {0x01, 1}, {0x02, 0},  {0x03, 7},  {0x04, 2},  {0x06, 3},  {0x07, 4},  {0x08, 6},
        {0x09, 8}, {0x0A, 9},  {0x0C, 11}, {0x0D, 12}, {0x0E, 13}, {0x0F, 8},
    };
    return codes.value(smbiosFormFactor, 0);
}

// The memory type of an EDAC module ("Registered-DDR4").
int EdacMemoryTypeCode(const QString &type)
{
    if (type.contains(QLatin1String("DDR5")))
        return 0;
    if (type.contains(QLatin1String("DDR4")))
        return 26;
    if (type.contains(QLatin1String("DDR3")))
        return 24;
    if (type.contains(QLatin1String("DDR2")))
        return 21;
    if (type.contains(QLatin1String("DDR")))
        return 20;
    if (type.contains(QLatin1String("SDR")) || type.contains(QLatin1String("RDR")))
        return 17;
    return 0;
}

QVariantHash Module(int index)
{
    QVariantHash module;
    module.insert(QStringLiteral("Caption"), QStringLiteral("Physical Memory"));
    module.insert(QStringLiteral("CreationClassName"), QStringLiteral("Win32_PhysicalMemory"));
    module.insert(QStringLiteral("Description"), QStringLiteral("Physical Memory"));
    module.insert(QStringLiteral("Name"), QStringLiteral("Physical Memory"));
    module.insert(QStringLiteral("Tag"), QStringLiteral("Physical Memory %1").arg(index));
    return module;
}

void InsertText(QVariantHash &module, const char *property, const QString &value)
{
    const QString trimmed = value.trimmed();
    if (!trimmed.isEmpty())
        module.insert(QLatin1String(property), trimmed);
}

QList<QVariantHash> SmbiosModules(const SmbiosTable &table)
{
    QList<QVariantHash> modules;
    for (const SmbiosStructure &device : table.ofType(17)) {
        const quint16 size = device.word(0x0C);
        if (size == 0)
            continue;   // empty slot
        QVariantHash module = Module(int(modules.size()));
        if (size == 0x7FFF && device.has(0x1C, 4))
            module.insert(QStringLiteral("Capacity"), qint64(device.dword(0x1C) & 0x7FFFFFFF) * 1048576);
        else if (size != 0xFFFF)
            module.insert(QStringLiteral("Capacity"), qint64(size & 0x7FFF) * ((size & 0x8000) ? 1024 : 1048576));
        module.insert(QStringLiteral("MemoryType"), MemoryTypeCode(device.byte(0x12)));
        module.insert(QStringLiteral("FormFactor"), FormFactorCode(device.byte(0x0E)));
        module.insert(QStringLiteral("TypeDetail"), int(device.word(0x13)));
        if (device.word(0x08) != 0xFFFF)
            module.insert(QStringLiteral("TotalWidth"), int(device.word(0x08)));
        if (device.word(0x0A) != 0xFFFF)
            module.insert(QStringLiteral("DataWidth"), int(device.word(0x0A)));
        quint32 speed = device.word(0x15);
        if (speed == 0xFFFF)
            speed = device.dword(0x54);
        if (speed)
            module.insert(QStringLiteral("Speed"), qint64(speed));
        InsertText(module, "DeviceLocator", device.string(0x10));
        InsertText(module, "BankLabel", device.string(0x11));
        InsertText(module, "Manufacturer", device.string(0x17));
        InsertText(module, "SerialNumber", device.string(0x18));
        InsertText(module, "PartNumber", device.string(0x1A));
        modules.append(module);
    }
    return modules;
}

QList<QVariantHash> EdacModules(const SysRoot &root)
{
    QList<QVariantHash> modules;
    const QString controllers = QStringLiteral("/sys/devices/system/edac/mc/");
    for (const QString &controller : ListSysDir(root, controllers)) {
        if (!controller.startsWith(QLatin1String("mc")))
            continue;
        for (const QString &entry : ListSysDir(root, controllers + controller)) {
            if (!entry.startsWith(QLatin1String("dimm")) && !entry.startsWith(QLatin1String("rank")))
                continue;
            const QString dir = controllers + controller + QLatin1Char('/') + entry + QLatin1Char('/');
            const qint64 sizeMb = ReadSysText(root, dir + QStringLiteral("size")).toLongLong();
            if (sizeMb <= 0)
                continue;   // empty slot
            QVariantHash module = Module(int(modules.size()));
            module.insert(QStringLiteral("Capacity"), sizeMb * 1048576);
            module.insert(QStringLiteral("MemoryType"), EdacMemoryTypeCode(ReadSysText(root, dir + QStringLiteral("dimm_mem_type"))));
            InsertText(module, "DeviceLocator", ReadSysText(root, dir + QStringLiteral("dimm_label")));
            InsertText(module, "BankLabel", ReadSysText(root, dir + QStringLiteral("dimm_location")));
            modules.append(module);
        }
    }
    return modules;
}

// The memory the kernel manages: the online memory blocks, else MemTotal.
qint64 KernelMemoryBytes(const SysRoot &root)
{
    const QString blocks = QStringLiteral("/sys/devices/system/memory/");
    bool ok = false;
    const qint64 blockSize = ReadSysText(root, blocks + QStringLiteral("block_size_bytes")).toLongLong(&ok, 16);
    if (ok && blockSize > 0) {
        qint64 online = 0;
        for (const QString &entry : ListSysDir(root, blocks)) {
            if (entry.startsWith(QLatin1String("memory"))
                && ReadSysText(root, blocks + entry + QStringLiteral("/online")) == QLatin1String("1"))
                ++online;
        }
        if (online > 0)
            return online * blockSize;
    }
    return ReadMemInfo(root).value(QStringLiteral("MemTotal")) * 1024;
}

} // namespace

WmiClassData ReadWin32_PhysicalMemory(const SysRoot &root)
{
    WmiClassData data;
    data.properties = Properties();
    data.instances = SmbiosModules(ReadSmbiosTable(root));
    if (data.instances.isEmpty())
        data.instances = EdacModules(root);
    if (data.instances.isEmpty()) {
        // No modules exposed (a virtual machine, or the firmware table is not readable): one
        // instance holding the memory size alone. Its other properties read NULL, and a NULL
        // memory type still counts the module in the computer's memory total.
        const qint64 bytes = KernelMemoryBytes(root);
        if (bytes > 0)
            data.instances.append(QVariantHash{{QStringLiteral("Capacity"), bytes}});
    }
    return data;
}

} // namespace qm::linuxwmi
