// The remote scan end to end over WS-Management: the scan reads the 30 classes from a loopback
// endpoint that answers like a Windows computer, on one connection and one login, and stores
// what it read.

#include "collect/inventory/inventorysections.h"
#include "collect/wmi/wmiscan.h"
#include "platform/wmi/wsmanclient.h"

#include "support/fixturewmiprovider.h"
#include "support/gssfixtures.h"
#include "support/testdb.h"
#include "support/wsmanendpoint.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <array>
#include <functional>
#include <memory>

using namespace qm;
using qmtest::WsManEndpoint;
using Misbehaviour = qmtest::WsManEndpoint::Misbehaviour;

namespace {

constexpr int ScannedId = 7;
constexpr int RecordedId = 8;
const QString User = QStringLiteral("FINANCE\\scanner");
const QString Password = QStringLiteral("S3cret-Pa55");
const QString RecordedHost = QStringLiteral("finsrv01-recorded");

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class WmiScanWsManTest : public qmtest::DatabaseTest
{
protected:
    static void SetUpTestSuite() { certificates = new qmtest::TestCertificates; }
    static void TearDownTestSuite() { delete certificates; }

    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(certificates->isValid()) << certificates->error().toStdString();
        createInventoryDatabase();
        ASSERT_TRUE(backup.isValid());
        backupFolder = backup.path() + QLatin1Char('/');
        SetWsManSettings(qmtest::LoopbackWsManSettings(*certificates));
        endpoint = std::make_unique<WsManEndpoint>();
        ASSERT_TRUE(endpoint->start(certificates->certificateFile(), certificates->keyFile()));
        endpoint->requireBasic(User, Password);
        endpoint->setPageSize(1);   // Enumerate and Pull pages of one instance
        db->exec(QStringLiteral("insert into zelvar_db.computer (__id,_ip,_comp,_computer_name,_current_username,"
                                "_method,_status) values (7,'10.1.2.3',%1,'before','nobody','wmi',1),"
                                "(8,'10.1.2.4','finsrv01-recorded','OTHER','someone','wmi',1)")
                     .arg(db->connection().quote(endpoint->url())));
    }

    void TearDown() override
    {
        endpoint.reset();
        ntlmUsers.reset();
        SetWsManSettings(WsManSettings());
        DatabaseTest::TearDown();
    }

    std::unique_ptr<ThreadWMIReceiver> makeItem(int id, const QString &ip, const QString &host,
                                                const QString &password = Password, const QString &user = User)
    {
        const DbSettings settings = qmtest::TestDbSettings(QStringLiteral("zelvar_db"));
        return std::make_unique<ThreadWMIReceiver>(id, ip, host, QStringLiteral("root\\CIMV2"), user, password,
                                                   settings.host, settings.port, settings.database, settings.user,
                                                   settings.password, QString(), backupFolder,
                                                   QStringLiteral("QuillMk_"));
    }
    std::unique_ptr<ThreadWMIReceiver> scan(const QString &host, const QString &password = Password,
                                            const QString &user = User)
    {
        auto item = makeItem(ScannedId, QStringLiteral("10.1.2.3"), host, password, user);
        item->Execute();
        return item;
    }

    QString backupFile() const { return backupFolder + QStringLiteral("QuillMk_10.1.2.3.xml"); }

    // The current rows of a computer in a table, without their own id and the computer's.
    QStringList currentRows(const QString &table, int computerId)
    {
        QStringList rows;
        for (const QString &row : db->rows(QStringLiteral("select * from zelvar_db.%1 where _computer_id=%2 and "
                                                          "_mostupdate=1 order by __id")
                                               .arg(table)
                                               .arg(computerId)))
            rows.append(row.section(QLatin1Char('|'), 2));
        return rows;
    }

