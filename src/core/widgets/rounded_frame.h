// A rounded rectangle with a fill and a one-pixel border, as item delegates paint one in every row
// (badges, chips, pills). Filled as an antialiased path, each costs the raster engine a hand-off
// to its worker threads and a wait for them, on every repaint of the list. On screen each shape is
// drawn once per size, colours and pixel ratio, kept (ShapePixmaps) and copied afterwards;
// printed or scaled painters, and screens scaled by a fraction, draw the path.
//
//     RoundedFrame::paint(*p, QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), 8, borderColour, tint);
#pragma once

#include <QtGlobal>

class QColor;
class QPainter;
class QRectF;

namespace RoundedFrame {

// `border` or `fill` invalid: none. The painter's pen, brush and hints are left as they were.
void paint(QPainter& painter, const QRectF& shape, qreal radius, const QColor& border, const QColor& fill);

}  // namespace RoundedFrame
