#include "core/widgets/rounded_frame.h"

#include "core/widgets/shape_pixmaps.h"

#include <QColor>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QRectF>

#include <cmath>

namespace {

void draw(QPainter& p, const QRectF& shape, qreal radius, const QColor& border, const QColor& fill) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(border.isValid() ? QPen(border, 1) : QPen(Qt::NoPen));
    p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(shape, radius, radius);
}

bool isWhole(qreal v) { return v == std::floor(v); }

QString colourKey(const QColor& c) { return c.isValid() ? QString::number(c.rgba(), 16) : QStringLiteral("-"); }

}  // namespace

void RoundedFrame::paint(QPainter& p, const QRectF& shape, qreal radius, const QColor& border, const QColor& fill) {
    const QTransform& t = p.worldTransform();
    const bool raster = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
    const qreal ratio = p.device()->devicePixelRatioF();
    // A copy lands on whole device pixels only when nothing scales it by a fraction (a 150 %
    // screen would place it half a pixel off and blur it).
    if (!raster || t.type() > QTransform::TxTranslate || !isWhole(t.dx()) || !isWhole(t.dy()) || !isWhole(ratio) ||
        shape.isEmpty()) {
        p.save();
        draw(p, shape, radius, border, fill);
        p.restore();
        return;
    }
    // The copy covers the pixels the path would: the box holds the shape and its border's
    // half-pixel overhang, and the shape keeps its fractional place inside it.
    const QRect box = shape.adjusted(-1, -1, 1, 1).toAlignedRect();
    const QRectF inBox(shape.topLeft() - QPointF(box.topLeft()), shape.size());
    const QString key = QStringLiteral("roundedFrame|%1,%2,%3,%4|%5|%6|%7|%8")
                            .arg(inBox.x())
                            .arg(inBox.y())
                            .arg(inBox.width())
                            .arg(inBox.height())
                            .arg(radius)
                            .arg(colourKey(border), colourKey(fill))
                            .arg(ratio);
    QPixmap frame;
    if (!ShapePixmaps::find(key, &frame)) {
        frame = QPixmap((QSizeF(box.size()) * ratio).toSize());
        frame.setDevicePixelRatio(ratio);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        draw(painter, inBox, radius, border, fill);
        painter.end();
        ShapePixmaps::insert(key, frame);
    }
    p.drawPixmap(box.topLeft(), frame);
}
