#include "ui/main/splash.h"

#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using qm::TSplash98Form;

TEST(Splash, WhiteWindowSizedToItsPicture)
{
    TSplash98Form splash;
    EXPECT_EQ(splash.size(), QSize(473, 337));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    // A splash window for the window system: no frame, above the other windows.
    ASSERT_NE(splash.windowHandle(), nullptr);
    EXPECT_EQ(splash.windowHandle()->type(), Qt::SplashScreen);
    EXPECT_TRUE(splash.windowHandle()->flags() & Qt::WindowStaysOnTopHint);

    const QImage image = splash.grab().toImage();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y)
        for (int x = 0; x < image.width() && !drawn; ++x)
            drawn = image.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(drawn);
    // The picture: the mark at the left, a blue band across the foot.
    for (const QPoint &point : {QPoint(90, 180), QPoint(5, 330), QPoint(468, 330)}) {
        const QColor color = image.pixelColor(point);
        EXPECT_GT(color.blue(), color.red() + 40) << point.x() << "," << point.y();
    }
}

TEST(Splash, WaitEndsEarlyWhenInterruptedAndHides)
{
    TSplash98Form splash;
    int asked = 0;
    // A full wait would outlast the test's time limit; the interruption ends it.
    splash.showFor(3600000, [&] { return ++asked >= 3; });
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(splash.isVisible());

    splash.showFor(0);
    EXPECT_FALSE(splash.isVisible());
}

TEST(Splash, IsPaintedOnTheScreenBeforeTheBlockAndRunsNoTimerMeanwhile)
{
    TSplash98Form splash;
    // A timer that is due at once, as the main window's are due during the splash.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();

    bool paintedWhenTheBlockBegan = false;
    bool exposedWhenTheBlockBegan = false;
    int asked = 0;
    splash.showFor(3600000, [&] {
        if (asked++ == 0) {
            paintedWhenTheBlockBegan = splash.paintedOnScreen();
            exposedWhenTheBlockBegan = splash.windowHandle() && splash.windowHandle()->isExposed();
        }
        return asked >= 3;
    });
    EXPECT_TRUE(exposedWhenTheBlockBegan);
    EXPECT_TRUE(paintedWhenTheBlockBegan);
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(splash.isVisible());

    // The timer runs once the message loop does.
    EXPECT_TRUE(QTest::qWaitFor([&ticks] { return ticks > 0; }, 10000));
}
