// Reports read the memory and hard-disk summary from the main window's hardware view: the
// labels of the computer it last loaded, at the moment of rendering, and nothing once the
// window is gone.

#include "reports/reportrenderer.h"
#include "support/viewseed.h"
#include "ui/main/mainwindowdbtest.h"
#include "ui/views/framehardware.h"
#include "ui/common/viewloader.h"

#include <QSignalSpy>

namespace {

using namespace qm;
using qmtest::MainWindowDbTest;

TEST_F(MainWindowDbTest, ReportSummaryValuesAreTheMainHardwareViewsLabels)
{
    createInventoryDatabase();
    qmtest::SeedViewDatabase(*db);
    SetViewDbSettingsSource([] { return qmtest::TestDbSettings(QStringLiteral("zelvar_db")); });
    const QString keys = QStringLiteral("<%memory.noofram%>|<%memory.totalsize%>|<%harddisk.noofharddisk%>|"
                                        "<%harddisk.totalsize%>");
    createForm();
    auto *frame = qmtest::Find<TFrameHardwareInformation>(*form, "FrameHardwareInformation");
    QSignalSpy spy(frame, &TFrameHardwareInformation::loaded);
    frame->LoadComputer(QStringLiteral("10.0.0.1"));
    ASSERT_TRUE(spy.wait(30000));
    EXPECT_EQ(RenderReportTemplate(keys), QStringLiteral("2|5.00G|2|74.5G"));

    form.reset();
    EXPECT_EQ(RenderReportTemplate(keys), QStringLiteral("|||"));
    SetViewDbSettingsSource({});
}

} // namespace
