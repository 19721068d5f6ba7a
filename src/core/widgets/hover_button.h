// A button painted by its own class that repaints as the pointer enters and leaves it, so that
// its paintEvent can show the hover tone.
#pragma once

#include <QAbstractButton>

class HoverButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit HoverButton(QWidget* parent = nullptr);

protected:
    bool hovered() const { return m_hovered; }
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
};