    // The rows of table computer and of the inventory tables (of the computers whose ids are
    // listed as "9,10", or of all).
    QStringList snapshot(const QString &computers = QString())
    {
        const QString own = computers.isEmpty() ? QString() : QStringLiteral(" where __id in (%1)").arg(computers);
        const QString theirs =
            computers.isEmpty() ? QString() : QStringLiteral(" where _computer_id in (%1)").arg(computers);
        QStringList rows = db->rows(QStringLiteral("select * from zelvar_db.computer%1 order by __id").arg(own));
        for (const QString &table : InventoryTableList(false))
            rows += db->rows(QStringLiteral("select '%1',t.* from zelvar_db.%1 t%2 order by __id").arg(table, theirs));
        return rows;
    }

    // The classes the endpoint was asked for in encrypted messages of the mechanism's session.
    static int sealedEnumerations(const WsManEndpoint &sealed, const QString &mechanism)
    {
        int classes = 0;
        for (const WsManEndpoint::Request &request : sealed.requests())
            classes += request.action == QLatin1String("Enumerate") && request.sealed && request.mechanism == mechanism;
        return classes;
    }

    // An endpoint over plain HTTP that wants a login (NTLM with the test's user, or Kerberos)
    // and encrypted messages, in pages of one instance.
    std::unique_ptr<WsManEndpoint> startSealed()
    {
        if (!ntlmUsers)
            ntlmUsers = std::make_unique<qmtest::NtlmUserFile>(QStringLiteral("FINANCE"), QStringLiteral("scanner"), Password);
        EXPECT_TRUE(ntlmUsers->isValid());
        auto sealed = std::make_unique<WsManEndpoint>();
        sealed->requireSealing();
        sealed->setPageSize(1);
        EXPECT_TRUE(sealed->start());
        return sealed;
    }

    // The login that the Enumerate of a class came on.
    static int loginOf(const WsManEndpoint &computer, const QString &className)
    {
        for (const WsManEndpoint::Request &request : computer.requests()) {
            if (request.action == QLatin1String("Enumerate") && request.className == className)
                return request.login;
        }
        return -1;
    }

    int currentRowCount(const QString &table)
    {
        return db->value(QStringLiteral("select count(*) from zelvar_db.%1 where _computer_id=7 and _mostupdate=1")
                             .arg(table))
            .toInt();
    }

    // Checks a finished scan of computer 7 against the scan of the recorded computer.
    void expectStoredAsRecorded(const ThreadWMIReceiver &item);

    static inline qmtest::TestCertificates *certificates = nullptr;
    std::unique_ptr<WsManEndpoint> endpoint;
    std::unique_ptr<qmtest::NtlmUserFile> ntlmUsers;
    QTemporaryDir backup;
    QString backupFolder;
};

} // namespace

void WmiScanWsManTest::expectStoredAsRecorded(const ThreadWMIReceiver &item)
{
    // The same computer once through its recorded tables (computer 8) and once over
    // WS-Management (computer 7): every table must hold the same rows.
    qmtest::RegisteredFixture recorded(RecordedHost, QStringLiteral("finsrv01"));
    auto reference = makeItem(RecordedId, QStringLiteral("10.1.2.4"), RecordedHost);
    reference->Execute();
    ASSERT_TRUE(reference->FSuccess) << reference->FErrorText.toStdString();

    ASSERT_TRUE(item.FSuccess) << item.FErrorText.toStdString();
    EXPECT_EQ(item.FErrorText, QString());
    EXPECT_EQ(item.FConnectionDetail, QString());
    for (const InventorySection &section : WmiInventorySections()) {
        const QStringList rows = currentRows(section.table, ScannedId);
        EXPECT_EQ(rows, currentRows(section.table, RecordedId)) << section.table.toStdString();
        // The drive's serial number is no number for the SMALLINT _SerialNumber of ci_cdromdrive:
        // that row is lost in both scans rather than stored with a made-up number.
        const qsizetype expected = section.table == QLatin1String("ci_cdromdrive")
                                       ? 0
                                       : recorded.provider().recorded(section.wmiClass).instances.size();
        EXPECT_EQ(rows.size(), expected) << section.table.toStdString();
    }
    EXPECT_EQ(db->rows(QStringLiteral(
                  "select _computer_name,_current_username,_cpu_number,_physical_total_memory,_physical_used_slot,"
                  "_physical_slot,_hd_number,_hd_space,_hd_freespace from zelvar_db.computer where __id=7")),
              QStringList{QStringLiteral("FINSRV01|Finance IT/Ops|2|21474836480|3|0|2|2479843102720|1711243700224")});
    // The backup file is the recorded computer's document, byte for byte.
    const QByteArray golden = Bytes(QStringLiteral(QUILLMARK_TEST_DATA_DIR "/wmi/finsrv01.golden.xml"));
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(Bytes(backupFile()), golden);
}

