#include "features/students/presentation/utils/student_grading_layout.h"

#include "core/utils/class_labels.h"
#include "core/utils/json_parse.h"
#include "core/utils/static_text.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr qint64 kOtherOrder = 100000;
constexpr StaticText kOtherTitle = u"Autre";

// Later duplicates of a course id fold into the first: the larger maximum, both evaluation
// lists, the first study domain, proclaimed when either is, the later proclamation values.
template <typename Course>
QList<Course> mergeCourses(const QList<Course>& courses, double Course::*max) {
    QList<Course> out;
    QHash<qint64, qsizetype> at;
    for (const Course& c : courses) {
        const auto found = at.constFind(c.id);
        if (found == at.cend()) {
            at.insert(c.id, out.size());
            out << c;
            continue;
        }
        Course& first = out[*found];
        if (c.*max > first.*max) first.*max = c.*max;
        first.evaluations << c.evaluations;
        if (!first.studyDomain) first.studyDomain = c.studyDomain;
        first.proclaimed = first.proclaimed || c.proclaimed;
        if (c.proclaimedScore) first.proclaimedScore = c.proclaimedScore;
        if (c.proclaimedMax) first.proclaimedMax = c.proclaimedMax;
    }
    return out;
}

template <typename Course>
void collect(const QList<Course>& courses, qint64 slotId, double Course::*max, bool exam,
             const QList<CourseModel>* classCourses, const UntaughtCoursesContext& untaught,
             QList<StudentGradingCourseData>& rows, QHash<qint64, qsizetype>& rowAt) {
    for (const Course& c : courses) {
        const qint64 canonical = untaught.canonicalCourseId(c.id, c.title, classCourses);
        auto found = rowAt.find(canonical);
        if (found == rowAt.end()) {
            found = rowAt.insert(canonical, rows.size());
            StudentGradingCourseData row;
            row.id = canonical;
            row.title = c.title;
            row.studyDomain = c.studyDomain;
            rows << row;
        }
        StudentGradingCourseData& row = rows[*found];
        if (!row.studyDomain) row.studyDomain = c.studyDomain;
        if (untaught.isStudied(c.id, c.title)) (exam ? row.examMaxes : row.periodMaxes).insert(slotId, c.*max);
    }
}

template <typename Course>
Course findOrEmpty(const QList<Course>& courses, const StudentGradingCourseData& row,
                   const QList<CourseModel>* classCourses, const UntaughtCoursesContext& untaught) {
    const QString rowTitle = UntaughtCoursesContext::normalizedCourseTitle(row.title);
    for (const Course& c : courses) {
        if (row.id == untaught.canonicalCourseId(c.id, c.title, classCourses) || row.id == c.id) return c;
        if (UntaughtCoursesContext::normalizedCourseTitle(c.title) == rowTitle) return c;
    }
    Course empty;
    empty.id = row.id;
    empty.title = row.title;
    return empty;
}

}  // namespace

QList<StudentTermEvaluationModel> StudentGradingLayout::preprocessTerms(
    const QList<StudentTermEvaluationModel>& terms) {
    QList<StudentTermEvaluationModel> out = terms;
    for (StudentTermEvaluationModel& term : out) {
        for (StudentPeriodModel& p : term.periods)
            p.courses = mergeCourses(p.courses, &StudentPeriodCourseModel::maxPeriod);
        for (StudentExamModel& e : term.exams) e.courses = mergeCourses(e.courses, &StudentExamCourseModel::maxExam);
    }
    return out;
}

QList<StudentGradingCourseData> StudentGradingLayout::collectCourseData(const QList<StudentTermEvaluationModel>& terms,
                                                                        const UntaughtCoursesContext& untaught) {
    return collectCourseData(terms, nullptr, untaught);
}

QList<StudentGradingCourseData> StudentGradingLayout::collectCourseData(const QList<StudentTermEvaluationModel>& terms,
                                                                        const QList<CourseModel>* classCourses,
                                                                        const UntaughtCoursesContext& untaught) {
    QList<StudentGradingCourseData> rows;
    QHash<qint64, qsizetype> rowAt;
    for (const StudentTermEvaluationModel& term : terms) {
        for (const StudentPeriodModel& p : term.periods)
            collect(p.courses, p.id, &StudentPeriodCourseModel::maxPeriod, false, classCourses, untaught, rows, rowAt);
        for (const StudentExamModel& e : term.exams)
            collect(e.courses, e.id, &StudentExamCourseModel::maxExam, true, classCourses, untaught, rows, rowAt);
    }
    QList<StudentGradingCourseData> out;
    for (StudentGradingCourseData& row : rows) {
        if (!untaught.isStudied(row.id, row.title)) continue;
        row.studied = true;
        out << row;
    }
    return out;
}

