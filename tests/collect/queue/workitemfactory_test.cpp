// The factory builds each available kind from one request, and the item hands its outcome
// back under its kind without the caller knowing its class.

#include "collect/import/threadxmlloading.h"
#include "collect/queue/workitemfactory.h"
#include "collect/version/versioncheck.h"

#include "support/fakewebserver.h"

#include <gtest/gtest.h>

using namespace qm;

// Each test builds items through BuildWorkItem from a WorkItemRequest and checks them in one of
// two ways: through the common CollectWorkItem interface by reading Outcome(), or by downcasting
// to the concrete class to see the fields the factory filled in. The first, third and fourth tests
// require their kinds to be available. The second skips every available kind and only checks the
// ones this build leaves out. The last test runs a version check end to end against a loopback web
// server.
TEST(WorkItemFactory, EachAvailableKindIsBuiltAndReportsItsOutcomeUnderItsKind)
{
    for (const WorkItemKind kind : {WorkItemKind::WmiScan, WorkItemKind::LocalScan, WorkItemKind::AgentScan}) {
        ASSERT_TRUE(WorkItemKindAvailable(kind));
        WorkItemRequest request;
        request.kind = kind;
        // Only the agent kind gets arguments here, so the other two scan kinds must build from
        // kind, id and address alone.
        if (kind == WorkItemKind::AgentScan)
            request.arguments = AgentArguments{};
        request.computerId = 7;
        request.address = QStringLiteral("10.0.0.7");
        const std::unique_ptr<CollectWorkItem> item = BuildWorkItem(request);
        ASSERT_NE(item, nullptr);
        // Outcome() is read without Execute(), so a fresh item must already report success and
        // echo the request's id and address.
        const WorkItemOutcome outcome = item->Outcome();
        EXPECT_EQ(outcome.kind, kind);
        EXPECT_EQ(outcome.computerId, 7);
        EXPECT_EQ(outcome.ip, "10.0.0.7");
        EXPECT_TRUE(outcome.success);
    }
}

TEST(WorkItemFactory, AKindWithoutItsItemIsRefusedWithAText)
{
    for (const WorkItemKind kind : {WorkItemKind::AgentScan, WorkItemKind::Import, WorkItemKind::VersionCheck}) {
        // Kinds built into this program are skipped, so when all three are available the loop
        // checks nothing; the int cast names the failing kind in the message.
        if (WorkItemKindAvailable(kind))
            continue;
        WorkItemRequest request;
        request.kind = kind;
        EXPECT_THROW(BuildWorkItem(request), std::runtime_error) << int(kind);
    }
}

TEST(WorkItemFactory, TheImportIsBuiltForTheChosenFileAndItsDatabase)
{
    ASSERT_TRUE(WorkItemKindAvailable(WorkItemKind::Import));
    WorkItemRequest request;
    request.kind = WorkItemKind::Import;
    // Folder and file name are passed apart and the item keeps them apart; the full path is their
    // concatenation, so the folder must carry the trailing slash.
    request.arguments = ImportArguments{QStringLiteral("/srv/inventories/"), QStringLiteral("QuillMk_pc.xml")};
    request.database = DbSettings::Of(QStringLiteral("db.local"), QStringLiteral("3307"), QStringLiteral("zelvar_db"),
                                      QStringLiteral("admin"), QStringLiteral("secret"));
    const std::unique_ptr<CollectWorkItem> item = BuildWorkItem(request);
    // dynamic_cast yields null if the factory built some other class for Import, which the next
    // assertion reports.
    const auto *import = dynamic_cast<const ThreadXMLLoading *>(item.get());
    ASSERT_NE(import, nullptr);
    // The factory fixes the job kind of an import to "Product".
    EXPECT_EQ(import->FJobKind, "Product");
    EXPECT_EQ(import->FImportFolder + import->FImportFileName, "/srv/inventories/QuillMk_pc.xml");
    EXPECT_EQ(import->FDBHost + ':' + import->FDBPort, "db.local:3307");
    EXPECT_EQ(import->FDBConnection.settings().password, "secret");
    // Building hands over the settings, password included, but must not open the connection.
    EXPECT_FALSE(import->FDBConnection.isOpen());
    const WorkItemOutcome outcome = item->Outcome();
    EXPECT_EQ(outcome.kind, WorkItemKind::Import);
    // An import belongs to no computer, so its outcome carries id 0 and an empty address.
    EXPECT_EQ(outcome.computerId, 0);
    EXPECT_TRUE(outcome.ip.isEmpty());
}

TEST(WorkItemFactory, TheVersionCheckIsBuiltFromTheRequestsAddress)
{
    qmtest::FakeWebServer server;
    // The version sits under the element the check looks for, so a successful run yields 4.1.
    server.setBody("/version.php",
                   "<?xml version=\"1.0\"?><reply><QuillmarkServer><version>4.1</version></QuillmarkServer></reply>");
    WorkItemRequest request;
    request.kind = WorkItemKind::VersionCheck;
    // Only the URL comes from the request and the port argument stays 80, so the address from
    // server.url() must name the server's own port for the request to reach it.
    request.arguments = VersionArguments{server.url(QStringLiteral("/version.php"))};
    ASSERT_TRUE(WorkItemKindAvailable(request.kind));
    const std::unique_ptr<CollectWorkItem> built = BuildWorkItem(request);
    const auto *check = dynamic_cast<const ThreadURLVersionUpgrade *>(built.get());
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->FElementName, QString::fromLatin1(VersionReplyElement));
    EXPECT_EQ(check->FVersionPort, 80);
    // Execute() runs synchronously on the test thread; only after it does Outcome() carry the
    // parsed text.
    built->Execute();
    const WorkItemOutcome outcome = built->Outcome();
    EXPECT_EQ(outcome.kind, WorkItemKind::VersionCheck);
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(outcome.versionText, QStringLiteral("4.1"));
}
