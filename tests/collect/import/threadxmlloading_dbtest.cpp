// The XML import against the test server: the chosen file is cleaned and stored for the
// computer its Computer element names, found by address or registered; every failure leaves
// its text and no row; imports and scans of one computer never mix.

#include "collect/import/threadxmlloading.h"

#include "collect/inventory/removecontrolchars.h"
#include "collect/keyedlock.h"
#include "collect/inventory/inventorysections.h"

#include "collect/inventory/inventoryfixture.h"
#include "support/specialfiles.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <thread>

using namespace qm;

namespace {

// Every error text embeds this name, e.g. "[f.xml : Cannot find IP Error]", and the temporary-copy
// check uses "temp_f.xml", so renaming it means changing those expected strings.
constexpr char FileName[] = "f.xml";

// The tests put Computer and BIOS elements directly under the config root that this wraps around
// the body.
QString Doc(const QString &body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><config>") + body + QStringLiteral("</config>");
}

// A Computer element with the ten values; `cpu` in place of the CPU number.
QString ComputerElement(const QString &address, const QString &cpu = QStringLiteral("4"),
                        const QString &name = QStringLiteral("IMPORTED"))
{
    // arg(name, address, cpu) fills %1, %2 and %3 in that order: %1 is Computer_Name, %2 is
    // IP_Address, %3 is CPU_Number. computerRow expectations repeat the fixed values: 17179869184
    // bytes of memory, 2 of 4 slots, 1 disk of 1000204886016 bytes with 500107862016 free.
    return QStringLiteral("<Computer><Computer_Name>%1</Computer_Name><IP_Address>%2</IP_Address>"
                          "<Current_Username>bob</Current_Username><CPU_Number>%3</CPU_Number>"
                          "<Physical_Total_Memory>17179869184</Physical_Total_Memory><Physical_Used_Slot>2"
                          "</Physical_Used_Slot><Physical_Slot>4</Physical_Slot><Harddisk_Number>1</Harddisk_Number>"
                          "<Harddisk_Space>1000204886016</Harddisk_Space><Harddisk_Freespace>500107862016"
                          "</Harddisk_Freespace></Computer>")
        .arg(name, address, cpu);
}

// After a successful import of computer 7, this record becomes its current generation, seen as
// "imported bios|1".
const QString Bios = QStringLiteral("<BIOS no=\"1\"><Caption>imported bios</Caption></BIOS>");

// A port on loopback where no server listens.
QString DeadPort()
{
    // Cases whose failure must come without reaching the database pass this to item() instead of
    // the test database's port.
    return QStringLiteral("1");
}

// Each test gets a fresh temporary folder and an inventory database seeded with computers 7, 8 and
// 42. Computers 8 and 42 serve as witnesses that an import touched nothing else.
class ThreadXMLLoadingTest : public qmtest::DatabaseTest
{
protected:
    // Computer 7 has two BIOS generations: 'older' with _mostupdate 0 and 'previous' with 1. Its
    // name 'before', user 'nobody' and CPU number 9 all differ from ComputerElement's values, so
    // any change shows.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QLatin1Char('/');
        createInventoryDatabase();
        db->exec(QStringLiteral("insert into zelvar_db.computer (__id,_ip,_computer_name,_current_username,_method,"
                                "_status,_cpu_number) values (7,'10.0.0.7','before','nobody','tcp',1,9),"
                                "(8,'10.0.0.8','EIGHT','carol','tcp',1,4),(42,'10.0.0.42','FORTYTWO','dave','tcp',1,1)"));
        db->exec(QStringLiteral("insert into zelvar_db.ci_bios (_computer_id,_Caption,_mostupdate) values "
                                "(7,'older',0),(7,'previous',1),(8,'eight',1)"));
    }

