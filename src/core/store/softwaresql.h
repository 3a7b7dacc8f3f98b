#pragma once

// The software bookkeeping: table software_inventory (one row per product, that is per name
// and version, with its licences owned and its installed copies) and table
// computer_software_mapping (which computer has which product, in two generations: 1 for the
// latest software refresh, 0 for the one before). The software refresh of the all-software
// view does all its writing and counting through these operations.
//
// They follow the conventions of the computer SQL helpers (computersql.h): the connection the
// caller passes, one statement each; readers let their errors reach the caller, writers log
// "ERR : " and the error's text and return normally. Names and versions are compared with the
// server's text equality under the table's collation.

#include "core/db/dbconnection.h"

#include <QString>

namespace qm {

// ---- Reading operations -------------------------------------------------------------------

// Whether a product with that name and version exists.
bool SoftwareProductExists(DbConnection &connection, const QString &name, const QString &version);
// The __id of the first product with that name and version; 0 when there is none.
int GetSoftwareProductId(DbConnection &connection, const QString &name, const QString &version);
// The number of generation-1 mappings that point to a product with that name and version
// (duplicate product rows share one count).
int CountSoftwareInstallations(DbConnection &connection, const QString &name, const QString &version);

// ---- Writing operations -------------------------------------------------------------------

// Adds a product with no licences owned and the given used count.
void AddSoftwareInventoryRow(DbConnection &connection, const QString &name, const QString &version,
                             const QString &publisher, int usedCount);
// Sets the used count of every product to 0.
void ResetUsedLicenseCounts(DbConnection &connection);
// Sets the used count of every product row with that name and version.
void SetUsedLicenseCount(DbConnection &connection, const QString &name, const QString &version, int count);
// Adds a generation-1 mapping of a computer to a product.
void InsertComputerSoftwareMapping(DbConnection &connection, int computerId, int productId);
// Deletes every computer's mappings of one generation.
void DeleteSoftwareMappingsByGeneration(DbConnection &connection, int generation);
// Deletes one computer's mappings of one generation.
void DeleteComputerSoftwareMappings(DbConnection &connection, int computerId, int generation);
// Turns every mapping of the old generation into the new one.
void SwitchSoftwareMappingGeneration(DbConnection &connection, int newGeneration, int oldGeneration);

} // namespace qm
