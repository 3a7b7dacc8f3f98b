// WS-Management over plain HTTP with encrypted messages: the client authenticates with
// Negotiate on its connection and seals each request, the loopback endpoint accepts the
// security context with the GSSAPI, unseals, answers and seals its reply.

#include "platform/wmi.h"
#include "platform/wmi/gsscontext.h"
#include "platform/wmi/wsmanclient.h"
#include "platform/wmi/wsmanencryption.h"

#include "support/gssfixtures.h"
#include "support/wsmanendpoint.h"
#include "support/wsmanqueries.h"

#include <gtest/gtest.h>

using namespace qm;
using qmtest::WsManEndpoint;
using Misbehaviour = qmtest::WsManEndpoint::Misbehaviour;

namespace {

const QString &User = qmtest::WsManUser;
const QString &Password = qmtest::WsManPassword;

// Short timeouts make failing cases end quickly, each reply is capped at 256 KiB, and HTTP sealing
// is on unless a case turns it off; fixtures install these with SetWsManSettings and put the
// defaults back in TearDown.
WsManSettings ShortTimes(bool seal = true)
{
    WsManSettings settings;
    settings.connectTimeoutMs = 1500;
    settings.replyTimeoutMs = 3000;
    settings.maxReplyBytes = 256 * 1024;
    settings.sealHttp = seal;
    return settings;
}

// Queries as the fixture user, by default with the right password; a case can pass another
// password to make the login fail.
qmtest::WmiQueryResult Query(const QString &address, const QString &className, const QString &password = Password)
{
    return qmtest::QueryWmi(address, className, User, password);
}

// Each test gets an NTLM user file and a loopback endpoint that refuses unsealed requests and
// answers one instance per page, so a class with several instances needs several Pull requests.
class WsManSealingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test at once if the user file could not be prepared, before the endpoint
        // starts.
        ASSERT_TRUE(users.isValid());
        SetWsManSettings(ShortTimes());
        endpoint.requireSealing();
        endpoint.setPageSize(1);
        ASSERT_TRUE(endpoint.start());
    }
    void TearDown() override { SetWsManSettings(WsManSettings()); }

    qmtest::NtlmUserFile users{QStringLiteral("FINANCE"), QStringLiteral("scanner"), Password};
    WsManEndpoint endpoint;
};

} // namespace

TEST(WsManSealedBody, FramesTheSealedMessageAndSplitsItAgain)
{
    // The header and data hold NUL bytes, and the data even contains the boundary text, so the
    // explicit lengths keep the NULs, and the split must come from the length prefix, not from a
    // search for the boundary.
    const QByteArray header("\x01\x00\x00\x00sixteen-bytes", 17);
    const QByteArray data("\x00\x9f--Encrypted Boundary\r\nsealed", 30);
    const QByteArray body = WsManSealedBody(kSpnegoEncryptedProtocol, 1234, header, data);
    // The first part names the protocol and the length of the unsealed SOAP message. The second
    // part carries a 4-byte little-endian header length (17, that is 0x11), then the header, the
    // data and the closing boundary.
    EXPECT_EQ(body, QByteArray("--Encrypted Boundary\r\n"
                               "\tContent-Type: application/HTTP-SPNEGO-session-encrypted\r\n"
                               "\tOriginalContent: type=application/soap+xml;charset=UTF-8;Length=1234\r\n"
                               "--Encrypted Boundary\r\n"
                               "\tContent-Type: application/octet-stream\r\n")
                        + QByteArray("\x11\x00\x00\x00", 4) + header + data + "--Encrypted Boundary--\r\n");
    EXPECT_EQ(WsManSealedContentType(kSpnegoEncryptedProtocol),
              QByteArray("multipart/encrypted;protocol=\"application/HTTP-SPNEGO-session-encrypted\";"
                         "boundary=\"Encrypted Boundary\""));
    // The type is matched without regard to case, and parameters such as the protocol do not
    // affect the check.
    EXPECT_TRUE(IsWsManSealedContentType("Multipart/Encrypted;protocol=\"x\""));
    EXPECT_FALSE(IsWsManSealedContentType("application/soap+xml;charset=UTF-8"));

    WsManSealedParts parts;
    QString error;
    // Parsing the framed body gives back exactly the protocol, length, header and data that went
    // into it.
    ASSERT_TRUE(ParseWsManSealedBody(body, parts, error)) << error.toStdString();
    EXPECT_EQ(parts.protocol, QByteArray(kSpnegoEncryptedProtocol));
    EXPECT_EQ(parts.originalLength, 1234);
    EXPECT_EQ(parts.header, header);
    EXPECT_EQ(parts.data, data);

    // Each broken body changes the valid one in one way. It is cut inside the first part, has its
    // length parameter removed, loses its tail, or has its header length raised to 255, more than
    // the 47 bytes that follow.
    const struct
    {
        const char *name;
        QByteArray body;
        const char *reason;
    } broken[] = {
        {"plain SOAP", "<s:Envelope/>", "does not start with its boundary"},
        {"one part", body.left(150), "has no second part"},
        {"no length", QByteArray(body).replace(";Length=1234", ""), "original length"},
        {"cut", body.chopped(10), "incomplete"},
        {"header longer than the message", QByteArray(body).replace(QByteArray("\x11\x00\x00\x00", 4), "\xff\x00\x00\x00"),
         "header is longer than the message"},
    };
    // Only a fragment of the error is compared, since the message may carry more detail around it.
    for (const auto &c : broken) {
        EXPECT_FALSE(ParseWsManSealedBody(c.body, parts, error)) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.name << ": " << error.toStdString();
    }
}

