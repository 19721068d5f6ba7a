// The detail of one catalogue course: a header with a back control, the course's title and
// context (section · level · option), and its tabs: "Pondération" shows the maximum points of the
// course for each period and exam of the current school year, read-only. The course workspace's
// tabs (course plan, contents, exercises, AI tutor) join through registerTab once that feature
// registers them.
//
// Children: "courseDetailBack", "courseDetailTitle", "courseDetailContext", "courseDetailTabs",
// "weightingLoading", "weightingError" with "weightingErrorText" and "weightingRetryButton",
// "weightingEmpty", "weightingTable".
#pragma once

#include "features/academic/data/models/max_exam_model.h"
#include "features/academic/data/models/max_period_model.h"
#include "features/academic/data/models/school_year_model.h"
#include "features/courses/data/models/course_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QStackedWidget;
class QTableWidget;
class QTabWidget;

// One cell of the weighting table: a period's or an exam's maximum.
struct CourseWeightingEntry {
    QString title;
    std::optional<QString> startDate;
    qint64 max = 0;
    bool operator==(const CourseWeightingEntry&) const = default;
};

class CourseMaxDetailContent : public QWidget {
    Q_OBJECT
public:
    CourseMaxDetailContent(CourseModel course, std::function<void()> onBack, QWidget* parent = nullptr);
    ~CourseMaxDetailContent() override;

    using TabFactory = std::function<QWidget*(const CourseModel& course)>;
    // A tab another feature adds after "Pondération", in registration order.
    static void registerTab(const QString& title, TabFactory factory);
    static void clearRegisteredTabs();

    // "Section · Niveau · Option", blank parts left out.
    static QString courseContextLabel(const CourseModel& course);
    // Periods then exams, ordered by start date (undated last, ties kept in that order).
    static QList<CourseWeightingEntry> weightingEntries(const QList<MaxPeriodModel>& periods,
                                                        const QList<MaxExamModel>& exams);

    QCoro::Task<> reloadMaxima();
    bool isLoading() const { return m_periodsLoading || m_examsLoading; }
    const QList<MaxPeriodModel>& maxPeriods() const { return m_maxPeriods; }
    const QList<MaxExamModel>& maxExams() const { return m_maxExams; }

private:
    QCoro::Task<> bootstrap();
    QCoro::Task<> loadCurrentSchoolYear();
    QCoro::Task<> loadMaxPeriods();
    QCoro::Task<> loadMaxExams();
    void refresh();

    CourseModel m_course;
    std::function<void()> m_onBack;
    QList<MaxPeriodModel> m_maxPeriods;
    QList<MaxExamModel> m_maxExams;
    bool m_periodsLoading = false;
    bool m_examsLoading = false;
    std::optional<QString> m_periodsError;
    std::optional<QString> m_examsError;
    std::optional<SchoolYearModel> m_schoolYear;
    int m_periodLoads = 0;
    int m_examLoads = 0;

    QTabWidget* m_tabs;
    QStackedWidget* m_stack;
    QLabel* m_errorText;
    QTableWidget* m_table;
};
