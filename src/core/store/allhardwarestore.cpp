/*
 * Builds the filter clauses, the statement and the rows of the all-computer hardware view, and
 * reads the three database-filled filter lists. LoadAllHardwareRows runs AllHardwareStatement with
 * the text of AllHardwareFilter appended, which joins the clauses of MemoryClause, DiskClause,
 * CountClause and ContainsClause. Each fixed list's entries line up with the index its clause
 * function takes: entry k after "Please Select..." is index k. The only shared state is the entry
 * lists, each built on its first call.
 */
#include "core/store/allhardwarestore.h"

#include "platform/formatbytesize.h"
#include "platform/textutil.h"

namespace qm {

namespace {

// The memory and disk columns are compared in bytes, so the list steps are given in these units.
constexpr qint64 MiB = 1048576;
constexpr qint64 GiB = 1073741824;

// Bucket `index` of a list of ranges of `step` bytes with `ranges` closed ranges: index 1 is
// "<= step", index k up to `ranges` is "> (k-1)*step and <= k*step", the one after "> ranges*step".
QString RangeClause(const QString &column, int index, qint64 step, int ranges)
{
    // Index 0 is "Please Select...", and it yields an empty clause, as does any index past the
    // last bucket, so the caller can append the result unconditionally.
    if (index <= 0 || index > ranges + 1)
        return {};
    // The operands are qint64, so ranges * step cannot overflow int: the disk bound 20 * 10 GiB is
    // 214748364800.
    const QString field = QStringLiteral("computer.") + column;
    // With step 512 MiB and 8 ranges, index 1 gives " AND computer._physical_total_memory <=
    // 536870912".
    if (index == 1)
        return QStringLiteral(" AND %1 <= %2").arg(field).arg(step);
    // With 8 ranges, index 9 gives "> 4294967296", which is the "> 4096" entry.
    if (index == ranges + 1)
        return QStringLiteral(" AND %1 > %2").arg(field).arg(ranges * step);
    // With the memory step, index 3 gives "> 1073741824 and <= 1610612736", and %1 is the column
    // both times.
    return QStringLiteral(" AND %1 > %2 and %1 <= %3").arg(field).arg((index - 1) * step).arg(index * step);
}

// Reads a byte count of the current row for FormatByteSize.
qint64 SizeOf(const DbResult &r, const char *column)
{
    bool ok = false;
    const QString text = r.value(QString::fromLatin1(column));
    const qint64 value = text.toLongLong(&ok);
    // An empty or non-numeric cell throws, which ends LoadAllHardwareRows part way through the
    // rows.
    if (!ok)
        throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace

const QStringList &MemoryFilterEntries()
{
    // Entry k matches RangeClause index k: the loop adds entries 2 to 8, so the list has 9 entries
    // for 8 closed ranges plus the last.
    static const QStringList entries = [] {
        QStringList list{QStringLiteral("<= 512")};
        for (int k = 2; k <= 8; ++k)
            list << QStringLiteral("> %1 and <= %2").arg((k - 1) * 512).arg(k * 512);
        list << QStringLiteral("> 4096");
        return list;
    }();
    return entries;
}

const QStringList &CountFilterEntries()
{
    // CountClause appends these texts verbatim after the column, so they must stay valid SQL
    // comparisons.
    static const QStringList entries{QStringLiteral("= 1"), QStringLiteral("= 2"), QStringLiteral("= 3"),
                                     QStringLiteral("= 4"), QStringLiteral("> 4")};
    return entries;
}

const QStringList &DiskFilterEntries()
{
    // The loop adds entries 2 to 20 of 10G each, giving 21 entries that match DiskClause's 20
    // ranges plus the last.
    static const QStringList entries = [] {
        QStringList list{QStringLiteral("<= 10G")};
        for (int k = 2; k <= 20; ++k)
            list << QStringLiteral("> %1G and <= %2G").arg((k - 1) * 10).arg(k * 10);
        list << QStringLiteral("> 200G");
        return list;
    }();
    return entries;
}

QString MemoryClause(int index)
{
    return RangeClause(QStringLiteral("_physical_total_memory"), index, 512 * MiB, 8);
}

QString DiskClause(const QString &column, int index)
{
    return RangeClause(column, index, 10 * GiB, 20);
}

QString CountClause(const QString &column, int index)
{
    // The bound is the list's size (5), so index 5 gives " AND computer._cpu_number > 4".
    if (index <= 0 || index > CountFilterEntries().size())
        return {};
    return QStringLiteral(" AND computer.") + column + QLatin1Char(' ') + CountFilterEntries()[index - 1];
}

QString ContainsClause(const QString &column, const QString &text, const std::function<QString(const QString &)> &quote)
{
    QString pattern = text;
    // The '%' wrappers are added before quoting, so they end up inside the quoted literal.
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return QStringLiteral(" AND ") + column + QStringLiteral(" LIKE ")
           + quote(QLatin1Char('%') + pattern + QLatin1Char('%'));
}

QString AllHardwareFilter(const HardwareFilter &filter, const std::function<QString(const QString &)> &quote)
{
    QString text;
    // The three text filters apply only when their index is non-zero. The other clauses return
    // empty for index 0 themselves.
    if (filter.cpu > 0)
        text += ContainsClause(QStringLiteral("ci_processor._Name"), filter.cpuText, quote);
    text += CountClause(QStringLiteral("_cpu_number"), filter.cpuCount);
    if (filter.os > 0)
        text += ContainsClause(QStringLiteral("ci_operatingsystem._Caption"), filter.osText, quote);
    if (filter.bios > 0)
        text += ContainsClause(QStringLiteral("ci_bios._Name"), filter.biosText, quote);
    text += MemoryClause(filter.memory);
    text += CountClause(QStringLiteral("_physical_slot"), filter.memorySlots);
    text += CountClause(QStringLiteral("_physical_used_slot"), filter.memoryUsedSlots);
    text += CountClause(QStringLiteral("_hd_number"), filter.disks);
    text += DiskClause(QStringLiteral("_hd_space"), filter.diskSpace);
    text += DiskClause(QStringLiteral("_hd_freespace"), filter.diskFreeSpace);
    return text;
}

QString AllHardwareStatement(const QString &filterText)
{
    // The WHERE condition is last, so each filter clause starting with " AND" narrows it. Only
    // status 0 and 1 are listed.
    return QStringLiteral(
               "SELECT DISTINCT(computer._ip),computer.*,ci_bios._Name AS _ci_bios_name, "
               "ci_operatingsystem._Caption AS _ci_operatingsystem_caption,ci_processor._Name AS _ci_processor_name "
               "FROM computer "
               "LEFT OUTER JOIN ci_bios ON computer.__id=ci_bios._computer_id AND ci_bios._mostupdate=1 "
               "LEFT OUTER JOIN ci_operatingsystem ON computer.__id=ci_operatingsystem._computer_id "
               "AND ci_operatingsystem._mostupdate=1 "
               "LEFT OUTER JOIN ci_processor ON computer.__id=ci_processor._computer_id AND ci_processor._mostupdate=1 "
               "WHERE (computer._status=1 or computer._status=0)")
           + filterText;
}

void LoadHardwareFilterValues(DbConnection &db, HardwareFilterValues &values)
{
    // Each entry pairs a statement with the result field it reads and the member of `values` it
    // fills.
    const struct
    {
        const char *statement;
        const char *field;
        QStringList HardwareFilterValues::*list;
    } lists[] = {
        {"SELECT DISTINCT(_Name) AS _Name FROM ci_processor WHERE _mostupdate=1", "_Name", &HardwareFilterValues::cpus},
        {"SELECT DISTINCT(_Caption) AS _Caption FROM ci_operatingsystem WHERE _mostupdate=1", "_Caption",
         &HardwareFilterValues::systems},
        {"SELECT DISTINCT(_Name) AS _Name FROM ci_bios WHERE _mostupdate=1", "_Name", &HardwareFilterValues::bioses},
    };
    // Each list is cleared just before its own query. When a query throws, that list is left empty
    // and the lists after it keep their earlier contents.
    for (const auto &list : lists) {
        (values.*list.list).clear();
        DbResult result = db.query(QString::fromLatin1(list.statement));
        for (result.first(); !result.eof(); result.next())
            (values.*list.list) << TrimBlanks(result.value(QString::fromLatin1(list.field)));
    }
}

void LoadAllHardwareRows(DbConnection &db, const HardwareFilter &filter, ListRows &rows)
{
    // Cleared first, so a reload never appends to the old rows.
    rows.clear();
    // The quoting callback borrows `db`, so it runs only during this call.
    DbResult r = db.query(AllHardwareStatement(AllHardwareFilter(filter, [&](const QString &text) {
        return db.quote(text);
    })));
    rows.reserve(std::size_t(r.rowCount()));
    for (r.first(); !r.eof(); r.next()) {
        // The key is the computer's __id, left untrimmed.
        ListRow row{r.value(QStringLiteral("__id")), {}};
        // The eleven cells follow AllHardwareCaptions after "Key". Memory Slots is used over
        // total, for example "2/4".
        row.subItems << TrimBlanks(r.value(QStringLiteral("_computer_name"))) << TrimBlanks(r.value(QStringLiteral("_ip")))
                     << TrimBlanks(r.value(QStringLiteral("_ci_processor_name"))) << r.value(QStringLiteral("_cpu_number"))
                     << TrimBlanks(r.value(QStringLiteral("_ci_operatingsystem_caption")))
                     << TrimBlanks(r.value(QStringLiteral("_ci_bios_name")))
                     << FormatByteSize(SizeOf(r, "_physical_total_memory"))
                     << r.value(QStringLiteral("_physical_used_slot")) + QLatin1Char('/') + r.value(QStringLiteral("_physical_slot"))
                     << r.value(QStringLiteral("_hd_number")) << FormatByteSize(SizeOf(r, "_hd_space"))
                     << FormatByteSize(SizeOf(r, "_hd_freespace"));
        rows.push_back(std::move(row));
    }
}

QStringList AllHardwareCaptions()
{
    return {QStringLiteral("Key"),          QStringLiteral("Computer"),       QStringLiteral("IP"),
            QStringLiteral("CPU"),          QStringLiteral("No of CPU"),      QStringLiteral("OS"),
            QStringLiteral("BIOS"),         QStringLiteral("Memory"),         QStringLiteral("Memory Slots"),
            QStringLiteral("No of Harddisk"), QStringLiteral("Total HD Space"), QStringLiteral("Total HD Freespace")};
}

} // namespace qm
