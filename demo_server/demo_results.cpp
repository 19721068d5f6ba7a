/*
 * Builds the table a report card is printed from, then answers sums over it. catalogue() lays out
 * the units, the columns and the courses with their maxima; of() starts from that, drops hidden
 * courses, adds the students and fills counts, points and scores unit by unit from the teaching
 * sheets. The parts are joined by position: Column::units indexes units, and max, counts,
 * evaluations and points follow the order of courses and units, so neither list may be reordered
 * once they are filled. The query methods only read these vectors, and place() relies on the
 * percentages of() computes last.
 */
#include "demo_server/demo_results.h"

#include "demo_server/demo_api.h"
#include "demo_server/demo_store.h"
#include "demo_server/demo_teaching.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

using DemoJson::id;
using DemoJson::object;
using DemoJson::text;

int order(const JsonObject& row) { return int(DemoJson::number(row, "order")); }

QDateTime createdAt(const JsonObject& row) {
    const QString t = text(row, "created_at").trimmed();
    QDateTime at = QDateTime::fromString(t, Qt::ISODateWithMs);
    // Nineteen characters are exactly "2025-09-01T08:30:00", so a fraction or zone suffix the
    // first reading refused is cut off. When this fails too, the result is an invalid date, which
    // the evaluation sort in of() expects.
    if (!at.isValid()) at = QDateTime::fromString(t.left(19), Qt::ISODate);
    return at;
}

std::vector<JsonObject> ordered(std::vector<JsonObject> rows) {
    // Equal order values fall back to the id, so the sequence does not depend on how the store
    // lists the rows.
    std::stable_sort(rows.begin(), rows.end(), [](const JsonObject& a, const JsonObject& b) {
        return order(a) != order(b) ? order(a) < order(b) : id(a) < id(b);
    });
    return rows;
}

}  // namespace

DemoResults DemoResults::catalogue(const DemoStore& store, qint64 degreeSchool, qint64 level, qint64 option, qint64 year) {
    DemoResults r;
    if (const auto y = store.findById(QStringLiteral("school_years"), year)) r.schoolYear = text(*y, "title");
    const auto section = store.findById(QStringLiteral("degree_schools"), degreeSchool);
    const qint64 degree = section ? id(*section, "degree_id") : 0;
    // The periods and exams of the degree, term by term.
    const auto terms = ordered(store.select(QStringLiteral("terms"), [&](const JsonObject& t) { return id(t, "degree_id") == degree; }));
    // Runs on across the terms: with two periods in the first term, the second starts at P3. Exams
    // take their term's number instead.
    int periodNumber = 0;
    for (size_t t = 0; t < terms.size(); ++t) {
        const qint64 term = id(terms[t]);
        // Marks where this term's units begin, so the columns and the total below cover just the
        // units added in this pass. Two periods and an exam give P1, P2, Ex. 1, T1.
        const int first = int(r.units.size());
        for (const JsonObject& p : ordered(store.select(QStringLiteral("periods"), [&](const JsonObject& p) { return id(p, "term_id") == term; })))
            r.units.push_back({id(p), false, int(t), QStringLiteral("P%1").arg(++periodNumber)});
        for (const JsonObject& e : store.select(QStringLiteral("exams"), [&](const JsonObject& e) { return id(e, "term_id") == term; }))
            r.units.push_back({id(e), true, int(t), QStringLiteral("Ex. %1").arg(t + 1)});
        Column total{QStringLiteral("T%1").arg(t + 1), {}, true};
        for (int u = first; u < int(r.units.size()); ++u) {
            r.columns.push_back({r.units[size_t(u)].label, {u}, false});
            total.units.push_back(u);
        }
        // A term with neither periods nor exams gets no total column, yet its position still
        // counts in the numbers of the later T and Ex. labels.
        if (!total.units.empty()) r.columns.push_back(total);
    }
    Column whole{QStringLiteral("Total"), {}, true};
    for (int u = 0; u < int(r.units.size()); ++u) whole.units.push_back(u);
    // Added even when there are no units, so columns is never empty after catalogue().
    r.columns.push_back(whole);

    // The courses of the level and option, domain by domain, with the section's maxima.
    QHash<qint64, JsonObject> domains;
    for (const JsonObject& d : store.select(QStringLiteral("study_domains"))) domains.insert(id(d), d);
    std::vector<JsonObject> courses = store.select(QStringLiteral("courses"), [&](const JsonObject& c) {
        return id(c, "level_id") == level && id(c, "option_id") == option;
    });
    std::stable_sort(courses.begin(), courses.end(), [&](const JsonObject& a, const JsonObject& b) {
        const int da = order(domains.value(id(a, "study_domain_id"))), db = order(domains.value(id(b, "study_domain_id")));
        return da != db ? da < db : id(a) < id(b);
    });
    for (const JsonObject& c : courses) {
        Course course;
        course.id = id(c);
        course.uuid = text(c, "uuid");
        course.title = text(c, "title");
        course.domain = text(domains.value(id(c, "study_domain_id")), "title");
        course.weeklyHours = int(DemoJson::number(c, "weekly_hours"));
        // Nothing counts until of() reads a class; both vectors are sized here so that each unit
        // index is valid from the start.
        course.counts.assign(r.units.size(), false);
        course.evaluations.assign(r.units.size(), {});
        for (const Unit& u : r.units) {
            const auto m = DemoTeaching::courseMaximum(store, u.exam ? DemoTeaching::Kind::exam : DemoTeaching::Kind::period,
                                                       course.id, u.id, degreeSchool);
            // A unit without a maximum still gets an entry, which keeps max aligned with units.
            course.max.push_back(m ? std::optional<double>(DemoJson::number(*m, "max")) : std::nullopt);
        }
        r.courses.push_back(std::move(course));
    }
    return r;
}

