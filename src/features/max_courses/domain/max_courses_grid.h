// The maximum-points grid of one level and option, as data: the answer of the context request
// turned into rows and columns (periods and exams merged from every place the answer names them,
// each once), the columns grouped by term, and a fast, tolerant lookup of the saved maximum of a
// course for a column (records name courses and columns by number, UUID, text or nested record).
#pragma once

#include "features/academic/data/models/exam_model.h"
#include "features/academic/data/models/max_exam_model.h"
#include "features/academic/data/models/max_period_model.h"
#include "features/academic/data/models/period_model.h"
#include "features/academic/data/models/school_year_model.h"
#include "features/academic/data/models/study_domain_model.h"
#include "features/courses/data/models/course_model.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct MaxCoursesContextModel;

struct MaxCoursesLoadedState {
    QList<CourseModel> courses;
    QList<ExamModel> exams;
    QList<MaxExamModel> maxExams;
    QList<MaxPeriodModel> maxPeriods;
    QList<PeriodModel> periods;
    std::optional<SchoolYearModel> schoolYear;
    QList<StudyDomainModel> studyDomains;
};

enum class MaxColumnType { period, exam };

struct MaxCoursesColumn {
    MaxColumnType type = MaxColumnType::period;
    qint64 id = 0;
    QString routeId;  // uuid, else id as text
    QString apiRef;   // what the wire names it by: apiUuid, else routeId
    QString title;
    std::optional<QString> startDate;
    std::optional<QString> endDate;

    QString typeName() const { return type == MaxColumnType::period ? QStringLiteral("period") : QStringLiteral("exam"); }
    bool operator==(const MaxCoursesColumn&) const = default;
};

namespace MaxCoursesGrid {

MaxCoursesLoadedState buildLoadedState(const MaxCoursesContextModel& context);

// "id:<n>" when n > 0, then "ref:<text>" for ref, first, second, third (non-empty, each once).
QStringList entityLookupKeys(const std::optional<QString>& first, qint64 id,
                             const std::optional<QString>& second = std::nullopt,
                             const std::optional<QString>& third = std::nullopt,
                             const std::optional<QString>& ref = std::nullopt);
QStringList courseLookupKeys(const CourseModel& course);
QStringList periodLookupKeys(const PeriodModel& period);
QStringList examLookupKeys(const ExamModel& exam);

QString examDedupKey(const std::optional<QString>& title, const std::optional<QString>& abbreviation,
                     const std::optional<QString>& startDate, const std::optional<QString>& endDate);
QList<PeriodModel> dedupePeriodsFinal(const QList<PeriodModel>& periods);
QList<ExamModel> dedupeExamsFinal(const QList<ExamModel>& exams);

// Term groups in order of the term's start date (the nested term's, else the earliest of its
// periods and exams; undated terms last, then by key); in each, its periods then its exams.
QList<MaxCoursesColumn> buildTableColumns(const QList<PeriodModel>& periods, const QList<ExamModel>& exams);
std::optional<MaxCoursesColumn> firstPeriodColumn(const QList<MaxCoursesColumn>& columns);

// "<course id>_<period|exam>_<column id>".
QString cellKey(qint64 courseId, MaxColumnType type, qint64 columnId);
QString cellKey(qint64 courseId, const MaxCoursesColumn& column);

// An optional sign and decimal digits that fit a 32-bit integer; anything else is none.
std::optional<qint64> parseWholeNumber(const QString& text);

}  // namespace MaxCoursesGrid

// The saved records of one grid by lookup key pairs, and each course's total; rebuilt once per
// applied grid so that drawing a cell never scans the record lists.
class MaxCoursesIndex {
public:
    void rebuild(const QList<MaxPeriodModel>& maxPeriods, const QList<MaxExamModel>& maxExams,
                 const QList<CourseModel>& courses, const QList<PeriodModel>& periods, const QList<ExamModel>& exams);
    void clear();

    const MaxPeriodModel* maxPeriod(const CourseModel& course, const PeriodModel& period) const;
    const MaxExamModel* maxExam(const CourseModel& course, const ExamModel& exam) const;
    double courseTotal(qint64 courseId) const { return m_totals.value(courseId, 0.0); }

private:
    struct Sides {
        QStringList course;
        QStringList column;
        qint64 nestedCourseId = 0;
        QString nestedCourseKey;
        qint64 nestedColumnId = 0;
        QString nestedColumnRoute;
    };
    // The saved records of one kind of column (periods or exams), found by the same rule.
    template <typename Max>
    struct Saved {
        QList<Max> records;  // shared with the grid's lists, not copied
        QList<Sides> sides;
        QHash<QString, int> index;  // "<course key>|<column key>" -> record position

        void rebuild(const QList<Max>& saved);
        void clear();
        template <typename Column>
        const Max* find(const CourseModel& course, const Column& column) const;
    };
    Saved<MaxPeriodModel> m_periods;
    Saved<MaxExamModel> m_exams;
    QHash<qint64, double> m_totals;
};
