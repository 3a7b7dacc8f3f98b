// The filter clauses of the all-computer hardware view: exact texts per entry, the order of
// the ten lists, and chosen texts that are quoted, never glued.

#include "core/db/dbconnection.h"
#include "core/store/allhardwarestore.h"

#include <gtest/gtest.h>

namespace {

using namespace qm;

// Quotes through SqlQuote, whose double-quoted literals appear in the expected clauses below.
const auto kQuote = [](const QString &text) { return SqlQuote(text); };

TEST(AllHardwareFilter, MemoryAndDiskClausesByIndex)
{
    // Index 0 means no filter. Index 1 is up to 512 MiB (536870912 bytes), and each later index is
    // a 512 MiB band, so index 3 runs from 1 GiB to 1.5 GiB. Index 9 is everything over 4 GiB, and
    // 10 lies past the list and gives no clause.
    const struct { int index; const char *clause; } memory[] = {
        {0, ""},
        {1, " AND computer._physical_total_memory <= 536870912"},
        {2, " AND computer._physical_total_memory > 536870912 and computer._physical_total_memory <= 1073741824"},
        {3, " AND computer._physical_total_memory > 1073741824 and computer._physical_total_memory <= 1610612736"},
        {8, " AND computer._physical_total_memory > 3758096384 and computer._physical_total_memory <= 4294967296"},
        {9, " AND computer._physical_total_memory > 4294967296"},
        {10, ""},
    };
    for (const auto &c : memory)
        EXPECT_EQ(MemoryClause(c.index).toStdString(), c.clause) << c.index;

    // Disk bands are 10 GiB wide: index 1 is up to 10737418240 bytes, 20 runs from 190 to 200 GiB
    // and 21 is over 200 GiB. The column name is placed after "computer." as given.
    const struct { const char *column; int index; const char *clause; } disk[] = {
        {"_hd_space", 1, " AND computer._hd_space <= 10737418240"},
        {"_hd_space", 2, " AND computer._hd_space > 10737418240 and computer._hd_space <= 21474836480"},
        {"_hd_space", 20, " AND computer._hd_space > 204010946560 and computer._hd_space <= 214748364800"},
        {"_hd_space", 21, " AND computer._hd_space > 214748364800"},
        {"_hd_freespace", 1, " AND computer._hd_freespace <= 10737418240"},
        {"_hd_freespace", 21, " AND computer._hd_freespace > 214748364800"},
    };
    for (const auto &c : disk)
        EXPECT_EQ(DiskClause(QString::fromLatin1(c.column), c.index).toStdString(), c.clause) << c.index;
}

TEST(AllHardwareFilter, ListEntries)
{
    // The entry lists leave out the no-filter choice, so entry i belongs to clause index i+1; for
    // example, memory entry 1 is the band of clause 2.
    EXPECT_EQ(MemoryFilterEntries().size(), 9);
    EXPECT_EQ(MemoryFilterEntries().value(1), "> 512 and <= 1024");
    EXPECT_EQ(MemoryFilterEntries().value(8), "> 4096");
    EXPECT_EQ(CountFilterEntries(), (QStringList{"= 1", "= 2", "= 3", "= 4", "> 4"}));
    EXPECT_EQ(DiskFilterEntries().size(), 21);
    EXPECT_EQ(DiskFilterEntries().value(0), "<= 10G");
    EXPECT_EQ(DiskFilterEntries().value(19), "> 190G and <= 200G");
    EXPECT_EQ(DiskFilterEntries().value(20), "> 200G");
}

TEST(AllHardwareFilter, EveryListInItsOrder)
{
    HardwareFilter filter;
    EXPECT_EQ(AllHardwareFilter(filter, kQuote), QString());
    // Fields in struct order. The clauses come out in a fixed order: processor, CPU count, OS,
    // BIOS, memory, slots, used slots, disk count, disk space, free space. Slot index 5 picks the
    // fifth count entry "> 4", which gives _physical_slot > 4.
    filter = {1, "Aldane", 2, 1, "Windows XP", 1, "Award", 2, 5, 4, 1, 21, 1};
    EXPECT_EQ(AllHardwareFilter(filter, kQuote).toStdString(),
              " AND ci_processor._Name LIKE \"%Aldane%\""
              " AND computer._cpu_number = 2"
              " AND ci_operatingsystem._Caption LIKE \"%Windows XP%\""
              " AND ci_bios._Name LIKE \"%Award%\""
              " AND computer._physical_total_memory > 536870912 and computer._physical_total_memory <= 1073741824"
              " AND computer._physical_slot > 4"
              " AND computer._physical_used_slot = 4"
              " AND computer._hd_number = 1"
              " AND computer._hd_space > 214748364800"
              " AND computer._hd_freespace <= 10737418240");
    // A chosen text is only used when its list has a selection.
    filter = {};
    filter.cpuText = "ignored";
    EXPECT_EQ(AllHardwareFilter(filter, kQuote), QString());
}

TEST(AllHardwareFilter, ChosenTextsAreQuotedWithWildcardsKept)
{
    // The user's % stays a wildcard inside the %...% pattern, and SqlQuote escapes the double
    // quotes.
    EXPECT_EQ(ContainsClause("ci_processor._Name", "Quad \"Q\" 5%", kQuote).toStdString(),
              " AND ci_processor._Name LIKE \"%Quad \\\"Q\\\" 5%%\"");
    // A backslash is doubled for LIKE and again for the literal, so the pattern matches it.
    EXPECT_EQ(ContainsClause("ci_bios._Name", "A\\B", kQuote).toStdString(), " AND ci_bios._Name LIKE \"%A\\\\\\\\B%\"");
    // Every statement keeps only computers with status 0 or 1, and the filter text is appended
    // after that condition unchanged.
    EXPECT_TRUE(AllHardwareStatement(" AND x").endsWith("WHERE (computer._status=1 or computer._status=0) AND x"));
}

} // namespace
