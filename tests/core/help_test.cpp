// The help: its pages in the repository (the default page, the two topics the dialogs open,
// links that lead somewhere) and how a topic finds its page in the program folder.

#include "core/paths.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qm;

TEST(Help, PagesOfTheRepositoryAreCompleteAndLinked)
{
    const QDir help(QStringLiteral(QUILLMARK_TEST_DATA_DIR "/../../help"));
    for (const char *page : {HelpFileName, HelpTopicFindAddPC, HelpTopicUpdatePCInformation})
        EXPECT_TRUE(QFile::exists(help.filePath(QString::fromLatin1(page)))) << page;

    const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"#:]+)\""));
    const QStringList pages = help.entryList({QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files);
    EXPECT_GE(pages.size(), 9);
    for (const QString &page : pages) {
        const QString text = qmtest::ReadTextFile(help.filePath(page));
        EXPECT_TRUE(text.contains(QLatin1String("<title>"))) << page.toStdString();
        // Messages are quoted as the reader sees them, never with a format's place holder.
        static const QRegularExpression placeholder(QStringLiteral("%[sdu]\\b"));
        EXPECT_FALSE(text.contains(placeholder)) << page.toStdString();
        for (auto it = link.globalMatch(text); it.hasNext();) {
            const QString target = it.next().captured(1);
            EXPECT_TRUE(QFile::exists(help.filePath(target))) << page.toStdString() << " -> " << target.toStdString();
        }
    }
}

TEST(Help, ATopicOpensItsPageOrTheDefaultPage)
{
    qmtest::TempProgramFolder folder;
    QDir().mkpath(folder.sub(QStringLiteral("help")));
    qmtest::WriteTextFile(folder.sub(QStringLiteral("help/index.html")), QStringLiteral("index"));
    qmtest::WriteTextFile(folder.sub(QStringLiteral("help/howtofindandaddpc.htm")), QStringLiteral("find"));
    qmtest::WriteTextFile(folder.sub(QStringLiteral("conf/SysInit.ini")), QStringLiteral("[x]"));

    EXPECT_EQ(HelpTopicPath(QStringLiteral("howtofindandaddpc.htm")), QString());   // no help found
    ASSERT_TRUE(LocateHelpFile());
    const QString index = folder.sub(QStringLiteral("help/index.html"));
    EXPECT_EQ(HelpFilePath, index);
    const std::pair<const char *, QString> cases[] = {
        {"", index},
        {"::/howtofindandaddpc.htm", folder.sub(QStringLiteral("help/howtofindandaddpc.htm"))},
        {"howtofindandaddpc.htm", folder.sub(QStringLiteral("help/howtofindandaddpc.htm"))},
        {"::/howtoupdatepcinformation.html", index},   // a page that is missing: the help without a topic
        {"../conf/SysInit.ini", index},                // a topic is never a path
        {"::/../conf/SysInit.ini", index},
    };
    for (const auto &[topic, expected] : cases)
        EXPECT_EQ(HelpTopicPath(QString::fromLatin1(topic)), expected) << topic;
    HelpFilePath.clear();
}
