// One series of (x, y) points drawn as a smooth line over a lightly filled area: fixed y bounds,
// horizontal grid lines at a set interval, labels on the left and bottom sides from label
// builders, point markers on request, no frame and no vertical grid. Painted with QPainter.
//
//     auto* chart = new LineAreaChart(parent);
//     LineAreaChart::Style style;
//     style.color = QColor(0xFF1565C0);
//     style.maxY = 1.2 * largest;
//     style.gridInterval = largest / 3;
//     style.bottomLabel = [&](double x) { return labels.value(int(x)).left(7); };
//     chart->setStyle(style);
//     chart->setPoints(points);
#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

class LineAreaChart : public QWidget {
    Q_OBJECT
public:
    struct Style {
        QColor color = QColor(0x15, 0x65, 0xC0);
        double lineWidth = 2.0;
        double smoothness = 0.35;  // 0: straight segments; share of the neighbour distance
        double fillOpacity = 0.07;
        bool showMarkers = false;
        double markerRadius = 2.5;
        double minY = 0.0;
        double maxY = 1.0;
        double gridInterval = 1.0;
        QColor gridColor = QColor(0, 0, 0, 40);
        double gridWidth = 1.0;
        int leftReserved = 40;
        int bottomReserved = 26;
        int leftFontPoints = 9;
        int bottomFontPoints = 8;
        QColor labelColor = QColor(0, 0, 0, 140);
        // Given the axis value and its formatted text; empty hides the label.
        std::function<QString(double value, const QString& formatted)> leftLabel;
        // Given each whole x from the first to the last point; empty hides the label.
        std::function<QString(double x)> bottomLabel;
    };

    explicit LineAreaChart(QWidget* parent = nullptr);

    void setStyle(Style style);
    void setPoints(QList<QPointF> points);
    const Style& style() const { return m_style; }
    const QList<QPointF>& points() const { return m_points; }

    // Geometry of what is painted, for layout and tests.
    QRectF plotRect() const;
    QPointF toPixel(const QPointF& point) const;
    // The y values of the grid lines (and of the left labels), from minY up to maxY.
    QList<double> gridValues() const;
    // The bottom labels that are drawn, by x.
    QList<std::pair<double, QString>> bottomLabels() const;
    // The left labels that are drawn, by y.
    QList<std::pair<double, QString>> leftLabels() const;
    // A compact text of a value: "1,2 k", "3 M", "250".
    static QString formatAxisValue(double value);

    QSize sizeHint() const override { return {320, 160}; }
    QSize minimumSizeHint() const override { return {80, 60}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
    QList<QPointF> m_points;
};
