#include "platform/wmi/smbios.h"

#include "wmi_linuxroot.h"

#include <gtest/gtest.h>

using namespace qm::linuxwmi;
using qmtest::FixtureRoot;
using qmtest::SmbiosBuilder;
using qmtest::SmbiosFields;

TEST(SmbiosTable, SplitsStructuresWithAndWithoutStrings)
{
    const QByteArray table = SmbiosBuilder()
                                 .add(0, 0x0000, SmbiosFields(0x18).byte(0x04, 1).byte(0x05, 2).word(0x06, 0xE800)
                                                     .qword(0x0A, 0x1122334455667788ULL),
                                      {QStringLiteral("Firmware Maker"), QStringLiteral("1.14.0")})
                                 .add(32, 0x0020, SmbiosFields(0x0B))   // no strings: two NULs
                                 .add(17, 0x1100, SmbiosFields(0x28).byte(0x10, 1).byte(0x11, 3),
                                      {QStringLiteral("DIMM A"), QStringLiteral("unused"), QStringLiteral("BANK 0")})
                                 .table();

    const QList<SmbiosStructure> structures = ParseSmbiosStructures(table);
    ASSERT_EQ(structures.size(), 3);   // the end-of-table structure is left out

    const SmbiosStructure &bios = structures.at(0);
    EXPECT_EQ(bios.type, 0);
    EXPECT_EQ(bios.formatted.size(), 0x18);
    EXPECT_EQ(bios.string(0x04), "Firmware Maker");
    EXPECT_EQ(bios.string(0x05), "1.14.0");
    EXPECT_EQ(bios.word(0x06), 0xE800);
    EXPECT_EQ(bios.dword(0x0A), 0x55667788u);
    EXPECT_EQ(bios.qword(0x0A), 0x1122334455667788ULL);

    EXPECT_EQ(structures.at(1).type, 32);
    EXPECT_EQ(structures.at(1).handle, 0x0020);
    EXPECT_TRUE(structures.at(1).strings.isEmpty());

    const SmbiosStructure &memory = structures.at(2);
    EXPECT_EQ(memory.handle, 0x1100);
    EXPECT_EQ(memory.string(0x10), "DIMM A");
    EXPECT_EQ(memory.string(0x11), "BANK 0");
    EXPECT_EQ(memory.string(0x12), "");   // string number 0: none
}

TEST(SmbiosTable, ReadsPastTheFormattedAreaAsZero)
{
    const QList<SmbiosStructure> structures =
        ParseSmbiosStructures(SmbiosBuilder().add(4, 1, SmbiosFields(0x1A).byte(0x04, 2), {QStringLiteral("only")}).table());
    ASSERT_EQ(structures.size(), 1);
    const SmbiosStructure &cpu = structures.first();
    EXPECT_TRUE(cpu.has(0x18, 2));
    EXPECT_FALSE(cpu.has(0x19, 2));
    EXPECT_EQ(cpu.word(0x28), 0);   // a field of a later version of the standard
    EXPECT_EQ(cpu.qword(0x16), 0u);
    EXPECT_EQ(cpu.string(0x04), "");   // string 2 of a set of one
    EXPECT_EQ(cpu.string(0x40), "");
}

TEST(SmbiosTable, StopsAtDamage)
{
    const QByteArray good = SmbiosBuilder().add(1, 1, SmbiosFields(0x08).byte(0x04, 1), {QStringLiteral("Maker")}).table();
    const QByteArray first = good.left(good.size() - 6);   // without the end-of-table structure

    struct Case
    {
        const char *name;
        QByteArray table;
        int expected;
    };
    const Case cases[] = {
        {"length below the header", first + QByteArray("\x02\x02\x00\x00\0\0", 6), 1},
        {"formatted area past the end", first + QByteArray("\x02\x40\x01\x00", 4), 1},
        {"string set without its end", first + QByteArray("\x02\x04\x01\x00" "abc", 7), 1},
        {"nothing after the end-of-table structure", good + SmbiosBuilder().add(2, 9, SmbiosFields(0x08)).table(), 1},
        {"empty", QByteArray(), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseSmbiosStructures(c.table).size(), c.expected) << c.name;
}

TEST(SmbiosTable, ReadsTableAndVersionBelowTheRoot)
{
    FixtureRoot root;
    EXPECT_TRUE(ReadSmbiosTable(root.sysRoot()).isEmpty());   // not there, or not readable

    SmbiosBuilder builder;
    builder.add(0, 0, SmbiosFields(0x18)).add(2, 2, SmbiosFields(0x0F)).add(2, 3, SmbiosFields(0x0F));
    builder.writeTo(root, 3, 4);
    SmbiosTable table = ReadSmbiosTable(root.sysRoot());
    EXPECT_EQ(table.majorVersion, 3);
    EXPECT_EQ(table.minorVersion, 4);
    EXPECT_EQ(table.structures.size(), 3);
    EXPECT_EQ(table.ofType(2).size(), 2);
    EXPECT_EQ(table.ofType(2).at(1).handle, 3);
    EXPECT_TRUE(table.ofType(17).isEmpty());

    // The 32-bit entry point holds the version at other offsets.
    QByteArray entry("_SM_");
    entry += char(0);      // checksum
    entry += char(0x1F);   // length
    entry += char(2);
    entry += char(7);
    entry += QByteArray(23, '\0');
    root.write(QStringLiteral("/sys/firmware/dmi/tables/smbios_entry_point"), entry);
    table = ReadSmbiosTable(root.sysRoot());
    EXPECT_EQ(table.majorVersion, 2);
    EXPECT_EQ(table.minorVersion, 7);
}

TEST(SmbiosTable, CacheSizesInKilobytes)
{
    struct Case
    {
        const char *name;
        quint16 installed;
        quint32 installed2;
        qint64 expected;
    };
    const Case cases[] = {
        {"1K units", 0x0100, 0, 256},
        {"64K units", 0x8000 | 0x0080, 0, 8192},
        {"not installed", 0, 0, 0},
        {"32-bit field, 1K units", 0xFFFF, 0x00040000, 262144},
        {"32-bit field, 64K units", 0xFFFF, 0x80000000 | 0x1000, 262144},
    };
    for (const Case &c : cases) {
        const QList<SmbiosStructure> caches = ParseSmbiosStructures(
            SmbiosBuilder().add(7, 1, SmbiosFields(0x1B).word(0x07, 0x8200).word(0x09, c.installed).dword(0x17, c.installed2)).table());
        ASSERT_EQ(caches.size(), 1);
        EXPECT_EQ(SmbiosCacheSizeKb(caches.first(), true), c.expected) << c.name;
        EXPECT_EQ(SmbiosCacheSizeKb(caches.first(), false), 0x200 * 64) << c.name;
    }
}
