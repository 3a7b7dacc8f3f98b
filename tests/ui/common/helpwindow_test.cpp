// The program's help window: which page each way of opening the help shows, and links that
// are followed inside the window (clicked as a user clicks them), over the repository's own
// help pages too.

#include "ui/common/helpwindow.h"

#include "core/paths.h"
#include "support/testsupport.h"
#include "ui/common/desktopseams.h"
#include "ui/common/helptestsupport.h"
#include "ui/common/uitestsupport.h"
#include "ui/common/windowframe.h"

#include <QAction>
#include <QDialog>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace qm;
using qmtest::Find;

namespace {

class HelpWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDesktopUrlOpener([this](const QUrl &url) { openedUrls.append(url); });
    }
    void TearDown() override
    {
        SetDesktopUrlOpener({});
        SetScreenSizeSource({});
        SetWindowFrameMarginsSource({});
        HelpFilePath.clear();
        delete HelpWindow();
    }

    QTextBrowser *browser() const { return Find<QTextBrowser>(*HelpWindow(), "HelpBrowser"); }

    // Clicks the first link of the page shown whose target is `href`; false when there is none.
    bool clickLink(const QString &href) const
    {
        QTextBrowser *view = browser();
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.charFormat().isAnchor() || fragment.charFormat().anchorHref() != href)
                    continue;
                QTextCursor cursor(view->document());
                cursor.setPosition(fragment.position() + 1);
                view->setTextCursor(cursor);
                view->ensureCursorVisible();
                const QPoint at = view->cursorRect(cursor).center();
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                return true;
            }
        }
        return false;
    }

    QList<QUrl> openedUrls;
};

} // namespace

TEST_F(HelpWindowTest, EachTopicOpensItsPageOrTheHelpWithoutATopic)
{
    OpenHelp();   // no help at all: nothing
    EXPECT_EQ(HelpWindow(), nullptr);

    qmtest::TempHelpFolder help;
    const QString index = help.path(QStringLiteral("index.html"));
    const QString findAdd = help.path(QStringLiteral("howtofindandaddpc.htm"));
    const QString update = help.path(QStringLiteral("howtoupdatepcinformation.html"));
    const std::pair<const char *, QString> cases[] = {
        {"", index},
        {"::/howtofindandaddpc.htm", findAdd},
        {"howtoupdatepcinformation.html", update},
        {"::/nosuchpage.htm", index},
        {"::/../conf/SysInit.ini", index},
    };
    for (const auto &[topic, page] : cases) {
        HelpWindow() ? HelpWindow()->hide() : void();
        OpenHelp(QString::fromLatin1(topic));
        EXPECT_EQ(qmtest::ShownHelpPage(), page) << topic;
    }
    // One window serves every request; its title is the page's.
    EXPECT_EQ(HelpWindow()->windowTitle(), QStringLiteral("index.html"));

    // The topic's page is gone: the help without a topic. Every page gone: nothing changes.
    help.remove(HelpTopicFindAddPC);
    OpenHelp(QStringLiteral("::/howtofindandaddpc.htm"));
    EXPECT_EQ(qmtest::ShownHelpPage(), index);
    help.remove(HelpFileName);
    HelpWindow()->hide();
    OpenHelp(QStringLiteral("::/howtofindandaddpc.htm"));
    OpenHelp();
    EXPECT_EQ(qmtest::ShownHelpPage(), QString());
    EXPECT_TRUE(openedUrls.isEmpty());
}

TEST_F(HelpWindowTest, TheHelpOpensAboveTheWindowThatAskedAndWithinTheScreen)
{
    qmtest::TempHelpFolder help;
    // A dialog that stays on top of the other windows, framed by a window manager.
    const QMargins frame(1, 20, 1, 5);
    SetWindowFrameMarginsSource([frame](const QWidget *) { return frame; });
    SetScreenSizeSource([] { return QSize(800, 600); });
    QDialog dialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    dialog.show();
    auto *button = new QWidget(&dialog);

    OpenHelp(QString::fromLatin1(HelpTopicFindAddPC), button);
    ASSERT_NE(HelpWindow(), nullptr);
    // A dialog window of the asking dialog's: the window manager keeps it above that dialog.
    EXPECT_EQ(HelpWindow()->parentWidget(), &dialog);
    EXPECT_TRUE(HelpWindow()->isWindow());
    EXPECT_EQ(HelpWindow()->windowType(), Qt::Dialog);
    EXPECT_TRUE(HelpWindow()->isVisible());
    // Its whole frame on the screen.
    EXPECT_EQ(OuterWindowSize(HelpWindow()), QSize(800, 600));
    EXPECT_EQ(HelpWindow()->pos(), QPoint(0, 0));

    // Asked without a window: a window of its own, at its size.
    OpenHelp();
    EXPECT_EQ(HelpWindow()->parentWidget(), nullptr);
    EXPECT_EQ(HelpWindow()->windowType(), Qt::Window);
    EXPECT_TRUE(HelpWindow()->isVisible());
    EXPECT_EQ(qmtest::ShownHelpPage(), help.path(QString::fromLatin1(HelpFileName)));
    OpenHelp(QString::fromLatin1(HelpTopicFindAddPC), &dialog);
    EXPECT_EQ(HelpWindow()->parentWidget(), &dialog);

    // On a large screen the first size is the help window's own.
    delete HelpWindow();
    SetScreenSizeSource([] { return QSize(1280, 1024); });
    OpenHelp(QString(), &dialog);
    EXPECT_EQ(HelpWindow()->size(), QSize(820, 620));
}

