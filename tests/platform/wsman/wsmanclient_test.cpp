#include "platform/wmi.h"
#include "platform/wmi/wsmanclient.h"
#include "platform/wmi/wsmanprovider.h"

#include "support/fixturewmiprovider.h"
#include "support/wsmanendpoint.h"
#include "support/wsmanqueries.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace qm;
using qmtest::WsManEndpoint;
using Misbehaviour = qmtest::WsManEndpoint::Misbehaviour;

namespace {

using qmtest::WsManPassword;
using qmtest::WsManUser;
using Result = qmtest::WmiQueryResult;
const QString &User = WsManUser;
const QString &Password = WsManPassword;

class WsManClientTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        trusted = new qmtest::TestCertificates;
        untrusted = new qmtest::TestCertificates;
    }
    static void TearDownTestSuite()
    {
        delete trusted;
        delete untrusted;
    }

    void SetUp() override
    {
        ASSERT_TRUE(trusted->isValid()) << trusted->error().toStdString();
        ASSERT_TRUE(untrusted->isValid()) << untrusted->error().toStdString();
        SetWsManSettings(qmtest::LoopbackWsManSettings(*trusted));
    }
    void TearDown() override { SetWsManSettings(WsManSettings()); }

    // An endpoint over TLS with the trusted certificate that wants the test's credentials.
    std::unique_ptr<WsManEndpoint> httpsEndpoint(const qmtest::TestCertificates &certificates = *trusted)
    {
        auto endpoint = std::make_unique<WsManEndpoint>();
        EXPECT_TRUE(endpoint->start(certificates.certificateFile(), certificates.keyFile()));
        endpoint->requireBasic(User, Password);
        return endpoint;
    }

    static Result Query(const QString &address, const QString &className, const QString &password = Password,
                        const QString &nameSpace = qmtest::WsManNamespace)
    {
        return qmtest::QueryWmi(address, className, User, password, nameSpace);
    }

    static inline qmtest::TestCertificates *trusted = nullptr;
    static inline qmtest::TestCertificates *untrusted = nullptr;
};

} // namespace

TEST_F(WsManClientTest, EveryClassReadOverHttpsEqualsTheRecordedTable)
{
    auto endpoint = httpsEndpoint();
    endpoint->setPageSize(1);   // Enumerate brings one instance, each Pull one more
    qmtest::ExpectEveryClassAsRecorded(endpoint->url());

    // Three processes: an Enumerate and two Pull pages; the password travels inside TLS only.
    QStringList actions;
    for (const WsManEndpoint::Request &request : endpoint->requests()) {
        if (request.className == QLatin1String("Win32_Process") && request.authorization.startsWith("Basic "))
            actions.append(request.action);
    }
    EXPECT_EQ(actions, (QStringList{"Enumerate", "Pull", "Pull"}));
}

