#include "platform/wmi/readers.h"
#include "platform/wmi/smbios.h"

namespace qm::linuxwmi {

namespace {

constexpr int SmbiosSystemSlot = 9;
// Offsets of the system slot structure.
constexpr int SlotDesignation = 0x04, SlotType = 0x05, DataBusWidth = 0x06, CurrentUsage = 0x07, SlotId = 0x09,
              Characteristics1 = 0x0b, Characteristics2 = 0x0c;

// WMI connector type codes of the SMBIOS slot types.
int ConnectorType(quint8 slotType)
{
    switch (slotType) {
    case 0x03: return 44;    // ISA
    case 0x04: return 102;   // MCA
    case 0x05: return 45;    // EISA
    case 0x06: return 43;    // PCI
    case 0x07: return 47;    // PC Card (PCMCIA)
    case 0x08: return 46;    // VL-VESA
    case 0x0e: return 80;    // PCI 66MHz capable
    case 0x0f: return 73;    // AGP
    case 0x10: return 81;    // AGP 2X
    case 0x11: return 82;    // AGP 4X
    case 0x12: return 88;    // PCI-X
    case 0x13: return 123;   // AGP 8X
    default:
        // PCI Express in all its generations and widths.
        return slotType >= 0xa5 && slotType <= 0xc4 ? 124 : 0;
    }
}

} // namespace

// The expansion slots the firmware describes (SMBIOS type 9); none when the table cannot be
// read (it is readable by root only).
WmiClassData ReadWin32_SystemSlot(const SysRoot &root)
{
    WmiClassData data;
    data.properties = QStringList{
        QStringLiteral("Caption"), QStringLiteral("ConnectorType"), QStringLiteral("CreationClassName"),
        QStringLiteral("CurrentUsage"), QStringLiteral("Description"), QStringLiteral("MaxDataWidth"),
        QStringLiteral("Name"), QStringLiteral("Number"), QStringLiteral("PMESignal"), QStringLiteral("Shared"),
        QStringLiteral("SlotDesignation"), QStringLiteral("SupportsHotPlug"), QStringLiteral("Tag"),
        QStringLiteral("VccMixedVoltageSupport")};
    const SmbiosTable table = ReadSmbiosTable(root);
    for (const SmbiosStructure &slot : table.ofType(SmbiosSystemSlot)) {
        if (!slot.has(CurrentUsage, 1))
            continue;
        QVariantHash instance;
        instance.insert(QStringLiteral("Caption"), QStringLiteral("System Slot"));
        instance.insert(QStringLiteral("Description"), QStringLiteral("System Slot"));
        instance.insert(QStringLiteral("Name"), QStringLiteral("System Slot"));
        instance.insert(QStringLiteral("CreationClassName"), QStringLiteral("Win32_SystemSlot"));
        instance.insert(QStringLiteral("Tag"), QStringLiteral("System Slot %1").arg(data.instances.size()));
        const QString designation = slot.string(SlotDesignation);
        if (!designation.isEmpty())
            instance.insert(QStringLiteral("SlotDesignation"), designation);
        if (const int connector = ConnectorType(slot.byte(SlotType)))
            instance.insert(QStringLiteral("ConnectorType"), QVariantList{connector});
        // 8 to 128 bit buses (SMBIOS 03h..07h) are WMI's 0..4.
        const quint8 width = slot.byte(DataBusWidth);
        if (width >= 0x03 && width <= 0x07)
            instance.insert(QStringLiteral("MaxDataWidth"), int(width) - 3);
        // Other, Unknown, Available and In use have the same codes in both.
        const quint8 usage = slot.byte(CurrentUsage);
        if (usage >= 1 && usage <= 4)
            instance.insert(QStringLiteral("CurrentUsage"), int(usage));
        if (slot.has(SlotId, 2))
            instance.insert(QStringLiteral("Number"), int(slot.word(SlotId)));
        if (slot.has(Characteristics1, 1)) {
            const quint8 characteristics = slot.byte(Characteristics1);
            if (!(characteristics & 0x01)) {   // bit 0: the characteristics are unknown
                QVariantList voltages;
                if (characteristics & 0x04)
                    voltages.append(2);   // 3.3V
                if (characteristics & 0x02)
                    voltages.append(3);   // 5V
                if (!voltages.isEmpty())
                    instance.insert(QStringLiteral("VccMixedVoltageSupport"), voltages);
                instance.insert(QStringLiteral("Shared"), bool(characteristics & 0x08));
            }
        }
        if (slot.has(Characteristics2, 1)) {
            const quint8 characteristics = slot.byte(Characteristics2);
            instance.insert(QStringLiteral("PMESignal"), bool(characteristics & 0x01));
            instance.insert(QStringLiteral("SupportsHotPlug"), bool(characteristics & 0x02));
        }
        data.instances.append(instance);
    }
    return data;
}

} // namespace qm::linuxwmi
