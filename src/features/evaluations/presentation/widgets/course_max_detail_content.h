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

#include "core/utils/qt_fwd.h"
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
    bool isLoading() const { return m_periods.loading || m_exams.loading; }
    const QList<MaxPeriodModel>& maxPeriods() const { return m_periods.rows; }
    const QList<MaxExamModel>& maxExams() const { return m_exams.rows; }

private:
    QCoro::Task<> bootstrap();
    QCoro::Task<> loadCurrentSchoolYear();
    // The maxima of one kind; a newer load of that kind makes an older answer stale.
    template <class Record>
    struct Maxima {
        QList<Record> rows;
        bool loading = false;
        std::optional<QString> error;
        int loads = 0;
    };
    template <class Remote>
    QCoro::Task<> loadMaxima(Maxima<typename Remote::Record> CourseMaxDetailContent::*maxima, QString logName);
    void refresh();

    CourseModel m_course;
    std::function<void()> m_onBack;
    Maxima<MaxPeriodModel> m_periods;
    Maxima<MaxExamModel> m_exams;
    std::optional<SchoolYearModel> m_schoolYear;

    QTabWidget* m_tabs;
    QStackedWidget* m_stack;
    QLabel* m_errorText;
    QTableWidget* m_table;
};
