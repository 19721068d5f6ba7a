// Holds a wide grid (the timetable grids) that scrolls sideways only when it does not fit: when
// the grid needs more than the width available (by more than half a pixel) it is shown at exactly
// its width inside a horizontal-only scroll view; otherwise it is shown as it is. In the scroll
// view the grid can also be dragged sideways with the mouse (a short move still clicks).
#pragma once

#include "core/utils/qt_fwd.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

class ConditionalHorizontalScroll : public QWidget {
    Q_OBJECT
public:
    ConditionalHorizontalScroll(double minWidth, QWidget* child, QWidget* parent = nullptr);
    ~ConditionalHorizontalScroll() override;

    void setMinWidth(double minWidth);
    double minWidth() const { return m_minWidth; }
    QWidget* child() const { return m_child; }
    bool isScrolling() const { return m_scroll != nullptr; }
    // The scroll view while the grid scrolls, else null.
    QScrollArea* scrollArea() const { return m_scroll; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rearrange(int availableWidth);
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_child;
    QScrollArea* m_scroll = nullptr;
    double m_minWidth;
    QSize m_childMin, m_childMax;
    // Mouse drag of the grid.
    QPointer<QWidget> m_pressed;
    QPoint m_pressPos;
    int m_pressScroll = 0;
    bool m_dragging = false;
    bool m_cancelling = false;
};
