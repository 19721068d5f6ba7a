/*
 * Paints the chart straight from m_style and m_points: the setters store them and ask for a
 * repaint, and nothing computed is kept between paints. toPixel() maps data into plotRect(), and
 * grid, labels and curve go through it, so they stay aligned. gridValues() gives the heights of
 * both the grid lines and the left labels. Points are expected in ascending x, since the bottom
 * labels run from the first point to the last.
 */
#include "core/widgets/line_area_chart.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

LineAreaChart::LineAreaChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("lineAreaChart"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void LineAreaChart::setStyle(Style style) {
    m_style = std::move(style);
    update();
}

void LineAreaChart::setPoints(QList<QPointF> points) {
    m_points = std::move(points);
    update();
}

// With the default style on a 320 by 160 widget the pad is 2.5 + 2 = 4.5, so the plot runs from 40
// to 315.5 across and from 4.5 to 134 down.
QRectF LineAreaChart::plotRect() const {
    const QRectF all(rect());
    // Half a line (and a marker) of room above and on the right, so the curve is never cut.
    const double pad = std::max(m_style.lineWidth, m_style.markerRadius) + 2;
    return all.adjusted(m_style.leftReserved, pad, -pad, -m_style.bottomReserved);
}

// x is scaled over the span of the points, y over the fixed bounds of the style, turned round
// because pixels grow downwards. With x from 0 to 4 and a plot 200 wide, x = 1 falls 50 from the
// left edge.
QPointF LineAreaChart::toPixel(const QPointF& p) const {
    const QRectF plot = plotRect();
    double minX = 0, maxX = 1;
    if (!m_points.isEmpty()) {
        minX = m_points.first().x();
        maxX = m_points.last().x();
        for (const QPointF& q : m_points) {
            minX = std::min(minX, q.x());
            maxX = std::max(maxX, q.x());
        }
    }
    // A zero span would divide by zero: points that all share one x go to the middle of the plot,
    // and empty y bounds put everything on the bottom edge.
    const double spanX = maxX - minX;
    const double spanY = m_style.maxY - m_style.minY;
    const double x = spanX > 0 ? plot.left() + (p.x() - minX) / spanX * plot.width() : plot.center().x();
    const double y = spanY > 0 ? plot.bottom() - (p.y() - m_style.minY) / spanY * plot.height() : plot.bottom();
    return {x, y};
}

QList<double> LineAreaChart::gridValues() const {
    QList<double> out;
    const double step = m_style.gridInterval;
    if (!(step > 0) || !(m_style.maxY > m_style.minY)) return out;
    // At most a few hundred lines, whatever the interval says.
    for (int i = 0; i <= 200; ++i) {
        // Multiplied, not summed, so rounding errors do not pile up. The billionth of a step
        // allowed below keeps the top line: from 0 to 0.3 by 0.1, 3 * 0.1 comes out just above 0.3
        // and would be lost.
        const double v = m_style.minY + i * step;
        if (v > m_style.maxY + step * 1e-9) break;
        out << v;
    }
    return out;
}

QList<std::pair<double, QString>> LineAreaChart::bottomLabels() const {
    QList<std::pair<double, QString>> out;
    if (!m_style.bottomLabel || m_points.isEmpty()) return out;
    // Whole x values inside the range: points from 0.5 to 3.7 ask for labels at 1, 2 and 3.
    const double first = std::ceil(m_points.first().x());
    const double last = std::floor(m_points.last().x());
    for (double x = first; x <= last; x += 1.0) {
        const QString text = m_style.bottomLabel(x);
        if (!text.isEmpty()) out.append({x, text});
    }
    return out;
}

QList<std::pair<double, QString>> LineAreaChart::leftLabels() const {
    QList<std::pair<double, QString>> out;
    for (double v : gridValues()) {
        const QString formatted = formatAxisValue(v);
        const QString text = m_style.leftLabel ? m_style.leftLabel(v, formatted) : formatted;
        if (!text.isEmpty()) out.append({v, text});
    }
    return out;
}

// Keeps three significant digits, with the French decimal comma: 1234 gives "1,23 k". The unit is
// chosen on the absolute value, so -1234 gets the same one.
QString LineAreaChart::formatAxisValue(double value) {
    const QLocale fr(QLocale::French, QLocale::France);
    const double a = std::abs(value);
    if (a >= 1e9) return fr.toString(value / 1e9, 'g', 3) + QStringLiteral(" G");
    if (a >= 1e6) return fr.toString(value / 1e6, 'g', 3) + QStringLiteral(" M");
    if (a >= 1e3) return fr.toString(value / 1e3, 'g', 3) + QStringLiteral(" k");
    return fr.toString(value, 'g', 3);
}

void LineAreaChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();

    // Grid, then labels.
    QPen grid(m_style.gridColor, m_style.gridWidth);
    painter.setPen(grid);
    for (double v : gridValues()) {
        const double y = toPixel({0, v}).y();
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    QFont font = painter.font();
    font.setPointSize(m_style.leftFontPoints);
    painter.setFont(font);
    painter.setPen(m_style.labelColor);
    const int leftHeight = painter.fontMetrics().height();
    for (const auto& [v, text] : leftLabels()) {
        const double y = toPixel({0, v}).y();
        painter.drawText(QRectF(0, y - leftHeight / 2.0, m_style.leftReserved - 4, leftHeight),
                         Qt::AlignRight | Qt::AlignVCenter, text);
    }
    font.setPointSize(m_style.bottomFontPoints);
    painter.setFont(font);
    // Each label keeps to its slot (the distance between two ticks): a longer one is elided, never
    // drawn over its neighbour nor cut at a fixed count of characters.
    const QList<std::pair<double, QString>> labels = bottomLabels();
    // Measured between the first two labels that are drawn, so hidden ones widen it: labels at 0,
    // 2 and 4 give a slot two units wide.
    const double slot = labels.size() > 1 ? std::abs(toPixel({labels[1].first, 0}).x() - toPixel({labels[0].first, 0}).x())
                                          : double(plot.width());
    for (const auto& [x, text] : labels) {
        const double px = toPixel({x, 0}).x();
        const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, std::max(8, int(slot) - 4));
        const double w = painter.fontMetrics().horizontalAdvance(shown) + 4;
        painter.drawText(QRectF(px - w / 2, plot.bottom() + 4, w, m_style.bottomReserved - 4),
                         Qt::AlignHCenter | Qt::AlignTop, shown);
    }
    if (m_points.isEmpty()) return;

    // The curve: cubic segments whose handles follow the neighbours' slope.
    QList<QPointF> px;
    px.reserve(m_points.size());
    for (const QPointF& p : m_points) px << toPixel(p);
    QPainterPath line(px.first());
    for (qsizetype i = 0; i + 1 < px.size(); ++i) {
        // An end point has no neighbour on one side: the index is held in range and the point
        // stands in for it, which shortens the handle there.
        const QPointF p0 = px[std::max<qsizetype>(0, i - 1)];
        const QPointF p1 = px[i];
        const QPointF p2 = px[i + 1];
        const QPointF p3 = px[std::min(px.size() - 1, i + 2)];
        // With points 100 pixels apart and a smoothness of 0.35, p2 - p0 is 200 across and the
        // handle reaches 200 * 0.175 = 35 pixels.
        const QPointF c1 = p1 + (p2 - p0) * (m_style.smoothness / 2.0);
        const QPointF c2 = p2 - (p3 - p1) * (m_style.smoothness / 2.0);
        // Handles kept inside the plot so a sharp rise never dips below the axis.
        const auto clampY = [&](QPointF c) { return QPointF(c.x(), std::clamp(c.y(), plot.top(), plot.bottom())); };
        line.cubicTo(clampY(c1), clampY(c2), p2);
    }
    QPainterPath area = line;
    area.lineTo(px.last().x(), plot.bottom());
    area.lineTo(px.first().x(), plot.bottom());
    area.closeSubpath();
    QColor fill = m_style.color;
    fill.setAlphaF(float(m_style.fillOpacity));
    painter.fillPath(area, fill);
    painter.setPen(QPen(m_style.color, m_style.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
    if (m_style.showMarkers) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_style.color);
        for (const QPointF& p : px) painter.drawEllipse(p, m_style.markerRadius, m_style.markerRadius);
    }
}
