/*
 * Loads the report tests' inventory: comment lines are removed from the seed script, which is then
 * run statement by statement after the program itself has created zelvar_db.
 */
#include "support/reportseed.h"

#include "core/categories.h"
#include "support/testsupport.h"

#include <QRegularExpression>

namespace qmtest {

void SeedReportDatabase(qm::DbConnection &connection)
{
    QString seed = ReadTextFile(QStringLiteral(QUILLMARK_TEST_DATA_DIR "/reports/seed.sql"));
    seed.remove(QRegularExpression(QStringLiteral("^--[^\n]*\n"), QRegularExpression::MultilineOption));
    // The script is split only where a semicolon ends a line, so a semicolon inside a line stays
    // in its statement.
    for (const QString &statement : seed.split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
        if (!statement.trimmed().isEmpty())
            connection.execute(statement);
    }
}

void ReportDatabaseTest::SetUp()
{
    DatabaseTest::SetUp();
    createInventoryDatabase();
    qm::AssignInventoryCategoryNames();
    SeedReportDatabase(mainConnection());
}

} // namespace qmtest
