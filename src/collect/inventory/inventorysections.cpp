/*
 * Builds the inventory sections once, one per entry of CategorySpecs in the same order, and
 * answers lookups over that shared list: the WMI-answered subset, a section by its record element
 * name, and the table names. Each function reads only the static list, so they all agree on order
 * and content.
 */
#include "collect/inventory/inventorysections.h"

#include "collect/inventory/normalizers.h"
#include "core/categoryspec.h"

namespace qm {

namespace {

// The record types of the categories that no WMI class answers.
bool IsLocalOnlyRecordType(const QString &recordType)
{
    // These three record types get no wmiClass, so isWmiClass() is false for their sections.
    return recordType == QLatin1String("Win32_Software") || recordType == QLatin1String("Win32_Pack")
           || recordType == QLatin1String("Win32_Driver");
}

} // namespace

const QList<InventorySection> &InventorySections()
{
    // Built once, on the first call; the returned reference and the pointers
    // FindInventorySectionByRecord returns into it stay valid for the rest of the program.
    static const QList<InventorySection> sections = [] {
        QList<InventorySection> list;
        for (const CategorySpec &info : CategorySpecs) {
            const QString recordType = QString::fromLatin1(info.RecordType);
            InventorySection section;
            section.category = info.category;
            if (!IsLocalOnlyRecordType(recordType))
                section.wmiClass = recordType;
            // An element name may not begin with a digit: " 1394_Controller" is written
            // "_1394_Controller".
            section.recordName = ReplaceSeparators(QString::fromLatin1(info.RecordElement));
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
        // Exact, case-sensitive comparison in a linear scan; the first match wins.
        if (section.recordName == recordName)
            return &section;
    }
    return nullptr;
}

QStringList InventoryTableList(bool withLocalOnly)
{
    QStringList tables;
    for (const InventorySection &section : InventorySections()) {
        // With withLocalOnly false, the three local-only tables are left out.
        if (withLocalOnly || section.isWmiClass())
            tables.append(section.table);
    }
    return tables;
}

} // namespace qm
