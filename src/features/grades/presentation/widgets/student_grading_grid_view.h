// The grade grid on screen: one table view over the computed grid, fixed column widths, domain
// banners spanning the table, and the colours of each cell role in the current theme.
#pragma once

#include "features/grades/domain/student_grading_grid.h"

#include <QTableView>

class StudentGradingGridView : public QTableView {
    Q_OBJECT
public:
    struct Widths {
        int number = 50;
        int title = 220;
        int score = 56;  // every period, exam, term and grand-total column
    };

    explicit StudentGradingGridView(QWidget* parent = nullptr);

    void setGrid(StudentGradingGrid grid, Widths widths);
    const StudentGradingGrid& grid() const;
    // The displayed text of a cell (tests and checks compare it with the PDF).
    QString cellText(int row, int column) const;
    // The table's width: the sum of the fixed column widths.
    int gridWidth() const;

private:
    void fitHeaderWords();

    class Model;
    Model* m_model;
    Widths m_widths;
};
