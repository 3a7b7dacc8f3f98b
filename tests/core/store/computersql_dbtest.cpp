// The computer SQL helpers against the real server: values reach the server unchanged and
// cannot change a statement, new ids come from the insert itself, passwords are stored
// encrypted, and one generation of a computer's inventory is removed table by table.

#include "core/store/computersql.h"
#include "core/messages.h"
#include "core/schema/schema.h"
#include "core/secretstore.h"
#include "support/testdb.h"

using namespace qm;
using qmtest::DatabaseTest;

namespace {

// Each test gets a freshly created inventory database with no rows in it.
class ComputerSqlTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
    }

    // The "ERR : " lines of the system log.
    QStringList coreErrorLines() const
    {
        // Splits the system log into lines, dropping empty ones.
        QStringList lines = systemLogText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Keeps only the lines that the core code logged as errors.
        lines.removeIf([](const QString &line) { return !line.contains(QLatin1String("[ERROR] ERR : ")); });
        return lines;
    }

    // Inserts a minimal inactive tcp computer with an empty password and returns the new id from
    // InsertComputer, or 0 on failure.
    int addComputer(const QString &address, const QString &name = QString())
    {
        ComputerRow computer;
        computer.address = address;
        computer.computerName = name;
        computer.nameSpace = QStringLiteral("root\\CIMV2");
        computer.method = QStringLiteral("tcp");
        computer.status = ComputerStatusInactive;
        return InsertComputer(mainConnection(), computer, QString());
    }

    QString computerValue(int id, const char *column)
    {
        // The column text is pasted into the query as written, so a caller can also pass an
        // expression such as LENGTH(_namespace).
        return db->value(QStringLiteral("SELECT %1 FROM zelvar_db.computer WHERE __id=%2")
                             .arg(QLatin1String(column))
                             .arg(id));
    }
};

} // namespace

