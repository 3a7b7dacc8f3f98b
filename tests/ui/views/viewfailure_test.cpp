// The views' failure boxes: one at a time, and held back in the order of the views while a
// hold is in place.

#include "core/appcontrol.h"
#include "core/messageboxes.h"
#include "core/systemlog.h"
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
    qmtest::TempProgramFolder folder;
    NestingBoxes boxes;
    QObject general, software, hardware;
};

TEST_F(ViewFailureTest, AFailureReportedWhileABoxIsOpenWaitsForIt)
{
    boxes.whileOpen = [&] {
        ShowAndLogError(QStringLiteral("second"), &software);
        ShowAndLogError(QStringLiteral("third"));
    };
    ShowAndLogError(QStringLiteral("first"), &general);
    EXPECT_EQ(boxes.texts, (QStringList{"first@1", "second@1", "third@1"}));
    const QString log = qmtest::ReadTextFile(qm::SystemLogFileName(qm::CurrentDateTime().date()));
    EXPECT_LT(log.indexOf(QStringLiteral("[ERROR] first\n")), log.indexOf(QStringLiteral("[ERROR] second\n")));
    EXPECT_LT(log.indexOf(QStringLiteral("[ERROR] second\n")), log.indexOf(QStringLiteral("[ERROR] third\n")));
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
