#pragma once

// The sections of an inventory: one per inventory category, in category order, which is also
// the order in which the scans query, rotate, document and insert them. Each section names
// its WMI class (none for the three local-only sections), the record element of the
// inventory document and the inventory table. The remote scan, the local scan and the
// document reader share this one table.

#include "core/categoryspec.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qm {

struct InventorySection
{
    Category category = Category::WindowOS;
    QString wmiClass;     // "Win32_Process"; empty for installed software, packs and drivers
    QString recordName;   // the record element as written: "Running_Services", "_1394_Controller"
    QString table;        // "ci_process"

    bool isWmiClass() const { return !wmiClass.isEmpty(); }
};

// The 33 sections in category order.
const QList<InventorySection> &InventorySections();
// The 30 sections that WMI classes answer, in category order.
QList<InventorySection> WmiInventorySections();
// The section whose record element has exactly that name; nullptr when none has.
const InventorySection *FindInventorySectionByRecord(const QString &recordName);

// The inventory tables the remote scan turns over (the 30 WMI tables) or, with the
// local-only tables, the 33 of the local scan and the document writer, in category order.
QStringList InventoryTableList(bool withLocalOnly);

} // namespace qm
