#pragma once

// The summary of a scanned computer that its row of table computer and the Computer element
// of its inventory document receive, worked out from the WMI query results.

#include "platform/wmi.h"

#include <QString>

namespace qm {

// One class as GetWmiInfo answered it.
struct WmiQueryResult
{
    int propertyCount = -1;   // > 0 with instances, 0 without any, -1 when the query failed
    int instanceCount = 0;
    T2DimStrArray table;      // row 0: "Instance" and the property names; row i: instance i

    // The value of a property of instance i (1-based); empty when the result lacks it.
    QString value(int instance, const QString &property) const;
};

struct ComputerSummary
{
    QString computerName;          // CSName of the operating system
    QString currentUser;           // RegisteredUser of the operating system
    int cpuNumber = 0;             // instances of Win32_Processor
    qint64 physicalTotalMemory = 0;
    int physicalUsedSlot = 0;
    int physicalSlot = 0;          // always 0
    int hdNumber = 0;              // instances of Win32_DiskDrive
    qint64 hdSpace = 0;
    qint64 hdFreespace = 0;
};

// A text read as a decimal 64-bit integer (an optional sign and digits, nothing else); 0 for
// any other text (empty, "NULL", not a number, out of range).
qint64 SummaryNumber(const QString &text);

// The summary from the results of Win32_OperatingSystem, Win32_Processor,
// Win32_PhysicalMemory, Win32_DiskDrive and Win32_LogicalDisk:
// - name and user: CSName and RegisteredUser of the last operating system instance;
// - memory: every module whose MemoryType is none of "10" to "14" (ROM, Flash, EEPROM, FEPROM,
//   EPROM) adds its Capacity and one used slot; a module without MemoryType does not count;
// - disk space: the sum of Size over the disk drives; free space: the sum of FreeSpace over
//   the logical disks whose MediaType is "12" (fixed hard disk);
// - CPU and disk counts: the instance counts.
ComputerSummary ComputeComputerSummary(const WmiQueryResult &operatingSystem, const WmiQueryResult &processor,
                                       const WmiQueryResult &physicalMemory, const WmiQueryResult &diskDrive,
                                       const WmiQueryResult &logicalDisk);

} // namespace qm
