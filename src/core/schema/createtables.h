#pragma once

// Creating the tables of zelvar_db on the main connection (DUZuvaduRezodez.SQLConnection):
// every missing table with its indexes, the default schedule of a new scheduling table, and
// the two upgrades of older databases. There is no version table: what is missing is asked of
// the server every time.

#include <QString>

namespace qm {

// The kinds of schema statement; each reports its own message when it fails.
inline constexpr int SchemaKindDatabase = 0;   // ERR00104
inline constexpr int SchemaKindTable = 1;      // ERR00105 [name]
inline constexpr int SchemaKindIndex = 2;      // ERR00106 [name]
inline constexpr int SchemaKindRows = 3;       // ERR00107 [name] (also any other value)

// Kind 1: whether the current database has a table of that name; any other kind: whether the
// server has a database of that name. Names are compared case-sensitively. False, silently,
// when the server cannot be asked.
bool DatabaseObjectExists(const QString &name, int kind);

// Runs one statement that returns no rows. On failure: an error box with the kind's message
// (name in place of "%s"), " : " and the server's message; the message alone logged at ERROR;
// the program asked to end. Returns normally either way, so the caller's sequence goes on.
void ExecuteSchemaStatement(const QString &statement, const QString &name, int kind);
// The report of a schema failure: the box with the message, " : " and the failure's own
// message, the message alone logged at ERROR, and the request to end.
void ReportSchemaFailure(const QString &message, const QString &failure);

// Creates every missing table in creation order with its indexes (and, for a new scheduling
// table, its 24 default rows), then applies the two upgrades. Does nothing when the main
// connection is not open; it must be open on zelvar_db.
void CreateDatabaseTables();

// Whether ci_process._CommandLine must be changed to TEXT (its type reads other than "TEXT").
bool ProcessCommandLineNeedsText();
// Whether computer lacks the column _computer_group_id.
bool ComputerGroupColumnMissing();

} // namespace qm