    // Truncate lets the loops reuse one file. An ASSERT failure here returns only from this
    // helper, not from the calling test.
    void write(const QByteArray &bytes, const QString &name = QLatin1String(FileName))
    {
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // An empty port means the test database's own port. The name lets a test import an entry other
    // than f.xml.
    std::unique_ptr<ThreadXMLLoading> item(const QString &port = QString(), const QString &name = QLatin1String(FileName))
    {
        const DbSettings test = qmtest::TestDbSettings(QStringLiteral("zelvar_db"));
        return std::make_unique<ThreadXMLLoading>(QStringLiteral("Product"), folder, name, test.host,
                                                  port.isEmpty() ? test.port : port, test.database, test.user,
                                                  test.password, QString(), 0);
    }

    // Runs an import of the file and checks that its connection is closed afterwards.
    std::unique_ptr<ThreadXMLLoading> run(const QString &port = QString())
    {
        auto import = item(port);
        import->Execute();
        EXPECT_FALSE(import->FDBConnection.isOpen());
        return import;
    }

    // The seeded database holds 3 computers; a registration raises the count, a look-up does not.
    int computers() { return db->value(QStringLiteral("select count(*) from zelvar_db.computer")).toInt(); }

    // db->rows yields each row as its columns joined by '|'. value(0) gives an empty string when
    // the id has no row.
    std::string computerRow(int id)
    {
        return db->rows(QStringLiteral("select _ip,_current_username,_computer_name,_comp,_namespace,_username,"
                                       "_password,_method,_status,_computer_group_id,_cpu_number,"
                                       "_physical_total_memory,_physical_used_slot,_physical_slot,_hd_number,"
                                       "_hd_space,_hd_freespace from zelvar_db.computer where __id=%1")
                            .arg(id))
            .value(0)
            .toStdString();
    }

    // Ordering by _mostupdate puts the older generation (0) before the current one (1), so a
    // result reads as "old, new".
    QStringList bios(int id)
    {
        return db->rows(QStringLiteral("select _Caption,_mostupdate from zelvar_db.ci_bios where _computer_id=%1 "
                                       "order by _mostupdate,__id")
                            .arg(id));
    }

    // Every row of the computers 8 and 42, in the computer table and every inventory table.
    QStringList otherRows()
    {
        QStringList rows = db->rows(QStringLiteral("select * from zelvar_db.computer where __id in (8,42) order by __id"));
        for (const QString &table : InventoryTableList(true))
            rows += db->rows(
                QStringLiteral("select '%1',t.* from zelvar_db.%1 t where _computer_id in (8,42) order by __id").arg(table));
        return rows;
    }

    QTemporaryDir dir;
    QString folder;
};

} // namespace

TEST_F(ThreadXMLLoadingTest, AKnownAddressIsFoundTrimmedAndItsInventoryStored)
{
    // Blanks and line breaks around the address, control bytes between the elements; a file
    // that others may read.
    write(Doc(ComputerElement(QStringLiteral(" \n\t10.0.0.7 \r\n")) + QStringLiteral("\x01\x1a") + Bios).toUtf8());
    // The local 8-bit path is needed by the POSIX chmod and stat calls.
    const QByteArray path = QFile::encodeName(folder + QLatin1String(FileName));
    // The unusual mode 0604 is set before the import, so the check at the end shows the file was
    // rewritten in place rather than replaced by a new file with a default mode.
    ASSERT_EQ(::chmod(path.constData(), 0604), 0);
    const auto import = run();

    EXPECT_TRUE(import->FSuccess) << import->FErrorText.toStdString();
    EXPECT_EQ(import->FErrorText, QString());
    EXPECT_EQ(import->FComputerId, 7);
    EXPECT_EQ(import->FIP, QStringLiteral("10.0.0.7"));
    // The count stays at 3: a found address registers nothing.
    EXPECT_EQ(computers(), 3);
    // The generations turned over; the row takes the document's values, its address stays.
    EXPECT_EQ(bios(7), (QStringList{QStringLiteral("previous|0"), QStringLiteral("imported bios|1")}));
    // The document's user bob, name IMPORTED and CPU number 4 replace nobody, before and 9. _comp,
    // _namespace, _username and _password stay empty as seeded, and _computer_group_id reads 0.
    EXPECT_EQ(computerRow(7), "10.0.0.7|bob|IMPORTED|||||tcp|1|0|4|17179869184|2|4|1|1000204886016|500107862016");
    // The chosen file holds its cleaned content and no temporary copy stays beside it.
    QFile cleaned(folder + QLatin1String(FileName));
    ASSERT_TRUE(cleaned.open(QIODevice::ReadOnly));
    const QByteArray content = cleaned.readAll();
    EXPECT_FALSE(content.contains('\x01'));
    EXPECT_FALSE(content.contains('\x1a'));
    // Only control bytes such as \x01 and \x1a are removed; the \r\n around the address survives.
    EXPECT_TRUE(content.contains("\r\n"));
    // Only f.xml is left in the folder, so the temporary copy used by the rewrite was removed.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QLatin1String(FileName)});
    // It was rewritten in place, keeping its mode.
    struct stat cleanedStatus{};
    ASSERT_EQ(::stat(path.constData(), &cleanedStatus), 0);
    EXPECT_EQ(cleanedStatus.st_mode & 07777, mode_t(0604));
}

