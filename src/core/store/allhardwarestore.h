#pragma once

// The all-computer hardware view's data: the values of its three chosen filters (processor,
// operating system, BIOS names of the latest scans), the clauses of its ten filters, and its
// rows (one per registered computer and distinct combination of latest processor, operating
// system and BIOS names, with the summary columns of table computer).
//
// The chosen texts go into the statement quoted, so a quote in a processor name cannot change
// it; the filter stays a contains-match in which "%" and "_" act as wildcards. The seven fixed
// filters are written from the chosen entry's index, never from a text.
//
// The latest-scan condition of the three joined tables stands in the joins, so a computer whose
// latest scan wrote no BIOS, operating-system or processor row is still listed (with an empty
// name), like a computer never scanned.

#include "core/db/dbconnection.h"
#include "core/store/listrows.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace qm {

// The first entry of every filter list: no filtering.
inline constexpr char PleaseSelectEntry[] = "Please Select...";

// The entries after "Please Select..." of the fixed lists.
const QStringList &MemoryFilterEntries();   // "<= 512" ... "> 4096" (MiB), 9 entries
const QStringList &CountFilterEntries();    // "= 1" ... "= 4", "> 4"
const QStringList &DiskFilterEntries();     // "<= 10G" ... "> 200G", 21 entries

// The selections of the ten lists: an index (0 = "Please Select...") and, for the three
// lists filled from the database, the chosen text.
struct HardwareFilter
{
    int cpu = 0;
    QString cpuText;
    int cpuCount = 0;
    int os = 0;
    QString osText;
    int bios = 0;
    QString biosText;
    int memory = 0;
    int memorySlots = 0;
    int memoryUsedSlots = 0;
    int disks = 0;
    int diskSpace = 0;
    int diskFreeSpace = 0;
};

// The clause of a memory entry (index 1 to 9), on computer._physical_total_memory in bytes.
QString MemoryClause(int index);
// The clause of a disk entry (index 1 to 21) on a computer column ("_hd_space", "_hd_freespace").
QString DiskClause(const QString &column, int index);
// The clause of a count entry (index 1 to 5) on a computer column ("_cpu_number", ...).
QString CountClause(const QString &column, int index);
// " AND <column> LIKE "%text%"": the text quoted by `quote` (a backslash in it doubled first,
// so that it matches itself).
QString ContainsClause(const QString &column, const QString &text, const std::function<QString(const QString &)> &quote);

// The filter text, list by list in the order CPU, No of CPU, OS, BIOS, Physical Memory,
// Memory Slots, Memory Used Slots, No of HD, HD Space, HD Freespace; empty when nothing filters.
QString AllHardwareFilter(const HardwareFilter &filter, const std::function<QString(const QString &)> &quote);
// The statement of the view: the base statement directly followed by the filter text.
QString AllHardwareStatement(const QString &filterText);

struct HardwareFilterValues
{
    QStringList cpus, systems, bioses;
};
// The trimmed distinct names of the latest scans, list by list (CPU, OS, BIOS) in the order
// the server returns them. Throws DbError; the lists read before the failure stay in `values`.
void LoadHardwareFilterValues(DbConnection &db, HardwareFilterValues &values);

// The rows for a filter. Throws DbError; the rows read before the failure stay in `rows`.
void LoadAllHardwareRows(DbConnection &db, const HardwareFilter &filter, ListRows &rows);

// The captions of the view's columns, "Key" first.
QStringList AllHardwareCaptions();

} // namespace qm