DemoResults DemoResults::of(const DemoStore& store, qint64 classRoomId, qint64 schoolYearId, Source source) {
    const auto room = store.findById(QStringLiteral("class_rooms"), classRoomId);
    // An unknown class gives an empty result, without even the Total column.
    if (!room) return {};
    const qint64 year = schoolYearId ? schoolYearId : id(*room, "school_year_id");
    DemoResults r = catalogue(store, id(*room, "degree_school_id"), id(*room, "level_id"), id(*room, "option_id"), year);
    r.classRoom = *room;
    // Courses left off the report cards go; those the class does not take stay, without points.
    const DemoTeaching::CourseFlags flags = DemoTeaching::courseFlags(store, classRoomId);
    // Must come before the students' points are sized and courseIndex is built, since both use a
    // course's position in this list.
    std::erase_if(r.courses, [&](const Course& c) { return DemoTeaching::CourseFlags::names(flags.hidden, c.id, c.uuid); });
    for (Course& c : r.courses) c.taught = !DemoTeaching::CourseFlags::names(flags.untaught, c.id, c.uuid);

    // The enrolled students, by name.
    QSet<qint64> enrolled;
    // Collected in a set, so a student with two registrations in the class is listed once.
    for (const JsonObject& reg : store.select(QStringLiteral("registrations"), [&](const JsonObject& g) {
             return id(g, "class_room_id") == classRoomId && text(g, "status") != QLatin1String("inactive");
         }))
        enrolled.insert(id(reg, "student_id"));
    for (const JsonObject& s : store.select(QStringLiteral("students"), [&](const JsonObject& s) { return enrolled.contains(id(s)); })) {
        Student student;
        student.id = id(s);
        student.uuid = text(s, "uuid");
        if (const JsonObject* p = object(s, "person")) {
            // simplified() closes the gap a missing middle name would leave.
            student.name = QStringList{text(*p, "last_name"), text(*p, "middle_name"), text(*p, "first_name")}.join(u' ').simplified();
            student.gender = text(*p, "gender") == QLatin1String("female") ? QStringLiteral("F") : QStringLiteral("M");
        }
        student.matricule = text(s, "registration_number");
        if (const JsonObject* b = object(s, "birth")) {
            const QDate born = QDate::fromString(text(*b, "date_of_birth").left(10), Qt::ISODate);
            student.birth = born.isValid() ? born.toString(QStringLiteral("dd/MM/yyyy")) : QString();
            // Either half can stand alone: an unreadable date leaves just the place, and " à " is
            // added only after a date.
            if (const QString place = text(*b, "place_of_birth"); !place.isEmpty())
                student.birth += (student.birth.isEmpty() ? QString() : QStringLiteral(" à ")) + place;
        }
        // Every cell starts empty, which the sums below tell apart from zero points.
        student.points.assign(r.courses.size(), std::vector<std::optional<double>>(r.units.size()));
        r.students.push_back(std::move(student));
    }
    std::stable_sort(r.students.begin(), r.students.end(), [](const Student& a, const Student& b) {
        return a.name.localeAwareCompare(b.name) < 0;
    });

    // Each period and exam as the teaching routes read it: the courses the class takes, their
    // evaluations, the scores and each student's total on the section's maximum.
    QHash<qint64, size_t> courseIndex;
    // Holds only the courses that are left, so a hidden course found in a sheet is skipped below.
    for (size_t c = 0; c < r.courses.size(); ++c) courseIndex.insert(r.courses[c].id, c);
    for (size_t u = 0; u < r.units.size(); ++u) {
        Unit& unit = r.units[u];
        const DemoTeaching::Kind kind = unit.exam ? DemoTeaching::Kind::exam : DemoTeaching::Kind::period;
        DemoTeaching::UnitSheet sheet = DemoTeaching::unitSheet(store, kind, *room, unit.id);
        if (source == Source::proclaimed)
            if (const auto proclamation = DemoTeaching::currentProclamation(store, kind, classRoomId, unit.id)) {
                // The result takes the place of the live sheet for this unit, so the code below
                // reads both the same way. With Source::live this is never reached and proclaimed
                // stays false.
                sheet = DemoTeaching::frozenSheet(std::move(sheet), *proclamation);
                unit.proclaimed = true;
            }
        for (const DemoTeaching::CourseSheet& cs : sheet.courses) {
            const auto at = courseIndex.constFind(id(cs.course));
            if (at == courseIndex.cend()) continue;
            Course& course = r.courses[*at];
            // A proclaimed unit takes its maximum from the sheet rather than from catalogue(), so
            // points and maximum stay on the same scale. Zero becomes none, which the sums leave
            // out.
            if (unit.proclaimed) course.max[u] = cs.max > 0 ? std::optional<double>(cs.max) : std::nullopt;
            std::vector<DemoTeaching::Evaluation> evaluations = cs.evaluations;
            // The course workspace's order, which the grading sheet follows: oldest created first,
            // those without a readable date last.
            std::stable_sort(evaluations.begin(), evaluations.end(), [](const auto& a, const auto& b) {
                const QDateTime x = createdAt(a.row), y = createdAt(b.row);
                // A readable date goes before an unreadable one, and two unreadable ones compare
                // equal, so the stable sort leaves them in the sheet's order.
                if (!x.isValid() || !y.isValid()) return x.isValid() && !y.isValid();
                return x < y;
            });
            // Period and exam evaluations are numbered apart: an exam's key is its id negated.
            for (const DemoTeaching::Evaluation& e : evaluations)
                course.evaluations[u].push_back({unit.exam ? -e.id : e.id, text(e.row, "title"), e.max});
            // A maximum alone is not enough: without an evaluation the unit stays out of the
            // totals. Courses absent from the sheet keep the false set by catalogue().
            course.counts[u] = !cs.evaluations.empty() && cs.max > 0;
            for (Student& s : r.students) {
                // Scores are looked up by the evaluation's own id but stored under the key used in
                // course.evaluations: period evaluation 7 is kept as 7, exam evaluation 7 as -7.
                // One hash per student can then hold both kinds.
                for (const DemoTeaching::Evaluation& e : cs.evaluations)
                    if (const auto score = sheet.scores.constFind({e.id, s.id}); score != sheet.scores.cend())
                        s.scores.insert(unit.exam ? -e.id : e.id, *score);
                if (course.counts[u]) s.points[*at][u] = cs.total(sheet.scores, s.id);
            }
        }
    }
    // The class's percentages per column, for the places.
    r.m_percentages.assign(r.columns.size(), {});
    // Done last because percentage() needs the final counts, maxima and points; a change to any of
    // them afterwards would leave these values stale.
    for (size_t k = 0; k < r.columns.size(); ++k)
        for (const Student& s : r.students) r.m_percentages[k].push_back(r.percentage(s, r.columns[k]));
    return r;
}

