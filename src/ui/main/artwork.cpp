/*
 * Paints the application's artwork with QPainter: a product mark, six function images, the splash
 * picture and the main window's banner. The function images are drawn in a 32 by 32 coordinate
 * square and are picked through a table indexed by FunctionImage. DrawnIcon renders one drawer
 * into transparent pixmaps at six sizes and collects them in one QIcon; FunctionIcon scales the
 * painter so that the 32-unit drawings fill each size. Navy, Slate, Teal, Light and Blue come from
 * the artwork namespace, while White and PageBorder are local.
 */
#include "ui/main/artwork.h"

#include "core/entry.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QtMath>

namespace qm {

using namespace artwork;

namespace {

const QColor White(Qt::white);
const QColor PageBorder(0x8A, 0x9B, 0xB0);

QPen Stroke(const QColor &color, qreal width)
{
    // Round caps and joins keep line ends and corners smooth when the images are drawn small.
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A closed shape through the points.
QPainterPath Shape(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    // Closing the subpath joins the last point back to the first, so callers list each corner only
    // once.
    path.closeSubpath();
    return path;
}

// ---- The function images, each drawn in a 32 by 32 square.

void DrawScheduling(QPainter &p)
{
    // A calendar page with its rings, one day marked.
    p.setPen(Stroke(Navy, 1.5));
    p.setBrush(White);
    p.drawRoundedRect(QRectF(4.5, 6.5, 23, 21), 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Navy);
    // The rounded rectangle gives the band its rounded top corners, and the plain rectangle from y
    // 9.5 to 12.5 squares off its lower corners.
    p.drawRoundedRect(QRectF(4.5, 6.5, 23, 6), 2.5, 2.5);
    p.drawRect(QRectF(4.5, 9.5, 23, 3));
    p.setPen(Stroke(Slate, 2));
    // The rings run from y 4 to 9 and so cross the page's top edge at 6.5.
    p.drawLine(QPointF(10, 4), QPointF(10, 9));
    p.drawLine(QPointF(22, 4), QPointF(22, 9));
    p.setPen(Qt::NoPen);
    // The grid has 3 rows and 4 columns of cells; row 1, column 2 is the marked day, at x 7.5 + 2
    // × 4.5 = 16.5 and y 14.5 + 4 = 18.5.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) {
            p.setBrush(row == 1 && column == 2 ? Teal : Light);
            p.drawRect(QRectF(7.5 + column * 4.5, 14.5 + row * 4, 3.5, 3));
        }
}

void DrawMonitor(QPainter &p, const QRectF &screen)
{
    p.setPen(Stroke(Navy, 1.5));
    p.setBrush(Light);
    p.drawRoundedRect(screen, 1.5, 1.5);
    const qreal middle = screen.center().x();
    p.setPen(Stroke(Slate, 2));
    p.drawLine(QPointF(middle, screen.bottom() + 1), QPointF(middle, screen.bottom() + 3.5));
    p.drawLine(QPointF(middle - 5, screen.bottom() + 4), QPointF(middle + 5, screen.bottom() + 4));
}

void DrawRetrieveInfo(QPainter &p)
{
    // A computer, and an arrow bringing its information down.
    DrawMonitor(p, QRectF(3.5, 11.5, 25, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(Teal);
    // The shaft spans x 13 to 19 down to y 11, and the head widens to x 9 to 23 with its tip at
    // (16, 19), inside a screen that starts at y 11.5.
    p.drawPath(Shape({{13, 3}, {19, 3}, {19, 11}, {23, 11}, {16, 19}, {9, 11}, {13, 11}}));
}

void DrawArrowHead(QPainter &p, const QPointF &tip, qreal angleDegrees)
{
    const qreal angle = qDegreesToRadians(angleDegrees);
    // along is the unit direction of the head and across is perpendicular to it, so the triangle
    // is 6 long and 9 wide behind the tip.
    const QPointF along(qCos(angle), qSin(angle));
    const QPointF across(-along.y(), along.x());
    p.drawPath(Shape({tip, tip - along * 6 + across * 4.5, tip - along * 6 - across * 4.5}));
}

// An arc running counter-clockwise (as Qt draws arcs) with a head at its end.
void DrawArcArrow(QPainter &p, const QPointF &centre, qreal radius, qreal startDegrees, qreal spanDegrees,
                  const QColor &color)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(Stroke(color, 3));
    // Qt takes arc angles in sixteenths of a degree; the int conversion truncates any fraction.
    p.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), int(startDegrees * 16),
              int(spanDegrees * 16));
    const qreal end = qDegreesToRadians(startDegrees + spanDegrees);
    // The sine is negated because screen y grows downward while arc angles grow counter-clockwise.
    const QPointF endPoint = centre + QPointF(qCos(end), -qSin(end)) * radius;
    // along is the derivative of (cos, -sin), which is the arc's direction of travel at its end.
    // The tip is placed 3.5 beyond the end so the head covers the pen's round cap.
    const QPointF along(-qSin(end), -qCos(end));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    DrawArrowHead(p, endPoint + along * 3.5, qRadiansToDegrees(qAtan2(along.y(), along.x())));
}

void DrawRefresh(QPainter &p)
{
    // Two arrows chasing each other round a circle.
    DrawArcArrow(p, QPointF(16, 16), 10, 20, 130, Blue);
    DrawArcArrow(p, QPointF(16, 16), 10, 200, 130, Teal);
}

void DrawLens(QPainter &p, const QPointF &centre, qreal radius, const QColor &color, qreal width)
{
    // The brush has alpha 200, so whatever lies under the lens still shows faintly.
    p.setBrush(QColor(255, 255, 255, 200));
    p.setPen(Stroke(color, width));
    p.drawEllipse(centre, radius, radius);
    // At 0.72 the handle starts at 0.72 × √2 ≈ 1.02 radii along the 45-degree diagonal, just
    // outside the rim; for radius 5.5 the offset is 3.96.
    const qreal offset = radius * 0.72;
    p.setPen(Stroke(color, width + 1));
    p.drawLine(centre + QPointF(offset, offset), centre + QPointF(offset + radius * 0.8, offset + radius * 0.8));
}

void DrawFindAddPC(QPainter &p)
{
    // A computer found through the lens, and a plus for adding it.
    DrawMonitor(p, QRectF(2.5, 5.5, 19, 12));
    DrawLens(p, QPointF(17, 18), 5.5, Navy, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Teal);
    // A filled circle with a white cross forms the plus badge in the lower left.
    p.drawEllipse(QPointF(7, 25), 5.5, 5.5);
    p.setPen(Stroke(White, 2));
    p.drawLine(QPointF(7, 22), QPointF(7, 28));
    p.drawLine(QPointF(4, 25), QPointF(10, 25));
}

void DrawReporting(QPainter &p)
{
    // A page with a folded corner and a bar chart.
    p.setPen(Stroke(PageBorder, 1.5));
    p.setBrush(White);
    // The top-right corner is cut from (20.5, 3.5) to (26.5, 9.5), and the next shape fills that
    // fold.
    p.drawPath(Shape({{6.5, 3.5}, {20.5, 3.5}, {26.5, 9.5}, {26.5, 28.5}, {6.5, 28.5}}));
    p.setBrush(Light);
    p.drawPath(Shape({{20.5, 3.5}, {20.5, 9.5}, {26.5, 9.5}}));
    p.setPen(Qt::NoPen);
    p.setBrush(Blue);
    // All three bars end at y 25 and differ only in height.
    p.drawRect(QRectF(10, 17, 3.5, 8));
    p.setBrush(Teal);
    p.drawRect(QRectF(15, 12, 3.5, 13));
    p.setBrush(Navy);
    p.drawRect(QRectF(20, 19, 3.5, 6));
}

void DrawGeneral(QPainter &p)
{
    // A gear.
    const QPointF centre(16, 16);
    QPainterPath gear;
    const int teeth = 8;
    // There are 16 points, alternating between tooth tips at radius 13 and gaps at radius 10, 22.5
    // degrees apart. Each point adds a flat span of ±half ≈ ±7 degrees (11.25 × 0.62), and lineTo
    // joins consecutive spans into slanted flanks.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal angle = M_PI * 2 * i / (teeth * 2);
        const qreal half = M_PI / (teeth * 2) * 0.62;
        const qreal radius = i % 2 == 0 ? 13 : 10;
        const QPointF a = centre + QPointF(qCos(angle - half), qSin(angle - half)) * radius;
        const QPointF b = centre + QPointF(qCos(angle + half), qSin(angle + half)) * radius;
        if (i == 0)
            gear.moveTo(a);
        else
            gear.lineTo(a);
        gear.lineTo(b);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(centre, 4.5, 4.5);
    p.setPen(Stroke(Navy, 1.2));
    p.setBrush(Slate);
    // Subtracting the hole leaves the centre transparent, and the teal dot is then drawn inside
    // it.
    p.drawPath(gear.subtracted(hole));
    p.setPen(Qt::NoPen);
    p.setBrush(Teal);
    p.drawEllipse(centre, 2, 2);
}

// By FunctionImage, in its order.
void (*const FunctionImageDrawers[])(QPainter &) = {DrawScheduling, DrawRetrieveInfo, DrawRefresh,
                                                     DrawFindAddPC,  DrawReporting,    DrawGeneral};

// An icon drawn anew for each usual size.
template <typename Draw>
QIcon DrawnIcon(Draw draw)
{
    QIcon icon;
    // Each size is drawn separately so lines stay sharp instead of being scaled from a single
    // pixmap.
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, size);
        // Painting is finished before the pixmap is added to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QString VersionText()
{
    return QStringLiteral("Version ") + QLatin1String(ApplicationVersion);
}

QFont SizedFont(const QFont &base, int pixelSize, bool bold)
{
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

void DrawProductMark(QPainter &painter, const QRectF &area)
{
    const qreal side = qMin(area.width(), area.height());
    // The tile is a square whose side is the smaller dimension of the area, centred in it; at (u,
    // v) maps fractions of that side to points.
    const QRectF tile(area.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    auto at = [&](qreal u, qreal v) { return tile.topLeft() + QPointF(u * side, v * side); };
    // save and restore leave the caller's pen, brush and render hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0, Navy.lighter(118));
    fill.setColorAt(1, Navy);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // The corner radius is 22 percent of the side, so the mark keeps its shape at every size.
    painter.drawRoundedRect(tile, 0.22 * side, 0.22 * side);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Stroke(White, 0.09 * side));
    painter.drawEllipse(at(0.46, 0.46), 0.24 * side, 0.24 * side);
    painter.setPen(Stroke(White, 0.11 * side));
    painter.drawLine(at(0.62, 0.62), at(0.78, 0.78));
    painter.restore();
}

QIcon ProductIcon()
{
    return DrawnIcon([](QPainter &painter, int size) { DrawProductMark(painter, QRectF(0, 0, size, size)); });
}

QIcon FunctionIcon(FunctionImage image)
{
    return DrawnIcon([image](QPainter &painter, int size) {
        // The factor is size / 32: 0.5 at 16 pixels and 2 at 64 pixels.
        painter.scale(size / 32.0, size / 32.0);
        FunctionImageDrawers[int(image)](painter);
    });
}

QImage SplashPicture()
{
    constexpr int width = 473, height = 337, band = 58, textLeft = 162, margin = 26;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // A faint network in the upper right corner, above the name.
    const QPointF nodes[] = {{352, 30}, {408, 22}, {446, 52}, {392, 62}, {318, 56}};
    p.setPen(Stroke(QColor(0xE3, 0xEB, 0xF5), 2));
    for (auto [a, b] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 3}, std::pair{3, 0}, std::pair{0, 4}, std::pair{1, 3}})
        p.drawLine(nodes[a], nodes[b]);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD5, 0xE1, 0xF0));
    for (const QPointF &node : nodes)
        p.drawEllipse(node, 5, 5);

    DrawProductMark(p, QRectF(38, 92, 104, 104));
    const QFont base = p.font();
    const QString name = QLatin1String(ApplicationTitle);
    // The text column is 473 − 162 − 26 = 285 pixels wide.
    const int room = width - textLeft - margin;
    // The name as large as fits beside the mark.
    QFont title = SizedFont(base, 34, true);
    // The title shrinks one pixel at a time from 34, and it stops at 16 even if it is still wider
    // than the room.
    while (title.pixelSize() > 16 && QFontMetrics(title).horizontalAdvance(name) > room)
        title.setPixelSize(title.pixelSize() - 1);
    p.setPen(Navy);
    p.setFont(title);
    p.drawText(QRectF(textLeft, 88, room, 44), Qt::AlignLeft | Qt::AlignVCenter, name);
    p.setPen(Slate);
    p.setFont(SizedFont(base, 15, false));
    p.drawText(QRectF(textLeft + 2, 134, room, 22), Qt::AlignLeft | Qt::AlignVCenter, VersionText());
    p.setPen(Teal);
    p.drawLine(QPointF(textLeft + 2, 164), QPointF(width - margin, 164));
    p.setPen(Slate);
    p.setFont(SizedFont(base, 13, false));
    p.drawText(QRectF(textLeft + 2, 172, room, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QLatin1String(ProductDescription));

    QLinearGradient fill(0, 0, width, 0);
    fill.setColorAt(0, Navy);
    fill.setColorAt(1, Blue);
    // The band covers the bottom 58 pixels, from y 279, and has a 3-pixel teal line along its top.
    p.fillRect(QRect(0, height - band, width, band), fill);
    p.fillRect(QRect(0, height - band, width, 3), Teal);
    p.setPen(White);
    p.setFont(SizedFont(base, 13, false));
    // The two texts share one rectangle, aligned left and right respectively.
    p.drawText(QRect(24, height - band, width - 48, band), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Starting the inventory server..."));
    p.setFont(SizedFont(base, 12, true));
    p.drawText(QRect(24, height - band, width - 48, band), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Zelvar"));
    return image;
}

void PaintBanner(QPainter &painter, const QRect &area)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient fill(area.topLeft(), area.topRight());
    fill.setColorAt(0, Navy);
    fill.setColorAt(0.7, Blue);
    fill.setColorAt(1, Teal);
    painter.fillRect(area, fill);
    // The 1-pixel line lies on the area's bottom row.
    painter.fillRect(QRect(area.left(), area.bottom(), area.width(), 1), Teal.darker(120));

    // The mark leaves 5 pixels above and below it and 10 pixels to its left.
    const int markSide = area.height() - 10;
    DrawProductMark(painter, QRectF(area.left() + 10, area.top() + 5, markSide, markSide));
    const QFont base = painter.font();
    // The title is 2/5 of the height, at least 12 pixels, and the small font is 3/10, at least 10;
    // a 40-pixel banner gives 16 and 12.
    const QFont title = SizedFont(base, qMax(12, area.height() * 2 / 5), true);
    const QFont small = SizedFont(base, qMax(10, area.height() * 3 / 10), false);
    const QString version = QStringLiteral("v") + QLatin1String(ApplicationVersion);
    // The 14 pixels of padding are partly used as the 10-pixel right margin when the version is
    // drawn in versionWidth − 10.
    const int versionWidth = QFontMetrics(small).horizontalAdvance(version) + 14;
    int x = area.left() + 10 + markSide + 10;

    painter.setFont(title);
    painter.setPen(White);
    const QString name = QLatin1String(ApplicationTitle);
    painter.drawText(QRect(x, area.top(), area.right() - x, area.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    // x moves past the name plus a 16-pixel gap, to where the description starts.
    x += QFontMetrics(title).horizontalAdvance(name) + 16;

    painter.setFont(small);
    painter.setPen(QColor(0xD6, 0xE4, 0xF5));
    const int room = area.right() - versionWidth - x;
    // The description is shown only when more than 40 pixels remain before the version, and it is
    // elided to fit that space.
    if (room > 40)
        painter.drawText(QRect(x, area.top(), room, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(small).elidedText(QLatin1String(ProductDescription), Qt::ElideRight, room));
    painter.setPen(White);
    painter.drawText(QRect(area.right() - versionWidth, area.top(), versionWidth - 10, area.height()),
                     Qt::AlignRight | Qt::AlignVCenter, version);
    painter.restore();
}

} // namespace qm
