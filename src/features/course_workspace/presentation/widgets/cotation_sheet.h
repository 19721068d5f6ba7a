// One sub-tab of "Cotation Période" or "Cotation Examen": the heading of the period (or exam)
// with its save and print buttons, then the grade table of its evaluations, or the state that
// says why there is none. Saving walks the checks and confirmations and sends one bulk request.
//
// Children: "cotationHeading", "cotationDates", "cotationSaveButton", "cotationPrintButton",
// "cotationScoresError" with "cotationScoresRetry", "cotationConflicts" with "cotationConflictsChoose",
// "cotationNoStudents", "cotationNoEvaluations" with "cotationGoToEvaluations", "cotationGrid" (made
// when the sheet is first shown). A cell in conflict opens "scoreConflictDialog".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/course_workspace/domain/course_workspace_rules.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

#include <optional>

class BusyButtonRing;
class QShowEvent;
class CourseWorkspaceState;
class ScoreGridModel;

struct CotationSheetSpec {
    qint64 tabKey = 0;
    qint64 max = 0;
    QString title;                     // "P1 — Max: 20"
    QString dates;                     // second line, may be empty
    std::optional<QString> maxApiId;   // the max period (or exam) the grading sheet is asked for
    bool operator==(const CotationSheetSpec&) const = default;
};

class CotationSheet : public QWidget {
    Q_OBJECT
public:
    CotationSheet(CourseWorkspaceState* state, bool isExam, QWidget* parent = nullptr);

    void setSpec(CotationSheetSpec spec);
    void refresh();
    ScoreGridModel* model() const { return m_model; }
    // The grade table, made now if the sheet was never shown.
    QTableView* grid();

    QCoro::Task<> confirmAndSaveAllScores();
    QCoro::Task<> printGradingSheet();
    // The choice for a mark another person saved since it was typed: keep mine or take theirs.
    QCoro::Task<> resolveConflict(QString key);
    // This sheet's cells in conflict, in grid order.
    QStringList conflictKeys() const;

signals:
    void goToTab(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ensureGrid();
    void onClosedCell(const QModelIndex& index);
    QCoro::Task<bool> showGradeConfirmDialog(QString message, QString title, QString confirmLabel);
    QList<WorkspaceEvaluationRow> evaluationRows() const;
    bool scoresFailed() const;

    QPointer<CourseWorkspaceState> m_state;
    bool m_isExam;
    CotationSheetSpec m_spec;
    QLabel* m_heading;
    QLabel* m_dates;
    QToolButton* m_save;
    BusyButtonRing* m_saveRing;
    QToolButton* m_print;
    QWidget* m_scoresError;
    QLabel* m_scoresErrorText;
    QWidget* m_conflicts;
    QLabel* m_conflictsText;
    QStackedWidget* m_stack;
    QWidget* m_gridPage;
    QTableView* m_grid = nullptr;  // see ensureGrid
    ScoreGridModel* m_model;
};
