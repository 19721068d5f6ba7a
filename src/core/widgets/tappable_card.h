// A card the user taps to choose what it shows.
#pragma once

#include <QFrame>

class QKeyEvent;
class QMouseEvent;

// A card the user taps (or activates with Space or Enter) to choose what it shows.
class TappableCard : public QFrame {
    Q_OBJECT
public:
    explicit TappableCard(QWidget* parent = nullptr);

    // Selected: 2-wide border in the primary colour on a faint primary tint; else a 1-wide divider border.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setEnabledTap(bool enabled) { m_tapEnabled = enabled; }

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyStyle();
    bool m_selected = false;
    bool m_tapEnabled = true;
};
