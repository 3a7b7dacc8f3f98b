#include "ui/main/splash.h"

#include "ui/main/windowhelpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QPainter>
#include <QThread>

namespace qm {

TSplash98Form::TSplash98Form(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Splash98Form"));
    setFixedSize(SplashWidth, SplashHeight);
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
    painter.fillRect(rect(), Qt::white);
    QFont font = painter.font();
    font.setPointSize(24);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x20, 0x40, 0x80));
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Quillmark Server"));
}

} // namespace qm
