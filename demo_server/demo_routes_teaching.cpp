// Courses and their holders, maxima, evaluations and scores (with the bulk save), results,
// proclamations and the documents of teaching.
#include "demo_server/demo_api.h"
#include "demo_server/demo_pdf.h"
#include "demo_server/demo_routes.h"

#include <QDateTime>

#include <QHash>
#include <QSet>

#include <boost/json.hpp>

#include <algorithm>

namespace DemoRoutes {

namespace {

using Paging = DemoApi::ListOptions::Paging;
using DemoJson::str;

DemoApi::WriteOptions needs(std::initializer_list<std::pair<const char*, const char*>> fields) {
    DemoApi::WriteOptions o;
    for (const auto& [key, label] : fields) o.required.append({QString::fromLatin1(key), QString::fromUtf8(label)});
    return o;
}

DemoApi::ListOptions never() {
    DemoApi::ListOptions o;
    o.paging = Paging::Never;
    return o;
}

// Saves a sheet of scores in one transaction: a row for a student and evaluation already scored
// updates that score, any other is created. Ids may come as uuids.
DemoResponse bulkScores(DemoApi& api, const DemoRequest& req, const QString& scores, const QString& evaluations,
                        const char* evaluationKey) {
    const Json* list = req.json ? req.json->if_contains("scores") : nullptr;
    if (!list || !list->is_array())
        return DemoApi::invalid({{QStringLiteral("scores"), QStringLiteral("Le champ scores est obligatoire.")}});
    QMap<QString, QString> errors;
    struct Row {
        qint64 student;
        qint64 evaluation;
        JsonObject body;
    };
    std::vector<Row> rows;
    int index = 0;
    for (const Json& item : list->get_array()) {
        const JsonObject* row = item.if_object();
        const QString at = QStringLiteral("scores.%1").arg(index++);
        if (!row) {
            errors.insert(at, QStringLiteral("Chaque cote doit être un objet."));
            continue;
        }
        const qint64 student = api.idOf(QStringLiteral("students"), DemoJson::text(*row, "student_id"));
        const qint64 evaluation = api.idOf(evaluations, DemoJson::text(*row, evaluationKey));
        if (!student) errors.insert(at + QStringLiteral(".student_id"), QStringLiteral("L'élève sélectionné n'existe pas."));
        if (!evaluation) errors.insert(at + u'.' + QString::fromLatin1(evaluationKey), QStringLiteral("L'évaluation sélectionnée n'existe pas."));
        const Json* score = row->if_contains("score");
        if (!score || !(score->is_number() || score->is_string()))
            errors.insert(at + QStringLiteral(".score"), QStringLiteral("Le champ cote est obligatoire."));
        rows.push_back({student, evaluation, *row});
    }
    if (!errors.isEmpty()) return DemoApi::invalid(errors);

    JsonArray created, updated;
    api.store().batch([&](DemoStore::Batch& batch) {
        for (Row& r : rows) {
            r.body["student_id"] = r.student;
            r.body[evaluationKey] = r.evaluation;
            const auto held = batch.select(scores, [&](const JsonObject& s) {
                return DemoJson::id(s, "student_id") == r.student && DemoJson::id(s, evaluationKey) == r.evaluation;
            });
            if (!held.empty()) {
                JsonObject change;
                change["score"] = r.body.at("score");
                updated.push_back(*batch.update(scores, QString::number(DemoJson::id(held.front())), change));
            } else {
                created.push_back(batch.insert(scores, r.body));
            }
        }
    });
    JsonObject data;
    data["created"] = created;
    data["updated"] = updated;
    return DemoApi::ok(data, QStringLiteral("Cotes enregistrées avec succès"));
}

}  // namespace

void registerTeaching(DemoApi& api) {
    DemoStore& store = api.store();

    api.resource(QStringLiteral("/courses"), QStringLiteral("courses"), {}, needs({{"title", "intitulé"}}));
    api.on("POST", QStringLiteral("/courses/bulk"), [&api, &store](const DemoRequest& req) {
        const Json* list = req.json ? req.json->if_contains("courses") : nullptr;
        if (!list || !list->is_array()) return DemoApi::invalid({{QStringLiteral("courses"), QStringLiteral("Le champ cours est obligatoire.")}});
        JsonArray out;
        for (const Json& item : list->get_array())
            if (item.is_object()) out.push_back(api.present(QStringLiteral("courses"), store.insert(QStringLiteral("courses"), item.get_object()).record));
        return DemoApi::created(out);
    });
    api.resource(QStringLiteral("/course-holders"), QStringLiteral("course_holders"), {}, needs({{"course_id", "cours"}, {"user_id", "enseignant"}}));
    api.resource(QStringLiteral("/max-periods"), QStringLiteral("max_periods"), never(), needs({{"max", "maximum"}}));
    api.resource(QStringLiteral("/max-exams"), QStringLiteral("max_exams"), never(), needs({{"max", "maximum"}}));
    api.resource(QStringLiteral("/period-evaluations"), QStringLiteral("period_evaluations"), never(), needs({{"title", "titre"}}));
    api.resource(QStringLiteral("/exam-evaluations"), QStringLiteral("exam_evaluations"), never(), needs({{"title", "titre"}}));
    api.resource(QStringLiteral("/period-evaluation-scores"), QStringLiteral("period_evaluation_scores"), never(),
                 needs({{"student_id", "élève"}, {"period_evaluation_id", "évaluation"}}));
    api.resource(QStringLiteral("/exam-evaluation-scores"), QStringLiteral("exam_evaluation_scores"), never(),
                 needs({{"student_id", "élève"}, {"exam_evaluation_id", "évaluation"}}));
    api.on("POST", QStringLiteral("/period-evaluation-scores/bulk"), [&api](const DemoRequest& req) {
        return bulkScores(api, req, QStringLiteral("period_evaluation_scores"), QStringLiteral("period_evaluations"), "period_evaluation_id");
    });
    api.on("POST", QStringLiteral("/exam-evaluation-scores/bulk"), [&api](const DemoRequest& req) {
        return bulkScores(api, req, QStringLiteral("exam_evaluation_scores"), QStringLiteral("exam_evaluations"), "exam_evaluation_id");
    });

    // --- contexts of the course screens ---------------------------------------------------------
    const auto courseRows = [&store, &api](const DemoRequest& req) {
        const qint64 level = api.idOf(QStringLiteral("levels"), req.query.value(QStringLiteral("level_id")));
        const qint64 option = api.idOf(QStringLiteral("options"), req.query.value(QStringLiteral("option_id")));
        return store.select(QStringLiteral("courses"), [&](const JsonObject& c) {
            return (!level || DemoJson::id(c, "level_id") == level) && (!option || DemoJson::id(c, "option_id") == option);
        });
    };
    const auto degreeOfLevel = [&store](qint64 level) {
        const auto l = store.findById(QStringLiteral("levels"), level);
        return l ? DemoJson::id(*l, "degree_id") : 0;
    };
    api.on("GET", QStringLiteral("/academic-structure/max-courses/context"), [&api, &store, courseRows, degreeOfLevel](const DemoRequest& req) {
        const auto courses = courseRows(req);
        const qint64 degree = courses.empty() ? 0 : degreeOfLevel(DemoJson::id(courses.front(), "level_id"));
        QSet<qint64> ids;
        JsonArray hours;
        for (const JsonObject& c : courses) {
            ids.insert(DemoJson::id(c));
            hours.push_back(JsonObject{{"course_id", DemoJson::id(c)}, {"study_hours", DemoJson::number(c, "study_hours")}, {"is_override", false}});
        }
        const auto inDegree = [degree](const JsonObject& r) { return DemoJson::id(r, "degree_id") == degree; };
        const auto ofCourses = [&ids](const JsonObject& r) { return ids.contains(DemoJson::id(r, "course_id")); };
        JsonObject data;
        const auto years = store.select(QStringLiteral("school_years"), [](const JsonObject& y) { return y.at("is_current") == true; });
        data["school_year"] = years.empty() ? Json(nullptr) : Json(years.back());
        data["courses"] = api.presentAll(QStringLiteral("courses"), courses, 1);
        data["periods"] = api.presentAll(QStringLiteral("periods"), store.select(QStringLiteral("periods"), inDegree), 0);
        data["exams"] = api.presentAll(QStringLiteral("exams"), store.select(QStringLiteral("exams"), inDegree), 0);
        data["max_periods"] = api.presentAll(QStringLiteral("max_periods"), store.select(QStringLiteral("max_periods"), ofCourses), 0);
        data["max_exams"] = api.presentAll(QStringLiteral("max_exams"), store.select(QStringLiteral("max_exams"), ofCourses), 0);
        data["study_domains"] = api.presentAll(QStringLiteral("study_domains"), store.select(QStringLiteral("study_domains")), 0);
        data["study_hours_config"] = JsonObject{{"hours_per_max_ten", 1.0}, {"confirmed", true}};
        data["course_study_hours"] = hours;
        return DemoApi::ok(data);
    });
    api.on("GET", QStringLiteral("/academic-structure/courses-context"), [&api, &store](const DemoRequest& req) {
        qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.query.value(QStringLiteral("degree_school_id")));
        if (!ds) ds = DemoApi::degreeSchoolId(req);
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
        data["courses"] = api.presentAll(QStringLiteral("courses"), store.select(QStringLiteral("courses"), [&](const JsonObject& c) {
            return levels.contains(DemoJson::id(c, "level_id")) && options.contains(DemoJson::id(c, "option_id"));
        }), 1);
        return DemoApi::ok(data);
    });
    // Each teacher's weekly hours in the section, from the courses they hold.
    api.on("GET", QStringLiteral("/academic-structure/teachers-weekly-hours"), [&api, &store](const DemoRequest& req) {
        qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.query.value(QStringLiteral("degree_school_id")));
        if (!ds) ds = DemoApi::degreeSchoolId(req);
        QMap<qint64, double> hours;
        QMap<qint64, JsonArray> assignments;
        for (const JsonObject& h : store.select(QStringLiteral("course_holders"), [&](const JsonObject& r) { return DemoJson::id(r, "degree_school_id") == ds; })) {
            const auto course = store.findById(QStringLiteral("courses"), DemoJson::id(h, "course_id"));
            const double weekly = course ? DemoJson::number(*course, "weekly_hours") : 0;
            hours[DemoJson::id(h, "user_id")] += weekly;
            assignments[DemoJson::id(h, "user_id")].push_back(JsonObject{{"course_id", DemoJson::id(h, "course_id")},
                                                                         {"class_room_id", DemoJson::id(h, "class_room_id")},
                                                                         {"course_title", course ? course->at("title") : Json("")},
                                                                         {"hours", weekly}});
        }
        JsonArray teachers;
        for (auto it = hours.cbegin(); it != hours.cend(); ++it) {
            const auto user = store.findById(QStringLiteral("users"), it.key());
            if (!user) continue;
            teachers.push_back(JsonObject{{"teacher_id", it.key()}, {"user_id", it.key()}, {"uuid", user->at("uuid")},
                                          {"teacher_name", user->at("name")}, {"name", user->at("name")}, {"email", user->at("email")},
                                          {"total_weekly_hours", it.value()}, {"assigned_hours", it.value()},
                                          {"assignments", assignments.value(it.key())}});
        }
        JsonObject data;
        data["teachers"] = teachers;
        data["summary"] = JsonObject{{"teacher_count", teachers.size()}};
        return DemoApi::ok(data);
    });
    api.on("GET", QStringLiteral("/class-rooms/*/untaught-courses"), [](const DemoRequest&) {
        return DemoApi::ok(JsonObject{{"course_ids", JsonArray()}, {"hidden_course_ids", JsonArray()}});
    });
    api.on("PUT", QStringLiteral("/class-rooms/*/untaught-courses"), [](const DemoRequest& req) {
        return DemoApi::ok(req.json ? Json(*req.json) : Json(JsonObject()));
    });
    api.on("GET", QStringLiteral("/academic-structure/untaught-courses"), [](const DemoRequest&) { return DemoApi::ok(JsonObject()); });

    // --- deliberation ---------------------------------------------------------------------------
    // The matrix of a class for a period or an exam: each student's total over the courses the
    // class takes, place and status; a missing score is an anomaly that blocks the proclamation.
    const auto matrix = [&api, &store](const DemoRequest& req) -> std::optional<JsonObject> {
        const qint64 room = api.idOf(QStringLiteral("class_rooms"), req.field("class_room_id"));
        if (!room) return std::nullopt;
        const bool exam = req.field("target_type") == QLatin1String("exam");
        const qint64 unit = exam ? api.idOf(QStringLiteral("exams"), req.field("exam_id")) : api.idOf(QStringLiteral("periods"), req.field("period_id"));
        const QString evaluations = exam ? QStringLiteral("exam_evaluations") : QStringLiteral("period_evaluations");
        const QString scores = exam ? QStringLiteral("exam_evaluation_scores") : QStringLiteral("period_evaluation_scores");
        const char* unitKey = exam ? "exam_id" : "period_id";
        const char* evaluationKey = exam ? "exam_evaluation_id" : "period_evaluation_id";
        const auto evals = store.select(evaluations, [&](const JsonObject& e) {
            return DemoJson::id(e, "class_room_id") == room && DemoJson::id(e, unitKey) == unit;
        });
        QMap<qint64, double> courseMax;
        QMap<qint64, int> evalCount;
        QHash<qint64, qint64> courseOfEval;
        for (const JsonObject& e : evals) {
            courseMax[DemoJson::id(e, "course_id")] += DemoJson::number(e, "max");
            evalCount[DemoJson::id(e, "course_id")]++;
            courseOfEval.insert(DemoJson::id(e), DemoJson::id(e, "course_id"));
        }
        QHash<QPair<qint64, qint64>, double> obtained;
        QSet<QPair<qint64, qint64>> scored;
        for (const JsonObject& s : store.select(scores, [&](const JsonObject& r) { return courseOfEval.contains(DemoJson::id(r, evaluationKey)); })) {
            const QPair<qint64, qint64> key{DemoJson::id(s, "student_id"), courseOfEval.value(DemoJson::id(s, evaluationKey))};
            obtained[key] += DemoJson::number(s, "score");
            scored.insert(key);
        }
        double maxSum = 0;
        JsonArray courses;
        for (auto it = courseMax.cbegin(); it != courseMax.cend(); ++it) {
            maxSum += it.value();
            const auto c = store.findById(QStringLiteral("courses"), it.key());
            courses.push_back(JsonObject{{"id", it.key()}, {"title", c ? c->at("title") : Json("")}, {"max", it.value()},
                                         {"evaluations_count", evalCount.value(it.key())}});
        }
        struct Line {
            qint64 student;
            QString name;
            double total;
            bool complete;
            JsonArray cells;
        };
        std::vector<Line> lines;
        JsonArray anomalies;
        for (const JsonObject& r : store.select(QStringLiteral("registrations"), [&](const JsonObject& g) {
                 return DemoJson::id(g, "class_room_id") == room && DemoJson::text(g, "status") == QLatin1String("active");
             })) {
            const qint64 student = DemoJson::id(r, "student_id");
            const auto s = store.findById(QStringLiteral("students"), student);
            const JsonObject* person = s && s->contains("person") ? s->at("person").if_object() : nullptr;
            Line line{student, person ? DemoJson::text(*person, "full_name") : QString(), 0, true, {}};
            for (auto it = courseMax.cbegin(); it != courseMax.cend(); ++it) {
                const QPair<qint64, qint64> key{student, it.key()};
                if (!scored.contains(key)) {
                    line.complete = false;
                    line.cells.push_back(JsonObject{{"course_id", it.key()}, {"status", "missing_score"},
                                                    {"message", "Aucune cote saisie pour ce cours."}});
                    anomalies.push_back(JsonObject{{"student_id", student}, {"course_id", it.key()}});
                    continue;
                }
                const double got = obtained.value(key);
                line.total += got;
                line.cells.push_back(JsonObject{{"course_id", it.key()}, {"status", "ok"}, {"display", got}, {"score", got},
                                                {"max", it.value()}, {"is_failing", got < it.value() / 2}});
            }
            lines.push_back(std::move(line));
        }
        std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.total > b.total; });
        JsonArray students;
        int place = 0;
        for (const Line& l : lines) {
            ++place;
            const double percentage = maxSum > 0 ? l.total * 100 / maxSum : 0;
            const bool passed = percentage >= 50;
            students.push_back(JsonObject{{"student_id", l.student}, {"student_name", str(l.name)},
                                          {"obtained_total_display", str(QString::number(l.total, 'f', 1))},
                                          {"percentage_display", str(QString::number(percentage, 'f', 1) + u'%')},
                                          {"place", place}, {"status", passed ? "passed" : "failed"},
                                          {"status_label", passed ? "Réussi" : "Échec"}, {"is_complete", l.complete}, {"cells", l.cells}});
        }
        const bool proclaimed = store.count(QStringLiteral("proclamations"), [&](const JsonObject& p) {
            return DemoJson::id(p, "class_room_id") == room && DemoJson::text(p, "target_type") == (exam ? QLatin1String("exam") : QLatin1String("period")) &&
                   DemoJson::id(p, unitKey) == unit;
        }) > 0;
        JsonObject data;
        data["ready"] = anomalies.empty() && !evals.empty();
        data["already_proclaimed"] = proclaimed;
        data["has_post_proclamation_changes"] = false;
        data["students_count"] = students.size();
        data["courses_count"] = courses.size();
        data["summary"] = JsonObject{{"anomalies_count", anomalies.size()}, {"modified_after_proclamation", 0}};
        data["anomalies"] = anomalies;
        data["matrix"] = JsonObject{{"passing_percentage", 50}, {"courses_max_sum", maxSum},
                                    {"courses_max_sum_display", str(QString::number(maxSum, 'f', 1))},
                                    {"courses", courses}, {"students", students}};
        data["class_room_id"] = room;
        data[unitKey] = unit;
        return data;
    };
    api.on("POST", QStringLiteral("/proclamations/check-deliberation"), [matrix](const DemoRequest& req) {
        if (auto refused = DemoApi::missing(req, {{QStringLiteral("class_room_id"), QStringLiteral("classe")},
                                                  {QStringLiteral("target_type"), QStringLiteral("type")}}))
            return *refused;
        const auto data = matrix(req);
        if (!data) return DemoApi::notFound(QStringLiteral("Classe introuvable"));
        return DemoApi::ok(*data);
    });
    api.on("POST", QStringLiteral("/proclamations/proclaim"), [&api, &store, matrix](const DemoRequest& req) {
        if (auto refused = DemoApi::missing(req, {{QStringLiteral("class_room_id"), QStringLiteral("classe")},
                                                  {QStringLiteral("target_type"), QStringLiteral("type")}}))
            return *refused;
        const auto data = matrix(req);
        if (!data) return DemoApi::notFound(QStringLiteral("Classe introuvable"));
        if (!data->at("ready").as_bool()) {
            JsonObject out{{"success", false}, {"message", "La délibération présente des anomalies."},
                           {"errors", JsonObject{{"anomalies", data->at("anomalies")}}}};
            DemoResponse r;
            r.status = 422;
            r.body = JsonText::toBytes(out);
            return r;
        }
        const bool exam = req.field("target_type") == QLatin1String("exam");
        JsonObject row = api.normalizeKeys(QStringLiteral("proclamations"), *req.json);
        row["class_room_id"] = data->at("class_room_id");
        row[exam ? "exam_id" : "period_id"] = data->at(exam ? "exam_id" : "period_id");
        row["is_current"] = true;
        row["proclaimed_at"] = str(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        row["students_count"] = data->at("students_count");
        const auto put = store.insert(QStringLiteral("proclamations"), row);
        return DemoApi::created(api.present(QStringLiteral("proclamations"), put.record), QStringLiteral("Proclamation enregistrée"));
    });
    api.relate(QStringLiteral("proclamations"), {{"class_room_id", "class_room", "class_rooms"},
                                                {"period_id", "period", "periods"},
                                                {"exam_id", "exam", "exams"},
                                                {"proclaimed_by", "proclaimed_by_user", "users"}});
    api.list(QStringLiteral("/proclamations"), QStringLiteral("proclamations"), never());

    // A course's evaluations in one class, term by term: each period and exam with the course's
    // maximum and, under it, the class's evaluations (the course workspace reads this tree).
    api.on("GET", QStringLiteral("/evaluations"), [&api, &store](const DemoRequest& req) {
        const qint64 room = api.idOf(QStringLiteral("class_rooms"), req.query.value(QStringLiteral("class_room_id")));
        const qint64 course = api.idOf(QStringLiteral("courses"), req.query.value(QStringLiteral("course_id")));
        if (!room || !course)
            return DemoApi::invalid({{QStringLiteral("class_room_id"), QStringLiteral("La classe et le cours sont obligatoires.")}});
        const auto roomRow = store.findById(QStringLiteral("class_rooms"), room);
        const auto section = roomRow ? store.findById(QStringLiteral("degree_schools"), DemoJson::id(*roomRow, "degree_school_id"))
                                     : std::nullopt;
        const qint64 degree = section ? DemoJson::id(*section, "degree_id") : 0;
        const auto unitTree = [&](const char* units, const char* unitKey, const char* maxima, const char* evaluations,
                                  qint64 term) {
            JsonArray out;
            for (const JsonObject& unit : store.select(QString::fromLatin1(units), [&](const JsonObject& r) {
                     return DemoJson::id(r, "term_id") == term && DemoJson::id(r, "degree_id") == degree;
                 })) {
                JsonObject item = api.present(QString::fromLatin1(units), unit, 0);
                JsonArray maxList;
                for (const JsonObject& max : store.select(QString::fromLatin1(maxima), [&](const JsonObject& r) {
                         return DemoJson::id(r, "course_id") == course && DemoJson::id(r, unitKey) == DemoJson::id(unit);
                     })) {
                    JsonObject maxItem = api.present(QString::fromLatin1(maxima), max, 0);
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

    // --- documents -----------------------------------------------------------------------------
    api.on("GET", QStringLiteral("/courses/*/grading-sheet/pdf"), [&store](const DemoRequest& req) {
        const auto course = store.find(QStringLiteral("courses"), req.param(0));
        if (!course) return DemoApi::notFound(QStringLiteral("Cours introuvable"));
        return DemoApi::pdf(DemoPdf::document(QStringLiteral("Fiche de cotation"), {DemoJson::text(*course, "title")}),
                            QStringLiteral("fiche-de-cotation.pdf"));
    });
    api.on("GET", QStringLiteral("/students/*/bulletin/pdf"), [&store](const DemoRequest& req) {
        const auto s = store.find(QStringLiteral("students"), req.param(0));
        if (!s) return DemoApi::notFound(QStringLiteral("Élève introuvable"));
        const JsonObject* person = s->contains("person") ? s->at("person").if_object() : nullptr;
        return DemoApi::pdf(DemoPdf::document(QStringLiteral("Bulletin"), {person ? DemoJson::text(*person, "full_name") : QString(),
                                                                            DemoJson::text(*s, "registration_number")}),
                            QStringLiteral("bulletin.pdf"));
    });
    for (const char* path : {"/class-rooms/*/bulletins/pdf", "/class-rooms/*/bulletins/pdf/assemble/finish"})
        api.on("POST", QString::fromLatin1(path), [&store](const DemoRequest& req) {
            const auto room = store.find(QStringLiteral("class_rooms"), req.param(0));
            if (!room) return DemoApi::notFound(QStringLiteral("Classe introuvable"));
            return DemoApi::pdf(DemoPdf::document(QStringLiteral("Bulletins de la classe"), {DemoJson::text(*room, "title")}),
                                QStringLiteral("bulletins.pdf"));
        });
    api.on("POST", QStringLiteral("/class-rooms/*/bulletins/pdf/assemble"), [](const DemoRequest&) {
        return DemoApi::ok(JsonObject{{"status", "ready"}, {"progress", 100}});
    });
    api.on("GET", QStringLiteral("/academic-structure/max-courses/pdf"), [](const DemoRequest&) {
        return DemoApi::pdf(DemoPdf::document(QStringLiteral("Maxima des cours"), {}), QStringLiteral("maxima.pdf"));
    });
    api.on("POST", QStringLiteral("/academic-structure/teachers-weekly-hours/pdf"), [](const DemoRequest&) {
        return DemoApi::pdf(DemoPdf::document(QStringLiteral("Charge horaire des enseignants"), {}), QStringLiteral("charge-horaire.pdf"));
    });
}

}  // namespace DemoRoutes
