/*
 * Builds connection parameters from the settings, reopens the main thread's connection, and
 * creates the inventory database with its tables. ConnectDatabase needs DUZuvaduRezodez to exist.
 * CreateDatabase runs the schema statement on the current connection, then reconnects in inventory
 * mode before creating tables.
 */
#include "core/database.h"

#include "core/datamodules.h"
#include "core/messages.h"
#include "core/schema/createtables.h"
#include "core/schema/schema.h"
#include "core/settings.h"
#include "core/systemlog.h"

#include <exception>

namespace qm {

DbSettings DatabaseSettings(int mode)
{
    return DatabaseSettings(TheSettings, mode);
}

DbSettings DatabaseSettings(const Settings &values, int mode)
{
    DbSettings settings;
    settings.host = values.DBHost;
    settings.port = values.DBPort;
    settings.user = values.DBUsername;
    settings.password = values.DBPassword;
    // Only mode 1 picks the server's "mysql" database; any other value, such as 0 or 2, gives the
    // inventory database.
    settings.database = mode == ConnectServerDatabase ? QStringLiteral("mysql")
                                                      : QString::fromLatin1(InventoryDatabaseName);
    return settings;
}

bool ConnectDatabase(int mode)
{
    try {
        if (!DUZuvaduRezodez)
            throw DbError(QStringLiteral("The database connection is not available"));
        DbConnection &connection = DUZuvaduRezodez->SQLConnection;
        // Closing first means a failed open leaves the connection closed rather than open with the
        // old parameters.
        connection.close();
        DbSettings settings = DatabaseSettings(mode);
        // The main thread waits for this connection: desktop-sized time-outs.
        settings.readTimeoutSeconds = DesktopTimeoutSeconds;
        settings.writeTimeoutSeconds = DesktopTimeoutSeconds;
        connection.open(settings);
        return connection.isOpen();
    } catch (const std::exception &e) {
        WriteSystemLog(WithFailure(ERR00101, FailureMessage(e)), LogLevelError);
        return false;
    }
}

bool CreateDatabase()
{
    try {
        ExecuteSchemaStatement(QString::fromLatin1(schema::CreateDatabaseStatement), QString(), SchemaKindDatabase);
    } catch (const std::exception &e) {
        // Nothing of ExecuteSchemaStatement's own escapes it; this is anything else.
        ReportSchemaFailure(QString::fromUtf8(ERR00104), FailureMessage(e));
        return false;
    }
    // Reconnecting makes the new database the session's current one before the tables are created
    // in it.
    if (!ConnectDatabase(ConnectInventoryDatabase))
        return false;
    CreateDatabaseTables();
    // No result of CreateDatabaseTables is used, so success rests only on the connection still
    // being open.
    return DUZuvaduRezodez && DUZuvaduRezodez->SQLConnection.isOpen();
}

} // namespace qm
