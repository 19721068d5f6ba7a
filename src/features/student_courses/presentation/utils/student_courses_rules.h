// What the student's courses tab shows, computed from what its load gathered: the period and exam
// columns of the degree, the bands by study domain and sub-domain, each course's maxima, weekly
// hours and teacher, and the rules the load uses to match courses, domains, maxima and holders.
#pragma once

#include "features/academic/data/models/exam_model.h"
#include "features/academic/data/models/max_exam_model.h"
#include "features/academic/data/models/max_period_model.h"
#include "features/academic/data/models/period_model.h"
#include "features/academic/data/models/school_year_model.h"
#include "features/academic/data/models/study_domain_model.h"
#include "features/academic/data/models/study_sub_domain_model.h"
#include "features/academic/data/models/term_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_holder_model.h"
#include "features/courses/data/models/course_model.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

struct StudentEvaluationsResponseModel;
struct CourseStudyHoursModel;

// Everything one load of the tab gathers.
struct StudentCoursesData {
    std::optional<ClassRoomModel> classRoom;
    std::optional<SchoolYearModel> schoolYear;
    QList<CourseModel> courses;
    QList<StudyDomainModel> studyDomains;
    QList<StudySubDomainModel> studySubDomains;
    QSet<qint64> untaughtCourseIds;
    QList<PeriodModel> periods;  // each with the id of its term
    QList<ExamModel> exams;
    QList<TermModel> terms;
    QHash<qint64, QList<MaxPeriodModel>> maxPeriodsByCourse;  // kept to the school year
    QHash<qint64, QList<MaxExamModel>> maxExamsByCourse;
    QList<CourseHolderModel> courseHolders;
    QHash<qint64, double> studyHoursOverrides;
    double hoursPerMaxTen = 1.0;
};

// One period or exam column of the table.
struct StudentCourseMaxColumn {
    enum class Type { period, exam };
    Type type = Type::period;
    std::optional<PeriodModel> period;
    std::optional<ExamModel> exam;
    QString title;      // the header's label
    QString fullTitle;  // its tooltip
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    qint64 sortId = 0;
};

struct StudentCourseSubDomainGroup {
    QString title;  // upper case; empty for a band without banner
    qint64 order = 0;
    QList<CourseModel> courses;
};

struct StudentCourseDomainGroup {
    QString title;  // upper case
    qint64 order = 0;
    QList<CourseModel> courses;
};

namespace StudentCoursesRules {

// --- loading ---

// The year's uuid, else its route id; none for no year or an empty text.
std::optional<QString> schoolYearRouteId(const std::optional<SchoolYearModel>& year);
bool matchesSchoolYear(const std::optional<QString>& rawYearId, const std::optional<SchoolYearModel>& nestedYear,
                       const std::optional<QString>& targetYearId);

struct PeriodsExamsTerms {
    QList<PeriodModel> periods;
    QList<ExamModel> exams;
    QList<TermModel> terms;
};
PeriodsExamsTerms extractPeriodsExamsFromEvaluations(const StudentEvaluationsResponseModel& payload);

std::optional<StudyDomainModel> resolveCourseStudyDomain(const CourseModel& course,
                                                         const QList<StudyDomainModel>& domains);
std::optional<StudySubDomainModel> resolveCourseStudySubDomain(const CourseModel& course,
                                                               const QList<StudySubDomainModel>& subDomains);
QList<CourseModel> enrichCoursesStudyDomains(const QList<CourseModel>& courses, const QList<StudyDomainModel>& domains,
                                             const QList<StudySubDomainModel>& subDomains);

struct MaxMaps {
    QHash<qint64, QList<MaxPeriodModel>> periods;
    QHash<qint64, QList<MaxExamModel>> exams;
};
MaxMaps buildMaxMapsFromCourses(const QList<CourseModel>& courses, const std::optional<SchoolYearModel>& year);

// The class's level and option ids as the study-domain routes take them; none without a level
// or an option record.
std::optional<QString> classLevelId(const ClassRoomModel& classRoom);
std::optional<QString> classOptionId(const ClassRoomModel& classRoom);
// The degree school's id for the holder and hours routes; empty when none is known.
QString degreeSchoolIdFor(const ClassRoomModel& classRoom, const StudentEvaluationsResponseModel& payload);
// The degree's id for the weekly-hours scale; empty when none is known.
QString degreeIdFor(const ClassRoomModel& classRoom, const StudentEvaluationsResponseModel& payload);
std::optional<CourseModel> matchCourseForHours(const QList<CourseModel>& courses, const CourseStudyHoursModel& entry);

// --- table ---

QList<StudentCourseMaxColumn> buildMaxColumns(const StudentCoursesData& data);
std::optional<QDateTime> parseDate(const std::optional<QString>& text);
bool compareByStartEndDate(const StudentCourseMaxColumn& a, const StudentCourseMaxColumn& b);  // a before b

QList<MaxPeriodModel> maxPeriodsFor(const StudentCoursesData& data, const CourseModel& course);
QList<MaxExamModel> maxExamsFor(const StudentCoursesData& data, const CourseModel& course);
double firstPeriodMax(const StudentCoursesData& data, const CourseModel& course,
                      const QList<StudentCourseMaxColumn>& columns);
// The course's maximum for one column; none when it has none.
std::optional<qint64> maxFor(const StudentCoursesData& data, const CourseModel& course,
                             const StudentCourseMaxColumn& column);
void sortByFirstPeriod(const StudentCoursesData& data, QList<CourseModel>& courses,
                       const QList<StudentCourseMaxColumn>& columns);

QList<StudentCourseDomainGroup> groupCoursesByStudyDomain(const StudentCoursesData& data,
                                                          const QList<StudentCourseMaxColumn>& columns);
QList<StudentCourseSubDomainGroup> groupCoursesByStudySubDomain(const StudentCoursesData& data,
                                                                const QList<CourseModel>& courses,
                                                                const QList<StudentCourseMaxColumn>& columns);

bool isCourseStudied(const StudentCoursesData& data, const CourseModel& course);
double hoursFor(const StudentCoursesData& data, const CourseModel& course,
                const QList<StudentCourseMaxColumn>& columns);
QSet<QString> courseMatchKeys(const CourseModel& course);
std::optional<CourseHolderModel> holderFor(const StudentCoursesData& data, const CourseModel& course);
// The teacher's name, else "—".
QString profNameFor(const StudentCoursesData& data, const CourseModel& course);

}  // namespace StudentCoursesRules
