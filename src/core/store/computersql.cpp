/*
 * Turns each operation into one SQL text and runs it on the caller's connection. Reads open a
 * CoreSelect, which runs its statement in the constructor, answers from the first row only and
 * closes the query when it leaves scope. Writes go through ExecuteCoreWrite or InsertReturningId,
 * which catch std::exception and log it through LogCoreFailure instead of passing it on. Names
 * given by the caller are checked by RequireColumn, mostly through FieldEquals, before they are
 * pasted into a statement; values pass SqlText and numbers pass Number.
 */
#include "core/store/computersql.h"

#include "core/messages.h"
#include "core/schema/schema.h"
#include "core/secretstore.h"
#include "core/store/computerstore.h"
#include "core/store/softwaresql.h"
#include "core/systemlog.h"

#include <exception>
#include <functional>

namespace qm {

namespace {

// Each logged core failure goes through here: write, insert and scan-data deletion errors, and an
// unknown inventory table. So each one carries CoreSqlErrorPrefix and the error level.
void LogCoreFailure(const QString &message)
{
    WriteSystemLog(QLatin1String(CoreSqlErrorPrefix) + message, LogLevelError);
}

// Table and column names come from code; one that the schema does not know is refused here.
void RequireColumn(const QString &table, const QString &field)
{
    // The table is checked first, so an unknown table is reported as such rather than as a missing
    // column.
    if (!schema::FindTable(table))
        throw DbError(QStringLiteral("Unknown table '%1'").arg(table));
    if (!schema::HasColumn(table, field))
        throw DbError(QStringLiteral("Unknown column '%1' in table '%2'").arg(field, table));
}

// " where <field>=<value>" after a checked table and field.
QString FieldEquals(const DbConnection &connection, const QString &table, const char *where, const QString &field,
                    const QString &value)
{
    // The check runs before any text is built, so a bad name throws DbError out of the caller
    // before its CoreSelect is constructed.
    RequireColumn(table, field);
    return table + QLatin1String(where) + field + QLatin1Char('=') + SqlText(connection, value);
}

// Numbers are written as plain decimal digits, which cannot change a statement, so they skip
// SqlText.
QString Number(qint64 value)
{
    return QString::number(value);
}

// Runs an INSERT built by `statement` (which may itself fail, e.g. when the password cannot be
// encrypted) and returns the new row's __id from the connection; 0 after a failure, which is
// logged.
int InsertReturningId(DbConnection &connection, const std::function<QString()> &statement)
{
    // statement() is called inside the try, so a failure while building the text ends in the same
    // log line and 0 as a failure while running it.
    try {
        DbQuery(&connection).execSql(statement());
        // The insert id is read from the same connection right after the insert and narrowed to
        // int like the other ids here.
        return int(connection.lastInsertId());
    } catch (const std::exception &e) {
        LogCoreFailure(FailureMessage(e));
        return 0;
    }
}

} // namespace

QString SqlText(const DbConnection &connection, const QString &value)
{
    return connection.quote(value);
}

CoreSelect::CoreSelect(DbConnection &connection, const QString &statement)
    : m_query(&connection)
{
    // The statement runs here, so an existing CoreSelect has an open result whose current row is
    // the first one, or which is at its end when nothing matched.
    m_query.open(statement);
}

CoreSelect::~CoreSelect()
{
    // Closing in the destructor frees the query on every exit from the caller, including when a
    // later read throws.
    m_query.close();
}

QString CoreSelect::text(const QString &column) const
{
    // Without a row no field is read, so an empty result gives the empty text instead of an error;
    // a wrong column name only shows when there is a row.
    return hasRow() ? m_query.fieldByName(column) : QString();
}

qint64 CoreSelect::integer(const QString &column) const
{
    return hasRow() ? m_query.integerByName(column) : 0;
}

bool ExecuteCoreWrite(DbConnection &connection, const QString &statement)
{
    try {
        DbQuery(&connection).execSql(statement);
        return true;
    } catch (const std::exception &e) {
        LogCoreFailure(FailureMessage(e));
        return false;
    }
}

int GetComputerCredentials(DbConnection &connection, const QString &table, const QString &field, const QString &value,
                           QString &computerName, QString &nameSpace, QString &userName, QString &password)
{
    const CoreSelect row(connection, QStringLiteral("Select __id,_computer_name,_namespace,_username,_password from ")
                         + FieldEquals(connection, table, " where ", field, value));
    computerName = row.text(QStringLiteral("_computer_name"));
    nameSpace = row.text(QStringLiteral("_namespace"));
    userName = row.text(QStringLiteral("_username"));
    // The stored text is decrypted before it is handed back, so the caller receives the clear
    // password.
    password = DecryptStoredPassword(row.text(QStringLiteral("_password")));
    return int(row.integer(QStringLiteral("__id")));
}

bool IsValueUnique(DbConnection &connection, const QString &table, const QString &field, const QString &value)
{
    const CoreSelect row(connection, QStringLiteral("SELECT count(*) AS numOfRecord FROM ")
                         + FieldEquals(connection, table, " WHERE ", field, value));
    // count(*) always yields one row, so the result rests on the count: 0 matching rows give true,
    // 1 or more give false.
    return row.integer(QStringLiteral("numOfRecord")) <= 0;
}

int GetIdByField(DbConnection &connection, const QString &table, const QString &field, const QString &value)
{
    const CoreSelect row(connection,
                         QStringLiteral("Select __id from ") + FieldEquals(connection, table, " where ", field, value));
    return int(row.integer(QStringLiteral("__id")));
}

int FindIdByField(DbConnection &connection, const QString &table, const QString &field, const QString &value)
{
    // The try spans the name check in FieldEquals as well as the query, so an unknown column ends
    // in 0 just as a missing row does.
    try {
        const CoreSelect row(connection, QStringLiteral("SELECT __id FROM ")
                                             + FieldEquals(connection, table, " WHERE ", field, value));
        return int(row.integer(QStringLiteral("__id")));
    } catch (const std::exception &) {
        return 0;
    }
}

int GetMaxId(DbConnection &connection, const QString &table)
{
    // The table is checked through its __id column, since no caller-given field is involved; the
    // name is then pasted in unquoted.
    RequireColumn(table, QStringLiteral("__id"));
    const CoreSelect row(connection, QStringLiteral("Select MAX(__id) as __id from ") + table);
    return int(row.integer(QStringLiteral("__id")));
}

int GetComputerIdByIp(DbConnection &connection, const QString &address)
{
    // The text comes from SelectComputerIdByAddressStatement, the same one FindComputerIdByAddress
    // runs, so both pick the same row.
    const CoreSelect row(connection, SelectComputerIdByAddressStatement(connection, address));
    return int(row.integer(QStringLiteral("__id")));
}

bool ComputerIpExists(DbConnection &connection, const QString &address)
{
    const CoreSelect row(connection, QStringLiteral("Select count(*) as numOfRecord from computer where _ip=")
                                         + SqlText(connection, address));
    return row.integer(QStringLiteral("numOfRecord")) > 0;
}

int InsertComputer(DbConnection &connection, const ComputerRow &c, const QString &password)
{
    // A shorthand, so each text value below goes through SqlText on this connection.
    const auto text = [&connection](const QString &value) { return SqlText(connection, value); };
    // The lambda is called at once inside InsertReturningId, so the references it captures stay
    // valid. EncryptStoredPassword runs inside that call, so its failure is caught and logged
    // there.
    return InsertReturningId(connection, [&] {
        return QStringLiteral("insert into computer (_ip,_computer_group_id,_current_username,_computer_name,_comp,"
                              "_namespace,_username,_password,_method,_status) values (")
               + text(c.address) + QLatin1Char(',') + Number(c.groupId) + QLatin1Char(',')
               + text(c.currentUserName) + QLatin1Char(',') + text(c.computerName) + QLatin1Char(',')
               + text(c.comp) + QLatin1Char(',') + text(c.nameSpace) + QLatin1Char(',') + text(c.userName)
               + QLatin1Char(',') + text(EncryptStoredPassword(password)) + QLatin1Char(',') + text(c.method)
               + QLatin1Char(',') + Number(c.status) + QLatin1Char(')');
    });
}

int InsertComputerWithSummary(DbConnection &connection, const ComputerRow &c, const QString &password)
{
    return InsertReturningId(connection, [&] {
        // A copy, because storedPassword must be set and c is const.
        ComputerRow row = c;
        row.storedPassword = EncryptStoredPassword(password);
        QStringList summary;
        // The seven values follow the statement's summary column order, from cpuNumber to
        // hdFreeSpace; Number turns each into digits, so 4096 becomes "4096".
        for (const qint64 value : {qint64(c.cpuNumber), c.physicalTotalMemory, qint64(c.physicalUsedSlot),
                                   qint64(c.physicalSlot), qint64(c.hdNumber), c.hdSpace, c.hdFreeSpace})
            summary.append(Number(value));
        // This statement writes no group column, so _computer_group_id is left to its default.
        return *InsertComputerWithSummaryStatement(connection, row, summary);
    });
}

void DeleteCategoryRows(DbConnection &connection, const QString &table, int computerId, int generation)
{
    const schema::Table *known = schema::FindTable(table);
    // The name must be known to the schema and marked as an inventory table, which keeps any other
    // table out of this delete.
    if (!known || !known->inventory) {
        LogCoreFailure(QStringLiteral("Unknown inventory table '%1'").arg(table));
        return;
    }
    // With computer 12 and generation 1 the statement is "delete from <table> where
    // _computer_id=12 and _mostupdate=1". A failure is logged by ExecuteCoreWrite and is not
    // returned.
    ExecuteCoreWrite(connection, QStringLiteral("delete from ") + table + QStringLiteral(" where _computer_id=")
                                     + Number(computerId) + QStringLiteral(" and _mostupdate=") + Number(generation));
}

void DeleteComputerScanData(DbConnection &connection, int computerId, int generation)
{
    try {
        for (const schema::Table *table : schema::InventoryTables())
            DeleteCategoryRows(connection, table->name, computerId, generation);
        // The software mappings go last, after every category table.
        DeleteComputerSoftwareMappings(connection, computerId, generation);
    } catch (const std::exception &e) {
        LogCoreFailure(FailureMessage(e));
    }
}

bool DeleteComputer(DbConnection &connection, int computerId)
{
    // Only the computer row is deleted here; its inventory rows are not touched.
    return ExecuteCoreWrite(connection, QStringLiteral("delete from computer where __id=") + Number(computerId));
}

bool SetComputerStatus(DbConnection &connection, int computerId, int status)
{
    return ExecuteCoreWrite(connection, QStringLiteral("UPDATE computer SET _status=") + Number(status)
                                            + QStringLiteral(" WHERE __id=") + Number(computerId));
}

QString DoubleBackslashes(const QString &text)
{
    QString doubled = text;
    // replace changes the copy in place and returns it, so the argument is untouched; root\CIMV2
    // becomes root\\CIMV2.
    return doubled.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
}

} // namespace qm
