#include "core/store/computergeneralstore.h"

#include "inventory/formatters.h"
#include "platform/formatbytesize.h"
#include "platform/textutil.h"

namespace qm {

namespace {

enum class Rule { FirstBios, MemoryTotal, DiskTotal, LogicalDisk, One, Pair };

struct Block
{
    int category;
    const char *table;
    const char *filter;
    const char *first;    // the value column (the first of a pair)
    const char *second;   // the second of a pair
    Rule rule;
};

const Block kBlocks[] = {
    {5, "ci_bios", "", "_Caption", "_SMBIOSBIOSVersion", Rule::FirstBios},
    {6, "ci_processor", "", "_Name", nullptr, Rule::One},
    {8, "ci_physicalmemory",
     "  AND _MemoryType<>10 AND _MemoryType<>11 AND _MemoryType<>12 AND _MemoryType<>13 AND _MemoryType<>14 ",
     "_Capacity", nullptr, Rule::MemoryTotal},
    {9, "ci_diskdrive", "", "_Size", nullptr, Rule::DiskTotal},
    {10, "ci_logicaldisk", " AND _MediaType=12", "_Name", "_Size", Rule::LogicalDisk},
    {11, "ci_cdromdrive", "", "_Caption", nullptr, Rule::One},
    {12, "ci_floppydrive", "", "_Caption", nullptr, Rule::One},
    {13, "ci_tapedrive", "", "_Caption", nullptr, Rule::One},
    {14, "ci_baseboard", "", "_Manufacturer", "_Product", Rule::Pair},
    {15, "ci_desktopmonitor", "", "_Caption", nullptr, Rule::One},
    {16, "ci_videocontroller", "", "_Caption", nullptr, Rule::One},
    {17, "ci_sounddevice", "", "_Caption", nullptr, Rule::One},
    {18, "ci_networkadapter", " AND _NetConnectionStatus<>0", "_Name", nullptr, Rule::One},
    {19, "ci_potsmoderm", "", "_Caption", nullptr, Rule::One},
    {20, "ci_keyboard", "", "_Caption", "_Description", Rule::Pair},
    {21, "ci_pointingdevice", "", "_Caption", nullptr, Rule::One},
    {22, "ci_printer", "", "_Caption", nullptr, Rule::One},
    {23, "ci_bus", "", "_DeviceID", nullptr, Rule::One},
    {26, "ci_idecontroller", "", "_Caption", nullptr, Rule::One},
    {27, "ci_usbcontroller", "", "_Caption", nullptr, Rule::One},
    {28, "ci_scsicontroller", "", "_Caption", nullptr, Rule::One},
    {29, "ci_pcmciacontroller", "", "_Caption", nullptr, Rule::One},
    {30, "ci_serialport", "", "_Caption", nullptr, Rule::One},
    {31, "ci_parallelport", "", "_Caption", nullptr, Rule::One},
    {32, "ci_battery", "", "_Name", "_DeviceID", Rule::Pair},
};

ListRow Heading(const QString &label)
{
    return {label, {}};
}

ListRow Value(const QString &value)
{
    return {QString(), {value}};
}

qint64 Size(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

void LoadComputerGeneralRows(DbConnection &db, const QString &address, const CategoryShowFlags &show, ListRows &rows)
{
    DbResult computer = db.query(QStringLiteral("SELECT * FROM computer WHERE _ip=") + db.quote(address));
    rows.clear();
    rows.push_back(Heading(QStringLiteral("Computer")));
    rows.push_back(Value(computer.eof() ? QString() : computer.value(QStringLiteral("_computer_name"))));
    rows.push_back(Heading(QStringLiteral("IP")));
    rows.push_back(Value(computer.eof() ? QString() : computer.value(QStringLiteral("_ip"))));
    const qint64 id = computer.eof() ? 0 : computer.integer(QStringLiteral("__id"));

    const QString tail = QStringLiteral("_computer_id=") + QString::number(id);
    DbResult system = db.query(QStringLiteral("SELECT * FROM ci_operatingsystem WHERE _mostupdate=1 AND ") + tail);
    const auto field = [](const DbResult &r, const char *name) {
        return r.eof() ? QString() : r.value(QString::fromLatin1(name));
    };
    rows.push_back(Heading(QStringLiteral("Operation System")));
    rows.push_back(Value(field(system, "_Caption") + QLatin1Char(' ') + field(system, "_Version")));
    rows.push_back(Heading(QStringLiteral("Serial Number")));
    rows.push_back(Value(field(system, "_SerialNumber")));
    rows.push_back(Heading(QStringLiteral("Register User")));
    rows.push_back(Value(field(system, "_RegisteredUser")));

    for (const Block &block : kBlocks) {
        if (!show[std::size_t(block.category)])
            continue;
        DbResult r = db.query(QStringLiteral("SELECT * FROM %1 WHERE _mostupdate=1%2 AND ")
                                  .arg(QLatin1String(block.table), QLatin1String(block.filter))
                              + tail);
        rows.push_back(Heading(QString::fromUtf8(InventoryCategoryInfos[std::size_t(block.category)].DisplayName)));
        const QString first = QString::fromLatin1(block.first);
        const QString second = block.second ? QString::fromLatin1(block.second) : QString();
        switch (block.rule) {
        case Rule::FirstBios:
            rows.push_back(Value(field(r, block.first) + QLatin1Char(' ') + field(r, block.second)));
            break;
        case Rule::MemoryTotal:
        case Rule::DiskTotal: {
            qint64 total = 0;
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