TEST_F(ThreadXMLLoadingTest, ANewAddressIsRegisteredWithItsNewId)
{
    // A row added by another connection after this one's makes no difference.
    db->exec(QStringLiteral("alter table zelvar_db.computer auto_increment=100"));
    write(Doc(ComputerElement(QStringLiteral("10.0.0.50")) + Bios).toUtf8());
    const auto import = run();

    ASSERT_TRUE(import->FSuccess) << import->FErrorText.toStdString();
    EXPECT_EQ(import->FComputerId, 100);
    EXPECT_EQ(import->FIP, QStringLiteral("10.0.0.50"));
    EXPECT_EQ(computers(), 4);
    // A registration fills _comp with the address and _namespace with root\CIMV2 (the doubled
    // backslash is one character), and sets method tcp and status 1 next to the document's values.
    EXPECT_EQ(computerRow(100), "10.0.0.50|bob|IMPORTED|10.0.0.50|root\\CIMV2|||tcp|1|0|4|17179869184|"
                                "2|4|1|1000204886016|500107862016");
    EXPECT_EQ(bios(100), QStringList{QStringLiteral("imported bios|1")});
}

TEST_F(ThreadXMLLoadingTest, TheFirstReadableComputerElementDecides)
{
    // The first cannot be read (its address holds an element); the second decides, the third
    // is never looked up, and the writer applies both readable ones to the row, the last last.
    write(Doc(QStringLiteral("<Computer><IP_Address><b>10.0.0.8</b></IP_Address></Computer>")
              + ComputerElement(QStringLiteral("10.0.0.7"), QStringLiteral("4"), QStringLiteral("FIRST"))
              + ComputerElement(QStringLiteral("10.0.0.8"), QStringLiteral("6"), QStringLiteral("SECOND")))
              .toUtf8());
    const auto import = run();

    ASSERT_TRUE(import->FSuccess) << import->FErrorText.toStdString();
    EXPECT_EQ(import->FComputerId, 7);
    EXPECT_EQ(import->FIP, QStringLiteral("10.0.0.7"));
    // The id and address come from the second element, yet the name SECOND and CPU number 6 come
    // from the third, which was applied last.
    EXPECT_EQ(computerRow(7).substr(0, 34), "10.0.0.7|bob|SECOND|||||tcp|1|0|6|");
    // Computer 8 keeps carol and EIGHT, although both the unreadable first element and the third
    // one name 10.0.0.8.
    EXPECT_EQ(computerRow(8).substr(0, 21), "10.0.0.8|carol|EIGHT|");
}

