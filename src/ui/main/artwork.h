#pragma once

// The program's own pictures, drawn in code so that they stay sharp at any size: the mark, the
// window icon, the images of the function bar and the menus, the splash picture and the
// banner under the function bar. One design throughout: the mark is a dark blue tile holding
// a white ring with a stem, a lens over the inventory; the function images use the same blue,
// a teal accent and light fills. (The start-up animation, bin/zelVar.avi, is drawn the same
// way by scripts/make-animation.py.)

#include <QColor>
#include <QIcon>
#include <QImage>

class QPainter;
class QRect;
class QRectF;

namespace qm {

namespace artwork {
inline const QColor Navy(0x1F, 0x4A, 0x85);
inline const QColor Blue(0x2F, 0x6D, 0xB5);
inline const QColor Teal(0x2A, 0x9D, 0x8F);
inline const QColor Light(0xDC, 0xE8, 0xF5);
inline const QColor Slate(0x5A, 0x6B, 0x80);
} // namespace artwork

// What the program does, in one line (splash, banner, About window).
inline constexpr char ProductDescription[] = "Keeps the inventory of the computers of a network: system, software, hardware";

// The images of the function bar, which the menus show beside the same entries.
enum class FunctionImage { Scheduling, RetrieveInfo, Refresh, FindAddPC, Reporting, General };

// Draws the mark in the largest square that fits the area, centred.
void DrawProductMark(QPainter &painter, const QRectF &area);
// The mark as the application's window and tray icon.
QIcon ProductIcon();
// A function-bar image, drawn for each of the usual icon sizes (16 to 48 pixels).
QIcon FunctionIcon(FunctionImage image);

// The splash picture, 473 by 337 pixels: white, the mark with the product name, its version
// and what it does, and a blue band at its foot.
QImage SplashPicture();
// The banner across the main window: a blue band with the mark, the product name and what it
// does, the version at its right end.
void PaintBanner(QPainter &painter, const QRect &area);

} // namespace qm