TEST_F(WsManClientTest, AddressesAndResources)
{
    const struct
    {
        const char *computer;
        QStringList endpoints;
    } cases[] = {
        {"finsrv01", {"https://finsrv01:5986/wsman", "http://finsrv01:5985/wsman"}},
        {" 10.1.2.3 ", {"https://10.1.2.3:5986/wsman", "http://10.1.2.3:5985/wsman"}},
        {"fe80::1", {"https://[fe80::1]:5986/wsman", "http://[fe80::1]:5985/wsman"}},
        {"HTTPS://finsrv01.example.test:443/wsman", {"HTTPS://finsrv01.example.test:443/wsman"}},
        {"http://127.0.0.1:5985/wsman", {"http://127.0.0.1:5985/wsman"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WsManEndpoints(QString::fromUtf8(c.computer)), c.endpoints) << c.computer;
    EXPECT_EQ(WsManResourceUri(QStringLiteral("root\\CIMV2"), QStringLiteral("Win32_BIOS")),
              QStringLiteral("http://schemas.microsoft.com/wbem/wsman/1/wmi/root/cimv2/Win32_BIOS"));
    EXPECT_EQ(WsManResourceUri(QStringLiteral("ROOT\\Microsoft\\Windows\\Storage"), QStringLiteral("MSFT_Disk")),
              QStringLiteral("http://schemas.microsoft.com/wbem/wsman/1/wmi/root/microsoft/windows/storage/MSFT_Disk"));
    EXPECT_TRUE(IsWsManAddress(QStringLiteral("http://127.0.0.1:5985/wsman")));
    // Credentials come from the computer's user and password only, and no text shows any in the address.
    EXPECT_EQ(WsManClient(QStringLiteral("https://admin:hunter22@127.0.0.1:5986/wsman"), User, Password).endpoint(),
              QStringLiteral("https://127.0.0.1:5986/wsman"));
    EXPECT_FALSE(IsWsManAddress(QStringLiteral("finsrv01")));
}

TEST_F(WsManClientTest, EachFailureFailsTheQueryWithItsReasonAndNoPassword)
{
    const auto expectFailure = [](const Result &result, const char *reason) {
        EXPECT_EQ(result.properties, -1) << reason;
        EXPECT_EQ(result.instances, 0) << reason;
        EXPECT_TRUE(result.table.isEmpty()) << reason;
        EXPECT_TRUE(result.error.contains(QLatin1String(reason))) << reason << " / " << result.error.toStdString();
        EXPECT_FALSE(result.error.contains(Password)) << result.error.toStdString();
    };

    auto endpoint = httpsEndpoint();
    expectFailure(Query(endpoint->url(), QStringLiteral("Win32_BIOS"), QStringLiteral("wrong-password")),
                  "HTTP status 401: the user name or password was not accepted (the computer offers: Basic)");
    expectFailure(Query(endpoint->url(), QStringLiteral("Win32_NoSuchClass")),
                  "SOAP fault: The WS-Management service cannot process the request. The class Win32_NoSuchClass does "
                  "not exist in the given namespace.");
    expectFailure(Query(endpoint->url(), QStringLiteral("Win32_BIOS"), Password, QStringLiteral("root\\default")),
                  "SOAP fault:");

    const QString refused = QStringLiteral("http://127.0.0.1:%1/wsman").arg(qmtest::ClosedLoopbackPort());
    expectFailure(Query(refused, QStringLiteral("Win32_BIOS")), "connection refused");

    qmtest::FullBacklogListener full;
    ASSERT_TRUE(full.isValid());
    expectFailure(Query(QStringLiteral("http://127.0.0.1:%1/wsman").arg(full.port()), QStringLiteral("Win32_BIOS")),
                  "timed out");

    auto impostor = httpsEndpoint(*untrusted);
    expectFailure(Query(impostor->url(), QStringLiteral("Win32_BIOS")), "the TLS certificate was not verified");
    EXPECT_TRUE(impostor->requests().isEmpty());   // nothing, the password least of all, was sent

    endpoint->setMisbehaviour(QStringLiteral("Win32_Bus"), Misbehaviour::NotSoap);
    expectFailure(Query(endpoint->url(), QStringLiteral("Win32_Bus")),
                  "HTTP status 500 (the reply is not a SOAP envelope)");
    endpoint->setMisbehaviour(QStringLiteral("Win32_Bus"), Misbehaviour::CutReply);
    expectFailure(Query(endpoint->url(), QStringLiteral("Win32_Bus")), "transfer closed");
    endpoint->setMisbehaviour(QStringLiteral("Win32_Printer"), Misbehaviour::Oversized);
    expectFailure(Query(endpoint->url(), QStringLiteral("Win32_Printer")), "the reply is larger than 262144 bytes");
    endpoint->setMisbehaviour(QStringLiteral("Win32_Keyboard"), Misbehaviour::Silent);
    expectFailure(Query(endpoint->url(), QStringLiteral("Win32_Keyboard")), "timed out");
    endpoint->setMisbehaviour(QStringLiteral("Win32_Battery"), Misbehaviour::Unauthorized);
    expectFailure(Query(endpoint->url(), QStringLiteral("Win32_Battery")), "HTTP status 401");
}

TEST_F(WsManClientTest, BasicIsNeverSentOverPlainHttp)
{
    WsManEndpoint endpoint;
    ASSERT_TRUE(endpoint.start());
    endpoint.requireBasic(User, Password);
    const Result result = Query(endpoint.url(), QStringLiteral("Win32_BIOS"));
    EXPECT_EQ(result.properties, -1);
    EXPECT_TRUE(result.error.contains(QLatin1String("Basic authentication is never sent over plain HTTP")))
        << result.error.toStdString();
    ASSERT_FALSE(endpoint.requests().isEmpty());
    for (const WsManEndpoint::Request &request : endpoint.requests())
        EXPECT_FALSE(request.authorization.startsWith("Basic")) << request.authorization.toStdString();

}

TEST_F(WsManClientTest, AFailureBetweenPagesKeepsTheInstancesAlreadyRead)
{
    auto endpoint = httpsEndpoint();
    endpoint->setPageSize(2);
    endpoint->setMisbehaviour(QStringLiteral("Win32_PhysicalMemory"), Misbehaviour::SoapFault, true);
    const Result result = Query(endpoint->url(), QStringLiteral("Win32_PhysicalMemory"));
    EXPECT_EQ(result.properties, -1);
    EXPECT_EQ(result.instances, 2);
    EXPECT_TRUE(result.table.isEmpty());
    EXPECT_TRUE(result.error.contains(QLatin1String("HRESULT 0x80041013"))) << result.error.toStdString();
}
