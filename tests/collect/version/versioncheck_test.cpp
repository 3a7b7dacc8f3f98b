/*
 * Covers ParseVersionReply and ThreadURLVersionUpgrade. ParseVersionReply looks for the first
 * direct child of the reply root with the exact element name and returns its trimmed version text.
 * ThreadURLVersionUpgrade fetches a URL and passes the body to that parser. The parser cases run
 * from a table. The fetch cases call Execute() synchronously against a FakeWebServer through the
 * VersionCheckTest fixture, which keeps the last item alive so its fields can be read. A second
 * table of failure routes reuses that fixture, and the last two tests queue the item on a
 * TGpThreadPoolManager and pump the event loop until it finishes or is stopped.
 */
#include "collect/version/versioncheck.h"

#include "support/fakewebserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <ostream>

using qm::ParseVersionReply;
using qm::ThreadURLVersionUpgrade;
using qmtest::FakeWebServer;

namespace {

// The element name the production code uses, so these cases follow any change to it.
const QString kElement = QString::fromLatin1(qm::VersionReplyElement);

// Wraps the given children in the XML declaration and a reply root element, the shape every
// well-formed case shares.
QByteArray Reply(const QByteArray &children)
{
    return "<?xml version=\"1.0\"?><reply>" + children + "</reply>";
}

struct ParseCase
{
    // Serves as the gtest parameter name and as the printed form, so it must be unique and made
    // only of letters, digits and underscores.
    const char *name;
    QByteArray body;
    // Expected return of ParseVersionReply: true for any well-formed XML even when no version is
    // found, false only for text that does not parse.
    bool loads;
    QString version;
};

// Lets gtest print a failing case by its name instead of dumping its bytes.
void PrintTo(const ParseCase &c, std::ostream *out)
{
    *out << c.name;
}

class VersionReplyTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(VersionReplyTest, FindsTheFirstElementOfTheExactName)
{
    const ParseCase &c = GetParam();
    // Seeded with a non-empty value, so each case also proves the output is overwritten, with an
    // empty string when nothing matches.
    QString version = QStringLiteral("stale");
    EXPECT_EQ(ParseVersionReply(c.body, kElement, version), c.loads);
    EXPECT_EQ(version, c.version);
}

// The "FirstOfTwo" cases show the search stops at the first matching element even when that
// element lacks a version child; LetterCaseDiffers and OnlyDirectChildrenCount show the match is
// case-sensitive and looks only one level below the root.
INSTANTIATE_TEST_SUITE_P(
    Replies, VersionReplyTest,
    ::testing::Values(
        ParseCase{"Match", Reply("<QuillmarkServer><version>2.4.0</version></QuillmarkServer>"), true,
                  QStringLiteral("2.4.0")},
        ParseCase{"BlanksAroundTheText", Reply("<QuillmarkServer><version>  3.0.0 \n</version></QuillmarkServer>"),
                  true, QStringLiteral("3.0.0")},
        ParseCase{"BlanksAroundTheBody", "\n  \t" + Reply("<QuillmarkServer><version>3.1</version></QuillmarkServer>") + "\r\n ",
                  true, QStringLiteral("3.1")},
        ParseCase{"FirstOfTwoDecidesWithoutVersion",
                  Reply("<other/><QuillmarkServer><build>7</build></QuillmarkServer>"
                        "<QuillmarkServer><version>9.9.9</version></QuillmarkServer>"),
                  true, QString()},
        ParseCase{"FirstOfTwoDecidesWithVersion",
                  Reply("<QuillmarkServer><version>3.0.1</version></QuillmarkServer>"
                        "<QuillmarkServer><version>9.9.9</version></QuillmarkServer>"),
                  true, QStringLiteral("3.0.1")},
        ParseCase{"LetterCaseDiffers", Reply("<quillmarkserver><version>9.9.9</version></quillmarkserver>"), true,
                  QString()},
        ParseCase{"OnlyDirectChildrenCount",
                  Reply("<news><QuillmarkServer><version>9.9.9</version></QuillmarkServer></news>"), true, QString()},
        ParseCase{"NoElement", Reply("<news>soon</news>"), true, QString()},
        ParseCase{"NotXml", "<html><body>Not found", false, QString()},
        ParseCase{"Empty", "", false, QString()}),
    [](const ::testing::TestParamInfo<ParseCase> &info) { return std::string(info.param.name); });

// Declares an external entity that points at a temporary file and uses it as the version text;
// whatever the parser returns, the file's contents must not appear in it.
TEST(VersionReply, NeverReadsAnExternalEntity)
{
    QTemporaryFile secret;
    ASSERT_TRUE(secret.open());
    secret.write("local-secret");
    secret.close();
    const QByteArray body = "<?xml version=\"1.0\"?><!DOCTYPE reply [<!ENTITY x SYSTEM \"file://"
                            + secret.fileName().toUtf8()
                            + "\">]><reply><QuillmarkServer><version>&x;</version></QuillmarkServer></reply>";
    QString version;
    ParseVersionReply(body, kElement, version);
    EXPECT_FALSE(version.contains(QLatin1String("local-secret")));
}

// The check against the loopback server, run on the test's thread.
class VersionCheckTest : public ::testing::Test
{
protected:
    // Each call builds a fresh item, replacing the one before, with 80 as the fallback port; the
    // 2000 ms default read timeout keeps the failing cases short.
    ThreadURLVersionUpgrade &check(const QString &path, int readTimeout = 2000)
    {
        item = std::make_unique<ThreadURLVersionUpgrade>(kElement, server.url(path), 80);
        item->FReadTimeout = readTimeout;
        item->Execute();
        return *item;
    }

