// The web engine viewer shows a rendered built-in page as a browser does: its text is read back
// from the engine. It needs a main of its own: the engine is set up before the application.

#include "ui/reports/reportviewer.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(WebEngineReportViewer, ShowsARenderedPageAndGivesItsTextBack)
{
    QWidget parent;
    auto viewer = qm::CreateWebEngineReportViewer(&parent);
    QString failure;
    EXPECT_FALSE(viewer->navigate(QStringLiteral("/nonexistent/All General.html"), failure));
    EXPECT_FALSE(failure.isEmpty());

    auto *view = qobject_cast<QWebEngineView *>(viewer->widget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), QStringLiteral("WebBrowserReport"));
    QEventLoop loop;
    bool loaded = false;
    QObject::connect(view, &QWebEngineView::loadFinished, &loop, [&](bool ok) {
        loaded = ok;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    ASSERT_TRUE(viewer->navigate(QStringLiteral(QUILLMARK_TEST_DATA_DIR "/reports/All General.html"), failure));
    EXPECT_TRUE(viewer->isBusy());
    loop.exec();
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(viewer->isBusy());
    EXPECT_TRUE(viewer->commandAvailable(qm::ReportViewerCommand::Print));

    QString text;
    view->page()->toPlainText([&](const QString &plain) {
        text = plain;
        loop.quit();
    });
    loop.exec();
    EXPECT_TRUE(text.contains(QStringLiteral("All General Info")));
    EXPECT_TRUE(text.contains(QStringLiteral("CPU X | CPU Y")));
    EXPECT_TRUE(text.contains(QStringLiteral("<b>&")));   // escaped in the page, shown as text
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The engine's sandbox refuses to run as root; this test alone switches it off.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
