#include "ui/main/splash.h"

#include "ui/main/artwork.h"
#include "ui/common/windowhelpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QThread>

namespace qm {

TSplash98Form::TSplash98Form(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Splash98Form"));
    // The window is as large as its one picture.
    m_picture = SplashPicture();
    setFixedSize(m_picture.size());
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    CentreOnScreen(this);
}

void TSplash98Form::showFor(int milliseconds, const std::function<bool()> &interrupt)
{
    show();
    repaint();
    // Hand the painted window to the window system; the wait below handles no event.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < milliseconds) {
        if (interrupt && interrupt())
            break;
        QThread::msleep(ulong(qMin<qint64>(50, milliseconds - elapsed.elapsed())));
    }
    hide();
}

void TSplash98Form::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

} // namespace qm
