#pragma once

// What the main window asks of the desktop, each replaceable so that tests can set the screen,
// say whether a system tray exists, and record the web pages that would be opened (no test may
// start a browser or reach an outside host). An empty function restores the real behaviour.

#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>

class QTimer;
class QWidget;

namespace qm {

// The size of the primary screen (1024 by 768 when there is none).
QSize ScreenSizeForWindow();
// The part of the primary screen that windows may take (without the desktop's panels); the
// size the screen source gives when one is set.
QSize AvailableScreenSize();
// The same area at its place on the screen (at 0,0 when the screen source is set).
QRect AvailableScreenArea();
void SetScreenSizeSource(std::function<QSize()> source);
// What a window manager's frame and title bar take of the screen around a window's own area,
// allowed for before the window is shown (and its frame known).
inline constexpr QSize WindowFrameAllowance(16, 48);
// The room the available screen has for a window's own area.
QSize ScreenRoomForWindow();

// Whether the desktop offers a system tray for the notification icon.
bool SystemTrayAvailable();
// The tool tip of what needs a tray ("Hide", "Run as window tray") where there is none.
inline constexpr char NoSystemTrayHint[] = "This desktop has no system tray: the window cannot be hidden in it.";
void SetSystemTraySource(std::function<bool()> source);

// Hands an address (a web page, or a local file through a file URL) to the desktop, which
// opens it with the program the user chose. The result is not looked at.
void OpenDesktopUrl(const QUrl &url);
void SetDesktopUrlOpener(std::function<void(const QUrl &)> opener);

// Asks for an existing folder's file to import: title, initial folder and preset file name.
// Returns the chosen path, or an empty text when the user cancelled.
QString ChooseImportFile(QWidget *parent, const QString &title, const QString &folder, const QString &presetName);
void SetImportFileChooser(std::function<QString(QWidget *, const QString &, const QString &, const QString &)> chooser);

// Enables or disables a timer the way the window's timers behave: enabling a timer that is
// already enabled keeps its count running (QTimer::start would restart it).
void SetTimerEnabled(QTimer *timer, bool enabled);

} // namespace qm
