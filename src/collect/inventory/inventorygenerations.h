#pragma once

// The turnover of one computer's inventory generations: generation 1 (the latest scan)
// becomes generation 0 and the generation 0 before it is deleted, so that the rows inserted
// afterwards, which take the column default 1 of _mostupdate, are the computer's latest scan.

#include <QStringList>

namespace qm {

class DbQuery;

// For each table in list order "delete from <table> where _computer_id=<id> and
// _mostupdate=0", then for each table in list order "update <table> set _mostupdate=0 where
// _computer_id=<id> and _mostupdate=1". Each statement runs alone through the query; a
// refused one is skipped without a trace, a lost connection is thrown on (DbError). The table
// names must be the program's own.
void RotateInventoryGenerations(int computerId, const QStringList &tables, DbQuery &query);

} // namespace qm
