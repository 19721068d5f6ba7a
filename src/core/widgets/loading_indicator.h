// Spinners: CircularSpinner (any size, stroke and colour) and LoadingIndicator, the app's standard
// one (40 by 40, stroke 3, brand blue in the light theme and white in the dark one, centred).
#pragma once

#include "core/utils/qt_fwd.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QPainter;

class CircularSpinner : public QWidget {
    Q_OBJECT
public:
    // Without a colour function the spinner takes the theme's primary colour at paint time.
    CircularSpinner(int diameter, double stroke, QWidget* parent = nullptr);

    void setColourFunction(std::function<QColor()> colour);
    QColor colour() const;
    int diameter() const { return m_diameter; }
    double stroke() const { return m_stroke; }

    // The arc as a spinner draws it, turned by `angle` degrees, inside `box`.
    static void paintArc(QPainter& painter, const QRectF& box, int angle, double stroke, const QColor& colour);

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_diameter;
    double m_stroke;
    int m_angle = 0;
    std::function<QColor()> m_colour;
    QTimer* m_timer;
};

class LoadingIndicator : public QWidget {
    Q_OBJECT
public:
    explicit LoadingIndicator(QWidget* parent = nullptr);

    CircularSpinner* spinner() const { return m_spinner; }
    // The indicator's colour in the current theme.
    static QColor colour();

private:
    CircularSpinner* m_spinner;
};
