// The classes of one computer read through one WMI session: one connection and one login for
// all of them, the enumeration contexts a failure leaves released, and the bytes a class and
// a scan may take.

#include "platform/wmi.h"
#include "platform/wmi/wsmanclient.h"

#include "support/gssfixtures.h"
#include "support/wsmanendpoint.h"
#include "support/wsmanqueries.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qm;
using qmtest::WsManEndpoint;
using Misbehaviour = qmtest::WsManEndpoint::Misbehaviour;

namespace {

const QString &User = qmtest::WsManUser;
const QString &Password = qmtest::WsManPassword;

// Holds one query's result: the property count, which the tests expect to be -1 on failure, the
// instances read, and the error text.
struct Answer
{
    int properties = 0;
    int instances = 0;
    QString error;
};

// The table is thrown away; only the counts and the error are checked.
Answer Read(WmiSession &session, const QString &className)
{
    Answer answer;
    T2DimStrArray table;
    answer.properties = session.query(className, table, &answer.instances, &answer.error);
    return answer;
}

// The settings are kept as a member, so a test can raise or lower limits and install them again
// before it reads.
class WsManSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(users.isValid());
        settings.connectTimeoutMs = 1500;
        settings.replyTimeoutMs = 3000;
        settings.maxReplyBytes = 256 * 1024;
        SetWsManSettings(settings);
        endpoint.requireSealing();
        endpoint.setPageSize(1);
        ASSERT_TRUE(endpoint.start());
    }
    void TearDown() override { SetWsManSettings(WsManSettings()); }

    qmtest::NtlmUserFile users{QStringLiteral("FINANCE"), QStringLiteral("scanner"), Password};
    WsManSettings settings;
    WsManEndpoint endpoint;
};

} // namespace

TEST_F(WsManSessionTest, EveryClassOfTheComputerIsReadOnOneConnectionAndOneLogin)
{
    // One session reads every recorded class. The endpoint must then count one connection and one
    // completed login, and every SOAP request must carry login 1.
    WmiSession session(endpoint.url(), qmtest::WsManNamespace, User, Password);
    for (const QString &className : qmtest::RecordedWsManClasses())
        EXPECT_GE(Read(session, className).properties, 0) << className.toStdString();

    EXPECT_EQ(endpoint.connections(), 1);
    EXPECT_EQ(endpoint.logins().started, 1);
    EXPECT_EQ(endpoint.logins().completed, 1);
    for (const WsManEndpoint::Request &request : endpoint.requests()) {
        if (!request.action.isEmpty())
            EXPECT_EQ(request.login, 1) << request.className.toStdString();
    }

    // Each GetWmiInfo on its own still connects and logs in anew.
    T2DimStrArray table;
    // GetWmiInfo opens its own session, which adds a second connection and a second login.
    EXPECT_GT(GetWmiInfo(endpoint.url(), qmtest::WsManNamespace, User, Password, QStringLiteral("Win32_BIOS"), table), 0);
    EXPECT_EQ(endpoint.connections(), 2);
    EXPECT_EQ(endpoint.logins().completed, 2);
}

TEST_F(WsManSessionTest, ABareHostIsProbedOnceAndItsAnsweringEndpointKept)
{
    // Nothing listens at https on 5986 of ::1; the session falls back to http on 5985 once.
    WsManEndpoint bare;
    bare.requireSealing();
    if (!bare.start(QString(), QString(), 1, QHostAddress(QHostAddress::LocalHostIPv6), 5985))
        GTEST_SKIP() << "port 5985 of ::1 is taken";
    // The address has no scheme or port, so the session has to find the endpoint. The three
    // classes then arrive over one connection and one login, so what was found is reused for every
    // later class.
    WmiSession session(QStringLiteral("[::1]"), qmtest::WsManNamespace, User, Password);
    for (const char *className : {"Win32_OperatingSystem", "Win32_BIOS", "Win32_Processor"})
        EXPECT_GT(Read(session, QLatin1String(className)).properties, 0) << className;
    EXPECT_EQ(bare.connections(), 1);
    EXPECT_EQ(bare.logins().completed, 1);
}

