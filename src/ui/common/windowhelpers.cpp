/*
 * Forwards main-window requests to the installed hooks and does nothing while none is installed.
 * It also centres windows on the primary screen and switches a form to the theme font family where
 * the system has it.
 */
#include "ui/common/windowhelpers.h"

#include "ui/common/mainwindowhooks.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace qm {

namespace {
const QString kThemeFont = QStringLiteral("Segoe UI");
const QString kFallbackFont = QStringLiteral("Tahoma");
} // namespace

void EnableMainMenu(bool enabled)
{
    MainWindowHooks *hooks = GetMainWindowHooks();
    if (!hooks)
        return;
    hooks->setMainMenuEnabled(enabled);
    if (enabled)
        hooks->setSchedulingChecks(!ServiceSchedulingStopped, ServiceSchedulingStopped);
}

void EnableToolButtons(bool enabled)
{
    if (MainWindowHooks *hooks = GetMainWindowHooks())
        hooks->setToolButtonsEnabled(enabled);
}

void SetStatusText(const QString &text)
{
    if (MainWindowHooks *hooks = GetMainWindowHooks())
        hooks->setStatusText(text);
}

void CentreOnScreen(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!window || !screen)
        return;
    // The window's client rectangle is centred on the available area; the frame margins are not
    // counted.
    QRect frame(QPoint(0, 0), window->size());
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void ApplyThemeFont(QWidget *form)
{
    if (!form)
        return;
    QFont font = form->font();
    // Returning early keeps repeated calls from growing the size by a point each time.
    if (font.family().compare(kThemeFont, Qt::CaseInsensitive) == 0)
        return;
    // The sizes are read before the family changes; a font carries either a point size or a pixel
    // size, with the other being -1.
    const qreal pointSize = font.pointSizeF();
    const int pixelSize = font.pixelSize();
    font.setFamily(kThemeFont);
    // A font object keeps whatever name it is given; the font actually matched tells whether
    // the family exists here.
    if (QFontInfo(font).family().compare(kThemeFont, Qt::CaseInsensitive) == 0) {
        // One unit larger in whichever unit the font was given, e.g. 8 pt becomes 9 pt.
        if (pointSize > 0)
            font.setPointSizeF(pointSize + 1);
        else if (pixelSize > 0)
            font.setPixelSize(pixelSize + 1);
    } else {
        // The fallback keeps the original size.
        font.setFamily(kFallbackFont);
    }
    form->setFont(font);
}

} // namespace qm
