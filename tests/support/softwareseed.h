#pragma once

// The software of the view seed's computers (viewseed.h), for the software view tests:
//   1 "10.0.0.1": its current operating-system row filled (decoded codes, CIM date-times of
//     2023-01-15 12:34:56, sizes in kilobytes, the service pack in CSDVersion); three current
//     products (two alike, one without version) and one of the scan before; one pack; two
//     processes; two drivers.
//   3 "10.0.0.3": one product, no pack, no process, no driver.

#include "support/testdb.h"

namespace qmtest {

inline void SeedSoftwareRows(TestDb &db)
{
    const char *const statements[] = {
        "UPDATE zelvar_db.ci_operatingsystem SET _CSDVersion=\" Service Pack 3 \",_BuildNumber=\"2600\","
        "_DataExecutionPrevention_Available=1,_DataExecutionPrevention_SupportPolicy=2,_OSType=18,"
        "_ProductType=1,_OSLanguage=1033,_PRIMARY=1,_ForegroundApplicationBoost=99,"
        "_InstallDate=\"20230115123456.000000+060\",_LastBootUpTime=\"20230115123456.000000+060\","
        "_LocalDateTime=\"20230115123456.500000+060\",_FreePhysicalMemory=1048576,_FreeSpaceInPagingFiles=0,"
        "_FreeVirtualMemory=2,_MaxProcessMemorySize=3,_SizeStoredInPagingFiles=4,_TotalSwapSpaceSize=5,"
        "_TotalVirtualMemorySize=6,_TotalVisibleMemorySize=7,_WindowsDirectory=\"C:\\\\WINDOWS\" "
        "WHERE _computer_id=1 AND _mostupdate=1",
        "INSERT INTO zelvar_db.ci_installedsoftwares (_computer_id,_DisplayName,_DisplayVersion,_Publisher,_mostupdate) "
        "VALUES (1,\"Old Editor\",\"0.9\",\"Old\",0),(1,\"Office Suite\",\"2.0\",\"Quire Ltd\",1),"
        "(1,\"Zeta Tool\",\"\",\"Zeta\",1),(1,\"Office Suite\",\"2.0\",\"Quire Ltd\",1),"
        "(3,\"Viewer \",\" 1 \",NULL,1)",
        "INSERT INTO zelvar_db.ci_installedpacks (_computer_id,_DisplayName,_DisplayVersion,_Publisher,_mostupdate) "
        "VALUES (1,\"Security Update KB100\",\"1\",\"Quire Ltd\",1)",
        "INSERT INTO zelvar_db.ci_process (_computer_id,_Caption,_CommandLine,_ProcessId,_ThreadCount,_mostupdate) "
        "VALUES (1,\"init\",\"/sbin/init splash\",1,1,1),(1,\" bash \",NULL,4242,1,1)",
        "INSERT INTO zelvar_db.ci_driver (_computer_id,_name,_mostupdate) VALUES (1,\"ext4\",1),(1,\"e1000e\",1),"
        "(1,\"gone\",0)",
    };
    for (const char *statement : statements)
        db.exec(QString::fromUtf8(statement));
}

} // namespace qmtest
