/*
 * Covers ThreadWMIReceiver, the remote scan, against a test database and a RegisteredFixture. The
 * fixture answers WMI queries for host finsrv01 from a recorded sample that tests can replace,
 * empty or fail class by class. WmiScanTest inserts computer 7, which is scanned, and computer 8,
 * which must never change. It builds items with makeItem and compares rows per computer and
 * generation, whole-database snapshots or the backup file. In these tests a scan moves each
 * table's current rows to generation 0, stores new rows as generation 1, updates the computer row
 * and then writes the file. The tests check what remains after failures of WMI, the database, the
 * file or the connection, after hostile texts, refused rows and stop requests.
 */
#include "collect/inventory/inventorysections.h"
#include "collect/wmi/wmiscan.h"

#include "support/filesizelimit.h"
#include "support/fixturewmiprovider.h"
#include "support/qstringprint.h"
#include "support/testdb.h"
#include "support/wsmanendpoint.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <chrono>
#include <memory>
#include <thread>

using namespace qm;
using qmtest::FixtureWmiProvider;
using qmtest::RegisteredFixture;

namespace {

// The bytes of a file (empty when it cannot be read).
QByteArray Bytes(const QString &path)
{
    // Reads through ReadTextFile and encodes the text as UTF-8, so comparisons are between decoded
    // texts.
    return qmtest::ReadTextFile(path).toUtf8();
}

constexpr int ScannedId = 7;
constexpr int OtherId = 8;
const QString ScannedIp = QStringLiteral("10.1.2.3");
const QString ScannedHost = QStringLiteral("finsrv01");

class WmiScanTest : public qmtest::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
        ASSERT_TRUE(backup.isValid());
        // Tests may change backupFolder before they call makeItem, as the missing-folder test
        // does.
        backupFolder = backup.path() + QLatin1Char('/');
        fixture = std::make_unique<RegisteredFixture>(ScannedHost, QStringLiteral("finsrv01"));
        // Computer 7 starts with the name "before" and the user "nobody", which a scan replaces;
        // computer 8 is the control.
        db->exec(QStringLiteral("insert into zelvar_db.computer (__id,_ip,_comp,_computer_name,_current_username,"
                                "_method,_status) values (7,'10.1.2.3','finsrv01','before','nobody','wmi',1),"
                                "(8,'10.1.2.4','other','OTHER','someone','wmi',1)"));
    }

    void TearDown() override
    {
        fixture.reset();
        DatabaseTest::TearDown();
    }

    FixtureWmiProvider &provider() { return fixture->provider(); }
    // The rows a scan of the recorded sample stores for a section. The drive's serial number
    // "KZ8G4HC3351" is no number for the SMALLINT _SerialNumber of ci_cdromdrive: its row is
    // lost rather than stored with a made-up number.
    int storedRows(const InventorySection &section)
    {
        return section.table == QLatin1String("ci_cdromdrive")
                   ? 0
                   : int(provider().recorded(section.wmiClass).instances.size());
    }

    std::unique_ptr<ThreadWMIReceiver> makeItem(const QString &wmiHost = ScannedHost,
                                                const DbSettings &settings = qmtest::TestDbSettings(QStringLiteral("zelvar_db")))
    {
        // The driver path and the admin credentials are fixed; only the WMI host and the database
        // settings vary between tests.
        return std::make_unique<ThreadWMIReceiver>(ScannedId, ScannedIp, wmiHost, QString(), QStringLiteral("admin"),
                                                   QStringLiteral("secret"), settings.host, settings.port,
                                                   settings.database, settings.user, settings.password,
                                                   QStringLiteral("/opt/quillmark/dll/dbexpmda.dll"), backupFolder,
                                                   QStringLiteral("QuillMk_"));
    }

    QString backupFile() const { return backupFolder + QStringLiteral("QuillMk_10.1.2.3.xml"); }

    int count(const QString &table, int computerId, int generation)
    {
        return db->value(QStringLiteral("select count(*) from zelvar_db.%1 where _computer_id=%2 and _mostupdate=%3")
                             .arg(table)
                             .arg(computerId)
                             .arg(generation))
            .toInt();
    }

    // Every row of the inventory tables and of computer.
    QStringList snapshot()
    {
        // Every query is ordered by __id, so two snapshots are equal only if no row of computer or
        // of any inventory table changed.
        QStringList rows = db->rows(QStringLiteral("select * from zelvar_db.computer order by __id"));
        for (const QString &table : InventoryTableList(true))
            rows += db->rows(QStringLiteral("select '%1',t.* from zelvar_db.%1 t order by __id").arg(table));
        return rows;
    }

    // A first scan that gives the computer a complete generation; its backup file removed.
    void scanOnce()
    {
        auto first = makeItem();
        first->Execute();
        ASSERT_TRUE(first->FSuccess) << first->FErrorText.toStdString();
        // Removing the file lets the caller check that a later failing scan writes none.
        ASSERT_TRUE(QFile::remove(backupFile()));
    }

    // The connection of a scan whose computer update waits (on a row the test holds); empty
    // when none came within ten seconds.
    // Locks the scanned computer's row on another session until that session rolls back: a
    // scan's store then waits on it.
    static void holdTheComputerRow(qmtest::TestDb &holder)
    {
        // The lock lasts while the holder's transaction stays open, which is until its rollback.
        holder.exec(QStringLiteral("start transaction"));
        holder.exec(QStringLiteral("select * from zelvar_db.computer where __id=7 for update"));
    }

    QString scanWaitingOnTheComputerRow()
    {
        QString id;
        // Polls up to 1000 times at 10 ms for a session running an update of the computer table
        // and returns its process id.
        for (int i = 0; i < 1000 && id.isEmpty(); ++i) {
            id = db->value(
                QStringLiteral("select ID from information_schema.PROCESSLIST where INFO like 'update computer set%'"));
            if (id.isEmpty())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return id;
    }

    QTemporaryDir backup;
    QString backupFolder;
    std::unique_ptr<RegisteredFixture> fixture;
};

} // namespace

