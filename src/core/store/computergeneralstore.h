#pragma once

// The rows of the one-computer general view: heading rows (a label as caption, no value) each
// followed by its value rows (an empty caption and the value as the one sub item). First the
// computer's name and address, its operating system, serial number and registered user, then
// one block per shown category of the view, each with a value row per record of the latest scan
// (BIOS, Memory and Harddisk exactly one). An unknown address reads as computer 0: empty name
// and address, " " for the operating system and BIOS, "0M" memory, "0" disk, headings without
// values elsewhere.

#include "core/db/dbconnection.h"
#include "core/store/allgeneralstore.h"
#include "core/store/listrows.h"

namespace qm {

// Reads the rows into `rows` (cleared first, once the computer's row has been read). Throws
// DbError; the rows read before the failure stay in `rows`.
void LoadComputerGeneralRows(DbConnection &db, const QString &address, const CategoryShowFlags &show, ListRows &rows);

} // namespace qm
