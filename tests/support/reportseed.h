#pragma once

// The inventory that the report tests render (tests/data/reports/seed.sql): four computers
// (one inactive, one whose latest scan lacks its operating system, BIOS and processors, one
// with HTML markup in its texts) and three software products.

#include "core/db/dbconnection.h"
#include "support/testdb.h"

namespace qmtest {

// Loads the seed into an open connection on zelvar_db with every table created.
void SeedReportDatabase(qm::DbConnection &connection);

// A database test on the seeded inventory, with the category records named.
class ReportDatabaseTest : public DatabaseTest
{
protected:
    void SetUp() override;
};

} // namespace qmtest