    FakeWebServer server;
    std::unique_ptr<ThreadURLVersionUpgrade> item;
};

TEST_F(VersionCheckTest, StartsAsASuccessWithoutText)
{
    // Constructing does not fetch anything, so this shows the initial state: success, no text, a
    // 10000 ms read timeout and GET.
    const ThreadURLVersionUpgrade fresh(kElement, QStringLiteral("http://127.0.0.1/version.php"), 80);
    EXPECT_TRUE(fresh.FSuccess);
    EXPECT_TRUE(fresh.FVersionText.isEmpty());
    EXPECT_EQ(fresh.FReadTimeout, 10000);
    EXPECT_EQ(fresh.FVersionPort, 80);
    EXPECT_EQ(fresh.FHTTPMethod, ThreadURLVersionUpgrade::HttpMethod::Get);
}

TEST_F(VersionCheckTest, ReadsTheVersionWithTheRequestHeaders)
{
    server.setBody("/version.php", Reply("<QuillmarkServer><version> 3.2.0 </version></QuillmarkServer>"));
    const ThreadURLVersionUpgrade &result = check(QStringLiteral("/version.php"));
    EXPECT_TRUE(result.FSuccess);
    EXPECT_EQ(result.FVersionText, QStringLiteral("3.2.0"));

    const QList<FakeWebServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/version.php");
    EXPECT_EQ(requests[0].headers.value("user-agent"), "Mozilla/3.0");
    EXPECT_EQ(requests[0].headers.value("accept"), "text/html, */*");
    EXPECT_EQ(requests[0].headers.value("content-type"), "text/html");
}

TEST_F(VersionCheckTest, AnAddressWithoutPortUsesTheGivenPort)
{
    server.setBody("/version.php", Reply("<QuillmarkServer><version>2.4.0</version></QuillmarkServer>"));
    // This URL names no port, so the port argument, which is the fake server's, decides where the
    // request goes.
    ThreadURLVersionUpgrade item(kElement, QStringLiteral("http://127.0.0.1/version.php"), server.port());
    item.FReadTimeout = 2000;
    item.Execute();
    EXPECT_TRUE(item.FSuccess);
    EXPECT_EQ(item.FVersionText, QStringLiteral("2.4.0"));
}

TEST_F(VersionCheckTest, XmlWithoutTheElementIsASuccessWithoutText)
{
    // The element here is upper-case, so it does not match; a well-formed reply without a match
    // still counts as success.
    server.setBody("/version.php", Reply("<QUILLMARKSERVER><version>9</version></QUILLMARKSERVER>"));
    EXPECT_TRUE(check(QStringLiteral("/version.php")).FSuccess);
    EXPECT_TRUE(item->FVersionText.isEmpty());
}

struct FailureCase
{
    const char *name;
    FakeWebServer::Route route;
};

void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.name;
}

