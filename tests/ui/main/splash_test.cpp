#include "ui/main/splash.h"

#include <QImage>
#include <gtest/gtest.h>

using qm::TSplash98Form;

TEST(Splash, WhiteWindowSizedToItsPicture)
{
    TSplash98Form splash;
    EXPECT_EQ(splash.size(), QSize(473, 337));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);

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
