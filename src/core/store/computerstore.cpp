/*
 * Turns rows of tables computer and computer_group into plain rows. A ComputerRowReader maps the
 * fixed column names to indexes on the first row it sees and reads every row by index.
 * LoadComputers drains a whole result through one reader. ComputerRowStream keeps its own
 * connection, reader and open result, so a caller can take rows in parts with next and stop early.
 * The statement builders only format text: values reach them quoted by the connection or as
 * numbers, and the inserting one refuses a summary value that is not a bare number.
 */
#include "core/store/computerstore.h"

#include "core/db/dbquery.h"
#include "platform/textutil.h"

namespace qm {

namespace {

// The columns of table computer that a ComputerRow holds, in the order of ComputerColumnNames.
enum ComputerColumn { Id, GroupId, Address, CurrentUserName, ComputerName, Comp, NameSpace, UserName, Password, Method,
                      Status, ComputerColumnCount };
// The enum values index both this name table and the reader's m_columns, so a new column needs its
// name at the same position, before ComputerColumnCount.
constexpr const char *ComputerColumnNames[ComputerColumnCount] = {
    "__id", "_computer_group_id", "_ip", "_current_username", "_computer_name", "_comp", "_namespace", "_username",
    "_password", "_method", "_status"};

QList<ComputerRow> LoadComputers(DbConnection &connection, const QString &statement)
{
    QList<ComputerRow> rows;
    ComputerRowReader reader;
    // One reader serves the whole result, so the names are looked up on the first row only;
    // streamRows hands each row to the callback in turn.
    connection.streamRows(statement, [&](const DbRow &row) { rows.append(reader.read(row)); });
    return rows;
}

} // namespace

ComputerRow ComputerRowReader::read(const DbRow &row)
{
    // An empty m_columns means no row has been read yet. The loop fills it in enum order, so
    // m_columns[Address] holds the index of _ip in this result.
    if (m_columns.empty()) {
        for (const char *name : ComputerColumnNames) {
            const int column = row.columnIndex(QLatin1String(name));
            // A missing column throws before any field is read, naming the first absent one in
            // ComputerColumnNames order.
            if (column < 0)
                throw DbError(QStringLiteral("Field '%1' not found").arg(QLatin1String(name)));
            m_columns.push_back(column);
        }
    }
    const auto text = [&](ComputerColumn column) { return row.value(m_columns[column]); };
    const auto integer = [&](ComputerColumn column) { return row.integer(m_columns[column]); };
    ComputerRow computer;
    // The id, group and status are read as integers and narrowed to int; the rest are texts, and
    // the password is kept in its stored, encrypted form.
    computer.id = int(integer(Id));
    computer.groupId = int(integer(GroupId));
    computer.address = text(Address);
    computer.currentUserName = text(CurrentUserName);
    computer.computerName = text(ComputerName);
    computer.comp = text(Comp);
    computer.nameSpace = text(NameSpace);
    computer.userName = text(UserName);
    computer.storedPassword = text(Password);
    computer.method = text(Method);
    computer.status = int(integer(Status));
    return computer;
}

ComputerRowStream::ComputerRowStream(const DbSettings &settings, int status)
{
    // The connection is opened from the settings rather than borrowed, so the result may stay open
    // between calls to next.
    m_connection.open(settings);
    // The server gives up a result whose reader stops reading for net_write_timeout (60 s by
    // default); a box that a queue operation shows holds the pass that long while it is open.
    m_connection.execute(QStringLiteral("SET SESSION net_write_timeout=86400"));
    // 86400 s is one day. The result is opened last, after the timeout is in force for this
    // session.
    m_rows = std::make_unique<DbRowStream>(m_connection, SelectComputersWithStatusStatement(status));
}

// After this body, m_rows is destroyed before m_connection, since members go in reverse order of
// declaration.
ComputerRowStream::~ComputerRowStream()
{
    // The rows left are not wanted: the connection is cut off rather than read to its end.
    if (m_rows && !m_rows->atEnd())
        m_connection.interrupt();
}

QList<ComputerRow> ComputerRowStream::next(qsizetype count)
{
    QList<ComputerRow> rows;
    // read stops after count rows or at the end of the result. Each row passes the stream's single
    // reader, whose indexes stay valid because the statement never changes.
    m_rows->read(count, [&](const DbRow &row) { rows.append(m_reader.read(row)); });
    return rows;
}

bool ComputerRowStream::atEnd() const
{
    return m_rows->atEnd();
}

QString SelectActiveGroupsStatement()
{
    return QStringLiteral("SELECT * FROM computer_group WHERE _status=1 ORDER BY _name");
}

QString SelectComputersOfGroupStatement(int groupId)
{
    // The group id enters as digits and the sort comes from AddressOrderClause; group 3 gives
    // "SELECT * FROM computer WHERE _computer_group_id=3 ORDER BY ...".
    return QStringLiteral("SELECT * FROM computer WHERE _computer_group_id=") + QString::number(groupId)
           + QLatin1String(AddressOrderClause);
}

QString SelectComputersWithStatusStatement(int status)
{
    // There is no ORDER BY, so the rows come in the server's order.
    return QStringLiteral("SELECT * FROM computer WHERE _status=") + QString::number(status);
}

QString SelectComputersByAddressStatement(DbConnection &connection, const QString &address)
{
    return QStringLiteral("SELECT * FROM computer WHERE _ip=") + connection.quote(address);
}

QString SelectComputerIdByAddressStatement(const DbConnection &connection, const QString &address)
{
    return QStringLiteral("SELECT __id FROM computer WHERE _ip=") + connection.quote(address);
}

std::optional<QString> InsertComputerWithSummaryStatement(const DbConnection &connection,
                                                          const ComputerRow &c, const QStringList &summary)
{
    // The count is checked first, so a list of the wrong size yields none before any text is
    // built.
    if (summary.size() != 7)
        return std::nullopt;
    QString sql = QStringLiteral("insert into computer (_ip,_current_username,_computer_name,_comp,_namespace,"
                                 "_username,_password,_method,_status,_cpu_number,_physical_total_memory,"
                                 "_physical_used_slot,_physical_slot,_hd_number,_hd_space,_hd_freespace) values (");
    // The eight texts, each quoted and followed by a comma, fill the first eight columns; the
    // status then ends the text part bare.
    for (const QString &text : {c.address, c.currentUserName, c.computerName, c.comp, c.nameSpace, c.userName,
                                c.storedPassword, c.method})
        sql += connection.quote(text) + QLatin1Char(',');
    sql += QString::number(c.status);
    for (const QString &value : summary) {
        // A summary value stands bare: only a number may, so that no text changes the statement.
        if (!IsBareNumber(value))
            return std::nullopt;
        // Status 1 and a summary starting with 2 and 8192 give "...,1,2,8192,...)". The first
        // value that is not a number stops the build with none.
        sql += QLatin1Char(',') + value;
    }
    return sql + QLatin1Char(')');
}

QList<ComputerGroupRow> LoadActiveGroups(DbConnection &connection)
{
    DbQuery query(&connection);
    query.open(SelectActiveGroupsStatement());
    QList<ComputerGroupRow> rows;
    // Every row is walked with next, unlike the first-row reads in computersql; each row gives one
    // group's __id and _name.
    for (; !query.eof(); query.next())
        rows.append({int(query.integerByName(QStringLiteral("__id"))), query.fieldByName(QStringLiteral("_name"))});
    return rows;
}

QList<ComputerRow> LoadComputersOfGroup(DbConnection &connection, int groupId)
{
    return LoadComputers(connection, SelectComputersOfGroupStatement(groupId));
}

QList<ComputerRow> LoadComputersWithStatus(DbConnection &connection, int status)
{
    return LoadComputers(connection, SelectComputersWithStatusStatement(status));
}

std::optional<ComputerRow> FindComputerByAddress(DbConnection &connection, const QString &address)
{
    // All matching rows are read, and only the first is kept.
    const QList<ComputerRow> rows = LoadComputers(connection, SelectComputersByAddressStatement(connection, address));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

int FindComputerIdByAddress(DbConnection &connection, const QString &address)
{
    const DbResult result = connection.query(SelectComputerIdByAddressStatement(connection, address));
    // eof is tested first, so an unknown address gives 0 without reading a field.
    return result.eof() ? 0 : int(result.integer(QStringLiteral("__id")));
}

int RegisterComputerWithSummary(DbConnection &connection, const ComputerRow &computer, const QStringList &summary)
{
    const std::optional<QString> statement = InsertComputerWithSummaryStatement(connection, computer, summary);
    // Unlike the inserts in computersql, failures here throw rather than being logged.
    if (!statement)
        throw DbError(QStringLiteral("A summary value of the computer is not a number"));
    connection.execute(*statement);
    return int(connection.lastInsertId());
}

} // namespace qm
