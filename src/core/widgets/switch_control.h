// The app's on/off switch: a rounded track with a thumb that sits right while on, in the theme's
// primary colour. It is checkable like a check box (clicked(bool), toggled(bool)); a click does
// not take the keyboard focus, so a switch disabled while its change is saved never sends the
// focus (and a scrolling page with it) to another control. Tab still reaches it.
#pragma once

#include <QAbstractButton>

class SwitchControl : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwitchControl(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {44, 26}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
