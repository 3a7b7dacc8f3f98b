/*
 * Builds the benchmarks' databases over one server connection. CreateEmptyInventoryDatabase drops
 * zelvar_db and recreates it from the schema's tables, indexes and default schedules.
 * GenerateInventoryDatabase calls it first and then fills the database: groups, computers, and
 * each table listed in InventoryRows. Each fill is one INSERT ... SELECT over the server's
 * seq_1_to_N sequence tables, so no row crosses the connection. A software summary is added last
 * and counts from the installed-software rows just written.
 */
#include "dbgen.h"

#include "core/schema/schema.h"

#include <QStringList>

#include <algorithm>

namespace qmbench {

void CreateEmptyInventoryDatabase(qm::DbConnection &server)
{
    // Dropping first makes every run start empty. USE then sends the unqualified create statements
    // that follow into the new database.
    server.execute(QStringLiteral("DROP DATABASE IF EXISTS zelvar_db"));
    server.execute(QString::fromLatin1(qm::schema::CreateDatabaseStatement));
    server.execute(QStringLiteral("USE zelvar_db"));
    for (const qm::schema::Table &table : qm::schema::Tables())
        server.execute(table.createStatement());
    // Indexes come after all tables are created, since each index names an existing table.
    for (const qm::schema::Index &index : qm::schema::AllIndexes())
        server.execute(index.statement());
    for (const QString &statement : qm::schema::DefaultScheduleStatements())
        server.execute(statement);
}

namespace {

// One inventory table's rows: `perComputer` rows of each computer in each generation, the
// columns given as SQL expressions over c (the computer number) and n (the row number).
struct Rows
{
    const char *table;
    // A zero takes DbGenOptions::programs instead, so the software count can be set per run.
    int perComputer;
    // Lists the columns to fill. `values` must give one expression per column here, in the same
    // order.
    const char *columns;
    const char *values;
};

const Rows InventoryRows[] = {
    {"ci_operatingsystem", 1, "_Caption,_Version,_CSDVersion,_SerialNumber,_RegisteredUser,_PRIMARY",
     "'Debian GNU/Linux','12 (bookworm)','',CONCAT('SN-',c),CONCAT('user',c),1"},
    {"ci_bios", 1, "_Caption,_Name,_SMBIOSBIOSVersion,_Manufacturer", "'BIOS Date 01/02/23','Firmware','1.2.3','Maker'"},
    {"ci_processor", 2, "_Name,_L2CacheSize,_NumberOfCores",
     "CONCAT('Processor model ',1+c MOD 7,' @ 3.',n,'0GHz'),1024*n,8"},
    {"ci_physicalmemory", 4, "_BankLabel,_Capacity,_MemoryType,_Speed", "CONCAT('BANK ',n),4294967296,24,3200"},
    {"ci_diskdrive", 2, "_Name,_Caption,_Capabilities,_Size,_Model",
     "CONCAT('/dev/sd',CHAR(96+n)),CONCAT('Disk ',n),'3|4',500107862016*n,'SSD 500'"},
    {"ci_logicaldisk", 3, "_Name,_Size,_FreeSpace,_MediaType,_FileSystem",
     "CONCAT('/mnt/v',n),100000000000*n,40000000000,12,'ext4'"},
    {"ci_cdromdrive", 1, "_Name,_Drive,_Caption", "'DVD-RW','/dev/sr0','DVD-RW Drive'"},
    {"ci_baseboard", 1, "_Manufacturer,_Product,_SerialNumber", "'Board Maker','Board 9',CONCAT('BB',c)"},
    {"ci_desktopmonitor", 1, "_Name,_Caption,_PixelsPerXLogicalInch,_PixelsPerYLogicalInch",
     "'Monitor 24','Monitor 24',96,96"},
    {"ci_videocontroller", 1, "_Caption,_AdapterRAM", "'Graphics Adapter',268435456"},
    {"ci_sounddevice", 1, "_Caption", "'Audio Device'"},
    {"ci_networkadapter", 2, "_Name,_Description,_Availability,_NetConnectionStatus,_MACAddress",
     "CONCAT('eth',n-1),CONCAT('Ethernet Controller ',n),3,IF(n=1,2,0),CONCAT('00:16:3e:00:',LPAD(HEX(c MOD 256),2,'0'),':0',n)"},
    {"ci_installedsoftwares", 0, "_DisplayName,_DisplayVersion,_Publisher",
     "IF((c*31+n) MOD 97=0,CONCAT('Tool \"',(c*7+n*13) MOD 3000,'\" <&>'),CONCAT('package-',IF(n<=30,n,(c*7+n*13) MOD 3000))),"
     "CONCAT('1.',(c+n) MOD 5),'Debian'"},
    {"ci_process", 100, "_Name,_Caption,_CommandLine,_ProcessId",
     "CONCAT('process-',n),CONCAT('process-',n),CONCAT('/usr/bin/process-',n,' --daemon'),n"},
    {"ci_driver", 150, "_name", "CONCAT('module_',n)"},
};

} // namespace

void GenerateInventoryDatabase(qm::DbConnection &server, const DbGenOptions &options,
                               const std::function<void(const QString &)> &progress)
{
    // With no progress callback given, the reports are simply dropped.
    const auto tell = [&](const QString &line) {
        if (progress)
            progress(line);
    };
    CreateEmptyInventoryDatabase(server);
    const int n = options.computers;
    // A negative group count is treated as zero. The LPAD width is the digit count of `groups`, so
    // 12 groups are named 'Group 01' to 'Group 12'.
    const int groups = std::max(options.groups, 0);
    // The groups as the groups dialog saves them: a name, no details, active. Every third
    // computer belongs to one of them, the others to none.
    if (groups > 0)
        server.execute(QStringLiteral("INSERT INTO computer_group (__id,_name,_details,_status) "
                                      "SELECT seq,CONCAT('Group ',LPAD(seq,%2,'0')),'',1 FROM seq_1_to_%1")
                           .arg(groups)
                           .arg(QString::number(groups).size()));
    // The address is built from seq, so seq 300 gives 127.100.1.44. Every 20th computer gets
    // status 0. With 4 groups, computer 6 joins group 1+6%4=3, while computer 5 (not a multiple of
    // 3) gets 0.
    server.execute(QStringLiteral(
        "INSERT INTO computer (__id,_computer_group_id,_ip,_current_username,_computer_name,_method,_cpu_number,"
        "_physical_total_memory,_physical_used_slot,_physical_slot,_hd_number,_hd_space,_hd_freespace,_status) "
        "SELECT seq,%2,CONCAT('127.',100+seq DIV 65536,'.',(seq DIV 256) MOD 256,'.',seq MOD 256),"
        "CONCAT('user',seq),CONCAT('PC-',LPAD(seq,5,'0')),'tcp',2,17179869184,4,4,2,1500323586048,700000000000,"
        "IF(seq MOD 20=0,0,1) FROM seq_1_to_%1")
                       .arg(n)
                       .arg(groups > 0 ? QStringLiteral("IF(seq MOD 3=0,1+seq MOD %1,0)").arg(groups)
                                       : QStringLiteral("0")));
    tell(QStringLiteral("%1 computers, %2 groups").arg(n).arg(groups));
    for (const Rows &rows : InventoryRows) {
        // For example, ci_driver yields 150 rows per computer; 200 computers give 30000 rows per
        // generation.
        const int per = rows.perComputer ? rows.perComputer : options.programs;
        // _mostupdate holds the generation. With two or more generations an older copy (0) is
        // written before the current one (1); otherwise only the current one is written.
        for (int generation = options.generations >= 2 ? 0 : 1; generation <= 1; ++generation) {
            // The cross join of computers c and row numbers n produces one row per pair, with the
            // value expressions evaluated over c and n.
            server.execute(QStringLiteral("INSERT INTO %1 (_computer_id,_mostupdate,%2) SELECT c,%3,%4 FROM "
                                          "(SELECT a.seq AS c,b.seq AS n FROM seq_1_to_%5 a, seq_1_to_%6 b) t")
                               .arg(QLatin1String(rows.table), QLatin1String(rows.columns))
                               .arg(generation)
                               .arg(QLatin1String(rows.values))
                               .arg(n)
                               .arg(per));
        }
        tell(QStringLiteral("%1: %2 rows per computer").arg(QLatin1String(rows.table)).arg(per));
    }
    // Counts each distinct name, version and publisher among current rows only. An older
    // generation therefore does not inflate the license counts.
    server.execute(QStringLiteral(
        "INSERT INTO software_inventory (_DisplayName,_DisplayVersion,_Publisher,_no_of_used_license) "
        "SELECT _DisplayName,_DisplayVersion,_Publisher,COUNT(*) FROM ci_installedsoftwares WHERE _mostupdate=1 "
        "GROUP BY _DisplayName,_DisplayVersion,_Publisher"));
    tell(QStringLiteral("software products"));
}

} // namespace qmbench
