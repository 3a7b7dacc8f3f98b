#include "core/db/dbconnection.h"

#include "platform/integerparse.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>
#include <mysql.h>

#include <poll.h>
#include <sys/socket.h>

namespace qm {

namespace {

// The session every connection works in (see the header).
constexpr char SessionInitCommand[] = "SET SESSION sql_mode='NO_ENGINE_SUBSTITUTION'";
constexpr char SessionCharacterSet[] = "utf8mb4";

thread_local bool t_threadRegistered = false;

bool OnMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void RegisterThread()
{
    if (t_threadRegistered || OnMainThread())
        return;
    mysql_thread_init();
    t_threadRegistered = true;
}

// Null for an empty setting, so that the client library leaves it out.
const char *OrNull(const QByteArray &text)
{
    return text.isEmpty() ? nullptr : text.constData();
}

} // namespace

void InitDatabaseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}

void EndDatabaseThread()
{
    if (!t_threadRegistered)
        return;
    mysql_thread_end();
    t_threadRegistered = false;
}

namespace {

// Whether the character is one that escaping changes: NUL, LF, CR, Ctrl-Z, the backslash and
// the two quotes.
bool EscapedCharacter(char16_t c)
{
    return c <= '\\' && (c == 0 || c == '\n' || c == '\r' || c == 0x1a || c == '\\' || c == '\'' || c == '"');
}

// Whether escaping leaves the text as it is (most values of a statement).
bool NothingToEscape(QStringView text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) { return EscapedCharacter(c.unicode()); });
}

} // namespace

