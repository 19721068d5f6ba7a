// The faces a grades view moves between: a spinner while it loads, the error with "Réessayer",
// the view's data (what the view puts on top, then the grid or "Aucun cours disponible"), and
// "📊" over "Aucune cotation disponible" when the student has no term.
//
// Children, after the prefix given: "<prefix>ErrorText", "<prefix>RetryButton",
// "<prefix>NoCourses", "<prefix>EmptyIcon", "<prefix>EmptyText".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/grades/presentation/widgets/student_grading_grid_view.h"

#include <QStackedWidget>
#include <QString>

#include <functional>
#include <optional>

class LoadingIndicator;

class StudentGradingStates : public QStackedWidget {
public:
    StudentGradingStates(QString prefix, std::function<void()> onRetry, QWidget* parent);

    LoadingIndicator* spinner() const { return m_spinner; }
    // The data face; the view lays out its column and ends it with addGrid().
    QWidget* dataPage() const { return m_data; }
    // "Aucun cours disponible" and the grid, each stretched, under what the column holds.
    StudentGradingGridView* addGrid(QVBoxLayout* dataColumn);

    // Shows the spinner, the error or the empty face when one applies; false leaves the data
    // face to the caller (showGrid() or showData()).
    bool showState(bool loading, const std::optional<QString>& error, bool empty);
    // The grid, or "Aucun cours disponible" when it has no course, on the data face.
    void showGrid(StudentGradingGrid grid, const StudentGradingGridView::Widths& widths);
    void showData();

    // A centred, wrapped plain-text label, as the grades views write their notices.
    static QLabel* centredLabel(const QString& text, QWidget* parent, const QString& name);

private:
    QString m_prefix;
    LoadingIndicator* m_spinner;
    QLabel* m_errorText;
    QWidget* m_data;
    QLabel* m_noCourses = nullptr;
    StudentGradingGridView* m_grid = nullptr;
};
