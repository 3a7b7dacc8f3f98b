#pragma once

// A small inventory for the view tests, on zelvar_db as the program created it. Computers, in
// id order:
//   1 "10.0.0.1" PC-A: fully scanned, both generations; three processors (one with an empty
//     name), memory modules of excluded and counted types, a disk without size, a removable
//     logical disk, an adapter that is not connected, two BIOS records, markup in a card name.
//   2 "10.0.0.2" PC-B: registered, never scanned, inactive.
//   3 "10.0.0.3" PC-C: in the group "Office"; its latest scan wrote no BIOS row while the scan
//     before it did; a processor name with double quotes.
//   4 "10.0.0.4" a name with a comma and quotes; an operating system with a 4-byte character.
// The tree texts of SeedTreeTexts() name them as the main window's tree would, with a group
// node, an unknown address, a repeated address and an address carrying a quote.

#include "support/testdb.h"

#include <QStringList>

namespace qmtest {

inline void SeedViewDatabase(TestDb &db)
{
    const char *const statements[] = {
        "INSERT INTO zelvar_db.computer_group (_name,_details,_status) VALUES (\"Office\",\"\",1)",
        "INSERT INTO zelvar_db.computer (_computer_group_id,_ip,_computer_name,_method,_cpu_number,"
        "_physical_total_memory,_physical_used_slot,_physical_slot,_hd_number,_hd_space,_hd_freespace,_status) VALUES "
        "(0,\"10.0.0.1\",\"PC-A\",\"tcp\",3,5368709120,3,4,2,80000000000,10737418240,1),"
        "(0,\"10.0.0.2\",\"PC-B\",\"tcp\",0,0,0,0,0,0,0,0),"
        "(1,\"10.0.0.3\",\"PC-C\",\"wmi\",1,1073741824,1,2,1,21474836480,1073741824,1),"
        "(0,\"10.0.0.4\",\"Comma, Inc \\\"PC\\\"\",\"tcp\",1,536870912,1,1,1,10737418240,0,1)",
        "INSERT INTO zelvar_db.ci_operatingsystem (_computer_id,_Caption,_Version,_SerialNumber,_RegisteredUser,"
        "_mostupdate) VALUES (1,\"OLD\",\"x\",\"SN-OLD\",\"old\",0),"
        "(1,\"Windows XP Professional\",\"5.1.2600\",\"SN-A\",\"alice\",1),"
        "(3,\"Windows 7\",\"6.1\",\"SN-C\",\"carol\",1),"
        "(4,\"Notes \xF0\x9D\x84\x9E OS\",\"1\",\"SN-D\",\"dave\",1)",
        "INSERT INTO zelvar_db.ci_bios (_computer_id,_Caption,_SMBIOSBIOSVersion,_Name,_mostupdate) VALUES "
        "(1,\"Award BIOS\",\" v1.2 \",\"Award Modular\",1),(1,\"Shadow\",\"v9\",\"Award Modular\",1),"
        "(3,\"Old BIOS\",\"v0\",\"Old BIOS\",0),(4,\"Marten\",\"A12\",\"Marten BIOS\",1)",
        "INSERT INTO zelvar_db.ci_processor (_computer_id,_Name,_mostupdate) VALUES "
        "(1,\"Old CPU\",0),(1,\" Aldane Quadra X4 \",1),(1,\"\",1),(1,\"Aldane Duo\",1),"
        "(3,\"Borel \\\"Q\\\" 8-Core\",1),(4,\"Aldane Duo\",1)",
        "INSERT INTO zelvar_db.ci_physicalmemory (_computer_id,_Capacity,_MemoryType,_mostupdate) VALUES "
        "(1,17179869184,21,0),(1,1073741824,21,1),(1,2147483648,11,1),(1,4294967296,0,1),(1,8589934592,12,1),"
        "(1,1073741824,14,1),(3,4294967296,21,1)",
        "INSERT INTO zelvar_db.ci_diskdrive (_computer_id,_Size,_mostupdate) VALUES "
        "(1,80000000000,1),(1,NULL,1),(1,5000,0)",
        "INSERT INTO zelvar_db.ci_logicaldisk (_computer_id,_Name,_Size,_MediaType,_mostupdate) VALUES "
        "(1,\"C:\",10737418240,12,1),(1,\"E:\",1000,11,1),(1,\"D:\",NULL,12,1)",
        "INSERT INTO zelvar_db.ci_cdromdrive (_computer_id,_Caption,_mostupdate) VALUES (1,\" DVD-RW \",1)",
        "INSERT INTO zelvar_db.ci_baseboard (_computer_id,_Manufacturer,_Product,_mostupdate) VALUES "
        "(1,\" Harrow \",\" MB-700 \",1)",
        "INSERT INTO zelvar_db.ci_desktopmonitor (_computer_id,_Caption,_mostupdate) VALUES "
        "(1,\"Plug and Play Monitor\",1)",
        "INSERT INTO zelvar_db.ci_videocontroller (_computer_id,_Caption,_mostupdate) VALUES "
        "(1,\"AT&T <x> Graphics\",1)",
        "INSERT INTO zelvar_db.ci_sounddevice (_computer_id,_Caption,_mostupdate) VALUES (1,\"Fennel Audio\",1)",
        "INSERT INTO zelvar_db.ci_networkadapter (_computer_id,_Description,_NetConnectionStatus,_mostupdate) VALUES "
        "(1,\"Gigabit\",2,1),(1,\"Wireless\",0,1)",
    };
    for (const char *statement : statements)
        db.exec(QString::fromUtf8(statement));
}

inline QStringList SeedTreeTexts()
{
    return {QStringLiteral("ALL PC"),
            QStringLiteral("Office"),
            QStringLiteral("10.0.0.3 [Active]"),
            QStringLiteral("10.0.0.1 localhost [Success]"),
            QStringLiteral("10.0.0.2 [Inactive]"),
            QStringLiteral("10.0.0.9 [Active]"),
            QStringLiteral("10.0.0.1 [Fail]"),
            QStringLiteral("10.0.0.4 [Active]"),
            QStringLiteral("10.0.0.1\" OR \"1\"=\"1 [Active]")};
}

} // namespace qmtest
