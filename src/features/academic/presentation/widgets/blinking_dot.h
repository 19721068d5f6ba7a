// A filled circle that pulses (opacity 0.3 to 1.0 in one second and back, without end) while it
// is shown; still at full opacity when animations are off. Marks what is running now.
#pragma once

#include "core/utils/qt_fwd.h"
#include "core/utils/while_shown.h"

#include <QColor>
#include <QWidget>

class BlinkingDot : public QWidget {
    Q_OBJECT
public:
    explicit BlinkingDot(const QColor& colour, int size = 8, QWidget* parent = nullptr);

    QColor colour() const { return m_colour; }
    double opacity() const { return m_opacity; }
    bool isPulsing() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void startPulse();
    void stopPulse();

    QColor m_colour;
    double m_opacity = 1.0;
    QVariantAnimation* m_animation = nullptr;  // created when first shown, released when hidden
    WhileShown m_whileShown;
};