TEST_F(WmiScanWsManTest, AScanOverWsManStoresWhatTheRecordedScanStores)
{
    auto item = scan(endpoint->url());
    expectStoredAsRecorded(*item);

    // Every class was read over TLS with the computer's credentials, in pages.
    QStringList classes;
    int pulls = 0;
    for (const WsManEndpoint::Request &request : endpoint->requests()) {
        if (!request.authorization.isEmpty() && request.action == QLatin1String("Enumerate"))
            classes.append(request.className);
        pulls += request.action == QLatin1String("Pull");
    }
    EXPECT_EQ(classes.size(), 30);
    EXPECT_GT(pulls, 10);
    // All of it on one TLS connection.
    EXPECT_EQ(endpoint->connections(), 1);
}

TEST_F(WmiScanWsManTest, AScanOverPlainHttpWithNtlmEncryptionStoresWhatTheRecordedScanStores)
{
    auto sealed = startSealed();
    auto item = scan(sealed->url());
    expectStoredAsRecorded(*item);
    EXPECT_EQ(sealedEnumerations(*sealed, QStringLiteral("NTLM")), 30);
    // One login for the 30 classes, on one connection.
    EXPECT_EQ(sealed->logins().started, 1);
    EXPECT_EQ(sealed->logins().completed, 1);
    EXPECT_EQ(sealed->connections(), 1);
}

TEST_F(WmiScanWsManTest, AScanOverPlainHttpWithKerberosEncryptionStoresWhatTheRecordedScanStores)
{
    qmtest::TestKdc kdc(QStringLiteral("scanner"), Password);
    ASSERT_TRUE(kdc.isValid()) << kdc.error().toStdString();
    auto sealed = startSealed();
    auto item = scan(sealed->url(), Password, kdc.principal());
    expectStoredAsRecorded(*item);
    EXPECT_EQ(sealedEnumerations(*sealed, QStringLiteral("Kerberos")), 30);
    // One login with one ticket for the user (from the stored password) and one for the computer.
    EXPECT_EQ(sealed->logins().started, 1);
    EXPECT_EQ(sealed->logins().completed, 1);
    EXPECT_EQ(kdc.ticketsIssued("AS_REQ"), 1);
    EXPECT_EQ(kdc.ticketsIssued("TGS_REQ"), 1);
}

