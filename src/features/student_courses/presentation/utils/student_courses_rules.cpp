/*
 * Turns the loaded data into the student's course table through functions that keep no state:
 * everything comes in as arguments and goes out as values. The first half serves the loader,
 * choosing the ids to put in requests and preparing the courses' domains and maxima. The second
 * half builds the columns, groups and sorts the courses with them, then finds each course's
 * maximum, hours and teacher. The columns must exist before the grouping and the hours, since both
 * use the first period column. Records are matched by numeric id or by textual reference, because
 * the API may name the same one either way.
 */
#include "features/student_courses/presentation/utils/student_courses_rules.h"

#include "features/academic/data/models/degree_model.h"
#include "features/academic/domain/max_points_choice.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/students/data/models/student_evaluations_response_model.h"
#include "features/timetable_rules/data/models/course_study_hours_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/static_text.h"

#include <algorithm>
#include <map>
#include <type_traits>

namespace StudentCoursesRules {
namespace {

// Group key shared by the courses that have neither a domain record nor a domain id.
constexpr StaticText kOtherKey = u"__other__";
// Stands in for a missing domain order, so such domains sort after those with a lower order.
constexpr qint64 kNoOrder = 9999;
// Goes with the "AUTRE" group, which is appended after the sort; its last place comes from that,
// not from this number.
constexpr qint64 kOtherSubDomainOrder = 100000;

bool blank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

// Tests for emptiness alone: a text made of spaces is returned as it is, unlike with blank().
QString nonEmptyOr(const std::optional<QString>& text, const QString& fallback) {
    return text && !text->isEmpty() ? *text : fallback;
}

// A course's ids as the API names it: apiUuid, else uuid, else the id in decimal.
QString courseApiRef(const CourseModel& c) {
    if (const auto u = c.apiUuid(); u && !u->isEmpty()) return *u;
    return nonEmptyOr(c.uuid, QString::number(c.id));
}

// Passes over apiUuid(), so it can differ from courseApiRef() for the same course. The matching
// functions try both spellings.
QString courseUuidOrId(const CourseModel& c) { return nonEmptyOr(c.uuid, QString::number(c.id)); }

// A missing map and a missing value both become an empty string, which the callers test with
// isEmpty() before going to the next source.
QString textOfMapKey(const std::optional<JsonObject>& map, std::string_view key) {
    if (!map) return {};
    return JsonParse::asText(*map, key).value_or(QString());
}

// Reads one course's raw maxima entry by entry. With `filterByYear` false, `target` is not looked
// at and entries of all years are kept. A course without the list gives an empty result.
template <class Max>
QList<Max> readMaxima(const std::optional<QList<JsonObject>>& raw, const std::optional<QString>& target,
                      bool filterByYear) {
    QList<Max> out;
    if (!raw) return out;
    for (const JsonObject& entry : *raw) {
        try {
            Max max = Max::fromJson(entry);
            if (filterByYear) {
                // The year is taken from the raw JSON as well as from the parsed model, because an
                // entry may carry the id, the nested year or both.
                std::optional<QString> rawYear = JsonParse::asText(entry, "school_year_id");
                if (!matchesSchoolYear(rawYear, max.schoolYear, target)) continue;
            }
            out.append(std::move(max));
        } catch (const std::exception&) {
            // a malformed maximum is left out; the course's other maxima still show
        }
    }
    // Runs after the year filter, so an entry from another year has no part in the choice.
    return MaxPointsChoice::onePerTarget(out);
}

// Short column heading: the abbreviation, else the title, else the letter with the id, so an exam
// with id 12 and no texts becomes "E12". Texts made of spaces count as missing.
QString abbrevLabel(const std::optional<QString>& abbreviation, const std::optional<QString>& title,
                    const QString& letter, qint64 id) {
    if (abbreviation && !abbreviation->trimmed().isEmpty()) return abbreviation->trimmed();
    if (title && !title->trimmed().isEmpty()) return title->trimmed();
    return letter + QString::number(id);
}

// Three-way result: negative when `a` comes first, positive when `b` does, 0 for a tie. A missing
// date comes after a known one, and two missing dates tie, so the caller goes on to its next
// criterion.
int compareOptionalDates(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
    if (a && b) return *a < *b ? -1 : (*b < *a ? 1 : 0);
    if (a) return -1;
    if (b) return 1;
    return 0;
}

// Gives trimmed text or nullopt, so a value of spaces counts as missing and profNameFor() moves on
// to its next source.
std::optional<QString> jsonText(const JsonObject& map, std::string_view key) {
    std::optional<QString> text = JsonParse::asText(map, key);
    if (text) *text = text->trimmed();
    if (text && text->isEmpty()) return std::nullopt;
    return text;
}

}  // namespace

// --- loading ---

std::optional<QString> schoolYearRouteId(const std::optional<SchoolYearModel>& year) {
    // Callers take nullopt as "no year": load() asks for the current one, fetchCourseHolders()
    // asks nothing, and the maxima are not filtered.
    if (!year) return std::nullopt;
    const QString id = year->uuid ? *year->uuid : year->routeId();
    if (id.isEmpty()) return std::nullopt;
    return id;
}

// Lenient on purpose of the rule itself: no target, or an entry that names no year, counts as a
// match. With a raw id "7" and no nested year, target "7" matches and target "9" does not; with
// neither raw id nor nested year, both match.
bool matchesSchoolYear(const std::optional<QString>& rawYearId, const std::optional<SchoolYearModel>& nestedYear,
                       const std::optional<QString>& targetYearId) {
    if (!targetYearId || targetYearId->isEmpty()) return true;
    QStringList candidates;
    if (rawYearId && !rawYearId->trimmed().isEmpty()) candidates << rawYearId->trimmed();
    if (nestedYear) {
        if (nestedYear->uuid && !nestedYear->uuid->isEmpty()) candidates << *nestedYear->uuid;
        // The nested year offers its uuid and its route id, because schoolYearRouteId() may have
        // built the target from either.
        if (const QString route = nestedYear->routeId(); !route.isEmpty()) candidates << route;
    }
    return candidates.isEmpty() || candidates.contains(*targetYearId);
}

namespace {

// A period or exam of the payload as the tab's period or exam record, inside its term.
template <typename Record, typename Entry>
Record fromPayloadEntry(const Entry& entry, qint64 termId) {
    // The term comes from the enclosing payload term, passed in by the caller. Fields not set here
    // keep the record's defaults.
    Record record;
    record.id = entry.id;
    record.uuid = entry.uuid;
    record.title = entry.title;
    record.abbreviation = entry.abbreviation;
    record.startDate = entry.startDate;
    record.endDate = entry.endDate;
    record.termId = termId;
    return record;
}

}  // namespace

// Flattens the nested payload into three lists in payload order; `termId` is what ties a period or
// exam back to its term. Two terms with two periods and one exam each give 2 terms, 4 periods and
// 2 exams. Without periods and exams, load() fetches them by term instead.
PeriodsExamsTerms extractPeriodsExamsFromEvaluations(const StudentEvaluationsResponseModel& payload) {
    PeriodsExamsTerms out;
    for (const StudentTermEvaluationModel& t : payload.terms) {
        TermModel term;
        term.id = t.id;
        term.title = t.title;
        term.startDate = t.startDate;
        term.endDate = t.endDate;
        out.terms.append(term);
        for (const StudentPeriodModel& p : t.periods) out.periods.append(fromPayloadEntry<PeriodModel>(p, t.id));
        for (const StudentExamModel& e : t.exams) out.exams.append(fromPayloadEntry<ExamModel>(e, t.id));
    }
    return out;
}

// A nested domain with a title wins without a search. Otherwise the first domain in list order
// that fits by reference or by id is taken, and failing that the course's own untitled domain, or
// nullopt when it has none.
std::optional<StudyDomainModel> resolveCourseStudyDomain(const CourseModel& course,
                                                         const QList<StudyDomainModel>& domains) {
    if (course.studyDomain && !course.studyDomain->title.trimmed().isEmpty()) return course.studyDomain;
    const QString ref = course.studyDomainRef.value_or(QString()).trimmed();
    for (const StudyDomainModel& d : domains) {
        if (!ref.isEmpty()) {
            const QString uuidOrId = nonEmptyOr(d.uuid, QString::number(d.id));
            if ((d.uuid && ref == *d.uuid) || ref == d.apiRouteId() || ref == uuidOrId) return d;
        }
        // 0 means "no id" here, so a course without a domain id cannot match a record whose id is
        // 0.
        if (course.studyDomainId != 0 && course.studyDomainId == d.id) return d;
    }
    return course.studyDomain;
}

// Works like the domain lookup, with one more way to match: an untitled sub-domain nested in the
// course can still identify the full record in the list.
std::optional<StudySubDomainModel> resolveCourseStudySubDomain(const CourseModel& course,
                                                               const QList<StudySubDomainModel>& subDomains) {
    if (course.studySubDomain && !course.studySubDomain->title.trimmed().isEmpty()) return course.studySubDomain;
    const QString ref = course.studySubDomainRef.value_or(QString()).trimmed();
    const std::optional<StudySubDomainModel>& nested = course.studySubDomain;
    for (const StudySubDomainModel& s : subDomains) {
        if (!ref.isEmpty() && ((s.uuid && ref == *s.uuid) || ref == s.apiRouteId() || ref == s.routeId())) return s;
        if (course.studySubDomainId != 0 && course.studySubDomainId == s.id) return s;
        // The uuids are compared only when both are present, so two records without one do not
        // match through it.
        if (nested && (nested->id == s.id || nested->apiRouteId() == s.apiRouteId() ||
                       (nested->uuid && s.uuid && *nested->uuid == *s.uuid)))
            return s;
    }
    return nested;
}

// Fills in domains and sub-domains where the course has none or an untitled one; titled ones are
// left alone. The result has the same courses in the same order.
QList<CourseModel> enrichCoursesStudyDomains(const QList<CourseModel>& courses, const QList<StudyDomainModel>& domains,
                                             const QList<StudySubDomainModel>& subDomains) {
    if (domains.isEmpty() && subDomains.isEmpty()) return courses;
    QList<CourseModel> out;
    out.reserve(courses.size());
    for (const CourseModel& c : courses) {
        CourseModel result = c;
        if (!c.studyDomain || c.studyDomain->title.trimmed().isEmpty()) {
            if (const std::optional<StudyDomainModel> d = resolveCourseStudyDomain(c, domains)) {
                // Id, reference and record change together, so that all three keep naming the same
                // domain.
                CourseModel::Changes changes;
                changes.studyDomainId = d->id;
                changes.studyDomainRef = d->apiRouteId();
                changes.studyDomain = *d;
                result = result.copyWith(changes);
            }
        }
        if (!c.studySubDomain || c.studySubDomain->title.trimmed().isEmpty()) {
            const std::optional<StudySubDomainModel> s = resolveCourseStudySubDomain(c, subDomains);
            // The lookup can hand back the course's own untitled sub-domain, which would add
            // nothing, so a title is required before copying.
            if (s && !s->title.trimmed().isEmpty()) {
                CourseModel::Changes changes;
                changes.studySubDomainId = s->id;
                changes.studySubDomainRef = s->apiRouteId();
                changes.studySubDomain = *s;
                // Copies from `result`, not from `c`; otherwise a domain filled in just above
                // would be lost.
                result = result.copyWith(changes);
            }
        }
        out.append(std::move(result));
    }
    return out;
}

// Stores the year's maxima by course id. A course with none left gets no entry, which
// maxPeriodsFor() and maxExamsFor() read as a reason to fall back. When the year has no usable id,
// nothing is filtered out.
MaxMaps buildMaxMapsFromCourses(const QList<CourseModel>& courses, const std::optional<SchoolYearModel>& year) {
    const std::optional<QString> target = schoolYearRouteId(year);
    MaxMaps maps;
    for (const CourseModel& c : courses) {
        QList<MaxPeriodModel> periods = readMaxima<MaxPeriodModel>(c.maxPeriods, target, true);
        if (!periods.isEmpty()) maps.periods.insert(c.id, std::move(periods));
        QList<MaxExamModel> exams = readMaxima<MaxExamModel>(c.maxExams, target, true);
        if (!exams.isEmpty()) maps.exams.insert(c.id, std::move(exams));
    }
    return maps;
}

// nullopt comes from a class without a level record. With one, the resolved API id is tried first,
// then the UUID, then the route id.
std::optional<QString> classLevelId(const ClassRoomModel& classRoom) {
    if (!classRoom.level) return std::nullopt;
    if (auto id = classRoom.resolvedLevelApiId()) return id;
    if (auto id = classRoom.level->apiUuid()) return id;
    return classRoom.level->routeId();
}

// Same order as for the level. A class without an option gives nullopt, and the loader then skips
// the study domains and the hour overrides.
std::optional<QString> classOptionId(const ClassRoomModel& classRoom) {
    if (!classRoom.option) return std::nullopt;
    if (auto id = classRoom.resolvedOptionApiId()) return id;
    if (auto id = classRoom.option->apiUuid()) return id;
    return classRoom.option->routeId();
}

// The class comes before the payload, and a UUID before a plain id. A nested degree school settles
// the matter at once; the class's bare reference is tried when there is none. An empty string
// means that nothing was found, and the callers then leave out the request.
QString degreeSchoolIdFor(const ClassRoomModel& classRoom, const StudentEvaluationsResponseModel& payload) {
    if (classRoom.degreeSchool) {
        if (auto u = classRoom.degreeSchool->apiUuid()) return *u;
        return classRoom.degreeSchool->routeId();
    }
    if (classRoom.degreeSchoolRef && !classRoom.degreeSchoolRef->isEmpty()) return *classRoom.degreeSchoolRef;
    if (QString u = textOfMapKey(payload.degreeSchool, "uuid"); !u.isEmpty()) return u;
    return textOfMapKey(payload.degreeSchool, "id");
}

// Takes the class's degree, else the payload's parsed one, else the "uuid" or "id" key of its raw
// map. The raw keys are tried last because a map too incomplete to parse can still carry an id. An
// empty result makes fetchStudyHours() skip the scale request.
QString degreeIdFor(const ClassRoomModel& classRoom, const StudentEvaluationsResponseModel& payload) {
    if (classRoom.degreeSchool && classRoom.degreeSchool->degree) return classRoom.degreeSchool->degree->apiRouteId();
    if (payload.degree) {
        try {
            const DegreeModel degree = DegreeModel::fromJson(*payload.degree);
            if (const QString id = degree.apiRouteId(); !id.isEmpty()) return id;
        } catch (const std::exception&) {
            // the map's own keys below
        }
    }
    if (QString u = textOfMapKey(payload.degree, "uuid"); !u.isEmpty()) return u;
    return textOfMapKey(payload.degree, "id");
}

// Gives the first course that fits by positive id or by reference. An entry with course id 0 and
// reference "42" still finds course 42 when that course has no UUID, since its reference is then
// its id in decimal.
std::optional<CourseModel> matchCourseForHours(const QList<CourseModel>& courses, const CourseStudyHoursModel& entry) {
    const QString ref = entry.courseRef.value_or(QString());
    for (const CourseModel& c : courses) {
        if (entry.courseId > 0 && entry.courseId == c.id) return c;
        if (!ref.isEmpty() && (ref == courseApiRef(c) || ref == courseUuidOrId(c) || (c.uuid && ref == *c.uuid)))
            return c;
    }
    return std::nullopt;
}

// --- table ---

std::optional<QDateTime> parseDate(const std::optional<QString>& text) {
    // A text of spaces is treated like a missing date, so such a column sorts with the undated
    // ones.
    if (blank(text)) return std::nullopt;
    return SchoolYearModel::parseIsoDateTime(text->trimmed());
}

// Compares start, then end, then kind, then id, each consulted when the one before ties. It must
// stay a strict ordering (false for two equal columns), as std::stable_sort requires.
bool compareByStartEndDate(const StudentCourseMaxColumn& a, const StudentCourseMaxColumn& b) {
    // The condition declares `c` and enters the branch when it is not 0; a tie goes on to the next
    // line.
    if (const int c = compareOptionalDates(parseDate(a.startDate), parseDate(b.startDate))) return c < 0;
    if (const int c = compareOptionalDates(parseDate(a.endDate), parseDate(b.endDate))) return c < 0;
    // Undated: a term's periods before its exam (ids of the two kinds are not comparable).
    if (a.type != b.type) return a.type == StudentCourseMaxColumn::Type::period;
    return a.sortId < b.sortId;
}

// Files the columns by term, then puts the terms one after another and sorts inside each, so a
// date does not move a column out of its term. Terms follow data.terms, then those first met in a
// period, then in an exam: with terms 1 and 2, a period in term 3 and an exam in term 4, the order
// is 1, 2, 3, 4.
QList<StudentCourseMaxColumn> buildMaxColumns(const StudentCoursesData& data) {
    std::map<qint64, QList<StudentCourseMaxColumn>> byTerm;
    QList<qint64> order;
    // Keeps the first mention of a term; noting it twice would output its columns twice.
    auto note = [&order](qint64 id) {
        if (!order.contains(id)) order.append(id);
    };
    for (const TermModel& t : data.terms) note(t.id);
    // One column for a period or an exam, filed under its term; gives that term.
    const auto add = [&byTerm](const auto& record, const QString& letter, const QString& word) {
        StudentCourseMaxColumn col;
        // The lambda is compiled once for periods and once for exams. `if constexpr` drops the
        // other branch, which would otherwise try to store an exam as a period.
        if constexpr (std::is_same_v<std::decay_t<decltype(record)>, PeriodModel>) {
            col.type = StudentCourseMaxColumn::Type::period;
            col.period = record;
        } else {
            col.type = StudentCourseMaxColumn::Type::exam;
            col.exam = record;
        }
        col.title = abbrevLabel(record.abbreviation, record.title, letter, record.id);
        col.fullTitle = record.title ? *record.title : (record.abbreviation ? *record.abbreviation : word);
        col.startDate = record.startDate;
        col.endDate = record.endDate;
        col.sortId = record.id;
        // A record without a term is filed under 0, and 0 is noted like other term ids, so its
        // column is still shown.
        const qint64 term = record.termId.value_or(0);
        byTerm[term].append(col);
        return term;
    };
    for (const PeriodModel& p : data.periods) note(add(p, QStringLiteral("P"), QStringLiteral("Période")));
    for (const ExamModel& e : data.exams) add(e, QStringLiteral("E"), QStringLiteral("Examen"));
    // terms known only from their exams come last
    for (const ExamModel& e : data.exams) note(e.termId.value_or(0));
    QList<StudentCourseMaxColumn> out;
    for (const qint64 term : order) {
        auto it = byTerm.find(term);
        // A term with neither periods nor exams takes a place in `order` but gives no column.
        if (it == byTerm.end()) continue;
        QList<StudentCourseMaxColumn> cols = it->second;
        std::stable_sort(cols.begin(), cols.end(), compareByStartEndDate);
        out.append(cols);
    }
    return out;
}

// Prefers the maxima of the chosen year. Without an entry for the course it reads the course's raw
// maxima again, whatever their year, so that the cells are not left empty.
QList<MaxPeriodModel> maxPeriodsFor(const StudentCoursesData& data, const CourseModel& course) {
    if (auto it = data.maxPeriodsByCourse.constFind(course.id); it != data.maxPeriodsByCourse.constEnd()) return *it;
    return readMaxima<MaxPeriodModel>(course.maxPeriods, std::nullopt, false);
}

// Periods and exams fall back separately: a course can have this year's period maxima and still
// use raw ones for its exams.
QList<MaxExamModel> maxExamsFor(const StudentCoursesData& data, const CourseModel& course) {
    if (auto it = data.maxExamsByCourse.constFind(course.id); it != data.maxExamsByCourse.constEnd()) return *it;
    return readMaxima<MaxExamModel>(course.maxExams, std::nullopt, false);
}

// Takes the first maximum that refers to the column's period or exam. nullopt means that none was
// found, which is not the same as a maximum of 0.
std::optional<qint64> maxFor(const StudentCoursesData& data, const CourseModel& course,
                             const StudentCourseMaxColumn& column) {
    if (column.type == StudentCourseMaxColumn::Type::period && column.period) {
        for (const MaxPeriodModel& m : maxPeriodsFor(data, course))
            if (m.referencesPeriod(*column.period)) return m.max;
    } else if (column.exam) {
        for (const MaxExamModel& m : maxExamsFor(data, course))
            if (m.referencesExam(*column.exam)) return m.max;
    }
    return std::nullopt;
}

// Looks at the first period column and no further. If the columns are P1 and P2 and the course has
// a maximum of 20 for P2 alone, the result is 0. Without a period column it is 0 as well.
double firstPeriodMax(const StudentCoursesData& data, const CourseModel& course,
                      const QList<StudentCourseMaxColumn>& columns) {
    for (const StudentCourseMaxColumn& col : columns) {
        if (col.type != StudentCourseMaxColumn::Type::period) continue;
        return double(maxFor(data, course, col).value_or(0));
    }
    return 0.0;
}

// Sorts in place by rising first-period maximum, then by title regardless of case: maxima 20, 10,
// 10 put the two tens first, in title order.
void sortByFirstPeriod(const StudentCoursesData& data, QList<CourseModel>& courses,
                       const QList<StudentCourseMaxColumn>& columns) {
    QHash<qint64, double> firsts;
    // Worked out once per course before sorting, because the comparator runs many times and a
    // lookup may have to parse the raw maxima.
    for (const CourseModel& c : courses) firsts.insert(c.id, firstPeriodMax(data, c, columns));
    std::stable_sort(courses.begin(), courses.end(), [&](const CourseModel& a, const CourseModel& b) {
        const double fa = firsts.value(a.id), fb = firsts.value(b.id);
        if (fa != fb) return fa < fb;
        return a.title.toLower() < b.title.toLower();
    });
}

// Builds the groups in one pass, sorts the courses inside each, then sorts the groups by order and
// title. `keys` remembers the order of first appearance, which QHash does not keep, so the outcome
// does not vary with hashing.
QList<StudentCourseDomainGroup> groupCoursesByStudyDomain(const StudentCoursesData& data,
                                                          const QList<StudentCourseMaxColumn>& columns) {
    QList<QString> keys;
    QHash<QString, StudentCourseDomainGroup> groups;
    for (const CourseModel& c : data.courses) {
        const std::optional<StudyDomainModel> d = resolveCourseStudyDomain(c, data.studyDomains);
        QString key;
        // A resolved domain gives its route id as key. Without one, a domain id of 7 gives "id:7",
        // so its courses stay together, and courses with no id share the key for others.
        if (d)
            key = d->apiRouteId();
        else
            key = c.studyDomainId != 0 ? QStringLiteral("id:") + QString::number(c.studyDomainId) : kOtherKey;
        QString title;
        if (d && !d->title.trimmed().isEmpty())
            title = d->title.trimmed();
        else if (c.studyDomain && !c.studyDomain->title.trimmed().isEmpty())
            title = c.studyDomain->title.trimmed();
        else
            title = QStringLiteral("Autre");
        if (!groups.contains(key)) keys.append(key);
        // operator[] creates the group on first use. Title and order are written again for each
        // course, so those of the last course added remain.
        StudentCourseDomainGroup& g = groups[key];
        g.title = title.toUpper();
        g.order = d && d->order ? *d->order : kNoOrder;
        g.courses.append(c);
    }
    QList<StudentCourseDomainGroup> out;
    for (const QString& key : keys) {
        StudentCourseDomainGroup g = groups.value(key);
        sortByFirstPeriod(data, g.courses, columns);
        out.append(std::move(g));
    }
    std::stable_sort(out.begin(), out.end(), [](const StudentCourseDomainGroup& a, const StudentCourseDomainGroup& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.title < b.title;
    });
    return out;
}

// Splits one domain's courses by sub-domain in two passes: the first sets apart the courses with
// no hint of one, the second labels the rest. Take one course in "Algèbre", one whose reference
// finds no record and one with nothing: the result is "ALGÈBRE" with one course and "AUTRE" with
// two.
QList<StudentCourseSubDomainGroup> groupCoursesByStudySubDomain(const StudentCoursesData& data,
                                                                const QList<CourseModel>& courses,
                                                                const QList<StudentCourseMaxColumn>& columns) {
    // A single group with an empty title, holding the courses in the order given; used when no
    // sub-domain can be named.
    const auto single = [&courses] { return QList<StudentCourseSubDomainGroup>{{QString(), 0, courses}}; };
    QList<CourseModel> named, unnamed;
    for (const CourseModel& c : courses) {
        const std::optional<StudySubDomainModel> s = resolveCourseStudySubDomain(c, data.studySubDomains);
        const bool hasTitle = s && !s->title.trimmed().isEmpty();
        // An id or reference is enough to be tried as named, even if no record was found; the
        // second pass moves the course to `unnamed` when it gets no label.
        if (hasTitle || c.studySubDomainId != 0 || !c.studySubDomainRef.value_or(QString()).isEmpty())
            named.append(c);
        else
            unnamed.append(c);
    }
    if (named.isEmpty()) return single();

    QList<QString> keys;
    QHash<QString, StudentCourseSubDomainGroup> groups;
    for (const CourseModel& c : named) {
        const std::optional<StudySubDomainModel> s = resolveCourseStudySubDomain(c, data.studySubDomains);
        QString label;
        QString key;
        qint64 order = 0;
        if (s) {
            key = nonEmptyOr(s->uuid, QString::number(s->id));
            if (!s->title.trimmed().isEmpty())
                label = s->title.trimmed();
            else if (!blank(s->abbreviation))
                label = s->abbreviation->trimmed();
            // A missing order counts as 0, so such a sub-domain comes before those with a positive
            // order, whereas a domain without one goes towards the end.
            order = s->order.value_or(0);
        }
        // Happens when no record was found, or when it has neither title nor abbreviation. `key`
        // may be empty here, so the course must leave before it is used.
        if (label.isEmpty()) {
            unnamed.append(c);
            continue;
        }
        // Title and order come from the first course of the group; later ones just join it.
        if (!groups.contains(key)) {
            keys.append(key);
            groups.insert(key, {label.toUpper(), order, {}});
        }
        groups[key].courses.append(c);
    }
    // Every hinted course ended up without a label, so the plain list is given instead of a lone
    // "AUTRE" heading.
    if (keys.isEmpty()) return single();

    QList<StudentCourseSubDomainGroup> out;
    for (const QString& key : keys) {
        StudentCourseSubDomainGroup g = groups.value(key);
        sortByFirstPeriod(data, g.courses, columns);
        out.append(std::move(g));
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const StudentCourseSubDomainGroup& a, const StudentCourseSubDomainGroup& b) {
                         if (a.order != b.order) return a.order < b.order;
                         return a.title < b.title;
                     });
    if (!unnamed.isEmpty()) {
        // These courses were collected in two passes and are not in table order yet.
        sortByFirstPeriod(data, unnamed, columns);
        out.append({QStringLiteral("AUTRE"), kOtherSubDomainOrder, unnamed});  // always last
    }
    return out;
}