TEST_F(WmiScanTest, TurnsGenerationsOverAndFillsTheComputerRow)
{
    // Computer 7: an old generation 0 and a current generation 1; its drivers come from a
    // local scan and are none of the remote scan's business. Computer 8 must stay as it is.
    db->exec(QStringLiteral("insert into zelvar_db.ci_bios (_computer_id,_Caption,_mostupdate) values "
                            "(7,'ancient',0),(7,'previous',1),(8,'other bios',1),(8,'other old bios',0)"));
    db->exec(QStringLiteral("insert into zelvar_db.ci_process (_computer_id,_Caption,_mostupdate) values "
                            "(8,'other.exe',1),(8,'older.exe',0)"));
    db->exec(QStringLiteral("insert into zelvar_db.ci_driver (_computer_id,_name,_mostupdate) values (7,'e1000',1)"));
    // Computer 8's rows before both scans, compared again after the second.
    const QStringList otherBefore = db->rows(QStringLiteral(
        "select 'bios',_Caption,_mostupdate from zelvar_db.ci_bios where _computer_id=8 union all "
        "select 'process',_Caption,_mostupdate from zelvar_db.ci_process where _computer_id=8 union all "
        "select 'computer',_computer_name,_current_username from zelvar_db.computer where __id=8"));

    auto first = makeItem();
    first->Execute();
    ASSERT_TRUE(first->FSuccess) << first->FErrorText.toStdString();
    EXPECT_EQ(first->FErrorText, QString());

    // After the first scan, generation 1 of each section holds the sample's rows, and none for the
    // CD-ROM drive.
    for (const InventorySection &section : WmiInventorySections())
        EXPECT_EQ(count(section.table, ScannedId, 1), storedRows(section)) << section.table.toStdString();
    // Only the former current row remains as generation 0; the older 'ancient' row is gone, so one
    // earlier generation is kept.
    EXPECT_EQ(db->column(QStringLiteral("select _Caption from zelvar_db.ci_bios where _computer_id=7 and _mostupdate=0")),
              QStringList{QStringLiteral("previous")});
    EXPECT_EQ(db->value(QStringLiteral("select _computer_name from zelvar_db.computer where __id=7")),
              QStringLiteral("FINSRV01"));
    EXPECT_EQ(db->rows(QStringLiteral(
                  "select _current_username,_cpu_number,_physical_total_memory,_physical_used_slot,_physical_slot,"
                  "_hd_number,_hd_space,_hd_freespace,_ip,_status from zelvar_db.computer where __id=7")),
              QStringList{QStringLiteral("Finance IT/Ops|2|21474836480|3|0|2|2479843102720|1711243700224|10.1.2.3|1")});

    // A few values as the statements store them.
    const struct
    {
        const char *query;
        const char *expected;
    } stored[] = {
        {"select _PRIMARY from ci_operatingsystem", "1"},
        {"select _Name from ci_operatingsystem",
         "Microsoft Windows Server 2019 Standard|C \\Windows|\\Device\\Harddisk0\\Partition2"},
        {"select _SystemDirectory from ci_operatingsystem", "C \\Windows\\system32"},
        {"select _CSDVersion from ci_operatingsystem", "NULL"},
        {"select _CommandLine from ci_process where _ProcessId=5120",
         " C \\Program Files\\Backup\\backup\\_agent.exe  --log  \\%TEMP\\%\\agent\\_log.txt   --quiet"},
        {"select _SessionId from ci_process where _ProcessId=5120", "1"},
        {"select group_concat(_Revision,'/',_PowerManagementSupported,'/',_StatusInfo) from ci_processor", "21767/0/3,21767/0/3"},
        {"select _Binary_ from ci_serialport", "1"},
        {"select group_concat(_CreationClassName order by _DeviceID) from ci_networkadapter",
         "Win32_NetworkAdapter,Win32_NetworkAdapter"},
        {"select _NetConnectionStatus from ci_networkadapter where _DeviceID='2'", "0"},
        {"select _Comment from ci_printer where _Default=1", "2nd floor \"east\" wing"},
        {"select _Location from ci_printer where _Default=1", "Building A\\2F"},
        {"select _VolumeName from ci_logicaldisk where _DeviceID='D:'", "Data & Archive"},
        {"select count(*) from ci_diskdrive where _Size=1999844147200", "1"},
    };
    // In cleaned columns a colon is stored as a blank and percent and underscore signs get a
    // backslash, as the system directory and command line show; the printer texts keep their
    // quotes and backslashes.
    for (const auto &s : stored) {
        // Adds the schema to the table and appends computer 7's generation-1 filter with "where"
        // or "and", for example "select _Binary_ from zelvar_db.ci_serialport where _computer_id=7
        // and _mostupdate=1".
        const QString sql = QString::fromLatin1(s.query).replace(QLatin1String(" from "), QLatin1String(" from zelvar_db."))
                            + (QString::fromLatin1(s.query).contains(QLatin1String(" where ")) ? QLatin1String(" and ")
                                                                                               : QLatin1String(" where "))
                            + QLatin1String("_computer_id=7 and _mostupdate=1");
        EXPECT_EQ(db->value(sql), QString::fromUtf8(s.expected)) << s.query;
    }

    // The second scan finds one process less: the first scan's rows become generation 0.
    qm::WmiClassData processes = provider().recorded(QStringLiteral("Win32_Process"));
    processes.instances.removeLast();
    provider().setClass(QStringLiteral("Win32_Process"), processes);
    auto second = makeItem();
    second->Execute();
    ASSERT_TRUE(second->FSuccess) << second->FErrorText.toStdString();
    // The first scan's three processes become generation 0, and the shortened list of two is
    // current.
    EXPECT_EQ(count(QStringLiteral("ci_process"), ScannedId, 0), 3);
    EXPECT_EQ(count(QStringLiteral("ci_process"), ScannedId, 1), 2);
    // One bios row per generation, both taken from the sample.
    EXPECT_EQ(db->column(QStringLiteral("select _Caption from zelvar_db.ci_bios where _computer_id=7 order by _mostupdate")),
              (QStringList{QStringLiteral("2.13.0"), QStringLiteral("2.13.0")}));
    // Computer 7's driver row is still current after two remote scans.
    EXPECT_EQ(count(QStringLiteral("ci_driver"), ScannedId, 1), 1);
    EXPECT_EQ(db->rows(QStringLiteral(
                  "select 'bios',_Caption,_mostupdate from zelvar_db.ci_bios where _computer_id=8 union all "
                  "select 'process',_Caption,_mostupdate from zelvar_db.ci_process where _computer_id=8 union all "
                  "select 'computer',_computer_name,_current_username from zelvar_db.computer where __id=8")),
              otherBefore);
}