TEST_F(WmiScanWsManTest, AFirstClassThatCannotBeReadFailsTheScanWithItsReasonAndWritesNothing)
{
    db->exec(QStringLiteral("insert into zelvar_db.ci_bios (_computer_id,_Caption,_mostupdate) values (7,'old',0),(7,'current',1)"));
    const QStringList before = snapshot();
    qmtest::TestCertificates impostorCertificates;
    ASSERT_TRUE(impostorCertificates.isValid());
    WsManEndpoint impostor;
    ASSERT_TRUE(impostor.start(impostorCertificates.certificateFile(), impostorCertificates.keyFile()));
    qmtest::FullBacklogListener full;
    ASSERT_TRUE(full.isValid());
    const QString os = QStringLiteral("Win32_OperatingSystem");
    auto sealed = startSealed();

    const struct
    {
        const char *name;
        std::function<QString()> prepare;   // the address to scan
        QString password;
        const char *reason;
    } cases[] = {
        {"wrong password", [&] { return endpoint->url(); }, QStringLiteral("wrong-password"), "HTTP status 401"},
        {"refused", [] { return QStringLiteral("http://127.0.0.1:%1/wsman").arg(qmtest::ClosedLoopbackPort()); },
         Password, "connection refused"},
        {"connect time-out", [&] { return QStringLiteral("http://127.0.0.1:%1/wsman").arg(full.port()); }, Password,
         "timed out"},
        {"certificate", [&] { return impostor.url(); }, Password, "the TLS certificate was not verified"},
        {"SOAP fault",
         [&] {
             endpoint->setMisbehaviour(os, Misbehaviour::SoapFault);
             return endpoint->url();
         },
         Password, "SOAP fault: The WS-Management service cannot process the request."},
        {"cut reply",
         [&] {
             endpoint->setMisbehaviour(os, Misbehaviour::CutReply);
             return endpoint->url();
         },
         Password, "transfer closed"},
        {"wrong password over encrypted HTTP", [&] { return sealed->url(); }, QStringLiteral("wrong-password"),
         "HTTP status 401: the user name or password was not accepted"},
        {"broken seal",
         [&] {
             sealed->setMisbehaviour(os, Misbehaviour::BrokenSeal);
             return sealed->url();
         },
         Password, "the reply could not be decrypted"},
        {"oversized reply",
         [&] {
             endpoint->setMisbehaviour(os, Misbehaviour::Oversized);
             return endpoint->url();
         },
         Password, "the reply is larger than 262144 bytes"},
    };
    for (const auto &c : cases) {
        auto item = scan(c.prepare(), c.password);
        EXPECT_FALSE(item->FSuccess) << c.name;
        EXPECT_EQ(item->FErrorText, QStringLiteral("[10.1.2.3 WMI Connection Error:cannot connect to this PC]")) << c.name;
        EXPECT_TRUE(item->FConnectionDetail.startsWith(QLatin1String("[10.1.2.3 WMI Connection Detail:")))
            << c.name << ": " << item->FConnectionDetail.toStdString();
        EXPECT_TRUE(item->FConnectionDetail.contains(QLatin1String(c.reason)))
            << c.name << ": " << item->FConnectionDetail.toStdString();
        EXPECT_FALSE(item->FConnectionDetail.contains(Password) || item->FErrorText.contains(Password)) << c.name;
        EXPECT_EQ(snapshot(), before) << c.name;
        EXPECT_FALSE(QFile::exists(backupFile())) << c.name;
    }
}

TEST_F(WmiScanWsManTest, ALaterClassThatCannotBeReadCountsAsFailedAndTheScanGoesOn)
{
    endpoint->setMisbehaviour(QStringLiteral("Win32_BIOS"), Misbehaviour::SoapFault);
    endpoint->setMisbehaviour(QStringLiteral("Win32_Bus"), Misbehaviour::CutReply);
    endpoint->setMisbehaviour(QStringLiteral("Win32_Printer"), Misbehaviour::Oversized);
    // A refused login ends the reading of this class and the later ones: the last class with
    // instances is the one refused, so that the failures above are all seen.
    endpoint->setMisbehaviour(QStringLiteral("Win32_SerialPort"), Misbehaviour::Unauthorized);
    // Processes: the first page arrives, the second fails; the one process read still counts.
    endpoint->setMisbehaviour(QStringLiteral("Win32_Process"), Misbehaviour::SoapFault, true);

    auto item = scan(endpoint->url());
    ASSERT_TRUE(item->FSuccess) << item->FErrorText.toStdString();
    EXPECT_EQ(item->FConnectionDetail, QString());
    const auto current = [&](const char *table) {
        return db->value(QStringLiteral("select count(*) from zelvar_db.%1 where _computer_id=7 and _mostupdate=1")
                             .arg(QLatin1String(table)))
            .toInt();
    };
    EXPECT_EQ(current("ci_bios"), 0);
    EXPECT_EQ(current("ci_bus"), 0);
    EXPECT_EQ(current("ci_printer"), 0);
    EXPECT_EQ(current("ci_serialport"), 0);
    EXPECT_EQ(current("ci_process"), 1);
    EXPECT_EQ(db->value(QStringLiteral("select _Caption from zelvar_db.ci_process where _computer_id=7")), QString());
    EXPECT_EQ(current("ci_operatingsystem"), 1);
    EXPECT_EQ(current("ci_physicalmemory"), 4);
    const QByteArray document = Bytes(backupFile());
    EXPECT_TRUE(document.contains("<Running_Services no=\"1\"/>")) << document.left(400).toStdString();
    EXPECT_FALSE(document.contains("<Running_Services no=\"2\""));
    EXPECT_FALSE(document.contains("<BIOS "));
}

