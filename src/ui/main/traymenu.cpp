#include "ui/main/traymenu.h"

#include "core/messages.h"

#include <QPainter>

namespace qm {

namespace {
constexpr int kBandWidth = 20;
constexpr int kBandHeight = 170;
constexpr int kMenuWidth = 150;   // the width of the "Close" item
} // namespace

TTrayMenu::TTrayMenu(QWidget *parent)
    : QMenu(parent)
{
    setObjectName(QStringLiteral("TntPopupMenuWin"));
    // The items start right of the band (the style adds its own item padding up to x 25).
    setContentsMargins(kBandWidth, 0, 0, 0);
    setMinimumHeight(kBandHeight);
    setMinimumWidth(kMenuWidth);
}

QColor TTrayMenu::BandColor()
{
    return QColor(0x0C, 0xC2, 0x2C);
}

void TTrayMenu::paintEvent(QPaintEvent *event)
{
    QMenu::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, kBandWidth, kBandHeight), BandColor());
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(7);
    font.setBold(true);
    font.setPixelSize(qMax(1, QFontMetrics(font).height() - 2));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.translate(2, 155);
    painter.rotate(-90);
    painter.drawText(0, QFontMetrics(font).ascent(), QString::fromLatin1(MakerWebHost));
}

} // namespace qm