TEST_F(WmiScanTest, BackupFileEqualsTheGoldenDocument)
{
    QFile::remove(backupFile());
    // An empty leftover file of the same name, which the scan must replace rather than add a
    // second file beside it.
    ASSERT_TRUE(QFile(backupFile()).open(QIODevice::WriteOnly));   // an earlier scan's file
    auto item = makeItem();
    item->Execute();
    ASSERT_TRUE(item->FSuccess) << item->FErrorText.toStdString();
    const QByteArray golden = Bytes(QStringLiteral(QUILLMARK_TEST_DATA_DIR "/wmi/finsrv01.golden.xml"));
    const QByteArray actual = Bytes(backupFile());
    // The comparison covers the whole text, so any change of order, spacing or escaping fails it.
    if (actual != golden) {
        // Kept for a look (and, after a deliberate change of the layout, as the new golden file).
        const QString kept = QDir::temp().filePath(QStringLiteral("finsrv01.actual.xml"));
        QFile::remove(kept);
        QFile::copy(backupFile(), kept);
        ADD_FAILURE() << "the backup file differs from the golden document; it is kept as " << kept.toStdString();
    }
    EXPECT_EQ(QDir(backup.path()).entryList(QDir::Files), QStringList{QStringLiteral("QuillMk_10.1.2.3.xml")});
}