// An empty set, as after a failed untaught call, makes every course count as studied.
bool isCourseStudied(const StudentCoursesData& data, const CourseModel& course) {
    return !data.untaughtCourseIds.contains(course.id);
}

// An override is returned as it is, even when it is 0. Otherwise the hours are the first period's
// maximum over ten, times the scale: a maximum of 20 with scale 1.5 gives 20 / 10 * 1.5 = 3.
double hoursFor(const StudentCoursesData& data, const CourseModel& course,
                const QList<StudentCourseMaxColumn>& columns) {
    if (auto it = data.studyHoursOverrides.constFind(course.id); it != data.studyHoursOverrides.constEnd()) return *it;
    const double first = firstPeriodMax(data, course, columns);
    const double scale = data.hoursPerMaxTen;
    // No maximum for the first period, or a scale that is not positive, gives 0 hours.
    if (first <= 0 || scale <= 0) return 0.0;
    return first / 10.0 * scale;
}

// Collects the names under which a holder may refer to the course. The prefixes keep numeric ids
// apart from references: course 5 without any UUID gives "id:5" and "ref:5". The set absorbs
// spellings that coincide.
QSet<QString> courseMatchKeys(const CourseModel& course) {
    QSet<QString> keys;
    if (course.id > 0) keys.insert(QStringLiteral("id:") + QString::number(course.id));
    const auto ref = [&keys](const QString& text) {
        if (!text.isEmpty()) keys.insert(QStringLiteral("ref:") + text);
    };
    ref(courseApiRef(course));
    ref(courseUuidOrId(course));
    if (course.uuid) ref(*course.uuid);
    return keys;
}

