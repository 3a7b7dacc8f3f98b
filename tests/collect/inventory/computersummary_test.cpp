/*
 * Tests for ComputeComputerSummary and SummaryNumber. The summary is built from five query results
 * (operating system, processors, memory, disks, volumes). The tests check which properties each
 * result supplies, how instances are summed or counted, and what a failed or incomplete result
 * contributes. The Result helper builds the tables: the first row is a header that starts with
 * "Instance", and each later row starts with its 1-based instance number.
 */
#include "collect/inventory/computersummary.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

// A query result from a header of property names and rows of values.
WmiQueryResult Result(const QStringList &properties, const QList<QStringList> &rows)
{
    WmiQueryResult result;
    // An empty result reports zero properties even when the header names some.
    result.propertyCount = rows.isEmpty() ? 0 : int(properties.size());
    result.instanceCount = int(rows.size());
    result.table.append(QStringList{QStringLiteral("Instance")} + properties);
    for (int i = 0; i < rows.size(); ++i)
        result.table.append(QStringList{QString::number(i + 1)} + rows[i]);
    return result;
}

// A default result has no table and zero counts; the summary treats it as a failed class.
WmiQueryResult Failed()
{
    return WmiQueryResult{};
}

} // namespace

TEST(ComputerSummary, SumsAndCounts)
{
    const WmiQueryResult os = Result({"Caption", "CSName", "RegisteredUser"},
                                     {{"first", "OLDNAME", "old user"}, {"second", "FINSRV01", "Finance IT/Ops"}});
    // The CPU number is the instance count, 2 here; the DeviceID values are not read.
    const WmiQueryResult cpus = Result({"DeviceID"}, {{"CPU0"}, {"CPU1"}});
    // Rows with MemoryType 10 to 14 are left out of the total and the count. The other four rows
    // (24, NULL, 0, 15) make 4 used slots; the NULL capacity adds no bytes, giving 8589934592 +
    // 4294967296 + 2048.
    const WmiQueryResult memory = Result({"Capacity", "MemoryType"}, {
                                                                         {"8589934592", "24"},
                                                                         {"4294967296", "NULL"},   // counts
                                                                         {"NULL", "0"},            // a slot, no bytes
                                                                         {"1048576", "10"},        // ROM
                                                                         {"1048576", "11"},        // Flash
                                                                         {"1048576", "12"},
                                                                         {"1048576", "13"},
                                                                         {"1048576", "14"},
                                                                         {"2048", "15"},           // counts
                                                                     });
    // All three disks count toward hdNumber; the NULL size adds nothing to hdSpace.
    const WmiQueryResult disks = Result({"Size"}, {{"479998955520"}, {"NULL"}, {"1999844147200"}});
    // Only MediaType 12 volumes add free space; the NULL free space adds 0. That leaves
    // 211243700224 + 1500000000000.
    const WmiQueryResult volumes = Result({"FreeSpace", "MediaType"}, {
                                                                          {"211243700224", "12"},
                                                                          {"1500000000000", "12"},
                                                                          {"4096", "11"},
                                                                          {"8192", "NULL"},
                                                                          {"NULL", "12"},
                                                                      });

    const ComputerSummary summary = ComputeComputerSummary(os, cpus, memory, disks, volumes);
    EXPECT_EQ(summary.computerName, QStringLiteral("FINSRV01"));   // the last instance wins
    EXPECT_EQ(summary.currentUser, QStringLiteral("Finance IT/Ops"));
    EXPECT_EQ(summary.cpuNumber, 2);
    EXPECT_EQ(summary.physicalTotalMemory, 8589934592LL + 4294967296LL + 2048);
    EXPECT_EQ(summary.physicalUsedSlot, 4);
    // Slot count stays 0 here: none of these rows sets it.
    EXPECT_EQ(summary.physicalSlot, 0);
    EXPECT_EQ(summary.hdNumber, 3);
    EXPECT_EQ(summary.hdSpace, 479998955520LL + 1999844147200LL);
    EXPECT_EQ(summary.hdFreespace, 211243700224LL + 1500000000000LL);
}

TEST(ComputerSummary, MissingPropertiesAndFailedClasses)
{
    // Memory without a MemoryType property counts nothing; a failed class contributes its
    // instance count only (0); a class without the summary's properties leaves them empty.
    const WmiQueryResult os = Result({"Caption"}, {{"Windows"}});
    const WmiQueryResult memory = Result({"Capacity"}, {{"8589934592"}});
    const WmiQueryResult disks = Result({"Model"}, {{"disk"}, {"disk"}});
    // Processors and volumes are failed, so cpuNumber and hdFreespace come out 0.
    const ComputerSummary summary = ComputeComputerSummary(os, Failed(), memory, disks, Failed());
    EXPECT_EQ(summary.computerName, QString());
    EXPECT_EQ(summary.currentUser, QString());
    EXPECT_EQ(summary.cpuNumber, 0);
    EXPECT_EQ(summary.physicalTotalMemory, 0);
    EXPECT_EQ(summary.physicalUsedSlot, 0);
    // Two disk instances give hdNumber 2 even though none has a Size.
    EXPECT_EQ(summary.hdNumber, 2);
    EXPECT_EQ(summary.hdSpace, 0);
    EXPECT_EQ(summary.hdFreespace, 0);
}

TEST(ComputerSummary, NumbersConvertAsDecimal64BitIntegers)
{
    // Only an optional sign followed by decimal digits that fit in qint64 converts. Spaces,
    // fractions, hex, and 2^63 (one above the qint64 maximum) all give 0, like "" and "NULL".
    const struct
    {
        const char *text;
        qint64 expected;
    } cases[] = {
        {"123", 123},   {"-4", -4},     {"+4", 4},    {"9223372036854775807", 9223372036854775807LL},
        {"", 0},        {"NULL", 0},    {" 5", 0},    {"5 ", 0},
        {"1.5", 0},     {"0x10", 0},    {"9223372036854775808", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SummaryNumber(QString::fromLatin1(c.text)), c.expected) << c.text;
}