TEST_F(WmiScanTest, AComputerThatDoesNotAnswerChangesNothing)
{
    db->exec(QStringLiteral("insert into zelvar_db.ci_bios (_computer_id,_Caption,_mostupdate) values (7,'old',0),(7,'current',1)"));
    const QStringList before = snapshot();

    // The operating system class is the only one queried, so failing it stops the scan before any
    // other query.
    provider().failClass(QStringLiteral("Win32_OperatingSystem"));
    auto failing = makeItem();
    failing->Execute();
    EXPECT_FALSE(failing->FSuccess);
    EXPECT_EQ(failing->FErrorText, QStringLiteral("[10.1.2.3 WMI Connection Error:cannot connect to this PC]"));
    EXPECT_EQ(provider().queriedClasses(), QStringList{QStringLiteral("Win32_OperatingSystem")});

    // A computer that does not answer at all fails the same way.
    auto unknown = makeItem(QStringLiteral("http://127.0.0.1:%1/wsman").arg(qmtest::ClosedLoopbackPort()));
    unknown->Execute();
    EXPECT_FALSE(unknown->FSuccess);
    EXPECT_EQ(unknown->FErrorText, QStringLiteral("[10.1.2.3 WMI Connection Error:cannot connect to this PC]"));

    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(QFile::exists(backupFile()));
}

TEST_F(WmiScanTest, ADatabaseThatCannotBeReachedFailsTheScan)
{
    // Listening and then closing yields a local port with nothing behind it.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    DbSettings settings = qmtest::TestDbSettings(QStringLiteral("zelvar_db"));
    settings.port = QString::number(closed.serverPort());
    closed.close();

    auto item = makeItem(ScannedHost, settings);
    item->Execute();
    EXPECT_FALSE(item->FSuccess);
    EXPECT_TRUE(item->FErrorText.startsWith(QLatin1String("[10.1.2.3 WMI Connection Error:Can't connect")))
        << item->FErrorText.toStdString();
    EXPECT_TRUE(item->FErrorText.endsWith(QLatin1Char(']')));
    // The database password must not appear in the error text.
    EXPECT_FALSE(item->FErrorText.contains(QLatin1String("secret")));
    EXPECT_FALSE(QFile::exists(backupFile()));
    // The computer row keeps its placeholder name, so nothing was stored.
    EXPECT_EQ(db->value(QStringLiteral("select _computer_name from zelvar_db.computer where __id=7")),
              QStringLiteral("before"));
}

