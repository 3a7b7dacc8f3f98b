#pragma once

// A generator of test databases: zelvar_db created from the program's own schema description
// and filled with N computers of realistic inventories, for the benchmarks.
//
// The computers are agent computers on loopback addresses (127.100.0.1, 127.100.0.2, ...), so
// that a program started over a generated database, whose start-up pass scans every active
// computer, never reaches a network.
//
// The computers are those of `groups` active groups ("Group 01", "Group 02", ...), every third
// computer in one, the rest in none, so that each shows in the main window's tree.
//
// Per computer: one operating system, one BIOS, 2 processors, 4 memory modules, 2 disks,
// 3 local logical disks, 1 DVD drive, 1 motherboard, 1 monitor, 1 display card, 1 sound card,
// 2 network adapters (one connected), `programs` installed programs drawn from a pool of
// products (a few with quotes, ampersands and angle brackets in their names), 100 processes and
// 150 drivers; every row in both generations (the latest scan and the one before) unless
// `generations` is 1; one computer in twenty inactive; the software products of the latest scan
// in software_inventory. The rows are made by the server from number sequences, so 10,000
// computers take about a minute.

#include "core/db/dbconnection.h"

#include <QString>
#include <functional>

namespace qmbench {

struct DbGenOptions
{
    int computers = 10000;
    int generations = 2;
    int programs = 100;
    unsigned int seed = 1;
    int groups = 10;
};

// Drops zelvar_db, creates it with every table and index of the schema description (and the
// default schedule), then fills it. Throws qm::DbError.
void GenerateInventoryDatabase(qm::DbConnection &server, const DbGenOptions &options,
                               const std::function<void(const QString &)> &progress = {});

// Only the first part: zelvar_db dropped and created empty from the schema description.
void CreateEmptyInventoryDatabase(qm::DbConnection &server);

} // namespace qmbench
