// A signed-in student's own grades: all evaluations (proclaimed or not), one term or all terms
// chosen above the table, live totals per period, exam, term and year.
#pragma once

#include "features/students/data/models/student_evaluations_response_model.h"

#include "core/state/load_state.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <optional>

class StudentGradingGridView;
class StudentGradingStates;

class StudentGradingSheetPage : public QWidget {
    Q_OBJECT
public:
    explicit StudentGradingSheetPage(QWidget* parent = nullptr);

    bool isLoading() const { return m_load.loading; }
    std::optional<QString> error() const { return m_load.error; }
    // The term shown; none: all terms.
    const std::optional<StudentTermEvaluationModel>& selectedTerm() const { return m_selectedTerm; }
    StudentGradingGridView* gridView() const { return m_grid; }

    QCoro::Task<> loadInitialData();

private:
    void refresh();
    void rebuildTermFilter();

    std::optional<StudentEvaluationsResponseModel> m_response;
    std::optional<StudentTermEvaluationModel> m_selectedTerm;
    LoadState m_load;

    StudentGradingStates* m_states;
    QComboBox* m_termFilter;
    StudentGradingGridView* m_grid;
};