// Reads every recorded class over the sealed connection and compares each table with its
// recording, then checks what the endpoint logged.
TEST_F(WsManSealingTest, EveryClassReadOverHttpWithNtlmSealingEqualsTheRecordedTable)
{
    qmtest::ExpectEveryClassAsRecorded(endpoint.url());

    // Every request the endpoint read came encrypted with an NTLM session; the processes (an
    // Enumerate and two Pull pages) were read on one session established in two legs.
    QStringList process;
    // Requests with no action are the authentication legs; only those with an action carry a SOAP
    // message, and each of those must be sealed under NTLM.
    for (const WsManEndpoint::Request &request : endpoint.requests()) {
        if (!request.action.isEmpty()) {
            EXPECT_TRUE(request.sealed) << request.className.toStdString();
            EXPECT_EQ(request.mechanism, QStringLiteral("NTLM"));
        }
    }
    // With one instance per page, Win32_Process and its three instances take an Enumerate and two
    // Pulls.
    endpoint.setPageSize(1);
    // Only the requests after this mark belong to the Win32_Process query.
    const qsizetype before = endpoint.requests().size();
    ASSERT_EQ(Query(endpoint.url(), QStringLiteral("Win32_Process")).instances, 3);
    for (const WsManEndpoint::Request &request : endpoint.requests().mid(before))
        process.append(request.action.isEmpty() ? QString::fromLatin1(request.authorization.left(10)) : request.action);
    // Two Negotiate legs come first, then the three SOAP requests on the same session. The
    // authorization header is cut to ten characters, so only the scheme is compared.
    EXPECT_EQ(process, (QStringList{"Negotiate ", "Negotiate ", "Enumerate", "Pull", "Pull"}));
}

TEST_F(WsManSealingTest, EachFailureOfTheEncryptedSessionHasItsClearText)
{
    // Win32_Bus gets a broken seal on its first reply; for Win32_Process the flag moves the broken
    // seal to a later page, so that case expects one instance read before the failure.
    endpoint.setMisbehaviour(QStringLiteral("Win32_Bus"), Misbehaviour::BrokenSeal);
    endpoint.setMisbehaviour(QStringLiteral("Win32_Process"), Misbehaviour::BrokenSeal, true);
    const struct
    {
        const char *name;
        QString className;
        QString password;
        bool seal;
        const char *reason;
        int instances;
    } cases[] = {
        {"wrong password", QStringLiteral("Win32_BIOS"), QStringLiteral("wrong-password"), true,
         "HTTP status 401: the user name or password was not accepted (the computer offers: Negotiate, Kerberos)", 0},
        {"broken seal", QStringLiteral("Win32_Bus"), Password, true,
         "the reply could not be decrypted (HTTP status 200): ", 0},
        {"broken seal on a later page", QStringLiteral("Win32_Process"), Password, true,
         "the reply could not be decrypted (HTTP status 200): ", 1},
        {"encryption off", QStringLiteral("Win32_BIOS"), Password, false,
         "HTTP status 401: the user name or password was not accepted (the computer offers: Negotiate, Kerberos); "
         "message encryption is off, and a computer may refuse messages that are not encrypted over plain HTTP",
         0},
    };
    // The settings change for each case because the last case turns sealing off. Every failure
    // must give properties -1, keep the count of instances read so far, and never echo either
    // password.
    for (const auto &c : cases) {
        SetWsManSettings(ShortTimes(c.seal));
        const qmtest::WmiQueryResult result = Query(endpoint.url(), c.className, c.password);
        EXPECT_EQ(result.properties, -1) << c.name;
        EXPECT_EQ(result.instances, c.instances) << c.name;
        EXPECT_TRUE(result.error.contains(QLatin1String(c.reason))) << c.name << ": " << result.error.toStdString();
        EXPECT_FALSE(result.error.contains(Password) || result.error.contains(QLatin1String("wrong-password")))
            << c.name;
    }
}

