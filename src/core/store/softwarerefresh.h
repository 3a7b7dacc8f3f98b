#pragma once

// The software refresh, set-based: the latest installed-software rows of all computers become
// products, computer-to-product mappings and used-licence counts in a handful of statements
// and one transaction, on the caller's connection.
//
// The end state is the one of walking the distinct (computer, name, version, publisher) rows
// of the latest scans one by one: the mappings of the refresh before last are deleted, those
// of the last refresh become generation 0; every name and version not yet among the products
// becomes a product (used count 0 until counted, its publisher the smallest one found with
// it); every distinct row maps its computer to the first product (lowest id) with its name and
// version; every product's used count is the number of generation-1 mappings to products of
// its name and version, 0 for the products found nowhere. Names and versions compare as the
// columns' "=" does (without regard to case); a NULL name, version or publisher counts as an
// empty text. Values are never put into statement text, so any name is stored and counted.
//
// A failure rolls everything back: the tables stay as they were before the refresh.
// For the refresh the session's in-memory temporary tables may grow to 256 MB (so that its
// grouping stays off the disk); the session's own limits come back afterwards.

#include "core/db/dbconnection.h"

#include <QStringList>

namespace qm {

// The statements of one refresh, in order (without the transaction around them).
QStringList SoftwareRefreshStatements();

// Runs them in one transaction. Throws DbError after rolling back.
void RebuildSoftwareInventorySetBased(DbConnection &db);

} // namespace qm
