#pragma once

// The rows of the all-computer general view: one row per computer node of the main tree, in
// tree order, with the computer's name, address, operating system, serial number and
// registered user, then one cell per shown hardware category summing up its devices.
//
// The rows are read set-based, so a load costs the same few statements however many computers
// there are: one that resolves the tree's addresses to computers, one for the computers, one
// for the operating systems and one per shown category, each over all computers. Each result is
// read row by row as the server sends it, and only the cells are kept, put together in memory.
// The result equals reading each computer on its own:
// - a node whose first word is no registered address (a group, "ALL PC") gives no row; an
//   address on two nodes gives two rows;
// - a category's records count in the order of their ids (the order they were stored);
// - joined cells are the trimmed values separated by " | "; an empty value leaves no trace
//   while the cell is still empty and a trailing " | " after a non-empty one;
// - Memory and Harddisk are totals (values that are no integer add nothing) formatted by
//   FormatByteSize; BIOS and Motherboard take the first record only (" " without one).

#include "core/categories.h"
#include "core/db/dbconnection.h"
#include "core/store/listrows.h"

#include <QStringList>
#include <array>

namespace qm {

using CategoryShowFlags = std::array<bool, InventoryCategoryCount>;

// The Show flags of InventoryCategories as they are now.
CategoryShowFlags CurrentCategoryShowFlags();

// The captions of the view's columns: "Key", "Computer", "IP", "Operation System",
// "Serial Number", "Register User", then the display names of the shown categories among BIOS,
// CPU, Memory, Harddisk, Logical Disk, DVD/CD-Rom, Floppy Drive, Tape Drive, Motherboard,
// Monitor, Display Card, Sound Card, Network Adapter and Modem, in that order.
QStringList AllGeneralCaptions(const CategoryShowFlags &show);

// The rows for the texts of the tree's nodes (the first node, "ALL PC", included: it is
// skipped like every text that names no computer). Throws DbError; nothing is returned then.
ListRows LoadAllGeneralRows(DbConnection &db, const QStringList &nodeTexts, const CategoryShowFlags &show);

// The statements a load runs for these nodes and flags, in the order it runs them (none for a
// tree of "ALL PC" alone).
QStringList AllGeneralStatements(DbConnection &db, const QStringList &nodeTexts, const CategoryShowFlags &show);

// The statement that finds, for each of the words, the first computer whose address equals it
// (under the column's collation, as "=" compares): rows of (n, id), id NULL where none does.
QString ResolveAddressesStatement(DbConnection &db, const QStringList &words);

} // namespace qm
