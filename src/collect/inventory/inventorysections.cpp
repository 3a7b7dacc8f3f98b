#include "collect/inventory/inventorysections.h"

#include "collect/inventory/normalizers.h"
#include "core/categories.h"

#include <array>

namespace qm {

namespace {

// The record element text of each category, in category order, as the document format fixes
// it; it is written through ReplaceSeparators, which turns " 1394_Controller" into
// "_1394_Controller" (an element name may not begin with a digit).
constexpr std::array<const char *, InventoryCategoryCount> RecordTexts = {
    "Window_OS",       "Installed_Software", "Installed_Packs",   "Running_Services", "Drivers",
    "BIOS",            "CPU",                "Cache_Memory",      "Memory",           "Harddisk",
    "Logical_Disk",    "DVD_CD-Rom",         "Floppy_Drive",      "Tape_Drive",       "Motherboard",
    "Monitor",         "Display_Card",       "Sound_Card",        "Network_Adapter",  "Modem",
    "Keyboard",        "Pointing_Device",    "Printer",           "BUS",              "System_Slot",
    " 1394_Controller", "IDE_Controller",    "USB_Controller",    "SCSI_Controller",  "PCMCIA_Controller",
    "Serial_Port",     "Parallel_Port",      "Battery",
};

// The record types of the categories that no WMI class answers.
bool IsLocalOnlyRecordType(const QString &recordType)
{
    return recordType == QLatin1String("Win32_Software") || recordType == QLatin1String("Win32_Pack")
           || recordType == QLatin1String("Win32_Driver");
}

} // namespace

const QList<InventorySection> &InventorySections()
{
    static const QList<InventorySection> sections = [] {
        QList<InventorySection> list;
        for (int i = 0; i < InventoryCategoryCount; ++i) {
            const InventoryCategoryInfo &info = InventoryCategoryInfos[i];
            const QString recordType = QString::fromLatin1(info.RecordType);
            InventorySection section;
            section.category = i;
            if (!IsLocalOnlyRecordType(recordType))
                section.wmiClass = recordType;
            section.recordName = ReplaceSeparators(QString::fromLatin1(RecordTexts[i]));
            section.table = QString::fromLatin1(info.Table);
            list.append(section);
        }
        return list;
    }();
    return sections;
}

QList<InventorySection> WmiInventorySections()
{
    QList<InventorySection> list;
    for (const InventorySection &section : InventorySections()) {
        if (section.isWmiClass())
            list.append(section);
    }
    return list;
}

const InventorySection *FindInventorySectionByRecord(const QString &recordName)
{
    for (const InventorySection &section : InventorySections()) {
        if (section.recordName == recordName)
            return &section;
    }
    return nullptr;
}

QStringList InventoryTableList(bool withLocalOnly)
{
    QStringList tables;
    for (const InventorySection &section : InventorySections()) {
        if (withLocalOnly || section.isWmiClass())
            tables.append(section.table);
    }
    return tables;
}

} // namespace qm