class VersionCheckFailureTest : public VersionCheckTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(VersionCheckFailureTest, FailsTheCheck)
{
    server.setRoute("/version.php", GetParam().route);
    // The 500 ms read timeout bounds the stalled-read case.
    const ThreadURLVersionUpgrade &result = check(QStringLiteral("/version.php"), 500);
    EXPECT_FALSE(result.FSuccess);
    EXPECT_TRUE(result.FVersionText.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, VersionCheckFailureTest,
    ::testing::Values(
        FailureCase{"NotFound", {404, Reply("<QuillmarkServer><version>3.0</version></QuillmarkServer>"), {}, false}},
        FailureCase{"ServerError", {500, {}, {}, false}},
        FailureCase{"BodyIsNoXml", {200, "<html>maintenance", {}, false}},
        FailureCase{"StalledRead", {200, {}, {}, true}},
        FailureCase{"BodyOverTheCap",
                    {200, Reply("<QuillmarkServer><version>3.0</version></QuillmarkServer><pad>"
                                + QByteArray(ThreadURLVersionUpgrade::MaxReplyBytes, 'x') + "</pad>"),
                     {}, false}}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

// A chain of n starts at the given path and goes through numbered paths, so "/six" with 6 hops is
// asked at /six and /six1 to /six5 before it would reach /latest.xml.
TEST_F(VersionCheckTest, FollowsFiveRedirectsAndFailsOnTheSixth)
{
    server.setBody("/latest.xml", Reply("<QuillmarkServer><version>4.0.0</version></QuillmarkServer>"));
    server.setRedirectChain("/five", 5, "/latest.xml");
    server.setRedirectChain("/six", 6, "/latest.xml");

    EXPECT_TRUE(check(QStringLiteral("/five")).FSuccess);
    EXPECT_EQ(item->FVersionText, QStringLiteral("4.0.0"));

    // Counting from here keeps the requests of the five-hop run out of the set.
    const qsizetype before = server.requests().size();
    EXPECT_FALSE(check(QStringLiteral("/six")).FSuccess);
    EXPECT_TRUE(item->FVersionText.isEmpty());
    // Every redirect up to the sixth was asked (the client may ask one twice when the server
    // closes a connection it hoped to reuse); the sixth's target never was.
    QSet<QByteArray> paths;
    // A set, so a path asked twice counts once.
    for (const FakeWebServer::Request &request : server.requests().mid(before))
        paths.insert(request.path);
    EXPECT_EQ(paths, QSet<QByteArray>({"/six", "/six1", "/six2", "/six3", "/six4", "/six5"}));
}

TEST_F(VersionCheckTest, AnAddressThatCannotBeAskedFails)
{
    // A non-HTTP scheme, a host under the reserved .invalid domain and a string that is no URL at
    // all must each fail.
    for (const char *address : {"file:///etc/hostname", "http://www.quillmark.invalid/version.php", "not an address"}) {
        ThreadURLVersionUpgrade item(kElement, QString::fromLatin1(address), 80);
        item.Execute();
        EXPECT_FALSE(item.FSuccess) << address;
    }
}

// The check as the main window runs it: queued on the pool, read in the done event.
TEST_F(VersionCheckTest, RunsOnAPoolThread)
{
    server.setBody("/version.php", Reply("<QuillmarkServer><version>5.0</version></QuillmarkServer>"));
    qm::TGpThreadPoolManager pool;
    bool done = false;
    bool success = false;
    QString version;
    // The pool is the receiver context, so the handler runs on this thread while processEvents
    // pumps the loop.
    QObject::connect(&pool, &qm::TGpThreadPoolManager::OnWorkItemDone, &pool,
                     [&](qm::TGpThreadPoolManager *, qm::TGpTPWorkItem *finished) {
                         const auto *check = dynamic_cast<ThreadURLVersionUpgrade *>(finished);
                         ASSERT_NE(check, nullptr);
                         done = true;
                         // Both the pool's status and the item's own flag must report success.
                         success = finished->PoolStatus() == qm::TGpTPStatus::Done && check->FSuccess;
                         version = check->FVersionText;
                     });
    // The item is queued as a raw pointer and is read only inside the done handler, never through
    // this expression.
    pool.QueueWorkItem(new ThreadURLVersionUpgrade(kElement, server.url(QStringLiteral("/version.php")), 80));
    QElapsedTimer waited;
    waited.start();
    // Pumps events in 50 ms slices for up to 20 s so the done signal can be delivered.
    while (!done && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(done);
    EXPECT_TRUE(success);
    EXPECT_EQ(version, QStringLiteral("5.0"));
}

TEST_F(VersionCheckTest, APoolShuttingDownEndsAStalledCheck)
{
    // The stall flag keeps the server from answering, so the item waits in its read under the
    // default 10 s time-out; Shutdown below gets 5000 ms, half of that, so a true result means the
    // read was cut short.
    server.setRoute("/version.php", FakeWebServer::Route{200, {}, {}, true});
    qm::TGpThreadPoolManager pool;
    pool.QueueWorkItem(new ThreadURLVersionUpgrade(kElement, server.url(QStringLiteral("/version.php")), 80));
    // Wait until the request has reached the server, so that the item is running.
    QElapsedTimer waited;
    waited.start();
    while (server.requests().isEmpty() && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(server.requests().isEmpty());
    // Without the interruption the item would wait its whole 10 s read time-out.
    EXPECT_TRUE(pool.Shutdown(5000));
}

} // namespace