TEST(GssContextTest, AContextThatIsNotEstablishedNeitherSealsNorUnseals)
{
    // A default-constructed context has no established session, so sealing fails with this text,
    // and unsealing fails as well.
    GssContext context;
    QByteArray header, data, plain;
    QString error;
    EXPECT_FALSE(context.seal("message", header, data, error));
    EXPECT_EQ(error, QStringLiteral("the security context is not established"));
    EXPECT_FALSE(context.unseal(header, data, plain, error));
}

namespace {

// One test KDC serves the whole suite: it is created in SetUpTestSuite and deleted in
// TearDownTestSuite, and the tests reach it through a static pointer. Each test still starts its
// own endpoint.
class WsManKerberosSealingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { kdc = new qmtest::TestKdc(QStringLiteral("scanner"), Password); }
    static void TearDownTestSuite() { delete kdc; }

    void SetUp() override
    {
        // The KDC may fail to start; its error is printed and the test stops before any settings
        // change.
        ASSERT_TRUE(kdc->isValid()) << kdc->error().toStdString();
        SetWsManSettings(ShortTimes());
        endpoint.requireSealing();
        endpoint.setPageSize(1);
        ASSERT_TRUE(endpoint.start());
    }
    void TearDown() override { SetWsManSettings(WsManSettings()); }

    static inline qmtest::TestKdc *kdc = nullptr;
    WsManEndpoint endpoint;
};

} // namespace

TEST_F(WsManKerberosSealingTest, EveryClassReadOverHttpWithKerberosSealingEqualsTheRecordedTable)
{
    // The KDC's principal is the user here, instead of the NTLM user name.
    qmtest::ExpectEveryClassAsRecorded(endpoint.url(), kdc->principal(), Password);
    int read = 0;
    for (const WsManEndpoint::Request &request : endpoint.requests()) {
        if (!request.action.isEmpty()) {
            ++read;
            EXPECT_TRUE(request.sealed) << request.className.toStdString();
            EXPECT_EQ(request.mechanism, QStringLiteral("Kerberos"));
        }
    }
    // More than 30 SOAP requests show that the classes were really read, so the loop's checks did
    // not pass on an empty log.
    EXPECT_GT(read, 30);
}

TEST_F(WsManKerberosSealingTest, AWrongPasswordAndABrokenSealFailWithTheirTexts)
{
    const qmtest::WmiQueryResult wrong = qmtest::QueryWmi(endpoint.url(), QStringLiteral("Win32_BIOS"), kdc->principal(),
                                                          QStringLiteral("wrong-password"));
    EXPECT_EQ(wrong.properties, -1);
    // Only the end of the error is fixed, because its start depends on the endpoint's URL. It ends
    // with the /wsman path and then the Kerberos failure texts.
    EXPECT_TRUE(wrong.error.endsWith(QLatin1String("/wsman: Kerberos: the user's credentials were not obtained: "
                                                   "Preauthentication failed; No credentials were supplied, or the "
                                                   "credentials were unavailable or inaccessible")))
        << wrong.error.toStdString();
    EXPECT_FALSE(wrong.error.contains(QLatin1String("wrong-password")));

    endpoint.setMisbehaviour(QStringLiteral("Win32_Bus"), Misbehaviour::BrokenSeal);
    const qmtest::WmiQueryResult broken =
        qmtest::QueryWmi(endpoint.url(), QStringLiteral("Win32_Bus"), kdc->principal(), Password);
    EXPECT_EQ(broken.properties, -1);
    EXPECT_TRUE(broken.error.contains(QLatin1String("the reply could not be decrypted (HTTP status 200): ")))
        << broken.error.toStdString();
}

TEST(WsManKerberosClockSkewTest, ClocksAnHourApartFailWithTheClockSkew)
{
    // The KDC runs an hour behind: this computer's tickets and authenticators follow the KDC's
    // clock, the scanned computer (the endpoint) keeps the real one.
    qmtest::TestKdc kdc(QStringLiteral("scanner"), Password, -3600);
    // The KDC check comes before the settings change, so stopping here leaves the default settings
    // in place.
    ASSERT_TRUE(kdc.isValid()) << kdc.error().toStdString();
    SetWsManSettings(ShortTimes());
    WsManEndpoint endpoint;
    endpoint.requireSealing();
    ASSERT_TRUE(endpoint.start());
    const qmtest::WmiQueryResult skewed =
        qmtest::QueryWmi(endpoint.url(), QStringLiteral("Win32_BIOS"), kdc.principal(), Password);
    // This test has no TearDown, so the defaults are restored right after the query.
    SetWsManSettings(WsManSettings());
    EXPECT_EQ(skewed.properties, -1);
    // The 401 text names both sides of the skew: this computer, and the scanned computer or its
    // Kerberos server.
    EXPECT_TRUE(skewed.error.endsWith(
        QLatin1String("/wsman: HTTP status 401: the computer did not accept the user: Kerberos: Clock skew too great "
                      "(the clocks of this computer and of the computer scanned or its Kerberos server differ by "
                      "more than Kerberos allows)")))
        << skewed.error.toStdString();
}
