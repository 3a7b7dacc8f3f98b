// Reading a result row by row against the test server.

#include "core/db/dbconnection.h"
#include "support/testdb.h"

#include <QStringList>
#include <stdexcept>

using namespace qm;
using qmtest::TestDbSettings;

TEST(DbStreamRows, HandsEveryRowOverAndLeavesTheConnectionUsable)
{
    DbConnection connection;
    connection.open(TestDbSettings(QStringLiteral("mysql")));
    const quint64 before = connection.statementCount();
    QStringList seen;
    connection.streamRows(QStringLiteral("SELECT seq AS N, IF(seq=2,NULL,'x') AS V FROM seq_1_to_3"),
                          [&](const DbRow &row) {
                              EXPECT_EQ(row.columnIndex(QStringLiteral("v")), 1);
                              seen.append(row.value(0) + (row.isNull(1) ? QStringLiteral("=null") : QLatin1String("=") + row.value(1)));
                          });
    EXPECT_EQ(seen, (QStringList{"1=x", "2=null", "3=x"}));

    // A visitor that stops early: the rest of the result is dropped and the next statement runs.
    int visited = 0;
    EXPECT_THROW(connection.streamRows(QStringLiteral("SELECT seq FROM seq_1_to_100000"),
                                       [&](const DbRow &) {
                                           if (++visited == 10)
                                               throw std::runtime_error("enough");
                                       }),
                 std::runtime_error);
    EXPECT_EQ(connection.query(QStringLiteral("SELECT 42 AS a")).value(QStringLiteral("a")), QStringLiteral("42"));

    // A failing statement is a DbError; a statement without rows gives none.
    EXPECT_THROW(connection.streamRows(QStringLiteral("SELECT * FROM no_such_db.no_such_table"), [](const DbRow &) {}),
                 DbError);
    int rows = 0;
    connection.streamRows(QStringLiteral("DO 1"), [&](const DbRow &) { ++rows; });
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(connection.statementCount() - before, 5u);
}