TEST_F(WmiScanTest, AMissingBackupFolderFailsAfterTheDatabaseIsWritten)
{
    backupFolder = backup.path() + QStringLiteral("/missing/");
    auto item = makeItem();
    item->Execute();
    EXPECT_FALSE(item->FSuccess);
    EXPECT_TRUE(item->FErrorText.startsWith(QLatin1String("[10.1.2.3 WMI Connection Error:Cannot create file")))
        << item->FErrorText.toStdString();
    // The database part finished before the file failed: the serial port class was stored, the
    // sample has no battery rows, and the computer row was updated.
    EXPECT_EQ(count(QStringLiteral("ci_battery"), ScannedId, 1), 0);
    EXPECT_EQ(count(QStringLiteral("ci_serialport"), ScannedId, 1), 1);   // the last class with rows
    EXPECT_EQ(db->value(QStringLiteral("select _cpu_number from zelvar_db.computer where __id=7")), QStringLiteral("2"));
}

TEST_F(WmiScanTest, AFullDiskKeepsTheLastBackupFileAndSaysWhy)
{
    // The backup file of the last scan; the disk then has room for 4 KiB of a file.
    const QByteArray previous = "<config>the last good scan</config>\r\n";
    qmtest::WriteTextFile(backupFile(), QString::fromLatin1(previous));
    auto item = makeItem();
    {
        const qmtest::FileSizeLimit disk(4096);
        item->Execute();
    }
    EXPECT_FALSE(item->FSuccess);
    // After the file name comes the system's message for a file over the size limit.
    EXPECT_EQ(item->FErrorText,
              QStringLiteral("[10.1.2.3 WMI Connection Error:Cannot write file \"%1\". File too large]").arg(backupFile()));
    EXPECT_EQ(Bytes(backupFile()), previous);
    // Hidden files are listed too, so no half-written file may be left beside the old one.
    EXPECT_EQ(QDir(backup.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("QuillMk_10.1.2.3.xml")});
    // The database was written before the file.
    EXPECT_EQ(count(QStringLiteral("ci_serialport"), ScannedId, 1), 1);
}

TEST_F(WmiScanTest, SparseAnswersStillSucceed)
{
    // No operating system instance: empty name and user, no Window_OS record; a class that
    // fails later contributes nothing; its table is turned over all the same.
    db->exec(QStringLiteral("insert into zelvar_db.ci_processor (_computer_id,_Caption,_mostupdate) values (7,'old cpu',1)"));
    provider().emptyClass(QStringLiteral("Win32_OperatingSystem"));
    provider().failClass(QStringLiteral("Win32_Processor"));
    auto item = makeItem();
    item->Execute();
    ASSERT_TRUE(item->FSuccess) << item->FErrorText.toStdString();
    // With no operating system instance the name and user are empty, and the failed processor
    // class leaves the CPU count at 0.
    EXPECT_EQ(db->rows(QStringLiteral("select _computer_name,_current_username,_cpu_number from zelvar_db.computer where __id=7")),
              QStringList{QStringLiteral("||0")});
    EXPECT_EQ(count(QStringLiteral("ci_operatingsystem"), ScannedId, 1), 0);
    EXPECT_EQ(count(QStringLiteral("ci_processor"), ScannedId, 1), 0);
    EXPECT_EQ(count(QStringLiteral("ci_processor"), ScannedId, 0), 1);
    const QByteArray file = Bytes(backupFile());
    EXPECT_FALSE(file.contains("<Window_OS"));
    EXPECT_FALSE(file.contains("<CPU "));
    // The Computer record is still written, with an empty name element.
    EXPECT_TRUE(file.contains("<Computer_Name/>"));
}

