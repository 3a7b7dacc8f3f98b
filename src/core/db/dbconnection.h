#pragma once

// A connection to the MySQL/MariaDB server over the client library (Connector/C).
//
// Every connection pins its session when it connects: sql_mode 'NO_ENGINE_SUBSTITUTION' (not
// strict, so that the server clamps an over-long text or an out-of-range number and keeps
// the row, and without ANSI_QUOTES or NO_BACKSLASH_ESCAPES, which would change the meaning of
// the double-quoted, backslash-escaped values of our statements), the character set utf8mb4,
// and the TCP protocol, so that host and port mean what the settings say. It runs one statement
// at a time (no multi-statements). It never reconnects by itself unless the owner asks for it
// (setReconnectAfterLoss, the main thread's connection only): then a use after a lost connection
// first makes one attempt to connect again.
//
// Threads: a connection object may be created on one thread and used on another, but by one
// thread at a time. Opening a connection on a thread other than the main thread registers that
// thread with the client library (mysql_thread_init); such a thread should call
// EndDatabaseThread() when it is done with the database for good (the pool's business).

#include "core/db/dberror.h"
#include "core/db/dbresult.h"

#include <QString>

#include <functional>

struct st_mysql;

namespace qm {

// Initialises the client library once per process (safe to call from any thread, any number
// of times). The entry calls it before any thread starts; every connection calls it too.
void InitDatabaseLibrary();
// Releases the client library's data of the calling thread (see above).
void EndDatabaseThread();

// The parameters of a connection, as the settings hold them. An empty host, user, password
// or database is left out (the client library's default applies); an empty port is the
// default port.
struct DbSettings
{
    QString host;
    QString port;       // the text of the settings; read as TryParseInteger reads it
    QString user;
    QString password;
    QString database;
    unsigned int connectTimeoutSeconds = 10;
    unsigned int readTimeoutSeconds = 300;
    unsigned int writeTimeoutSeconds = 300;

    // The parameters a work item is given, in the order the callers hand them over.
    static DbSettings Of(const QString &host, const QString &port, const QString &database, const QString &user,
                         const QString &password)
    {
        DbSettings settings;
        settings.host = host;
        settings.port = port;
        settings.database = database;
        settings.user = user;
        settings.password = password;
        return settings;
    }
};

// The time-outs of a connection that a window waits for: long enough for any statement of the
// main thread, short enough that a dead server does not freeze the window for minutes.
inline constexpr unsigned int DesktopTimeoutSeconds = 30;

// The escaping of the client library for a utf8mb4 session that is not in
// NO_BACKSLASH_ESCAPES mode: NUL, LF, CR, "\", "'", '"' and Ctrl-Z are preceded by a backslash
// (NUL, LF, CR and Ctrl-Z written as \0, \n, \r, \Z).
QString SqlEscape(const QString &text);
// A text value for a statement: a double quote, the escaped text, a double quote.
QString SqlQuote(const QString &text);

class DbConnection
{
public:
    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    // The parameters that open() uses (a work item is set up on the main thread and opens
    // its connection later, on its pool thread).
    void setSettings(const DbSettings &settings);
    const DbSettings &settings() const { return m_settings; }

    // Closes the connection if it is open, then connects with the given (or the stored)
    // parameters. Throws DbError with the server's or the client library's message; the
    // connection is then closed.
    void open(const DbSettings &settings);
    void open();
    // Closes the connection (also one that is already closed) and then runs the handler that
    // whenCloses left, once.
    void close() noexcept;
    // Leaves a handler for the next close(), which the destructor and open() call too: an
    // owner that counts open connections gives its count back there.
    void whenCloses(std::function<void()> handler) { m_whenCloses = std::move(handler); }
    bool isOpen() const { return m_mysql != nullptr; }

