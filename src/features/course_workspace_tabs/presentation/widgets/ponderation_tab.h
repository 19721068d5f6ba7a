// The "Pondération" tab of the course workspace, read-only: the course's maximum points for every
// period and exam of its degree in calendar order, with the totals of the period and exam maxima.
//
// The workspace feeds it:
//     tab->setContext(context);                                   // the course shown
//     tab->setMaxPoints(maxPeriods, maxExams, loadingMaxPeriods, loadingMaxExams);
//     tab->setDegreePeriodsAndExams(allPeriods, allExams);
//
// Children: "ponderationLoading", "ponderationSummary" with "ponderationPeriodTotal" and
// "ponderationExamTotal", "ponderationTable" (QTableView: header "COURS" then the columns' titles,
// one row: the course's title then each maximum or "-"), "ponderationEmpty".
#pragma once

#include "features/course_workspace_tabs/domain/course_workspace_context.h"

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/exam_model.h"
#include "features/academic/data/models/max_exam_model.h"
#include "features/academic/data/models/max_period_model.h"
#include "features/academic/data/models/period_model.h"

#include <QWidget>

class PonderationTab : public QWidget {
    Q_OBJECT
public:
    struct Column {
        bool isExam = false;
        qint64 id = 0;
        QString title;
        std::optional<QString> startDate;
        bool operator==(const Column&) const = default;
    };

    explicit PonderationTab(QWidget* parent = nullptr);

    void setContext(const CourseWorkspaceContext& context);
    void setMaxPoints(QList<MaxPeriodModel> maxPeriods, QList<MaxExamModel> maxExams, bool loadingMaxPeriods,
                      bool loadingMaxExams);
    void setDegreePeriodsAndExams(QList<PeriodModel> allPeriods, QList<ExamModel> allExams);

    // Periods then exams, ordered by start date; undated ones after every dated one.
    static QList<Column> columns(const QList<PeriodModel>& periods, const QList<ExamModel>& exams);

private:
    void refresh();

    CourseWorkspaceContext m_context;
    QList<MaxPeriodModel> m_maxPeriods;
    QList<MaxExamModel> m_maxExams;
    bool m_loading = false;
    QList<PeriodModel> m_allPeriods;
    QList<ExamModel> m_allExams;

    QWidget* m_loadingView;
    QWidget* m_summary;
    QLabel* m_periodTotal;
    QLabel* m_examTotal;
    QTableView* m_table;
    QStandardItemModel* m_model;
    QWidget* m_empty;
};
