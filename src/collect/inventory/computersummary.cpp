/*
 * Reduces the raw WMI query results of five classes to the one ComputerSummary of a scanned
 * computer. Each result is a table whose row 0 names the properties, with "Instance" in column 0,
 * and whose rows 1 onward hold the instances. PropertyColumn finds a property's column once, and
 * Cell reads one instance at that column, giving an empty text for any index out of range. Numbers
 * are parsed by SummaryNumber and added up by WrappingAdd, so a missing or malformed value adds 0.
 */
#include "collect/inventory/computersummary.h"

namespace qm {

namespace {

// The column of a property in the result's header; -1 when the result does not hold it.
int PropertyColumn(const WmiQueryResult &result, const QString &property)
{
    // A failed query (-1) or an empty one (0) has no columns to search, even if the table holds a
    // header.
    if (result.propertyCount <= 0 || result.table.isEmpty())
        return -1;
    const QStringList &header = result.table.first();
    // The search starts at 1, past the "Instance" column, and stops at propertyCount, so header
    // cells beyond the declared properties are never matched.
    for (int column = 1; column < header.size() && column <= result.propertyCount; ++column) {
        if (header[column] == property)
            return column;
    }
    return -1;
}

QString Cell(const WmiQueryResult &result, int instance, int column)
{
    if (column < 0 || instance < 1 || instance >= result.table.size())
        return QString();
    const QStringList &row = result.table[instance];
    return column < row.size() ? row[column] : QString();
}

// Sums wrap around like the 64-bit sums they stand for; an overflow is not detected.
qint64 WrappingAdd(qint64 a, qint64 b)
{
    // The addition is done unsigned so that an overflow is defined; for example, the largest
    // qint64 plus 1 gives the smallest qint64.
    return qint64(quint64(a) + quint64(b));
}

int InstanceRows(const WmiQueryResult &result)
{
    // The count is capped by the rows actually present: instanceCount 3 with a header and 2 data
    // rows gives 2, so Cell is never asked for a missing row.
    return result.propertyCount > 0 ? int(qMin<qsizetype>(result.instanceCount, result.table.size() - 1)) : 0;
}

} // namespace

QString WmiQueryResult::value(int instance, const QString &property) const
{
    return Cell(*this, instance, PropertyColumn(*this, property));
}

qint64 SummaryNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return 0;
    // toLongLong passes surrounding blanks; a decimal integer has none.
    for (const QChar c : text) {
        if (c.isSpace())
            return 0;
    }
    return value;
}

ComputerSummary ComputeComputerSummary(const WmiQueryResult &operatingSystem, const WmiQueryResult &processor,
                                       const WmiQueryResult &physicalMemory, const WmiQueryResult &diskDrive,
                                       const WmiQueryResult &logicalDisk)
{
    ComputerSummary summary;

    const int nameColumn = PropertyColumn(operatingSystem, QStringLiteral("CSName"));
    const int userColumn = PropertyColumn(operatingSystem, QStringLiteral("RegisteredUser"));
    // Each instance overwrites the previous one, so the last instance's values remain.
    for (int i = 1; i <= InstanceRows(operatingSystem); ++i) {
        if (nameColumn >= 0)
            summary.computerName = Cell(operatingSystem, i, nameColumn);
        if (userColumn >= 0)
            summary.currentUser = Cell(operatingSystem, i, userColumn);
    }

    summary.cpuNumber = processor.instanceCount;

    const int typeColumn = PropertyColumn(physicalMemory, QStringLiteral("MemoryType"));
    const int capacityColumn = PropertyColumn(physicalMemory, QStringLiteral("Capacity"));
    static const QStringList romTypes = {QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"),
                                         QStringLiteral("13"), QStringLiteral("14")};
    // When Capacity is missing, capacityColumn is -1 and Cell returns empty text. The module then
    // adds 0 bytes but still counts one used slot.
    for (int i = 1; typeColumn >= 0 && i <= InstanceRows(physicalMemory); ++i) {
        if (romTypes.contains(Cell(physicalMemory, i, typeColumn)))
            continue;
        summary.physicalTotalMemory =
            WrappingAdd(summary.physicalTotalMemory, SummaryNumber(Cell(physicalMemory, i, capacityColumn)));
        ++summary.physicalUsedSlot;
    }

    summary.hdNumber = diskDrive.instanceCount;
    const int sizeColumn = PropertyColumn(diskDrive, QStringLiteral("Size"));
    for (int i = 1; i <= InstanceRows(diskDrive); ++i)
        summary.hdSpace = WrappingAdd(summary.hdSpace, SummaryNumber(Cell(diskDrive, i, sizeColumn)));

    const int mediaColumn = PropertyColumn(logicalDisk, QStringLiteral("MediaType"));
    const int freeColumn = PropertyColumn(logicalDisk, QStringLiteral("FreeSpace"));
    for (int i = 1; mediaColumn >= 0 && i <= InstanceRows(logicalDisk); ++i) {
        if (Cell(logicalDisk, i, mediaColumn) == QLatin1String("12"))
            summary.hdFreespace = WrappingAdd(summary.hdFreespace, SummaryNumber(Cell(logicalDisk, i, freeColumn)));
    }
    return summary;
}

} // namespace qm
