// A table of course rows under full-width group bars (study domain, sub-domain): fixed column
// widths that grow in proportion to fill the room given, rows at least 48 high, a thin border.
// One view over a model (group bars are spans), so hundreds of rows stay cheap. It draws the rows
// given to setRows, or the rows of a model of the caller's (the course grids, whose cells are
// edited): a row whose first cell answers true to GroupRowRole is a bar.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QMargins>
#include <QStringList>
#include <QTableView>

#include <variant>

struct CourseGroupedTableGroupRow {
    QString label;
    QColor backgroundColor;
    QFont font;  // the bar's text style: font and colour
    QColor textColor;
    QMargins padding{16, 8, 16, 8};
};

struct CourseGroupedTableDataRow {
    QStringList cells;  // at most one per column; extra cells are not shown
};

using CourseGroupedTableRow = std::variant<CourseGroupedTableGroupRow, CourseGroupedTableDataRow>;

class CourseGroupedTable : public QTableView {
public:
    // Of a row's first cell: true for a group bar.
    static constexpr int GroupRowRole = Qt::UserRole + 2;

    explicit CourseGroupedTable(QWidget* parent = nullptr);
    ~CourseGroupedTable() override;

    void setColumnWidths(const QList<double>& widths);
    void setHeaderCells(const QStringList& cells);
    void setRows(QList<CourseGroupedTableRow> rows);
    void setColors(const QColor& border, const QColor& header);
    void setMinRowHeight(int height);
    // The width the table may fill; 0 uses the view's own width.
    void setAvailableWidth(double width);

    const QList<CourseGroupedTableRow>& rows() const;
    // A model of the caller's in place of the rows of setRows; the bars, widths and heights follow
    // its resets and row changes.
    void setModel(QAbstractItemModel* model) override;
    // Lays the rows out now rather than once the current event is handled (every change to the
    // widths, the rows or the size asks for one layout, done when the event loop is next free, so
    // a reset followed by new widths costs one).
    void relayout() { applyLayout(); }
    // The widths drawn: each grows by its share of the spare room when `available` exceeds the sum.
    static QList<double> effectiveWidths(const QList<double>& widths, double available);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleLayout();
    void applyLayout();
    class Model;
    Model* m_model;
    QList<double> m_widths;
    double m_available = 0;
    QList<QMetaObject::Connection> m_modelConnections;
    bool m_layoutPending = false;
    int m_minRowHeight = 48;
    QColor m_border;
};