int DemoResults::courseOf(qint64 courseId) const {
    for (size_t c = 0; c < courses.size(); ++c)
        if (courses[c].id == courseId) return int(c);
    return -1;
}

// The kind must match as well as the id, since a period and an exam may carry the same id.
int DemoResults::unitOf(qint64 unitId, bool exam) const {
    for (size_t u = 0; u < units.size(); ++u)
        if (units[u].id == unitId && units[u].exam == exam) return int(u);
    return -1;
}

// A cell is added only when the unit counts for the course, has a maximum and the student has
// points there. value_or(0) opens the sum at the first such cell, so "none" stays distinct from
// zero points.
std::optional<double> DemoResults::points(const Student& s, size_t course, const Column& column) const {
    std::optional<double> out;
    for (const int u : column.units)
        if (courses[course].counts[size_t(u)] && courses[course].max[size_t(u)] && s.points[course][size_t(u)])
            out = out.value_or(0) + *s.points[course][size_t(u)];
    return out;
}

// Applies the same three tests as points(), so both sides of percentage() cover the same cells.
// With points in P1 only, and maxima of 10 in P1 and P2 for a single course, this gives 10 where
// maximum() gives 20.
std::optional<double> DemoResults::maximumOf(const Student& s, const Column& column) const {
    std::optional<double> out;
    for (size_t c = 0; c < courses.size(); ++c)
        for (const int u : column.units)
            if (courses[c].counts[size_t(u)] && courses[c].max[size_t(u)] && s.points[c][size_t(u)])
                out = out.value_or(0) + *courses[c].max[size_t(u)];
    return out;
}