    // After a lost connection (a statement failed because the connection is gone), the next
    // use of the connection makes one attempt to connect again with the stored parameters
    // before it runs its statement; when the attempt fails, that use fails with the attempt's
    // error. A statement that the server never received ("server has gone away") is run once
    // more on the new connection within the same use. `reconnected` is called after each
    // successful attempt (to log it). Off by default.
    void setReconnectAfterLoss(std::function<void()> reconnected);
    // Whether the last failure found the connection gone and no attempt has brought it back.
    bool isLost() const { return m_lost; }
    // Whether the server has closed this open, idle connection (restart, KILL, idle time-out);
    // one poll of the socket, no round trip.
    bool closedByServer() const;
    // Cuts the open connection off, from any thread, while its own thread may be waiting for a
    // statement's result or reading its rows: that use fails at once as a lost connection. Only
    // the client's side is shut: the server goes on with a statement it is running (and keeps its
    // locks) until it next writes to the connection; KILL QUERY with sessionId() from another
    // connection ends it there. The caller makes sure that the connection is neither opened nor
    // closed meanwhile.
    void interrupt() const noexcept;
    // The server's id of this connection's session (the id that SHOW PROCESSLIST and KILL
    // name); 0 when the connection is closed.
    unsigned long sessionId() const;

    // Runs one statement that returns no rows; returns the number of affected rows. Throws
    // DbError (also when the connection is not open).
    quint64 execute(const QString &sql);
    // Runs one statement and fetches its whole result (empty for a statement without rows).
    // Throws DbError.
    DbResult query(const QString &sql);
    // Runs one statement and hands its rows to `visit` one at a time, as the server sends them,
    // without keeping them: for results too large to hold at once (DbRowStream reads them a
    // part at a time). No other statement may run on this connection until it returns. An
    // exception from `visit` ends the reading (the rest of the result is discarded) and passes
    // on. Throws DbError.
    void streamRows(const QString &sql, const std::function<void(const DbRow &)> &visit);
    // How many statements this connection has sent since it was created.
    quint64 statementCount() const { return m_statementCount; }
    // The AUTO_INCREMENT value of the last INSERT of this connection (0 when none).
    quint64 lastInsertId() const;
    // The session's current database: the one it was opened on, or the last that USE chose;
    // empty when it has none (or the connection is closed).
    QString database() const;

    // The text escaped and quoted by the rules of this connection: SqlQuote when it is closed.
    QString quote(const QString &text) const;
    QString escape(const QString &text) const;

private:
    friend class DbRowStream;

    st_mysql *requireOpen() const;
    [[noreturn]] void throwLastError(st_mysql *mysql);
    // Runs the statement; on a lost connection reconnects as setReconnectAfterLoss says.
    template<typename Run>
    auto runStatement(const QString &sql, Run run);
    // The one attempt of a use to connect again; throws the attempt's failure.
    void reconnect();
    // Before a use: after a lost connection (or one the server closed), the use's one attempt
    // to connect again; true when it was made.
    bool reconnectBeforeUse();

    void send(st_mysql *mysql, const QString &sql);

    st_mysql *m_mysql = nullptr;
    DbSettings m_settings;
    quint64 m_statementCount = 0;
    bool m_lost = false;
    std::function<void()> m_reconnected;
    std::function<void()> m_whenCloses;
    bool m_reconnectAfterLoss = false;
};

// The rows of one statement read a part at a time, as the server sends them: for a long result
// that is worked through between other work (the rows not read yet wait at the server). Until
// the stream has reached its end or is destroyed, its connection runs no other statement.
// Destroying a stream before its end reads and drops the rest of the result; the owner of a
// connection of the stream's own can end that at once by cutting the connection off first
// (DbConnection::interrupt).
class DbRowStream
{
public:
    // Runs the statement. Throws DbError.
    DbRowStream(DbConnection &connection, const QString &sql);
    ~DbRowStream();
    DbRowStream(const DbRowStream &) = delete;
    DbRowStream &operator=(const DbRowStream &) = delete;

    // Hands up to `count` further rows to `visit`, one at a time; returns false once the rows
    // have ended (at once for a statement without rows). Throws DbError when the connection
    // fails before the end; an exception from `visit` passes on, and the rows after that one
    // are still to be read.
    bool read(qsizetype count, const std::function<void(const DbRow &)> &visit);
    bool atEnd() const { return m_rows == nullptr; }

private:
    DbConnection &m_connection;
    st_mysql_res *m_rows = nullptr;
    DbRow m_row;
};

} // namespace qm
