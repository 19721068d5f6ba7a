// Holds a page's content at the top centre, at most 1500 wide: below that it fills the width,
// above it sits in a centred 1500-wide column.
#pragma once

#include <QWidget>

class ResponsivePageWrapper : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxContentWidth = 1500;

    explicit ResponsivePageWrapper(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    QWidget* m_child;
};