QList<StudentGradingDomainGroup> StudentGradingLayout::groupCoursesByStudyDomain(
    const QList<StudentGradingCourseData>& rows, const QList<StudentTermEvaluationModel>& terms) {
    struct Bucket {
        qint64 order = kOtherOrder;
        QString title;
        QList<StudentGradingCourseData> rows;
    };
    QList<Bucket> buckets;
    QHash<QString, qsizetype> at;
    for (const StudentGradingCourseData& row : rows) {
        const bool other = !row.studyDomain || row.studyDomain->id < 1;
        const QString key = other ? QStringLiteral("__other__") : QStringLiteral("sd_%1").arg(row.studyDomain->id);
        auto found = at.find(key);
        if (found == at.end()) {
            Bucket b;
            if (other) {
                b.title = kOtherTitle;
            } else {
                const QString title = row.studyDomain->title;
                b.title = title.trimmed().isEmpty() ? kOtherTitle : title;
                b.order = row.studyDomain->order.value_or(kOtherOrder);
            }
            found = at.insert(key, buckets.size());
            buckets << b;
        }
        buckets[*found].rows << row;
    }
    QList<StudentGradingDomainGroup> groups;
    for (const Bucket& b : buckets)
        groups << StudentGradingDomainGroup{b.title.toUpper(), b.order, groupCoursesByPrimaryMax(b.rows, terms)};
    // "AUTRE" closes the list, whichever bucket it came from.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const StudentGradingDomainGroup& a, const StudentGradingDomainGroup& b) {
                         const bool aOther = a.title == QLatin1String("AUTRE");
                         const bool bOther = b.title == QLatin1String("AUTRE");
                         if (aOther != bOther) return bOther;
                         if (a.order != b.order) return a.order < b.order;
                         return a.title < b.title;
                     });
    return groups;
}

QList<StudentGradingMaxGroup> StudentGradingLayout::groupCoursesByPrimaryMax(
    const QList<StudentGradingCourseData>& rows, const QList<StudentTermEvaluationModel>& terms) {
    QList<double> maxima;
    QList<StudentGradingMaxGroup> groups;
    for (const StudentGradingCourseData& row : rows) {
        const double max = primaryMaxForCourse(row, terms);
        const qsizetype i = maxima.indexOf(max);
        if (i >= 0) {
            groups[i].courses << row;
        } else {
            maxima << max;
            groups << StudentGradingMaxGroup{{row}};
        }
    }
    QList<qsizetype> order(groups.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&maxima](qsizetype a, qsizetype b) { return maxima[a] < maxima[b]; });
    QList<StudentGradingMaxGroup> out;
    for (qsizetype i : order) {
        StudentGradingMaxGroup g = groups[i];
        std::stable_sort(g.courses.begin(), g.courses.end(),
                         [](const StudentGradingCourseData& a, const StudentGradingCourseData& b) {
                             return a.title.toLower() < b.title.toLower();
                         });
        out << g;
    }
    return out;
}

double StudentGradingLayout::primaryMaxForCourse(const StudentGradingCourseData& row,
                                                 const QList<StudentTermEvaluationModel>& terms) {
    for (const StudentTermEvaluationModel& term : terms)
        if (!term.periods.isEmpty()) return row.periodMaxes.value(term.periods.first().id, 0);
    return 0;
}

StudentPeriodCourseModel StudentGradingLayout::findPeriodCourseOrEmpty(const StudentPeriodModel& period,
                                                                       const StudentGradingCourseData& row,
                                                                       const UntaughtCoursesContext& untaught) {
    return findOrEmpty(period.courses, row, nullptr, untaught);
}

StudentPeriodCourseModel StudentGradingLayout::findPeriodCourseOrEmpty(const StudentPeriodModel& period,
                                                                       const StudentGradingCourseData& row,
                                                                       const QList<CourseModel>* classCourses,
                                                                       const UntaughtCoursesContext& untaught) {
    return findOrEmpty(period.courses, row, classCourses, untaught);
}

StudentExamCourseModel StudentGradingLayout::findExamCourseOrEmpty(const StudentExamModel& exam,
                                                                   const StudentGradingCourseData& row,
                                                                   const QList<CourseModel>* classCourses,
                                                                   const UntaughtCoursesContext& untaught) {
    return findOrEmpty(exam.courses, row, classCourses, untaught);
}

StudentExamCourseModel StudentGradingLayout::findExamCourseOrEmpty(const StudentExamModel& exam,
                                                                   const StudentGradingCourseData& row,
                                                                   const UntaughtCoursesContext& untaught) {
    return findOrEmpty(exam.courses, row, nullptr, untaught);
}

QList<StudentGradingCourseData> StudentGradingLayout::studiedGradingCourses(
    const QList<StudentGradingCourseData>& rows) {
    QList<StudentGradingCourseData> out;
    for (const StudentGradingCourseData& row : rows)
        if (row.studied) out << row;
    return out;
}

QList<StudentGradingCourseData> StudentGradingLayout::allRows(const StudentGradingTableData& data) {
    QList<StudentGradingCourseData> out;
    for (const StudentGradingDomainGroup& group : data.groups)
        for (const StudentGradingMaxGroup& max : group.maxGroups) out << max.courses;
    return out;
}

