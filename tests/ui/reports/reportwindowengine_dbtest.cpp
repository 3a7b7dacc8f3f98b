// The report window with its real page engine, in a program folder found as an installation
// finds it without an AppPath value: the parent of bin/, the working folder. The page it renders
// is shown, not refused as a page that could not be loaded. It needs a main of its own: the
// engine is set up before the application.

#include "core/entry.h"
#include "core/paths.h"
#include "support/enginepagetext.h"
#include "support/qstringprint.h"
#include "support/reportseed.h"
#include "ui/reports/formreports.h"
#include "ui/reports/reportviewer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWebEngineView>
#include <gtest/gtest.h>

using namespace qm;

namespace {

class ReportWindowEngineTest : public qmtest::ReportDatabaseTest
{
protected:
    void SetUp() override
    {
        ReportDatabaseTest::SetUp();
        folder->prepare();
        m_hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));   // no AppPath value
        m_oldCurrent = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder->sub(QStringLiteral("bin"))));
    }
    void TearDown() override
    {
        QDir::setCurrent(m_oldCurrent);
        m_hadConfig ? qputenv("XDG_CONFIG_HOME", m_oldConfig) : qunsetenv("XDG_CONFIG_HOME");
        ReportDatabaseTest::TearDown();
    }

    // The program folder and the report folder as the start-up finds them.
    static void findFoldersAsAtStart()
    {
        AppPath = AbsoluteProgramFolder(ReadAppPathFromRegistry());
        ReportDirectory.clear();
        ReportTemplateDirectory.clear();
        ASSERT_TRUE(CheckReportDirectory());
        ASSERT_TRUE(CheckReportTemplateDirectory());
    }

private:
    QTemporaryDir m_config;
    QString m_oldCurrent;
    bool m_hadConfig = false;
    QByteArray m_oldConfig;
};

} // namespace

TEST_F(ReportWindowEngineTest, APageOfTheDefaultProgramFolderIsShown)
{
    findFoldersAsAtStart();
    EXPECT_EQ(ReportTemplateDirectory, QFileInfo(folder->path()).canonicalFilePath() + QStringLiteral("/report/"));

    TFormReports window;
    ASSERT_TRUE(window.viewer()->unavailableReason().isEmpty()) << window.viewer()->unavailableReason().toStdString();
    window.show();
    auto *list = window.findChild<QTreeWidget *>(QStringLiteral("ListViewReport"));
    const auto found = list->findItems(QStringLiteral("All General"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    found.first()->setSelected(true);
    window.ListViewReportDblClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isRenderingPage() && !window.viewer()->isBusy(); }, 60000));

    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder->sub(QStringLiteral("report/All General.html"))));
    EXPECT_TRUE(window.viewer()->commandAvailable(ReportViewerCommand::Print));
    auto *view = window.findChild<QWebEngineView *>(QStringLiteral("WebBrowserReportPage"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->url().scheme(), QStringLiteral("file"));
    EXPECT_TRUE(QFileInfo(view->url().toLocalFile()).isAbsolute()) << view->url().toString().toStdString();
    EXPECT_TRUE(qmtest::ShownPageText(view).contains(QStringLiteral("All General Info")));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    // As the program does: as root the engine runs without its sandbox.
    PrepareReportViewerEngine();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