TEST_F(WmiScanTest, HostileTextsAreStoredAsTheyCameAndNonNumbersLoseTheirRow)
{
    // Texts shaped to end a quoted value or to add SQL; text columns must store them unchanged.
    const QString where = QStringLiteral("0 where 1=1 -- ");
    const QString breakout = QStringLiteral("x\",_status=9,_ip=\"y");
    const QString quotes = QStringLiteral("'),(1,'x\\' \\\" back\\slash\\");

    qm::WmiClassData os;
    os.properties = {QStringLiteral("CSName"), QStringLiteral("RegisteredUser"), QStringLiteral("Caption"),
                     QStringLiteral("Name"), QStringLiteral("OSType")};
    os.instances.append({{QStringLiteral("CSName"), where},
                         {QStringLiteral("RegisteredUser"), breakout},
                         {QStringLiteral("Caption"), quotes},
                         {QStringLiteral("Name"), quotes},
                         {QStringLiteral("OSType"), QStringLiteral("18")}});
    provider().setClass(QStringLiteral("Win32_OperatingSystem"), os);

    // One process per case: ProcessId is an INT column with NormalizeFlag, SessionId one of
    // the four bare columns without it.
    struct Case
    {
        const char *caption;
        const char *processId;
        const char *sessionId;
        const char *stored;   // "_ProcessId|_SessionId", or nullptr for a lost row
    };
    // NULL, empty and True become 0, 0 and 1 in the normalized column, and the bare column turns
    // empty and NULL into 0; a text that is no number loses only its own row, never the scan.
    const Case cases[] = {
        {"null", "NULL", "1", "0|1"},
        {"empty", "", "2", "0|2"},
        {"true", "True", "3", "1|3"},
        {"exponent", "1e5", "4", "100000|4"},
        {"decimal", "3.5", "5", "4|5"},   // the server rounds into the INT column
        {"decimal comma", "3,5", "6", nullptr},
        {"breakout", "1),(999", "7", nullptr},
        {"where", "0 where 1=1 -- ", "8", nullptr},
        {"session empty", "9", "", "9|0"},
        {"session NULL", "10", "NULL", "10|0"},
        {"session breakout", "11", "1),(7,999", nullptr},
    };
    qm::WmiClassData processes;
    processes.properties = {QStringLiteral("Caption"), QStringLiteral("ProcessId"), QStringLiteral("SessionId"),
                            QStringLiteral("CommandLine")};
    for (const Case &c : cases)
        processes.instances.append({{QStringLiteral("Caption"), QString::fromLatin1(c.caption)},
                                    {QStringLiteral("ProcessId"), QString::fromLatin1(c.processId)},
                                    {QStringLiteral("SessionId"), QString::fromLatin1(c.sessionId)},
                                    {QStringLiteral("CommandLine"), QStringLiteral("\\\"; drop table computer; --")}});
    provider().setClass(QStringLiteral("Win32_Process"), processes);

    auto item = makeItem();
    item->Execute();
    ASSERT_TRUE(item->FSuccess) << item->FErrorText.toStdString();

    // Computer 7 keeps the hostile name and user word for word with its _status and _ip untouched,
    // and computer 8 is unchanged.
    EXPECT_EQ(db->rows(QStringLiteral("select _computer_name,_current_username,_status,_ip from zelvar_db.computer order by __id")),
              (QStringList{where + QStringLiteral("|") + breakout + QStringLiteral("|1|10.1.2.3"),
                           QStringLiteral("OTHER|someone|1|10.1.2.4")}));
    EXPECT_EQ(db->rows(QStringLiteral("select _Caption,_OSType from zelvar_db.ci_operatingsystem")),
              QStringList{quotes + QStringLiteral("|18")});
    // The cleaned column loses its quotes and keeps its backslashes.
    EXPECT_EQ(db->value(QStringLiteral("select _Name from zelvar_db.ci_operatingsystem")),
              QStringLiteral(" ),(1, x\\  \\  back\\slash\\"));
    for (const Case &c : cases) {
        const QStringList rows = db->rows(QStringLiteral("select _ProcessId,_SessionId from zelvar_db.ci_process "
                                                         "where _computer_id=7 and _Caption='%1'").arg(c.caption));
        EXPECT_EQ(rows, c.stored ? QStringList{QString::fromLatin1(c.stored)} : QStringList()) << c.caption;
    }
    // In the cleaned command line the quote and both semicolons turn into blanks while the
    // backslash stays.
    EXPECT_EQ(db->value(QStringLiteral("select _CommandLine from zelvar_db.ci_process where _Caption='null'")),
              QStringLiteral("\\   drop table computer  --"));
    // Still two computers, so no row was added.
    EXPECT_EQ(db->value(QStringLiteral("select count(*) from zelvar_db.computer")), QStringLiteral("2"));
}

