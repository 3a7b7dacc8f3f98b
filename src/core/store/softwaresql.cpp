/*
 * Runs one statement per call over software_inventory and computer_software_mapping. The calls
 * look up a product by name and version, insert a product or a mapping, and write used counts and
 * mapping generations (_mostupdate). Texts go through SqlText and numbers through QString::number;
 * reads go through CoreSelect and writes through ExecuteCoreWrite. Lookups and count updates match
 * on name and version only, so every product with that pair is matched.
 */
#include "core/store/softwaresql.h"

#include "core/store/computersql.h"

namespace qm {

namespace {

// " and _DisplayVersion=" or " AND _DisplayVersion=": the statements spell it both ways.
QString NameAndVersion(const DbConnection &connection, const QString &name, const char *andVersion,
                       const QString &version)
{
    // The result is SqlText(name), then the literal text, then SqlText(version); it is appended
    // directly after a "_DisplayName=".
    return SqlText(connection, name) + QLatin1String(andVersion) + SqlText(connection, version);
}

} // namespace

bool SoftwareProductExists(DbConnection &connection, const QString &name, const QString &version)
{
    const CoreSelect row(connection,
                         QStringLiteral("Select count(*) as numOfRecord from software_inventory where _DisplayName=")
                             + NameAndVersion(connection, name, " and _DisplayVersion=", version));
    // count(*) yields a row even when nothing matches, and then it reads 0, which gives false.
    return row.integer(QStringLiteral("numOfRecord")) > 0;
}

int GetSoftwareProductId(DbConnection &connection, const QString &name, const QString &version)
{
    // The statement has no ORDER BY, so when several products share the name and version, the
    // server decides which __id comes first.
    const CoreSelect row(connection, QStringLiteral("SELECT __id FROM software_inventory  WHERE _DisplayName=")
                                         + NameAndVersion(connection, name, " and _DisplayVersion=", version));
    // The 64-bit id is narrowed to int.
    return int(row.integer(QStringLiteral("__id")));
}

int CountSoftwareInstallations(DbConnection &connection, const QString &name, const QString &version)
{
    // Counts only mappings of generation 1, over all products that share the name and version.
    const CoreSelect row(connection,
                         QStringLiteral("SELECT count(*) AS numOfRecord FROM software_inventory,computer_software_mapping  "
                                        "WHERE software_inventory.__id=computer_software_mapping._software_inventory_id "
                                        "AND computer_software_mapping._mostupdate=1 AND _DisplayName=")
                             + NameAndVersion(connection, name, " and _DisplayVersion=", version));
    return int(row.integer(QStringLiteral("numOfRecord")));
}

void AddSoftwareInventoryRow(DbConnection &connection, const QString &name, const QString &version,
                             const QString &publisher, int usedCount)
{
    // The used count is written as given; the available count is left to the table.
    ExecuteCoreWrite(connection,
                     QStringLiteral("insert into software_inventory (_DisplayName,_DisplayVersion,_Publisher,"
                                    "_no_of_used_license) values (")
                         + SqlText(connection, name) + QLatin1Char(',') + SqlText(connection, version)
                         + QLatin1Char(',') + SqlText(connection, publisher) + QLatin1Char(',')
                         + QString::number(usedCount) + QLatin1Char(')'));
}

void ResetUsedLicenseCounts(DbConnection &connection)
{
    // Resets every product, including products no longer installed anywhere.
    ExecuteCoreWrite(connection, QStringLiteral("UPDATE software_inventory SET _no_of_used_license=0"));
}

void SetUsedLicenseCount(DbConnection &connection, const QString &name, const QString &version, int count)
{
    // Sets the same count on every product with that name and version, not on one id.
    ExecuteCoreWrite(connection, QStringLiteral("UPDATE software_inventory SET _no_of_used_license=")
                                     + QString::number(count) + QStringLiteral(" WHERE _DisplayName=")
                                     + NameAndVersion(connection, name, " AND _DisplayVersion=", version));
}

void InsertComputerSoftwareMapping(DbConnection &connection, int computerId, int productId)
{
    // Only the two ids are written; _mostupdate is left to the table.
    ExecuteCoreWrite(connection,
                     QStringLiteral("insert into computer_software_mapping (_computer_id,_software_inventory_id) values (")
                         + QString::number(computerId) + QLatin1Char(',') + QString::number(productId)
                         + QLatin1Char(')'));
}

void DeleteSoftwareMappingsByGeneration(DbConnection &connection, int generation)
{
    // Removes that generation for all computers; generation 0 removes the mappings demoted by the
    // last switch.
    ExecuteCoreWrite(connection, QStringLiteral("delete from computer_software_mapping where _mostupdate=")
                                     + QString::number(generation));
}

void DeleteComputerSoftwareMappings(DbConnection &connection, int computerId, int generation)
{
    // Limited to one computer, so the mappings of other computers of that generation remain.
    ExecuteCoreWrite(connection, QStringLiteral("delete from computer_software_mapping where _computer_id=")
                                     + QString::number(computerId) + QStringLiteral(" and _mostupdate=")
                                     + QString::number(generation));
}

void SwitchSoftwareMappingGeneration(DbConnection &connection, int newGeneration, int oldGeneration)
{
    // Moves every mapping of oldGeneration to newGeneration. After (0, 1) the rows already at 0
    // and the demoted ones are indistinguishable, so a later delete of generation 0 removes both.
    ExecuteCoreWrite(connection, QStringLiteral("update computer_software_mapping set _mostupdate=")
                                     + QString::number(newGeneration) + QStringLiteral(" where _mostupdate=")
                                     + QString::number(oldGeneration));
}

} // namespace qm
