// A window's outer size with its frame: the arithmetic between outer and client sizes and the
// screen, and a window given its outer size before and after the window system frames it.

#include "ui/common/windowframe.h"

#include "ui/common/desktopseams.h"

#include <QCoreApplication>
#include <QMoveEvent>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// A title bar of 20 pixels, borders of 1 at the sides and a bottom edge of 5.
const QMargins kFrame(1, 20, 1, 5);

} // namespace

TEST(WindowFrame, OuterAndClientSizesDifferByTheFrame)
{
    struct Case
    {
        QSize outer;
        QMargins frame;
        QSize client;
    };
    const Case cases[] = {
        {{800, 600}, kFrame, {798, 575}},
        {{1024, 768}, kFrame, {1022, 743}},
        {{800, 600}, {}, {800, 600}},                 // nothing frames the window
        {{900, 680}, {4, 30, 4, 4}, {892, 646}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ClientSizeForFrame(c.outer, c.frame), c.client) << c.outer.width() << "x" << c.outer.height();
        // Back again: a size stored from the window gives the same window at the next start.
        EXPECT_EQ(FrameSizeForClient(c.client, c.frame), c.outer) << c.outer.width() << "x" << c.outer.height();
    }
    // A stored size smaller than the frame gives no negative client size.
    EXPECT_EQ(ClientSizeForFrame(QSize(0, 10), kFrame), QSize(0, 0));
}

TEST(WindowFrame, TheOuterRectangleIsHeldWithinTheAvailableArea)
{
    // An area below a desktop panel of 28 pixels.
    const QRect available(0, 28, 800, 572);
    struct Case
    {
        QRect frame;
        QRect held;
    };
    const Case cases[] = {
        {{10, 40, 400, 300}, {10, 40, 400, 300}},        // inside: unchanged
        {{600, 400, 400, 300}, {400, 300, 400, 300}},    // over the right and the bottom edge: moved in
        {{-50, 0, 400, 300}, {0, 28, 400, 300}},         // over the left edge and the panel
        {{100, 100, 1024, 768}, {0, 28, 800, 572}},      // larger than the area: as large as it
    };
    for (const Case &c : cases)
        EXPECT_EQ(HoldFrameWithin(c.frame, available), c.held) << c.frame.x() << "," << c.frame.y();

    EXPECT_EQ(CentreFrameIn(QSize(400, 300), available), QRect(200, 164, 400, 300));
    EXPECT_EQ(CentreFrameIn(QSize(1024, 768), available), available);
}

class WindowFrameSizerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetScreenSizeSource([] { return QSize(1024, 768); });
        SetWindowFrameMarginsSource([this](const QWidget *) { return frame; });
    }
    void TearDown() override
    {
        SetScreenSizeSource({});
        SetWindowFrameMarginsSource({});
    }

    QMargins frame;
};

TEST_F(WindowFrameSizerTest, AFramedWindowGetsItsOuterSizeAtOnce)
{
    frame = kFrame;
    QWidget window;
    WindowFrameSizer sizer(&window);
    sizer.setFrameSize(QSize(800, 600), true);
    EXPECT_EQ(window.size(), QSize(798, 575));
    EXPECT_EQ(window.pos(), QPoint(112, 84));
    EXPECT_EQ(OuterWindowSize(&window), QSize(800, 600));

    // Not centred: held within the screen where the window is.
    window.move(600, 500);
    sizer.setFrameSize(QSize(1024, 768), false);
    EXPECT_EQ(window.size(), QSize(1022, 743));
    EXPECT_EQ(window.pos(), QPoint(0, 0));
    sizer.setFrameSize(QSize(2000, 2000), false);
    EXPECT_EQ(OuterWindowSize(&window), QSize(1024, 768));
}

TEST_F(WindowFrameSizerTest, AWindowFramedOnlyOnceShownGetsItsOuterSizeThen)
{
    QWidget window;
    WindowFrameSizer sizer(&window);
    sizer.setFrameSize(QSize(800, 600), true);
    EXPECT_EQ(window.size(), QSize(800, 600));   // no frame known yet

    // The window system frames the window and says so by a move.
    frame = kFrame;
    QMoveEvent framed(QPoint(113, 104), QPoint(112, 84));
    QCoreApplication::sendEvent(&window, &framed);
    EXPECT_EQ(window.size(), QSize(798, 575));
    EXPECT_EQ(OuterWindowSize(&window), QSize(800, 600));

    // Once given with its frame, the window's size is the user's: a later frame changes nothing.
    window.resize(700, 500);
    frame = QMargins(4, 30, 4, 4);
    QCoreApplication::sendEvent(&window, &framed);
    EXPECT_EQ(window.size(), QSize(700, 500));
}
