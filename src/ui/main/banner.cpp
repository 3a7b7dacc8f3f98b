/*
 * A fixed-height widget that takes its layout's width and hands its whole rectangle to PaintBanner
 * on every paint.
 */
#include "ui/main/banner.h"

#include "ui/main/artwork.h"

#include <QPainter>

namespace qm {

TBanner::TBanner(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ImageBanner"));
    setFixedHeight(BannerHeight);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void TBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintBanner(painter, rect());
}

} // namespace qm
