// The failures of the report code: shown and logged at once on the window's thread, kept in
// order on a rendering's thread and shown and logged when the window hands them back.

#include "core/appcontrol.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/systemlog.h"
#include "reports/reportnotices.h"
#include "support/testsupport.h"

#include <QDate>
#include <gtest/gtest.h>
#include <thread>

using namespace qm;

#include "support/qstringprint.h"

namespace {

class ReportNoticesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.prepare();
        LogFilePrefix = "system_";
        ClearTerminateRequest();
    }

    QString log() const { return qmtest::ReadTextFile(SystemLogFileName(QDate::currentDate())); }

    qmtest::TempProgramFolder folder;
    qmtest::RecordingBoxes boxes;
};

} // namespace

TEST_F(ReportNoticesTest, AWorkersFailuresWaitForTheWindowsThreadInTheirOrder)
{
    QList<ReportNotice> kept;
    std::thread worker([&] {
        ReportNoticeCollector collector;
        NotifyReportFailure(QStringLiteral("ERR : one"), QStringLiteral("ERR : one"));
        NotifyReportFailure(QString(), QStringLiteral("ERR : logged only"));
        // Another thread (the window's) is not collected meanwhile: its failure shows at once.
        std::thread([] { NotifyReportFailure(QStringLiteral("elsewhere"), QString()); }).join();
        kept = collector.take();
    });
    worker.join();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("elsewhere")});
    EXPECT_TRUE(log().isEmpty());
    ASSERT_EQ(kept.size(), 2);

    // Logged only (a rendering that was stopped), then shown and logged.
    ReplayReportNotices(kept, false);
    EXPECT_EQ(boxes.texts().size(), 1);
    ReplayReportNotices(kept);
    EXPECT_EQ(boxes.texts(), (QStringList{"elsewhere", "ERR : one"}));
    EXPECT_EQ(log().count(QStringLiteral("[ERROR] ERR : one\n")), 2);
    EXPECT_EQ(log().count(QStringLiteral("[ERROR] ERR : logged only\n")), 2);

    // Without a collector a failure is shown and logged at once.
    NotifyReportFailure(QStringLiteral("ERR00209 : Cannot save report. : x"), QStringLiteral("ERR00209 : Cannot save report."));
    EXPECT_EQ(boxes.texts().constLast(), QStringLiteral("ERR00209 : Cannot save report. : x"));
    EXPECT_TRUE(log().endsWith(QStringLiteral("[ERROR] ERR00209 : Cannot save report.\n")));
}
