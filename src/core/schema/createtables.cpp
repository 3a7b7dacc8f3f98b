/*
 * Brings zelvar_db's tables up to date on the main connection. For each table of the schema
 * description it asks the server whether the table exists; a missing table is created, and its
 * indexes and, for scheduling, default rows are added. Two column upgrades follow. Every statement
 * goes through ExecuteSchemaStatement, which reports a failure and asks the program to end but
 * lets the sequence go on. Lookups share the module's SQLQuery_select_tmp, and each one closes it
 * before returning.
 */
#include "core/schema/createtables.h"

#include "core/appcontrol.h"
#include "core/datamodules.h"
#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/schema/schema.h"
#include "core/systemlog.h"

#include <exception>

namespace qm {

namespace {

// Throwing when the module is absent lets the callers' catch blocks handle a missing module like
// any other database failure.
TDUZuvaduRezodez &DataModule()
{
    if (!DUZuvaduRezodez)
        throw DbError(QStringLiteral("The database connection is not open"));
    return *DUZuvaduRezodez;
}

// Any kind other than database, table or index falls to the rows message.
QString SchemaMessage(int kind, const QString &name)
{
    switch (kind) {
    case SchemaKindDatabase:
        return QString::fromUtf8(ERR00104);
    case SchemaKindTable:
        return FormatMessage(ERR00105, name);
    case SchemaKindIndex:
        return FormatMessage(ERR00106, name);
    default:
        return FormatMessage(ERR00107, name);
    }
}

} // namespace

void ReportSchemaFailure(const QString &message, const QString &failure)
{
    ShowErrorBox(message + QLatin1String(MessageSeparator) + failure);
    WriteSystemLog(message, LogLevelError);
    RequestTerminate();
}

bool DatabaseObjectExists(const QString &name, int kind)
{
    try {
        DbQuery &query = DataModule().SQLQuery_select_tmp;
        // Only the table kind lists tables. Every other kind lists databases.
        query.open(kind == SchemaKindTable ? QStringLiteral("show tables") : QStringLiteral("show databases"));
        bool found = false;
        // Every row is read with no early exit, so the query reaches its end before it is closed.
        for (; !query.eof(); query.next()) {
            if (query.result().value(0) == name)
                found = true;
        }
        query.close();
        return found;
    } catch (const std::exception &) {
        if (DUZuvaduRezodez)
            DUZuvaduRezodez->SQLQuery_select_tmp.close();
        return false;
    }
}

void ExecuteSchemaStatement(const QString &statement, const QString &name, int kind)
{
    try {
        DataModule().SQLQuery_update_tmp.execSql(statement);
    } catch (const std::exception &e) {
        ReportSchemaFailure(SchemaMessage(kind, name), FailureMessage(e));
    }
}

bool ProcessCommandLineNeedsText()
{
    bool result = false;
    try {
        DbQuery &query = DataModule().SQLQuery_select_tmp;
        query.open(QStringLiteral("desc zelvar_db.ci_process"));
        for (; !query.eof(); query.next()) {
            // The type is compared case-sensitively with "TEXT", and the last row named
            // _CommandLine decides.
            if (query.fieldByName(QStringLiteral("Field")) == QLatin1String("_CommandLine"))
                result = query.fieldByName(QStringLiteral("Type")) != QLatin1String("TEXT");
        }
        query.close();
    } catch (const std::exception &) {
        if (DUZuvaduRezodez)
            DUZuvaduRezodez->SQLQuery_select_tmp.close();
    }
    return result;
}

bool ComputerGroupColumnMissing()
{
    // The result starts true, so when the description fails the column counts as missing and the
    // caller runs the upgrade.
    bool result = true;
    try {
        DbQuery &query = DataModule().SQLQuery_select_tmp;
        query.open(QStringLiteral("desc zelvar_db.computer"));
        for (; !query.eof(); query.next()) {
            if (query.fieldByName(QStringLiteral("Field")) == QLatin1String("_computer_group_id")) {
                result = false;
                break;
            }
        }
        query.close();
    } catch (const std::exception &) {
        if (DUZuvaduRezodez)
            DUZuvaduRezodez->SQLQuery_select_tmp.close();
    }
    return result;
}

void CreateDatabaseTables()
{
    if (!DUZuvaduRezodez || !DUZuvaduRezodez->SQLConnection.isOpen())
        return;

    // The table being worked on, for the message of a failure that no single step handles.
    QString current;
    try {
        for (const schema::Table &table : schema::Tables()) {
            current = table.name;
            // An existing table is skipped entirely, so its indexes and default rows are only
            // created together with a new table.
            if (DatabaseObjectExists(table.name, SchemaKindTable))
                continue;
            ExecuteSchemaStatement(table.createStatement(), table.name, SchemaKindTable);
            // The indexes run even when the table statement failed: that failure has only
            // asked the program to end.
            for (const schema::Index &index : table.indexes)
                ExecuteSchemaStatement(index.statement(), index.name, SchemaKindIndex);
            // Default schedule rows go only into a scheduling table created in this pass.
            if (table.name == QLatin1String("scheduling")) {
                for (const QString &row : schema::DefaultScheduleStatements())
                    ExecuteSchemaStatement(row, table.name, SchemaKindRows);
            }
        }

        current = QStringLiteral("ci_process");
        if (ProcessCommandLineNeedsText())
            ExecuteSchemaStatement(QString::fromLatin1(schema::ProcessCommandLineUpgradeStatement), current,
                                   SchemaKindTable);
        // Reported with the index message, as it always has been.
        current = QStringLiteral("computer");
        if (ComputerGroupColumnMissing())
            ExecuteSchemaStatement(QString::fromLatin1(schema::ComputerGroupUpgradeStatement), current,
                                   SchemaKindIndex);
    } catch (const std::exception &e) {
        // This catches what escapes the individual steps and reports it with the table message and
        // the name last recorded in current.
        ReportSchemaFailure(FormatMessage(ERR00105, current), FailureMessage(e));
    }
}

} // namespace qm