// Gives the first holder, in list order, that shares at least one key with the course. A holder
// with course id 5 matches course 5 through "id:5" even if it carries no reference; one that has
// just a UUID matches through "ref:".
std::optional<CourseHolderModel> holderFor(const StudentCoursesData& data, const CourseModel& course) {
    const QSet<QString> courseKeys = courseMatchKeys(course);
    for (const CourseHolderModel& h : data.courseHolders) {
        QSet<QString> keys;
        // An id of 0 or less makes no id key; otherwise holders without a course id would match
        // each other's courses.
        if (h.courseId > 0) keys.insert(QStringLiteral("id:") + QString::number(h.courseId));
        const auto ref = [&keys](const QString& text) {
            if (!text.isEmpty()) keys.insert(QStringLiteral("ref:") + text);
        };
        if (h.courseRef) ref(*h.courseRef);
        if (h.course) {
            ref(courseApiRef(*h.course));
            ref(courseUuidOrId(*h.course));
            if (h.course->uuid) ref(*h.course->uuid);
        }
        if (keys.intersects(courseKeys)) return h;
    }
    return std::nullopt;
}

// Tries the teacher's name, the person's full name, the first and last names joined, then the
// email. The dash stands for no holder, a holder without teacher data, or data in which all of
// these are blank.
QString profNameFor(const StudentCoursesData& data, const CourseModel& course) {
    const QString none = QStringLiteral("—");
    const std::optional<CourseHolderModel> holder = holderFor(data, course);
    if (!holder || !holder->teacher) return none;
    // Refers into `holder`, the local copy, so that copy has to live until the function returns.
    const JsonObject& teacher = *holder->teacher;
    if (auto name = jsonText(teacher, "name")) return *name;
    if (const JsonObject* person = JsonParse::asObjectMapOrNull(JsonParse::field(teacher, "person"))) {
        if (auto full = jsonText(*person, "full_name")) return *full;
        // Each part is trimmed and so is the whole, so a missing first or last name leaves no
        // stray space, and two missing ones give an empty text that is passed over.
        const QString joined = (JsonParse::asText(*person, "first_name").value_or(QString()).trimmed() +
                                QLatin1Char(' ') + JsonParse::asText(*person, "last_name").value_or(QString()).trimmed())
                                   .trimmed();
        if (!joined.isEmpty()) return joined;
    }
    if (auto email = jsonText(teacher, "email")) return *email;
    return none;
}

}  // namespace StudentCoursesRules