TEST_F(WmiScanWsManTest, AWrongPasswordMakesOneFailedLoginAndNoFurtherRequest)
{
    auto sealed = startSealed();
    auto item = scan(sealed->url(), QStringLiteral("wrong-password"));
    EXPECT_EQ(item->FErrorText, QStringLiteral("[10.1.2.3 WMI Connection Error:cannot connect to this PC]"));
    EXPECT_TRUE(item->FConnectionDetail.contains(QLatin1String("HTTP status 401"))) << item->FConnectionDetail.toStdString();
    EXPECT_EQ(sealed->logins().started, 1);
    EXPECT_EQ(sealed->logins().refused, 1);
    EXPECT_EQ(sealed->requests().size(), 2);   // the two legs of the one login
    EXPECT_EQ(sealed->actions(), QStringList());

    // Over TLS with Basic: the first class alone is asked for, with the password once.
    item = scan(endpoint->url(), QStringLiteral("wrong-password"));
    EXPECT_EQ(item->FErrorText, QStringLiteral("[10.1.2.3 WMI Connection Error:cannot connect to this PC]"));
    int withPassword = 0;
    for (const WsManEndpoint::Request &request : endpoint->requests()) {
        EXPECT_EQ(request.className, QStringLiteral("Win32_OperatingSystem"));
        withPassword += request.authorization.startsWith("Basic ");
    }
    EXPECT_EQ(withPassword, 1);
}

TEST_F(WmiScanWsManTest, AConnectionTheComputerClosesBetweenTwoClassesIsLoggedInAgainAndTheScanCompletes)
{
    qmtest::TestKdc kdc(QStringLiteral("kscanner"), Password);
    ASSERT_TRUE(kdc.isValid()) << kdc.error().toStdString();
    const QString bios = QStringLiteral("Win32_BIOS");
    for (const bool kerberos : {false, true}) {
        auto sealed = startSealed();
        sealed->setMisbehaviour(bios, Misbehaviour::CloseAfterReply);
        auto item = kerberos ? scan(sealed->url(), Password, kdc.principal()) : scan(sealed->url());
        expectStoredAsRecorded(*item);
        EXPECT_EQ(sealed->logins().completed, 2) << kerberos;
        EXPECT_EQ(sealed->connections(), 2) << kerberos;
        EXPECT_EQ(loginOf(*sealed, QStringLiteral("Win32_Processor")), 2) << kerberos;
    }
    // The second login used the tickets of the first.
    EXPECT_EQ(kdc.ticketsIssued("AS_REQ"), 1);
    EXPECT_EQ(kdc.ticketsIssued("TGS_REQ"), 1);

    // Over TLS: one more connection, and the scan goes on.
    endpoint->setMisbehaviour(bios, Misbehaviour::CloseAfterReply);
    auto item = scan(endpoint->url());
    expectStoredAsRecorded(*item);
    EXPECT_EQ(endpoint->connections(), 2);
}

