// Find / Add PC(s) and Computer groups on small screens: each takes its designed client area
// where the screen has room, fits the screen with its frame and title bar, and what the screen
// cannot hold scrolls inside the dialog while its buttons and status bar stay in view.

#include "ui/dialogs/formcomputergroupssettings.h"
#include "ui/dialogs/formfindaddpc.h"

#include "support/testdb.h"
#include "ui/common/desktopseams.h"
#include "ui/dialogs/dialogtestsupport.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>

#include <functional>
#include <memory>

using namespace qm;
using namespace qmtest;

namespace {

class DialogSizeTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
        // Enough computers to fill the group dialog's lists.
        db->exec(QStringLiteral("INSERT INTO zelvar_db.computer (_ip,_status) SELECT CONCAT('127.0.1.',seq),1 "
                                "FROM zelvar_db.seq_1_to_40"));
    }
    void TearDown() override
    {
        SetScreenSizeSource({});
        DatabaseTest::TearDown();
    }

    RecordingTree tree;
};

} // namespace

TEST_F(DialogSizeTest, FindAddAndGroupsFitTheScreenAndScrollWhatItCannotHold)
{
    const struct
    {
        QSize screen;
        bool scrolls;
    } screens[] = {{{800, 600}, false}, {{640, 480}, true}, {{1024, 768}, false}};
    const struct
    {
        const char *name;
        QSize designed;   // the client area
        std::function<std::unique_ptr<QWidget>(ComputerTreeHooks *)> make;
    } dialogs[] = {
        {"Find / Add PC(s)", {617, 496}, [](ComputerTreeHooks *t) { return std::make_unique<TFormFindAddPC>(t); }},
        {"Computer Groups Options", {492, 539},
         [](ComputerTreeHooks *t) { return std::make_unique<TFormComputerGroupsSettings>(t); }},
    };
    for (const auto &screen : screens) {
        SetScreenSizeSource([&] { return screen.screen; });
        const QSize room = screen.screen - WindowFrameAllowance;
        for (const auto &d : dialogs) {
            const std::string name = d.name + std::string(" on ") + std::to_string(screen.screen.width());
            const std::unique_ptr<QWidget> dialog = d.make(&tree);
            dialog->show();
            QApplication::processEvents();
            EXPECT_LE(dialog->width(), room.width()) << name;
            EXPECT_LE(dialog->height(), room.height()) << name;
            EXPECT_GE(dialog->width(), std::min(d.designed.width(), room.width())) << name;
            EXPECT_GE(dialog->height(), std::min(d.designed.height(), room.height())) << name;
            // It keeps its size: no window manager can maximise it.
            EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << name;

            auto *body = dialog->findChild<QScrollArea *>(QStringLiteral("ScrollBoxBody"));
            ASSERT_NE(body, nullptr) << name;
            const bool scrolled = body->verticalScrollBar()->maximum() > 0 || body->horizontalScrollBar()->maximum() > 0;
            EXPECT_EQ(scrolled, screen.scrolls) << name;
            // Whatever scrolls, the buttons and the status bar stay whole in the window.
            for (QWidget *part : {Find<QWidget>(*dialog, "Panel1"), static_cast<QWidget *>(Find<QStatusBar>(*dialog, "TntStatusBar"))}) {
                EXPECT_TRUE(part->isVisible()) << name;
                EXPECT_TRUE(dialog->rect().contains(QRect(part->mapTo(dialog.get(), QPoint(0, 0)), part->size())))
                    << name << " " << part->objectName().toStdString();
            }
        }
    }
}
