#pragma once

// The main thread's database connection (DUZuvaduRezodez.SQLConnection): connecting it with
// the database settings, and creating zelvar_db on a server that lacks it.

#include "core/db/dbconnection.h"

namespace qm {

struct Settings;

// Connection modes: the inventory database, or the server's own "mysql" database (to reach a
// server on which zelvar_db does not exist yet). Any mode but 1 means zelvar_db.
inline constexpr int ConnectInventoryDatabase = 0;
inline constexpr int ConnectServerDatabase = 1;

// The connection parameters of the settings (DBHost, DBPort, DBUsername, DBPassword) for a
// mode. Work items connect with the same parameters of mode 0.
DbSettings DatabaseSettings(int mode = ConnectInventoryDatabase);
// The same from the given settings.
DbSettings DatabaseSettings(const Settings &settings, int mode = ConnectInventoryDatabase);

// Closes the main connection and opens it again with the settings as they are now. On
// failure writes "ERR00101 : Connot make connection to MySQL database. : " and the error to
// the system log at ERROR, shows nothing and returns false; the connection stays closed.
bool ConnectDatabase(int mode);

// Creates zelvar_db on the open connection (mode 1), reconnects in mode 0 and creates the
// tables. Returns whether it ended with the connection open on zelvar_db: a failed reconnect
// is a failure, which the caller handles like a failed login.
bool CreateDatabase();

} // namespace qm
