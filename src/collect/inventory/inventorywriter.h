#pragma once

// InventoryWriter stores one parsed inventory document for an existing computer row, through
// the inventory store (one transaction, under the computer's lock):
//   1. the computer's generations of all 33 inventory tables are turned over;
//   2. each direct child of the document element is handled by its exact name: "Computer"
//      updates the computer row (name, user, seven summary counts), each of the 33 record
//      element names inserts one row into its table with the row statement the scans build;
//      anything else (other names, comments, text) is passed over;
//   3. an Installed_Software record is skipped when the computer's new generation already
//      holds it (InstalledSoftwareExists, answered from the rows the walk has written:
//      InstalledSoftwareCheck);
//   4. the store is committed.
// Each element's handling runs in a guard of its own: an element whose values cannot be read
// or whose statement the server refuses is lost alone and reported nowhere. A failure of the
// store itself (the transaction cannot start or commit, the connection was lost) raises
// DbError, and the computer's previous generations stand; so does a stop request of the pool,
// which ends the walk between two elements.

#include <QDomDocument>
#include <QString>
#include <QStringView>

namespace qm {

class DbQuery;
class InventoryStore;

// Where the duplicate test of Installed_Software records is answered: from the rows written
// (the writer's way), or by the server for every record (InstalledSoftwareExists alone).
enum class SoftwareCheckSource { Memory, Server };

// The query's connection must be open.
void InventoryWriter(const QDomDocument &document, int computerId, DbQuery &query,
                     SoftwareCheckSource softwareCheck = SoftwareCheckSource::Memory);
// The same for an inventory file, read once and element by element (ReadInventoryElements), so
// that a file of any size takes a bounded amount of memory: on a thread of its own while the
// store waits for the server (InventoryReadAhead) when no other store reads ahead, else in hand
// between the statements. A file that turns out not to be well-formed XML
// raises std::runtime_error and stores nothing; check it first (CheckInventoryFile) to know
// before anything is written.
void InventoryWriter(const QString &path, int computerId, DbQuery &query,
                     SoftwareCheckSource softwareCheck = SoftwareCheckSource::Memory);

// Whether the writer stores an element of that name (Computer and the 33 record names).
bool IsInventoryElementName(QStringView name);

// Whether the computer's new generation already holds this software (name and version are
// trimmed of characters of codes 0 to 32 first; the server compares them by the column's
// collation):
// - without a version: whether a current row has the name;
// - with one: whether a current row has the name and that version; else, when a current row
//   has the name and no version, that row takes the version and the answer is true;
// - a query that fails gives false.
bool InstalledSoftwareExists(InventoryStore &store, const QString &name, const QString &version);

} // namespace qm
