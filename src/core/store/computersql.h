#pragma once

// The small SQL operations on table computer, the id look-ups on any table, and the removal of
// one generation of a computer's inventory. They run on the connection the caller passes (the
// main thread passes its main connection), one statement at a time:
// - a reading operation runs its statement on a query of its own, reads the first row by
//   column name (no row reads as 0 or an empty text) and closes the query; its errors reach
//   the caller as DbError, except FindIdByField's;
// - a writing operation runs its statement; its errors are logged as "ERR : " and the error's
//   text at ERROR, and it returns normally.
//
// Every text value is written through the connection's quoting (between double quotes,
// escaped), so no value can end its text and change a statement; numbers are typed. Table and
// column names come from the program's code and are checked against the schema description:
// an unknown one never reaches the server.
//
// A WMI namespace is passed as it is ("root\CIMV2"): the quoting writes its backslash so that
// the server stores one. It must not be passed through DoubleBackslashes first.
//
// The WMI password is stored encrypted (secretstore.h): the insert operations encrypt it, and
// GetComputerCredentials returns it decrypted.

#include "core/db/dbquery.h"
#include "core/store/computerrow.h"

#include <QString>

namespace qm {

// The log text of a failed core write: this prefix and the error's text.
inline constexpr char CoreSqlErrorPrefix[] = "ERR : ";

// ---- The conventions shared by the core SQL operations ----------------------------------

// A text value for a statement on that connection: between double quotes, escaped.
QString SqlText(const DbConnection &connection, const QString &value);

// Runs a statement on a query of its own over the connection and closes it again when it goes.
class CoreSelect
{
public:
    CoreSelect(DbConnection &connection, const QString &statement);   // throws DbError
    ~CoreSelect();
    CoreSelect(const CoreSelect &) = delete;
    CoreSelect &operator=(const CoreSelect &) = delete;

    bool hasRow() const { return !m_query.eof(); }
    // The first row's field by column name: "" / 0 when there is no row; throws DbError for an
    // unknown column or a field that is no integer.
    QString text(const QString &column) const;
    qint64 integer(const QString &column) const;

private:
    DbQuery m_query;
};

// Runs one statement. A failure is logged ("ERR : " and the error's text, at ERROR) and gives
// false.
bool ExecuteCoreWrite(DbConnection &connection, const QString &statement);

// ---- Reading operations -------------------------------------------------------------------

// The first row of `table` whose `field` equals `value`: its __id (the result), and its
// _computer_name, _namespace, _username and _password (decrypted). No row: 0 and four empty
// texts.
int GetComputerCredentials(DbConnection &connection, const QString &table, const QString &field, const QString &value,
                           QString &computerName, QString &nameSpace, QString &userName, QString &password);
// Whether no row of `table` has `field` equal to `value` (under the server's collation).
bool IsValueUnique(DbConnection &connection, const QString &table, const QString &field, const QString &value);
// The __id of the first row of `table` whose `field` equals `value`; 0 when there is none.
int GetIdByField(DbConnection &connection, const QString &table, const QString &field, const QString &value);
// The same, but 0 also on any error, which is neither logged nor passed on.
int FindIdByField(DbConnection &connection, const QString &table, const QString &field, const QString &value);
// The largest __id of a table; 0 for an empty one.
int GetMaxId(DbConnection &connection, const QString &table);
// The __id of the first computer with that address; 0 when there is none.
int GetComputerIdByIp(DbConnection &connection, const QString &address);
// Whether a computer has that address.
bool ComputerIpExists(DbConnection &connection, const QString &address);

// ---- Writing operations -------------------------------------------------------------------

// Registers a computer with its group: the row's values but its id and stored password, and
// `password` (in clear) stored encrypted; the columns left out take their defaults (the summary
// columns 0). Returns the new row's __id, from the insert id of the connection; 0 when
// the insert (or the encryption of the password) failed, which is logged.
int InsertComputer(DbConnection &connection, const ComputerRow &computer, const QString &password);
// Registers a computer with its summary columns and no group. Returns the new row's __id as
// InsertComputer does.
int InsertComputerWithSummary(DbConnection &connection, const ComputerRow &computer, const QString &password);
// Deletes one generation of one computer's rows from one inventory table (a name that is no
// inventory table is logged as a failure).
void DeleteCategoryRows(DbConnection &connection, const QString &table, int computerId, int generation);
// Deletes one generation of one computer from the 33 inventory tables, in category order,
// and its software mappings of that generation; each statement's failure is logged and the
// next one still runs.
void DeleteComputerScanData(DbConnection &connection, int computerId, int generation);
// Deletes the computer row. True when the statement ran (also when no row had that id).
bool DeleteComputer(DbConnection &connection, int computerId);
// Sets a computer's _status. True when the statement ran (also when no row had that id).
bool SetComputerStatus(DbConnection &connection, int computerId, int status);

// ---- Text -----------------------------------------------------------------------------------

// The text with every backslash doubled.
QString DoubleBackslashes(const QString &text);

} // namespace qm