TEST_F(WmiScanTest, ALostConnectionFailsTheScanAndKeepsThePreviousGeneration)
{
    // A first scan gives the computer a complete generation.
    scanOnce();
    const QStringList before = snapshot();

    // The second scan blocks on the computer row, which the test holds; the test then kills the
    // scan's connection from the server's side.
    qmtest::TestDb holder;
    holdTheComputerRow(holder);
    auto second = makeItem();
    // A plain thread, because Execute() blocks until the connection is killed.
    std::thread scan([&] { second->Execute(); });
    const QString id = scanWaitingOnTheComputerRow();
    ASSERT_FALSE(id.isEmpty()) << "the scan never reached the computer row";
    // Killing the connection from the server's side makes the scan's waiting update fail.
    db->exec(QStringLiteral("KILL CONNECTION ") + id);
    scan.join();
    // Released only after the scan has ended, so the failed scan cannot go on storing.
    holder.exec(QStringLiteral("rollback"));

    EXPECT_FALSE(second->FSuccess);
    EXPECT_TRUE(second->FErrorText.startsWith(QLatin1String("[10.1.2.3 WMI Connection Error:")));
    const QString reason = second->FErrorText.mid(31);
    // Either message the server may give for a killed session is accepted.
    EXPECT_TRUE(reason.contains(QLatin1String("killed"), Qt::CaseInsensitive)
                || reason.contains(QLatin1String("Lost connection"), Qt::CaseInsensitive))
        << second->FErrorText.toStdString();
    EXPECT_EQ(snapshot(), before);   // the turnover was rolled back: generation 1 is the first scan's
    EXPECT_FALSE(QFile::exists(backupFile()));
}

