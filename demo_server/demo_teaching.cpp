/*
 * Builds, for one class and one period or exam, a sheet of its courses with their evaluations and
 * scores, and turns such sheets into JSON and back. unitSheet gathers a sheet from the store by
 * way of classCourses and courseMaximum, and studentTerms does so for each period and exam of the
 * degree and keeps one student's marks. scoresSnapshot and sheetSnapshot flatten a sheet into what
 * frozenSheet later reads from a proclamation, so the key names and formats of those three must
 * change together. Periods and exams share the code and differ by the names that keys() returns.
 * The store is only read here.
 */
#include "demo_server/demo_teaching.h"

#include "demo_server/demo_api.h"

#include <QSet>

namespace DemoTeaching {

QString unitTitle(const JsonObject& unit) {
    const QString title = DemoJson::text(unit, "title");
    return title.isEmpty() ? DemoJson::text(unit, "name") : title;
}

QString unitAbbreviation(const JsonObject& unit) {
    const QString abbreviation = DemoJson::text(unit, "abbreviation");
    return abbreviation.isEmpty() ? DemoJson::text(unit, "code") : abbreviation;
}

// Both tables are built once, on first use, and live until the program ends, so callers may hold
// the reference or its key pointers. The order of the values must follow the field order of
// KindKeys.
const KindKeys& keys(Kind kind) {
    static const KindKeys period{QStringLiteral("periods"),
                                 QStringLiteral("max_periods"),
                                 QStringLiteral("period_evaluations"),
                                 QStringLiteral("period_evaluation_scores"),
                                 "period_id",
                                 "period_evaluation_id",
                                 "max_period_id"};
    static const KindKeys exam{QStringLiteral("exams"),
                               QStringLiteral("max_exams"),
                               QStringLiteral("exam_evaluations"),
                               QStringLiteral("exam_evaluation_scores"),
                               "exam_id",
                               "exam_evaluation_id",
                               "max_exam_id"};
    return kind == Kind::period ? period : exam;
}

// Either sign is enough to rule a holder out: the status "inactive" or a boolean is_active of
// false. A missing flag, or one that is not a boolean (the number 0, say), leaves the holder
// active.
bool holderIsActive(const JsonObject& holder) {
    if (DemoJson::text(holder, "status") == QLatin1String("inactive")) return false;
    const Json* flag = holder.if_contains("is_active");
    return !flag || !flag->is_bool() || flag->get_bool();
}

// The id is compared as decimal text, the form courseFlags stores. An empty uuid is never looked
// up, so an empty entry in the set cannot match a course that has no uuid.
bool CourseFlags::names(const QSet<QString>& references, qint64 courseId, const QString& courseUuid) {
    return references.contains(QString::number(courseId)) || (!courseUuid.isEmpty() && references.contains(courseUuid));
}

bool CourseFlags::names(const QSet<QString>& references, const JsonObject& course) {
    return names(references, DemoJson::id(course), DemoJson::text(course, "uuid"));
}

// Several flag rows for one room are merged: each adds its references to the same two sets. A room
// without a row gets two empty sets, which exclude no course.
CourseFlags courseFlags(const DemoStore& store, qint64 room) {
    CourseFlags out;
    for (const JsonObject& f :
         store.select(kCourseFlags, [room](const JsonObject& r) { return DemoJson::id(r, "class_room_id") == room; })) {
        for (const auto& [key, into] : {std::pair{"course_ids", &out.untaught}, std::pair{"hidden_course_ids", &out.hidden}}) {
            const Json* list = f.if_contains(key);
            if (!list || !list->is_array()) continue;
            for (const Json& id : list->get_array()) {
                // Ids and texts end in one form, so 12 and " 12 " both become "12" and count once.
                // Entries of other JSON types are skipped.
                if (id.is_string())
                    into->insert(JsonValue::toQString(id.get_string()).trimmed());
                else if (id.is_int64())
                    into->insert(QString::number(id.get_int64()));
            }
        }
    }
    return out;
}

// The flags are read once before the selection, so the course filter does not query them again for
// each course. Hidden courses are left out as well as untaught ones, so neither appears in a sheet
// built by unitSheet.
std::vector<JsonObject> classCourses(const DemoStore& store, const JsonObject& room) {
    const qint64 level = DemoJson::id(room, "level_id"), option = DemoJson::id(room, "option_id");
    const CourseFlags flags = courseFlags(store, DemoJson::id(room));
    return store.select(QStringLiteral("courses"), [&](const JsonObject& c) {
        return DemoJson::id(c, "level_id") == level && DemoJson::id(c, "option_id") == option &&
               !CourseFlags::names(flags.untaught, c) && !CourseFlags::names(flags.hidden, c);
    });
}

bool seenBy(const JsonObject& maximum, qint64 degreeSchool) {
    const qint64 own = DemoJson::id(maximum, "degree_school_id");
    return own == 0 || own == degreeSchool;
}

// One pass keeps the last matching record of each sort, in the order the store returns them. With
// a catalogue maximum of 20 and a section maximum of 40, the record holding 40 is returned,
// whichever comes first.
std::optional<JsonObject> courseMaximum(const DemoStore& store, Kind kind, qint64 course, qint64 unit,
                                        qint64 degreeSchool) {
    const KindKeys& k = keys(kind);
    std::optional<JsonObject> catalogue, own;
    for (const JsonObject& m : store.select(k.maxima, [&](const JsonObject& r) {
             return DemoJson::id(r, "course_id") == course && DemoJson::id(r, k.unitKey) == unit &&
                    seenBy(r, degreeSchool);
         })) {
        // seenBy has let through only records with no degree school or with this section's, so a
        // non-zero id here means the section's own.
        if (DemoJson::id(m, "degree_school_id") != 0)
            own = m;
        else
            catalogue = m;
    }
    return own ? own : catalogue;
}

// With a course maximum of 20 and evaluations out of 10 and 30, scores of 8 and 15 give 23 * 20 /
// 40 = 11.5. If only the 8 is entered, the result is 8 * 20 / 10 = 16.
std::optional<double> CourseSheet::total(const QHash<QPair<qint64, qint64>, double>& scores, qint64 student) const {
    double sumMax = 0, obtained = 0;
    bool entered = false;
    for (const Evaluation& e : evaluations) {
        // Skipping evaluations without a positive maximum ensures that sumMax is above zero once a
        // score has been entered, which the final division relies on.
        if (!(e.max > 0)) continue;
        const auto score = scores.constFind({e.id, student});
        if (score == scores.cend()) continue;  // not entered: neither its mark nor its maximum counts
        entered = true;
        sumMax += e.max;
        obtained += *score;
    }
    if (!entered) return std::nullopt;
    // A student with scores in a course without a positive maximum gets 0, not an empty result:
    // the empty result is kept for "nothing entered".
    if (!(max > 0)) return 0.0;
    return obtained * max / sumMax;
}

// Stricter than total(): an evaluation whose maximum is 0 still needs a score here. A course
// without evaluations is complete for any student.
bool CourseSheet::complete(const QHash<QPair<qint64, qint64>, double>& scores, qint64 student) const {
    for (const Evaluation& e : evaluations)
        if (!scores.contains({e.id, student})) return false;
    return true;
}

// The three passes depend on one another: the courses fill the index that places evaluations, and
// the evaluations fill the map that selects scores. Reordering them would drop rows.
UnitSheet unitSheet(const DemoStore& store, Kind kind, const JsonObject& room, qint64 unit) {
    const KindKeys& k = keys(kind);
    const qint64 roomId = DemoJson::id(room), ds = DemoJson::id(room, "degree_school_id");
    UnitSheet sheet;
    QHash<qint64, size_t> at;
    for (const JsonObject& c : classCourses(store, room)) {
        CourseSheet course;
        course.course = c;
        if (const auto m = courseMaximum(store, kind, DemoJson::id(c), unit, ds))
            course.max = DemoJson::number(*m, "max");
        // The size before push_back is the position the course is about to take. An index is
        // stored instead of a pointer because the vector may move its elements as it grows.
        at.insert(DemoJson::id(c), sheet.courses.size());
        sheet.courses.push_back(std::move(course));
    }
    for (const JsonObject& e : store.select(k.evaluations, [&](const JsonObject& r) {
             return DemoJson::id(r, "class_room_id") == roomId && DemoJson::id(r, k.unitKey) == unit;
         })) {
        const auto it = at.constFind(DemoJson::id(e, "course_id"));
        if (it == at.cend()) continue;  // a course the class does not take
        sheet.courses[*it].evaluations.push_back({DemoJson::id(e), e, DemoJson::number(e, "max")});
        sheet.courseOfEvaluation.insert(DemoJson::id(e), DemoJson::id(e, "course_id"));
    }
    // Only scores of evaluations placed above pass, so those of courses outside the class's list
    // are left out. If two rows name the same evaluation and student, the later one replaces the
    // earlier.
    for (const JsonObject& s : store.select(k.scores, [&](const JsonObject& r) {
             return sheet.courseOfEvaluation.contains(DemoJson::id(r, k.evaluationKey));
         }))
        sheet.scores.insert({DemoJson::id(s, k.evaluationKey), DemoJson::id(s, "student_id")},
                            DemoJson::number(s, "score"));
    return sheet;
}

// A student whose class is not found gets an empty array. When the class is found but its degree
// school is not, the degree stays 0 and only terms whose degree id reads as 0 are listed.
JsonArray studentTerms(const DemoStore& store, const JsonObject& student) {
    const qint64 studentId = DemoJson::id(student);
    const auto room = store.findById(QStringLiteral("class_rooms"), DemoJson::id(student, "class_room_id"));
    if (!room) return {};
    const auto ds = store.findById(QStringLiteral("degree_schools"), DemoJson::id(*room, "degree_school_id"));
    const qint64 degree = ds ? DemoJson::id(*ds, "degree_id") : 0;
    // Each call builds the sheet of the whole class, then picks out this student's scores, so the
    // work grows with the number of periods and exams.
    const auto unitEntry = [&](Kind kind, const JsonObject& unit) {
        const KindKeys& k = keys(kind);
        const UnitSheet sheet = unitSheet(store, kind, *room, DemoJson::id(unit));
        JsonArray courses;
        for (const CourseSheet& c : sheet.courses) {
            JsonArray evaluations;
            for (const Evaluation& e : c.evaluations) {
                JsonObject item{{"id", e.id}, {"title", e.row.at("title")}, {"max", e.max}};
                const auto score = sheet.scores.constFind({e.id, studentId});
                // A null score means "not entered", which stays distinct from an entered 0. A
                // score of 12 out of 15 gives a percentage of 80; an evaluation without a positive
                // maximum gives 0 and avoids the division.
                item["score"] = score == sheet.scores.cend()
                                    ? Json(nullptr)
                                    : Json(JsonObject{{"score_obtained", *score},
                                                      {"max_score", e.max},
                                                      {"percentage", e.max > 0 ? *score * 100 / e.max : 0.0}});
                evaluations.push_back(std::move(item));
            }
            JsonObject course{{"id", DemoJson::id(c.course)},
                              {"title", c.course.at("title")},
                              {"evaluations", evaluations},
                              {"proclaimed", false}};
            // The key depends on the kind, but the value is the plain number from the sheet, 0
            // when no maximum record was found.
            course[kind == Kind::period ? "max_period" : "max_exam"] = c.max;
            if (const auto domain =
                    store.findById(QStringLiteral("study_domains"), DemoJson::id(c.course, "study_domain_id")))
                course["study_domain"] = *domain;
            courses.push_back(std::move(course));
        }
        const QString type = kind == Kind::exam ? QStringLiteral("exam") : QStringLiteral("period");
        // Any proclamation of this class and unit counts, whether or not it is marked current;
        // currentProclamation is the narrower test.
        const bool proclaimed = store.count(QStringLiteral("proclamations"), [&](const JsonObject& p) {
            return DemoJson::id(p, "class_room_id") == DemoJson::id(*room) &&
                   DemoJson::text(p, "target_type") == type && DemoJson::id(p, k.unitKey) == DemoJson::id(unit);
        }) > 0;
        // The uuid is read with at() and so must be present in the row, while missing dates become
        // null.
        JsonObject out{{"id", DemoJson::id(unit)},
                       {"uuid", unit.at("uuid")},
                       {"title", JsonValue::fromQString(unitTitle(unit))},
                       {"abbreviation", JsonValue::fromQString(unitAbbreviation(unit))},
                       {"start_date", unit.if_contains("start_date") ? unit.at("start_date") : Json(nullptr)},
                       {"end_date", unit.if_contains("end_date") ? unit.at("end_date") : Json(nullptr)},
                       {"is_proclaimed", proclaimed},
                       {"courses", courses}};
        return out;
    };
    JsonArray terms;
    for (const JsonObject& t : store.select(
             QStringLiteral("terms"), [&](const JsonObject& r) { return DemoJson::id(r, "degree_id") == degree; })) {
        const qint64 term = DemoJson::id(t);
        JsonArray periods, exams;
        for (const JsonObject& p : store.select(
                 QStringLiteral("periods"), [&](const JsonObject& r) { return DemoJson::id(r, "term_id") == term; }))
            periods.push_back(unitEntry(Kind::period, p));
        for (const JsonObject& e : store.select(
                 QStringLiteral("exams"), [&](const JsonObject& r) { return DemoJson::id(r, "term_id") == term; }))
            exams.push_back(unitEntry(Kind::exam, e));
        terms.push_back(JsonObject{{"id", term},
                                   {"title", t.at("title")},
                                   {"start_date", t.if_contains("start_date") ? t.at("start_date") : Json(nullptr)},
                                   {"end_date", t.if_contains("end_date") ? t.at("end_date") : Json(nullptr)},
                                   {"periods", periods},
                                   {"exams", exams}});
    }
    return terms;
}

// Evaluation 7 and student 31 give the key "7:31". frozenSheet splits it at the colon, evaluation
// first.
JsonObject scoresSnapshot(const UnitSheet& sheet) {
    JsonObject out;
    for (auto it = sheet.scores.cbegin(); it != sheet.scores.cend(); ++it)
        out[(QString::number(it.key().first) + u':' + QString::number(it.key().second)).toStdString()] = it.value();
    return out;
}

JsonArray sheetSnapshot(const UnitSheet& sheet) {
    JsonArray out;
    for (const CourseSheet& c : sheet.courses) {
        JsonArray evaluations;
        for (const Evaluation& e : c.evaluations) {
            JsonObject kept{{"id", e.id}, {"max", e.max}};
            // These fields are copied only when the row has them. The object built here later
            // serves as the evaluation's row in frozenSheet, so a field not kept here is absent
            // from a frozen sheet.
            for (const char* key : {"title", "date", "created_at"})
                if (const Json* v = e.row.if_contains(key)) kept[key] = *v;
            evaluations.push_back(std::move(kept));
        }
        out.push_back(JsonObject{{"course_id", DemoJson::id(c.course)}, {"max", c.max}, {"evaluations", evaluations}});
    }
    return out;
}

// Only a JSON true in is_current qualifies; a missing flag does not. Should several rows qualify,
// the last in the order the store returns them is taken.
std::optional<JsonObject> currentProclamation(const DemoStore& store, Kind kind, qint64 room, qint64 unit) {
    const QString type = kind == Kind::exam ? QStringLiteral("exam") : QStringLiteral("period");
    const char* unitKey = keys(kind).unitKey;
    const auto held = store.select(QStringLiteral("proclamations"), [&](const JsonObject& p) {
        return DemoJson::id(p, "class_room_id") == room && DemoJson::text(p, "target_type") == type &&
               DemoJson::id(p, unitKey) == unit && p.if_contains("is_current") && p.at("is_current") == true;
    });
    if (held.empty()) return std::nullopt;
    return held.back();
}

// The live sheet supplies the list of courses and their rows; its scores are not used. It is taken
// by value because its courses are changed and moved into the result. Kept scores are read first,
// since the branch without a sheet snapshot needs to know which evaluations were scored.
UnitSheet frozenSheet(UnitSheet live, const JsonObject& proclamation) {
    UnitSheet out;
    QSet<qint64> scored;
    if (const Json* kept = proclamation.if_contains("scores_snapshot"); kept && kept->is_object())
        for (const auto& entry : kept->get_object()) {
            const QString key = QString::fromStdString(std::string(entry.key()));
            // "7:31" gives evaluation 7 and student 31. A part that is missing or not a number
            // converts to 0, and the entry is then skipped.
            const qint64 evaluation = key.section(u':', 0, 0).toLongLong(), student = key.section(u':', 1, 1).toLongLong();
            if (!evaluation || !student) continue;
            out.scores.insert({evaluation, student}, DemoJson::number(kept->get_object(), std::string(entry.key()).c_str()));
            scored.insert(evaluation);
        }
    // The pointers refer to objects inside the proclamation, which must stay unchanged while this
    // map is in use.
    QHash<qint64, const JsonObject*> keptCourses;
    const Json* sheet = proclamation.if_contains("sheet_snapshot");
    const bool whole = sheet && sheet->is_array();
    if (whole)
        for (const Json& c : sheet->get_array())
            if (const JsonObject* o = c.if_object()) keptCourses.insert(DemoJson::id(*o, "course_id"), o);
    for (CourseSheet& c : live.courses) {
        const qint64 course = DemoJson::id(c.course);
        if (whole) {
            // A course the proclamation did not hold (taken up since) has nothing proclaimed.
            const JsonObject* kept = keptCourses.value(course);
            // A course absent from the snapshot stays in the sheet with maximum 0 and no
            // evaluations. The reverse does not hold: a kept course that the live sheet lacks is
            // not brought back, because the loop walks the live courses.
            c.max = kept ? DemoJson::number(*kept, "max") : 0;
            c.evaluations.clear();
            if (const Json* list = kept ? kept->if_contains("evaluations") : nullptr; list && list->is_array())
                for (const Json& e : list->get_array())
                    if (const JsonObject* o = e.if_object())
                        c.evaluations.push_back({DemoJson::id(*o), *o, DemoJson::number(*o, "max")});
        } else {
            // One kept score from any student is enough to retain an evaluation. Its maximum, like
            // the course's, remains the live one.
            std::erase_if(c.evaluations, [&](const Evaluation& e) { return !scored.contains(e.id); });
        }
        for (const Evaluation& e : c.evaluations) out.courseOfEvaluation.insert(e.id, course);
        out.courses.push_back(std::move(c));
    }
    // Only the scores of the evaluations kept: those of a course left out since do not count.
    for (auto it = out.scores.begin(); it != out.scores.end();)
        it = out.courseOfEvaluation.contains(it.key().first) ? std::next(it) : out.scores.erase(it);
    return out;
}

}  // namespace DemoTeaching
