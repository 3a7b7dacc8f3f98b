#pragma once

// A MariaDB server of a benchmark's own on loopback, in a temporary data folder (started and
// stopped with scripts/mariadb.sh), with the server's other settings at their defaults.

#include "core/db/dbconnection.h"

#include <QStringList>
#include <QTemporaryDir>

namespace qmbench {

class PrivateServer
{
public:
    // Starts the server on `port` (0: a free loopback port) with the extra server options.
    // started() tells whether it answers.
    PrivateServer(int port, const QStringList &options);
    ~PrivateServer();
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    bool started() const { return m_started; }
    int port() const { return m_port; }
    // root without a password on 127.0.0.1:port, on that database (none when empty).
    qm::DbSettings settings(const QString &database = QString()) const;
    // A folder for the benchmark's files, removed with the server.
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
    int m_port = 0;
    bool m_started = false;
};

} // namespace qmbench
