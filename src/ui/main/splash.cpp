#include "ui/main/splash.h"

#include "ui/main/artwork.h"
#include "ui/common/windowhelpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QThread>
#include <QWindow>

namespace qm {

TSplash98Form::TSplash98Form(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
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
    // The window system sees a splash window (no frame, above the others, no taskbar entry).
    // The widget itself stays a plain window: showing a widget of the splash type before the
    // message loop runs makes the toolkit handle every pending event, due timers included.
    winId();
    windowHandle()->setFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

void TSplash98Form::showFor(int milliseconds, const std::function<bool()> &interrupt)
{
    m_paintedOnScreen = false;
    show();
    if (!waitUntilPainted(interrupt)) {
        hide();
        return;
    }
    // The block itself handles no event at all.
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < milliseconds) {
        if (interrupt && interrupt())
            break;
        QThread::msleep(ulong(qMin<qint64>(50, milliseconds - elapsed.elapsed())));
    }
    hide();
}

bool TSplash98Form::waitUntilPainted(const std::function<bool()> &interrupt)
{
    // Under a window manager the window can be painted only once the manager has mapped it and
    // the window system has exposed it; the paint then goes to the screen before the events
    // are handled. Timers, sockets and user input wait for the message loop.
    constexpr QEventLoop::ProcessEventsFlags windowSystemOnly =
        QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QCoreApplication::processEvents(windowSystemOnly);
        if (m_paintedOnScreen || waited.elapsed() >= ExposeWaitMs)
            return true;
        if (interrupt && interrupt())
            return false;
        QThread::msleep(5);
    }
}

void TSplash98Form::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
    if (windowHandle() && windowHandle()->isExposed())
        m_paintedOnScreen = true;
}

} // namespace qm