TEST_F(HelpWindowTest, LinksOpenInTheWindowWithBackAndForwardAndWebLinksGoToTheDesktop)
{
    qmtest::TempHelpFolder help;
    qmtest::WriteTextFile(help.path(QStringLiteral("index.html")),
                          QStringLiteral("<html><head><title>Contents</title></head><body>"
                                         "<p><a href=\"howtofindandaddpc.htm\">find</a></p>"
                                         "<p><a href=\"missing.html\">missing</a></p>"
                                         "<p><a href=\"http://www.quillmark.invalid/faq/\">web</a></p>"
                                         "<p><a href=\"#end\">end</a></p><p id=\"end\">the end</p></body></html>"));
    OpenHelp();
    HelpWindow()->resize(600, 400);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(HelpWindow()));
    const QString index = help.path(QStringLiteral("index.html"));

    // A web address: the desktop's browser; a page that is not there and a place on the same
    // page leave the window on its page.
    for (const char *href : {"http://www.quillmark.invalid/faq/", "missing.html", "#end"}) {
        ASSERT_TRUE(clickLink(QString::fromLatin1(href))) << href;
        EXPECT_EQ(HelpWindow()->currentPage(), index) << href;
    }
    ASSERT_EQ(openedUrls.size(), 1);
    EXPECT_EQ(openedUrls[0], QUrl(QStringLiteral("http://www.quillmark.invalid/faq/")));

    ASSERT_TRUE(clickLink(QStringLiteral("howtofindandaddpc.htm")));
    EXPECT_EQ(HelpWindow()->currentPage(), help.path(QStringLiteral("howtofindandaddpc.htm")));
    EXPECT_EQ(HelpWindow()->windowTitle(), QStringLiteral("howtofindandaddpc.htm"));
    Find<QAction>(*HelpWindow(), "HelpBack")->trigger();
    EXPECT_EQ(HelpWindow()->currentPage(), index);
    Find<QAction>(*HelpWindow(), "HelpForward")->trigger();
    EXPECT_EQ(HelpWindow()->currentPage(), help.path(QStringLiteral("howtofindandaddpc.htm")));
    ASSERT_TRUE(clickLink(QStringLiteral("index.html")));
    EXPECT_EQ(HelpWindow()->currentPage(), index);
    OpenHelp(QStringLiteral("howtoupdatepcinformation.html"));
    Find<QAction>(*HelpWindow(), "HelpContents")->trigger();
    EXPECT_EQ(HelpWindow()->currentPage(), index);
}

TEST_F(HelpWindowTest, EveryLinkOfTheShippedPagesOpensAPageOfTheHelp)
{
    const QString folder = QDir::cleanPath(QStringLiteral(QUILLMARK_TEST_DATA_DIR "/../../help"));
    HelpFilePath = folder + QStringLiteral("/index.html");
    OpenHelp();
    // The contents page's title is the window's.
    EXPECT_EQ(HelpWindow()->windowTitle(), QStringLiteral("Quillmark Server Help"));
    HelpWindow()->resize(1000, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(HelpWindow()));
    const QRegularExpression link(QStringLiteral("<a href=\"([^\"#:]+)\""));
    const QStringList pages = QDir(folder).entryList({QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files);
    ASSERT_GE(pages.size(), 9);
    for (const QString &page : pages) {
        for (auto it = link.globalMatch(qmtest::ReadTextFile(folder + QLatin1Char('/') + page)); it.hasNext();) {
            const QString target = it.next().captured(1);
            ASSERT_TRUE(HelpWindow()->showPage(folder + QLatin1Char('/') + page)) << page.toStdString();
            ASSERT_TRUE(clickLink(target)) << page.toStdString() << " -> " << target.toStdString();
            EXPECT_EQ(HelpWindow()->currentPage(), folder + QLatin1Char('/') + target)
                << page.toStdString() << " -> " << target.toStdString();
            EXPECT_FALSE(browser()->toPlainText().trimmed().isEmpty()) << target.toStdString();
        }
    }
    EXPECT_TRUE(openedUrls.isEmpty());
}
