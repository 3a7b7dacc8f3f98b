/*
 * Builds and runs the statements behind the report summaries. The general summary reads the
 * computers first, then runs one statement per category. Each streamed record is added to its
 * computer's digest by that category's reader. The hardware summary is one joined statement, and
 * the software summary reads software_inventory. Further helpers give the active addresses, a
 * computer's id and the detail rows of any schema table. An address that is empty or "all" means
 * every computer; any other address restricts by _ip.
 */
#include "core/store/reportstore.h"

#include "core/categoryspec.h"

#include <QHash>

namespace qm {

bool IsAllComputersAddress(const QString &address)
{
    // "ALL" and "All" also match, because the comparison ignores case; an address with surrounding
    // blanks does not.
    return address.isEmpty() || address.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0;
}

namespace {

// " AND _computer_id IN (...)" restricting a category statement to the computers of an
// address; empty for all computers.
QString AddressCondition(DbConnection &connection, const QString &address)
{
    // The subquery matches by _ip, so every computer row with that address is included.
    if (IsAllComputersAddress(address))
        return QString();
    return QStringLiteral(" AND _computer_id IN (SELECT __id FROM computer WHERE _ip=%1)")
        .arg(connection.quote(address));
}

using RecordReader = void (*)(GeneralSummaryRow &row, const DbRow &record, bool firstOfComputer);

// One category of the general summary: its table, the columns after _computer_id, the extra
// condition and how a record adds to the computer's digest.
struct GeneralCategory
{
    Category category;   // its table is the category's
    // Comma-separated and read from value(1) on, because value(0) of every record is _computer_id.
    const char *columns;
    const char *condition;
    RecordReader read;
};

// The readers for OS, BIOS and Motherboard keep only a computer's first record, which is its
// lowest __id given the statement's order; all other readers append every record.
constexpr GeneralCategory GeneralCategories[] = {
    {Category::WindowOS, "_Caption,_Version,_SerialNumber,_RegisteredUser", "",
     [](GeneralSummaryRow &row, const DbRow &r, bool first) {
         if (!first)
             return;
         row.osCaption = r.value(1);
         row.osVersion = r.value(2);
         row.osSerialNumber = r.value(3);
         row.osRegisteredUser = r.value(4);
     }},
    {Category::BIOS, "_Caption,_SMBIOSBIOSVersion", "",
     [](GeneralSummaryRow &row, const DbRow &r, bool first) {
         if (!first)
             return;
         row.biosCaption = r.value(1);
         row.biosVersion = r.value(2);
     }},
    {Category::CPU, "_Name", "", [](GeneralSummaryRow &row, const DbRow &r, bool) { row.cpuNames.append(r.value(1)); }},
    {Category::Memory, "_Capacity",
     " AND _MemoryType<>10 AND _MemoryType<>11 AND _MemoryType<>12 AND _MemoryType<>13 AND _MemoryType<>14",
     [](GeneralSummaryRow &row, const DbRow &r, bool) { row.memoryCapacities.append(r.value(1)); }},
    {Category::Harddisk, "_Size", "", [](GeneralSummaryRow &row, const DbRow &r, bool) { row.diskSizes.append(r.value(1)); }},
    {Category::LogicalDisk, "_Name,_Size", " AND _MediaType=12",
     [](GeneralSummaryRow &row, const DbRow &r, bool) { row.logicalDisks.append({r.value(1), r.value(2)}); }},
    {Category::DVDCDRom, "_Caption", "", [](GeneralSummaryRow &row, const DbRow &r, bool) { row.cdroms.append(r.value(1)); }},
    {Category::FloppyDrive, "_Caption", "", [](GeneralSummaryRow &row, const DbRow &r, bool) { row.floppies.append(r.value(1)); }},
    {Category::TapeDrive, "_Caption", "", [](GeneralSummaryRow &row, const DbRow &r, bool) { row.tapes.append(r.value(1)); }},
    {Category::Motherboard, "_Manufacturer,_Product", "",
     [](GeneralSummaryRow &row, const DbRow &r, bool first) {
         if (!first)
             return;
         row.boardManufacturer = r.value(1);
         row.boardProduct = r.value(2);
     }},
    {Category::Monitor, "_Caption", "", [](GeneralSummaryRow &row, const DbRow &r, bool) { row.monitors.append(r.value(1)); }},
    {Category::DisplayCard, "_Caption", "", [](GeneralSummaryRow &row, const DbRow &r, bool) { row.displayCards.append(r.value(1)); }},
    {Category::SoundCard, "_Caption", "", [](GeneralSummaryRow &row, const DbRow &r, bool) { row.soundCards.append(r.value(1)); }},
    {Category::NetworkAdapter, "_Description", " AND _NetConnectionStatus<>0",
     [](GeneralSummaryRow &row, const DbRow &r, bool) { row.networkAdapters.append(r.value(1)); }},
    {Category::Modem, "_Caption", "", [](GeneralSummaryRow &row, const DbRow &r, bool) { row.modems.append(r.value(1)); }},
};
// Compile-time check that the table lists its categories in category order.
static_assert(InCategoryOrder(GeneralCategories));

QString GeneralCategoryStatement(const GeneralCategory &category, const QString &addressCondition)
{
    // The four arguments are filled in one pass, so a % in the quoted address is not substituted
    // again. With no condition and all computers, CPU gives "SELECT _computer_id,_Name FROM
    // <table> WHERE _mostupdate=1 ORDER BY _computer_id,__id".
    return QStringLiteral("SELECT _computer_id,%1 FROM %2 WHERE _mostupdate=1%3%4 ORDER BY _computer_id,__id")
        .arg(QLatin1String(category.columns), QLatin1String(SpecOf(category.category).Table), QLatin1String(category.condition),
             addressCondition);
}

} // namespace

QString GeneralSummaryComputerStatement(DbConnection &connection, const QString &address)
{
    QString sql = QStringLiteral("SELECT __id,_computer_name,_ip FROM computer");
    if (!IsAllComputersAddress(address))
        sql += QStringLiteral(" WHERE _ip=") + connection.quote(address);
    return sql + QStringLiteral(" ORDER BY __id");
}

QStringList GeneralSummaryCategoryStatements(DbConnection &connection, const QString &address)
{
    // Built once and shared by all fifteen category statements.
    const QString condition = AddressCondition(connection, address);
    QStringList statements;
    for (const GeneralCategory &category : GeneralCategories)
        statements.append(GeneralCategoryStatement(category, condition));
    return statements;
}

std::vector<GeneralSummaryRow> ReadGeneralSummary(DbConnection &connection, const QString &address)
{
    std::vector<GeneralSummaryRow> rows;
    // Maps a computer's __id to its index in rows, so category records can find their digest.
    QHash<qint64, std::size_t> byId;
    connection.streamRows(GeneralSummaryComputerStatement(connection, address), [&](const DbRow &r) {
        GeneralSummaryRow row;
        row.id = r.value(0).toLongLong();
        row.computerName = r.value(1);
        row.ip = r.value(2);
        byId.insert(row.id, rows.size());
        rows.push_back(std::move(row));
    });

    const QString condition = AddressCondition(connection, address);
    for (const GeneralCategory &category : GeneralCategories) {
        // Reset for each category. Because records are ordered by _computer_id, each computer's
        // records are contiguous, and a change of id marks its first record.
        qint64 previous = -1;
        connection.streamRows(GeneralCategoryStatement(category, condition), [&](const DbRow &r) {
            const qint64 computerId = r.value(0).toLongLong();
            const auto found = byId.constFind(computerId);
            if (found == byId.constEnd())
                return;   // a row of a computer that is gone
            category.read(rows[*found], r, computerId != previous);
            previous = computerId;
        });
    }
    return rows;
}

QString HardwareSummaryStatement(DbConnection &connection, const QString &address)
{
    // Only computers with _status=1 are included. Each left join keeps computers that lack that
    // inventory row, with empty values. A computer with several processor rows yields several
    // result rows; DISTINCT drops only exact duplicates.
    QString sql = QStringLiteral(
        "SELECT DISTINCT computer.__id,computer._ip,computer._computer_name,computer._cpu_number,"
        "computer._physical_total_memory,computer._physical_used_slot,computer._physical_slot,"
        "computer._hd_number,computer._hd_space,computer._hd_freespace,"
        "ci_bios._Name AS _ci_bios_name, ci_operatingsystem._Caption AS _ci_operatingsystem_caption,"
        "ci_processor._Name AS _ci_processor_name FROM computer"
        " LEFT OUTER JOIN ci_bios ON computer.__id=ci_bios._computer_id AND ci_bios._mostupdate=1"
        " LEFT OUTER JOIN ci_operatingsystem ON computer.__id=ci_operatingsystem._computer_id"
        " AND ci_operatingsystem._mostupdate=1"
        " LEFT OUTER JOIN ci_processor ON computer.__id=ci_processor._computer_id AND ci_processor._mostupdate=1"
        " where computer._status=1");
    if (!IsAllComputersAddress(address))
        sql += QStringLiteral(" AND computer._ip=") + connection.quote(address);
    return sql + QStringLiteral(" ORDER BY computer.__id,_ci_bios_name,_ci_operatingsystem_caption,_ci_processor_name");
}

std::vector<HardwareSummaryRow> ReadHardwareSummary(DbConnection &connection, const QString &address)
{
    DbResult result = connection.query(HardwareSummaryStatement(connection, address));
    std::vector<HardwareSummaryRow> rows;
    // The reserve uses the row count the result reports.
    rows.reserve(std::size_t(result.rowCount()));
    for (; !result.eof(); result.next()) {
        HardwareSummaryRow row;
        row.computerName = result.value(QStringLiteral("_computer_name"));
        row.ip = result.value(QStringLiteral("_ip"));
        row.cpuName = result.value(QStringLiteral("_ci_processor_name"));
        row.cpuNumber = result.value(QStringLiteral("_cpu_number"));
        row.osCaption = result.value(QStringLiteral("_ci_operatingsystem_caption"));
        row.biosName = result.value(QStringLiteral("_ci_bios_name"));
        // The memory and disk totals are read as integers; the other columns stay text.
        row.physicalTotalMemory = result.integer(QStringLiteral("_physical_total_memory"));
        row.physicalUsedSlot = result.value(QStringLiteral("_physical_used_slot"));
        row.physicalSlot = result.value(QStringLiteral("_physical_slot"));
        row.hdNumber = result.value(QStringLiteral("_hd_number"));
        row.hdSpace = result.integer(QStringLiteral("_hd_space"));
        row.hdFreeSpace = result.integer(QStringLiteral("_hd_freespace"));
        rows.push_back(std::move(row));
    }
    return rows;
}

QString SoftwareSummaryStatement()
{
    // Not restricted by address: every software_inventory row is listed.
    return QStringLiteral("SELECT _DisplayName,_DisplayVersion,_Publisher,_no_of_available_license,"
                          "_no_of_used_license FROM software_inventory ORDER BY __id");
}

std::vector<SoftwareSummaryRow> ReadSoftwareSummary(DbConnection &connection)
{
    std::vector<SoftwareSummaryRow> rows;
    connection.streamRows(SoftwareSummaryStatement(), [&](const DbRow &r) {
        rows.push_back({r.value(0), r.value(1), r.value(2), r.value(3), r.value(4)});
    });
    return rows;
}

QStringList ActiveComputerAddresses(DbConnection &connection)
{
    QStringList addresses;
    // One entry per distinct address of active computers, trimmed of blanks.
    connection.streamRows(QStringLiteral("SELECT DISTINCT(_ip) AS ip FROM computer WHERE _status=1 ORDER BY _IP"),
                          [&](const DbRow &r) { addresses.append(r.value(0).trimmed()); });
    return addresses;
}

qint64 ReportComputerId(DbConnection &connection, const QString &address)
{
    // 0 when no row has the address; the id is kept as a 64-bit value.
    DbResult result = connection.query(QStringLiteral("Select __id from computer where _ip=") + connection.quote(address));
    return result.eof() ? 0 : result.integer(QStringLiteral("__id"));
}

QString ReportFieldColumn(const schema::Table &table, const QString &field)
{
    // For field "Name" the candidates are "_Name", then "_Name_"; the table's own column name is
    // returned. An empty field or no match gives an empty text.
    if (field.isEmpty())
        return QString();
    for (const QString &candidate : {QLatin1Char('_') + field, QLatin1Char('_') + field + QLatin1Char('_')}) {
        if (const schema::Column *column = table.findColumn(candidate))
            return column->name;
    }
    return QString();
}

QString DetailRowsStatement(const schema::Table &table, const QStringList &columns, std::optional<qint64> computerId)
{
    // For table t, columns a and b, and computer 7: "SELECT computer._ip,t.a,t.b FROM t LEFT OUTER
    // JOIN computer ON computer.__id=t._computer_id WHERE t._mostupdate=1 AND t._computer_id=7
    // ORDER BY t.__id". The left join keeps rows whose computer is gone, with an empty ip.
    QString sql = QStringLiteral("SELECT computer._ip");
    for (const QString &column : columns)
        sql += QStringLiteral(",%1.%2").arg(table.name, column);
    sql += QStringLiteral(" FROM %1 LEFT OUTER JOIN computer ON computer.__id=%1._computer_id WHERE %1._mostupdate=1")
               .arg(table.name);
    if (computerId)
        sql += QStringLiteral(" AND %1._computer_id=%2").arg(table.name).arg(*computerId);
    return sql + QStringLiteral(" ORDER BY %1.__id").arg(table.name);
}

void StreamDetailRows(DbConnection &connection, const schema::Table &table, const QStringList &columns,
                      std::optional<qint64> computerId,
                      const std::function<void(const QString &ip, const QStringList &values)> &visit)
{
    // One list is reused for every row and overwritten on the next one, so a visitor that keeps
    // the values must copy them.
    QStringList values;
    connection.streamRows(DetailRowsStatement(table, columns, computerId), [&](const DbRow &r) {
        values.resize(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            values[i] = r.value(i + 1);
        visit(r.value(0), values);
    });
}

} // namespace qm
