/*
 * Builds the general view's caption and value rows for one computer. It looks up the computer row
 * by address, then the latest operating-system record, then runs one query per shown category from
 * a fixed table of blocks. Each block names a category, an extra WHERE filter, the columns to read
 * and a rule for turning the records into value rows. Every query after the first is limited to
 * the computer's __id and _mostupdate=1, and the blocks come out in table order.
 */
#include "core/store/computergeneralstore.h"

#include "inventory/formatters.h"
#include "platform/formatbytesize.h"
#include "platform/textutil.h"

namespace qm {

namespace {

// How a block's records become value rows. FirstBios gives one row from two columns of the first
// record. MemoryTotal and DiskTotal give one row with the summed size. LogicalDisk gives one row
// per record, with name and size. One and Pair give one row per record, with one or two trimmed
// columns.
enum class Rule { FirstBios, MemoryTotal, DiskTotal, LogicalDisk, One, Pair };

struct Block
{
    Category category;    // its table is the category's
    const char *filter;
    const char *first;    // the value column (the first of a pair)
    const char *second;   // the second of a pair
    Rule rule;
};

// Each filter is appended right after "_mostupdate=1", so it must be empty or begin with " AND ".
// first is never null. second is nullptr only in blocks whose rule does not read it. The order of
// the entries is the order of the view.
constexpr Block kBlocks[] = {
    {Category::BIOS, "", "_Caption", "_SMBIOSBIOSVersion", Rule::FirstBios},
    {Category::CPU, "", "_Name", nullptr, Rule::One},
    {Category::Memory,
     "  AND _MemoryType<>10 AND _MemoryType<>11 AND _MemoryType<>12 AND _MemoryType<>13 AND _MemoryType<>14 ",
     "_Capacity", nullptr, Rule::MemoryTotal},
    {Category::Harddisk, "", "_Size", nullptr, Rule::DiskTotal},
    {Category::LogicalDisk, " AND _MediaType=12", "_Name", "_Size", Rule::LogicalDisk},
    {Category::DVDCDRom, "", "_Caption", nullptr, Rule::One},
    {Category::FloppyDrive, "", "_Caption", nullptr, Rule::One},
    {Category::TapeDrive, "", "_Caption", nullptr, Rule::One},
    {Category::Motherboard, "", "_Manufacturer", "_Product", Rule::Pair},
    {Category::Monitor, "", "_Caption", nullptr, Rule::One},
    {Category::DisplayCard, "", "_Caption", nullptr, Rule::One},
    {Category::SoundCard, "", "_Caption", nullptr, Rule::One},
    {Category::NetworkAdapter, " AND _NetConnectionStatus<>0", "_Name", nullptr, Rule::One},
    {Category::Modem, "", "_Caption", nullptr, Rule::One},
    {Category::Keyboard, "", "_Caption", "_Description", Rule::Pair},
    {Category::PointingDevice, "", "_Caption", nullptr, Rule::One},
    {Category::Printer, "", "_Caption", nullptr, Rule::One},
    {Category::BUS, "", "_DeviceID", nullptr, Rule::One},
    {Category::IDEController, "", "_Caption", nullptr, Rule::One},
    {Category::USBController, "", "_Caption", nullptr, Rule::One},
    {Category::SCSIController, "", "_Caption", nullptr, Rule::One},
    {Category::PCMCIAController, "", "_Caption", nullptr, Rule::One},
    {Category::SerialPort, "", "_Caption", nullptr, Rule::One},
    {Category::ParallelPort, "", "_Caption", nullptr, Rule::One},
    {Category::Battery, "", "_Name", "_DeviceID", Rule::Pair},
};
// Fails the build unless InCategoryOrder accepts the order of the entries.
static_assert(InCategoryOrder(kBlocks));

ListRow Heading(const QString &label)
{
    return {label, {}};
}

ListRow Value(const QString &value)
{
    return {QString(), {value}};
}

// Empty or non-numeric text counts as 0, so a bad size cell adds nothing to a total instead of
// stopping it.
qint64 Size(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

void LoadComputerGeneralRows(DbConnection &db, const QString &address, const CategoryShowFlags &show, ListRows &rows)
{
    // The address goes into the statement through the connection's quote.
    DbResult computer = db.query(QStringLiteral("SELECT * FROM computer WHERE _ip=") + db.quote(address));
    // The rows are cleared only after this first query has returned, so a failure of that query
    // leaves the caller's rows untouched.
    rows.clear();
    rows.push_back(Heading(QStringLiteral("Computer")));
    rows.push_back(Value(computer.eof() ? QString() : computer.value(QStringLiteral("_computer_name"))));
    rows.push_back(Heading(QStringLiteral("IP")));
    rows.push_back(Value(computer.eof() ? QString() : computer.value(QStringLiteral("_ip"))));
    // With no computer row the id is 0, and every later query then asks for _computer_id=0.
    const qint64 id = computer.eof() ? 0 : computer.integer(QStringLiteral("__id"));

    const QString tail = QStringLiteral("_computer_id=") + QString::number(id);
    DbResult system = db.query(QStringLiteral("SELECT * FROM ci_operatingsystem WHERE _mostupdate=1 AND ") + tail);
    // Reads from the result's current row, or gives an empty text when the result has no row. Used
    // for single-record values.
    const auto field = [](const DbResult &r, const char *name) {
        return r.eof() ? QString() : r.value(QString::fromLatin1(name));
    };
    rows.push_back(Heading(QStringLiteral("Operation System")));
    // Caption and version are joined by a space, so a missing record shows " ".
    rows.push_back(Value(field(system, "_Caption") + QLatin1Char(' ') + field(system, "_Version")));
    rows.push_back(Heading(QStringLiteral("Serial Number")));
    rows.push_back(Value(field(system, "_SerialNumber")));
    rows.push_back(Heading(QStringLiteral("Register User")));
    rows.push_back(Value(field(system, "_RegisteredUser")));

    for (const Block &block : kBlocks) {
        // A category whose show flag is clear is skipped entirely: no query and no heading.
        if (!show[CategoryIndex(block.category)])
            continue;
        DbResult r = db.query(QStringLiteral("SELECT * FROM %1 WHERE _mostupdate=1%2 AND ")
                                  .arg(QLatin1String(SpecOf(block.category).Table), QLatin1String(block.filter))
                              + tail);
        rows.push_back(Heading(QString::fromUtf8(SpecOf(block.category).DisplayName)));
        const QString first = QString::fromLatin1(block.first);
        const QString second = block.second ? QString::fromLatin1(block.second) : QString();
        switch (block.rule) {
        case Rule::FirstBios:
            // Reads only the current, that is the first, row. Any further BIOS records are
            // ignored.
            rows.push_back(Value(field(r, block.first) + QLatin1Char(' ') + field(r, block.second)));
            break;
        case Rule::MemoryTotal:
        case Rule::DiskTotal: {
            qint64 total = 0;
            // first() rewinds the result before summing. For example, capacities "2147483648" and
            // "1073741824" add up to 3221225472 before formatting. Memory is formatted with
            // BytesToSizeText and disk with FormatByteSize.
            for (r.first(); !r.eof(); r.next())
                total += Size(r.value(first));
            rows.push_back(Value(block.rule == Rule::MemoryTotal ? BytesToSizeText(total) : FormatByteSize(total)));
            break;
        }
        case Rule::LogicalDisk:
            for (r.first(); !r.eof(); r.next())
                rows.push_back(Value(r.value(first) + FormatByteSize(Size(r.value(second)))));
            break;
        case Rule::One:
            for (r.first(); !r.eof(); r.next())
                rows.push_back(Value(TrimBlanks(r.value(first))));
            break;
        case Rule::Pair:
            for (r.first(); !r.eof(); r.next())
                rows.push_back(Value(TrimBlanks(r.value(first)) + QLatin1Char(' ') + TrimBlanks(r.value(second))));
            break;
        }
    }
}

} // namespace qm