TEST_F(ThreadXMLLoadingTest, EveryFailureLeavesItsTextAndNoRow)
{
    // One failure scenario. Each case runs on the same fixture, one after another.
    struct Case
    {
        const char *what;
        QByteArray content;   // null: no file
        bool deadDatabase;
        const char *cleaningFailure;   // the cleaning raises this instead of running
        QString errorText;             // exact, or the start of it when it ends with ":"
        QString ip;
    };
    // The same text covers every failure after parsing: no Computer element, wrong case, empty
    // address, a dead database, and a registration that is refused.
    const QString cannotFind = QStringLiteral("[f.xml : Cannot find IP Error]");
    // The ERR10001, ERR10002 and ERR10003 codes stand for a missing file, a DeleteFileFailure and
    // a RenameFileFailure. Cases that set deadDatabase must fail the same way without a database.
    const QList<Case> cases = {
        {"missing file", QByteArray(), false, nullptr, QStringLiteral("[f.xml : Loading XML Error: ERR10001]"), {}},
        {"file not deleted", "<config/>", false, DeleteFileFailure,
         QStringLiteral("[f.xml : Loading XML Error: ERR10002]"), {}},
        {"copy not renamed", "<config/>", false, RenameFileFailure,
         QStringLiteral("[f.xml : Loading XML Error: ERR10003]"), {}},
        {"not XML", "this is not <xml", true, nullptr, QStringLiteral("[f.xml : Loading XML Error:"), {}},
        {"nested too deep",
         Doc(ComputerElement(QStringLiteral("10.0.0.7")) + QStringLiteral("<BIOS>%1x%2</BIOS>")
                                                             .arg(QString(QStringLiteral("<v>")).repeated(100000),
                                                                  QString(QStringLiteral("</v>")).repeated(100000)))
             .toUtf8(),
         false, nullptr,
         QStringLiteral("[f.xml : Loading XML Error:The document is nested deeper than 64 elements. (line 1, column"), {}},
        {"no Computer element", Doc(Bios).toUtf8(), true, nullptr, cannotFind, {}},
        {"other case", Doc(QStringLiteral("<computer><IP_Address>10.0.0.7</IP_Address></computer>")).toUtf8(), true,
         nullptr, cannotFind, {}},
        {"empty address", Doc(ComputerElement(QStringLiteral(" \n ")) + Bios).toUtf8(), true, nullptr, cannotFind, {}},
        {"known address, dead database", Doc(ComputerElement(QStringLiteral("10.0.0.7")) + Bios).toUtf8(), true,
         nullptr, cannotFind, QStringLiteral("10.0.0.7")},
        {"new address, empty CPU number", Doc(ComputerElement(QStringLiteral("10.0.0.60"), QString()) + Bios).toUtf8(),
         false, nullptr, cannotFind, QStringLiteral("10.0.0.60")},
        {"new address, CPU number not a number",
         Doc(ComputerElement(QStringLiteral("10.0.0.61"), QStringLiteral("4,0,0,0,0,0,0) -- ")) + Bios).toUtf8(),
         false, nullptr, cannotFind, QStringLiteral("10.0.0.61")},
    };
    const QStringList rowsBefore = otherRows();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the file left by an earlier case makes a null content mean "no file", whatever
        // order the cases run in.
        QFile::remove(folder + QLatin1String(FileName));
        if (!c.content.isNull())
            write(c.content);
        auto import = item(c.deadDatabase ? DeadPort() : QString());
        // The Cleaner is replaced by a lambda that throws the case's FileCleaningError. The
        // message pointer is copied into the capture, so it stays valid after this block.
        if (c.cleaningFailure) {
            const char *failure = c.cleaningFailure;
            import->Cleaner = [failure](const QString &, const QString &) { throw FileCleaningError(failure); };
        }
        import->Execute();
        EXPECT_FALSE(import->FSuccess);
        // Parser messages end in a position, so they are matched by prefix. The text must then end
        // in ")]" and carry more than three extra characters; the "nested too deep" case, with
        // 100000 levels against a 64 limit, is matched the same way.
        if (c.errorText.endsWith(QLatin1Char(':')) || c.errorText.endsWith(QLatin1String("column"))) {
            EXPECT_TRUE(import->FErrorText.startsWith(c.errorText)) << import->FErrorText.toStdString();
            EXPECT_TRUE(import->FErrorText.endsWith(QLatin1String(")]"))) << import->FErrorText.toStdString();
            EXPECT_GT(import->FErrorText.size(), c.errorText.size() + 3);
        } else {
            EXPECT_EQ(import->FErrorText, c.errorText);
        }
        EXPECT_EQ(import->FComputerId, 0);
        EXPECT_EQ(import->FIP, c.ip);
        EXPECT_FALSE(import->FDBConnection.isOpen());
        EXPECT_EQ(otherRows(), rowsBefore);
    }
    // The missing file left no temporary copy.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("temp_f.xml")));
}

