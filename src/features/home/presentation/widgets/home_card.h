// The card of the home contents: the theme's card colour, rounded corners and a thin border,
// with inner padding. With onTap the whole card is a button (click, Enter or Space).
#pragma once

#include "core/utils/qt_fwd.h"

#include <QFrame>
#include <QMargins>

#include <functional>

class HomeCard : public QFrame {
    Q_OBJECT
public:
    explicit HomeCard(QMargins padding = QMargins(16, 16, 16, 16), QWidget* parent = nullptr);

    // The card's column; add the content here.
    QVBoxLayout* body() const { return m_body; }
    void setOnTap(std::function<void()> onTap);
    bool isTappable() const { return static_cast<bool>(m_onTap); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();
    QVBoxLayout* m_body;
    std::function<void()> m_onTap;
    bool m_pressed = false;
};