// Each backslash becomes two. For example, a, two backslashes, b becomes a, four backslashes, b.
// Text without backslashes, including empty text, is unchanged.
TEST(DoubleBackslashes, DoublesEveryBackslash)
{
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"root\\CIMV2", "root\\\\CIMV2"}, {"a\\\\b", "a\\\\\\\\b"}, {"\\", "\\\\"},
        {"plain", "plain"},               {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DoubleBackslashes(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(ComputerSqlTest, TextValuesRoundTripUnchangedAndCannotChangeTheStatement)
{
    // Contains an embedded NUL character between a and b.
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    // The values cover quotes, backslashes, a NUL, LIKE wildcards (% and _), non-ASCII text, a
    // trailing backslash, and text shaped to close a quoted value and add SQL.
    const QString values[] = {
        QStringLiteral("a\"b"),     QStringLiteral("dom\\user"), QStringLiteral("o'neil"),
        nul,                        QStringLiteral("100%"),      QStringLiteral("a_b"),
        QStringLiteral("pc 🖥️ ü"),  QStringLiteral("trail\\"),    QStringLiteral("x\" OR \"1\"=\"1"),
        QStringLiteral("x\\\" OR 1=1 -- "),
    };
    // A row that no statement below may touch.
    const int bystander = addComputer(QStringLiteral("10.9.9.9"), QStringLiteral("bystander"));
    ASSERT_GT(bystander, 0);

    int index = 0;
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        // The "ip-N-" prefix keeps each address unique, while the value itself still ends up in
        // the address.
        const QString address = QStringLiteral("ip-%1-").arg(++index) + value;
        // Every text field and the password get the same value, so each one is checked for the
        // same round trip.
        const int id = InsertComputer(mainConnection(), qmtest::Filled<ComputerRow>([&](ComputerRow &c) {
                c.address = address; c.groupId = 7; c.currentUserName = value; c.computerName = value;
                c.comp = value; c.nameSpace = value; c.userName = value;
                c.method = QStringLiteral("wmi"); c.status = ComputerStatusActive;
            }), value);
        ASSERT_GT(id, 0);

        // Each text column reads back exactly as it was written.
        for (const char *column : {"_current_username", "_computer_name", "_comp", "_namespace", "_username"})
            EXPECT_EQ(computerValue(id, column), value) << column;
        EXPECT_EQ(computerValue(id, "_ip"), address);

        // Starting from "old" shows that the call overwrites all four outputs.
        QString name = QStringLiteral("old"), nameSpace = name, user = name, password = name;
        // Reads the row by its address and returns its id. The password comes back decrypted.
        EXPECT_EQ(GetComputerCredentials(mainConnection(), QStringLiteral("computer"), QStringLiteral("_ip"), address,
                                         name, nameSpace, user, password),
                  id);
        EXPECT_EQ(name, value);
        EXPECT_EQ(nameSpace, value);
        EXPECT_EQ(user, value);
        EXPECT_EQ(password, value);

        EXPECT_EQ(GetComputerIdByIp(mainConnection(), address), id);
        EXPECT_EQ(GetIdByField(mainConnection(), QStringLiteral("computer"), QStringLiteral("_ip"), address), id);
        EXPECT_EQ(FindIdByField(mainConnection(), QStringLiteral("computer"), QStringLiteral("_computer_name"), value),
                  id);
        EXPECT_TRUE(ComputerIpExists(mainConnection(), address));
        EXPECT_FALSE(IsValueUnique(mainConnection(), QStringLiteral("computer"), QStringLiteral("_ip"), address));
    }
    // Ten inserts plus the bystander give eleven rows, so no statement added or removed any other
    // row.
    EXPECT_EQ(db->value("SELECT COUNT(*) FROM zelvar_db.computer"), QString::number(index + 1));
    EXPECT_EQ(computerValue(bystander, "_computer_name"), "bystander");
    // No stored address equals these texts, because each of them carries its prefix. A 0 answer or
    // false therefore shows the texts were compared as values.
    EXPECT_EQ(GetComputerIdByIp(mainConnection(), QStringLiteral("x\" OR \"1\"=\"1")), 0);
    EXPECT_FALSE(ComputerIpExists(mainConnection(), QStringLiteral("\" OR \"\"=\"")));
    // None of these calls logged an error.
    EXPECT_TRUE(coreErrorLines().isEmpty());
}

TEST_F(ComputerSqlTest, TheNamespaceIsStoredWithOneBackslash)
{
    const int id = addComputer(QStringLiteral("10.0.0.1"));
    EXPECT_EQ(computerValue(id, "_namespace"), QStringLiteral("root\\CIMV2"));
    // "root\CIMV2" with one backslash is ten characters long, so no doubled backslash is stored.
    EXPECT_EQ(computerValue(id, "LENGTH(_namespace)"), "10");
}

TEST_F(ComputerSqlTest, PasswordsAreStoredEncryptedAndReadBackInClear)
{
    const QString secret = QStringLiteral("S3cret!pw");
    const int plainId = InsertComputer(mainConnection(), qmtest::Filled<ComputerRow>([&](ComputerRow &c) {
            c.address = QStringLiteral("10.0.0.1"); c.userName = QStringLiteral("admin");
            c.method = QStringLiteral("wmi"); c.status = ComputerStatusActive;
        }), secret);
    const int summaryId = InsertComputerWithSummary(mainConnection(), qmtest::Filled<ComputerRow>([&](ComputerRow &c) {
            c.address = QStringLiteral("10.0.0.2"); c.userName = QStringLiteral("admin");
            c.method = QStringLiteral("wmi"); c.status = ComputerStatusActive;
        }), secret);
    const int emptyId = addComputer(QStringLiteral("10.0.0.3"));
    ASSERT_GT(plainId, 0);
    ASSERT_GT(summaryId, 0);

    // Every non-empty stored password carries the prefix and never contains the clear text.
    for (const QString &stored : db->column("SELECT _password FROM zelvar_db.computer WHERE _password<>''")) {
        EXPECT_TRUE(stored.startsWith(QLatin1String(StoredPasswordPrefix))) << stored.toStdString();
        EXPECT_FALSE(stored.contains(secret));
    }
    // Both insert paths encrypt. The computer added with no password keeps an empty password.
    EXPECT_EQ(db->value("SELECT COUNT(*) FROM zelvar_db.computer WHERE _password<>''"), "2");
    EXPECT_EQ(computerValue(emptyId, "_password"), "");

    QString name, nameSpace, user, password;
    for (const char *address : {"10.0.0.1", "10.0.0.2"}) {
        // Both rows give back the clear secret.
        GetComputerCredentials(mainConnection(), "computer", "_ip", address, name, nameSpace, user, password);
        EXPECT_EQ(password, secret) << address;
    }
    // A password written before encryption came in is read as it stands.
    db->exec(QStringLiteral("UPDATE zelvar_db.computer SET _password='legacy' WHERE __id=%1").arg(emptyId));
    GetComputerCredentials(mainConnection(), "computer", "__id", QString::number(emptyId), name, nameSpace, user,
                           password);
    EXPECT_EQ(password, "legacy");
    // The secret never appears in the system log.
    EXPECT_FALSE(systemLogText().contains(secret));
}

TEST_F(ComputerSqlTest, InsertsReturnTheNewRowsIdAlsoWhenTheAddressIsTaken)
{
    const int first = addComputer(QStringLiteral("10.0.0.5"), QStringLiteral("first"));
    const int other = addComputer(QStringLiteral("10.0.0.6"), QStringLiteral("other"));
    // Inserting an address that is already present still creates a row, and the id returned is
    // that new row's, not the earlier one's.
    const int again = addComputer(QStringLiteral("10.0.0.5"), QStringLiteral("again"));
    ASSERT_GT(first, 0);
    EXPECT_NE(again, first);
    EXPECT_NE(again, other);
    EXPECT_EQ(computerValue(again, "_computer_name"), "again");
    // The helper's defaults are stored: group 0, method tcp, status 0 and zero sizes. Columns are
    // joined with "|".
    EXPECT_EQ(db->rows(QStringLiteral("SELECT _computer_group_id,_method,_status,_cpu_number,_hd_space FROM "
                                      "zelvar_db.computer WHERE __id=%1")
                           .arg(again)),
              QStringList{"0|tcp|0|0|0"});

    // The summary insert also stores the hardware fields. The 64-bit memory and disk sizes, and -1
    // free space, must come back exactly.
    const int summary = InsertComputerWithSummary(mainConnection(), qmtest::Filled<ComputerRow>([&](ComputerRow &c) {
            c.address = QStringLiteral("10.0.0.5"); c.currentUserName = QStringLiteral("alice");
            c.computerName = QStringLiteral("summary"); c.comp = QStringLiteral("PC7");
            c.nameSpace = QStringLiteral("root\\CIMV2"); c.userName = QStringLiteral("admin");
            c.method = QStringLiteral("local"); c.status = ComputerStatusActive; c.cpuNumber = 4;
            c.physicalTotalMemory = 8589934592LL; c.physicalUsedSlot = 2; c.physicalSlot = 4; c.hdNumber = 1;
            c.hdSpace = 500107862016LL; c.hdFreeSpace = -1;
        }), QString());
    EXPECT_EQ(computerValue(summary, "_computer_name"), "summary");
    EXPECT_EQ(db->rows(QStringLiteral("SELECT _computer_group_id,_current_username,_comp,_method,_status,_cpu_number,"
                                      "_physical_total_memory,_physical_used_slot,_physical_slot,_hd_number,_hd_space,"
                                      "_hd_freespace FROM zelvar_db.computer WHERE __id=%1")
                           .arg(summary)),
              QStringList{"0|alice|PC7|local|1|4|8589934592|2|4|1|500107862016|-1"});
    // The summary row is the newest one, so it has the highest id.
    EXPECT_EQ(GetMaxId(mainConnection(), QStringLiteral("computer")), summary);
    EXPECT_TRUE(coreErrorLines().isEmpty());
}

TEST_F(ComputerSqlTest, AFailedInsertReturnsZeroAndIsLogged)
{
    // A password too long for its column is refused before anything is written.
    const QString longPassword(StoredPasswordMaxBytes() + 1, QLatin1Char('p'));
    EXPECT_EQ(InsertComputer(mainConnection(), qmtest::Filled<ComputerRow>([&](ComputerRow &c) {
            c.address = QStringLiteral("10.0.0.1"); c.method = QStringLiteral("wmi");
            c.status = ComputerStatusActive;
        }), longPassword),
              0);
    // Refused before anything is written: no row exists.
    EXPECT_EQ(db->value("SELECT COUNT(*) FROM zelvar_db.computer"), "0");
    QStringList errors = coreErrorLines();
    ASSERT_EQ(errors.size(), 1);
    // The error line states the reason but not the password.
    EXPECT_TRUE(errors[0].contains("password is too long")) << errors[0].toStdString();
    EXPECT_FALSE(errors[0].contains(longPassword));

    // Without the table, each insert returns 0 and logs the server's message.
    db->exec("DROP TABLE zelvar_db.computer");
    EXPECT_EQ(addComputer(QStringLiteral("10.0.0.1")), 0);
    EXPECT_EQ(InsertComputerWithSummary(mainConnection(), qmtest::Filled<ComputerRow>([&](ComputerRow &c) {
            c.address = QStringLiteral("10.0.0.1"); c.method = QStringLiteral("tcp");
        }), QString()), 0);
    errors = coreErrorLines();
    ASSERT_EQ(errors.size(), 3);
    EXPECT_TRUE(errors[1].endsWith("[ERROR] ERR : Table 'zelvar_db.computer' doesn't exist")) << errors[1].toStdString();
    // Past its first 20 characters, the second insert's error line is the same as the first's.
    EXPECT_EQ(errors[2].mid(20), errors[1].mid(20));
    // A failed insert logs its error but shows no message box.
    EXPECT_TRUE(boxes->boxes.isEmpty());
}

TEST_F(ComputerSqlTest, ReadersAnswerZeroOrEmptyForNoRowAndRaiseErrorsExceptFindIdByField)
{
    QString name = QStringLiteral("x"), nameSpace = name, user = name, password = name;
    // With no matching row, the call returns 0 and empties all four outputs.
    EXPECT_EQ(GetComputerCredentials(mainConnection(), "computer", "_ip", "10.0.0.1", name, nameSpace, user, password),
              0);
    EXPECT_TRUE(name.isEmpty() && nameSpace.isEmpty() && user.isEmpty() && password.isEmpty());
    EXPECT_EQ(GetMaxId(mainConnection(), QStringLiteral("computer")), 0);
    EXPECT_EQ(GetComputerIdByIp(mainConnection(), QStringLiteral("10.0.0.1")), 0);
    EXPECT_EQ(GetIdByField(mainConnection(), "computer", "_ip", "10.0.0.1"), 0);
    EXPECT_FALSE(ComputerIpExists(mainConnection(), QStringLiteral("10.0.0.1")));

    // Texts compare under the table's collation.
    db->exec("INSERT INTO zelvar_db.computer_group (_name) VALUES ('Lab')");
    // "lab" matches "Lab" because the comparison uses the table's collation, not exact bytes.
    EXPECT_FALSE(IsValueUnique(mainConnection(), "computer_group", "_name", "Lab"));
    EXPECT_FALSE(IsValueUnique(mainConnection(), "computer_group", "_name", "lab"));
    EXPECT_TRUE(IsValueUnique(mainConnection(), "computer_group", "_name", "Office"));
    // Both calls find the single group, the max id and the id looked up by name.
    EXPECT_EQ(GetMaxId(mainConnection(), QStringLiteral("computer_group")),
              FindIdByField(mainConnection(), "computer_group", "_name", "Lab"));

    // A table the server lacks: the server's error reaches the caller, but not FindIdByField's.
    db->exec("DROP TABLE zelvar_db.computer_group");
    // FindIdByField returns 0 on a server error instead of throwing.
    EXPECT_EQ(FindIdByField(mainConnection(), "computer_group", "_name", "Lab"), 0);
    try {
        GetIdByField(mainConnection(), "computer_group", "_name", "Lab");
        ADD_FAILURE() << "no error";
    } catch (const DbError &e) {
        // The DbError carries the server's message unchanged.
        EXPECT_EQ(e.message(), "Table 'zelvar_db.computer_group' doesn't exist");
    }

    // Names the schema does not know never reach the server.
    const struct
    {
        const char *table;
        const char *field;
    } unknown[] = {
        {"computers", "_ip"},
        {"computer", "_ip=_ip OR _ip"},
        {"computer WHERE 1=1; DROP TABLE ci_bus; --", "_ip"},
        {"Computer", "_ip"},
    };
    for (const auto &u : unknown) {
        SCOPED_TRACE(u.table);
        // The throwing readers raise DbError, while FindIdByField again answers 0.
        EXPECT_THROW(GetIdByField(mainConnection(), u.table, u.field, "1"), DbError);
        EXPECT_THROW(IsValueUnique(mainConnection(), u.table, u.field, "1"), DbError);
        EXPECT_EQ(FindIdByField(mainConnection(), u.table, u.field, "1"), 0);
        QString n, ns, un, pw;
        EXPECT_THROW(GetComputerCredentials(mainConnection(), u.table, u.field, "1", n, ns, un, pw), DbError);
    }
    EXPECT_THROW(GetMaxId(mainConnection(), QStringLiteral("computers")), DbError);
    // ci_bus still exists, so the text shaped as SQL never ran.
    EXPECT_EQ(db->value("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA='zelvar_db' AND "
                        "TABLE_NAME='ci_bus'"),
              "1");

    // On a closed connection, GetComputerIdByIp throws and FindIdByField returns 0.
    mainConnection().close();
    EXPECT_THROW(GetComputerIdByIp(mainConnection(), QStringLiteral("10.0.0.1")), DbError);
    EXPECT_EQ(FindIdByField(mainConnection(), "computer", "_ip", "10.0.0.1"), 0);
    // None of these reader failures were written to the log.
    EXPECT_TRUE(coreErrorLines().isEmpty());
}

TEST_F(ComputerSqlTest, StatusAndDeleteChangeOnlyTheirRowAndReportWhetherTheyRan)
{
    const int one = addComputer(QStringLiteral("10.0.0.1"));
    const int two = addComputer(QStringLiteral("10.0.0.2"));
    EXPECT_TRUE(SetComputerStatus(mainConnection(), one, ComputerStatusActive));
    // true means the statement ran, not that a row changed: id 9999 matches nothing.
    EXPECT_TRUE(SetComputerStatus(mainConnection(), 9999, ComputerStatusActive));
    // Only the first row became active (1). The second row keeps 0.
    EXPECT_EQ(db->column("SELECT _status FROM zelvar_db.computer ORDER BY __id"), (QStringList{"1", "0"}));

    EXPECT_TRUE(DeleteComputer(mainConnection(), one));
    // Deleting a missing id also returns true.
    EXPECT_TRUE(DeleteComputer(mainConnection(), 9999));
    EXPECT_EQ(db->column("SELECT __id FROM zelvar_db.computer"), QStringList{QString::number(two)});
    EXPECT_TRUE(coreErrorLines().isEmpty());

    db->exec("DROP TABLE zelvar_db.computer");
    // When the statement fails, both calls return false and each one logs an error.
    EXPECT_FALSE(SetComputerStatus(mainConnection(), two, ComputerStatusActive));
    EXPECT_FALSE(DeleteComputer(mainConnection(), two));
    EXPECT_EQ(coreErrorLines().size(), 2);
}

TEST_F(ComputerSqlTest, DeleteComputerScanDataRemovesOneGenerationOfOneComputer)
{
    const QList<const schema::Table *> tables = schema::InventoryTables();
    // The schema has 33 inventory tables.
    ASSERT_EQ(tables.size(), 33);
    // Computers 1 and 2, each with generations 0 and 1, in every table.
    const QString rows = QStringLiteral("(1,0),(1,1),(2,0),(2,1)");
    for (const schema::Table *table : tables)
        db->exec(QStringLiteral("INSERT INTO zelvar_db.%1 (_computer_id,_mostupdate) VALUES ").arg(table->name) + rows);
    db->exec("INSERT INTO zelvar_db.computer_software_mapping (_computer_id,_software_inventory_id,_mostupdate) "
             "VALUES (1,5,0),(1,5,1),(2,5,0),(2,5,1)");

    auto remaining = [this](const QString &table) {
        return db->column(QStringLiteral("SELECT CONCAT(_computer_id,'/',_mostupdate) FROM zelvar_db.%1 "
                                         "ORDER BY _computer_id,_mostupdate")
                              .arg(table))
            .join(QLatin1Char(' '));
    };

    // A computer without rows: nothing to delete, nothing to report.
    DeleteComputerScanData(mainConnection(), 77, 1);
    EXPECT_TRUE(coreErrorLines().isEmpty());

    // Only computer 1's generation 1 goes, from each inventory table and from the mapping table.
    DeleteComputerScanData(mainConnection(), 1, 1);
    for (const schema::Table *table : tables)
        EXPECT_EQ(remaining(table->name), "1/0 2/0 2/1") << table->name.toStdString();
    EXPECT_EQ(remaining("computer_software_mapping"), "1/0 2/0 2/1");
    EXPECT_TRUE(coreErrorLines().isEmpty());

    // One table missing: its statement fails alone, the others still run.
    db->exec("DROP TABLE zelvar_db.ci_bus");
    // Removes computer 2's generation 0 from every table that still exists. The ci_bus failure
    // does not stop the other deletes.
    DeleteComputerScanData(mainConnection(), 2, 0);
    for (const schema::Table *table : tables) {
        if (table->name != QLatin1String("ci_bus")) {
            EXPECT_EQ(remaining(table->name), "1/0 2/1") << table->name.toStdString();
        }
    }
    EXPECT_EQ(remaining("computer_software_mapping"), "1/0 2/1");
    const QStringList errors = coreErrorLines();
    ASSERT_EQ(errors.size(), 1);
    // The single error is the missing ci_bus.
    EXPECT_TRUE(errors[0].endsWith("ERR : Table 'zelvar_db.ci_bus' doesn't exist")) << errors[0].toStdString();
}

TEST_F(ComputerSqlTest, DeleteCategoryRowsTakesOnlyInventoryTables)
{
    db->exec("INSERT INTO zelvar_db.computer_software_mapping (_computer_id,_software_inventory_id,_mostupdate) "
             "VALUES (1,5,0)");
    db->exec("INSERT INTO zelvar_db.ci_bus (_computer_id,_mostupdate) VALUES (1,0)");
    // The mapping table, a name with SQL appended, and an upper-case name are each refused with a
    // log line, and nothing is deleted.
    for (const char *table : {"computer_software_mapping", "ci_bus where 1=1 or", "CI_BUS"})
        DeleteCategoryRows(mainConnection(), QString::fromLatin1(table), 1, 0);
    EXPECT_EQ(db->value("SELECT COUNT(*) FROM zelvar_db.computer_software_mapping"), "1");
    EXPECT_EQ(db->value("SELECT COUNT(*) FROM zelvar_db.ci_bus"), "1");
    const QStringList errors = coreErrorLines();
    ASSERT_EQ(errors.size(), 3);
    for (const QString &line : errors)
        EXPECT_TRUE(line.contains("ERR : Unknown inventory table")) << line.toStdString();

    // With the exact inventory table name, the row is deleted.
    DeleteCategoryRows(mainConnection(), QStringLiteral("ci_bus"), 1, 0);
    EXPECT_EQ(db->value("SELECT COUNT(*) FROM zelvar_db.ci_bus"), "0");
}
