/*
 * Gives the tests direct access to the test server, and the state every database test starts from.
 * TestDb turns each database error into a test failure with an empty result, so a test goes on
 * after a failed statement. DatabaseTest::SetUp saves the connection globals and the data module
 * before pointing them at the test server, and TearDown puts them back in the reverse order.
 */
#include "support/testdb.h"

#include "core/appcontrol.h"
#include "core/database.h"
#include "core/settings.h"
#include "core/systemlog.h"

namespace qmtest {

qm::DbSettings TestDbSettings(const QString &database)
{
    qm::DbSettings settings;
    settings.host = TestDbHost();
    settings.port = TestDbPortText();
    settings.user = QStringLiteral("root");
    settings.database = database;
    return settings;
}

TestDb::TestDb()
{
    try {
        // A refused connection is reported as a test failure, not thrown; isOpen() then tells the
        // caller whether the connection is usable.
        m_connection.open(TestDbSettings());
    } catch (const qm::DbError &e) {
        ADD_FAILURE() << "cannot connect to the test server: " << e.what();
    }
}

void TestDb::dropInventoryDatabase()
{
    exec(QStringLiteral("DROP DATABASE IF EXISTS zelvar_db"));
}

void TestDb::createInventoryDatabase()
{
    exec(QStringLiteral("CREATE DATABASE zelvar_db CHARACTER SET utf8mb4"));
}

quint64 TestDb::exec(const QString &sql)
{
    try {
        return m_connection.execute(sql);
    } catch (const qm::DbError &e) {
        ADD_FAILURE() << "statement failed: " << sql.toStdString() << ": " << e.what();
        return 0;
    }
}

QString TestDb::value(const QString &sql)
{
    const QStringList values = column(sql);
    return values.isEmpty() ? QString() : values.first();
}

QStringList TestDb::column(const QString &sql)
{
    QStringList values;
    forEachRow(sql, [&values](const qm::DbResult &row) { values.append(row.value(0)); });
    return values;
}

QStringList TestDb::rows(const QString &sql)
{
    QStringList lines;
    // A row holding 1 and "a" becomes "1|a".
    forEachRow(sql, [&lines](const qm::DbResult &row) {
        QStringList fields;
        for (int i = 0; i < row.columnCount(); ++i)
            fields.append(row.value(i));
        lines.append(fields.join(QLatin1Char('|')));
    });
    return lines;
}

void TestDb::forEachRow(const QString &sql, const std::function<void(const qm::DbResult &)> &visit)
{
    try {
        // Rows visited before an error stay visited; the error ends the walk.
        for (qm::DbResult result = m_connection.query(sql); !result.eof(); result.next())
            visit(result);
    } catch (const qm::DbError &e) {
        ADD_FAILURE() << "query failed: " << sql.toStdString() << ": " << e.what();
    }
}

void DatabaseTest::SetUp()
{
    // The program folder is prepared first, so that anything logged during set-up goes there.
    folder = std::make_unique<TempProgramFolder>();
    folder->prepare();
    boxes = std::make_unique<RecordingBoxes>();
    qm::ClearTerminateRequest();

    m_oldHost = qm::DBHost;
    m_oldPort = qm::DBPort;
    m_oldUser = qm::DBUsername;
    m_oldPassword = qm::DBPassword;
    qm::DBHost = TestDbHost();
    qm::DBPort = TestDbPortText();
    qm::DBUsername = QStringLiteral("root");
    qm::DBPassword.clear();

    m_oldModule = qm::DUZuvaduRezodez;
    qm::DUZuvaduRezodez = new qm::TDUZuvaduRezodez;

    db = std::make_unique<TestDb>();
    // If this fails, the test body is skipped, but TearDown still runs and restores the globals
    // saved above.
    ASSERT_TRUE(db->isOpen());
    db->dropInventoryDatabase();
}

void DatabaseTest::TearDown()
{
    // The data module made in SetUp is freed before the saved one is put back.
    delete qm::DUZuvaduRezodez;
    qm::DUZuvaduRezodez = m_oldModule;
    db.reset();
    qm::DBHost = m_oldHost;
    qm::DBPort = m_oldPort;
    qm::DBUsername = m_oldUser;
    qm::DBPassword = m_oldPassword;
    qm::ClearTerminateRequest();
    boxes.reset();
    folder.reset();
}

void DatabaseTest::createInventoryDatabase()
{
    ASSERT_TRUE(qm::ConnectDatabase(qm::ConnectServerDatabase));
    ASSERT_TRUE(qm::CreateDatabase());
    // A recorded message box means the start-up sequence showed a message; the text of the first
    // one is printed.
    ASSERT_TRUE(boxes->boxes.isEmpty()) << boxes->boxes.first().text.toStdString();
    ASSERT_FALSE(qm::TerminateRequested());
}

QString DatabaseTest::systemLogText() const
{
    return ReadTextFile(qm::SystemLogFileName(qm::CurrentDateTime().date()));
}

} // namespace qmtest