TEST_F(ThreadXMLLoadingTest, OnlyARegularFileIsImportedAndNothingElseIsTouched)
{
    // A link to an inventory file elsewhere, a FIFO, a folder: each refused as a file that cannot
    // be read, without waiting, without reading or writing anything, without the database.
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    // The target holds a readable document with a control byte, so any read or rewrite through the
    // link would show in its bytes or in computer 7's rows.
    const QString target = outside.path() + QStringLiteral("/elsewhere.xml");
    const QByteArray document = Doc(ComputerElement(QStringLiteral("10.0.0.7")) + QStringLiteral("\x01") + Bios).toUtf8();
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document);
    }
    const QStringList before = otherRows() + bios(7);
    for (const QString &name : qmtest::MakeSpecialEntries(folder, target)) {
        SCOPED_TRACE(name.toStdString());
        const QString path = folder + name;
        // The entry's identity is recorded before the import so the check afterwards shows it was
        // neither replaced nor altered.
        const auto entry = qmtest::EntryIdentity(path);
        auto import = item(DeadPort(), name);
        qmtest::RunBesideFifo(path, [&import] { import->Execute(); });
        EXPECT_FALSE(import->FSuccess);
        // Links, FIFOs and folders all get the same ERR10001 as a missing file.
        EXPECT_EQ(import->FErrorText, QStringLiteral("[%1 : Loading XML Error: ERR10001]").arg(name));
        EXPECT_EQ(import->FComputerId, 0);
        EXPECT_EQ(import->FIP, QString());
        EXPECT_EQ(qmtest::EntryIdentity(path), entry);
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("temp_") + name));
    }
    // The link must still point at the target, and the target's bytes, control byte included, must
    // be unchanged.
    EXPECT_EQ(QFile::symLinkTarget(folder + QStringLiteral("link.xml")), target);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), document);
    EXPECT_EQ(otherRows() + bios(7), before);
}

TEST_F(ThreadXMLLoadingTest, ARecordThatCannotBeReadStoresNothing)
{
    // The record that cannot be carried over comes after one that can: the store, begun, is
    // rolled back, and the failure is the document's.
    write(QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE config SYSTEM \"inventory.dtd\"><config>%1"
                         "<BIOS no=\"1\"><Caption>readable</Caption></BIOS>"
                         "<BIOS no=\"2\"><Caption>&a--b;</Caption></BIOS></config>")
              .arg(ComputerElement(QStringLiteral("10.0.0.7")))
              .toUtf8());
    const auto import = run();
    EXPECT_FALSE(import->FSuccess);
    EXPECT_TRUE(import->FErrorText.startsWith(QLatin1String("[f.xml : Loading XML Error:"))) << import->FErrorText.toStdString();
    EXPECT_TRUE(import->FErrorText.endsWith(QLatin1String(")]"))) << import->FErrorText.toStdString();
    // Both seeded generations and the row's user and name are unchanged, so nothing from the
    // readable record remains.
    EXPECT_EQ(bios(7), (QStringList{QStringLiteral("older|0"), QStringLiteral("previous|1")}));
    EXPECT_EQ(computerRow(7).substr(0, 22), "10.0.0.7|nobody|before");
}