TEST_F(WmiScanWsManTest, ASoapFaultLeavesTheNextClassOnTheSameLogin)
{
    auto sealed = startSealed();
    sealed->setMisbehaviour(QStringLiteral("Win32_BIOS"), Misbehaviour::SoapFault);
    auto item = scan(sealed->url());
    ASSERT_TRUE(item->FSuccess) << item->FErrorText.toStdString();
    EXPECT_EQ(currentRowCount(QStringLiteral("ci_bios")), 0);
    EXPECT_EQ(currentRowCount(QStringLiteral("ci_processor")), 2);
    EXPECT_EQ(sealed->logins().completed, 1);
    EXPECT_EQ(sealed->connections(), 1);
    EXPECT_EQ(loginOf(*sealed, QStringLiteral("Win32_BIOS")), 1);
    EXPECT_EQ(loginOf(*sealed, QStringLiteral("Win32_Processor")), 1);
}

TEST_F(WmiScanWsManTest, ALoginRefusedOnALaterClassEndsTheReadingWithoutFurtherRequests)
{
    // The computer closes the connection after the BIOS, and then refuses the user (a password
    // changed during the scan): the classes before stay, the rest contribute nothing.
    auto sealed = startSealed();
    sealed->setMisbehaviour(QStringLiteral("Win32_BIOS"), Misbehaviour::CloseAfterReply);
    sealed->refuseLoginsAfter(1);
    auto item = scan(sealed->url());
    ASSERT_TRUE(item->FSuccess) << item->FErrorText.toStdString();
    EXPECT_EQ(item->FConnectionDetail, QString());
    EXPECT_EQ(currentRowCount(QStringLiteral("ci_operatingsystem")), 1);
    EXPECT_EQ(currentRowCount(QStringLiteral("ci_process")), 3);
    EXPECT_EQ(currentRowCount(QStringLiteral("ci_bios")), 1);
    for (const char *table : {"ci_processor", "ci_physicalmemory", "ci_diskdrive", "ci_serialport"})
        EXPECT_EQ(currentRowCount(QLatin1String(table)), 0) << table;
    EXPECT_EQ(sealed->actions(), (QStringList{"Enumerate Win32_OperatingSystem", "Enumerate Win32_Process",
                                            "Pull Win32_Process", "Pull Win32_Process", "Enumerate Win32_BIOS"}));
    EXPECT_EQ(sealed->logins().started, 2);
    EXPECT_EQ(sealed->logins().refused, 1);
    // The refused login is the last thing the computer heard.
    const QList<WsManEndpoint::Request> requests = sealed->requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_TRUE(requests.last().authorization.startsWith("Negotiate ")) << requests.last().authorization.toStdString();
    EXPECT_FALSE(Bytes(backupFile()).contains("<CPU "));
}

TEST_F(WmiScanWsManTest, AClassOverItsBytesCountsAsFailedAndAFirstOneFailsTheScan)
{
    WsManSettings settings = qmtest::LoopbackWsManSettings(*certificates);
    settings.maxReplyBytes = 1024 * 1024;
    settings.maxClassBytes = 512 * 1024;
    SetWsManSettings(settings);
    // Twelve processes of 240,000 bytes each, one per page: the third page passes the cap.
    const QString process = QStringLiteral("Win32_Process");
    endpoint->setInstances(process, qmtest::LargeInstances(process, 12, 120000));
    auto item = scan(endpoint->url());
    ASSERT_TRUE(item->FSuccess) << item->FErrorText.toStdString();
    EXPECT_EQ(currentRowCount(QStringLiteral("ci_process")), 2);
    EXPECT_EQ(db->rows(QStringLiteral("select _Caption from zelvar_db.ci_process where _computer_id=7")),
              (QStringList{QString(), QString()}));
    EXPECT_EQ(currentRowCount(QStringLiteral("ci_bios")), 1);
    const QByteArray document = Bytes(backupFile());
    EXPECT_TRUE(document.contains("<Running_Services no=\"2\"/>"));
    EXPECT_FALSE(document.contains("<Running_Services no=\"3\""));
    EXPECT_TRUE(endpoint->actions().contains(QStringLiteral("Release Win32_Process")));
    EXPECT_EQ(endpoint->actions().count(QStringLiteral("Pull Win32_Process")), 2);
    EXPECT_EQ(endpoint->openEnumerations(), 0);

    // The first class over its cap: the computer cannot be read, and the reason says why.
    ASSERT_TRUE(QFile::remove(backupFile()));
    const QStringList before = snapshot();
    const QString os = QStringLiteral("Win32_OperatingSystem");
    endpoint->setInstances(os, qmtest::LargeInstances(os, 1, 300000));
    item = scan(endpoint->url());
    EXPECT_EQ(item->FErrorText, QStringLiteral("[10.1.2.3 WMI Connection Error:cannot connect to this PC]"));
    EXPECT_TRUE(item->FConnectionDetail.endsWith(QLatin1String(": the class's instances take more than 524288 bytes]")))
        << item->FConnectionDetail.toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(QFile::exists(backupFile()));
}

