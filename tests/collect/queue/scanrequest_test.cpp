// A computer row and the settings become the request of its scan by the row's retrieve method,
// with the row's WMI values (the stored password decrypted) and the agent values and backup
// folder of the settings given, never of the settings in force.

#include "collect/queue/scanrequest.h"
#include "core/paths.h"
#include "core/secretstore.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace qm;
using qmtest::TempProgramFolder;

namespace {

// Each test builds a request with ScanRequestFor or LocalScanRequest from the fixed row and the
// settings below, then checks it field by field.
class ScanRequestTest : public ::testing::Test
{
protected:
    void SetUp() override { folder.prepare(); }

    // Only method, namespace and stored password vary; id 42, address, computer name and user stay
    // fixed so the shared checks can name them.
    static ComputerRow Row(const char *method, const QString &nameSpace, const QString &storedPassword)
    {
        ComputerRow row;
        row.id = 42;
        row.address = QStringLiteral("127.0.0.42");
        row.comp = QStringLiteral("pc42");
        row.nameSpace = nameSpace;
        row.userName = QStringLiteral("CORP\\admin");
        row.storedPassword = storedPassword;
        row.method = QString::fromLatin1(method);
        row.status = 1;
        return row;
    }

    // These values are the same whatever the method. The computer's id and address, the backup
    // folder and prefix and the database values come from the settings given. The database name
    // zelvar_db comes from no field of these settings.
    void ExpectSharedValues(const WorkItemRequest &request) const
    {
        EXPECT_EQ(request.computerId, 42);
        EXPECT_EQ(request.address, QStringLiteral("127.0.0.42"));
        EXPECT_EQ(request.backupFolder, QStringLiteral("/srv/backups/"));
        EXPECT_EQ(request.backupPrefix, QStringLiteral("Inv_"));
        EXPECT_EQ(request.database.host, QStringLiteral("127.0.0.9"));
        EXPECT_EQ(request.database.port, QStringLiteral("3307"));
        EXPECT_EQ(request.database.user, QStringLiteral("scanner"));
        EXPECT_EQ(request.database.password, QStringLiteral("dbsecret"));
        EXPECT_EQ(request.database.database, QStringLiteral("zelvar_db"));
        EXPECT_EQ(request.driverLibraryPath, DriverLibraryPath());
    }

    TempProgramFolder folder;
    // Values that differ from the defaults of the settings in force.
    const Settings settings{.TCPPort = 9123,
                            .TCPReadTimeout = 2500,
                            .TCPConnectionTimeout = 1500,
                            .WMIUsername = QString(),
                            .WMIPassword = QString(),
                            .WMINamespace = QStringLiteral("root\\other"),
                            .DBHost = QStringLiteral("127.0.0.9"),
                            .DBPort = QStringLiteral("3307"),
                            .DBUsername = QStringLiteral("scanner"),
                            .DBPassword = QStringLiteral("dbsecret"),
                            .LogFilePrefix = QString(),
                            .BackupFilePath = QStringLiteral("/srv/backups/"),
                            .BackupFilePrefix = QStringLiteral("Inv_")};
};

} // namespace

TEST_F(ScanRequestTest, WmiRowsAreScannedWithTheirOwnValuesAndTheirPasswordInClear)
{
    // The password holds a quote and a backslash. Its encrypted form must differ from it, or
    // handing on the stored text unchanged would also pass.
    const QString encrypted = EncryptStoredPassword(QStringLiteral("se\"cr\\et"));
    ASSERT_NE(encrypted, QStringLiteral("se\"cr\\et"));
    struct Case
    {
        const char *method;
        QString nameSpace;
        QString storedPassword;
        QString password;   // what the item is given
    };
    // Both wmi and local rows become a WmiScan. A stored text that is not an encrypted one,
    // legacy, is given as it stands. A row with no namespace and no password gives both empty.
    for (const Case &c : {Case{"wmi", QStringLiteral("root\\CIMV2"), encrypted, QStringLiteral("se\"cr\\et")},
                          Case{"local", QStringLiteral("root\\CIMV2"), encrypted, QStringLiteral("se\"cr\\et")},
                          Case{"wmi", QStringLiteral("root\\CIMV2"), QStringLiteral("legacy"), QStringLiteral("legacy")},
                          Case{"wmi", QString(), QString(), QString()}}) {
        SCOPED_TRACE(std::string(c.method) + " " + c.nameSpace.toStdString() + " " + c.storedPassword.toStdString());
        const std::optional<WorkItemRequest> request = ScanRequestFor(Row(c.method, c.nameSpace, c.storedPassword), settings);
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->kind, WorkItemKind::WmiScan);
        ExpectSharedValues(*request);
        const auto *wmi = std::get_if<WmiArguments>(&request->arguments);
        ASSERT_NE(wmi, nullptr);
        EXPECT_EQ(wmi->host, QStringLiteral("pc42"));
        // An empty namespace stays empty: the settings' namespace is the local scan's only.
        EXPECT_EQ(wmi->nameSpace, c.nameSpace);
        EXPECT_EQ(wmi->user, QStringLiteral("CORP\\admin"));
        EXPECT_EQ(wmi->password, c.password);
    }
}

TEST_F(ScanRequestTest, AgentRowsAreScannedOnThePortAndTimeOutsOfTheSettings)
{
    // A tcp row becomes an AgentScan. Port 9123, connect timeout 1500 and read timeout 2500 are
    // three distinct numbers, so taking one for another would fail.
    const std::optional<WorkItemRequest> request = ScanRequestFor(Row("tcp", QString(), QString()), settings);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->kind, WorkItemKind::AgentScan);
    ExpectSharedValues(*request);
    const auto *agent = std::get_if<AgentArguments>(&request->arguments);
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->port, 9123);
    EXPECT_EQ(agent->connectTimeout, 1500);
    EXPECT_EQ(agent->readTimeout, 2500);
}

TEST_F(ScanRequestTest, AnyOtherMethodGivesNoRequest)
{
    // Only exactly lowercase wmi, local or tcp is accepted: upper case, an empty text, another
    // word or a leading space gives no request.
    for (const char *method : {"TCP", "WMI", "", "agent", " tcp"})
        EXPECT_FALSE(ScanRequestFor(Row(method, QString(), QString()), settings).has_value()) << method;
}

TEST_F(ScanRequestTest, TheLocalScanRunsWmiOnThisMachineInTheSettingsNamespace)
{
    // Host . is this machine; the namespace comes from the settings, and no user or password is
    // set.
    const WorkItemRequest request = LocalScanRequest(42, QStringLiteral("127.0.0.42"), settings);
    EXPECT_EQ(request.kind, WorkItemKind::LocalScan);
    ExpectSharedValues(request);
    const auto *wmi = std::get_if<WmiArguments>(&request.arguments);
    ASSERT_NE(wmi, nullptr);
    EXPECT_EQ(wmi->host, QStringLiteral("."));
    EXPECT_EQ(wmi->nameSpace, QStringLiteral("root\\other"));
    EXPECT_TRUE(wmi->user.isEmpty());
    EXPECT_TRUE(wmi->password.isEmpty());
}
