// A grid of equal tiles that does not scroll by itself: a fixed number of columns, tiles whose
// width-to-height ratio is fixed, the same spacing both ways, and as tall as its rows need.
#pragma once

#include <QList>
#include <QWidget>

class FixedRatioGrid : public QWidget {
    Q_OBJECT
public:
    FixedRatioGrid(int columns, double ratio, int spacing, QWidget* parent = nullptr);

    // The columns of a statistics grid shown in `context`: 2 on mobile, 4 on desktop, and on tablet
    // 3, or 2 while the sidebar is expanded.
    static int statsColumns(const QWidget* context);

    // The grid takes ownership; tiles keep the order they were added in.
    void addTile(QWidget* tile);
    const QList<QWidget*>& tiles() const { return m_tiles; }
    void setColumns(int columns);
    int columns() const { return m_columns; }
    double ratio() const { return m_ratio; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    int m_columns;
    double m_ratio;
    int m_spacing;
    QList<QWidget*> m_tiles;
};