TEST_F(ThreadXMLLoadingTest, DocumentValuesChangeNoOtherComputer)
{
    // An external entity is never read.
    QFile secret(folder + QStringLiteral("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("SECRETMARKER");
    secret.close();
    // A process row for computer 42 extends the snapshot to a table beyond computer and BIOS.
    db->exec(QStringLiteral("insert into zelvar_db.ci_process (_computer_id,_Caption,_mostupdate) values (42,'p42',1)"));
    const QStringList others = otherRows();

    // The document declares an external entity naming secret.txt in the test folder and uses it as
    // a BIOS caption.
    write(QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE config [<!ENTITY secret SYSTEM \"file://%1secret.txt\">]>"
                         "<config>%2<BIOS no=\"2\"><Caption>&secret;</Caption></BIOS></config>")
              .arg(folder, agenttest::InjectionRecords(QStringLiteral("10.0.0.7")))
              .toUtf8());
    auto import = run();
    EXPECT_TRUE(import->FSuccess) << import->FErrorText.toStdString();
    EXPECT_EQ(import->FComputerId, 7);
    EXPECT_EQ(otherRows(), others);
    // Computer 7 keeps the name 'before'; the values in the InjectionRecords document do not
    // overwrite it.
    EXPECT_EQ(db->value(QStringLiteral("select _computer_name from zelvar_db.computer where __id=7")), QStringLiteral("before"));
    // Quotes, an apostrophe and backslashes in a caption are stored exactly as read.
    EXPECT_EQ(db->column(QStringLiteral("select _Caption from zelvar_db.ci_bios where _computer_id=7 and _mostupdate=1 "
                                        "order by __id")).value(0),
              QStringLiteral("say \"hi\" it's C:\\Windows\\temp\\new"));
    EXPECT_EQ(db->value(QStringLiteral("select count(*) from zelvar_db.ci_bios where _Caption like '%SECRETMARKER%'")),
              QStringLiteral("0"));

    // An address that tries to widen the look-up is a new computer's address, stored as read;
    // a summary value that tries to widen the registration registers nothing.
    const QString quoteAddress = QStringLiteral("10.0.0.9\" or \"1\"=\"1");
    // The &quot; references decode to the quotes in quoteAddress, so the stored address must equal
    // that decoded text.
    write(Doc(ComputerElement(QStringLiteral("10.0.0.9&quot; or &quot;1&quot;=&quot;1")) + Bios).toUtf8());
    import = run();
    ASSERT_TRUE(import->FSuccess) << import->FErrorText.toStdString();
    // An id above 42, the largest seeded id, shows the address was registered as a new computer
    // rather than matched to an existing one.
    EXPECT_GT(import->FComputerId, 42);
    EXPECT_EQ(db->value(QStringLiteral("select _ip from zelvar_db.computer where __id=%1").arg(import->FComputerId)),
              quoteAddress);
    EXPECT_EQ(otherRows(), others);

    const int before = computers();
    // A CPU number with parentheses, quotes and commas must fail the registration, just as a
    // non-numeric one does.
    write(Doc(ComputerElement(QStringLiteral("10.0.0.10"), QStringLiteral("1),(\"x\",\"\",\"\",\"\",\"\",\"\",\"\",\"tcp\",1,1,1,1,1,1,1,1"))).toUtf8());
    import = run();
    EXPECT_EQ(import->FErrorText, QStringLiteral("[f.xml : Cannot find IP Error]"));
    EXPECT_EQ(computers(), before);
}

TEST_F(ThreadXMLLoadingTest, AnImportWaitsForAStoreOfTheSameComputer)
{
    // The imported document: one record of every section, marked "i".
    QByteArray document = agenttest::AllSectionsDocument(QStringLiteral("i"));
    document.replace("<IP_Address>127.0.0.1</IP_Address>", "<IP_Address>10.0.0.7</IP_Address>");
    write(document);

    std::atomic<bool> finished{false};
    std::unique_ptr<ThreadXMLLoading> import = item();
    {
        // A scan of computer 7 is storing: it holds the computer's inventory lock.
        KeyedLock::Guard storing = LockComputerInventory(7);
        // The lambda captures import and finished by reference; both outlive the thread because
        // join comes before the block ends.
        std::thread worker([&] {
            import->Execute();
            finished = true;
        });
        // After 500 ms, finished still false and unchanged BIOS rows show that Execute is blocked
        // on the lock, not merely slow.
        QThread::msleep(500);
        EXPECT_FALSE(finished);
        EXPECT_EQ(bios(7), (QStringList{QStringLiteral("older|0"), QStringLiteral("previous|1")}));
        // The release must come before join, or the worker would never return.
        storing.release();
        worker.join();
    }
    ASSERT_TRUE(finished);
    ASSERT_TRUE(import->FSuccess) << import->FErrorText.toStdString();
    // Two whole generations: the one before and the imported one.
    EXPECT_EQ(bios(7), (QStringList{QStringLiteral("previous|0"), QStringLiteral("i1|1")}));
    // Every section holds exactly one current row for computer 7, the "i" record of the imported
    // document.
    for (const InventorySection &section : InventorySections())
        EXPECT_EQ(db->value(QStringLiteral("select count(*) from zelvar_db.%1 where _computer_id=7 and _mostupdate=1")
                                .arg(section.table)),
                  QStringLiteral("1"))
            << section.table.toStdString();
}
