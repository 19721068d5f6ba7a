// The "Évaluations" tab of the course workspace: the course's evaluations for the class worked on,
// periodic ones then exam ones, with a period filter and an exam filter (one at a time); a user who
// may grade adds, edits (a tap on a card or "Modifier") and deletes them; everyone prints a
// statement as an A4 sheet built here and shown in the PDF preview.
//
// The workspace feeds it:
//     tab->setContext(context);                                  // course, section, year, classes
//     tab->setEvaluations(periodEvals, examEvals, loading, error);
//     tab->setMaxPoints(maxPeriods, maxExams);
//     tab->setDegreePeriodsAndExams(allPeriods, allExams);
//     tab->setCanGrade(canGradeCourse);
// and listens to evaluationsChanged() (reload the evaluations: after a create, an update, a delete,
// or "Réessayer") and classRoomChosen() (the class picked in the evaluation dialog).
//
// Children: "evaluationsAddButton", "evaluationsPeriodFilter", "evaluationsExamFilter",
// "evaluationsLoading", "evaluationsError", "evaluationsRetry", "evaluationsEmpty",
// "periodEvaluationsCaption", "examEvaluationsCaption", one "evaluationCard" per evaluation with
// "evaluationCardTitle", "evaluationCardMax", "evaluationCardPeriod", "evaluationCardStatement" and
// "evaluationCardMenu" (actions "Imprimer", "Modifier", "Supprimer").
#pragma once

#include "features/course_workspace_tabs/domain/course_workspace_context.h"

#include "features/academic/data/models/exam_model.h"
#include "features/academic/data/models/max_exam_model.h"
#include "features/academic/data/models/max_period_model.h"
#include "features/academic/data/models/period_model.h"
#include "features/evaluations/data/models/exam_evaluation_model.h"
#include "features/evaluations/data/models/period_evaluation_model.h"

#include "core/network/api_client.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <optional>

class EvaluationsTab : public QWidget {
    Q_OBJECT
public:
    explicit EvaluationsTab(ApiClient api = ApiClient(), QWidget* parent = nullptr);

    void setContext(const CourseWorkspaceContext& context);
    void setEvaluations(QList<PeriodEvaluationModel> periodEvaluations, QList<ExamEvaluationModel> examEvaluations,
                        bool loading, std::optional<QString> error);
    void setMaxPoints(QList<MaxPeriodModel> maxPeriods, QList<MaxExamModel> maxExams);
    void setDegreePeriodsAndExams(QList<PeriodModel> allPeriods, QList<ExamModel> allExams);
    void setCanGrade(bool canGrade);

    std::optional<qint64> filterPeriodId() const { return m_filterPeriodId; }
    std::optional<qint64> filterExamId() const { return m_filterExamId; }

    // Opens the evaluation dialog: a new evaluation without arguments, else that one.
    QCoro::Task<> showEvaluationFormDialog(std::optional<PeriodEvaluationModel> periodEval = std::nullopt,
                                           std::optional<ExamEvaluationModel> examEval = std::nullopt);
    QCoro::Task<> deleteEvaluation(QString reference, bool isExam);
    // Builds the statement sheet of one evaluation and shows it; ends when the preview is closed.
    QCoro::Task<> printEvaluationQuestion(std::optional<QString> createdAt, bool isExam, QString periodOrExamTitle,
                                          QString statement, double max, QString title);

    // The statements' lists as the filters leave them.
    QList<PeriodEvaluationModel> filteredPeriodEvaluations() const;
    QList<ExamEvaluationModel> filteredExamEvaluations() const;

signals:
    void evaluationsChanged();
    void classRoomChosen(const ClassRoomModel& classRoom);

private:
    void refresh();
    void refreshFilters();
    void rebuildList();
    QWidget* buildCard(const PeriodEvaluationModel* periodEval, const ExamEvaluationModel* examEval);
    QCoro::Task<> confirmDelete(QString reference, bool isExam, QString title);

    ApiClient m_api;
    CourseWorkspaceContext m_context;
    QList<PeriodEvaluationModel> m_periodEvaluations;
    QList<ExamEvaluationModel> m_examEvaluations;
    bool m_loading = false;
    std::optional<QString> m_error;
    QList<MaxPeriodModel> m_maxPeriods;
    QList<MaxExamModel> m_maxExams;
    QList<PeriodModel> m_allPeriods;
    QList<ExamModel> m_allExams;
    bool m_canGrade = false;
    std::optional<qint64> m_filterPeriodId;
    std::optional<qint64> m_filterExamId;

    QPushButton* m_add;
    QWidget* m_filters;
    QComboBox* m_periodFilter;
    QComboBox* m_examFilter;
    QStackedWidget* m_body;
    QLabel* m_errorText;
    QWidget* m_listPage;
    QVBoxLayout* m_list;
};