QString SqlEscape(const QString &text)
{
    if (NothingToEscape(text))
        return text;
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0:
            escaped += QLatin1String("\\0");
            break;
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        case '\r':
            escaped += QLatin1String("\\r");
            break;
        case 0x1a:
            escaped += QLatin1String("\\Z");
            break;
        case '\\':
        case '\'':
        case '"':
            escaped += QLatin1Char('\\');
            escaped += c;
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

namespace {

// The escaped text between double quotes, in one allocation.
QString Quoted(const QString &escaped)
{
    QString quoted;
    quoted.reserve(escaped.size() + 2);
    quoted += QLatin1Char('"');
    quoted += escaped;
    quoted += QLatin1Char('"');
    return quoted;
}

} // namespace

QString SqlQuote(const QString &text)
{
    return Quoted(SqlEscape(text));
}

DbConnection::DbConnection()
{
    InitDatabaseLibrary();
}

DbConnection::~DbConnection()
{
    close();
}

void DbConnection::setSettings(const DbSettings &settings)
{
    m_settings = settings;
}

void DbConnection::open(const DbSettings &settings)
{
    setSettings(settings);
    open();
}

void DbConnection::open()
{
    close();
    InitDatabaseLibrary();
    RegisterThread();

    int port = 0;
    if (!m_settings.port.isEmpty()
        && (!TryParseInteger(m_settings.port, port) || port < 0 || port > 65535))
        throw DbError(QStringLiteral("Invalid port number: '%1'").arg(m_settings.port));

    MYSQL *mysql = mysql_init(nullptr);
    if (!mysql)
        throw DbError(QStringLiteral("Out of memory: cannot create a database connection"));

    const unsigned int connectTimeout = m_settings.connectTimeoutSeconds;
    const unsigned int readTimeout = m_settings.readTimeoutSeconds;
    const unsigned int writeTimeout = m_settings.writeTimeoutSeconds;
    const unsigned int protocol = MYSQL_PROTOCOL_TCP;
    const unsigned int localInfile = 0;
    const my_bool reconnect = 0;
    mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    mysql_options(mysql, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
    mysql_options(mysql, MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout);
    mysql_options(mysql, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_options(mysql, MYSQL_OPT_RECONNECT, &reconnect);
    mysql_options(mysql, MYSQL_OPT_LOCAL_INFILE, &localInfile);
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, SessionCharacterSet);
    mysql_options(mysql, MYSQL_INIT_COMMAND, SessionInitCommand);

    const QByteArray host = m_settings.host.toUtf8();
    const QByteArray user = m_settings.user.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();
    const QByteArray database = m_settings.database.toUtf8();
    if (!mysql_real_connect(mysql, OrNull(host), OrNull(user), OrNull(password), OrNull(database),
                            static_cast<unsigned int>(port), nullptr, 0)) {
        const DbError error(QString::fromUtf8(mysql_error(mysql)), mysql_errno(mysql));
        mysql_close(mysql);
        throw error;
    }
    m_mysql = mysql;
    m_lost = false;
}

void DbConnection::close() noexcept
{
    if (m_mysql) {
        mysql_close(m_mysql);
        m_mysql = nullptr;
    }
    if (std::function<void()> handler = std::exchange(m_whenCloses, {})) {
        try {
            handler();
        } catch (...) {
        }
    }
}

MYSQL *DbConnection::requireOpen() const
{
    if (!m_mysql)
        throw DbError(QStringLiteral("The database connection is not open"));
    return m_mysql;
}

void DbConnection::throwLastError(MYSQL *mysql)
{
    const DbError error(QString::fromUtf8(mysql_error(mysql)), mysql_errno(mysql));
    if (error.isConnectionLoss())
        m_lost = true;
    throw error;
}

void DbConnection::setReconnectAfterLoss(std::function<void()> reconnected)
{
    m_reconnectAfterLoss = true;
    m_reconnected = std::move(reconnected);
}

void DbConnection::reconnect()
{
    open();   // throws, and leaves the connection closed and lost, when the server is not back
    if (m_reconnected)
        m_reconnected();
}

namespace {

// Whether the server has closed an idle connection (restart, KILL, idle time-out): nothing is
// ever pending on an idle connection, so anything readable (the end of the stream, or the
// error packet sent before it) means the connection is gone. Costs one poll, no round trip.
bool ClosedByServer(MYSQL *mysql)
{
    const my_socket fd = mysql_get_socket(mysql);
    if (fd == MARIADB_INVALID_SOCKET)
        return false;
    pollfd entry{};
    entry.fd = fd;
    entry.events = POLLIN;
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

} // namespace

bool DbConnection::closedByServer() const
{
    return m_mysql && ClosedByServer(m_mysql);
}

void DbConnection::interrupt() const noexcept
{
    if (m_mysql)
        ::shutdown(static_cast<int>(mysql_get_socket(m_mysql)), SHUT_RDWR);
}

unsigned long DbConnection::sessionId() const
{
    return m_mysql ? mysql_thread_id(m_mysql) : 0;
}

bool DbConnection::reconnectBeforeUse()
{
    if (!m_reconnectAfterLoss)
        return false;
    if (!m_lost && closedByServer())
        m_lost = true;
    if (!m_lost)
        return false;
    reconnect();
    return true;
}

template<typename Run>
auto DbConnection::runStatement(const QString &sql, Run run)
{
    const QByteArray text = sql.toUtf8();
    bool attempted = reconnectBeforeUse();
    for (;;) {
        MYSQL *mysql = requireOpen();
        ++m_statementCount;
        if (mysql_real_query(mysql, text.constData(), static_cast<unsigned long>(text.size())) == 0)
            return run(mysql);
        // "Gone away": the statement never reached the server, so it may run again at once.
        if (mysql_errno(mysql) == DbErrorServerGone && m_reconnectAfterLoss && !attempted) {
            m_lost = true;
            attempted = true;
            reconnect();
            continue;
        }
        throwLastError(mysql);
    }
}

quint64 DbConnection::execute(const QString &sql)
{
    return runStatement(sql, [this](MYSQL *mysql) -> quint64 {
        if (MYSQL_RES *rows = mysql_store_result(mysql)) {
            // A statement that returns rows anyway: its rows are not wanted.
            mysql_free_result(rows);
            return 0;
        }
        if (mysql_field_count(mysql) != 0)
            throwLastError(mysql);
        return mysql_affected_rows(mysql);
    });
}

DbResult DbConnection::query(const QString &sql)
{
    return runStatement(sql, [this](MYSQL *mysql) -> DbResult {
        MYSQL_RES *rows = mysql_store_result(mysql);
        if (!rows) {
            if (mysql_field_count(mysql) != 0)
                throwLastError(mysql);
            return DbResult();
        }
        DbResult result = DbResult::fromStored(rows);
        mysql_free_result(rows);
        return result;
    });
}

void DbConnection::send(MYSQL *mysql, const QString &sql)
{
    ++m_statementCount;
    const QByteArray text = sql.toUtf8();
    if (mysql_real_query(mysql, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        throwLastError(mysql);
}

void DbConnection::streamRows(const QString &sql, const std::function<void(const DbRow &)> &visit)
{
    DbRowStream rows(*this, sql);
    while (rows.read(std::numeric_limits<qsizetype>::max(), visit)) {
    }
}

DbRowStream::DbRowStream(DbConnection &connection, const QString &sql)
    : m_connection(connection)
{
    connection.reconnectBeforeUse();
    MYSQL *mysql = connection.requireOpen();
    connection.send(mysql, sql);
    m_rows = mysql_use_result(mysql);
    if (!m_rows) {
        if (mysql_field_count(mysql) != 0)
            connection.throwLastError(mysql);
        return;
    }
    const unsigned int count = mysql_num_fields(m_rows);
    const MYSQL_FIELD *fields = mysql_fetch_fields(m_rows);
    for (unsigned int i = 0; i < count; ++i)
        m_row.m_columns.append(QString::fromUtf8(fields[i].name, qsizetype(fields[i].name_length)));
}

DbRowStream::~DbRowStream()
{
    // Freeing an unbuffered result reads and drops whatever the server still sends.
    if (m_rows)
        mysql_free_result(m_rows);
}

bool DbRowStream::read(qsizetype count, const std::function<void(const DbRow &)> &visit)
{
    for (qsizetype i = 0; m_rows && i < count; ++i) {
        MYSQL_ROW fetched = mysql_fetch_row(m_rows);
        if (!fetched) {
            // A connection lost in the middle ends the rows early: that is a failure, not the end.
            if (mysql_errno(m_connection.m_mysql) != 0)
                m_connection.throwLastError(m_connection.m_mysql);
            mysql_free_result(std::exchange(m_rows, nullptr));
            break;
        }
        m_row.m_fields = fetched;
        m_row.m_lengths = mysql_fetch_lengths(m_rows);
        visit(m_row);
    }
    return m_rows != nullptr;
}

quint64 DbConnection::lastInsertId() const
{
    return m_mysql ? mysql_insert_id(m_mysql) : 0;
}

QString DbConnection::database() const
{
    // The client library follows the server's reports of the session's database.
    const char *name = nullptr;
    if (!m_mysql || mariadb_get_infov(m_mysql, MARIADB_CONNECTION_SCHEMA, &name) != 0 || !name)
        return QString();
    return QString::fromUtf8(name);
}

QString DbConnection::escape(const QString &text) const
{
    // Without a character to escape, the client library gives the text back as it is (the
    // session's character set is utf8mb4, whose characters it copies unchanged).
    if (NothingToEscape(text))
        return text;
    if (!m_mysql)
        return SqlEscape(text);
    const QByteArray from = text.toUtf8();
    QByteArray to(from.size() * 2 + 1, Qt::Uninitialized);
    const unsigned long length =
        mysql_real_escape_string(m_mysql, to.data(), from.constData(), static_cast<unsigned long>(from.size()));
    return QString::fromUtf8(to.constData(), qsizetype(length));
}

QString DbConnection::quote(const QString &text) const
{
    return Quoted(escape(text));
}

} // namespace qm