TEST_F(WsManSessionTest, AFailureBetweenPagesReleasesTheEnumerationWhileTheConnectionWorks)
{
    const QString process = QStringLiteral("Win32_Process");
    // In every case the failure comes after the first page, once one instance has been read.
    const struct
    {
        const char *name;
        std::function<void(WsManEndpoint &, WsManSettings &)> prepare;
        const char *reason;
        QStringList actions;
    } cases[] = {
        {"fault on a Pull",
         [&](WsManEndpoint &e, WsManSettings &) { e.setMisbehaviour(process, Misbehaviour::SoapFault, true); },
         "SOAP fault:",
         {"Enumerate Win32_Process", "Pull Win32_Process", "Release Win32_Process", "Enumerate Win32_BIOS"}},
        {"class over its bytes",
         [&](WsManEndpoint &e, WsManSettings &s) {
             e.setInstances(process, qmtest::LargeInstances(process, 3, 100000));
             s.maxClassBytes = 300000;   // two instances take about 400,000
         },
         "the class's instances take more than 300000 bytes",
         {"Enumerate Win32_Process", "Pull Win32_Process", "Release Win32_Process", "Enumerate Win32_BIOS"}},
        {"reply cut on a Pull",
         [&](WsManEndpoint &e, WsManSettings &) { e.setMisbehaviour(process, Misbehaviour::CutReply, true); },
         "transfer closed", {"Enumerate Win32_Process", "Pull Win32_Process", "Enumerate Win32_BIOS"}},
    };
    // Each case has its own endpoint and its own copy of the settings, so a misbehaviour or limit
    // never carries over to the next case.
    for (const auto &c : cases) {
        WsManEndpoint computer;
        computer.requireSealing();
        computer.setPageSize(1);
        ASSERT_TRUE(computer.start());
        WsManSettings caseSettings = settings;
        c.prepare(computer, caseSettings);
        SetWsManSettings(caseSettings);

        WmiSession session(computer.url(), qmtest::WsManNamespace, User, Password);
        const Answer failed = Read(session, process);
        EXPECT_EQ(failed.properties, -1) << c.name;
        // Exactly one instance arrived before the failure.
        EXPECT_EQ(failed.instances, 1) << c.name;
        EXPECT_TRUE(failed.error.contains(QLatin1String(c.reason))) << c.name << ": " << failed.error.toStdString();
        // The session goes on with the next class.
        EXPECT_GT(Read(session, QStringLiteral("Win32_BIOS")).properties, 0) << c.name;
        // After a fault or an exceeded limit the connection still works, so the session sends
        // Release. A cut reply gets no Release, yet the next class still reads.
        EXPECT_EQ(computer.actions(), c.actions) << c.name;
        // Only when Release was sent must no enumeration stay open on the endpoint, with still
        // just the one login.
        if (c.actions.contains(QStringLiteral("Release Win32_Process"))) {
            EXPECT_EQ(computer.openEnumerations(), 0) << c.name;
            EXPECT_EQ(computer.logins().completed, 1) << c.name;
        }
    }
}

TEST_F(WsManSessionTest, AClassAndTheScanAreBoundInTheBytesTheyKeep)
{
    // A class may take 1 MiB, the scan 2 MiB; each large instance takes about 400,000 bytes.
    settings.maxClassBytes = 1024 * 1024;
    settings.maxScanBytes = 2 * 1024 * 1024;
    SetWsManSettings(settings);
    for (const char *className : {"Win32_Process", "Win32_BIOS", "Win32_Bus"})
        endpoint.setInstances(QLatin1String(className), qmtest::LargeInstances(QLatin1String(className), 2, 200000));
    endpoint.setInstances(QStringLiteral("Win32_Printer"), qmtest::LargeInstances(QStringLiteral("Win32_Printer"), 4, 200000));

    WmiSession session(endpoint.url(), qmtest::WsManNamespace, User, Password);
    // Each instance takes about 400,000 bytes. Printer stops at 2, because a third would reach
    // about 1.2 MB, over 1 MiB. Its bytes must not count toward the scan, since Process and BIOS
    // together (about 1.6 MB) still fit. Bus keeps 1, because a second would pass 2 MiB.
    const struct
    {
        const char *className;
        bool read;
        int instances;
        const char *reason;
    } steps[] = {
        {"Win32_Printer", false, 2, "the class's instances take more than 1048576 bytes"},
        {"Win32_Process", true, 2, ""},
        {"Win32_BIOS", true, 2, ""},
        {"Win32_Bus", false, 1, "the classes read from this computer take more than 2097152 bytes"},
        {"Win32_Keyboard", true, 1, ""},   // a small class still fits
    };
    // A class that is read must have more than zero properties, and a failed one exactly -1; an
    // empty reason matches any error text.
    for (const auto &step : steps) {
        const Answer answer = Read(session, QLatin1String(step.className));
        EXPECT_EQ(answer.properties > 0, step.read) << step.className;
        EXPECT_EQ(answer.properties == -1, !step.read) << step.className;
        EXPECT_EQ(answer.instances, step.instances) << step.className;
        EXPECT_TRUE(answer.error.contains(QLatin1String(step.reason))) << step.className << ": "
                                                                        << answer.error.toStdString();
    }
    // Failed classes do not break the session: the whole scan uses one login.
    EXPECT_EQ(endpoint.logins().completed, 1);
}
