// The remote scan end to end over WS-Management: the scan reads the 30 classes from a loopback
// endpoint that answers like a Windows computer, and stores what it read.

#include "collect/wmi/inventorysections.h"
#include "collect/wmi/wmiscan.h"
#include "platform/wmi/wsmanclient.h"

#include "support/fixturewmiprovider.h"
#include "support/gssfixtures.h"
#include "support/testdb.h"
#include "support/wsmanendpoint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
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

    QStringList snapshot()
    {
        QStringList rows = db->rows(QStringLiteral("select * from zelvar_db.computer order by __id"));
        for (const QString &table : InventoryTableList(false))
            rows += db->rows(QStringLiteral("select '%1',t.* from zelvar_db.%1 t order by __id").arg(table));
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

    // Checks a finished scan of computer 7 against the scan of the recorded computer.
    void expectStoredAsRecorded(const ThreadWMIReceiver &item);

    static inline qmtest::TestCertificates *certificates = nullptr;
    std::unique_ptr<WsManEndpoint> endpoint;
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
}

TEST_F(WmiScanWsManTest, AScanOverPlainHttpWithNtlmEncryptionStoresWhatTheRecordedScanStores)
{
    qmtest::NtlmUserFile users(QStringLiteral("FINANCE"), QStringLiteral("scanner"), Password);
    ASSERT_TRUE(users.isValid());
    WsManEndpoint sealed;
    sealed.requireSealing();
    sealed.setPageSize(1);
    ASSERT_TRUE(sealed.start());
    auto item = scan(sealed.url());
    expectStoredAsRecorded(*item);
    EXPECT_EQ(sealedEnumerations(sealed, QStringLiteral("NTLM")), 30);
}

TEST_F(WmiScanWsManTest, AScanOverPlainHttpWithKerberosEncryptionStoresWhatTheRecordedScanStores)
{
    qmtest::TestKdc kdc(QStringLiteral("scanner"), Password);
    ASSERT_TRUE(kdc.isValid()) << kdc.error().toStdString();
    WsManEndpoint sealed;
    sealed.requireSealing();
    sealed.setPageSize(1);
    ASSERT_TRUE(sealed.start());
    auto item = scan(sealed.url(), Password, kdc.principal());
    expectStoredAsRecorded(*item);
    EXPECT_EQ(sealedEnumerations(sealed, QStringLiteral("Kerberos")), 30);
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
    qmtest::NtlmUserFile users(QStringLiteral("FINANCE"), QStringLiteral("scanner"), Password);
    ASSERT_TRUE(users.isValid());
    WsManEndpoint sealed;
    sealed.requireSealing();
    ASSERT_TRUE(sealed.start());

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
        {"wrong password over encrypted HTTP", [&] { return sealed.url(); }, QStringLiteral("wrong-password"),
         "HTTP status 401: the user name or password was not accepted"},
        {"broken seal",
         [&] {
             sealed.setMisbehaviour(os, Misbehaviour::BrokenSeal);
             return sealed.url();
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
    endpoint->setMisbehaviour(QStringLiteral("Win32_Keyboard"), Misbehaviour::Unauthorized);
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
    EXPECT_EQ(current("ci_keyboard"), 0);
    EXPECT_EQ(current("ci_process"), 1);
    EXPECT_EQ(db->value(QStringLiteral("select _Caption from zelvar_db.ci_process where _computer_id=7")), QString());
    EXPECT_EQ(current("ci_operatingsystem"), 1);
    EXPECT_EQ(current("ci_physicalmemory"), 4);
    const QByteArray document = Bytes(backupFile());
    EXPECT_TRUE(document.contains("<Running_Services no=\"1\"/>")) << document.left(400).toStdString();
    EXPECT_FALSE(document.contains("<Running_Services no=\"2\""));
    EXPECT_FALSE(document.contains("<BIOS "));
}
