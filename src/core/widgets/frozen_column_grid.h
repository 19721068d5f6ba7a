// A painted grid of rows against groups of columns (days, each with its own columns): a number
// column and a name column stay in place on the left while the groups scroll sideways under a
// two-level header (the group's title over one header per column). The roll-call grid of the
// attendance tabs and the teachers' weekly availability grid are both this widget.
//
// Everything is painted, so a grid of 150 rows and 54 columns is one widget; the widget is as
// tall as its rows and sits in the page's vertical scroll area, which keeps the frozen names and
// the cells on the same rows. A click taps a cell; a right click, the menu key, Enter, or holding
// the press for half a second is the long press. Arrow keys move the current cell and Space taps it.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;
class QScrollBar;

struct FrozenGridColumn {
    QString key;
    QString label;
    bool editable = false;  // answers taps and long presses
    QColor headerTint;      // fill of the column's header, none when invalid
    QColor cellTint;        // fill under every cell of the column, none when invalid
};

struct FrozenGridGroup {
    QString title;  // may hold a line break
    QList<FrozenGridColumn> columns;
};

struct FrozenGridRow {
    QString key;
    QString label;
};

struct FrozenGridMetrics {
    int rowHeight = 36;
    int columnWidth = 36;
    int numberWidth = 36;
    int groupHeaderHeight = 44;
    int columnHeaderHeight = 104;
    bool verticalColumnHeaders = true;  // column labels turned a quarter, on two lines
    QString numberHeader = QStringLiteral("N");
    bool stripes = false;       // every second row lightly tinted across the whole grid
    bool frozenShadow = false;  // a soft shadow on the frozen part's right edge
    qreal groupTitleScale = 0.85;
    bool groupTitleBold = false;
    qreal columnLabelScale = 0.85;
    // Above 0, the name column gives up width (down to this) on a narrow grid so that this many
    // columns stay in sight beside the names (a phone); it never grows past its set width.
    int minNameWidth = 0;
    int columnsInSight = 6;
};

class FrozenColumnGrid : public QWidget {
    Q_OBJECT
public:
    // Paints one cell (inside `cell`); the grid draws the lines.
    using CellPainter = std::function<void(QPainter& painter, const QRect& cell, int group, int column, int row)>;
    // Paints the name part of a frozen row (inside `rect`) instead of the row's label.
    using NamePainter = std::function<void(QPainter& painter, const QRect& rect, int row)>;

    struct Cell {
        int group = -1;
        int column = -1;
        int row = -1;
        bool valid() const { return group >= 0 && column >= 0 && row >= 0; }
        bool operator==(const Cell&) const = default;
    };

    explicit FrozenColumnGrid(QWidget* parent = nullptr);

    void setMetrics(FrozenGridMetrics metrics);
    const FrozenGridMetrics& metrics() const { return m_metrics; }
    // `nameHeader` heads the name column ("Élève", "Enseignant"); without number column the grid
    // starts with the names.
    void setLayoutOptions(QString nameHeader, int nameWidth, bool numberColumn);
    void setGroups(QList<FrozenGridGroup> groups, QList<FrozenGridRow> rows);
    void setCellPainter(CellPainter painter);
    void setNamePainter(NamePainter painter);

    const QList<FrozenGridGroup>& groups() const { return m_groups; }
    const QList<FrozenGridRow>& gridRows() const { return m_rows; }

    // Repaints what changed.
    void updateCellAt(const Cell& cell);
    void updateRow(int row);
    // The cell of those keys; an invalid one when absent.
    Cell find(const QString& columnKey, const QString& rowKey) const;
    // Where a cell is drawn in this widget (empty when scrolled out of sight or absent).
    QRect cellRectAt(const Cell& cell) const;
    QRect cellRect(const QString& columnKey, const QString& rowKey) const {
        return cellRectAt(find(columnKey, rowKey));
    }
    int frozenWidth() const;
    int contentWidth() const;
    // The name column's width now: the set one, or less on a narrow grid (minNameWidth).
    int nameWidth() const;
    // Scrolls the groups sideways so that the column of that key is in sight.
    void revealColumn(const QString& columnKey);
    int headerHeight() const { return m_metrics.groupHeaderHeight + m_metrics.columnHeaderHeight; }
    QScrollBar* horizontalBar() const { return m_scroll; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void cellActivated(int group, int column, int row, bool longPress);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int groupWidth(const FrozenGridGroup& group) const;
    Cell hitAt(const QPoint& pos) const;
    QRect unclippedRect(const Cell& cell) const;
    const FrozenGridColumn* columnOf(const Cell& cell) const;
    void activate(const Cell& cell, bool longPress);
    void moveCurrent(int dx, int dy);
    void syncScrollBar();
    // The two-line texts of the names and turned headers, laid out once per content and font.
    void layoutTexts();
    void paintColumnHeader(QPainter& p, const QRect& header, int group, int column, const QFont& small);

    FrozenGridMetrics m_metrics;
    QString m_nameHeader = QStringLiteral("Élève");
    int m_nameWidth = 280;
    int m_laidOutNameWidth = -1;  // the name width the texts were laid out for
    bool m_numberColumn = true;
    QList<FrozenGridGroup> m_groups;
    QList<FrozenGridRow> m_rows;
    QList<int> m_groupLeft;  // x of each group in the scrolled content, from the frozen edge
    CellPainter m_cellPainter;
    NamePainter m_namePainter;
    QScrollBar* m_scroll;
    QTimer* m_holdTimer;
    Cell m_pressed;
    bool m_holdFired = false;
    Cell m_current;
    bool m_textsValid = false;
    QList<QString> m_rowTexts;                // "line 1\nline 2" per row
    QList<QList<QStringList>> m_headerLines;  // per group, per column
};
