// Win32_BaseBoard: the main board, from the kernel's DMI summary and, when readable, the
// SMBIOS baseboard (type 2) and system configuration options (type 12) structures.

#include "platform/wmi/readers.h"
#include "platform/wmi/smbios.h"

namespace qm::linuxwmi {

// Builds at most one instance. Each text comes from the DMI summary first and from the first type
// 2 structure's strings second, so the root-only table is only needed for what the summary leaves
// out.
WmiClassData ReadWin32_BaseBoard(const SysRoot &root)
{
    const SmbiosTable table = ReadSmbiosTable(root);
    const QList<SmbiosStructure> boards = table.ofType(2);
    const bool hasBoard = !boards.isEmpty();
    // Without a board the structure is empty, and pick skips it through hasBoard.
    const SmbiosStructure board = hasBoard ? boards.first() : SmbiosStructure{};
    const auto pick = [&](const char *dmiName, int offset) {
        QString value = ReadDmiId(root, QLatin1String(dmiName));
        if (value.isEmpty() && hasBoard)
            value = board.string(offset).trimmed();
        return value;
    };

    WmiClassData data;
    data.properties = QStringList{
        QStringLiteral("Caption"), QStringLiteral("ConfigOptions"), QStringLiteral("CreationClassName"),
        QStringLiteral("Description"), QStringLiteral("HostingBoard"), QStringLiteral("HotSwappable"),
        QStringLiteral("Manufacturer"), QStringLiteral("Name"), QStringLiteral("PoweredOn"), QStringLiteral("Product"),
        QStringLiteral("Removable"), QStringLiteral("Replaceable"), QStringLiteral("RequiresDaughterBoard"),
        QStringLiteral("SerialNumber"), QStringLiteral("Status"), QStringLiteral("Tag"), QStringLiteral("Version"),
    };
    // Offsets 0x04 to 0x07 are the string-number bytes of the type 2 structure: manufacturer,
    // product, version and serial.
    const QString manufacturer = pick("board_vendor", 0x04);
    const QString product = pick("board_name", 0x05);
    // A board structure with no texts still gives an instance. Without one, any DMI text is
    // enough.
    if (manufacturer.isEmpty() && product.isEmpty() && !hasBoard)
        return data;   // the firmware describes no board

    QVariantHash instance;
    for (const char *property : {"Caption", "Description", "Name", "Tag"})
        instance.insert(QLatin1String(property), QStringLiteral("Base Board"));
    instance.insert(QStringLiteral("CreationClassName"), QStringLiteral("Win32_BaseBoard"));
    // PoweredOn and Status are fixed values and are not read from the firmware.
    instance.insert(QStringLiteral("PoweredOn"), true);
    instance.insert(QStringLiteral("Status"), QStringLiteral("OK"));
    if (!manufacturer.isEmpty())
        instance.insert(QStringLiteral("Manufacturer"), manufacturer);
    if (!product.isEmpty())
        instance.insert(QStringLiteral("Product"), product);
    const QString version = pick("board_version", 0x06);
    if (!version.isEmpty())
        instance.insert(QStringLiteral("Version"), version);
    const QString serial = pick("board_serial", 0x07);
    if (!serial.isEmpty())
        instance.insert(QStringLiteral("SerialNumber"), serial);

    // Byte 0x09 holds the feature flags, and bits 0 to 4 map in turn to the five booleans. Without
    // that byte only HostingBoard is set and the other four are left out.
    if (hasBoard && board.has(0x09, 1)) {
        const quint8 features = board.byte(0x09);
        instance.insert(QStringLiteral("HostingBoard"), bool(features & 0x01));
        instance.insert(QStringLiteral("RequiresDaughterBoard"), bool(features & 0x02));
        instance.insert(QStringLiteral("Removable"), bool(features & 0x04));
        instance.insert(QStringLiteral("Replaceable"), bool(features & 0x08));
        instance.insert(QStringLiteral("HotSwappable"), bool(features & 0x10));
    } else {
        instance.insert(QStringLiteral("HostingBoard"), true);
    }
    QStringList options;
    // All strings of every type 12 structure are joined in table order.
    for (const SmbiosStructure &configuration : table.ofType(12))
        options += configuration.strings;
    if (!options.isEmpty())
        instance.insert(QStringLiteral("ConfigOptions"), options);

    data.instances.append(instance);
    return data;
}

} // namespace qm::linuxwmi
