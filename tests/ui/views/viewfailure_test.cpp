// The views' failure boxes: one at a time, and held back in the order of the views while a
// hold is in place; each failure in the log as soon as it is reported, its box still waiting.

#include "core/appcontrol.h"
#include "core/messageboxes.h"
#include "core/systemlog.h"
#include "support/qstringprint.h"
#include "support/testsupport.h"
#include "ui/views/viewfailure.h"

#include <QObject>
#include <functional>
#include <gtest/gtest.h>

namespace {

using qm::ShowAndLogError;
using qm::ViewFailureHold;

// Records the boxes and how many are open at once; `whileOpen` runs inside a box, as results
// delivered by a modal box's event loop would.
class NestingBoxes : public qm::MessageBoxSink
{
public:
    NestingBoxes() { qm::SetMessageBoxSink(this); }
    ~NestingBoxes() override { qm::SetMessageBoxSink(nullptr); }
    qm::BoxAnswer show(qm::BoxKind, const QString &text) override
    {
        ++open;
        texts << QStringLiteral("%1@%2").arg(text).arg(open);
        if (whileOpen)
            std::exchange(whileOpen, {})();
        --open;
        return qm::BoxAnswer::Ok;
    }
    QStringList texts;
    std::function<void()> whileOpen;
    int open = 0;
};

class ViewFailureTest : public ::testing::Test
{
protected:
    void SetUp() override { folder.prepare(); }
    // The texts of the log's ERROR lines, in order.
    static QStringList loggedErrors()
    {
        QStringList texts;
        const QString log = qmtest::ReadTextFile(qm::SystemLogFileName(qm::CurrentDateTime().date()));
        for (const QString &line : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.contains(QLatin1String(" [ERROR] ")))
                texts << line.section(QStringLiteral(" [ERROR] "), 1).trimmed();
        }
        return texts;
    }
    qmtest::TempProgramFolder folder;
    NestingBoxes boxes;
    QObject general, software, hardware;
};

TEST_F(ViewFailureTest, AFailureReportedWhileABoxIsOpenWaitsForItAndIsLoggedAtOnce)
{
    QStringList loggedWhileFirstOpen;
    boxes.whileOpen = [&] {
        ShowAndLogError(QStringLiteral("second"), &software);
        ShowAndLogError(QStringLiteral("third"));
        loggedWhileFirstOpen = loggedErrors();
    };
    ShowAndLogError(QStringLiteral("first"), &general);
    EXPECT_EQ(boxes.texts, (QStringList{"first@1", "second@1", "third@1"}));
    EXPECT_EQ(loggedWhileFirstOpen, (QStringList{"first", "second", "third"}));
    EXPECT_EQ(loggedErrors(), (QStringList{"first", "second", "third"}));
}

TEST_F(ViewFailureTest, HeldFailuresComeInTheOrderOfTheViewsWhenTheLastHoldEnds)
{
    {
        ViewFailureHold outer({&general, &software});
        {
            ViewFailureHold inner({&hardware});
            ShowAndLogError(QStringLiteral("other"));
            ShowAndLogError(QStringLiteral("hardware 1"), &hardware);
            ShowAndLogError(QStringLiteral("software"), &software);
            ShowAndLogError(QStringLiteral("hardware 2"), &hardware);
            ShowAndLogError(QStringLiteral("general"), &general);
        }
        EXPECT_TRUE(boxes.texts.isEmpty());   // the outer hold is still in place
        // Logged as reported, whatever the boxes wait for.
        EXPECT_EQ(loggedErrors(), (QStringList{"other", "hardware 1", "software", "hardware 2", "general"}));
    }
    EXPECT_EQ(boxes.texts,
              (QStringList{"general@1", "software@1", "hardware 1@1", "hardware 2@1", "other@1"}));

    // Without a hold, a box comes at once; the views' order of the last hold is gone.
    boxes.texts.clear();
    ShowAndLogError(QStringLiteral("hardware 3"), &hardware);
    ShowAndLogError(QStringLiteral("general 2"), &general);
    EXPECT_EQ(boxes.texts, (QStringList{"hardware 3@1", "general 2@1"}));
}

} // namespace
