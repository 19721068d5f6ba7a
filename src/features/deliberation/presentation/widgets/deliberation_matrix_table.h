// The deliberation matrix of one class: a fixed header with each course's title turned to read
// from bottom to top and its maximum below, then one 36 px row per student with a cell per course,
// the total, percentage, place and status. Problem cells are red, grades changed after the
// proclamation orange; a cell with an explanation opens it in a dialog.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/deliberation/data/models/deliberation_matrix_model.h"

#include <QWidget>

class QAbstractItemModel;

class DeliberationMatrixTable : public QWidget {
    Q_OBJECT
public:
    explicit DeliberationMatrixTable(DeliberationMatrixModel matrix, QWidget* parent = nullptr);
    ~DeliberationMatrixTable() override;

    // Column widths and heights of the grid, in logical pixels (the name, summary and status columns
    // widen to their longest text).
    static constexpr int kNameWidth = 140;
    static constexpr int kCourseWidth = 36;
    static constexpr int kSummaryWidth = 40;
    static constexpr int kStatusWidth = 56;
    static constexpr int kTitleHeight = 118;
    static constexpr int kRowHeight = 36;

    // Roles of the grid's model beyond Qt's own.
    enum Role { CellIndexRole = Qt::UserRole + 1, MaxTextRole };

    // Null for an empty matrix (which shows a text instead).
    QTableView* view() const { return m_view; }
    QAbstractItemModel* model() const;
    const DeliberationMatrixModel& matrix() const { return m_matrix; }

    // Opens the cell's explanation when it has one.
    void showCellDetail(const DeliberationMatrixCell& cell);

private:
    void onClicked(const QModelIndex& index);

    DeliberationMatrixModel m_matrix;
    QTableView* m_view = nullptr;
    class GridModel;
    GridModel* m_model = nullptr;
};
