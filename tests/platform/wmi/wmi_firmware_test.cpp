// The readers fed by the firmware and the processor topology: BIOS, main board, memory
// modules, caches and processors, with and without a readable SMBIOS table.

#include "platform/wmi/readers.h"

#include "wmi_linuxroot.h"

#include <gtest/gtest.h>

using namespace qm::linuxwmi;
using qmtest::ExpectTexts;
using qmtest::FakeHost;
using qmtest::FixtureRoot;
using qmtest::SmbiosBuilder;
using qmtest::SmbiosFields;
using qmtest::Text;

namespace {

// Two packages of two cores with two threads each (cpu0-3, cpu4-7) and an offline cpu8,
// with per-core L1 and L2 caches and one L3 per package.
void WriteTwoPackages(const FixtureRoot &root)
{
    // Builds nine cpu folders: cpu0 to cpu7 with topology, four cache indexes and a /proc/cpuinfo
    // stanza, and cpu8 with only an online file set to 0 and no stanza. cpufreq exists for cpu0
    // alone, so package 1 has to fall back on the stanza's cpu MHz.
    QByteArray cpuInfo;
    for (int cpu = 0; cpu < 9; ++cpu) {
        const QString dir = QStringLiteral("/sys/devices/system/cpu/cpu%1").arg(cpu);
        if (cpu == 8) {
            root.write(dir + QStringLiteral("/online"), "0\n");
            continue;
        }
        // Example cpu5: package 1, core 0, first 4, so its core CPUs are "4-5" and its package
        // CPUs "4-7".
        const int package = cpu / 4;
        const int core = (cpu % 4) / 2;
        const int first = package * 4;
        const QString coreCpus = QStringLiteral("%1-%2").arg(first + 2 * core).arg(first + 2 * core + 1);
        const QString packageCpus = QStringLiteral("%1-%2").arg(first).arg(first + 3);
        root.write(dir + QStringLiteral("/topology/physical_package_id"), QByteArray::number(package) + '\n');
        root.write(dir + QStringLiteral("/topology/core_id"), QByteArray::number(core) + '\n');
        // Level, type, size and shared CPU list of each cache index; the L1 and L2 lists name the
        // two threads of a core, the L3 list the four of a package.
        const QList<std::tuple<int, const char *, const char *, QString>> caches = {
            {1, "Data", "32K", coreCpus}, {1, "Instruction", "32K", coreCpus}, {2, "Unified", "256K", coreCpus},
            {3, "Unified", "8192K", packageCpus}};
        for (int index = 0; index < caches.size(); ++index) {
            const auto &[level, type, size, shared] = caches.at(index);
            root.writeAll(dir + QStringLiteral("/cache/index%1").arg(index),
                          {{QStringLiteral("level"), QByteArray::number(level)}, {QStringLiteral("type"), type},
                           {QStringLiteral("size"), size}, {QStringLiteral("shared_cpu_list"), shared.toUtf8()},
                           {QStringLiteral("coherency_line_size"), "64"}, {QStringLiteral("ways_of_associativity"), "8"}});
        }
        // One stanza per online cpu; physical id repeats the package, and vendor, family, model,
        // stepping and model name feed Manufacturer, Caption, Revision and Name.
        cpuInfo += QStringLiteral("processor\t: %1\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 79\n"
                                  "model name\t: Intel(R) Xeon(R) CPU E5-2620 v4 @ 2.10GHz\nstepping\t: 1\n"
                                  "cpu MHz\t\t: 2100.000\nphysical id\t: %2\nflags\t\t: fpu lm nx\n\n")
                       .arg(cpu)
                       .arg(package)
                       .toUtf8();
    }
    root.write(QStringLiteral("/proc/cpuinfo"), cpuInfo);
    // In kHz: 3000000 reads as 3000 MHz and 1199999 as 1200, rounded rather than cut.
    root.write(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"), "3000000\n");
    root.write(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq"), "1199999\n");
}

} // namespace

TEST(Win32BIOS, FromDmiSummaryAndFirmwareTable)
{
    FixtureRoot root;
    // The trailing blank of "2.7.1 " must be trimmed, as the expected texts show; product_serial
    // is given here, while the next test leaves it out and gets NULL.
    root.writeAll(QStringLiteral("/sys/class/dmi/id"), {{QStringLiteral("bios_vendor"), "Acme Firmware Inc.\n"},
                                                         {QStringLiteral("bios_version"), "2.7.1 \n"},
                                                         {QStringLiteral("bios_date"), "03/14/2023\n"},
                                                         {QStringLiteral("product_serial"), "SN-0042\n"}});
    // The type 0 qword at 0x0A sets bits 4, 7 and 11, byte 0x12 sets bit 0 and byte 0x13 bits 2
    // and 3; the expected list maps the first byte's bit n to 32 + n and the second's to 40 + n,
    // giving 32, 42 and 43. Type 13 has two installable languages at 0x04 and current language 2
    // at 0x15, the second string. The 3 and 2 passed to writeTo come back as the SMBIOS major and
    // minor versions.
    SmbiosBuilder()
        .add(0, 0, SmbiosFields(0x18).qword(0x0A, (1 << 4) | (1 << 7) | (1 << 11)).byte(0x12, 0x01).byte(0x13, 0x0C),
             {QStringLiteral("Acme"), QStringLiteral("2.7.1")})
        .add(13, 1, SmbiosFields(0x16).byte(0x04, 2).byte(0x15, 2),
             {QStringLiteral("en|US|iso8859-1"), QStringLiteral("fr|FR|iso8859-1")})
        .writeTo(root, 3, 2);
    FakeHost host;

    const qm::WmiClassData data = ReadWin32_BIOS(root.sysRoot());
    qmtest::ExpectWellFormed(data);
    ASSERT_EQ(data.instances.size(), 1);
    // ReleaseDate turns 03/14/2023 into the CIM datetime form; BIOSVersion joins the vendor and
    // version with " - ".
    ExpectTexts(data.instances.first(), {
                                            {"Manufacturer", "Acme Firmware Inc."},
                                            {"SMBIOSBIOSVersion", "2.7.1"},
                                            {"Name", "2.7.1"},
                                            {"Caption", "2.7.1"},
                                            {"BIOSVersion", "Acme Firmware Inc. - 2.7.1"},
                                            {"ReleaseDate", "20230314000000.000000+000"},
                                            {"SerialNumber", "SN-0042"},
                                            {"SMBIOSMajorVersion", "3"},
                                            {"SMBIOSMinorVersion", "2"},
                                            {"BiosCharacteristics", "4|7|11|32|42|43"},
                                            {"CurrentLanguage", "fr|FR|iso8859-1"},
                                            {"ListOfLanguages", "en|US|iso8859-1|fr|FR|iso8859-1"},
                                            {"InstallableLanguages", "2"},
                                            {"SoftwareElementState", "3"},
                                            {"PrimaryBIOS", "True"},
                                        });
}

TEST(Win32BIOS, WithoutRootOnlySourcesOrWithoutFirmwareData)
{
    // One host serves all three roots below.
    FakeHost host;
    {
        // Not root: the summary is readable, the table and the serial are not.
        FixtureRoot root;
        // A two-digit year: 12/31/99 comes out as 1999.
        root.writeAll(QStringLiteral("/sys/class/dmi/id"), {{QStringLiteral("bios_vendor"), "Acme"},
                                                             {QStringLiteral("bios_version"), "1.0"},
                                                             {QStringLiteral("bios_date"), "12/31/99"}});
        const qm::WmiClassData data = ReadWin32_BIOS(root.sysRoot());
        ASSERT_EQ(data.instances.size(), 1);
        // Without product_serial and without a table, the serial, the characteristics and the
        // SMBIOS version read NULL.
        ExpectTexts(data.instances.first(), {{"ReleaseDate", "19991231000000.000000+000"},
                                             {"SerialNumber", "NULL"},
                                             {"BiosCharacteristics", "NULL"},
                                             {"SMBIOSMajorVersion", "NULL"}});
    }
    {
        // The table alone, and firmware that supports no characteristics.
        FixtureRoot root;
        // Bytes 0x04 and 0x05 pick strings 1 and 2 as vendor and version, which the summary files
        // would otherwise give; characteristics bit 3 alone reads as 3.
        SmbiosBuilder().add(0, 0, SmbiosFields(0x12).byte(0x04, 1).byte(0x05, 2).qword(0x0A, 1 << 3), {QStringLiteral("Acme"), QStringLiteral("0.9")}).writeTo(root);
        const qm::WmiClassData data = ReadWin32_BIOS(root.sysRoot());
        ASSERT_EQ(data.instances.size(), 1);
        ExpectTexts(data.instances.first(), {{"Manufacturer", "Acme"}, {"SMBIOSBIOSVersion", "0.9"}, {"BiosCharacteristics", "3"}});
    }
    {
        FixtureRoot root;   // a virtual machine without firmware data
        EXPECT_TRUE(ReadWin32_BIOS(root.sysRoot()).instances.isEmpty());
    }
}

TEST(Win32BaseBoard, BoardNamesFlagsAndOptions)
{
    FakeHost host;
    FixtureRoot root;
    root.writeAll(QStringLiteral("/sys/class/dmi/id"), {{QStringLiteral("board_vendor"), "Acme Boards\n"},
                                                         {QStringLiteral("board_name"), "X99-PRO\n"},
                                                         {QStringLiteral("board_version"), "Rev 1.xx\n"}});
    // Type 2 takes its serial from string 1 at 0x07; feature flags 0x09 set bits 0 and 3, which
    // read as hosting board and replaceable while the other three flags read False. Type 12 counts
    // two option strings at 0x04, joined with | in ConfigOptions.
    SmbiosBuilder()
        .add(2, 2, SmbiosFields(0x0F).byte(0x07, 1).byte(0x09, 0x09), {QStringLiteral("BSN-77")})
        .add(12, 3, SmbiosFields(0x05).byte(0x04, 2), {QStringLiteral("JP1: Clear CMOS"), QStringLiteral("JP2: Boot block")})
        .writeTo(root);

    const qm::WmiClassData data = ReadWin32_BaseBoard(root.sysRoot());
    qmtest::ExpectWellFormed(data);
    ASSERT_EQ(data.instances.size(), 1);
    ExpectTexts(data.instances.first(), {{"Manufacturer", "Acme Boards"},
                                         {"Product", "X99-PRO"},
                                         {"Version", "Rev 1.xx"},
                                         {"SerialNumber", "BSN-77"},
                                         {"Tag", "Base Board"},
                                         {"HostingBoard", "True"},
                                         {"Replaceable", "True"},
                                         {"Removable", "False"},
                                         {"HotSwappable", "False"},
                                         {"RequiresDaughterBoard", "False"},
                                         {"ConfigOptions", "JP1: Clear CMOS|JP2: Boot block"}});

    // Without DMI files or a table there is no board.
    FixtureRoot empty;
    EXPECT_TRUE(ReadWin32_BaseBoard(empty.sysRoot()).instances.isEmpty());
}

TEST(Win32PhysicalMemory, PopulatedModulesWithWmiCodes)
{
    FakeHost host;
    FixtureRoot root;
    // Common fields at fixed offsets: total width 72 and data width 64, size in MB at 0x0C, form
    // factor at 0x0E, device and bank locator strings 1 and 2, and memory type at 0x12.
    const auto device = [](quint16 size, quint8 formFactor, quint8 type) {
        return SmbiosFields(0x5C).word(0x08, 72).word(0x0A, 64).word(0x0C, size).byte(0x0E, formFactor).byte(0x10, 1)
            .byte(0x11, 2).byte(0x12, type);
    };
    // Four structures, one an empty slot with size 0, so three instances. The first adds type
    // detail, speed and the manufacturer, serial and part number strings 3 to 5; the third sets
    // size 0x7FFF with a 32768 MB extended size at 0x1C and speed 0xFFFF with 6400 at 0x54; the
    // fourth sets size bit 15, which switches the 512 to kilobytes.
    SmbiosBuilder()
        .add(17, 0x11, device(8192, 0x09, 0x1A).word(0x13, 0x0080).word(0x15, 2666).byte(0x17, 3).byte(0x18, 4).byte(0x1A, 5),
             {QStringLiteral("DIMM_A1"), QStringLiteral("BANK 0"), QStringLiteral("Acme Memory"), QStringLiteral("0001"),
              QStringLiteral("AM4G-2666  ")})
        .add(17, 0x12, device(0, 0x09, 0x02), {QStringLiteral("DIMM_A2"), QStringLiteral("BANK 1")})   // empty slot
        .add(17, 0x13, device(0x7FFF, 0x0D, 0x22).dword(0x1C, 32768).word(0x15, 0xFFFF).dword(0x54, 6400),
             {QStringLiteral("DIMM_B1"), QStringLiteral("BANK 2")})
        .add(17, 0x14, device(0x8000 | 512, 0x01, 0x09).word(0x13, 0x8000), {QStringLiteral("ROM"), QStringLiteral("BANK 3")})
        .writeTo(root);

    const qm::WmiClassData data = ReadWin32_PhysicalMemory(root.sysRoot());
    qmtest::ExpectWellFormed(data);
    ASSERT_EQ(data.instances.size(), 3);
    // 8192 MB is 8589934592 bytes; the part number's trailing blanks are trimmed.
    ExpectTexts(data.instances.at(0), {{"Capacity", "8589934592"},
                                       {"MemoryType", "26"},   // DDR4
                                       {"FormFactor", "8"},    // DIMM
                                       {"Speed", "2666"},
                                       {"DeviceLocator", "DIMM_A1"},
                                       {"BankLabel", "BANK 0"},
                                       {"Manufacturer", "Acme Memory"},
                                       {"SerialNumber", "0001"},
                                       {"PartNumber", "AM4G-2666"},
                                       {"TotalWidth", "72"},
                                       {"DataWidth", "64"},
                                       {"TypeDetail", "128"},
                                       {"Tag", "Physical Memory 0"}});
    // Tags count instances, not structures: the third structure is Physical Memory 1 because the
    // empty slot is skipped; 32768 MB is 34359738368 bytes.
    ExpectTexts(data.instances.at(1), {{"Capacity", "34359738368"},   // the extended size, in MB
                                       {"MemoryType", "0"},            // DDR5 has no WMI code
                                       {"FormFactor", "12"},           // SODIMM
                                       {"Speed", "6400"},
                                       {"DeviceLocator", "DIMM_B1"},
                                       {"Tag", "Physical Memory 1"}});
    // 512 KB is 524288 bytes; type detail 0x8000 reads as 32768.
    ExpectTexts(data.instances.at(2), {{"Capacity", "524288"},   // kilobyte units
                                       {"MemoryType", "11"},     // flash: left out of the totals
                                       {"TypeDetail", "32768"}});
}

TEST(Win32PhysicalMemory, WithoutModulesTheKernelsMemoryCounts)
{
    FakeHost host;
    {
        // Memory controllers with error detection describe their modules without privileges.
        FixtureRoot root;
        // EDAC sizes are in MB, so 4096 gives 4294967296 bytes; the type text Registered-DDR4 maps
        // to 26 and the label becomes DeviceLocator.
        root.writeAll(QStringLiteral("/sys/devices/system/edac/mc/mc0/dimm0"),
                      {{QStringLiteral("size"), "4096"}, {QStringLiteral("dimm_mem_type"), "Registered-DDR4"},
                       {QStringLiteral("dimm_label"), "CPU0_DIMM_A0"}, {QStringLiteral("dimm_location"), "channel 0 slot 0"}});
        // A zero-sized EDAC dimm is left out, hence one instance.
        root.writeAll(QStringLiteral("/sys/devices/system/edac/mc/mc0/dimm1"), {{QStringLiteral("size"), "0"}});
        const qm::WmiClassData data = ReadWin32_PhysicalMemory(root.sysRoot());
        ASSERT_EQ(data.instances.size(), 1);
        ExpectTexts(data.instances.first(), {{"Capacity", "4294967296"}, {"MemoryType", "26"}, {"DeviceLocator", "CPU0_DIMM_A0"}});
    }

    struct Case
    {
        const char *name;
        bool blocks;
        const char *capacity;
    };
    // Each case is one root with the MemTotal line; the first also has memory blocks, which win
    // over MemTotal.
    const Case cases[] = {
        {"online memory blocks", true, "268435456"},
        {"MemTotal", false, "16710184960"},
    };
    for (const Case &c : cases) {
        FixtureRoot root;
        root.write(QStringLiteral("/proc/meminfo"), "MemTotal:       16318540 kB\n");
        if (c.blocks) {
            // block_size_bytes is hex: 0x8000000 is 134217728 bytes, and two of three blocks are
            // online, giving 268435456. Without blocks, 16318540 kB times 1024 gives 16710184960.
            root.write(QStringLiteral("/sys/devices/system/memory/block_size_bytes"), "8000000\n");
            root.write(QStringLiteral("/sys/devices/system/memory/memory0/online"), "1\n");
            root.write(QStringLiteral("/sys/devices/system/memory/memory1/online"), "1\n");
            root.write(QStringLiteral("/sys/devices/system/memory/memory2/online"), "0\n");
        }
        const qm::WmiClassData data = ReadWin32_PhysicalMemory(root.sysRoot());
        qmtest::ExpectWellFormed(data);
        ASSERT_EQ(data.instances.size(), 1) << c.name;

        // The module has a MemoryType property that reads NULL: the scan counts such a
        // module (one without the property would not count).
        qm::T2DimStrArray table;
        // Row 0 of the table holds the property names and row 1 the single module, so the column
        // indexes come from the header.
        ASSERT_GT(qm::WmiClassDataToTable(data, table), 0);
        const int capacity = int(table.first().indexOf(QStringLiteral("Capacity")));
        const int type = int(table.first().indexOf(QStringLiteral("MemoryType")));
        ASSERT_GT(capacity, 0);
        ASSERT_GT(type, 0);
        EXPECT_EQ(table.at(1).at(capacity), QLatin1String(c.capacity)) << c.name;
        EXPECT_EQ(table.at(1).at(type), "NULL") << c.name;
    }
}

TEST(Win32CacheMemory, OneInstancePerFirmwareCacheStructure)
{
    FakeHost host;
    FixtureRoot root;
    // First cache: configuration 0x0180 has level bits 0 (L1, Level 3), bits 8 and 9 equal to 1
    // (write back, WritePolicy 3) and location bits 0; sizes 0x0040 in 1 KB units give 64 blocks
    // of 1024 bytes; SRAM 0x0002 reads as 1, and error correction, cache type and associativity
    // pass through as 4, 4 and 7. Second: 0x0282 gives level 2 (L3, Level 5) and mode 2
    // (WritePolicy 5); 0x8080 carries the 64 KB granularity bit, so 128 times 64 is 8192.
    SmbiosBuilder()
        .add(7, 0x70, SmbiosFields(0x13).byte(0x04, 1).word(0x05, 0x0180).word(0x07, 0x0040).word(0x09, 0x0040).word(0x0B, 0x0002)
                          .word(0x0D, 0x0002).byte(0x10, 4).byte(0x11, 4).byte(0x12, 7),
             {QStringLiteral("L1 - Cache")})
        .add(7, 0x72, SmbiosFields(0x13).word(0x05, 0x0282).word(0x07, 0x8080).word(0x09, 0x8080).byte(0x11, 5).byte(0x12, 8),
             {QStringLiteral("L3 - Cache")})
        .writeTo(root);

    const qm::WmiClassData data = ReadWin32_CacheMemory(root.sysRoot());
    qmtest::ExpectWellFormed(data);
    ASSERT_EQ(data.instances.size(), 2);
    ExpectTexts(data.instances.at(0), {{"Purpose", "L1 - Cache"},
                                       {"Level", "3"},   // primary
                                       {"InstalledSize", "64"},
                                       {"MaxCacheSize", "64"},
                                       {"NumberOfBlocks", "64"},
                                       {"BlockSize", "1024"},
                                       {"WritePolicy", "3"},   // write back
                                       {"StatusInfo", "3"},
                                       {"Location", "0"},
                                       {"SupportedSRAM", "1"},
                                       {"CurrentSRAM", "1"},
                                       {"ErrorCorrectType", "4"},
                                       {"CacheType", "4"},
                                       {"Associativity", "7"},
                                       {"DeviceID", "Cache Memory 0"},
                                       {"Name", "Cache Memory"}});
    ExpectTexts(data.instances.at(1), {{"Level", "5"}, {"InstalledSize", "8192"}, {"WritePolicy", "5"}, {"DeviceID", "Cache Memory 1"}});
}

TEST(Win32CacheMemory, WithoutFirmwareTableOneInstancePerLevelAndPackage)
{
    FakeHost host;
    FixtureRoot root;
    // No firmware table: the caches come from each cpu's index folders, merged per level within
    // each package; cpu8 has no cache folders.
    WriteTwoPackages(root);
    const qm::WmiClassData data = ReadWin32_CacheMemory(root.sysRoot());
    qmtest::ExpectWellFormed(data);
    // Three levels in each of two packages; package 0's three come first, and package 1's L3 is
    // the sixth, Cache Memory 5.
    ASSERT_EQ(data.instances.size(), 6);
    // Package 0: two cores' first-level data and instruction caches, two second-level
    // caches, one third-level cache.
    ExpectTexts(data.instances.at(0), {{"Purpose", "L1 Cache"}, {"Level", "3"}, {"InstalledSize", "128"}, {"CacheType", "NULL"}});
    // L2: two cores' 256K add up to 512, Unified reads as CacheType 5 and 8 ways as Associativity
    // 7; the L1 above sums four 32K caches to 128 and has no CacheType, as it mixes data and
    // instruction.
    ExpectTexts(data.instances.at(1),
                {{"Purpose", "L2 Cache"}, {"Level", "4"}, {"InstalledSize", "512"}, {"CacheType", "5"}, {"LineSize", "64"}, {"Associativity", "7"}});
    // The L3 shared by four cpus counts once, not four times.
    ExpectTexts(data.instances.at(2), {{"Purpose", "L3 Cache"}, {"Level", "5"}, {"InstalledSize", "8192"}});
    ExpectTexts(data.instances.at(5), {{"Purpose", "L3 Cache"}, {"DeviceID", "Cache Memory 5"}});
}

TEST(Win32Processor, OneInstancePerPhysicalPackage)
{
    FakeHost host;
    FixtureRoot root;
    WriteTwoPackages(root);

    const qm::WmiClassData data = ReadWin32_Processor(root.sysRoot());
    qmtest::ExpectWellFormed(data);
    // Two packages give two instances; the offline cpu8 adds none.
    ASSERT_EQ(data.instances.size(), 2);
    // Values both packages share: two core ids with two threads each, the per-package sums of 2 ×
    // 256K and one 8192K L3, and Revision 79 × 256 + 1 = 20225.
    const QList<std::pair<const char *, const char *>> common = {
        {"Name", "Intel(R) Xeon(R) CPU E5-2620 v4 @ 2.10GHz"},
        {"Manufacturer", "GenuineIntel"},
        {"Caption", "Intel64 Family 6 Model 79 Stepping 1"},
        {"Architecture", "9"},
        {"AddressWidth", "64"},
        {"DataWidth", "64"},
        {"NumberOfCores", "2"},
        {"NumberOfLogicalProcessors", "4"},
        {"L2CacheSize", "512"},
        {"L3CacheSize", "8192"},
        {"Level", "6"},
        {"Stepping", "1"},
        {"Revision", "20225"},   // model << 8 | stepping
        {"StatusInfo", "3"},
        {"PowerManagementSupported", "False"},
        {"ProcessorId", "BFEBFBFF000906EA"},
        {"Family", "NULL"},   // known from the firmware table only
        {"SystemName", "testhost"},
    };
    ExpectTexts(data.instances.at(0), common);
    ExpectTexts(data.instances.at(1), common);
    // Package 0 takes cpu0's cpufreq, 3000 and 1200; package 1 has no cpufreq, so both speeds fall
    // back to the stanza's 2100.
    ExpectTexts(data.instances.at(0), {{"DeviceID", "CPU0"}, {"MaxClockSpeed", "3000"}, {"CurrentClockSpeed", "1200"}});
    ExpectTexts(data.instances.at(1), {{"DeviceID", "CPU1"}, {"MaxClockSpeed", "2100"}, {"CurrentClockSpeed", "2100"}});
}

TEST(Win32Processor, FirmwareTableFillsSocketValues)
{
    FakeHost host;
    FixtureRoot root;
    WriteTwoPackages(root);
    // Socket fields: family 0xB3 at 0x06, processor id at 0x08, voltage 0x8E at 0x11, external
    // clock, max and current speed at 0x12 to 0x16, status at 0x18 and upgrade 0x2B at 0x19.
    const auto socket = [](quint8 status) {
        return SmbiosFields(0x30).byte(0x04, 1).byte(0x06, 0xB3).qword(0x08, 0xBFEBFBFF000406F1ULL).byte(0x11, 0x8E)
            .word(0x12, 100).word(0x14, 3000).word(0x16, 2100).byte(0x18, status).byte(0x19, 0x2B);
    };
    // Three sockets, the second with status 0, so two instances; the third sets family 0xFE, which
    // sends the reader to the word at 0x28.
    SmbiosBuilder()
        .add(4, 0x40, socket(0x41), {QStringLiteral("CPU1")})
        .add(4, 0x41, socket(0x00), {QStringLiteral("CPU2")})   // an empty socket
        .add(4, 0x42, socket(0x41).byte(0x06, 0xFE).word(0x28, 0x0118).byte(0x11, 0x02), {QStringLiteral("CPU3")})
        .writeTo(root);

    const qm::WmiClassData data = ReadWin32_Processor(root.sysRoot());
    ASSERT_EQ(data.instances.size(), 2);
    // Bit 7 of 0x8E marks the low seven bits as tenths of a volt, 14, and VoltageCaps stays NULL;
    // status 0x41 gives CpuStatus 1, upgrade 0x2B is 43, Family 179 is 0xB3 and ProcessorId is the
    // firmware's qword in hex.
    ExpectTexts(data.instances.at(0), {{"SocketDesignation", "CPU1"},
                                       {"Family", "179"},
                                       {"ProcessorId", "BFEBFBFF000406F1"},
                                       {"CurrentVoltage", "14"},   // 1.4 V
                                       {"VoltageCaps", "NULL"},
                                       {"ExtClock", "100"},
                                       {"UpgradeMethod", "43"},
                                       {"CpuStatus", "1"},
                                       {"MaxClockSpeed", "3000"}});   // cpufreq first
    // The populated CPU3 socket is the second instance: 0x0118 is 280, voltage 0x02 without bit 7
    // reads as VoltageCaps 2, and package 1's speed now comes from the firmware's 3000 instead of
    // the stanza's 2100.
    ExpectTexts(data.instances.at(1), {{"SocketDesignation", "CPU3"},
                                       {"Family", "280"},   // the second family field
                                       {"VoltageCaps", "2"},
                                       {"CurrentVoltage", "NULL"},
                                       {"MaxClockSpeed", "3000"}});   // the firmware's, no cpufreq
}

TEST(Win32Processor, WithoutTopologyAndOnOtherArchitectures)
{
    FakeHost host;
    // The machine name drives Architecture, 12 here.
    host->kernelInfo.machine = QStringLiteral("aarch64");
    FixtureRoot root;
    // Stanzas without vendor, model, physical id or topology, so all processors land in one
    // instance.
    root.write(QStringLiteral("/proc/cpuinfo"), "processor\t: 0\nBogoMIPS\t: 48.00\nFeatures\t: fp asimd\n\n"
                                                "processor\t: 1\nBogoMIPS\t: 48.00\nFeatures\t: fp asimd\n\n");
    const qm::WmiClassData data = ReadWin32_Processor(root.sysRoot());
    qmtest::ExpectWellFormed(data);
    ASSERT_EQ(data.instances.size(), 1);
    // Two processor stanzas give two logical processors; Caption and ProcessorId have no source
    // here and read NULL.
    ExpectTexts(data.instances.first(), {{"NumberOfLogicalProcessors", "2"},
                                         {"Architecture", "12"},
                                         {"Revision", "0"},   // always a number
                                         {"StatusInfo", "3"},
                                         {"PowerManagementSupported", "False"},
                                         {"Caption", "NULL"},
                                         {"ProcessorId", "NULL"}});
}
