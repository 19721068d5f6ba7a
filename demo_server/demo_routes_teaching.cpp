// Courses and their holders, maxima, evaluations and scores (with the bulk save), results,
// proclamations and the documents of teaching.
#include "demo_server/demo_api.h"
#include "demo_server/demo_route_options.h"
#include "demo_server/demo_routes.h"
#include "demo_server/demo_teaching.h"

#include <QDateTime>

#include <QHash>
#include <QSet>

#include <boost/json.hpp>

#include <algorithm>
#include <mutex>

#include <memory>

namespace DemoRoutes {

namespace {

using Paging = DemoApi::ListOptions::Paging;
using DemoJson::str;

// This area's writes are never scoped to a degree school.
DemoApi::WriteOptions needs(std::initializer_list<std::pair<const char*, const char*>> fields) { return writeNeeds(fields, false); }

// Shared by the maxima, evaluation, score and proclamation lists, which are answered with paging
// set to Never; the course and holder lists pass no such setting.
DemoApi::ListOptions never() {
    DemoApi::ListOptions o;
    o.paging = Paging::Never;
    return o;
}

// Saves a sheet of scores in one transaction: a row for a student and evaluation already scored
// updates that score, any other is created. Ids may come as uuids.
DemoResponse bulkScores(DemoApi& api, const DemoRequest& req, const QString& scores, const QString& evaluations,
                        const char* evaluationKey) {
    // A request without a JSON body leaves the pointer null and gets the same refusal as a body
    // that lacks the list.
    const Json* list = req.json ? req.json->if_contains("scores") : nullptr;
    if (!list || !list->is_array())
        return DemoApi::invalid({{QStringLiteral("scores"), QStringLiteral("Le champ scores est obligatoire.")}});
    // Faults are gathered over the whole sheet before answering, so one refusal names every bad
    // row. The key gives the row's place in the sent list and the field: a third row with an
    // unknown student is reported under "scores.2.student_id".
    QMap<QString, QString> errors;
    // A sent row beside its two resolved ids. The body keeps the ids as they were sent until the
    // transaction replaces them.
    struct Row {
        qint64 student;
        qint64 evaluation;
        JsonObject body;
    };
    std::vector<Row> rows;
    int index = 0;
    for (const Json& item : list->get_array()) {
        const JsonObject* row = item.if_object();
        // The index moves on for every item, including those that are not objects, so later keys
        // still point at the right place in the sent list.
        const QString at = QStringLiteral("scores.%1").arg(index++);
        if (!row) {
            errors.insert(at, QStringLiteral("Chaque cote doit être un objet."));
            continue;
        }
        // Both ids are resolved before anything is written; a 0 from idOf counts as an unknown
        // record. The evaluation is looked up in the collection the caller named, so one function
        // serves periods and exams.
        const qint64 student = api.idOf(QStringLiteral("students"), DemoJson::text(*row, "student_id"));
        const qint64 evaluation = api.idOf(evaluations, DemoJson::text(*row, evaluationKey));
        if (!student) errors.insert(at + QStringLiteral(".student_id"), QStringLiteral("L'élève sélectionné n'existe pas."));
        if (!evaluation) errors.insert(at + u'.' + QString::fromLatin1(evaluationKey), QStringLiteral("L'évaluation sélectionnée n'existe pas."));
        // Only the type is tested here: a score of 0 is accepted, while null, a boolean or an
        // absent field is refused.
        const Json* score = row->if_contains("score");
        if (!score || !(score->is_number() || score->is_string()))
            errors.insert(at + QStringLiteral(".score"), QStringLiteral("Le champ cote est obligatoire."));
        // A row with a faulty field is still pushed. That has no effect on the store, because the
        // test after the loop returns before the transaction begins.
        rows.push_back({student, evaluation, *row});
    }
    // The sheet is all or nothing: one bad row out of thirty refuses the thirty.
    if (!errors.isEmpty()) return DemoApi::invalid(errors);

    JsonArray created, updated;
    api.store().batch([&](DemoStore::Batch& batch) {
        for (Row& r : rows) {
            // The sent ids, which may be uuids, are overwritten with the numeric ones before the
            // search and the insert. Stored rows must hold numbers, since the comparison below
            // reads them back as numeric ids.
            r.body["student_id"] = r.student;
            r.body[evaluationKey] = r.evaluation;
            const auto held = batch.select(scores, [&](const JsonObject& s) {
                return DemoJson::id(s, "student_id") == r.student && DemoJson::id(s, evaluationKey) == r.evaluation;
            });
            if (!held.empty()) {
                // An existing row takes just the new score; whatever else was sent for it is
                // dropped. When several stored rows match, the first is the one updated.
                JsonObject change;
                change["score"] = r.body.at("score");
                updated.push_back(*batch.update(scores, QString::number(DemoJson::id(held.front())), change));
            } else {
                created.push_back(batch.insert(scores, r.body));
            }
        }
    });
    // Both lists hold the rows as the store returned them, without going through present. An empty
    // sheet is a success with two empty lists.
    JsonObject data;
    data["created"] = created;
    data["updated"] = updated;
    return DemoApi::ok(data, QStringLiteral("Cotes enregistrées avec succès"));
}

// A course as the course form writes it: its row, and, when the form gave a maximum per period,
// that maximum for every period of the course's degree and twice it for every exam, in the
// current year (the section's own maxima when the course is the section's).
JsonObject createCourse(DemoStore::Batch& batch, JsonObject row) {
    // "period_max" drives the maxima and is not a column of the course, so it is read and then
    // erased before the insert. With a value of 10 the course gets max 10, each period of the
    // degree a maximum of 10 and each exam one of 20.
    const Json* given = row.if_contains("period_max");
    // The cast drops any fraction, so 12.5 counts as 12. An absent, zero or negative value creates
    // no maxima and leaves the row's own "max" as it was sent.
    const qint64 periodMax = given ? qint64(DemoJson::number(row, "period_max")) : 0;
    row.erase("period_max");
    if (periodMax > 0) row["max"] = periodMax;  // as the catalogue's courses carry it
    // The course goes in first because each maximum needs its id. The inserts share the caller's
    // batch, so the course and its maxima belong to one transaction.
    JsonObject course = batch.insert(QStringLiteral("courses"), std::move(row));
    if (periodMax <= 0) return course;
    // Periods and exams hang on a degree, and a course reaches its degree through its level. If
    // the level is unknown or has no degree, the course is kept and returned without maxima.
    const auto level = batch.find(QStringLiteral("levels"), QString::number(DemoJson::id(course, "level_id")));
    const qint64 degree = level ? DemoJson::id(*level, "degree_id") : 0;
    if (!degree) return course;
    // When several years are marked current the last one selected wins; when none is, the year
    // stays 0 and is written as such on the maxima.
    qint64 year = 0;
    for (const JsonObject& y : batch.select(QStringLiteral("school_years")))
        if (y.contains("is_current") && y.at("is_current") == true) year = DemoJson::id(y);
    // Zero means the course belongs to the catalogue. Its maxima then get no "degree_school_id" at
    // all, while those of a section's course carry the section's id.
    const qint64 ds = DemoJson::id(course, "degree_school_id");
    for (const DemoTeaching::Kind kind : {DemoTeaching::Kind::period, DemoTeaching::Kind::exam}) {
        const DemoTeaching::KindKeys& k = DemoTeaching::keys(kind);
        const qint64 max = kind == DemoTeaching::Kind::period ? periodMax : periodMax * 2;
        // One maximum is inserted per unit of the degree. The collection names and the unit's key
        // come from KindKeys, so the same loop fills both the period and the exam maxima.
        for (const JsonObject& unit : batch.select(k.units, [degree](const JsonObject& u) { return DemoJson::id(u, "degree_id") == degree; })) {
            JsonObject m{{"max", max}, {"school_year_id", year}, {"course_id", DemoJson::id(course)}, {k.unitKey, DemoJson::id(unit)}};
            if (ds) m["degree_school_id"] = ds;
            batch.insert(k.maxima, std::move(m));
        }
    }
    return course;
}

}  // namespace

// Called to declare the routes; the handlers run later. They hold the api and its store by
// reference, so both must outlive the routes, while the helper lambdas declared in this function
// are captured by value because they are gone once it returns.
void registerTeaching(DemoApi& api) {
    DemoStore& store = api.store();

    // Courses; asked "with" their maxima, each course carries the maxima its section sees in the
    // year asked (the catalogue's and the section's own).
    api.on("GET", QStringLiteral("/courses"), [&api, &store](const DemoRequest& req) {
        const QString collection = QStringLiteral("courses");
        const QString with = req.query.value(QStringLiteral("with"));
        const qint64 ds = DemoApi::degreeSchoolId(req);
        // An absent or unresolved school year gives 0, which turns the year filter off, so the
        // maxima of all years are then shown.
        const qint64 year = api.idOf(QStringLiteral("school_years"), req.query.value(QStringLiteral("school_year_id")));
        // Answers the maxima of one kind for one course. It searches the store again for each
        // call, and is called only for the kinds that "with" names.
        const auto maxima = [&](const JsonObject& course, const QString& kindCollection) {
            return api.presentAll(kindCollection,
                                  store.select(kindCollection,
                                               [&](const JsonObject& m) {
                                                   return DemoJson::id(m, "course_id") == DemoJson::id(course) &&
                                                          DemoTeaching::seenBy(m, ds) &&
                                                          (!year || DemoJson::id(m, "school_year_id") == year);
                                               }),
                                  1);
        };
        const DemoApi::ListOptions options;
        return api.listAnswer(collection, api.filtered(collection, req, options), req, options,
                              [&](const JsonObject& row) {
                                  JsonObject shown = api.present(collection, row);
                                  // "with" is searched as plain text rather than split into names,
                                  // so "maxPeriods,maxExams" asks for both kinds.
                                  if (with.contains(QLatin1String("maxPeriods")))
                                      shown["max_periods"] = maxima(row, QStringLiteral("max_periods"));
                                  if (with.contains(QLatin1String("maxExams")))
                                      shown["max_exams"] = maxima(row, QStringLiteral("max_exams"));
                                  return shown;
                              });
    });
    api.on("POST", QStringLiteral("/courses"), [&api, &store](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        if (auto refused = DemoApi::missing(req, {{QStringLiteral("title"), QStringLiteral("intitulé")}})) return *refused;
        // A replayed create answers the course it made.
        if (const QString uuid = req.field("uuid"); !uuid.isEmpty())
            if (const auto held = store.find(QStringLiteral("courses"), uuid)) return DemoApi::created(api.present(QStringLiteral("courses"), *held));
        // Declared outside the batch so that the row made inside it, with its id, can be presented
        // once the transaction is over.
        JsonObject course;
        // Keys are normalized before createCourse sees the row, because it compares and copies ids
        // such as the level's as numbers.
        const JsonObject row = api.normalizeKeys(QStringLiteral("courses"), *req.json);
        store.batch([&](DemoStore::Batch& batch) { course = createCourse(batch, row); });
        return DemoApi::created(api.present(QStringLiteral("courses"), course));
    });
    api.show(QStringLiteral("/courses/*"), QStringLiteral("courses"));
    api.update(QStringLiteral("/courses/*"), QStringLiteral("courses"));
    api.remove(QStringLiteral("/courses/*"), QStringLiteral("courses"));
    // Several courses of one level and option: each item of "courses" (a title, a maximum per
    // period) with what the body gives beside the list (level, option, section, study domain).
    api.on("POST", QStringLiteral("/courses/bulk"), [&api, &store](const DemoRequest& req) {
        const Json* list = req.json ? req.json->if_contains("courses") : nullptr;
        if (!list || !list->is_array()) return DemoApi::invalid({{QStringLiteral("courses"), QStringLiteral("Le champ cours est obligatoire.")}});
        // What stands beside the list becomes the base of every course. The list itself must be
        // erased from it, or each stored course would carry the whole list.
        JsonObject shared = *req.json;
        shared.erase("courses");
        std::vector<JsonObject> rows;
        int index = 0;
        // Every item is checked and prepared before the first write, so a refusal leaves the store
        // untouched. Unlike the bulk scores, this stops at the first bad item. The title must be
        // in the item itself; one given beside the list does not count.
        for (const Json& item : list->get_array()) {
            const JsonObject* course = item.if_object();
            if (!course || DemoJson::text(*course, "title").trimmed().isEmpty())
                return DemoApi::invalid({{QStringLiteral("courses.%1.title").arg(index), QStringLiteral("Le champ intitulé est obligatoire.")}});
            JsonObject row = shared;
            // The item's own fields are laid over the shared ones and win: with level_id 3 beside
            // the list and level_id 4 in the item, the course goes to level 4.
            for (const auto& entry : *course) row[entry.key()] = entry.value();
            rows.push_back(api.normalizeKeys(QStringLiteral("courses"), std::move(row)));
            ++index;
        }
        JsonArray out;
        // All courses and their maxima share one batch. Each row is moved into createCourse, so
        // the rows are spent after this loop.
        store.batch([&](DemoStore::Batch& batch) {
            for (JsonObject& row : rows) out.push_back(createCourse(batch, std::move(row)));
        });
        // The stored rows are replaced in place by their presented form after the transaction,
        // which keeps the answer in the order of the sent list.
        for (Json& course : out) course = api.present(QStringLiteral("courses"), course.as_object());
        return DemoApi::created(out, QStringLiteral("Cours créés avec succès"));
    });
    // Course holders. A class has one active holder per course and year: adding one retires the
    // current one (its status becomes "inactive"; it stays in the history).
    api.list(QStringLiteral("/course-holders"), QStringLiteral("course_holders"));
    api.show(QStringLiteral("/course-holders/*"), QStringLiteral("course_holders"));
    api.update(QStringLiteral("/course-holders/*"), QStringLiteral("course_holders"));
    api.remove(QStringLiteral("/course-holders/*"), QStringLiteral("course_holders"));
    api.on("POST", QStringLiteral("/course-holders"), [&api, &store](const DemoRequest& req) {
        const QString collection = QStringLiteral("course_holders");
        if (!req.json)
            return DemoApi::invalid(
                {{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        if (auto refused = DemoApi::missing(req, {{QStringLiteral("course_id"), QStringLiteral("cours")},
                                                  {QStringLiteral("user_id"), QStringLiteral("enseignant")}}))
            return *refused;
        // The ids must be normalized before the search below, which compares them with stored ids.
        JsonObject row = api.normalizeKeys(collection, *req.json);
        // A holder sent without a status is taken as active. One sent with another status keeps
        // it, and when holderIsActive then says no, the current holder is left in place.
        if (!row.contains("status")) row["status"] = "active";
        const bool active = DemoTeaching::holderIsActive(row);
        if (active) row["is_active"] = true;
        JsonObject put;
        store.batch([&](DemoStore::Batch& batch) {
            // Retiring comes before the insert, so the new row cannot be among those retired, and
            // both steps share one batch so the class is not left without a holder if the insert
            // fails. A match needs the same course, class and year; a stored row that carries the
            // sent uuid is left alone.
            if (active) {
                for (const JsonObject& held : batch.select(collection, [&](const JsonObject& h) {
                         return DemoJson::id(h, "course_id") == DemoJson::id(row, "course_id") &&
                                DemoJson::id(h, "class_room_id") == DemoJson::id(row, "class_room_id") &&
                                DemoJson::id(h, "school_year_id") == DemoJson::id(row, "school_year_id") &&
                                DemoTeaching::holderIsActive(h) &&
                                DemoJson::text(h, "uuid") != DemoJson::text(row, "uuid");
                     }))
                    batch.update(collection, QString::number(DemoJson::id(held)),
                                 JsonObject{{"status", "inactive"}, {"is_active", false}});
            }
            put = batch.insert(collection, row);
        });
        return DemoApi::created(api.present(collection, put));
    });
    // Maxima: one record per course, period (or exam), school year and degree school. A create for
    // a context that already holds one changes that record (a school's own maximum set again), so a
    // school's maximum stands beside the catalogue's and never doubles.
    for (const DemoTeaching::Kind kind : {DemoTeaching::Kind::period, DemoTeaching::Kind::exam}) {
        // Periods and exams get the same routes from one loop body. KindKeys supplies the
        // collection and field names, so a change made here applies to both kinds.
        const DemoTeaching::KindKeys& k = DemoTeaching::keys(kind);
        const QString path =
            kind == DemoTeaching::Kind::period ? QStringLiteral("/max-periods") : QStringLiteral("/max-exams");
        api.list(path, k.maxima, never());
        api.show(path + QStringLiteral("/*"), k.maxima);
        api.update(path + QStringLiteral("/*"), k.maxima);
        api.remove(path + QStringLiteral("/*"), k.maxima);
        // The handler captures k by value, which copies the whole set of names, since the
        // reference itself ends with the loop turn.
        api.on("POST", path, [&api, &store, k, kind](const DemoRequest& req) {
            if (!req.json)
                return DemoApi::invalid(
                    {{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
            const QString unitLabel =
                kind == DemoTeaching::Kind::period ? QStringLiteral("période") : QStringLiteral("examen");
            if (auto refused = DemoApi::missing(req, {{QStringLiteral("max"), QStringLiteral("maximum")},
                                                      {QStringLiteral("course_id"), QStringLiteral("cours")},
                                                      {QString::fromLatin1(k.unitKey), unitLabel}}))
                return *refused;
            // The four ids that make up the context are read after normalization, so a uuid and a
            // number for the same record lead to the same match.
            const JsonObject row = api.normalizeKeys(k.maxima, *req.json);
            const qint64 course = DemoJson::id(row, "course_id"), unit = DemoJson::id(row, k.unitKey);
            const qint64 year = DemoJson::id(row, "school_year_id"), ds = DemoJson::id(row, "degree_school_id");
            // The degree school is compared even when it is 0, the mark of a catalogue record. For
            // course 5, period 2 and year 1, a record with school 0 and one with school 3 are
            // therefore two contexts, and setting one does not touch the other.
            const auto held = store.select(k.maxima, [&](const JsonObject& r) {
                return DemoJson::id(r, "course_id") == course && DemoJson::id(r, k.unitKey) == unit &&
                       DemoJson::id(r, "school_year_id") == year && DemoJson::id(r, "degree_school_id") == ds;
            });
            // Only "max" is changed on the held record, and the answer is a plain success instead
            // of a creation. The earlier check for "max" matters here, as at() throws on an absent
            // key. If several records match, the last one is changed.
            if (!held.empty()) {
                const auto changed = store.update(k.maxima, QString::number(DemoJson::id(held.back())),
                                                  JsonObject{{"max", row.at("max")}});
                return DemoApi::ok(api.present(k.maxima, *changed),
                                   QStringLiteral("Enregistrement mis à jour avec succès"));
            }
            return DemoApi::created(api.present(k.maxima, store.insert(k.maxima, row).record));
        });
    }
    // Evaluations. One hangs on the course's maximum for its period or exam: a create that names
    // only that maximum takes its period (exam) and course from it, so that the deliberation and
    // the grades find it under its period.
    for (const DemoTeaching::Kind kind : {DemoTeaching::Kind::period, DemoTeaching::Kind::exam}) {
        const DemoTeaching::KindKeys& k = DemoTeaching::keys(kind);
        const QString path = kind == DemoTeaching::Kind::period ? QStringLiteral("/period-evaluations") : QStringLiteral("/exam-evaluations");
        api.list(path, k.evaluations, never());
        api.show(path + QStringLiteral("/*"), k.evaluations);
        api.update(path + QStringLiteral("/*"), k.evaluations);
        api.remove(path + QStringLiteral("/*"), k.evaluations);
        api.on("POST", path, [&api, &store, k](const DemoRequest& req) {
            if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
            if (auto refused = DemoApi::missing(req, {{QStringLiteral("title"), QStringLiteral("titre")}})) return *refused;
            JsonObject row = api.normalizeKeys(k.evaluations, *req.json);
            // Only blanks are filled: a period or course given in the body stands even if the
            // maximum names another. When the maximum is absent or unknown, the row is stored as
            // it was sent. For example, a body naming just maximum 8, which belongs to period 2
            // and course 5, is saved with period 2 and course 5.
            if (const auto max = store.findById(k.maxima, DemoJson::id(row, k.maxKey))) {
                if (!DemoJson::id(row, k.unitKey)) row[k.unitKey] = DemoJson::id(*max, k.unitKey);
                if (!DemoJson::id(row, "course_id")) row["course_id"] = DemoJson::id(*max, "course_id");
            }
            return DemoApi::created(api.present(k.evaluations, store.insert(k.evaluations, row).record));
        });
    }
    // Each pair in needs() is a required field and the French label for it. Only the student and
    // the evaluation are listed, not the score, which the bulk route does require.
    api.resource(QStringLiteral("/period-evaluation-scores"), QStringLiteral("period_evaluation_scores"), never(),
                 needs({{"student_id", "élève"}, {"period_evaluation_id", "évaluation"}}));
    api.resource(QStringLiteral("/exam-evaluation-scores"), QStringLiteral("exam_evaluation_scores"), never(),
                 needs({{"student_id", "élève"}, {"exam_evaluation_id", "évaluation"}}));
    // The two bulk routes differ in three names: the collection written to, the collection the
    // evaluation ids are resolved in, and the key that links a score to its evaluation. The three
    // must be of the same kind.
    api.on("POST", QStringLiteral("/period-evaluation-scores/bulk"), [&api](const DemoRequest& req) {
        return bulkScores(api, req, QStringLiteral("period_evaluation_scores"), QStringLiteral("period_evaluations"), "period_evaluation_id");
    });
    api.on("POST", QStringLiteral("/exam-evaluation-scores/bulk"), [&api](const DemoRequest& req) {
        return bulkScores(api, req, QStringLiteral("exam_evaluation_scores"), QStringLiteral("exam_evaluations"), "exam_evaluation_id");
    });

    // --- contexts of the course screens ---------------------------------------------------------
    const auto courseRows = [&store, &api](const DemoRequest& req) {
        // Each filter is dropped when its id is absent or unresolved, so a request with neither
        // level nor option gets every course.
        const qint64 level = api.idOf(QStringLiteral("levels"), req.query.value(QStringLiteral("level_id")));
        const qint64 option = api.idOf(QStringLiteral("options"), req.query.value(QStringLiteral("option_id")));
        return store.select(QStringLiteral("courses"), [&](const JsonObject& c) {
            return (!level || DemoJson::id(c, "level_id") == level) && (!option || DemoJson::id(c, "option_id") == option);
        });
    };
    // Answers 0 for a level that does not exist, as for one without a degree.
    const auto degreeOfLevel = [&store](qint64 level) {
        const auto l = store.findById(QStringLiteral("levels"), level);
        return l ? DemoJson::id(*l, "degree_id") : 0;
    };
    api.on("GET", QStringLiteral("/academic-structure/max-courses/context"), [&api, &store, courseRows, degreeOfLevel](const DemoRequest& req) {
        const auto courses = courseRows(req);
        // The degree is taken from the level of the first course, and the periods and exams of the
        // answer follow from it. With no course the degree is 0.
        const qint64 degree = courses.empty() ? 0 : degreeOfLevel(DemoJson::id(courses.front(), "level_id"));
        // Filled in the same pass as the hours and used afterwards to pick the maxima with a quick
        // lookup per record. The loop must therefore finish before ofCourses is used.
        QSet<qint64> ids;
        JsonArray hours;
        for (const JsonObject& c : courses) {
            ids.insert(DemoJson::id(c));
            // The course's weekly hours are the school's own setting (the one every teacher's load
            // and every timetable counts), not a figure drawn from its maximum.
            hours.push_back(JsonObject{{"course_id", DemoJson::id(c)},
                                       {"study_hours", DemoJson::number(c, "weekly_hours")},
                                       {"is_override", true}});
        }
        const auto inDegree = [degree](const JsonObject& r) { return DemoJson::id(r, "degree_id") == degree; };
        // The catalogue's maxima and the section's own (the app keeps the latter where both exist).
        qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.query.value(QStringLiteral("degree_school_id")));
        // A section named in the query comes first; the section the request itself carries is the
        // fallback. The two context routes that follow choose theirs the same way.
        if (!ds) ds = DemoApi::degreeSchoolId(req);
        const auto ofCourses = [&ids, ds](const JsonObject& r) {
            return ids.contains(DemoJson::id(r, "course_id")) && DemoTeaching::seenBy(r, ds);
        };
        JsonObject data;
        // The at() call needs "is_current" on every school year, since it throws when the key is
        // absent. The last current year is used, and "school_year" is null when there is none.
        const auto years = store.select(QStringLiteral("school_years"), [](const JsonObject& y) { return y.at("is_current") == true; });
        data["school_year"] = years.empty() ? Json(nullptr) : Json(years.back());
        data["courses"] = api.presentAll(QStringLiteral("courses"), courses, 1);
        data["periods"] = api.presentAll(QStringLiteral("periods"), store.select(QStringLiteral("periods"), inDegree), 0);
        data["exams"] = api.presentAll(QStringLiteral("exams"), store.select(QStringLiteral("exams"), inDegree), 0);
        data["max_periods"] = api.presentAll(QStringLiteral("max_periods"), store.select(QStringLiteral("max_periods"), ofCourses), 0);
        data["max_exams"] = api.presentAll(QStringLiteral("max_exams"), store.select(QStringLiteral("max_exams"), ofCourses), 0);
        data["study_domains"] = api.presentAll(QStringLiteral("study_domains"), store.select(QStringLiteral("study_domains")), 0);
        // These two values are fixed here and do not come from the store; the hours of each course
        // are in "course_study_hours".
        data["study_hours_config"] = JsonObject{{"hours_per_max_ten", 1.0}, {"confirmed", true}};
        data["course_study_hours"] = hours;
        return DemoApi::ok(data);
    });
    api.on("GET", QStringLiteral("/academic-structure/courses-context"), [&api, &store](const DemoRequest& req) {
        qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.query.value(QStringLiteral("degree_school_id")));
        if (!ds) ds = DemoApi::degreeSchoolId(req);
        // A section has no direct list of levels and options, so they are drawn from its classes.
        // A class without an option adds 0 to the set, which lets courses without an option
        // through as well. A section without classes gets empty levels, options and courses.
        QSet<qint64> levels, options;
        for (const JsonObject& r : store.select(QStringLiteral("class_rooms"), [&](const JsonObject& r) { return DemoJson::id(r, "degree_school_id") == ds; })) {
            levels.insert(DemoJson::id(r, "level_id"));
            options.insert(DemoJson::id(r, "option_id"));
        }
        JsonObject data;
        data["levels"] = api.presentAll(QStringLiteral("levels"), store.select(QStringLiteral("levels"), [&](const JsonObject& r) { return levels.contains(DemoJson::id(r)); }), 1);
        data["options"] = api.presentAll(QStringLiteral("options"), store.select(QStringLiteral("options"), [&](const JsonObject& r) { return options.contains(DemoJson::id(r)); }), 1);
        data["option_degree_schools"] = api.presentAll(QStringLiteral("option_degree_schools"),
                                                       store.select(QStringLiteral("option_degree_schools"), [&](const JsonObject& r) { return DemoJson::id(r, "degree_school_id") == ds; }), 1);
        // The catalogue's courses and the section's own, not another section's.
        data["courses"] = api.presentAll(QStringLiteral("courses"), store.select(QStringLiteral("courses"), [&](const JsonObject& c) {
            // A course's owner is 0 when it comes from the catalogue. The level and the option
            // must both occur among the section's classes, whoever owns the course.
            const qint64 own = DemoJson::id(c, "degree_school_id");
            return levels.contains(DemoJson::id(c, "level_id")) && options.contains(DemoJson::id(c, "option_id")) &&
                   (own == 0 || own == ds);
        }), 1);
        return DemoApi::ok(data);
    });
    // Each teacher's weekly hours in the section, from the courses they hold.
    api.on("GET", QStringLiteral("/academic-structure/teachers-weekly-hours"), [&api, &store](const DemoRequest& req) {
        qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.query.value(QStringLiteral("degree_school_id")));
        if (!ds) ds = DemoApi::degreeSchoolId(req);
        // Both maps are keyed by the teacher's numeric id and filled together, so they hold the
        // same keys. QMap walks its keys in ascending order, which puts the teachers in order of
        // id.
        QMap<qint64, double> hours;
        QMap<qint64, JsonArray> assignments;
        // A holder made inactive no longer teaches the course: only active holders count.
        for (const JsonObject& h : store.select(QStringLiteral("course_holders"), [&](const JsonObject& r) {
                 return DemoJson::id(r, "degree_school_id") == ds && DemoTeaching::holderIsActive(r);
             })) {
            // A course or class that is no longer found does not drop the assignment: it counts 0
            // hours, with an empty course title and a null class title.
            const auto course = store.findById(QStringLiteral("courses"), DemoJson::id(h, "course_id"));
            const auto room = store.findById(QStringLiteral("class_rooms"), DemoJson::id(h, "class_room_id"));
            const double weekly = course ? DemoJson::number(*course, "weekly_hours") : 0;
            // Each holder record adds its course's hours, so a course taught in two classes counts
            // twice. A teacher with a 4-hour course in two classes and a 2-hour course in a third
            // has 4 + 4 + 2 = 10. The first access creates the entry at 0.
            hours[DemoJson::id(h, "user_id")] += weekly;
            assignments[DemoJson::id(h, "user_id")].push_back(JsonObject{
                {"course_id", DemoJson::id(h, "course_id")},
                {"class_room_id", DemoJson::id(h, "class_room_id")},
                {"class_room_title", room ? room->at("title") : Json(nullptr)},
                {"class_room_label", room ? room->at("code") : Json(nullptr)},
                {"course_title", course ? course->at("title") : Json("")},
                {"hours", weekly},
                {"study_hours", weekly},
                {"level_id", course && course->if_contains("level_id") ? course->at("level_id") : Json(nullptr)},
                {"option_id", course && course->if_contains("option_id") ? course->at("option_id") : Json(nullptr)}});
        }
        JsonArray teachers;
        for (auto it = hours.cbegin(); it != hours.cend(); ++it) {
            const auto user = store.findById(QStringLiteral("users"), it.key());
            // Holders whose user is not found are left out, and teacher_count, taken from the
            // finished list, does not count them.
            if (!user) continue;
            // Named by the user's uuid, as the app knows the signed-in user and sends teachers back.
            teachers.push_back(JsonObject{{"teacher_id", user->at("uuid")},
                                          {"user_id", user->at("uuid")},
                                          {"uuid", user->at("uuid")},
                                          {"teacher_name", user->at("name")},
                                          {"name", user->at("name")},
                                          {"email", user->at("email")},
                                          {"total_weekly_hours", it.value()},
                                          {"assigned_hours", it.value()},
                                          {"assignments", assignments.value(it.key())}});
        }
        JsonObject data;
        data["teachers"] = teachers;
        data["summary"] = JsonObject{{"teacher_count", teachers.size()}};
        return DemoApi::ok(data);
    });
    // A class's untaught and hidden courses, kept as the last PUT sent them (the deliberation and
    // the grades leave those courses out).
    const auto flagsOf = [&api, &store](const DemoRequest& req) -> std::optional<JsonObject> {
        // There are three outcomes: nothing for an unknown class, the stored record when there is
        // one, or else a blank one that has no "id". The PUT relies on that missing "id" to tell a
        // first save from a later one.
        const qint64 room = api.idOf(QStringLiteral("class_rooms"), req.param(0));
        if (!room) return std::nullopt;
        const auto held = store.select(DemoTeaching::kCourseFlags, [room](const JsonObject& r) {
            return DemoJson::id(r, "class_room_id") == room;
        });
        if (!held.empty()) return held.front();
        return JsonObject{{"class_room_id", room}, {"course_ids", JsonArray()}, {"hidden_course_ids", JsonArray()}};
    };
    // Reads both lists with at(), so any record given to it must hold the two keys; the blank
    // record and the one the PUT builds both do.
    const auto flagsAnswer = [](const JsonObject& f) {
        return JsonObject{{"course_ids", f.at("course_ids")}, {"hidden_course_ids", f.at("hidden_course_ids")}};
    };
    api.on("GET", QStringLiteral("/class-rooms/*/untaught-courses"), [flagsOf, flagsAnswer](const DemoRequest& req) {
        // Reading an unknown class answers two empty lists, where the PUT answers that the class
        // was not found.
        const auto f = flagsOf(req);
        return DemoApi::ok(f ? flagsAnswer(*f)
                             : JsonObject{{"course_ids", JsonArray()}, {"hidden_course_ids", JsonArray()}});
    });
    api.on("PUT", QStringLiteral("/class-rooms/*/untaught-courses"),
           [&store, flagsOf, flagsAnswer](const DemoRequest& req) {
               auto f = flagsOf(req);
               if (!f) return DemoApi::notFound(QStringLiteral("Classe introuvable"));
               // The PUT replaces, it does not merge. Both lists start empty, and one that is
               // absent or not an array stays so: a body with just course_ids [4, 7] also clears
               // the hidden courses.
               JsonObject kept{{"class_room_id", f->at("class_room_id")},
                               {"course_ids", JsonArray()},
                               {"hidden_course_ids", JsonArray()}};
               if (req.json)
                   for (const char* key : {"course_ids", "hidden_course_ids"})
                       if (const Json* list = req.json->if_contains(key); list && list->is_array()) kept[key] = *list;
               // A class keeps a single record: the first PUT inserts it and later ones update it
               // by id. The result is read back from the store for the answer.
               if (f->contains("id"))
                   kept = *store.update(DemoTeaching::kCourseFlags, QString::number(DemoJson::id(*f)), kept);
               else
                   kept = store.insert(DemoTeaching::kCourseFlags, kept).record;
               return DemoApi::ok(flagsAnswer(kept));
           });
    api.on("GET", QStringLiteral("/academic-structure/untaught-courses"), [](const DemoRequest&) { return DemoApi::ok(JsonObject()); });

    // --- deliberation ---------------------------------------------------------------------------
    // The matrix of a class for a period or an exam: each student's total over the courses the
    // class takes (each course on the section's maximum), place and status. A course without an
    // evaluation or a maximum, or a missing score, is an anomaly that blocks the proclamation; a
    // score changed since the current proclamation marks its cell and is counted.
    struct Target {
        // What a deliberation is about: a class, and one period or exam. It holds its own copy of
        // the class row. A unit of 0 means the period or exam was not resolved, and the title is
        // then empty.
        DemoTeaching::Kind kind = DemoTeaching::Kind::period;
        JsonObject room;
        qint64 unit = 0;
        QString unitTitle;
    };
    const auto targetOf = [&api, &store](const DemoRequest& req) -> std::optional<Target> {
        const auto room = store.find(QStringLiteral("class_rooms"), req.field("class_room_id"));
        if (!room) return std::nullopt;
        Target t;
        t.room = *room;
        // Any target type other than "exam" is read as a period. The kind must be settled before
        // the unit, since it decides whether period_id or exam_id is read and in which collection
        // it is looked up.
        t.kind =
            req.field("target_type") == QLatin1String("exam") ? DemoTeaching::Kind::exam : DemoTeaching::Kind::period;
        const DemoTeaching::KindKeys& k = DemoTeaching::keys(t.kind);
        t.unit = api.idOf(k.units, req.field(k.unitKey));
        if (const auto unit = store.findById(k.units, t.unit)) {
            // The abbreviation is preferred for the label, and the full title stands in when there
            // is none.
            const QString abbreviation = DemoTeaching::unitAbbreviation(*unit);
            t.unitTitle = abbreviation.isEmpty() ? DemoTeaching::unitTitle(*unit) : abbreviation;
        }
        return t;
    };
    const auto currentProclamation = [&store](const Target& t) -> std::optional<JsonObject> {
        // A proclamation matches on class, type and unit together; the type keeps period 2 apart
        // from exam 2. If more than one is marked current, the last is used.
        const char* unitKey = DemoTeaching::keys(t.kind).unitKey;
        const QString type = t.kind == DemoTeaching::Kind::exam ? QStringLiteral("exam") : QStringLiteral("period");
        const auto held = store.select(QStringLiteral("proclamations"), [&](const JsonObject& p) {
            return DemoJson::id(p, "class_room_id") == DemoJson::id(t.room) &&
                   DemoJson::text(p, "target_type") == type && DemoJson::id(p, unitKey) == t.unit &&
                   p.if_contains("is_current") && p.at("is_current") == true;
        });
        if (held.empty()) return std::nullopt;
        return held.back();
    };
    const auto matrix = [&store, currentProclamation](const Target& t) -> JsonObject {
        // The check and the proclamation both build on this function, so they judge a class by the
        // same rules. It loads the sheet, compares it with the last proclamation, builds a line
        // per student, ranks the lines and sums up.
        const DemoTeaching::UnitSheet sheet = DemoTeaching::unitSheet(store, t.kind, t.room, t.unit);
        // Scores changed since the current proclamation, by (student, course).
        const std::optional<JsonObject> proclaimed = currentProclamation(t);
        QHash<QPair<qint64, qint64>, int> changed;
        int changedCount = 0;
        // Without a current proclamation, or with one that holds no snapshot object, nothing is
        // compared and the change count stays 0.
        if (proclaimed && proclaimed->if_contains("scores_snapshot") && proclaimed->at("scores_snapshot").is_object()) {
            const JsonObject& before = proclaimed->at("scores_snapshot").get_object();
            const JsonObject now = DemoTeaching::scoresSnapshot(sheet);
            // Snapshot keys read "evaluation:student", so "12:345" is evaluation 12 and student
            // 345. The change is filed under the evaluation's course because the matrix has one
            // cell per course, and two changed evaluations of a course add up in the same cell. A
            // change whose evaluation has left the sheet is still in the total count.
            const auto note = [&](const std::string& key) {
                const QString text = QString::fromStdString(key);
                const qint64 evaluation = text.section(u':', 0, 0).toLongLong(),
                             student = text.section(u':', 1, 1).toLongLong();
                changed[{student, sheet.courseOfEvaluation.value(evaluation)}]++;
                ++changedCount;
            };
            // The first pass finds scores that were added or altered since the proclamation, the
            // second those that were removed. A score present on both sides with the same value is
            // not noted.
            for (const auto& entry : now) {
                const Json* held = before.if_contains(entry.key());
                const double a = DemoJson::number(now, std::string(entry.key()).c_str());
                if (!held || DemoJson::number(before, std::string(entry.key()).c_str()) != a)
                    note(std::string(entry.key()));
            }
            for (const auto& entry : before)
                if (!now.contains(entry.key())) note(std::string(entry.key()));
        }

        // The sum of the maxima of all the sheet's courses, including those without an evaluation.
        // It is the same for every student and is the base of the percentages.
        double maxSum = 0;
        JsonArray courses;
        for (const DemoTeaching::CourseSheet& c : sheet.courses) {
            maxSum += c.max;
            courses.push_back(JsonObject{{"id", DemoJson::id(c.course)},
                                         {"title", c.course.at("title")},
                                         {"max", c.max},
                                         {"evaluations_count", int(c.evaluations.size())}});
        }
        // Lines are kept apart from the JSON because a place can be known only after every total
        // is in and sorted. "complete" turns false at the first course with an issue.
        struct Line {
            qint64 student;
            QString name;
            double total;
            bool complete;
            JsonArray cells;
        };
        std::vector<Line> lines;
        JsonArray anomalies;
        // Students are reached through their registrations, and only active ones are ranked.
        for (const JsonObject& r : store.select(QStringLiteral("registrations"), [&](const JsonObject& g) {
                 return DemoJson::id(g, "class_room_id") == DemoJson::id(t.room) &&
                        DemoJson::text(g, "status") == QLatin1String("active");
             })) {
            const qint64 student = DemoJson::id(r, "student_id");
            const auto s = store.findById(QStringLiteral("students"), student);
            // A student without a person record still gets a line, under an empty name.
            const JsonObject* person = s && s->contains("person") ? s->at("person").if_object() : nullptr;
            Line line{student, person ? DemoJson::text(*person, "full_name") : QString(), 0, true, {}};
            // Each course leaves exactly one cell, whichever branch is taken, so a student's cells
            // stand in the same order as the "courses" columns.
            for (const DemoTeaching::CourseSheet& c : sheet.courses) {
                const qint64 course = DemoJson::id(c.course);
                // One call does three things: it marks the line incomplete, puts the message in
                // the cell, and records the anomaly that keeps the matrix from being ready.
                const auto issue = [&](const char* status, const QString& message) {
                    line.complete = false;
                    line.cells.push_back(
                        JsonObject{{"course_id", course}, {"status", status}, {"message", DemoJson::str(message)}});
                    anomalies.push_back(JsonObject{{"student_id", student}, {"course_id", course}, {"type", status}});
                };
                // The three tests go from the course to the student and stop at the first that
                // fails, so a course with neither evaluation nor maximum reports just the missing
                // evaluation.
                if (c.evaluations.empty()) {
                    issue("missing_evaluation",
                          QStringLiteral("Aucune évaluation n'a encore été créée pour ce cours."));
                    continue;
                }
                // Written as a negation so that a value that is not a number is caught along with
                // zero and negatives. Later lines can then count on a positive maximum.
                if (!(c.max > 0)) {
                    issue("missing_max",
                          QStringLiteral("Le maximum de ce cours n'est pas fixé (onglet « Pondération »)."));
                    continue;
                }
                if (!c.complete(sheet.scores, student)) {
                    issue("missing_score", QStringLiteral("Aucune cote saisie pour ce cours."));
                    continue;
                }
                // Only complete courses reach this point and add to the total, whereas the sum of
                // the maxima covers all courses. An incomplete student's percentage is thus
                // measured against the full sum.
                const double got = c.total(sheet.scores, student).value_or(0);
                line.total += got;
                // Failing means strictly under half: with a maximum of 10, a score of 5 is not
                // failing and 4.9 is.
                JsonObject cell{{"course_id", course}, {"status", "ok"}, {"display", got},
                                {"score", got},        {"max", c.max},   {"is_failing", got < c.max / 2}};
                // The count is 0 for a cell without changes. A changed cell keeps its score and
                // its share of the total; it is not an anomaly, so the class can be proclaimed
                // again.
                if (const int n = changed.value({student, course})) {
                    cell["status"] = "modified_after_proclamation";
                    cell["is_modified_after_proclamation"] = true;
                    cell["message"] =
                        DemoJson::str(QStringLiteral("%1 cote(s) modifiée(s) depuis la proclamation.").arg(n));
                }
                line.cells.push_back(std::move(cell));
            }
            lines.push_back(std::move(line));
        }
        // Equal totals (as shown, to one decimal) share a place; the next place skips.
        std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.total > b.total; });
        JsonArray students;
        // Totals are compared in tenths. 18.04, 18.0 and 17.5 become 180, 180 and 175, which gives
        // places 1, 1 and 3. The starting value of -1 differs from any total of zero or more, so
        // the first line gets place 1. Incomplete lines take part in the count but show no place.
        int place = 0;
        qint64 previous = -1;
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            const qint64 shown = qRound64(l.total * 10);
            if (shown != previous) place = int(i) + 1;
            previous = shown;
            // A sum of 0, as for a class without courses, gives 0 percent and avoids a division by
            // zero. The pass mark is tested on the unrounded percentage, and exactly 50 passes.
            // With maxima of 20, 10 and 10, a total of 26 is 65 percent.
            const double percentage = maxSum > 0 ? l.total * 100 / maxSum : 0;
            const bool passed = percentage >= 50;
            JsonObject row{
                {"student_id", l.student},   {"student_name", str(l.name)},
                {"obtained_total", l.total}, {"obtained_total_display", str(QString::number(l.total, 'f', 1))},
                {"percentage", percentage},  {"percentage_display", str(QString::number(percentage, 'f', 1) + u'%')},
                {"is_complete", l.complete}, {"cells", l.cells}};
            // Place and verdict are given only to complete lines, since a total with courses
            // missing cannot be ranked fairly against the others.
            if (l.complete) {
                row["place"] = place;
                row["status"] = passed ? "passed" : "failed";
                row["status_label"] = passed ? "Réussi" : "Échec";
            } else {
                row["status"] = "incomplete";
                row["status_label"] = "Incomplet";
            }
            students.push_back(std::move(row));
        }
        // A class with no active student or no course produces no anomaly, so an empty anomaly
        // list alone would make it ready. At least one course with an evaluation is required as
        // well.
        bool anyEvaluation = false;
        for (const DemoTeaching::CourseSheet& c : sheet.courses)
            anyEvaluation = anyEvaluation || !c.evaluations.empty();
        const char* unitKey = DemoTeaching::keys(t.kind).unitKey;
        const QString scope =
            (t.kind == DemoTeaching::Kind::exam ? QStringLiteral("Examen ") : QStringLiteral("Période ")) + t.unitTitle;
        JsonObject data;
        data["ready"] = anomalies.empty() && anyEvaluation;
        data["already_proclaimed"] = proclaimed.has_value();
        data["has_post_proclamation_changes"] = changedCount > 0;
        data["students_count"] = students.size();
        data["courses_count"] = courses.size();
        data["evaluations_count"] = int(sheet.courseOfEvaluation.size());
        data["summary"] =
            JsonObject{{"anomalies_count", anomalies.size()}, {"modified_after_proclamation", changedCount}};
        data["anomalies"] = anomalies;
        data["scope_label"] = str(scope);
        // The 50 sent here is the same mark as in the pass test of the student loop; the two
        // literals have to change together.
        data["matrix"] = JsonObject{{"passing_percentage", 50}, {"courses_max_sum", maxSum},
                                    {"courses_max_sum_display", str(QString::number(maxSum, 'f', 1))},
                                    {"courses", courses}, {"students", students}};
        data["class_room_id"] = DemoJson::id(t.room);
        // The unit's id goes out under period_id or exam_id, depending on the kind.
        data[unitKey] = t.unit;
        // Carried along for the proclamation, which stores it. The check route takes it out of its
        // answer.
        data["scores_snapshot"] = DemoTeaching::scoresSnapshot(sheet);
        return data;
    };
    // Shared by the check and the proclamation. The id of the unit is not in the list, its field
    // name being dependent on the target type.
    const QList<QPair<QString, QString>> deliberationNeeds{{QStringLiteral("class_room_id"), QStringLiteral("classe")},
                                                           {QStringLiteral("target_type"), QStringLiteral("type")}};
    api.on("POST", QStringLiteral("/proclamations/check-deliberation"),
           [targetOf, matrix, deliberationNeeds](const DemoRequest& req) {
               if (auto refused = DemoApi::missing(req, deliberationNeeds)) return *refused;
               const auto target = targetOf(req);
               if (!target) return DemoApi::notFound(QStringLiteral("Classe introuvable"));
               JsonObject data = matrix(*target);
               data.erase("scores_snapshot");
               return DemoApi::ok(data);
           });
    // Proclaiming again makes a new version, the former one archived; the proclaimer is named.
    api.on("POST", QStringLiteral("/proclamations/proclaim"),
           [&api, &store, targetOf, matrix, deliberationNeeds](const DemoRequest& req) {
               if (auto refused = DemoApi::missing(req, deliberationNeeds)) return *refused;
               const auto target = targetOf(req);
               if (!target) return DemoApi::notFound(QStringLiteral("Classe introuvable"));
               // The matrix is worked out afresh from the store, so proclaiming does not depend on
               // an earlier check, and scores entered in between are taken into account.
               const JsonObject data = matrix(*target);
               if (!data.at("ready").as_bool()) {
                   // The refusal is put together by hand: the anomalies are a list of objects,
                   // which the map of texts used for the other refusals cannot hold.
                   JsonObject out{{"success", false},
                                  {"message", "La délibération présente des anomalies."},
                                  {"errors", JsonObject{{"anomalies", data.at("anomalies")}}}};
                   DemoResponse r;
                   r.status = 422;
                   r.body = JsonText::toBytes(out);
                   return r;
               }
               const bool exam = target->kind == DemoTeaching::Kind::exam;
               const char* unitKey = DemoTeaching::keys(target->kind).unitKey;
               const QString type = exam ? QStringLiteral("exam") : QStringLiteral("period");
               // The version follows the highest one found for the same class, type and unit,
               // archived ones included. No record gives version 1, and versions 1 and 2 give 3. A
               // record without a version counts as 1, so the one after it is 2.
               qint64 version = 0;
               // Ids of the records still marked current. They are collected first and changed
               // later, inside the batch that inserts the new one.
               std::vector<qint64> former;
               for (const JsonObject& p : store.select(QStringLiteral("proclamations"), [&](const JsonObject& p) {
                        return DemoJson::id(p, "class_room_id") == DemoJson::id(target->room) &&
                               DemoJson::text(p, "target_type") == type && DemoJson::id(p, unitKey) == target->unit;
                    })) {
                   version = std::max(version, std::max<qint64>(1, DemoJson::id(p, "version")));
                   if (p.if_contains("is_current") && p.at("is_current") == true) former.push_back(DemoJson::id(p));
               }
               JsonObject row;
               row["class_room_id"] = DemoJson::id(target->room);
               row["target_type"] = str(type);
               row[unitKey] = target->unit;
               // The key of the other kind is set to null, so every proclamation made here carries
               // both period_id and exam_id with one of them empty.
               row[exam ? "period_id" : "exam_id"] = nullptr;
               // A school year sent with the request wins; otherwise the class's own year is used.
               qint64 year = api.idOf(QStringLiteral("school_years"), req.field("school_year_id"));
               if (!year) year = DemoJson::id(target->room, "school_year_id");
               row["school_year_id"] = year;
               row["degree_school_id"] = DemoJson::id(target->room, "degree_school_id");
               row["version"] = version + 1;
               row["is_current"] = true;
               row["proclaimed_by"] = req.user ? Json(DemoJson::id(*req.user)) : Json(nullptr);
               row["proclaimed_at"] = str(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
               row["students_count"] = data.at("students_count");
               // This is what later matrices compare the current scores with to find changes. It
               // comes from the matrix that was just judged ready.
               row["scores_snapshot"] = data.at("scores_snapshot");
               // The maxima and evaluations too: the report cards read the class's results as proclaimed.
               row["sheet_snapshot"] = DemoTeaching::sheetSnapshot(
                   DemoTeaching::unitSheet(store, target->kind, target->room, target->unit));
               JsonObject put;
               // Archiving and inserting go in one batch, so that the class is not left with two
               // current versions or with none if a step fails. The older rows keep their
               // snapshots; just their mark changes.
               store.batch([&](DemoStore::Batch& batch) {
                   for (const qint64 id : former)
                       batch.update(QStringLiteral("proclamations"), QString::number(id),
                                    JsonObject{{"is_current", false}});
                   put = batch.insert(QStringLiteral("proclamations"), row);
               });
               JsonObject shown = api.present(QStringLiteral("proclamations"), put);
               // The snapshots stay in the store and are taken off the copy that is sent. The list
               // route below does the same.
               shown.erase("scores_snapshot");
               shown.erase("sheet_snapshot");
               return DemoApi::created(shown, QStringLiteral("Proclamation enregistrée"));
           });
    // Each entry gives an id field, the name of the linked record and the collection that holds
    // it.
    api.relate(QStringLiteral("proclamations"), {{"class_room_id", "class_room", "class_rooms"},
                                                {"period_id", "period", "periods"},
                                                {"exam_id", "exam", "exams"},
                                                {"proclaimed_by", "proclaimed_by_user", "users"}});
    api.on("GET", QStringLiteral("/proclamations"), [&api](const DemoRequest& req) {
        const QString collection = QStringLiteral("proclamations");
        const DemoApi::ListOptions options = never();
        return api.listAnswer(collection, api.filtered(collection, req, options), req, options,
                              [&api, &collection](const JsonObject& row) {
                                  JsonObject shown = api.present(collection, row);
                                  shown.erase("scores_snapshot");
                                  shown.erase("sheet_snapshot");
                                  return shown;
                              });
    });

    // A course's evaluations in one class, term by term: each period and exam with the course's
    // maximum and, under it, the class's evaluations (the course workspace reads this tree).
    api.on("GET", QStringLiteral("/evaluations"), [&api, &store](const DemoRequest& req) {
        const qint64 room = api.idOf(QStringLiteral("class_rooms"), req.query.value(QStringLiteral("class_room_id")));
        const qint64 course = api.idOf(QStringLiteral("courses"), req.query.value(QStringLiteral("course_id")));
        // An id that does not resolve is refused like a missing one. The message covers both
        // fields and is filed under class_room_id, even when the course is the one at fault.
        if (!room || !course)
            return DemoApi::invalid({{QStringLiteral("class_room_id"), QStringLiteral("La classe et le cours sont obligatoires.")}});
        // The degree is reached in steps, from the class to its section and from there to the
        // degree. A break in the chain leaves the degree at 0.
        const auto roomRow = store.findById(QStringLiteral("class_rooms"), room);
        const auto section = roomRow ? store.findById(QStringLiteral("degree_schools"), DemoJson::id(*roomRow, "degree_school_id"))
                                     : std::nullopt;
        const qint64 degree = section ? DemoJson::id(*section, "degree_id") : 0;
        // Builds one branch of a term, either its periods or its exams. The names passed in serve
        // twice, as collections to search and as keys in the answer, so the four must belong to
        // the same kind.
        const auto unitTree = [&](const char* units, const char* unitKey, const char* maxima, const char* evaluations,
                                  qint64 term) {
            JsonArray out;
            for (const JsonObject& unit : store.select(QString::fromLatin1(units), [&](const JsonObject& r) {
                     return DemoJson::id(r, "term_id") == term && DemoJson::id(r, "degree_id") == degree;
                 })) {
                JsonObject item = api.present(QString::fromLatin1(units), unit, 0);
                JsonArray maxList;
                // A unit keeps its place in the tree even without a maximum, with an empty list
                // under it. When the catalogue and the section each have a visible one, both are
                // listed.
                for (const JsonObject& max : store.select(QString::fromLatin1(maxima), [&](const JsonObject& r) {
                         return DemoJson::id(r, "course_id") == course &&
                                DemoJson::id(r, unitKey) == DemoJson::id(unit) &&
                                DemoTeaching::seenBy(r, section ? DemoJson::id(*section) : 0);
                     })) {
                    JsonObject maxItem = api.present(QString::fromLatin1(maxima), max, 0);
                    // Evaluations are matched on course, class and unit, not on the maximum's id,
                    // so each maximum listed under a unit carries the same evaluations.
                    maxItem[evaluations] = api.presentAll(
                        QString::fromLatin1(evaluations), store.select(QString::fromLatin1(evaluations), [&](const JsonObject& r) {
                            return DemoJson::id(r, "course_id") == course && DemoJson::id(r, "class_room_id") == room &&
                                   DemoJson::id(r, unitKey) == DemoJson::id(unit);
                        }),
                        0);
                    maxList.push_back(std::move(maxItem));
                }
                item[maxima] = std::move(maxList);
                out.push_back(std::move(item));
            }
            return out;
        };
        // Terms are limited to the class's degree, and unitTree applies the degree again to the
        // units. A term without periods or exams is still listed, with empty arrays.
        JsonArray terms;
        for (const JsonObject& term :
             store.select(QStringLiteral("terms"), [&](const JsonObject& r) { return DemoJson::id(r, "degree_id") == degree; })) {
            JsonObject item = api.present(QStringLiteral("terms"), term, 0);
            item["periods"] = unitTree("periods", "period_id", "max_periods", "period_evaluations", DemoJson::id(term));
            item["exams"] = unitTree("exams", "exam_id", "max_exams", "exam_evaluations", DemoJson::id(term));
            terms.push_back(std::move(item));
        }
        return DemoApi::ok(terms);
    });
}

}  // namespace DemoRoutes