TEST_F(WmiScanWsManTest, AStopRequestEndsTheScanWithoutWritingAnything)
{
    // The computer stalls; nothing but the stop request could end the wait soon.
    WsManSettings settings = qmtest::LoopbackWsManSettings(*certificates);
    settings.replyTimeoutMs = 600000;
    SetWsManSettings(settings);
    db->exec(QStringLiteral("insert into zelvar_db.ci_bios (_computer_id,_Caption,_mostupdate) values (7,'current',1)"));
    const struct
    {
        const char *name;
        const char *className;
        bool onPullOnly;
        const char *stalled;   // the request under way when the stop comes
    } cases[] = {
        {"first class", "Win32_OperatingSystem", false, "Enumerate Win32_OperatingSystem"},
        {"a Pull page", "Win32_Process", true, "Pull Win32_Process"},
    };
    for (const auto &c : cases) {
        WsManEndpoint computer;
        computer.setPageSize(1);
        computer.requireBasic(User, Password);
        computer.setMisbehaviour(QLatin1String(c.className), Misbehaviour::Silent, c.onPullOnly);
        ASSERT_TRUE(computer.start(certificates->certificateFile(), certificates->keyFile()));
        const QStringList before = snapshot();
        auto item = makeItem(ScannedId, QStringLiteral("10.1.2.3"), computer.url());
        std::unique_ptr<QThread> thread(QThread::create([&] { item->Execute(); }));
        thread->start();
        for (int i = 0; i < 500 && !computer.actions().contains(QLatin1String(c.stalled)); ++i)
            QThread::msleep(20);
        ASSERT_TRUE(computer.actions().contains(QLatin1String(c.stalled))) << c.name;
        thread->requestInterruption();
        ASSERT_TRUE(thread->wait(QDeadlineTimer(60000))) << c.name;

        EXPECT_FALSE(item->FSuccess) << c.name;
        EXPECT_EQ(item->FErrorText, QStringLiteral("[10.1.2.3 WMI Connection Error:The scan was stopped.]")) << c.name;
        EXPECT_EQ(item->FConnectionDetail, QString()) << c.name;
        EXPECT_EQ(computer.actions().last(), QLatin1String(c.stalled)) << c.name;
        EXPECT_EQ(snapshot(), before) << c.name;
        EXPECT_FALSE(QFile::exists(backupFile())) << c.name;
        // The scan's share of the memory of all scans went with it.
        EXPECT_EQ(GlobalWsManBudget().taken(), 0) << c.name;
    }
}

