#pragma once

// The inventories the store benchmarks write: a fixed fixture of rows spread over the 33
// inventory tables as on a real computer, and the same rows as an agent's inventory document.

#include "collect/inventory/inventoryrowstatement.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace qmbench {

// One row of the fixture: its table's statement and the value text of each column.
struct FixtureRow
{
    const qm::InventoryRowStatement *statement;
    QStringList values;
};

// The r-th row of a table: a few texts that tell the row apart, numbers in the other columns.
FixtureRow MakeFixtureRow(const qm::InventoryRowStatement &statement, int r);

// `rows` rows over the 33 tables, a few tables holding most of them as on a real computer
// (software, processes, drivers, updates), every value of a plausible length.
std::vector<FixtureRow> MakeFixture(int rows);

// The fixture as an inventory document: the Computer element, then one record element per
// row, its children named after the columns' properties.
QByteArray FixtureDocument(const std::vector<FixtureRow> &fixture);

} // namespace qmbench
