/*
 * Reads one computer's hardware tabs from the inventory tables. LoadComputerHardware looks up the
 * computer's id by address, then runs LoadHardwareTab for every category in tab order with that
 * category's Show flag. A single-instance tab turns its one row into property rows and header
 * labels. A multi-instance tab builds an instance list with sizes and summary values, then loads
 * the first instance's details by its __id. Each loader's failure is caught and kept as a message,
 * so whatever was read before it stays in the result and the other tabs still load.
 */
#include "core/store/hardwarestore.h"

#include "core/db/dberror.h"
#include "inventory/formatters.h"
#include "inventory/propertypairing.h"
#include "platform/formatbytesize.h"
#include "platform/textutil.h"

#include <exception>

namespace qm {

namespace {

// A size column's value as a signed 64-bit integer; anything that does not convert counts 0.
qint64 SizeValue(const DbResult &result, const char *column)
{
    // A value such as " 4096 " trims and converts to 4096; an empty or non-numeric value gives 0,
    // so it adds nothing to the tab's total.
    bool ok = false;
    const qint64 value = result.value(QString::fromLatin1(column)).trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

// Kilobytes only appends the unit to the raw number (512 gives "512kB"); None yields an empty
// text, though the caller only calls this when the size kind is not None.
QString SizeText(SizeColumn kind, qint64 value)
{
    switch (kind) {
    case SizeColumn::Kilobytes: return QString::number(value) + QStringLiteral("kB");
    case SizeColumn::Bytes: return FormatByteSize(value);
    case SizeColumn::None: break;
    }
    return {};
}

// An exact, case-sensitive match of the category's key against a literal key.
bool Is(const HardwareCategory &category, const char *key)
{
    return QLatin1String(category.key()) == QLatin1String(key);
}

} // namespace

int HardwareComputerId(DbConnection &db, const QString &address)
{
    // No row for the address gives 0, which the tab loaders then use as the computer id.
    DbResult result = db.query(QStringLiteral("Select __id from computer where _ip=") + db.quote(address));
    return result.eof() ? 0 : int(result.integer(QStringLiteral("__id")));
}

void AppendPropertyRows(const HardwareCategory &category, const DbResult &result, ListRows &rows)
{
    const QString key = QString::fromLatin1(category.key());
    // One row per property column even when the result has no row; the value is then empty but
    // still goes through the decoder. The caption is both the row's caption and the pairing key
    // the decoder looks up.
    for (const QString &column : HardwarePropertyColumns(category)) {
        const QString caption = HardwarePropertyCaption(column);
        const QString value = result.eof() ? QString() : result.value(column);
        rows.push_back({caption, {DecodePropertyForView(key, caption, value)}});
    }
}

void LoadHardwareDetails(DbConnection &db, const HardwareCategory &category, const QString &rowId, ListRows &rows)
{
    // The id is a list caption the view set from __id; it goes in as a number, never as text.
    bool ok = false;
    // A caption that does not parse is queried as id 0 instead of being passed through as text.
    const qint64 id = rowId.trimmed().toLongLong(&ok);
    const DbResult result = db.query(HardwareDetailsStatement(category, ok ? id : 0));
    AppendPropertyRows(category, result, rows);
}

HardwareTabLoad LoadHardwareTab(DbConnection &db, const HardwareCategory &category, int computerId, bool show)
{
    HardwareTabLoad tab;
    // Show flag clear: loaded stays false, nothing is queried and no failure is recorded.
    if (!show)
        return tab;
    // Set before the query, so a tab whose list failed still counts as loaded.
    tab.loaded = true;
    try {
        DbResult rows = db.query(HardwareListStatement(category, computerId));
        if (category.singleInstance()) {
            AppendPropertyRows(category, rows, tab.properties);
            // The position counts every label, hidden ones included, so each HardwareLabelRef
            // matches the label's index in category.labels.
            int position = 0;
            for (const HardwareLabel &label : category.labels) {
                const QString text = rows.eof() ? QString() : rows.value(QString::fromLatin1(label.column));
                tab.labels.emplace_back(HardwareLabelRef{category.category, position++},
                                        label.trimmed ? TrimBlanks(text) : text);
            }
            return tab;
        }
        // sum adds up the size column of every instance; free is used only by Logical Disk.
        qint64 sum = 0, free = 0;
        for (rows.first(); !rows.eof(); rows.next()) {
            // The instance's caption is its __id, which the details load later parses back as the
            // row id; its first sub item is the trimmed display column.
            ListRow item{rows.value(QStringLiteral("__id")), {TrimBlanks(rows.value(QString::fromLatin1(category.displayColumn)))}};
            if (category.size != SizeColumn::None) {
                const qint64 size = SizeValue(rows, category.sizeColumn);
                sum += size;
                item.subItems << SizeText(category.size, size);
            }
            // Logical Disk sizes 100 and 50 with free 30 and 20 give sum 150 and free 50, so used
            // space is shown as 100 and free space as 50.
            if (Is(category, "LogicalDisk"))
                free += SizeValue(rows, "_FreeSpace");
            tab.instances.push_back(item);
        }
        const QString count = QString::number(tab.instances.size());
        // Only these three categories set summary values. Logical Disk fills the last two Harddisk
        // labels, and MemorySlots is not set here.
        if (Is(category, "Memory"))
            tab.labels = {{MemoryNoOfRam, count}, {MemoryTotalSize, BytesToSizeText(sum)}};
        else if (Is(category, "Harddisk"))
            tab.labels = {{HarddiskCount, count}, {HarddiskTotalSize, FormatByteSize(sum)}};
        else if (Is(category, "LogicalDisk"))
            tab.labels = {{HarddiskUsedSpace, FormatByteSize(sum - free)}, {HarddiskFreeSpace, FormatByteSize(free)}};
    } catch (const std::exception &e) {
        // A single-instance tab stops here. A list tab keeps the instances read before the failure
        // and still loads the first one's details.
        tab.listFailure = FailureMessage(e);
        if (category.singleInstance())
            return tab;
    }
    // An empty list runs no details load, so detailsRun stays false and properties stays empty.
    if (tab.instances.empty())
        return tab;
    tab.detailsRun = true;
    try {
        // The first instance's details become the tab's property rows.
        LoadHardwareDetails(db, category, tab.instances.front().caption, tab.properties);
    } catch (const std::exception &e) {
        tab.detailsFailure = FailureMessage(e);
    }
    return tab;
}

HardwareLoad LoadComputerHardware(DbConnection &db, const QString &address, const CategoryShowFlags &show)
{
    HardwareLoad load;
    // A failed id lookup ends the load with no tabs at all.
    try {
        load.computerId = HardwareComputerId(db, address);
    } catch (const std::exception &e) {
        load.failure = FailureMessage(e);
        return load;
    }
    for (const HardwareCategory &category : HardwareCategories())
        load.tabs.push_back(LoadHardwareTab(db, category, load.computerId, show[CategoryIndex(category.category)]));
    return load;
}

} // namespace qm