TEST_F(WmiScanWsManTest, ComputersSendingEndlessPagesEndWhenAllScansHaveNoRoomLeftAndAHealthyScanSucceeds)
{
    // All scans together may keep 4 MiB; a client waits up to 3 s for room in them.
    WsManSettings settings = qmtest::LoopbackWsManSettings(*certificates);
    settings.maxReplyBytes = 1024 * 1024;
    settings.replyTimeoutMs = 60000;
    settings.maxAllScansBytes = 4 * 1024 * 1024;
    settings.roomWaitMs = 3000;
    SetWsManSettings(settings);
    // Two computers answer their operating system and then send processes without end, page
    // after page of 100,000 characters; each had a scan before.
    const QString process = QStringLiteral("Win32_Process");
    const QList<QByteArray> endless(100000, qmtest::LargeInstances(process, 1, 100000).first());
    db->exec(QStringLiteral("insert into zelvar_db.computer (__id,_ip,_computer_name,_method,_status) values "
                            "(9,'10.1.2.9','NINE','wmi',1),(10,'10.1.2.10','TEN','wmi',1)"));
    db->exec(QStringLiteral("insert into zelvar_db.ci_bios (_computer_id,_Caption,_mostupdate) values "
                            "(9,'old',0),(9,'current',1),(10,'current',1)"));
    const QStringList before = snapshot(QStringLiteral("9,10"));
    struct Hostile
    {
        ~Hostile()
        {
            if (thread)
                thread->wait();   // also when the test ends early
        }
        std::unique_ptr<WsManEndpoint> computer;
        std::unique_ptr<ThreadWMIReceiver> item;
        std::unique_ptr<QThread> thread;
    };
    std::array<Hostile, 2> hostile;
    for (int i = 0; i < 2; ++i) {
        Hostile &h = hostile[i];
        h.computer = std::make_unique<WsManEndpoint>();
        h.computer->requireBasic(User, Password);
        h.computer->setPageSize(1);
        h.computer->setInstances(process, endless);
        ASSERT_TRUE(h.computer->start(certificates->certificateFile(), certificates->keyFile()));
        h.item = makeItem(9 + i, QStringLiteral("10.1.2.%1").arg(9 + i), h.computer->url());
        h.thread.reset(QThread::create([item = h.item.get()] { item->Execute(); }));
        h.thread->start();
    }
    // Once they have filled the budget between them, one waits for more (or, when one alone
    // filled it and asked for more than the whole budget, both have ended already).
    const auto filled = [&] {
        return GlobalWsManBudget().waiting() > 0 || (hostile[0].thread->isFinished() && hostile[1].thread->isFinished());
    };
    for (int i = 0; i < 3000 && !filled(); ++i)
        QThread::msleep(20);
    ASSERT_TRUE(filled());

    // The healthy computer waits its turn, and once the computers holding the most have given
    // up their shares its scan goes through.
    auto item = scan(endpoint->url());
    ASSERT_TRUE(item->FSuccess) << item->FErrorText.toStdString();
    EXPECT_EQ(currentRowCount(QStringLiteral("ci_processor")), 2);
    EXPECT_EQ(currentRowCount(QStringLiteral("ci_process")), 3);
    EXPECT_TRUE(QFile::exists(backupFile()));

    for (int i = 0; i < 2; ++i) {
        Hostile &h = hostile[i];
        ASSERT_TRUE(h.thread->wait(QDeadlineTimer(120000))) << i;
        const QString ip = QStringLiteral("10.1.2.%1").arg(9 + i);
        EXPECT_FALSE(h.item->FSuccess) << i;
        EXPECT_EQ(h.item->FErrorText, QLatin1Char('[') + ip
                                          + QStringLiteral(" WMI Connection Error:the WMI scans together may keep "
                                                           "no more than 4194304 bytes, and no room was left for "
                                                           "this computer]"))
            << i;
        EXPECT_EQ(h.item->FConnectionDetail, QString()) << i;
        EXPECT_FALSE(QFile::exists(backupFolder + QStringLiteral("QuillMk_") + ip + QStringLiteral(".xml"))) << i;
        // The next class was never asked for.
        EXPECT_FALSE(h.computer->actions().contains(QStringLiteral("Enumerate Win32_BIOS"))) << i;
    }
    // Nothing of theirs was written, and nothing of any scan's share is left.
    EXPECT_EQ(snapshot(QStringLiteral("9,10")), before);
    EXPECT_EQ(GlobalWsManBudget().taken(), 0);
    EXPECT_EQ(GlobalWsManBudget().waiting(), 0);
}
