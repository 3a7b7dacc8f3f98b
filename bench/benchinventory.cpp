/*
 * Builds the store benchmarks' fixture. MakeFixture chooses the table of each row, and
 * MakeFixtureRow fills that row's columns according to each column's value rule. FixtureDocument
 * turns the rows into a document with one Computer element and one numbered record per row.
 */
#include "benchinventory.h"

#include "collect/inventory/inventorydocument.h"
#include "collect/inventory/inventorysections.h"

#include "collect/inventory/inventoryfixture.h"

#include <QHash>

namespace qmbench {

FixtureRow MakeFixtureRow(const qm::InventoryRowStatement &statement, int r)
{
    QStringList values;
    // As in a real answer, a few texts per row and most other columns empty or short numbers.
    for (qsizetype c = 0; c < statement.columns().size(); ++c) {
        // Only the first six columns get a text that is distinct per row; later text columns stay
        // empty. Other columns get (r*31+c)%1000, so r=2, c=7 gives 69.
        const qm::InventoryValueRule rule = statement.columns()[c].rule;
        if (rule == qm::InventoryValueRule::Text || rule == qm::InventoryValueRule::LimitedText)
            values.append(c < 6 ? QStringLiteral("Value %1 'of' column %2").arg(r).arg(c) : QString());
        else
            values.append(QString::number((r * 31 + c) % 1000));
    }
    return {&statement, values};
}

std::vector<FixtureRow> MakeFixture(int rows)
{
    const QStringList tables = qm::InventoryTableList(true);
    const QStringList heavy = {QStringLiteral("ci_installedsoftwares"), QStringLiteral("ci_process"),
                               QStringLiteral("ci_driver"), QStringLiteral("ci_installedpacks")};
    std::vector<FixtureRow> fixture;
    // Rows are counted, not turns. A table with no statement is skipped, so r can run past `rows`.
    // For example, r=3 takes heavy[1] (ci_process) and r=4 takes tables[2].
    for (int r = 0; int(fixture.size()) < rows; ++r) {
        // Every other row goes to a heavy table, the rest round the whole list.
        const QString table = r % 2 ? heavy[(r / 2) % heavy.size()] : tables[(r / 2) % tables.size()];
        if (const qm::InventoryRowStatement *statement = qm::InventoryRowStatement::ForTable(table))
            fixture.push_back(MakeFixtureRow(*statement, r));
    }
    return fixture;
}

QByteArray FixtureDocument(const std::vector<FixtureRow> &fixture)
{
    qm::InventoryDocument document;
    document.addComputer(agenttest::FixtureSummary(QStringLiteral("BENCHPC")), QStringLiteral("127.0.0.1"));
    QHash<QString, QString> recordNames;
    for (const qm::InventorySection &section : qm::InventorySections())
        recordNames.insert(section.table, section.recordName);
    QHash<QString, int> numbers;
    for (const FixtureRow &row : fixture) {
        const QString &table = row.statement->table();
        // Records are numbered from 1 within each table, whatever order the tables arrive in.
        QDomElement record = document.addRecord(recordNames.value(table), ++numbers[table]);
        const auto &columns = row.statement->columns();
        for (qsizetype c = 0; c < columns.size(); ++c)
            document.addChild(record, columns[c].property, row.values.value(c));
    }
    return document.toByteArray();
}

} // namespace qmbench
