#include "core/store/softwaresql.h"

#include "core/store/computersql.h"

namespace qm {

namespace {

// " and _DisplayVersion=" or " AND _DisplayVersion=": the statements spell it both ways.
QString NameAndVersion(const QString &name, const char *andVersion, const QString &version)
{
    return SqlText(name) + QLatin1String(andVersion) + SqlText(version);
}

} // namespace

bool SoftwareProductExists(const QString &name, const QString &version)
{
    const CoreSelect row(QStringLiteral("Select count(*) as numOfRecord from software_inventory where _DisplayName=")
                         + NameAndVersion(name, " and _DisplayVersion=", version));
    return row.integer(QStringLiteral("numOfRecord")) > 0;
}

int GetSoftwareProductId(const QString &name, const QString &version)
{
    const CoreSelect row(QStringLiteral("SELECT __id FROM software_inventory  WHERE _DisplayName=")
                         + NameAndVersion(name, " and _DisplayVersion=", version));
    return int(row.integer(QStringLiteral("__id")));
}

int CountSoftwareInstallations(const QString &name, const QString &version)
{
    const CoreSelect row(QStringLiteral("SELECT count(*) AS numOfRecord FROM software_inventory,computer_software_mapping  "
                                        "WHERE software_inventory.__id=computer_software_mapping._software_inventory_id "
                                        "AND computer_software_mapping._mostupdate=1 AND _DisplayName=")
                         + NameAndVersion(name, " and _DisplayVersion=", version));
    return int(row.integer(QStringLiteral("numOfRecord")));
}

void AddSoftwareInventoryRow(const QString &name, const QString &version, const QString &publisher, int usedCount)
{
    ExecuteCoreWrite(QStringLiteral("insert into software_inventory (_DisplayName,_DisplayVersion,_Publisher,"
                                    "_no_of_used_license) values (")
                     + SqlText(name) + QLatin1Char(',') + SqlText(version) + QLatin1Char(',') + SqlText(publisher)
                     + QLatin1Char(',') + QString::number(usedCount) + QLatin1Char(')'));
}

void ResetUsedLicenseCounts()
{
    ExecuteCoreWrite(QStringLiteral("UPDATE software_inventory SET _no_of_used_license=0"));
}

void SetUsedLicenseCount(const QString &name, const QString &version, int count)
{
    ExecuteCoreWrite(QStringLiteral("UPDATE software_inventory SET _no_of_used_license=") + QString::number(count)
                     + QStringLiteral(" WHERE _DisplayName=") + NameAndVersion(name, " AND _DisplayVersion=", version));
}

void InsertComputerSoftwareMapping(int computerId, int productId)
{
    ExecuteCoreWrite(QStringLiteral("insert into computer_software_mapping (_computer_id,_software_inventory_id) values (")
                     + QString::number(computerId) + QLatin1Char(',') + QString::number(productId) + QLatin1Char(')'));
}

void DeleteSoftwareMappingsByGeneration(int generation)
{
    ExecuteCoreWrite(QStringLiteral("delete from computer_software_mapping where _mostupdate=") + QString::number(generation));
}

void DeleteComputerSoftwareMappings(int computerId, int generation)
{
    ExecuteCoreWrite(QStringLiteral("delete from computer_software_mapping where _computer_id=") + QString::number(computerId)
                     + QStringLiteral(" and _mostupdate=") + QString::number(generation));
}

void SwitchSoftwareMappingGeneration(int newGeneration, int oldGeneration)
{
    ExecuteCoreWrite(QStringLiteral("update computer_software_mapping set _mostupdate=") + QString::number(newGeneration)
                     + QStringLiteral(" where _mostupdate=") + QString::number(oldGeneration));
}

} // namespace qm
