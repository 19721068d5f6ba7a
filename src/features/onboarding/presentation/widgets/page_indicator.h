// The slide dots: one per slide, 8 apart with rounded ends; the dot of the current slide is three
// times as wide and in the full colour, the others at 30 % of it. The dots follow the slides'
// continuous position, so they move while the user drags.
#pragma once

#include <QWidget>

class PageIndicator : public QWidget {
    Q_OBJECT
public:
    PageIndicator(int count, int dotSize, QWidget* parent = nullptr);

    void setOffset(double offset);
    double offset() const { return m_offset; }
    int dotSize() const { return m_dotSize; }
    // The width of dot `index` at the current position.
    double dotWidth(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // 1 for the current dot, 0 for one a slide or more away.
    double closeness(int index) const;

    int m_count;
    int m_dotSize;
    double m_offset = 0;
};