namespace {

// The process list of the recorded sample with one more process of this caption in the middle.
qm::WmiClassData ProcessesWith(const qm::WmiClassData &recorded, const QString &caption)
{
    // Copies the second instance, renames it and inserts it at size/2 (position 2 of a
    // four-process sample), so other rows follow it.
    qm::WmiClassData processes = recorded;
    QVariantHash marked = processes.instances.value(1);
    marked.insert(QStringLiteral("Caption"), caption);
    processes.instances.insert(processes.instances.size() / 2, marked);
    return processes;
}

QByteArray Checksum(const QStringList &rows)
{
    // Hashes the joined rows, so a failed comparison prints a short value instead of the whole
    // snapshot.
    return QCryptographicHash::hash(rows.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex();
}

} // namespace

TEST_F(WmiScanTest, ARowTheServerRefusesIsTheOnlyRowLost)
{
    const qm::WmiClassData recorded = provider().recorded(QStringLiteral("Win32_Process"));
    ASSERT_GE(recorded.instances.size(), 2);
    provider().setClass(QStringLiteral("Win32_Process"), ProcessesWith(recorded, QStringLiteral("refused.exe")));
    // The trigger rejects only the marked row, with a user-defined SQLSTATE.
    db->exec(QStringLiteral("create trigger zelvar_db.refuse_marked before insert on zelvar_db.ci_process for each row "
                            "begin if new._Caption='refused.exe' then "
                            "signal sqlstate '45000' set message_text='refused'; end if; end"));

    auto item = makeItem();
    item->Execute();
    ASSERT_TRUE(item->FSuccess) << item->FErrorText.toStdString();

    QStringList captions;
    for (const QVariantHash &instance : recorded.instances)
        captions.append(instance.value(QStringLiteral("Caption")).toString());
    // Every recorded process in its order; only the refused one is missing.
    EXPECT_EQ(db->column(QStringLiteral("select _Caption from zelvar_db.ci_process where _computer_id=7 and _mostupdate=1 "
                                        "order by __id")),
              captions);
    for (const InventorySection &section : WmiInventorySections()) {
        if (section.wmiClass == QLatin1String("Win32_Process"))
            continue;
        EXPECT_EQ(count(section.table, ScannedId, 1), storedRows(section)) << section.table.toStdString();
    }
    EXPECT_EQ(db->value(QStringLiteral("select _computer_name from zelvar_db.computer where __id=7")),
              QStringLiteral("FINSRV01"));
}

TEST_F(WmiScanTest, ALostConnectionFailsTheScanAndLeavesThePreviousGenerations)
{
    // Two generations stored by earlier scans.
    for (int i = 0; i < 2; ++i) {
        auto earlier = makeItem();
        earlier->Execute();
        ASSERT_TRUE(earlier->FSuccess) << earlier->FErrorText.toStdString();
    }
    // Taken after two scans, so both generation 0 and generation 1 are covered.
    const QByteArray before = Checksum(snapshot());
    QFile::remove(backupFile());

    // The scan stalls on one process row until the test kills its connection.
    provider().setClass(QStringLiteral("Win32_Process"),
                        ProcessesWith(provider().recorded(QStringLiteral("Win32_Process")), QStringLiteral("stall.exe")));
    // The trigger sleeps 30 s on the marked insert, holding the scan in the middle of its store.
    db->exec(QStringLiteral("create trigger zelvar_db.stall_marked before insert on zelvar_db.ci_process for each row "
                            "begin if new._Caption='stall.exe' then set @stalled=sleep(30); end if; end"));
    auto item = makeItem();
    std::thread scan([&item] { item->Execute(); });
    QString id;
    for (int attempt = 0; attempt < 200 && id.isEmpty(); ++attempt) {
        // Skips the test's own session and matches either the insert or the trigger's sleep,
        // trying up to 200 times at 50 ms.
        id = db->value(QStringLiteral("select id from information_schema.processlist where id<>connection_id() "
                                      "and (info like '%ci_process%' or info like '%@stalled%')"));
        if (id.isEmpty())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(id.isEmpty());
    // If no session was found, the scan ends when the sleep runs out, and the checks below fail.
    if (!id.isEmpty())
        db->exec(QStringLiteral("kill ") + id);
    scan.join();

    EXPECT_FALSE(item->FSuccess);
    EXPECT_TRUE(item->FErrorText.startsWith(QLatin1String("[10.1.2.3 WMI Connection Error:Lost connection")))
        << item->FErrorText.toStdString();
    EXPECT_EQ(Checksum(snapshot()), before);
    EXPECT_FALSE(QFile::exists(backupFile()));
}

TEST_F(WmiScanTest, AStopRequestedDuringTheStoreKeepsThePreviousGeneration)
{
    scanOnce();
    const QStringList before = snapshot();

    // The second scan waits on the computer row, which the test holds, after its turnover; the
    // pool asks its thread to stop while it waits.
    qmtest::TestDb holder;
    holdTheComputerRow(holder);
    auto second = makeItem();
    // A QThread rather than std::thread, because requestInterruption is a QThread request the
    // running scan can see.
    std::unique_ptr<QThread> scan(QThread::create([&second] { second->Execute(); }));
    scan->start();
    const QString id = scanWaitingOnTheComputerRow();
    // The stop is asked for while the scan waits; only then is the lock released, so the scan
    // resumes and finds the request.
    scan->requestInterruption();
    holder.exec(QStringLiteral("rollback"));
    ASSERT_TRUE(scan->wait(60000));
    // Checked after wait, so the thread is joined even when the scan never reached the row.
    ASSERT_FALSE(id.isEmpty()) << "the scan never reached the computer row";

    EXPECT_FALSE(second->FSuccess);
    // A stop gives this exact text inside the usual frame, and the snapshot shows the turnover was
    // undone.
    EXPECT_EQ(second->FErrorText, QStringLiteral("[10.1.2.3 WMI Connection Error:The scan was stopped.]"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(QFile::exists(backupFile()));
}
