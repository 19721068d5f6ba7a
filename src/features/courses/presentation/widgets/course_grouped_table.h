// A table of course rows under full-width group bars (study domain, sub-domain): fixed column
// widths that grow in proportion to fill the room given, rows at least 48 high, a thin border.
// One view over a model (group bars are spans), so hundreds of rows stay cheap.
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
    // The widths drawn: each grows by its share of the spare room when `available` exceeds the sum.
    static QList<double> effectiveWidths(const QList<double>& widths, double available);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyLayout();
    class Model;
    Model* m_model;
    QList<double> m_widths;
    double m_available = 0;
    int m_minRowHeight = 48;
    QColor m_border;
};
