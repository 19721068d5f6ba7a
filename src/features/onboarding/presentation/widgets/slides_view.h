// A horizontal row of full-width slides shown one at a time. The user drags (or uses the arrow
// keys) to move between them; moveTo() slides to one with an ease-in-out animation. The position
// is continuous while a slide moves (offset(), in slides), and currentIndex() is the slide that
// covers most of the view: it changes, with currentChanged(), as the movement passes half-way.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class SlidesView : public QWidget {
    Q_OBJECT
public:
    explicit SlidesView(QWidget* parent = nullptr);

    // The view takes ownership of the slide.
    void addSlide(QWidget* slide);
    int count() const { return int(m_slides.size()); }
    QWidget* slide(int index) const { return m_slides.value(index); }

    int currentIndex() const { return m_current; }
    double offset() const { return m_offset; }
    // Slides to `index` over `durationMs` (at once while animations are off).
    void moveTo(int index, int durationMs = 400);

    QSize sizeHint() const override { return {390, 600}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

signals:
    void currentChanged(int index);
    void offsetChanged(double offset);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setOffset(double offset);
    void place();
    double clamped(double offset) const;

    QList<QWidget*> m_slides;
    double m_offset = 0;
    int m_current = 0;
    QVariantAnimation* m_animation;
    // Dragging: where the press was and the offset then.
    bool m_dragging = false;
    double m_pressX = 0;
    double m_pressOffset = 0;
};
