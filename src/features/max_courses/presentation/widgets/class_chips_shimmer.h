// The placeholder of the teacher's class chips while his classes load: three rounded bars whose
// opacity swings between 0.45 and 0.85 and back, 1100 ms each way. The animation runs only
// while the placeholder is shown.
#pragma once

#include "core/utils/qt_fwd.h"
#include "core/utils/while_shown.h"

#include <QWidget>

class ClassChipsShimmer : public QWidget {
    Q_OBJECT
public:
    explicit ClassChipsShimmer(QWidget* parent = nullptr);

    // 0.45 + 0.4 × the animation's value.
    double barOpacity() const;
    bool isAnimating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void startSwing();

    QVariantAnimation* m_controller = nullptr;
    WhileShown m_whileShown;
};