StudentGradingTableData StudentGradingLayout::buildTableData(const QList<StudentTermEvaluationModel>& terms) {
    QList<StudentTermEvaluationModel> prepared = preprocessTerms(terms);
    const QList<StudentGradingCourseData> rows = collectCourseData(prepared);
    QList<StudentGradingDomainGroup> groups = groupCoursesByStudyDomain(rows, prepared);
    return tableData(std::move(groups), std::nullopt, std::move(prepared), UntaughtCoursesContext::empty());
}

StudentGradingTableData StudentGradingLayout::buildTableDataWithFallback(
    const QList<StudentTermEvaluationModel>& terms, const QHash<qint64, StudentEvaluationCourseMeta>& fallback,
    const std::optional<QList<CourseModel>>& classCourses, const UntaughtCoursesContext& untaught) {
    QList<StudentTermEvaluationModel> prepared = preprocessTerms(terms);
    const QList<CourseModel>* courses = classCourses ? &*classCourses : nullptr;
    QList<StudentGradingCourseData> rows = collectCourseData(prepared, courses, untaught);
    applyStudyDomainFallback(rows, fallback);
    QList<StudentGradingDomainGroup> groups = groupCoursesByStudyDomain(rows, prepared);
    return tableData(std::move(groups), classCourses, std::move(prepared), untaught);
}

void StudentGradingLayout::applyStudyDomainFallback(QList<StudentGradingCourseData>& rows,
                                                    const QHash<qint64, StudentEvaluationCourseMeta>& fallback) {
    if (fallback.isEmpty()) return;
    for (StudentGradingCourseData& row : rows) {
        if (row.studyDomain) continue;
        const auto found = fallback.constFind(row.id);
        if (found != fallback.cend()) row.studyDomain = *found;
    }
}

double StudentGradingLayout::courseMaxForTerm(const StudentGradingCourseData& row,
                                              const QList<CourseModel>* classCourses,
                                              const StudentTermEvaluationModel& term,
                                              const UntaughtCoursesContext& untaught) {
    double sum = 0;
    for (const StudentPeriodModel& p : term.periods)
        sum += findPeriodCourseOrEmpty(p, row, classCourses, untaught).maxPeriod;
    for (const StudentExamModel& e : term.exams) sum += findExamCourseOrEmpty(e, row, classCourses, untaught).maxExam;
    return sum;
}

bool StudentGradingLayout::isTermFullyProclaimed(const StudentTermEvaluationModel& term, bool usesProclamations) {
    if (!usesProclamations) return true;
    if (term.periods.isEmpty() && term.exams.isEmpty()) return false;
    for (const StudentPeriodModel& p : term.periods)
        if (p.isProclaimed != true) return false;
    for (const StudentExamModel& e : term.exams)
        if (e.isProclaimed != true) return false;
    return true;
}

bool StudentGradingLayout::areAllTermsFullyProclaimed(const QList<StudentTermEvaluationModel>& terms,
                                                      bool usesProclamations) {
    if (!usesProclamations) return true;
    if (terms.isEmpty()) return false;
    for (const StudentTermEvaluationModel& term : terms)
        if (!isTermFullyProclaimed(term, usesProclamations)) return false;
    return true;
}

QString StudentGradingLayout::formatOptionalScore(std::optional<double> value) {
    return value ? formatGradingNumber(*value) : QStringLiteral("-");
}

bool StudentGradingLayout::isFailingScore(std::optional<double> score, double max) {
    return score && max > 0 && *score / max * 100 < 50;
}

QString StudentGradingLayout::schoolYearLabel(const StudentEvaluationsResponseModel& response) {
    if (!response.schoolYear) return {};
    const SchoolYearModel& year = *response.schoolYear;
    if (!year.title.isEmpty()) return year.title;
    return QStringLiteral("%1 - %2").arg(year.startDate.date().year()).arg(year.endDate.date().year());
}

QString StudentGradingLayout::classLabel(const StudentEvaluationsResponseModel& response) {
    if (!response.classRoom) return {};
    const JsonObject& room = *response.classRoom;
    auto titleOf = [&room](const char* key) {
        const JsonObject* nested = nullptr;
        if (const auto it = room.find(key); it != room.end()) nested = it->value().if_object();
        return nested ? JsonParse::asText(*nested, "title").value_or(QString()) : QString();
    };
    return ClassLabels::compose(titleOf("level"), titleOf("option"), JsonParse::asText(room, "title").value_or(QString()));
}

bool StudentGradingDomainGroup::isEmpty() const {
    for (const StudentGradingMaxGroup& group : maxGroups)
        if (!group.courses.isEmpty()) return false;
    return true;
}

StudentGradingTableData StudentGradingLayout::tableData(QList<StudentGradingDomainGroup> groups,
                                                        std::optional<QList<CourseModel>> classCourses,
                                                        QList<StudentTermEvaluationModel> terms,
                                                        const UntaughtCoursesContext& untaught) {
    return StudentGradingTableData{std::move(terms), std::move(groups), untaught, std::move(classCourses)};
}

QString StudentGradingLayout::formatGradingNumber(double value) {
    if (value == 0) return QStringLiteral("-");
    const std::optional<qint64> whole = JsonParse::truncate(value);
    if (!whole || double(*whole) != value) return QString::number(value, 'f', 1);
    return QString::number(*whole);
}
