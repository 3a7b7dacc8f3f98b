/*
 * Routes each desktop query or action through a replaceable function held in a file-scope slot,
 * and falls back to the Qt call when that slot is empty. Each setter fills one slot, and handing
 * it an empty function clears it, so the next call reaches the real desktop again. The screen slot
 * feeds both the full screen and the available-area queries, and the available size and the room
 * for a window both derive from that area.
 */
#include "ui/common/desktopseams.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

namespace qm {

namespace {
// Shared by ScreenSizeForWindow and AvailableScreenArea, so while a source is set the full screen
// and the available area have the same size.
std::function<QSize()> g_screenSize;
std::function<bool()> g_systemTray;
std::function<void(const QUrl &)> g_urlOpener;
std::function<QString(QWidget *, const QString &, const QString &, const QString &)> g_importChooser;
} // namespace

QSize ScreenSizeForWindow()
{
    if (g_screenSize)
        return g_screenSize();
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

QSize AvailableScreenSize()
{
    return AvailableScreenArea().size();
}

QRect AvailableScreenArea()
{
    if (g_screenSize)
        return QRect(QPoint(0, 0), g_screenSize());
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QSize ScreenRoomForWindow()
{
    // For example, an available area of 1920 by 1040 leaves 1904 by 992 after the 16 by 48
    // allowance.
    return AvailableScreenSize() - WindowFrameAllowance;
}

void SetScreenSizeSource(std::function<QSize()> source)
{
    g_screenSize = std::move(source);
}

bool SystemTrayAvailable()
{
    return g_systemTray ? g_systemTray() : QSystemTrayIcon::isSystemTrayAvailable();
}

void SetSystemTraySource(std::function<bool()> source)
{
    g_systemTray = std::move(source);
}

void OpenDesktopUrl(const QUrl &url)
{
    if (g_urlOpener)
        g_urlOpener(url);
    else
        QDesktopServices::openUrl(url);
}

void SetDesktopUrlOpener(std::function<void(const QUrl &)> opener)
{
    g_urlOpener = std::move(opener);
}

QString ChooseImportFile(QWidget *parent, const QString &title, const QString &folder, const QString &presetName)
{
    if (g_importChooser)
        return g_importChooser(parent, title, folder, presetName);
    QFileDialog dialog(parent, title, folder);
    // The chosen folder must exist; the file need not (the import reports a missing one).
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.selectFile(presetName);
    // Both a cancelled dialog and an accepted one that lists no file give an empty text, so
    // callers cannot tell the two apart.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void SetImportFileChooser(std::function<QString(QWidget *, const QString &, const QString &, const QString &)> chooser)
{
    g_importChooser = std::move(chooser);
}

void SetTimerEnabled(QTimer *timer, bool enabled)
{
    if (!timer)
        return;
    // Only an inactive timer is started, so an active one keeps counting toward its current
    // timeout; a null timer is ignored.
    if (!enabled)
        timer->stop();
    else if (!timer->isActive())
        timer->start();
}

} // namespace qm