std::optional<double> DemoResults::maximum(size_t course, const Column& column) const {
    std::optional<double> out;
    for (const int u : column.units)
        if (courses[course].counts[size_t(u)] && courses[course].max[size_t(u)])
            out = out.value_or(0) + *courses[course].max[size_t(u)];
    return out;
}

std::optional<double> DemoResults::total(const Student& s, const Column& column) const {
    std::optional<double> out;
    for (size_t c = 0; c < courses.size(); ++c)
        if (const auto p = points(s, c, column)) out = out.value_or(0) + *p;
    return out;
}

std::optional<double> DemoResults::totalMaximum(const Column& column) const {
    std::optional<double> out;
    for (size_t c = 0; c < courses.size(); ++c)
        if (const auto m = maximum(c, column)) out = out.value_or(0) + *m;
    return out;
}

// 30 points over cells worth 40 give 75, even when totalMaximum() for the column is 60. An empty
// or zero maximum gives none, so there is no division by zero.
std::optional<double> DemoResults::percentage(const Student& s, const Column& column) const {
    const auto got = total(s, column);
    const auto over = maximumOf(s, column);
    if (!got || !over || *over <= 0) return std::nullopt;
    return *got / *over * 100;
}

// Takes the column's index because m_percentages is stored by it. A student without a percentage
// returns before that vector is read, which matters after catalogue(), where it is left empty.
std::optional<int> DemoResults::place(const Student& s, size_t column) const {
    if (column >= columns.size()) return std::nullopt;
    const auto mine = percentage(s, columns[column]);
    if (!mine) return std::nullopt;
    int better = 0;
    // Counts only those strictly ahead, so 80, 80 and 70 get places 1, 1 and 3. The tolerance
    // keeps equal results reached through different sums from being split by rounding.
    for (const auto& theirs : m_percentages[column])
        if (theirs && *theirs > *mine + 1e-9) ++better;
    return better + 1;
}

// A unit not proclaimed makes the column provisional only if some course counts in it; one without
// evaluations changes nothing.
bool DemoResults::provisional(const Column& column) const {
    for (const int u : column.units) {
        if (units[size_t(u)].proclaimed) continue;
        for (const Course& c : courses)
            if (c.counts[size_t(u)]) return true;
    }
    return false;
}

// The pointer leads into students, so it holds only while this object lives and that list is
// unchanged.
const DemoResults::Student* DemoResults::student(const QString& idOrUuid) const {
    for (const Student& s : students)
        if (s.uuid == idOrUuid || QString::number(s.id) == idOrUuid) return &s;
    return nullptr;
}
