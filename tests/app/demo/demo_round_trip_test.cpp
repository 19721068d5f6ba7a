// What the app writes, the demo back end keeps where the app reads it back. Every write route of
// the endpoint catalogue that the app calls (read from the catalogue's own source, as the contract
// walk reads it) is one of the trips below, or is named with the reason no trip can hold it. A trip
// writes through the feature's own code (its data source, or the form that builds the body), which
// reaches the demo through a relay that keeps each request as it went on the wire; then it reads
// the record back through the route and the reader the screen shows it with. Every field of the
// body must come back with the value written (a uuid may come back as the id of the record it
// names, a day as that day at midnight), and a count the screen shows must be in the answer and
// agree with what was written.
//
// The trips run one after the other on one demo school, each create before the update of what it
// made, in a few seconds.
#include "support/demo_server_process.h"
#include "support/endpoint_catalogue.h"
#include "support/round_trip.h"
#include "support/write_bodies.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "core/utils/uuid_helper.h"
#include "features/academic/data/datasources/current_school_year_remote_datasource.h"
#include "features/academic/data/datasources/levels_remote_datasource.h"
#include "features/academic/data/datasources/options_remote_datasource.h"
#include "features/academic/data/datasources/periods_remote_datasource.h"
#include "features/academic/data/datasources/regimes_remote_datasource.h"
#include "features/academic/data/datasources/school_years_remote_datasource.h"
#include "features/academic/data/datasources/study_domains_remote_datasource.h"
#include "features/academic/data/datasources/study_sub_domains_remote_datasource.h"
#include "features/academic/data/datasources/terms_remote_datasource.h"
#include "features/ai_tutor/data/datasources/course_prof_ai_remote_datasource.h"
#include "features/app_updates/data/datasources/app_releases_remote_datasource.h"
#include "features/auth/data/datasources/customer_support_remote_datasource.h"
#include "features/auth/data/models/city_model.h"
#include "features/deliberation/data/datasources/proclamations_remote_datasource.h"
#include "features/notifications/data/datasources/notifications_remote_datasource.h"
#include "features/schools/presentation/widgets/geography_form_dialog.h"
#include "features/payroll/data/datasources/payroll_remote_datasource.h"
#include "features/payroll/presentation/state/payroll_agent_debts_section_state.h"
#include "features/course_materials/data/datasources/course_materials_remote_datasource.h"
#include "features/timetable/data/datasources/schedules_remote_datasource.h"
#include "features/auth/data/models/school_model.h"
#include "features/attendance/data/datasources/attendance_sessions_remote_datasource.h"
#include "features/attendance/data/models/attendance_cell_mark.h"
#include "features/communication/data/datasources/announcements_remote_datasource.h"
#include "features/communication/data/datasources/registration_alert_email_remote_datasource.h"
#include "features/communication/data/datasources/school_year_events_remote_datasource.h"
#include "features/evaluations/data/datasources/exam_evaluation_scores_remote_datasource.h"
#include "features/evaluations/data/datasources/exam_evaluations_remote_datasource.h"
#include "features/evaluations/data/datasources/max_exams_remote_datasource.h"
#include "features/evaluations/data/datasources/max_periods_remote_datasource.h"
#include "features/evaluations/data/datasources/period_evaluation_scores_remote_datasource.h"
#include "features/evaluations/data/datasources/period_evaluations_remote_datasource.h"
#include "features/fees/data/datasources/class_installments_remote_datasource.h"
#include "features/fees/data/datasources/fee_types_remote_datasource.h"
#include "features/fees/data/datasources/payment_installments_remote_datasource.h"
#include "features/fees/data/datasources/payments_remote_datasource.h"
#include "features/timetable_rules/data/datasources/course_study_hours_remote_datasource.h"
#include "features/timetable_rules/data/datasources/study_days_remote_datasource.h"
#include "features/timetable_rules/data/datasources/study_hours_remote_datasource.h"
#include "features/timetable_rules/data/datasources/teacher_availabilities_remote_datasource.h"
#include "features/timetable_rules/data/datasources/timetable_rules_remote_datasource.h"
#include "features/treasury/data/datasources/currencies_remote_datasource.h"
#include "features/treasury/data/datasources/treasury_remote_datasource.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/data/datasources/user_degree_assignments_remote_datasource.h"
#include "features/classes/data/datasources/class_rooms_remote_datasource.h"
#include "features/courses/data/datasources/course_holders_remote_datasource.h"
#include "features/courses/data/datasources/courses_remote_datasource.h"
#include "features/evaluations/data/datasources/exams_remote_datasource.h"
#include "features/schools/data/datasources/degrees_remote_datasource.h"
#include "features/schools/data/datasources/option_degree_schools_remote_datasource.h"
#include "features/staff/presentation/utils/agent_display.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/students/data/students_api_payload_builder.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <stdexcept>

namespace {

using RoundTripCompare::Options;

// --- what the trips share ------------------------------------------------------------------------

QString text(const Json& value, const char* key) {
    // Gives one member of a JSON object as text, and an empty string when the value is no object,
    // when the key is absent or when the member is null. The trips rely on this: isEmpty() on the
    // result is their test for "not there", for example on the publication date of a release.
    const JsonObject* o = value.if_object();
    const Json* v = o ? o->if_contains(key) : nullptr;
    if (!v || v->is_null()) return {};
    // Strings come out without quotes and other values as their JSON text, so a flag can be
    // compared with "true" and a counter with "0" or "1", as several trips do further down.
    return v->is_string() ? JsonValue::toQString(v->get_string()) : JsonText::toString(*v);
}

// The way a trip or a reading helper says that something is not as it should be. TripRunner::run
// catches the exception and turns its message into that trip's finding, so the following trips
// still run. Being marked noreturn, it can also end a function that has to return a value.
[[noreturn]] void fail(const QString& why) { throw std::runtime_error(why.toStdString()); }

// The ids of the demo school the trips start from, and what earlier trips made.
struct Ctx {
    // The demo's own port. It is for the sign-in checks, which go straight to the demo and stay
    // out of the relay's record.
    int demoPort = 0;
    // Finds the id of a record from its uuid, and the reverse kind of question, in the demo's
    // database. Both pointers here are borrowed: the runner owns the identity and the test owns
    // the relay, and both outlive the trips.
    const DemoIdentity* ids = nullptr;
    // Keeps the requests and answers of the app in order. The reading helpers look in it for what
    // the last read received.
    const WireRelay* relay = nullptr;
    // The uuids of records that the demo school already holds, set once by TripRunner::open, which
    // refuses to go on if one is empty. Trips read them and leave them as they are; what a trip
    // creates goes into made instead.
    QString section, school, degree, year, level, option, room, student, student2, course, term, teacher, admin, usd;
    // Filled by the creating trips and read by later trips and by the deletions. The key is a word
    // chosen by the trip, and a second insert under the same key replaces the first.
    QHash<QString, QString> made;  // "level" -> the uuid the level trip made

    // Use this rather than made directly when a trip needs an earlier one. If the creating trip
    // failed, the dependent trip stops here with a message naming the key, instead of sending a
    // request with an empty uuid and failing in some less clear way.
    QString take(const QString& what) const {
        const QString id = made.value(what);
        if (id.isEmpty()) fail(QStringLiteral("rien à relire : le voyage qui crée « %1 » n'a rien laissé").arg(what));
        return id;
    }
};

// The record of `list` that has this uuid, as its reader keeps it.
template <typename Model>
Json recordOf(const QList<Model>& list, const QString& uuid) {
    // The record is compared as the model writes it back, not as the server sent it. A field that
    // the model does not keep is thus absent from the result, and the comparison then reports it
    // unless the trip declares it as not read.
    for (const Model& m : list) {
        Json j(m.toJson());
        if (text(j, "uuid") == uuid) return j;
    }
    // The number of rows in the message tells an empty list from a list that holds other records.
    fail(QStringLiteral("l'enregistrement %1 n'est pas dans la liste relue (%2 lignes)").arg(uuid).arg(list.size()));
}

template <typename Model>
QString uuidOf(const Model& m) {
    // Goes through the model's JSON, so that it works for models whose uuid member has different
    // types, and gives an empty string when there is none.
    return text(Json(m.toJson()), "uuid");
}

// The sign-in of an account made or changed by a trip, asked of the demo beside the app's session.
bool signsIn(int port, const QString& email, const QString& password) {
    httplib::Client client("127.0.0.1", port);
    const JsonObject body{{"email", JsonValue::fromQString(email)}, {"password", JsonValue::fromQString(password)}};
    const httplib::Result r = client.Post("/api/v1/login", JsonText::toBytes(body).toStdString(), "application/json");
    // The result is false as a boolean when no answer came at all, so the status may be looked at
    // only after that test. A refusal and an unreachable server both give false.
    return r && r->status == 200;
}

// The record with this uuid in the last answer the app read (for the readers that keep no JSON of
// their own): what the route gave the screen.
Json answered(const Ctx& c, const QString& uuid) {
    // Searches the last GET that went through the relay for the record. The caller must therefore
    // make its read just before calling, with no other GET in between, and may drop the value that
    // the reader returned.
    const QList<WireRelay::Exchange> all = c.relay->exchanges();
    // Walks from the newest exchange to the oldest, passing over writes, and decides on the first
    // GET it meets. Older reads are not consulted: a record that has vanished from the latest list
    // must not be found in an earlier one.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (it->method != QLatin1String("GET")) continue;
        const std::optional<Json> answer = JsonText::parse(it->answer);
        // A last read that is not JSON ends the search; the function then fails with the message
        // at its end.
        if (!answer) break;
        // Depth first through objects and arrays, so the record is found whether the answer is a
        // list, a page or a nested tree. It is a std::function because the lambda has to call
        // itself.
        std::function<const Json*(const Json&)> find = [&](const Json& v) -> const Json* {
            if (const JsonObject* o = v.if_object()) {
                // An object is tested before its members, so of two nested objects with the same
                // uuid the outer one is returned.
                if (text(v, "uuid") == uuid) return &v;
                for (const auto& e : *o)
                    if (const Json* f = find(e.value())) return f;
            } else if (const JsonArray* a = v.if_array()) {
                for (const Json& e : *a)
                    if (const Json* f = find(e)) return f;
            }
            return nullptr;
        };
        // Returned as a copy: the pointer leads into the parsed answer, which ends with this turn
        // of the loop.
        if (const Json* found = find(*answer)) return *found;
        fail(QStringLiteral("l'enregistrement %1 n'est pas dans la dernière lecture (%2)").arg(uuid, it->path));
    }
    fail(QStringLiteral("aucune lecture faite"));
}

// The sub-domains of a domain as the course form reads them (those of the level and option).
QCoro::Task<Json> subDomainsOf(Ctx& c, QString domain) {
    // Reads the sub-domains of the demo's level and option and keeps those whose parent is the
    // given domain, as a JSON array. An empty array is a valid result here; it is the comparison
    // of the trip that notices what is absent.
    const QString level = c.level, option = c.option;
    // The sub-domain may name its parent by number or by uuid, so the numeric id of the domain is
    // fetched as well and both forms are accepted below.
    const qint64 domainId = c.ids->idOfUuid(domain);
    JsonArray out;
    for (const StudySubDomainModel& sub : co_await StudySubDomainsRemoteDataSource().getByLevelAndOption(level, option)) {
        const Json j(sub.toJson());
        if (text(j, "study_domain_id") == QString::number(domainId) || text(j, "study_domain_id") == domain) out.push_back(j);
    }
    co_return Json(out);
}

// An agent as the staff screens read him: the section's assignments merged per user, as the
// agents page hands the detail its agent (the first entry with every entry of the user).
QCoro::Task<Json> agentRead(Ctx& c, QString user) {
    // Reads the section's assignments, lets the staff screen's own helper merge them by user, and
    // returns the merged agent. An agent with two roles has two assignments but gives one record.
    // It throws when the user has no assignment left, which the deletion of an agent relies on.
    const QString section = c.section;
    const QList<JsonObject> entries = co_await UserDegreeAssignmentsRemoteDataSource().getUserDegreeAssignmentsByDegreeSchool(
        section, QStringLiteral("user,user.person,role,degreeSchool,degreeSchoolRole"));
    for (const AgentDisplay::AgentGroup& group : AgentDisplay::groupAgentsByUser(entries)) {
        // The account is taken from the group's first entry. That is enough to recognise the user,
        // since the entries of a group belong to the same one. A group whose entry carries no
        // account is passed over.
        const JsonObject* account = AgentDisplay::agentUser(group.entries.first());
        if (account && text(Json(*account), "uuid") == user) co_return Json(AgentDisplay::agentMap(group));
    }
    fail(QStringLiteral("l'agent %1 n'est pas parmi les agents de la section").arg(user));
}

// Where the agent screens read what the agent form writes.
Options agentReading() {
    Options o;
    // The form writes a flat body, while the screens read an agent as a user, a person and a list
    // of assignments. Left is the path in the body, right where the value is found; a bar
    // separates places that are tried for the same value.
    o.readAs = {{"user_uuid", "user.uuid"},
                {"person_uuid", "user.person.uuid"},
                {"role_names", "_allAssignments.role.name"},
                {"user_degree_assignment_uuids", "_allAssignments.uuid"},
                {"degree_school_id", "_allAssignments.degree_school_id|_allAssignments.degree_school.uuid"}};
    // The account's password and the flag that asks for it are read back by signing in.
    o.unread = {"password", "password_confirmation", "create_login_account"};
    return o;
}

// Where a screen reads a written field other than at its own path (body path, then read paths
// separated by "|", pair after pair), and which fields it never reads.
Options reads(std::initializer_list<const char*> readAs, QStringList unread = {}) {
    // Builds the comparison options of a trip from a flat list: reads({"a", "x", "b", "y|z"}) says
    // that a is read at x, and b at y or z. The second argument lists body fields that the
    // comparison leaves out.
    Options o;
    // Takes two entries at a time and stops when a whole pair is no longer left, so a last entry
    // without its partner is ignored and nothing is read past the end.
    for (auto it = readAs.begin(); it != readAs.end() && it + 1 != readAs.end(); it += 2)
        o.readAs.insert(QString::fromUtf8(*it), QString::fromUtf8(*(it + 1)));
    o.unread = std::move(unread);
    return o;
}

// One write of the app and its reading back.
struct Trip {
    // Compared with the method of the relayed requests as well as with the catalogue, so it is
    // written in capitals, as both have it.
    QString verb;   // as the catalogue lists it: "POST", "PUT"
    // The catalogue's name for the route, not its path. The runner looks up the path by this name,
    // to recognise the request among those the trip sent.
    QString entry;  // the catalogue's entry: "levels"
    // Writes with the feature's code, reads back as the screen reads; gives the record read back.
    std::function<QCoro::Task<Json>(Ctx&)> run;
    // Where to look for the body's fields in the record that run returns. Left empty, each field
    // is looked for at its own path.
    Options compare = {};

    // "POST levels" for example. This text is the identity of a trip: the list of known faults,
    // the kept bodies and the uuids of created records are all indexed by it, and the coverage
    // test compares it with the catalogue.
    QString key() const { return verb + u' ' + entry; }
};


// The data of the last answer the app read.
Json answeredOf(const Ctx& c) {
    // For answers that are one record or a tree rather than a list to search: it gives the whole
    // content under "data" of the newest GET. Like answered(), it has to be called right after the
    // read it is about.
    const QList<WireRelay::Exchange> all = c.relay->exchanges();
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if (it->method == QLatin1String("GET")) {
            const std::optional<Json> answer = JsonText::parse(it->answer);
            const JsonObject* o = answer ? answer->if_object() : nullptr;
            if (o && o->contains("data")) return o->at("data");
            // An envelope without "data" and an answer that is not a JSON object both end here,
            // with the path of the read in the message.
            fail(QStringLiteral("dernière lecture sans « data » (%1)").arg(it->path));
        }
    fail(QStringLiteral("aucune lecture faite"));
}

// The same record named by a uuid or by its id.
bool names(const Ctx& c, const Json& value, const QString& uuid) {
    // The value is brought to text first, because the server may give a reference as a string or
    // as a number. For a record with id 7, the uuid, "7" and 7 are all accepted.
    const QString t = value.is_string() ? JsonValue::toQString(value.get_string()) : JsonText::toString(value);
    return t == uuid || t == QString::number(c.ids->idOfUuid(uuid));
}

// A student's score of an evaluation in a list of scores as the grading sheet reads it.
Json scoreOf(const Json& answer, const Ctx& c, const QString& evaluation, const QString& student) {
    // Unwraps the answer in up to two steps: from {"data": ...} to its content, and from a page to
    // the list inside it. A bare list is taken as it is. When no list is found, the search is
    // skipped and the function fails.
    const Json& data = answer.is_object() && answer.as_object().contains("data") ? answer.at("data") : answer;
    const JsonArray* rows = data.if_array();
    if (!rows && data.is_object() && data.as_object().contains("data")) rows = data.at("data").if_array();
    if (rows)
        for (const Json& row : *rows) {
            const JsonObject& r = row.as_object();
            // A row is recognised by the pair of student and evaluation, since the writer of a
            // bulk save gets no uuid to look for. Both sides may be a uuid or an id, which names()
            // settles.
            const Json* who = r.if_contains("student_id");
            const Json* of = r.if_contains("period_evaluation_id");
            // One function serves both kinds of score: a row that names no period evaluation is
            // asked for its exam evaluation.
            if (!of) of = r.if_contains("exam_evaluation_id");
            if (who && of && names(c, *who, student) && names(c, *of, evaluation)) return row;
        }
    fail(QStringLiteral("la cote écrite n'est pas parmi les cotes de la classe"));
}

// A roll call as the class's attendance tab reads it.
Json sessionJson(const AttendanceSessionContextModel& context, const QString& uuid) {
    // Rebuilds a roll call as JSON under the field names of the request body, so that the
    // comparison finds each field at its own path. A session with another uuid is skipped.
    for (const AttendanceSessionModel& session : context.sessions) {
        if (session.uuid != uuid) continue;
        JsonArray records;
        // An absence without a reason is written as null and not as an empty string, so that the
        // two remain distinct in the comparison.
        for (const AttendanceSessionRecordModel& r : session.records)
            records.push_back(JsonObject{{"student_id", JsonValue::fromQString(r.studentId)},
                                         {"is_present", r.isPresent},
                                         {"is_sick", r.isSick},
                                         {"absence_reason", r.absenceReason ? Json(JsonValue::fromQString(*r.absenceReason)) : Json()}});
        return JsonObject{{"uuid", JsonValue::fromQString(uuid)},
                          {"attendance_date", JsonValue::fromQString(AttendanceDates::dateKeyOf(session.attendanceDate))},
                          {"records", records}};
    }
    fail(QStringLiteral("l'appel %1 n'est pas parmi les appels du jour").arg(uuid));
}

// Puts the model of an event back under the field names of the request. The days are formatted by
// the model's own function, and the sections are reduced to their uuids, because the body names
// them that way.
Json eventJson(const SchoolYearEventModel& e) {
    JsonArray sections;
    for (const DegreeSchoolModel& d : e.degreeSchools) sections.push_back(JsonValue::fromQString(d.uuid.value_or(QString())));
    return JsonObject{{"uuid", JsonValue::fromQString(e.uuid.value_or(QString()))},
                      {"title", JsonValue::fromQString(e.title)},
                      {"description", JsonValue::fromQString(e.description.value_or(QString()))},
                      {"start_date", JsonValue::fromQString(SchoolYearEventModel::formatDate(e.startDate))},
                      {"end_date", JsonValue::fromQString(SchoolYearEventModel::formatDate(e.endDate))},
                      {"degree_school_ids", sections}};
}

Json alertJson(const RegistrationAlertEmailModel& m) {
    // The model calls its identifier id; it goes under "uuid", which is the name the body uses. An
    // absent name becomes null.
    return JsonObject{{"uuid", JsonValue::fromQString(m.id)},
                      {"email", JsonValue::fromQString(m.email)},
                      {"name", m.name ? Json(JsonValue::fromQString(*m.name)) : Json()},
                      {"is_active", m.isActive}};
}

// Evaluations, fees, the school's time, what it says and its roll calls.
QList<Trip> teachingAndDays() {
    // These trips use what structureAndPeople made (the course, the period, the exam), so they
    // have to come after it. Inside the list, order matters as well: maxima before evaluations,
    // evaluations before scores, days and hours before availabilities, and fee type, installment,
    // class amount and payment one after the other.
    return {
        {"POST", "maxPeriods",
         [](Ctx& c) -> QCoro::Task<Json> {
             // The course and the period are those made earlier in this run and not the demo's
             // own, so the maximum is written on records that the trips control. Should one of
             // those trips have failed, take() stops here and says which.
             const QString course = c.take(QStringLiteral("course")), period = c.take(QStringLiteral("period"));
             const QString year = c.year, section = c.section;
             const MaxPeriodModel made = co_await MaxPeriodsRemoteDataSource().createMaxPeriod(course, 15, period, year, section);
             // The uuid is taken from the answer, not from the body, since the server may answer
             // with a record it already held under another uuid. The later trips must use the one
             // that is really stored.
             const QString id = made.uuid.value_or(QString());
             c.made.insert(QStringLiteral("maxPeriod"), id);
             // The returned models are dropped. The call is made so that the relay records the
             // answer, in which answered() then finds the record as the route gave it.
             co_await MaxPeriodsRemoteDataSource().getMaxPeriods(course, year);
             co_return answered(c, id);
         },
         // one maximum per course, unit, year and section: a create where one is held changes it
         // and answers it, under its own uuid
         reads({}, {"uuid"})},
        {"PUT", "updateMaxPeriod",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("maxPeriod")), course = c.take(QStringLiteral("course")), year = c.year;
             // 15 was written by the create, so reading 16 shows that the update was stored and
             // not that the old value was still there.
             co_await MaxPeriodsRemoteDataSource().updateMaxPeriod(id, 16);
             co_await MaxPeriodsRemoteDataSource().getMaxPeriods(course, year);
             co_return answered(c, id);
         }},
        {"POST", "maxExams",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString course = c.take(QStringLiteral("course")), exam = c.take(QStringLiteral("exam"));
             const QString year = c.year, section = c.section;
             // Same course as for the period maximum, but tied to an exam. It is this record that
             // the exam evaluation further down names as its maximum.
             const MaxExamModel made = co_await MaxExamsRemoteDataSource().createMaxExam(course, exam, 30, year, section);
             const QString id = made.uuid.value_or(QString());
             c.made.insert(QStringLiteral("maxExam"), id);
             co_await MaxExamsRemoteDataSource().getMaxExams(course, year);
             co_return answered(c, id);
         },
         // one maximum per course, unit, year and section: a create where one is held changes it
         // and answers it, under its own uuid
         reads({}, {"uuid"})},
        {"PUT", "updateMaxExam",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("maxExam")), course = c.take(QStringLiteral("course")), year = c.year;
             // Raises the maximum from 30 to 32. The update of the exam evaluation below writes a
             // maximum of 32 too, so the two stay consistent only while this trip runs first.
             co_await MaxExamsRemoteDataSource().updateMaxExam(id, 32);
             co_await MaxExamsRemoteDataSource().getMaxExams(course, year);
             co_return answered(c, id);
         }},
        // The evaluation dialog builds its body inline: its keys, as it writes them.
        {"POST", "periodEvaluations",
         [](Ctx& c) -> QCoro::Task<Json> {
             // The question is a JSON document carried as a string, with its quotes and line break
             // escaped. It has to come back as the same text, not as a nested object.
             JsonObject body{{"title", "Interrogation surprise"}, {"question", "{\"ops\":[{\"insert\":\"Question 1\\n\"}]}"},
                             {"max", 10.0}, {"weight", 25.0}};
             // The uuid is generated here and sent in the body, so the record can be looked for
             // without reading the server's answer to the create.
             const QString id = UuidHelper::v4();
             body["course_id"] = JsonValue::fromQString(c.take(QStringLiteral("course")));
             body["degree_school_id"] = JsonValue::fromQString(c.section);
             body["class_room_id"] = JsonValue::fromQString(c.room);
             body["school_year_id"] = JsonValue::fromQString(c.year);
             // Needs the maximum written by the first trip of this list. Its uuid is the one that
             // the server answered with, as noted there.
             body["max_period_id"] = JsonValue::fromQString(c.take(QStringLiteral("maxPeriod")));
             body["uuid"] = JsonValue::fromQString(id);
             co_await PeriodEvaluationsRemoteDataSource().createPeriodEvaluation(body);
             c.made.insert(QStringLiteral("periodEvaluation"), id);
             const QString room = c.room, course = c.take(QStringLiteral("course")), year = c.year;
             // Read through the screen's model, by class, course and year: an evaluation stored
             // under another class or year would not be in this list, and recordOf would fail.
             co_return recordOf(co_await PeriodEvaluationsRemoteDataSource().getPeriodEvaluations(room, course, year), id);
         },
         reads({})},
        {"PUT", "updatePeriodEvaluation",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("periodEvaluation"));
             // The four fields that the dialog lets the user change. The class, the course and the
             // year are not sent again, yet the read below filters by them, so the record must
             // have kept them to be found.
             const JsonObject body{{"title", "Interrogation générale"}, {"question", "{\"ops\":[{\"insert\":\"Q2\\n\"}]}"},
                                   {"max", 20.0}, {"weight", 50.0}};
             co_await PeriodEvaluationsRemoteDataSource().updatePeriodEvaluation(id, body);
             const QString room = c.room, course = c.take(QStringLiteral("course")), year = c.year;
             co_return recordOf(co_await PeriodEvaluationsRemoteDataSource().getPeriodEvaluations(room, course, year), id);
         },
         reads({})},
        {"POST", "examEvaluations",
         [](Ctx& c) -> QCoro::Task<Json> {
             // Same shape as the period evaluation, but without a weight and with max_exam_id in
             // place of max_period_id.
             JsonObject body{{"title", "Examen écrit"}, {"question", "{\"ops\":[{\"insert\":\"Sujet\\n\"}]}"}, {"max", 30.0}};
             const QString id = UuidHelper::v4();
             body["course_id"] = JsonValue::fromQString(c.take(QStringLiteral("course")));
             body["degree_school_id"] = JsonValue::fromQString(c.section);
             body["class_room_id"] = JsonValue::fromQString(c.room);
             body["school_year_id"] = JsonValue::fromQString(c.year);
             // The maximum made and then raised to 32 by the trips above.
             body["max_exam_id"] = JsonValue::fromQString(c.take(QStringLiteral("maxExam")));
             body["uuid"] = JsonValue::fromQString(id);
             co_await ExamEvaluationsRemoteDataSource().createExamEvaluation(body);
             c.made.insert(QStringLiteral("examEvaluation"), id);
             const QString room = c.room, course = c.take(QStringLiteral("course")), year = c.year;
             co_return recordOf(co_await ExamEvaluationsRemoteDataSource().getExamEvaluations(room, course, year), id);
         }},
        {"PUT", "updateExamEvaluation",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("examEvaluation"));
             // 32 is the value that the maximum of the exam was raised to, so the evaluation fills
             // it exactly.
             const JsonObject body{{"title", "Examen oral"}, {"question", "{\"ops\":[{\"insert\":\"Oral\\n\"}]}"}, {"max", 32.0}};
             co_await ExamEvaluationsRemoteDataSource().updateExamEvaluation(id, body);
             const QString room = c.room, course = c.take(QStringLiteral("course")), year = c.year;
             co_return recordOf(co_await ExamEvaluationsRemoteDataSource().getExamEvaluations(room, course, year), id);
         }},
        // The grading sheet's rows, as it builds them: one per student of the evaluation.
        {"POST", "periodEvaluationScoresBulk",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString evaluation = c.take(QStringLiteral("periodEvaluation"));
             // The bulk save is tried with the first student. The single create that follows uses
             // the second one, so the two trips write different rows of the same evaluation and
             // cannot pass on each other's result.
             const QList<JsonObject> rows{{{"student_id", JsonValue::fromQString(c.student)},
                                           {"period_evaluation_id", JsonValue::fromQString(evaluation)},
                                           {"score", 7.5}}};
             co_await PeriodEvaluationScoresRemoteDataSource().bulkCreatePeriodEvaluationScores(rows);
             const QString room = c.room;
             co_await PeriodEvaluationScoresRemoteDataSource().getPeriodEvaluationScores(room);
             // The last exchange is the GET made on the line above. An answer that cannot be
             // parsed becomes JSON null, in which scoreOf finds no rows and fails.
             const Json answer = JsonText::parse(c.relay->exchanges().last().answer).value_or(Json());
             co_return scoreOf(answer, c, evaluation, c.student);
         },
         reads({"scores.student_id", "student_id|student.uuid", "scores.period_evaluation_id",
                "period_evaluation_id|period_evaluation.uuid", "scores.score", "score"})},
        {"POST", "periodEvaluationScores",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString evaluation = c.take(QStringLiteral("periodEvaluation"));
             // The second student, whose score is still unwritten at this point: the bulk save
             // above dealt with the first.
             const QString other = c.student2;
             const JsonObject row{{"student_id", JsonValue::fromQString(other)},
                                  {"period_evaluation_id", JsonValue::fromQString(evaluation)},
                                  {"score", 6.0}};
             const auto made = co_await PeriodEvaluationScoresRemoteDataSource().createPeriodEvaluationScore(row);
             // Kept because the update, and later the deletion, need the score's own uuid, which
             // the bulk save did not provide.
             c.made.insert(QStringLiteral("periodScore"), uuidOf(made));
             const QString room = c.room;
             co_await PeriodEvaluationScoresRemoteDataSource().getPeriodEvaluationScores(room);
             co_return answered(c, uuidOf(made));
         }},
        {"PUT", "updatePeriodEvaluationScore",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("periodScore"));
             // The score goes from 6 to 8.5, on an evaluation whose maximum is by now 20.
             const JsonObject fields{{"score", 8.5}};
             co_await PeriodEvaluationScoresRemoteDataSource().updatePeriodEvaluationScore(id, fields);
             const QString room = c.room;
             co_await PeriodEvaluationScoresRemoteDataSource().getPeriodEvaluationScores(room);
             co_return answered(c, id);
         }},
        {"POST", "examEvaluationScoresBulk",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString evaluation = c.take(QStringLiteral("examEvaluation"));
             // One row again for the first student, this time under exam_evaluation_id, the name
             // by which scoreOf falls back when there is no period evaluation.
             const QList<JsonObject> rows{{{"student_id", JsonValue::fromQString(c.student)},
                                           {"exam_evaluation_id", JsonValue::fromQString(evaluation)},
                                           {"score", 21.0}}};
             co_await ExamEvaluationScoresRemoteDataSource().bulkCreateExamEvaluationScores(rows);
             const QString room = c.room;
             co_await ExamEvaluationScoresRemoteDataSource().getExamEvaluationScores(room);
             const Json answer = JsonText::parse(c.relay->exchanges().last().answer).value_or(Json());
             co_return scoreOf(answer, c, evaluation, c.student);
         },
         reads({"scores.student_id", "student_id|student.uuid", "scores.exam_evaluation_id",
                "exam_evaluation_id|exam_evaluation.uuid", "scores.score", "score"})},
        {"POST", "examEvaluationScores",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString evaluation = c.take(QStringLiteral("examEvaluation"));
             const QString other = c.student2;
             // The second student again, for the same reason as with the period scores: the row
             // must not be one that the bulk save wrote.
             const JsonObject row{{"student_id", JsonValue::fromQString(other)},
                                  {"exam_evaluation_id", JsonValue::fromQString(evaluation)},
                                  {"score", 18.0}};
             const auto made = co_await ExamEvaluationScoresRemoteDataSource().createExamEvaluationScore(row);
             c.made.insert(QStringLiteral("examScore"), uuidOf(made));
             const QString room = c.room;
             co_await ExamEvaluationScoresRemoteDataSource().getExamEvaluationScores(room);
             co_return answered(c, uuidOf(made));
         }},
        {"PUT", "updateExamEvaluationScore",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("examScore"));
             // From 18 to 19.5, a fraction, so a store that kept whole numbers would be noticed.
             const JsonObject fields{{"score", 19.5}};
             co_await ExamEvaluationScoresRemoteDataSource().updateExamEvaluationScore(id, fields);
             const QString room = c.room;
             co_await ExamEvaluationScoresRemoteDataSource().getExamEvaluationScores(room);
             co_return answered(c, id);
         }},

        // The school's days and hours, and the timetable's rules
        {"POST", "studyDays",
         [](Ctx& c) -> QCoro::Task<Json> {
             // The day made here is used by three later trips: the choice of the section's days,
             // the teacher's availability and the schedule.
             const StudyDayModel made = co_await StudyDaysRemoteDataSource().createStudyDay(QStringLiteral("Samedi"),
                                                                                           QStringLiteral("SAM"), 6);
             c.made.insert(QStringLiteral("studyDay"), uuidOf(made));
             co_return recordOf(co_await StudyDaysRemoteDataSource().getStudyDays(), uuidOf(made));
         }},
        {"PUT", "updateStudyDay",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("studyDay"));
             // Title, abbreviation and rank all change, so each of the three fields is seen to be
             // updated.
             co_await StudyDaysRemoteDataSource().updateStudyDay(id, QStringLiteral("Samedi matin"), QStringLiteral("SAMM"), 7);
             co_return recordOf(co_await StudyDaysRemoteDataSource().getStudyDays(), id);
         }},
        {"PUT", "studyDaysByDegreeSchool",
         [](Ctx& c) -> QCoro::Task<Json> {
             // The save sends the complete choice of days, so the trip first reads the current one
             // and adds to it. Sending the new day alone would say that the section works on that
             // day and no other.
             const QString section = c.section, day = c.take(QStringLiteral("studyDay"));
             QStringList days;
             for (const StudyDayModel& d : (co_await StudyDaysRemoteDataSource().getDegreeSchoolStudyDays(section)).studyDays)
                 days << uuidOf(d);
             // Added unless it is already there, so the list that is sent holds no day twice.
             if (!days.contains(day)) days << day;
             co_await StudyDaysRemoteDataSource().saveDegreeSchoolStudyDays(section, days);
             const DegreeSchoolStudyDaysSelection read = co_await StudyDaysRemoteDataSource().getDegreeSchoolStudyDays(section);
             // The days read back are placed under study_day_ids, the field of the body, so that
             // the list that was sent and the list that is held are compared at the same path.
             JsonArray chosen;
             for (const StudyDayModel& d : read.studyDays) chosen.push_back(d.toJson());
             co_return Json(JsonObject{{"study_day_ids", chosen}});
         }},
        {"POST", "studyHours",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString section = c.section;
             // The hour is made in the demo's section, and its uuid is used below for the
             // availability and later for the schedule.
             const StudyHourModel made = co_await StudyHoursRemoteDataSource().createStudyHour(
                 QStringLiteral("15h00 - 15h50"), QStringLiteral("15:00"), QStringLiteral("15:50"), section, QStringLiteral("H9"));
             c.made.insert(QStringLiteral("studyHour"), uuidOf(made));
             co_return recordOf(co_await StudyHoursRemoteDataSource().getStudyHoursByDegreeSchool(section), uuidOf(made));
         }},
        {"PUT", "updateStudyHour",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("studyHour")), section = c.section;
             // Besides the times and the title, the kind of the hour is set to "break", which the
             // create did not give.
             co_await StudyHoursRemoteDataSource().updateStudyHour(id, QStringLiteral("15h10 - 16h00"), QStringLiteral("15:10"),
                                                                   QStringLiteral("16:00"), QStringLiteral("break"),
                                                                   QStringLiteral("P2"));
             co_return recordOf(co_await StudyHoursRemoteDataSource().getStudyHoursByDegreeSchool(section), id);
         }},
        {"PUT", "teacherAvailabilities",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString section = c.section, teacher = c.teacher;
             // One slot, formed by the study day and the study hour made just above. Both trips
             // must have succeeded for it to exist.
             const QList<TeacherAvailabilitySlotModel> chosen{{c.take(QStringLiteral("studyDay")), c.take(QStringLiteral("studyHour"))}};
             co_await TeacherAvailabilitiesRemoteDataSource().syncForTeacher(section, chosen, teacher);
             const TeacherAvailabilityModel read = co_await TeacherAvailabilitiesRemoteDataSource().getForTeacher(section, teacher);
             JsonArray list;
             for (const TeacherAvailabilitySlotModel& one : read.slotList) list.push_back(one.toJson());
             // The model read back gives the slots; the teacher is put beside them because the
             // read was made for him and the body names him.
             co_return Json(JsonObject{{"slots", list}, {"user_id", JsonValue::fromQString(teacher)}});
         },
         reads({}, {"degree_school_id"})},  // the path's section: the availability is read in it
        {"PUT", "degreeSchoolTimetableRules",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString section = c.section;
             // Starts from the settings in force and changes four of them. The others are sent
             // back with the value they had, so the save does not reset rules that this trip says
             // nothing about.
             TimetableSettingsModel settings = (co_await TimetableRulesRemoteDataSource().getRules(section)).settings;
             settings.maxCoursePeriodsPerDay = 2;
             settings.maxTeacherPeriodsPerClassPerDay = 3;
             settings.teacherHebdoDays = 2;
             // An explicit empty list: it says that no day has a seventh hour, which is different
             // from leaving the rule out.
             settings.seventhHourDayIds = QStringList{};
             co_await TimetableRulesRemoteDataSource().saveSettings(section, settings);
             // Read again from the server instead of returning the local settings object, which
             // would agree with the body whatever was stored.
             co_return Json((co_await TimetableRulesRemoteDataSource().getRules(section)).settings.toJson());
         }},
        {"PUT", "degreeSchoolCourseTimetableTiming",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString section = c.section, room = c.room, course = c.course;
             // The demo's own course and class are used here, not those of the trips, because the
             // rules page lists the courses of that class.
             CourseTimetableTimingModel timing;
             timing.courseId = course;
             timing.classRoomId = room;
             timing.preset = QStringLiteral("last_n");
             timing.lastN = 2;
             timing.maxPeriodsPerDay = 1;
             co_await TimetableRulesRemoteDataSource().saveCourseTiming(course, section, timing);
             const TimetableCoursePage page = co_await TimetableRulesRemoteDataSource().getCourses(room, section, 1, QString());
             // The page holds other courses too, so the timing is searched by course. Falling out
             // of the loop means that the course is not on the page, and the trip fails.
             for (const CourseTimetableTimingModel& t : page.courses)
                 if (t.courseId == course) co_return Json(t.toJson());
             fail(QStringLiteral("le cours n'est pas dans la page des règles du cours"));
         },
         reads({}, {"class_room_id"})},  // the class is the page's filter
        {"PUT", "degreeSchoolTimetableRuleCoursesBulk",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString section = c.section, room = c.room, course = c.course;
             CourseTimetableTimingModel timing;
             timing.preset = QStringLiteral("all");
             timing.maxPeriodsPerDay = 2;
             // A list of one pair, class first and course second. The pair says which course the
             // timing is for; the timing object itself names neither.
             const QList<TimetableRulesRemoteDataSource::CoursePair> pairs{{room, course}};
             co_await TimetableRulesRemoteDataSource().saveCourseTimingsBulk(false, room, section, pairs, QString(), timing);
             const TimetableCoursePage page = co_await TimetableRulesRemoteDataSource().getCourses(room, section, 1, QString());
             for (const CourseTimetableTimingModel& t : page.courses)
                 if (t.courseId == course) co_return Json(t.toJson());
             fail(QStringLiteral("le cours n'est pas dans la page des règles du cours"));
         },
         reads({}, {"apply_to_filtered", "class_room_id", "search", "items.class_room_id", "items.course_id"})},
        {"PUT", "courseStudyHoursConfig",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString degree = c.degree;
             co_await CourseStudyHoursRemoteDataSource().saveConfig(degree, 1.5);
             const std::optional<CourseStudyHoursConfigModel> read = co_await CourseStudyHoursRemoteDataSource().getConfig(degree);
             // Without a configuration there is no object to convert, so the trip stops with its
             // own message before the optional is dereferenced.
             if (!read) fail(QStringLiteral("aucune configuration relue"));
             co_return Json(read->toJson());
         }},
        {"PUT", "courseStudyHoursOverrides",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString section = c.section, level = c.level, option = c.option, year = c.year;
             // One override, of 4 hours for the demo's course. The read that follows must use the
             // same section, level, option and year, or it would look at another set of overrides.
             const QList<CourseStudyHoursModel> items{CourseStudyHoursModel::forCourse(0, c.course, 4.0)};
             co_await CourseStudyHoursRemoteDataSource().saveOverrides(section, items, level, option, year);
             JsonArray read;
             for (const CourseStudyHoursModel& m : co_await CourseStudyHoursRemoteDataSource().getOverrides(section, level, option, year))
                 read.push_back(m.toJson());
             co_return Json(JsonObject{{"items", read}});
         },
         // the section, level, option and year are what the overrides are read by; a save sends
         // the course typed, the list holds the section's others too
         [] {
             // The section's list may contain more than was sent. With partial, the items written
             // must be found among those read, but the lists need not be equal.
             Options o = reads({}, {"degree_school_id", "level_id", "option_id", "school_year_id"});
             o.partial = {"items"};
             return o;
         }()},

        // What the school says: announcements, events, sign-up alerts
        {"POST", "announcements",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString section = c.section;
             const AnnouncementModel made = co_await AnnouncementsRemoteDataSource().createAnnouncement(
                 QStringLiteral("Réunion des parents"), QStringLiteral("{\"ops\":[{\"insert\":\"Samedi à 9 h\\n\"}]}"), section,
                 std::nullopt);
             c.made.insert(QStringLiteral("announcement"), uuidOf(made));
             // Read by its uuid and not through a list, since the detail is the screen that shows
             // the whole text of an announcement.
             co_return Json((co_await AnnouncementsRemoteDataSource().getAnnouncementById(uuidOf(made))).toJson());
         }},
        {"PUT", "announcementDetail",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("announcement")), section = c.section;
             // Title and body both change and the section is sent again, so the comparison covers
             // the three fields of the form.
             co_await AnnouncementsRemoteDataSource().updateAnnouncement(
                 id, QStringLiteral("Réunion des parents (reportée)"), QStringLiteral("{\"ops\":[{\"insert\":\"Samedi à 10 h\\n\"}]}"),
                 section);
             co_return Json((co_await AnnouncementsRemoteDataSource().getAnnouncementById(id)).toJson());
         }},
        {"POST", "schoolYearEvents",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString year = c.year, section = c.section;
             // Start and end are the same midnight: an event of one day. The update below
             // stretches it to two different days, so that both ends are seen to be stored
             // separately.
             const QDateTime day(QDate(2026, 5, 4), QTime(0, 0));
             const QStringList sections{section};
             const SchoolYearEventModel made = co_await SchoolYearEventsRemoteDataSource().createEvent(
                 QStringLiteral("Journée portes ouvertes"), QStringLiteral("Visite des classes"), day, day, year, sections);
             const QString id = made.uuid.value_or(QString());
             c.made.insert(QStringLiteral("event"), id);
             for (const SchoolYearEventModel& e : co_await SchoolYearEventsRemoteDataSource().getEvents(year))
                 if (e.uuid == id) co_return eventJson(e);
             fail(QStringLiteral("l'événement n'est pas dans le calendrier"));
         },
         reads({}, {"school_year_id"})},  // the calendar of that year is where it is read
        {"PUT", "updateSchoolYearEvent",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("event")), year = c.year, section = c.section;
             // The 5th and the 6th instead of the 4th twice. Exchanging the two ends, or storing
             // one for both, would show in the record read back.
             const QDateTime from(QDate(2026, 5, 5), QTime(0, 0)), to(QDate(2026, 5, 6), QTime(0, 0));
             const QStringList sections{section};
             co_await SchoolYearEventsRemoteDataSource().updateEvent(id, QStringLiteral("Portes ouvertes"),
                                                                      QStringLiteral("Deux jours"), from, to, sections);
             for (const SchoolYearEventModel& e : co_await SchoolYearEventsRemoteDataSource().getEvents(year))
                 if (e.uuid == id) co_return eventJson(e);
             fail(QStringLiteral("l'événement n'est plus dans le calendrier"));
         }},
        {"POST", "registrationAlertEmails",
         [](Ctx& c) -> QCoro::Task<Json> {
             // The address made here is switched off by the next trip and deleted at the end of
             // the run.
             const RegistrationAlertEmailModel made = co_await RegistrationAlertEmailRemoteDataSource().create(
                 QStringLiteral("alertes@ecole-demo.test"), QStringLiteral("Secrétariat"));
             c.made.insert(QStringLiteral("alert"), made.id);
             for (const RegistrationAlertEmailModel& m : co_await RegistrationAlertEmailRemoteDataSource().list())
                 if (m.id == made.id) co_return alertJson(m);
             fail(QStringLiteral("l'adresse n'est pas dans la liste"));
         }},
        {"PUT", "registrationAlertEmail",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("alert"));
             // Switches the alert off without touching the address or the name. The record must
             // still be in the list: inactive is not deleted.
             co_await RegistrationAlertEmailRemoteDataSource().setActive(false, id);
             for (const RegistrationAlertEmailModel& m : co_await RegistrationAlertEmailRemoteDataSource().list())
                 if (m.id == id) co_return alertJson(m);
             fail(QStringLiteral("l'adresse n'est plus dans la liste"));
         }},

        // Roll calls
        {"POST", "attendanceSessions",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString room = c.room, year = c.year, student = c.student;
             const QDate day(2026, 3, 9);
             // The first mark is absent and sick with a reason. The update below sends the
             // opposite, present and without a reason, so that each flag has to change and the
             // reason has to be cleared.
             const JsonArray records{AttendanceCellMark(false, true, QStringLiteral("Paludisme")).toPayload(student)};
             const AttendanceSessionModel made =
                 co_await AttendanceSessionsRemoteDataSource().createSession(day, room, std::nullopt, records, year);
             const QString id = made.uuid.value_or(QString());
             c.made.insert(QStringLiteral("session"), id);
             // The context is asked for with the day of the roll call in the three date places.
             // With another day, the session would not be among those returned and sessionJson
             // would fail.
             co_return sessionJson(co_await AttendanceSessionsRemoteDataSource().getContext(day, room, std::nullopt, day, year, day), id);
         },
         // the class, the year and the day are what the roll call is read by
         // (and "absence_type" says again what "is_sick" says, which the tab reads)
         reads({"attendance_date", "attendance_date"}, {"class_room_id", "school_year_id", "records.absence_type"})},
        {"PUT", "attendanceSessionDetail",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("session")), room = c.room, year = c.year, student = c.student;
             const QDate day(2026, 3, 9);
             const JsonArray records{AttendanceCellMark(true, false, std::nullopt).toPayload(student)};
             // The update names the session and sends the marks alone; the day, the class and the
             // year stay as the create set them, which the read below depends on.
             co_await AttendanceSessionsRemoteDataSource().updateSession(records, id);
             co_return sessionJson(co_await AttendanceSessionsRemoteDataSource().getContext(day, room, std::nullopt, day, year, day), id);
         }},

        // Fees
        {"POST", "feeTypes",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString section = c.section, year = c.year;
             const FeeTypeModel made = co_await FeeTypesRemoteDataSource().createFeeType(section, year, QStringLiteral("Frais de bus"));
             c.made.insert(QStringLiteral("feeType"), uuidOf(made));
             // The first page of fifty. The new fee type has to be on it, since the search looks
             // at that page and no other.
             co_return recordOf((co_await FeeTypesRemoteDataSource().getFeeTypesPaginated(section, 1, 50, year)).data, uuidOf(made));
         }},
        {"PUT", "updateFeeType",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("feeType")), section = c.section, year = c.year;
             // The title is the one field the form can change, so the section and the year are
             // used here for reading back.
             co_await FeeTypesRemoteDataSource().updateFeeType(id, QStringLiteral("Frais de transport"));
             co_return recordOf((co_await FeeTypesRemoteDataSource().getFeeTypesPaginated(section, 1, 50, year)).data, id);
         }},
        {"POST", "paymentInstallments",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString feeType = c.take(QStringLiteral("feeType")), section = c.section;
             // An installment has a title, a first and a last day, and a currency. It is filed
             // under the fee type made above, so it does not mix with the installments of the demo
             // school.
             const PaymentInstallmentInput input{QStringLiteral("Tranche unique"), QStringLiteral("2026-01-05"),
                                                 QStringLiteral("2026-02-05"), c.usd};
             const PaymentInstallmentModel made =
                 co_await PaymentInstallmentsRemoteDataSource().createPaymentInstallment(feeType, section, input);
             c.made.insert(QStringLiteral("tranche"), uuidOf(made));
             co_return recordOf(co_await PaymentInstallmentsRemoteDataSource().getPaymentInstallmentsByFeeType(feeType), uuidOf(made));
         }},
        {"PUT", "updatePaymentInstallment",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("tranche")), feeType = c.take(QStringLiteral("feeType"));
             // Both days move by one, so a store that kept one of the old dates would be seen. The
             // currency stays the same.
             const PaymentInstallmentInput input{QStringLiteral("Tranche de janvier"), QStringLiteral("2026-01-06"),
                                                 QStringLiteral("2026-02-06"), c.usd};
             co_await PaymentInstallmentsRemoteDataSource().updatePaymentInstallment(id, input);
             co_return recordOf(co_await PaymentInstallmentsRemoteDataSource().getPaymentInstallmentsByFeeType(feeType), id);
         }},
        {"POST", "classInstallments",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString section = c.section, tranche = c.take(QStringLiteral("tranche")), year = c.year;
             // One amount for the level and the option of the demo's class. The student who pays
             // below is in that class, so the amount is one that applies to him.
             const QList<JsonObject> items{{{"level_id", JsonValue::fromQString(c.level)},
                                            {"option_id", JsonValue::fromQString(c.option)},
                                            {"amount", 35.0}}};
             co_await ClassInstallmentsRemoteDataSource().createOrUpdateClassInstallments(section, items, tranche, year);
             JsonArray read;
             for (const ClassInstallmentModel& m :
                  co_await ClassInstallmentsRemoteDataSource().getClassInstallmentsByPaymentInstallment(tranche))
                 read.push_back(m.toJson());
             // Has to come before front(), which may not be called on an empty array. The message
             // also says more than the failure of the next trip would.
             if (read.empty()) fail(QStringLiteral("aucun montant de classe relu pour la tranche"));
             // The uuid is read from the list rather than from the answer to the save. The
             // installment is new in this run and received one amount, so the first row is that
             // amount; the payments need its uuid.
             c.made.insert(QStringLiteral("classInstallment"), text(read.front(), "uuid"));
             co_return Json(JsonObject{{"items", read}, {"payment_installment_id", JsonValue::fromQString(tranche)}});
         },
         reads({"installments.level_id", "items.level_id|items.level.uuid", "installments.option_id",
                "items.option_id|items.option.uuid", "installments.amount", "items.amount", "installments.uuid",
                "items.uuid", "degree_school_id", "items.degree_school_id|items.payment_installment.degree_school_id",
                "school_year_id", "items.school_year_id|items.school_year.uuid"})},
        {"POST", "payments",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString tranche = c.take(QStringLiteral("classInstallment")), section = c.section, year = c.year;
             const QString student = c.student;
             const PaymentModel made =
                 co_await PaymentsRemoteDataSource().createPayment(12.0, tranche, section, year, student);
             c.made.insert(QStringLiteral("payment"), uuidOf(made));
             co_return recordOf(co_await PaymentsRemoteDataSource().getPaymentsByStudent(student), uuidOf(made));
         }},
        {"PUT", "updatePayment",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("payment")), tranche = c.take(QStringLiteral("classInstallment"));
             const QString section = c.section, year = c.year, student = c.student;
             // The payment is corrected from 12 to 10. The other arguments repeat the class
             // installment, the section, the year and the student that it already had.
             co_await PaymentsRemoteDataSource().updatePayment(10.0, tranche, section, id, year, student);
             co_return recordOf(co_await PaymentsRemoteDataSource().getPaymentsByStudent(student), id);
         }},
    };
}


// The places of the geography page as it reads them: the three lists, through the models.
QCoro::Task<GeographyLookups> placesRead() {
    // Reads the three lists one after the other and turns them into the look-up object that the
    // geography forms take. It is called before a form is opened and again after the save, because
    // the object is a picture of the moment and does not follow later writes.
    const ApiClient api;
    const QString countriesUrl = ApiEndpoints::countries(), provincesUrl = ApiEndpoints::provinces(), citiesUrl = ApiEndpoints::cities();
    const ApiResponse countries = co_await api.get(countriesUrl);
    const ApiResponse provinces = co_await api.get(provincesUrl);
    const ApiResponse cities = co_await api.get(citiesUrl);
    QList<CountryModel> a;
    QList<ProvinceModel> b;
    QList<CityModel> c;
    // The lists sit directly under "data". An answer of another shape throws here, and the trip
    // reports it.
    for (const Json& j : countries.data.at("data").as_array()) a << CountryModel::fromJson(j.as_object());
    for (const Json& j : provinces.data.at("data").as_array()) b << ProvinceModel::fromJson(j.as_object());
    for (const Json& j : cities.data.at("data").as_array()) c << CityModel::fromJson(j.as_object());
    GeographyLookups out;
    out.setData(a, b, c);
    co_return out;
}

// The geography form filled as the user fills it; its body is what a save sends.
JsonObject placeBody(GeographyFormDialog* dialog, const QString& name, const QString& code, const QString& extra,
                     const QString& parentTitle) {
    // Takes ownership of the dialog, which its callers create without a parent, so nothing else
    // would delete it. It is destroyed on return, after body() has given its value.
    std::unique_ptr<GeographyFormDialog> owned(dialog);
    // The three forms share this function though they do not have the same fields. A field is
    // found by its object name, and one that the form does not have is skipped.
    if (auto* f = dialog->findChild<QLineEdit*>(QStringLiteral("nameField"))) f->setText(name);
    if (auto* f = dialog->findChild<QLineEdit*>(QStringLiteral("codeField"))) f->setText(code);
    // A country has a capital and a province has headquarters: the same argument goes into
    // whichever of the two exists. A city is given an empty text.
    for (const char* field : {"capitalField", "headquartersField"})
        if (auto* f = dialog->findChild<QLineEdit*>(QLatin1String(field))) f->setText(extra);
    // With an empty title the combos are left alone. This is how an edit keeps its parent, and how
    // the city form keeps the parents given to it when it was created.
    if (!parentTitle.isEmpty())
        for (const char* combo : {"countryCombo", "provinceCombo"})
            if (auto* box = dialog->findChild<QComboBox*>(QLatin1String(combo)); box && box->isVisibleTo(dialog)) {
                const int at = box->findText(parentTitle);
                // findText gives -1 when the title is not in the list; that combo is then left as
                // it is.
                if (at < 0) continue;
                box->setCurrentIndex(at);
                // Qt sends activated for a choice made by the user and not for setCurrentIndex, so
                // it is emitted by hand. Without it, a form that listens to that signal would not
                // learn of the choice.
                emit box->activated(at);  // as a user's choice
            }
    return dialog->body();
}

// A place the form made, as the page lists it.
template <typename Model>
Json placeOf(const QList<Model>& list, const QString& uuid) {
    return recordOf(list, uuid);
}

// Money, schools and sections, the platform and the rest.
QList<Trip> moneyAndPlatform() {
    // The cash register and the account come first, since the entries, the exits and the transfers
    // below name them. The geography goes from country to province to city, and the three updates
    // follow the three creates because the creates look for their parent by its first name.
    return {
        // Treasury (its readers keep no JSON of their own: the route's answer is read back)
        {"POST", "currencies",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString section = c.section;
             // Made as a currency that is not the section's default. The amounts in the following
             // trips use the demo's USD, so this one can be changed and deleted without touching
             // them.
             const CurrencyModel made =
                 co_await CurrenciesRemoteDataSource().createCurrency(QStringLiteral("EUR"), QStringLiteral("Euro"), section, false,
                                                                      QStringLiteral("€"));
             const QString id = made.uuid.value_or(QString());
             c.made.insert(QStringLiteral("currency"), id);
             co_await CurrenciesRemoteDataSource().getCurrencies(section);
             co_return answered(c, id);
         }},
        {"PUT", "updateCurrency",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("currency")), section = c.section;
             // The code stays EUR; the name and the symbol change.
             co_await CurrenciesRemoteDataSource().updateCurrency(id, QStringLiteral("EUR"), QStringLiteral("Euro (zone euro)"), false,
                                                                  QStringLiteral("EUR"));
             co_await CurrenciesRemoteDataSource().getCurrencies(section);
             co_return answered(c, id);
         }},
        {"POST", "cashRegisters",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString section = c.section;
             // The new register is created as not primary, so that the trip which marks it as
             // primary below has something to change.
             const CashRegisterModel made = co_await TreasuryRemoteDataSource().createCashRegister(
                 QStringLiteral("CAISSE-2"), section, false, QStringLiteral("Caisse du secondaire"), true);
             const QString id = made.uuid.value_or(QString());
             c.made.insert(QStringLiteral("register"), id);
             co_await TreasuryRemoteDataSource().getCashRegisters(section);
             co_return answered(c, id);
         }},
        {"PUT", "cashRegisterDetail",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("register")), section = c.section;
             // Code, title and the last flag are changed; the flag given before the title stays
             // false until the trip that follows.
             co_await TreasuryRemoteDataSource().updateCashRegister(id, QStringLiteral("CAISSE-S"), false,
                                                                   QStringLiteral("Caisse secondaire"), false);
             co_await TreasuryRemoteDataSource().getCashRegisters(section);
             co_return answered(c, id);
         }},
        {"POST", "cashRegisterMarkPrimary",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("register")), section = c.section;
             co_await TreasuryRemoteDataSource().markCashRegisterPrimary(id);
             const QList<CashRegisterModel> registers = co_await TreasuryRemoteDataSource().getCashRegisters(section);
             int primaries = 0;
             // Counts the primary registers of the section after the change. Naming a new one must
             // take the rank from the former one, so exactly one is expected: 2 would mean that
             // the old one kept it, and 0 that the mark was not stored.
             for (const CashRegisterModel& r : registers) primaries += r.isPrimary ? 1 : 0;
             if (primaries != 1) fail(QStringLiteral("%1 caisses principales après en avoir désigné une").arg(primaries));
             const Json read = answered(c, id);
             // The total alone does not say which register is primary, so the flag of the one that
             // was designated is checked too. The request has no body, so these checks are the
             // whole of the trip.
             if (text(read, "is_primary") != QLatin1String("true")) fail(QStringLiteral("la caisse désignée n'est pas principale"));
             co_return read;
         }},
        {"POST", "treasuryAccounts",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString section = c.section;
             // The account is held in the demo's dollar currency, the one the transfers below are
             // made in.
             const std::optional<QString> currency = c.usd;
             const TreasuryAccountModel made = co_await TreasuryRemoteDataSource().createTreasuryAccount(
                 QStringLiteral("00012-3456"), currency, section, QStringLiteral("Compte Rawbank"), QStringLiteral("Rawbank"),
                 QStringLiteral("bank"));
             const QString id = made.uuid.value_or(QString());
             c.made.insert(QStringLiteral("account"), id);
             co_await TreasuryRemoteDataSource().getTreasuryAccounts(section);
             co_return answered(c, id);
         }},
        {"POST", "cashIns",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = UuidHelper::v4();
             // An entry of 150 into the register made above. It carries a client uuid, so it can
             // be found again without the server's answer.
             const JsonObject fields{{"title", "Don de l'association des parents"}, {"amount", 150.0}, {"reason", "Don"},
                                     {"entry_type", "other"}, {"degree_school_id", JsonValue::fromQString(c.section)},
                                     {"currency_id", JsonValue::fromQString(c.usd)},
                                     {"cash_register_id", JsonValue::fromQString(c.take(QStringLiteral("register")))},
                                     {"uuid", JsonValue::fromQString(id)}};
             co_await TreasuryRemoteDataSource().createCashIn(fields);
             c.made.insert(QStringLiteral("cashIn"), id);
             const QString section = c.section;
             co_await TreasuryRemoteDataSource().getCashInsByDegreeSchool(section);
             co_return answered(c, id);
         }},
        {"PUT", "cashInDetail",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("cashIn")), section = c.section;
             // The amount goes from 150 to 140 and the texts change. It has to be done before the
             // next trip, which approves the entry.
             const JsonObject fields{{"title", "Don des parents"}, {"amount", 140.0}, {"reason", "Don corrigé"}};
             co_await TreasuryRemoteDataSource().updateCashIn(id, fields);
             co_await TreasuryRemoteDataSource().getCashInsByDegreeSchool(section);
             co_return answered(c, id);
         }},
        {"POST", "approveCashIn",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("cashIn")), section = c.section;
             co_await TreasuryRemoteDataSource().approveCashIn(id);
             co_await TreasuryRemoteDataSource().getCashInsByDegreeSchool(section);
             const Json read = answered(c, id);
             // The approval sends no field that could be compared, so the status is checked here.
             // The app's own function decides what counts as approved, so the test does not fix
             // the spelling that the server uses.
             if (!treasuryStatusIsApproved(text(read, "status"))) fail(QStringLiteral("statut relu : %1").arg(text(read, "status")));
             co_return read;
         }},
        {"POST", "cashOuts",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = UuidHelper::v4();
             // An exit names its beneficiary and has exit_type where an entry has entry_type; the
             // rest has the same form.
             const JsonObject fields{{"title", "Achat de craies"}, {"amount", 20.0}, {"reason", "Fournitures"},
                                     {"exit_type", "cash_out"}, {"beneficiary", "Librairie Saint-Paul"},
                                     {"degree_school_id", JsonValue::fromQString(c.section)},
                                     {"currency_id", JsonValue::fromQString(c.usd)},
                                     {"cash_register_id", JsonValue::fromQString(c.take(QStringLiteral("register")))},
                                     {"uuid", JsonValue::fromQString(id)}};
             co_await TreasuryRemoteDataSource().createCashOut(fields);
             c.made.insert(QStringLiteral("cashOut"), id);
             const QString section = c.section;
             co_await TreasuryRemoteDataSource().getCashOutsByDegreeSchool(section);
             co_return answered(c, id);
         }},
        {"PUT", "cashOutDetail",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("cashOut")), section = c.section;
             // The amount goes from 20 to 25. It is corrected while the exit is still undecided,
             // since the next trip rejects it.
             const JsonObject fields{{"title", "Achat de craies et d'ardoises"}, {"amount", 25.0}, {"reason", "Fournitures"},
                                     {"beneficiary", "Librairie Saint-Paul"}};
             co_await TreasuryRemoteDataSource().updateCashOut(id, fields);
             co_await TreasuryRemoteDataSource().getCashOutsByDegreeSchool(section);
             co_return answered(c, id);
         }},
        {"POST", "rejectCashOut",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("cashOut")), section = c.section;
             co_await TreasuryRemoteDataSource().rejectCashOut(id, QStringLiteral("Facture manquante"));
             co_await TreasuryRemoteDataSource().getCashOutsByDegreeSchool(section);
             const Json read = answered(c, id);
             // Checked beside the comparison, which sees the reason: a reason stored on an exit
             // that is still pending would not be a rejection.
             if (!treasuryStatusIsRejected(text(read, "status"))) fail(QStringLiteral("statut relu : %1").arg(text(read, "status")));
             co_return read;
         },
         reads({"reason", "rejection_reason|reason"})},
        {"POST", "loans",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = UuidHelper::v4();
             // A loan has the teacher as its user and a repayment date, and no cash register.
             const JsonObject fields{{"title", "Avance sur frais médicaux"}, {"amount", 50.0}, {"reason", "Santé"},
                                     {"repayment_date", "2026-06-30"}, {"degree_school_id", JsonValue::fromQString(c.section)},
                                     {"currency_id", JsonValue::fromQString(c.usd)}, {"user_id", JsonValue::fromQString(c.teacher)},
                                     {"uuid", JsonValue::fromQString(id)}};
             co_await TreasuryRemoteDataSource().createLoan(fields);
             c.made.insert(QStringLiteral("loan"), id);
             const QString section = c.section;
             co_await TreasuryRemoteDataSource().getLoansByDegreeSchool(section);
             co_return answered(c, id);
         }},
        {"PUT", "loanDetail",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("loan")), section = c.section;
             // Amount and date both change, and the teacher is sent again with the same value.
             const JsonObject fields{{"title", "Avance frais médicaux"}, {"amount", 40.0}, {"reason", "Santé"},
                                     {"user_id", JsonValue::fromQString(c.teacher)}, {"repayment_date", "2026-07-31"}};
             co_await TreasuryRemoteDataSource().updateLoan(id, fields);
             co_await TreasuryRemoteDataSource().getLoansByDegreeSchool(section);
             co_return answered(c, id);
         }},
        {"POST", "rejectLoan",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("loan")), section = c.section;
             // This loan ends as rejected. The approval and the repayment further down therefore
             // need a loan of their own.
             co_await TreasuryRemoteDataSource().rejectLoan(id, QStringLiteral("Plafond atteint"));
             co_await TreasuryRemoteDataSource().getLoansByDegreeSchool(section);
             const Json read = answered(c, id);
             if (!treasuryStatusIsRejected(text(read, "status"))) fail(QStringLiteral("statut relu : %1").arg(text(read, "status")));
             co_return read;
         },
         reads({"reason", "rejection_reason|reason"})},

        // A second of each, taken the other way: accepted where the first was refused and the
        // reverse, a credit repaid in part, a transfer each way.
        {"POST", "rejectCashIn",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = UuidHelper::v4(), section = c.section;
             // The first entry is already approved, so a second one is made to be rejected.
             // Creating it is preparation: the trip is entered under the rejection's route, and
             // that request's body is the one compared.
             const JsonObject fields{{"title", "Vente de tenues"}, {"amount", 60.0}, {"reason", "Uniformes"}, {"entry_type", "other"},
                                     {"degree_school_id", JsonValue::fromQString(section)}, {"currency_id", JsonValue::fromQString(c.usd)},
                                     {"cash_register_id", JsonValue::fromQString(c.take(QStringLiteral("register")))},
                                     {"uuid", JsonValue::fromQString(id)}};
             co_await TreasuryRemoteDataSource().createCashIn(fields);
             co_await TreasuryRemoteDataSource().rejectCashIn(id, QStringLiteral("Doublon"));
             co_await TreasuryRemoteDataSource().getCashInsByDegreeSchool(section);
             const Json read = answered(c, id);
             if (!treasuryStatusIsRejected(text(read, "status"))) fail(QStringLiteral("statut relu : %1").arg(text(read, "status")));
             co_return read;
         }},
        {"POST", "approveCashOut",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = UuidHelper::v4(), section = c.section;
             // The first exit was rejected, so the approval is tried on a new one, which is
             // created and approved within the trip.
             const JsonObject fields{{"title", "Achat d'ampoules"}, {"amount", 10.0}, {"reason", "Entretien"}, {"exit_type", "cash_out"},
                                     {"beneficiary", "Quincaillerie du marché"}, {"degree_school_id", JsonValue::fromQString(section)},
                                     {"currency_id", JsonValue::fromQString(c.usd)},
                                     {"cash_register_id", JsonValue::fromQString(c.take(QStringLiteral("register")))},
                                     {"uuid", JsonValue::fromQString(id)}};
             co_await TreasuryRemoteDataSource().createCashOut(fields);
             co_await TreasuryRemoteDataSource().approveCashOut(id);
             co_await TreasuryRemoteDataSource().getCashOutsByDegreeSchool(section);
             const Json read = answered(c, id);
             if (!treasuryStatusIsApproved(text(read, "status"))) fail(QStringLiteral("statut relu : %1").arg(text(read, "status")));
             co_return read;
         }},
        {"POST", "approveLoan",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = UuidHelper::v4(), section = c.section;
             const JsonObject fields{{"title", "Avance de transport"}, {"amount", 20.0}, {"reason", "Transport"},
                                     {"repayment_date", "2026-06-30"}, {"degree_school_id", JsonValue::fromQString(section)},
                                     {"currency_id", JsonValue::fromQString(c.usd)}, {"user_id", JsonValue::fromQString(c.teacher)},
                                     {"uuid", JsonValue::fromQString(id)}};
             co_await TreasuryRemoteDataSource().createLoan(fields);
             co_await TreasuryRemoteDataSource().approveLoan(id);
             // Stored under its own key, apart from "loan", which names the rejected one. The
             // repayment that follows takes it from there.
             c.made.insert(QStringLiteral("approvedLoan"), id);
             co_await TreasuryRemoteDataSource().getLoansByDegreeSchool(section);
             const Json read = answered(c, id);
             // an approved credit is paid out: it is open until repaid
             const LoanModel loan = LoanModel::fromJson(read.as_object());
             // Both states are accepted, because approval and payment may follow at once: the loan
             // is then read as open and no longer as approved.
             if (!loan.isOpen() && !loan.isApproved()) fail(QStringLiteral("statut relu : %1").arg(text(read, "status")));
             co_return read;
         }},
        {"POST", "repayLoan",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("approvedLoan")), section = c.section;
             // 500 cents, that is 5.00. ofCents gives an optional, and a constant that is in range
             // may be dereferenced directly.
             const MoneyCents five = *MoneyCents::ofCents(500);
             co_await TreasuryRemoteDataSource().repayLoan(id, five);
             co_await TreasuryRemoteDataSource().getLoansByDegreeSchool(section);
             const Json read = answered(c, id);
             // what remains of the credit of 20 is what the credits list shows
             const LoanModel loan = LoanModel::fromJson(read.as_object());
             // 20.00 lent less 5.00 repaid leaves 15.00, or 1500 cents. The comparison is made in
             // cents, so no rounding of decimals comes into it.
             if (loan.remainingAmount != MoneyCents::ofCents(1500))
                 fail(QStringLiteral("reste relu après 5 remboursés sur 20 : %1").arg(text(read, "remaining_amount")));
             co_return read;
         },
         reads({}, {"amount"})},  // a repayment is read in what remains, above
        {"POST", "treasuryTransfers",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString section = c.section;
             // From the cash register to the account, 1000 cents or 10.00. The type and the pair
             // of ends must agree: this direction names a register and a receiving account.
             TreasuryTransferRequest r;
             r.currencyId = c.usd;
             r.note = QStringLiteral("Dépôt à la banque");
             r.type = QStringLiteral("caisse_to_compte");
             r.amount = *MoneyCents::ofCents(1000);
             r.cashRegisterId = c.take(QStringLiteral("register"));
             r.treasuryAccountId = c.take(QStringLiteral("account"));
             // The uuid is taken from the answer, since the request object is not given one here.
             const TreasuryTransferModel made = co_await TreasuryRemoteDataSource().createTreasuryTransfer(r);
             const QString id = made.uuid.value_or(QString());
             c.made.insert(QStringLiteral("transfer"), id);
             co_await TreasuryRemoteDataSource().getTreasuryTransfers(section);
             co_return answered(c, id);
         }},
        {"POST", "approveTreasuryTransfer",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("transfer")), section = c.section;
             // Approved by its uuid and then looked up in the section's list; the status is the
             // result that counts, as with the entries.
             co_await TreasuryRemoteDataSource().approveTreasuryTransfer(id);
             co_await TreasuryRemoteDataSource().getTreasuryTransfers(section);
             const Json read = answered(c, id);
             if (!treasuryStatusIsApproved(text(read, "status"))) fail(QStringLiteral("statut relu : %1").arg(text(read, "status")));
             co_return read;
         }},
        {"POST", "rejectTreasuryTransfer",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString section = c.section;
             // The opposite direction: here the account is the source and goes into
             // fromTreasuryAccountId, and the register receives. The amount is 500 cents, or 5.00.
             TreasuryTransferRequest r;
             r.currencyId = c.usd;
             r.note = QStringLiteral("Retrait");
             r.type = QStringLiteral("compte_to_caisse");
             r.amount = *MoneyCents::ofCents(500);
             r.fromTreasuryAccountId = c.take(QStringLiteral("account"));
             r.cashRegisterId = c.take(QStringLiteral("register"));
             const TreasuryTransferModel made = co_await TreasuryRemoteDataSource().createTreasuryTransfer(r);
             // Not stored in made: the deletions take the first transfer, and no later step needs
             // this one.
             const QString id = made.uuid.value_or(QString());
             co_await TreasuryRemoteDataSource().rejectTreasuryTransfer(id, QStringLiteral("Montant erroné"));
             co_await TreasuryRemoteDataSource().getTreasuryTransfers(section);
             const Json read = answered(c, id);
             if (!treasuryStatusIsRejected(text(read, "status"))) fail(QStringLiteral("statut relu : %1").arg(text(read, "status")));
             co_return read;
         }},

        // Schools and sections
        {"POST", "createDegreeSchool",
         [](Ctx& c) -> QCoro::Task<Json> {
             // The section is made in the demo's school but under the degree made by an earlier
             // trip, so that the school gets a degree it did not have. The deletions later remove
             // the section before that degree.
             CreateDegreeSchoolRequest r;
             r.title = QStringLiteral("Maternelle Les Colibris");
             r.schoolId = c.school;
             r.degreeId = c.take(QStringLiteral("degree"));
             r.motto = QStringLiteral("Grandir en jouant");
             r.commune = QStringLiteral("Gombe");
             r.avenue = QStringLiteral("Avenue du Fleuve");
             r.number = QStringLiteral("12");
             const DegreeSchoolModel made = co_await AuthRemoteDataSource().createDegreeSchool(r);
             const QString id = made.uuid.value_or(QString());
             c.made.insert(QStringLiteral("section"), id);
             const QString school = c.school;
             // The addresses are asked for with the degree, because the body's commune, avenue and
             // number are read inside them.
             co_return recordOf(co_await AuthRemoteDataSource().getSchoolDegrees(school, QStringLiteral("degree,addresses")), id);
         },
         // (the section's reader keeps its address's uuid to name it, but writes none back)
         reads({"commune", "addresses.commune", "avenue", "addresses.avenue", "number", "addresses.number", "city_id",
                "addresses.city_id"},
               {"address_uuid"})},
        {"PUT", "degreeSchoolDetail",
         [](Ctx& c) -> QCoro::Task<Json> {
             // The degree and the school are not part of this request, so the section must still
             // be found under the same school.
             UpdateDegreeSchoolRequest r;
             r.degreeSchoolId = c.take(QStringLiteral("section"));
             r.title = QStringLiteral("Maternelle Les Colibris d'Or");
             r.motto = QStringLiteral("Grandir ensemble");
             r.commune = QStringLiteral("Limete");
             r.avenue = QStringLiteral("Avenue des Poids lourds");
             r.number = QStringLiteral("3");
             co_await AuthRemoteDataSource().updateDegreeSchool(r);
             // Copied into locals for the read below; the uuid is the one the request was made
             // for.
             const QString school = c.school, id = r.degreeSchoolId;
             co_return recordOf(co_await AuthRemoteDataSource().getSchoolDegrees(school, QStringLiteral("degree,addresses")), id);
         },
         reads({"commune", "addresses.commune", "avenue", "addresses.avenue", "number", "addresses.number", "city_id",
                "addresses.city_id"})},
        {"PUT", "customerSupport",
         [](Ctx&) -> QCoro::Task<Json> {
             // The settings exist once for the platform, so there is nothing to create and no uuid
             // to look for: they are replaced and read again.
             co_await CustomerSupportRemoteDataSource().updateSettings(QStringLiteral("+243810000111"), QStringLiteral("+243810000222"),
                                                                      QStringLiteral("aide@ecole-demo.test"), true,
                                                                      QStringLiteral("Posez votre question"));
             co_return Json((co_await CustomerSupportRemoteDataSource().getSettings()).toJson());
         }},

        // Geography, through the page's own form
        {"POST", "countries",
         [](Ctx& c) -> QCoro::Task<Json> {
             // The form receives the places as they were before the save. The list that follows
             // the save is read anew, for the new country is not in this object.
             const GeographyLookups before = co_await placesRead();
             const JsonObject body = placeBody(GeographyFormDialog::forCountry(nullptr, before, std::nullopt), QStringLiteral("Rwanda"),
                                               QStringLiteral("RW"), QStringLiteral("Kigali"), {});
             const QString url = ApiEndpoints::countries();
             const Json payload(body);
             co_await ApiClient().post(url, payload);
             // The form puts a uuid in the body, and it is read from there. The answer to the post
             // is not needed to find the country.
             const QString id = text(payload, "uuid");
             c.made.insert(QStringLiteral("country"), id);
             co_return placeOf((co_await placesRead()).countries(), id);
         }},
        {"POST", "provinces",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString country = c.take(QStringLiteral("country"));
             const GeographyLookups before = co_await placesRead();
             // The parent is picked in the combo by its title, which must be the name that the
             // country was given above. The update that renames the country comes later in the
             // list, and this trip would find no such title after it.
             const JsonObject body = placeBody(GeographyFormDialog::forProvince(nullptr, before, std::nullopt),
                                               QStringLiteral("Ville de Kigali"), QStringLiteral("KGL"), QStringLiteral("Kigali"),
                                               QStringLiteral("Rwanda"));
             const QString url = ApiEndpoints::provinces();
             const Json payload(body);
             co_await ApiClient().post(url, payload);
             const QString id = text(payload, "uuid");
             c.made.insert(QStringLiteral("province"), id);
             const GeographyLookups after = co_await placesRead();
             // The country was made in this run and has received one province, so its counter must
             // be 1. The counter is part of what the page shows, though it is not part of any body
             // written here.
             const Json parent = placeOf(after.countries(), country);
             if (text(parent, "provinces_count") != QLatin1String("1"))
                 fail(QStringLiteral("le pays compte %1 province(s) après en avoir reçu une").arg(text(parent, "provinces_count")));
             co_return placeOf(after.provinces(), id);
         }},
        {"POST", "cities",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString province = c.take(QStringLiteral("province"));
             const GeographyLookups before = co_await placesRead();
             // The city form is told its country and province at creation, so no parent title is
             // passed to placeBody and the combos are not touched.
             CityFormSelection initial;
             initial.country = c.take(QStringLiteral("country"));
             initial.province = province;
             const JsonObject body = placeBody(GeographyFormDialog::forCity(nullptr, before, std::nullopt, initial),
                                               QStringLiteral("Nyarugenge"), QStringLiteral("NYA"), {}, {});
             const QString url = ApiEndpoints::cities();
             const Json payload(body);
             co_await ApiClient().post(url, payload);
             const QString id = text(payload, "uuid");
             c.made.insert(QStringLiteral("city"), id);
             const GeographyLookups after = co_await placesRead();
             // The new province has received its first city. The count is checked on the province
             // as the page lists it after the save.
             if (text(placeOf(after.provinces(), province), "cities_count") != QLatin1String("1"))
                 fail(QStringLiteral("la province ne compte pas la ville reçue"));
             co_return placeOf(after.cities(), id);
         }},
        {"PUT", "updateCountry",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("country"));
             const GeographyLookups before = co_await placesRead();
             // The place is given to the form as a model, as the page would do it. With it the
             // form edits; with nullopt, as in the create above, it opens empty.
             const CountryModel held = CountryModel::fromJson(placeOf(before.countries(), id).as_object());
             const JsonObject body = placeBody(GeographyFormDialog::forCountry(nullptr, before, held),
                                               QStringLiteral("République du Rwanda"), QStringLiteral("RWA"), QStringLiteral("Kigali"), {});
             const QString url = ApiEndpoints::updateCountry(id);
             const Json payload(body);
             co_await ApiClient().put(url, payload);
             co_return placeOf((co_await placesRead()).countries(), id);
         }},
        {"PUT", "updateProvince",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("province"));
             const GeographyLookups before = co_await placesRead();
             // The province is read from the list of the moment, so the form starts from what the
             // server holds. The parent title is left empty, and the province therefore stays in
             // its country.
             const ProvinceModel held = ProvinceModel::fromJson(placeOf(before.provinces(), id).as_object());
             const JsonObject body = placeBody(GeographyFormDialog::forProvince(nullptr, before, held), QStringLiteral("Kigali"),
                                               QStringLiteral("KG"), QStringLiteral("Nyarugenge"), {});
             const QString url = ApiEndpoints::updateProvince(id);
             const Json payload(body);
             co_await ApiClient().put(url, payload);
             co_return placeOf((co_await placesRead()).provinces(), id);
         }},
        {"PUT", "updateCity",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("city"));
             const GeographyLookups before = co_await placesRead();
             const CityModel held = CityModel::fromJson(placeOf(before.cities(), id).as_object());
             // The selection of the country and the province is passed again, since the form takes
             // it apart from the city it edits.
             CityFormSelection initial;
             initial.country = c.take(QStringLiteral("country"));
             initial.province = c.take(QStringLiteral("province"));
             const JsonObject body = placeBody(GeographyFormDialog::forCity(nullptr, before, held, initial),
                                               QStringLiteral("Nyarugenge-Centre"), QStringLiteral("NYC"), {}, {});
             const QString url = ApiEndpoints::updateCity(id);
             const Json payload(body);
             co_await ApiClient().put(url, payload);
             co_return placeOf((co_await placesRead()).cities(), id);
         }},

        // The course's AI tutor and the platform's releases
        {"POST", "courseAiConversations",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString course = c.course;
             // The conversation is also used by a later list, where a message is sent into it.
             // That is one reason why the lists have to run in this order.
             const AiConversationModel made = co_await CourseProfAiRemoteDataSource().createConversation(course);
             const QString id = made.uuid.value_or(QString());
             c.made.insert(QStringLiteral("conversation"), id);
             // The models that are returned are dropped; the call is made for the relay, in whose
             // answer the conversation is then found.
             co_await CourseProfAiRemoteDataSource().listConversations(course);
             co_return answered(c, id);
         }},
        {"POST", "appReleases",
         [](Ctx& c) -> QCoro::Task<Json> {
             AppReleaseDraft draft;
             // A version has a name and a number, 2.4.0 and 240 here, and a download address for
             // the platform it names.
             draft.versionName = QStringLiteral("2.4.0");
             draft.versionCode = 240;
             draft.title = QStringLiteral("Bulletins plus rapides");
             draft.changelog = QStringLiteral("Les bulletins se préparent deux fois plus vite.");
             draft.platform = QStringLiteral("windows");
             draft.windowsDownloadUrl = QStringLiteral("https://telechargements.example/veltra-2.4.0.exe");
             const AppReleaseModel made = co_await AppReleasesRemoteDataSource().create(draft);
             // This model has a plain string as its uuid, so there is no value_or as with most of
             // the others.
             const QString id = made.uuid;
             c.made.insert(QStringLiteral("release"), id);
             co_await AppReleasesRemoteDataSource().list();
             co_return answered(c, id);
         }},
        {"POST", "appReleasePublish",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("release"));
             co_await AppReleasesRemoteDataSource().publish(id);
             co_await AppReleasesRemoteDataSource().list();
             const Json read = answered(c, id);
             // Publishing is seen in the date that the release carries from then on. text() gives
             // an empty string for null, so a release that was left as a draft is caught here.
             if (text(read, "published_at").isEmpty()) fail(QStringLiteral("la version publiée ne l'est pas à la relecture"));
             // "notify": every user hears of it
             bool told = false;
             // Looks for a notification of a new version in the first page. The later trip that
             // marks a notification as read needs one to exist, and this one provides it at the
             // latest.
             for (const AppNotificationModel& n : (co_await NotificationsRemoteDataSource().fetchNotifications(1)).items)
                 told = told || n.type == QLatin1String("app_update");
             if (!told) fail(QStringLiteral("aucune notification de la nouvelle version"));
             co_return read;
         },
         reads({}, {"notify"})},
    };
}


// A payroll record of a list by its code (the catalogue's records carry no client uuid).
Json byCode(const QList<JsonObject>& list, const QString& code) {
    // Finds a record by its code. Codes have to be unique within a list for this to mean anything,
    // and the trips use codes ending in -RT, which they create themselves.
    for (const JsonObject& r : list)
        if (text(Json(r), "code") == code) return r;
    fail(QStringLiteral("« %1 » n'est pas dans la liste relue").arg(code));
}

// One trip per simple catalogue of the payroll: its form's body (code, name, description, the
// group's order, active on creation), created then renamed.
QList<Trip> payrollCatalogue(const char* createEntry, const char* updateEntry, const QString& code,
                             QCoro::Task<JsonObject> (PayrollRemoteDataSource::*create)(JsonObject, QString) const,
                             QCoro::Task<JsonObject> (PayrollRemoteDataSource::*update)(QString, JsonObject) const,
                             QCoro::Task<QList<JsonObject>> (PayrollRemoteDataSource::*list)(QString) const, bool group) {
    // Returns two trips for one catalogue, the create and the update. The data source methods come
    // in as member pointers, so the same code serves grades, functions and both kinds of category.
    return {
        {"POST", createEntry,
         [=](Ctx& c) -> QCoro::Task<Json> {
             // The lambda captures by copy, because the parameters of payrollCatalogue are gone
             // when the trip runs. For a coroutine, captures live in the lambda object and not in
             // its frame, so that object must outlive the call: it does, inside the static table
             // of trips.
             JsonObject payload{{"code", JsonValue::fromQString(code)}, {"name", "Catégorie de démonstration"},
                                {"description", "Créée par l'aller-retour"}, {"is_active", true}};
             // The catalogue that has an order of its groups is the one called with group set; for
             // the others the field is not sent at all.
             if (group) payload["sort_order"] = 3;
             const QString section = c.section;
             const PayrollRemoteDataSource remote;
             const JsonObject made = co_await (remote.*create)(payload, section);
             // The record is stored under its code, for example "GR-RT", and the deletions look it
             // up under that same text.
             c.made.insert(code, text(Json(made), "uuid"));
             co_return byCode(co_await (remote.*list)(section), code);
         },
         reads({}, {"degree_school_id"})},
        {"PUT", updateEntry,
         [=](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(code), section = c.section;
             // The code is sent unchanged, so byCode can still find the record. The description is
             // emptied, to see that an empty text replaces the former one and is not taken for "no
             // change".
             JsonObject payload{{"code", JsonValue::fromQString(code)}, {"name", "Catégorie renommée"}, {"description", ""}};
             if (group) payload["sort_order"] = 4;
             const PayrollRemoteDataSource remote;
             co_await (remote.*update)(id, payload);
             // The list is read after the update, and the record found by its code must show the
             // new name, and the order 4 instead of 3 where there is one.
             co_return byCode(co_await (remote.*list)(section), code);
         }},
    };
}

// An advance or a payroll loan as the agent's debts section makes it, read back in his list.
QCoro::Task<Json> debtTrip(PayrollDebtKind kind, QString section, QString teacher) {
    // Uses the state object behind the agent's debts section, so the body is the one that the
    // screen would build. The arguments are taken by value because the coroutine needs them after
    // it has been suspended.
    PayrollAgentDebtsSectionState state(kind, teacher);
    // The settings have to be applied before the fields are made, since the debt is written in the
    // school's payroll currency, which is found in them.
    state.applySettings(co_await PayrollRemoteDataSource().getPayrollSettings(section));
    // Takes the texts as they would be typed, and gives either a message that refuses them or the
    // body to send. A refusal ends the trip with that message.
    const std::variant<QString, JsonObject> made = state.createFields(QStringLiteral("60"), QStringLiteral("20"), QStringLiteral("Rentrée"));
    if (const QString* refusal = std::get_if<QString>(&made)) fail(*refusal);
    const JsonObject fields = std::get<JsonObject>(made);
    const bool loans = kind == PayrollDebtKind::loans;
    // Advances and loans have the same form and differ in the route, so the kind chooses the call
    // both for the write and for the read.
    JsonObject answer;
    if (loans) answer = co_await PayrollRemoteDataSource().createEmployeeLoan(fields, section);
    else answer = co_await PayrollRemoteDataSource().createAdvance(fields, section);
    const QString id = text(Json(answer), "uuid");
    QList<JsonObject> list;
    if (loans) list = co_await PayrollRemoteDataSource().getEmployeeLoans(section, teacher);
    else list = co_await PayrollRemoteDataSource().getAdvances(section, teacher);
    // The list is the agent's own, so a debt filed under another agent would not be found in it.
    for (const JsonObject& r : list)
        if (text(Json(r), "uuid") == id) co_return Json(r);
    fail(QStringLiteral("%1 n'est pas parmi ceux de l'agent").arg(loans ? QStringLiteral("le prêt") : QStringLiteral("l'avance")));
}

// Payroll, the schedules, the schools of the platform and what remains.
QList<Trip> payrollAndTheRest() {
    // The list is built in pieces: the simple catalogues first, two trips each, then the rest. The
    // payroll settings come before the debts, which take their currency from them. The study day,
    // the study hour and the conversation have to exist by then, so this group goes last.
    QList<Trip> out;
    out << payrollCatalogue("payrollGrades", "payrollGradeDetail", QStringLiteral("GR-RT"), &PayrollRemoteDataSource::createGrade,
                            &PayrollRemoteDataSource::updateGrade, &PayrollRemoteDataSource::getGrades, false);
    out << payrollCatalogue("payrollFunctions", "payrollFunctionDetail", QStringLiteral("FN-RT"),
                            &PayrollRemoteDataSource::createFunction, &PayrollRemoteDataSource::updateFunction,
                            &PayrollRemoteDataSource::getFunctions, false);
    out << payrollCatalogue("payrollStaffCategories", "payrollStaffCategoryDetail", QStringLiteral("SC-RT"),
                            &PayrollRemoteDataSource::createStaffCategory, &PayrollRemoteDataSource::updateStaffCategory,
                            &PayrollRemoteDataSource::getStaffCategories, false);
    // The one catalogue with an order among its groups, hence the true at the end.
    out << payrollCatalogue("payrollComponentCategories", "payrollComponentCategoryDetail", QStringLiteral("CC-RT"),
                            &PayrollRemoteDataSource::createComponentCategory, &PayrollRemoteDataSource::updateComponentCategory,
                            &PayrollRemoteDataSource::getComponentCategories, true);
    out << QList<Trip>{
        // The component form's body, as it builds it for a fixed earning.
        {"POST", "payrollComponents",
         [](Ctx& c) -> QCoro::Task<Json> {
             // The form sends its empty choices too, as null or as empty arrays. They are part of
             // the body and are compared like the filled ones.
             const JsonObject fields{{"code", "PRIME-RT"}, {"name", "Prime de craie"}, {"description", "Par mois"},
                                     {"type", "earning"}, {"category", nullptr}, {"applies_mode", "include"},
                                     {"applies_to_staff_category_codes", JsonArray{}}, {"applies_to_grade_codes", JsonArray{}},
                                     {"applies_to_function_codes", JsonArray{}}, {"calculation_type", "fixed"},
                                     {"amount_source", nullptr}, {"is_active", true}, {"is_taxable", false},
                                     {"counts_toward_gross", true}, {"counts_toward_net", true}, {"is_assiette", false}};
             const QString section = c.section;
             const JsonObject made = co_await PayrollRemoteDataSource().createComponent(fields, section);
             // The uuid serves the rules, the formula and the deletion, while the reads below find
             // the component by its code.
             c.made.insert(QStringLiteral("component"), text(Json(made), "uuid"));
             co_return byCode(co_await PayrollRemoteDataSource().getComponents(section), QStringLiteral("PRIME-RT"));
         },
         reads({}, {"degree_school_id"})},
        {"PUT", "payrollComponentDetail",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("component")), section = c.section;
             // The code is not sent, and the component is still looked up by it: this also shows
             // that an update without the code leaves it in place. Two flags change, taxable and
             // assiette.
             const JsonObject fields{{"name", "Prime de craie et d'encre"}, {"description", ""}, {"type", "earning"},
                                     {"calculation_type", "fixed"}, {"is_active", true}, {"is_taxable", true},
                                     {"counts_toward_gross", true}, {"counts_toward_net", true}, {"is_assiette", true}};
             co_await PayrollRemoteDataSource().updateComponent(id, fields);
             co_return byCode(co_await PayrollRemoteDataSource().getComponents(section), QStringLiteral("PRIME-RT"));
         }},
        {"POST", "payrollComponentRules",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString component = c.take(QStringLiteral("component"));
             // The rule hangs on the component made above. It is global, without conditions, and
             // gives a fixed amount of 25.
             const JsonObject rule{{"name", "Montant fixe"}, {"scope", "global"}, {"priority", 100}, {"value_type", "amount"},
                                   {"amount", 25.0}, {"is_active", true}, {"conditions", JsonArray{}}};
             const JsonObject made = co_await PayrollRemoteDataSource().createComponentRule(component, rule);
             c.made.insert(QStringLiteral("rule"), text(Json(made), "uuid"));
             // The rules are listed by component; the one that was made is recognised by its uuid.
             for (const JsonObject& r : co_await PayrollRemoteDataSource().listComponentRules(component))
                 if (text(Json(r), "uuid") == text(Json(made), "uuid")) co_return Json(r);
             fail(QStringLiteral("la règle n'est pas parmi celles de l'élément"));
         }},
        {"PUT", "payrollRuleDetail",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("rule")), component = c.take(QStringLiteral("component"));
             // Name, priority and amount change, from 100 to 90 and from 25 to 30. The scope and
             // the kind of value are sent again as they were.
             const JsonObject rule{{"name", "Montant fixe relevé"}, {"scope", "global"}, {"priority", 90}, {"value_type", "amount"},
                                   {"amount", 30.0}, {"is_active", true}, {"conditions", JsonArray{}}};
             co_await PayrollRemoteDataSource().updateComponentRule(id, rule);
             for (const JsonObject& r : co_await PayrollRemoteDataSource().listComponentRules(component))
                 if (text(Json(r), "uuid") == id) co_return Json(r);
             fail(QStringLiteral("la règle n'est plus parmi celles de l'élément"));
         }},
        {"POST", "payrollComponentFormulaVersions",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString component = c.take(QStringLiteral("component")), section = c.section;
             // A formula has no list of its own here: it is read on the component, through the
             // section's list of components.
             co_await PayrollRemoteDataSource().createFormulaVersion(component, QStringLiteral("BASE * 0.05"));
             co_return byCode(co_await PayrollRemoteDataSource().getComponents(section), QStringLiteral("PRIME-RT"));
         },
         reads({"expression", "formula|current_formula.expression|formula_versions.expression", "effective_from",
                "current_formula.effective_from|formula_versions.effective_from", "is_active", "is_active"})},
        {"PUT", "payrollSettings",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString section = c.section;
             const Json currency(JsonValue::fromQString(c.usd));
             // Sets the payroll currency of the section to the demo's dollars. The debts further
             // down are then made in this currency.
             co_await PayrollRemoteDataSource().updatePayrollSettings(section, currency);
             co_return Json(co_await PayrollRemoteDataSource().getPayrollSettings(section));
         }},
        {"POST", "payrollBootstrap",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString section = c.section;
             // This action answers for the section as a whole and leaves no single record to look
             // for, so the settings are read after it.
             co_await PayrollRemoteDataSource().bootstrap(section);
             co_return Json(co_await PayrollRemoteDataSource().getPayrollSettings(section));
         }},
        // The agent's payroll sheet, as the personnel tab sends its changes.
        {"POST", "payrollProfilesSync",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString section = c.section, teacher = c.teacher;
             // The sheet is sent as one set of fields for one agent: family, eligibility, day of
             // hire and number.
             const JsonObject fields{{"family_status", "married"}, {"children_count", 3}, {"spouse_count", 1},
                                     {"is_aligned", true}, {"is_payroll_eligible", true}, {"hire_date", "2019-09-02"},
                                     {"matricule", "AG-0042"}};
             co_await PayrollRemoteDataSource().syncProfile(fields, section, teacher);
             for (const JsonObject& p : co_await PayrollRemoteDataSource().getProfiles(section))
                 if (names(c, p.contains("user_id") ? p.at("user_id") : Json(), teacher) ||
                     (p.contains("user") && text(p.at("user"), "uuid") == teacher))
                     co_return Json(p);
             fail(QStringLiteral("la fiche de paie de l'agent n'est pas relue"));
         }},
        // The agent's debts section builds the body (in the school's payroll currency).
        {"POST", "payrollAdvances",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString section = c.section, teacher = c.teacher;
             co_return co_await debtTrip(PayrollDebtKind::advances, section, teacher);
         }},
        {"POST", "payrollEmployeeLoans",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString section = c.section, teacher = c.teacher;
             co_return co_await debtTrip(PayrollDebtKind::loans, section, teacher);
         }},
        {"POST", "payrollPeriods",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString section = c.section;
             // The pay month of November 2030. The deletion finds it through the uuid that the
             // server answered with, so nothing is stored in made.
             const JsonObject made = co_await PayrollRemoteDataSource().createPeriod(section, 11, 2030);
             const QString id = text(Json(made), "uuid");
             for (const JsonObject& p : co_await PayrollRemoteDataSource().getPeriods(section))
                 if (text(Json(p), "uuid") == id) co_return Json(p);
             fail(QStringLiteral("le mois de paie n'est pas parmi ceux de la section"));
         }},

        // The schedules
        {"POST", "schedules",
         [](Ctx& c) -> QCoro::Task<Json> {
             // Takes the study day and the study hour made by earlier trips, so the slot is a new
             // one in the timetable of the demo's class.
             const std::optional<QString> room = c.room;
             const QString course = c.course, day = c.take(QStringLiteral("studyDay")), hour = c.take(QStringLiteral("studyHour"));
             const ScheduleModel made = co_await SchedulesRemoteDataSource().createSchedule(room, course, day, hour, true);
             co_return recordOf(co_await SchedulesRemoteDataSource().getSchedules(), uuidOf(made));
         },
         reads({}, {"allow_conflicts"})},  // asks the server to take the slot whatever it holds
        // A teacher's course in two classes tied to one slot, as the common-core view saves it.
        {"POST", "schedulesTroncCommun",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString section = c.section;
             // The overview is read first, because the trip does not know beforehand which teacher
             // gives one subject in two classes.
             const TroncCommunOverview before = co_await SchedulesRemoteDataSource().getTroncCommun(section);
             QString teacher;
             QList<std::pair<QString, QString>> pairs;
             // the same subject in two classes of one teacher (each class has its own course of it)
             for (const TroncCommunTeacher& t : before.teachers) {
                 // For one teacher, the pairs of class and course by subject title. Two classes
                 // have two different courses of the same subject, so the title is what brings
                 // them together.
                 QHash<QString, QList<std::pair<QString, QString>>> bySubject;
                 // Courses already tied to a group are left out, since they are no longer free to
                 // be tied to another.
                 for (const TroncCommunClassItem& item : t.courses)
                     if (!item.inGroup) bySubject[item.courseTitle] << std::pair{item.classRoomId, item.courseId};
                 // Stops at the first subject with two classes or more and keeps two of them. A
                 // subject given in 7A, 7B and 7C yields two pairs. The order of a QHash is not
                 // fixed, so which subject is taken may differ from run to run.
                 for (auto it = bySubject.cbegin(); it != bySubject.cend() && pairs.isEmpty(); ++it)
                     if (it->size() >= 2) pairs = it->mid(0, 2);
                 if (!pairs.isEmpty()) {
                     // The teacher is noted together with the pairs, for the group must be saved
                     // for him and is searched by him afterwards.
                     teacher = t.id;
                     break;
                 }
             }
             // Without such a teacher the save would have nothing to tie, and the trip says so
             // rather than sending an empty list.
             if (pairs.isEmpty()) fail(QStringLiteral("aucun enseignant ne donne une matière dans deux classes"));
             co_await SchedulesRemoteDataSource().saveTroncCommun(section, std::nullopt, pairs, teacher);
             const TroncCommunOverview after = co_await SchedulesRemoteDataSource().getTroncCommun(section);
             // The first group of that teacher in the overview read after the save. Its pairs are
             // rebuilt under the body's field names.
             for (const TroncCommunSavedGroup& g : after.groups) {
                 if (g.teacherId != teacher) continue;
                 // The group's own id is kept for its deletion, which needs it beside the section.
                 c.made.insert(QStringLiteral("troncCommun"), g.id);
                 JsonArray items;
                 for (const TroncCommunClassItem& item : g.classes)
                     items.push_back(JsonObject{{"course_id", JsonValue::fromQString(item.courseId)},
                                                {"class_room_id", JsonValue::fromQString(item.classRoomId)}});
                 co_return Json(JsonObject{{"user_id", JsonValue::fromQString(g.teacherId)}, {"items", items}});
             }
             fail(QStringLiteral("le groupe du tronc commun n'est pas parmi ceux de la section"));
         },
         reads({}, {"degree_school_id"})},  // the section the overview is read in
        {"PUT", "schedulesTeacherPriority",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString section = c.section;
             // An order of one teacher, who must therefore get rank 1.
             const QStringList order{c.teacher};
             co_await SchedulesRemoteDataSource().saveTeacherPriority(section, order);
             // the screen orders the teachers by the rank each carries
             JsonArray read;
             // Gathers the teachers of rank 1. There has to be exactly one, and it must be the one
             // that was sent; two would mean that a former first teacher kept the rank.
             for (const TeacherWeeklyHoursModel& t : co_await SchedulesRemoteDataSource().getTeacherPriority(section))
                 if (t.schedulePriority == 1) read.push_back(JsonValue::fromQString(t.id));
             if (read.size() != 1 || !names(c, read.front(), c.teacher))
                 fail(QStringLiteral("rang 1 relu : %1").arg(JsonText::toString(Json(read)).left(120)));
             co_return Json(JsonObject{{"teacher_ids", read}});
         },
         reads({}, {"degree_school_id"})},

        // Students and the class council
        {"POST", "deactivateRegistration",
         [](Ctx& c) -> QCoro::Task<Json> {
             // The second student leaves the class, not the first: the first is the one with the
             // payments and the roll call. By now the scores of the second student have been
             // written and read.
             const QString student = c.student2;
             const StudentModel before = co_await StudentsRemoteDataSource().getStudentDetail(student, StudentsRemoteDataSource::kListRelations);
             QString registration;
             // The first value comes from the model, which gives an id. The loop over the raw
             // answer below replaces it by the uuid, which is what the list of leavers is searched
             // by.
             for (const RegistrationModel& r : before.registrations.value_or(QList<RegistrationModel>()))
                 if (r.isActive()) registration = QString::number(r.id);
             // The content of the read just made. It has to be fetched here, before another GET
             // takes its place as the last exchange.
             const Json raw = answeredOf(c);
             for (const Json& r : raw.at("registrations").as_array())
                 if (text(r, "status") != QLatin1String("inactive")) registration = text(r, "uuid");
             co_await StudentsRemoteDataSource().deactivateRegistration(QStringLiteral("abandon"), QStringLiteral("Parti en province"),
                                                                       registration);
             const QString room = c.room;
             const QString path = ApiEndpoints::classRoomDetail(room);
             // Asks the class for its inactive enrolments, the latest first, so the one that was
             // just closed is at the head of the list.
             const ApiQuery query{{"with", "registrations"}, {"include", "registrations"}, {"registrations_status", "inactive"},
                                  {"sort_by", "deactivated_at"}, {"sort_order", "desc"}};
             const ApiResponse left = co_await ApiClient().get(path, query);
             // The enrolments are a page nested in the class, hence "data" twice: the first is the
             // envelope and the second the rows of the page.
             for (const Json& r : left.data.at("data").at("registrations").at("data").as_array())
                 if (text(r, "uuid") == registration) co_return r;
             fail(QStringLiteral("l'élève n'est pas parmi les sortants de la classe"));
         }},

        // Notifications and the course's tutor
        {"POST", "markNotificationRead",
         [](Ctx&) -> QCoro::Task<Json> {
             const NotificationsPageResult page = co_await NotificationsRemoteDataSource().fetchNotifications(1);
             // Has to be checked before front() is called on the list.
             if (page.items.isEmpty()) fail(QStringLiteral("aucune notification à lire"));
             const QString id = page.items.front().id;
             // The counter is taken before the change, because what is checked is its difference
             // and not its value, which depends on what the earlier trips caused.
             const int before = co_await NotificationsRemoteDataSource().fetchUnreadCount();
             co_await NotificationsRemoteDataSource().markNotificationRead(id);
             const AppNotificationModel read = co_await NotificationsRemoteDataSource().fetchNotification(id);
             if (read.isUnread()) fail(QStringLiteral("la notification lue ne l'est pas à la relecture"));
             const int after = co_await NotificationsRemoteDataSource().fetchUnreadCount();
             // If the notification was unread, the counter must go down by one, from 5 to 4 for
             // example. If it had been read before, the counter must not move. The page fetched at
             // the start still shows the former state, so it can be asked which case applies.
             if (!page.items.front().isUnread() ? after != before : after != before - 1)
                 fail(QStringLiteral("non lues : %1 avant, %2 après").arg(before).arg(after));
             // The request writes no field, so there is nothing to compare; an empty object stands
             // for the record, and the checks above are the trip.
             co_return Json(JsonObject{});
         }},
        {"POST", "markAllNotificationsRead",
         [](Ctx&) -> QCoro::Task<Json> {
             co_await NotificationsRemoteDataSource().markAllNotificationsRead();
             const int after = co_await NotificationsRemoteDataSource().fetchUnreadCount();
             // Zero is expected whatever was there before, so no earlier value is needed here.
             if (after != 0) fail(QStringLiteral("%1 notifications non lues après « tout lire »").arg(after));
             co_return Json(JsonObject{});
         }},
        {"POST", "courseAiMessages",
         [](Ctx& c) -> QCoro::Task<Json> {
             // The conversation was made by the trip of the previous list. The question is sent
             // into it and then read with the whole exchange.
             const QString course = c.course, conversation = c.take(QStringLiteral("conversation"));
             const std::optional<QString> section = c.section;
             co_await CourseProfAiRemoteDataSource().sendMessage(QStringLiteral("Qu'est-ce qu'une fraction ?"), conversation, course,
                                                                 section);
             const AiConversationModel read = co_await CourseProfAiRemoteDataSource().getConversation(conversation, course);
             // Role and text of the messages, under one array. The question sits there beside the
             // other messages, and the comparison looks for it at messages.content.
             JsonArray messages;
             for (const AiMessageModel& m : read.messages)
                 messages.push_back(JsonObject{{"role", JsonValue::fromQString(m.role)}, {"content", JsonValue::fromQString(m.content)}});
             co_return Json(JsonObject{{"messages", messages}});
         },
         reads({"content", "messages.content"}, {"degree_school_id"})},
        {"POST", "courseMaterials",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString course = c.course;
             const std::optional<QString> section = c.section;
             // A link needs no file, so this route can be tried without an upload. The title is
             // the text by which the material is recognised in the list.
             co_await CourseMaterialsRemoteDataSource().addYoutubeLink(course, section, QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"),
                                                                       QStringLiteral("Les fractions en vidéo"));
             const CourseMaterialsGroupedModel read =
                 co_await CourseMaterialsRemoteDataSource().getMaterials(CourseMaterialCategory::content, course, section);
             JsonArray rows;
             // The reader sorts the materials into those for everyone and those of the school. The
             // two lists are joined, so the trip does not depend on the one that the link went
             // into.
             for (const CourseMaterialModel& m : read.global + read.school)
                 rows.push_back(JsonObject{{"title", JsonValue::fromQString(m.title)},
                                           {"media_type", JsonValue::fromQString(CourseMaterialMediaTypes::apiValue(m.mediaType))},
                                           {"url", JsonValue::fromQString(m.externalUrl.value_or(QString()))}});
             co_return Json(JsonObject{{"materials", rows}});
         },
         reads({"title", "materials.title", "external_url", "materials.url", "media_type", "materials.media_type"},
               // the category and the section are what the list is read by; the reader keeps no
               // publication flag (the list holds what is published)
               {"degree_school_id", "category", "course_id", "is_published"})},

        // The platform's schools
        {"POST", "schools",
         [](Ctx& c) -> QCoro::Task<Json> {
             CreateSchoolRequest r;
             r.name = QStringLiteral("Institut Les Bâtisseurs");
             r.email = QStringLiteral("contact@batisseurs.test");
             r.phone = QStringLiteral("+243819998877");
             r.commune = QStringLiteral("Ngaliema");
             r.avenue = QStringLiteral("Avenue Pumbu");
             r.number = QStringLiteral("8");
             const QList<CityModel> cities = co_await AuthRemoteDataSource().getCities();
             // A school needs a city, and the first one of the list will do; the test for an empty
             // list has to come before front().
             if (cities.isEmpty()) fail(QStringLiteral("aucune ville"));
             r.cityId = cities.front().apiRouteId();
             const SchoolModel made = co_await AuthRemoteDataSource().createSchool(r);
             const QString id = made.uuid.value_or(QString());
             c.made.insert(QStringLiteral("school"), id);
             // With paginate set to false, the rows lie directly under "data", and the loop below
             // can go through them without asking for a page.
             const ApiQuery query{{"with", "addresses,regime"}, {"paginate", "false"}};
             const QString url = ApiEndpoints::schools();
             const ApiResponse list = co_await ApiClient().get(url, query);
             for (const Json& j : list.data.at("data").as_array())
                 if (text(j, "uuid") == id) co_return Json(SchoolModel::fromJson(j).toJson());
             fail(QStringLiteral("l'école n'est pas dans la liste des écoles"));
         },
         reads({"commune", "addresses.commune", "avenue", "addresses.avenue", "number", "addresses.number", "city_id",
                "addresses.city_id"},
               {"address_uuid"})},
        // The school's detail page builds its body inline: the regime it assigns.
        {"PUT", "schoolDetail",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("school"));
             const QList<RegimeModel> regimes = co_await RegimesRemoteDataSource().getActiveRegimes();
             if (regimes.isEmpty()) fail(QStringLiteral("aucun régime actif"));
             // The first active regime is assigned. The regime made by an earlier trip was set to
             // inactive, so it is one of the others that is chosen.
             const JsonObject body{{"regime_uuid", JsonValue::fromQString(regimes.front().uuid.value_or(QString()))}};
             const QString url = ApiEndpoints::schoolDetail(id);
             const Json payload(body);
             // Written and read at the same address: the school's detail. The regime is asked for
             // in the read, since it would not be needed otherwise.
             co_await ApiClient().put(url, payload);
             const ApiQuery query{{"with", "addresses,owner,regime"}};
             const ApiResponse read = co_await ApiClient().get(url, query);
             const Json school(SchoolModel::fromJson(read.data.at("data")).toJson());
             // the regimes page counts it
             const QList<RegimeModel> after = co_await RegimesRemoteDataSource().getRegimes();
             for (const RegimeModel& r : after)
                 if (r.uuid == regimes.front().uuid && r.schoolsCount.value_or(0) < 1)
                     fail(QStringLiteral("le régime ne compte pas l'école qui le reçoit"));
             co_return school;
         }},
        {"POST", "createDegreeSchoolsBulk",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString school = c.take(QStringLiteral("school"));
             const QList<JsonObject> items{{{"title", "Primaire Les Bâtisseurs"}, {"degree_id", JsonValue::fromQString(c.degree)}}};
             const QList<DegreeSchoolModel> made = co_await AuthRemoteDataSource().createDegreeSchoolsBulk(school, items);
             // One section was asked for and one must be answered. This also makes the front()
             // below valid.
             if (made.size() != 1) fail(QStringLiteral("%1 sections faites pour 1 demandée").arg(made.size()));
             co_return recordOf(co_await AuthRemoteDataSource().getSchoolDegrees(school, QStringLiteral("degree")),
                                made.front().uuid.value_or(QString()));
         },
         reads({"items.title", "title", "items.degree_id", "degree_id|degree.uuid"})},
    };
    return out;
}

// --- the trips ------------------------------------------------------------------------------------

QList<Trip> structureAndPeople();

// The order of the four groups is part of the test: the structure provides the course, the period
// and the exam; the teaching group provides the study day and hour; the third provides the
// conversation; the last one uses them all. The deletions then need the records that these trips
// left.
const QList<Trip>& trips() {
    // Built once by a lambda that is called on the spot. The table also keeps the trip functions
    // alive, which those with captures need while they run.
    static const QList<Trip> table = [] {
        QList<Trip> all = structureAndPeople();
        all << teachingAndDays();
        all << moneyAndPlatform();
        all << payrollAndTheRest();
        return all;
    }();
    return table;
}

// Runs first and starts from the demo's own records. Inside the list, each update follows the
// create whose uuid it takes, the degree and the option come before what uses them, and the course
// and the exam made here serve the next group.
QList<Trip> structureAndPeople() {
    return {
        // Academic structure
        {"POST", "levels",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString degree = c.degree;
             // The level is created under the demo's degree. Its uuid is kept for the update and
             // for the options that are attached to it.
             const LevelModel made = co_await LevelsRemoteDataSource().createLevel(
                 QStringLiteral("3e année spéciale"), QStringLiteral("3S"), 12, degree);
             const QString id = uuidOf(made);
             c.made.insert(QStringLiteral("level"), id);
             co_return recordOf(co_await LevelsRemoteDataSource().getLevels(), id);
         }},
        {"PUT", "updateLevel",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("level"));
             // The level's uuid is given twice, once for the route and once for the body.
             co_await LevelsRemoteDataSource().updateLevel(id, QStringLiteral("3e année renforcée"), QStringLiteral("3R"), 13,
                                                           c.degree, id);
             co_return recordOf(co_await LevelsRemoteDataSource().getLevels(), id);
         }},
        {"PUT", "syncLevelOptions",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("level"));
             const QStringList options{c.option};
             co_await LevelsRemoteDataSource().syncLevelOptions(id, options);
             // The options are asked for with the levels; without that relation, the record would
             // come back without the list that is to be compared.
             co_return recordOf(co_await LevelsRemoteDataSource().getLevels(std::nullopt, QStringLiteral("options")), id);
         },
         reads({"option_ids", "options"})},
        {"POST", "options",
         [](Ctx& c) -> QCoro::Task<Json> {
             const Json degree(JsonValue::fromQString(c.degree));
             const OptionModel made =
                 co_await OptionsRemoteDataSource().createOption(QStringLiteral("Électricité"), QStringLiteral("ELEC"), degree);
             const QString id = uuidOf(made);
             c.made.insert(QStringLiteral("option"), id);
             co_return recordOf(co_await OptionsRemoteDataSource().getOptions(), id);
         }},
        {"PUT", "updateOption",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("option"));
             // The option and the degree are handed over as JSON values, which is the type this
             // method takes for references.
             const Json option(JsonValue::fromQString(id)), degree(JsonValue::fromQString(c.degree));
             co_await OptionsRemoteDataSource().updateOption(option, QStringLiteral("Électronique"), QStringLiteral("ELN"), degree,
                                                             std::nullopt, id);
             co_return recordOf(co_await OptionsRemoteDataSource().getOptions(), id);
         }},
        {"POST", "terms",
         [](Ctx& c) -> QCoro::Task<Json> {
             // A term of the demo's degree, from 1 to 20 July 2026. The period made below is
             // placed in it.
             const TermModel made = co_await TermsRemoteDataSource().createTerm(
                 c.degree, QStringLiteral("2026-07-01"), QStringLiteral("2026-07-20"), QStringLiteral("Session d'été"));
             c.made.insert(QStringLiteral("term"), uuidOf(made));
             co_return recordOf(co_await TermsRemoteDataSource().getTermsByDegree(c.degree), uuidOf(made));
         }},
        {"PUT", "updateTerm",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("term"));
             // Extends the term to 2 to 25 July. The periods written next lie inside these days.
             co_await TermsRemoteDataSource().updateTerm(c.degree, QStringLiteral("2026-07-02"), QStringLiteral("2026-07-25"), id,
                                                         QStringLiteral("Session de rattrapage"), id);
             co_return recordOf(co_await TermsRemoteDataSource().getTermsByDegree(c.degree), id);
         }},
        {"POST", "periods",
         [](Ctx& c) -> QCoro::Task<Json> {
             // From 2 to 12 July, within the term as the trip above left it, 2 to 25 July. The
             // last two fields tie the period to the demo's degree and to that term.
             PeriodInput input{QStringLiteral("Période d'été"), QStringLiteral("PE"), QStringLiteral("2026-07-02"),
                               QStringLiteral("2026-07-12"), 2, c.degree, c.take(QStringLiteral("term"))};
             const PeriodModel made = co_await PeriodsRemoteDataSource().createPeriod(input);
             c.made.insert(QStringLiteral("period"), uuidOf(made));
             co_return recordOf(co_await PeriodsRemoteDataSource().getPeriodsByDegree(c.degree, QStringLiteral("term")),
                                uuidOf(made));
         }},
        {"PUT", "updatePeriod",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("period"));
             // Moved to 3 to 14 July, which is still inside the term. The number goes from 2 to 3.
             PeriodInput input{QStringLiteral("Période de rattrapage"), QStringLiteral("PR"), QStringLiteral("2026-07-03"),
                               QStringLiteral("2026-07-14"), 3, c.degree, c.take(QStringLiteral("term"))};
             co_await PeriodsRemoteDataSource().updatePeriod(id, input);
             co_return recordOf(co_await PeriodsRemoteDataSource().getPeriodsByDegree(c.degree, QStringLiteral("term")), id);
         }},
        {"POST", "schoolYears",
         [](Ctx& c) -> QCoro::Task<Json> {
             // A year far from the demo's current one. The other trips keep using the current
             // year, so this one can be changed and deleted by itself.
             const SchoolYearModel made = co_await SchoolYearsRemoteDataSource().createSchoolYear(
                 QStringLiteral("2031-2032"), QDate(2031, 9, 1), QDate(2032, 7, 2));
             c.made.insert(QStringLiteral("year"), uuidOf(made));
             co_return recordOf(co_await SchoolYearsRemoteDataSource().getSchoolYears(), uuidOf(made));
         }},
        {"PUT", "updateSchoolYear",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("year"));
             co_await SchoolYearsRemoteDataSource().updateSchoolYear(id, QStringLiteral("2031-2032 (bis)"), QDate(2031, 9, 2),
                                                                     QDate(2032, 7, 3));
             co_return recordOf(co_await SchoolYearsRemoteDataSource().getSchoolYears(), id);
         }},
        {"POST", "regimes",
         [](Ctx& c) -> QCoro::Task<Json> {
             // Made as active, so that the update, which sets it to inactive, has a visible effect
             // on the list offered at sign-up.
             const RegimeModel made = co_await RegimesRemoteDataSource().createRegime(
                 QStringLiteral("Conventionné kimbanguiste"), QStringLiteral("Écoles de l'Église kimbanguiste"),
                 QStringLiteral("active"));
             c.made.insert(QStringLiteral("regime"), uuidOf(made));
             const Json read = recordOf(co_await RegimesRemoteDataSource().getRegimes(), uuidOf(made));
             // the regimes page shows what it holds
             if (text(read, "schools_count") != QLatin1String("0") || text(read, "chiefs_count") != QLatin1String("0"))
                 fail(QStringLiteral("un régime nouveau compte %1 école(s), %2 chef(s)")
                          .arg(text(read, "schools_count"), text(read, "chiefs_count")));
             co_return read;
         }},
        {"PUT", "updateRegime",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("regime"));
             co_await RegimesRemoteDataSource().updateRegime(id, QStringLiteral("Conventionné kimbanguiste (ECK)"),
                                                             QStringLiteral("Réseau ECK"), QStringLiteral("inactive"));
             const Json read = recordOf(co_await RegimesRemoteDataSource().getRegimes(), id);
             // a regime the platform set aside is no longer offered at sign-up
             for (const RegimeModel& r : co_await RegimesRemoteDataSource().getActiveRegimes())
                 if (uuidOf(r) == id) fail(QStringLiteral("un régime « inactive » est encore offert à l'inscription"));
             co_return read;
         }},
        {"POST", "createRegimeChief",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("regime"));
             co_await RegimesRemoteDataSource().createRegimeChief(id, QStringLiteral("Paul Diangienda"),
                                                                  QStringLiteral("chef.eck@ecole-demo.test"),
                                                                  QStringLiteral("Chef-ECK-2025"), QStringLiteral("Chef-ECK-2025"),
                                                                  QStringLiteral("+243811112233"));
             // The chief has no record on the regimes page, so the proof that his account exists
             // is that it opens a session with the password that was written.
             if (!signsIn(c.demoPort, QStringLiteral("chef.eck@ecole-demo.test"), QStringLiteral("Chef-ECK-2025")))
                 fail(QStringLiteral("le chef de régime créé ne se connecte pas"));
             Json read = recordOf(co_await RegimesRemoteDataSource().getRegimes(), id);
             // The regime had no chief when it was made, so after one creation the counter must be
             // 1.
             if (text(read, "chiefs_count") != QLatin1String("1"))
                 fail(QStringLiteral("le régime compte %1 chef(s) après en avoir reçu un").arg(text(read, "chiefs_count")));
             co_return read;
         },
         // The chief is an account: it is read back by signing in with it, not on the regime.
         reads({}, {"uuid", "name", "email", "password", "password_confirmation", "phone"})},
        {"POST", "createDegree",
         [](Ctx& c) -> QCoro::Task<Json> {
             // The degree made here is the parent of the section that a later group creates.
             DegreeInput input{QStringLiteral("Maternelle"), 0, QStringLiteral("MAT"), QStringLiteral("3"), 3, 0, 25};
             const DegreeModel made = co_await DegreesRemoteDataSource().createDegree(input);
             c.made.insert(QStringLiteral("degree"), uuidOf(made));
             co_return recordOf(co_await DegreesRemoteDataSource().getDegrees(), uuidOf(made));
         }},
        {"PUT", "degreeDetail",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("degree"));
             // Changes each field of the form, so a field that the server left aside would show
             // its first value.
             DegreeInput input{QStringLiteral("Maternelle et gardiennat"), 1, QStringLiteral("MATG"), QStringLiteral("2"), 2, 1, 30};
             co_await DegreesRemoteDataSource().updateDegree(id, input);
             co_return recordOf(co_await DegreesRemoteDataSource().getDegrees(), id);
         }},
        {"POST", "optionDegreeSchools",
         [](Ctx& c) -> QCoro::Task<Json> {
             // Attaches the option made above to the demo's section for the current year, and
             // reads it back through the section's list.
             const QString option = c.take(QStringLiteral("option"));
             const OptionDegreeSchoolModel made =
                 co_await OptionDegreeSchoolsRemoteDataSource().createOptionDegreeSchool(c.section, option, c.year);
             co_return recordOf(co_await OptionDegreeSchoolsRemoteDataSource().getByDegreeSchool(c.section), uuidOf(made));
         }},
        {"POST", "studyDomains",
         [](Ctx& c) -> QCoro::Task<Json> {
             // The domain is assigned to the level and the option of the demo's class. The list it
             // is read from is filtered by the same two, so a domain with no assignment would not
             // appear.
             const QList<StudyDomainAssignmentInput> at{{Json(JsonValue::fromQString(c.level)), Json(JsonValue::fromQString(c.option))}};
             const StudyDomainModel made = co_await StudyDomainsRemoteDataSource().createStudyDomain(
                 QStringLiteral("Éveil artistique"), QStringLiteral("EA"), 9, at);
             const QString id = uuidOf(made);
             c.made.insert(QStringLiteral("domain"), id);
             co_return recordOf(co_await StudyDomainsRemoteDataSource().getStudyDomainsByLevelAndOption(c.level, c.option), id);
         }},
        {"POST", "studyDomainsWithSubDomains",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QList<StudyDomainAssignmentInput> at{{Json(JsonValue::fromQString(c.level)), Json(JsonValue::fromQString(c.option))}};
             const QList<StudySubDomainInput> subs{{QStringLiteral("Chant"), QStringLiteral("CH"), 1},
                                                   {QStringLiteral("Danse"), QStringLiteral("DA"), 2}};
             const StudyDomainModel made = co_await StudyDomainsRemoteDataSource().createStudyDomainWithSubDomains(
                 QStringLiteral("Arts de la scène"), QStringLiteral("AS"), 10, at, subs);
             const QString id = uuidOf(made);
             // the domain as the domains page lists it, its sub-domains as the course form reads them
             Json read = recordOf(co_await StudyDomainsRemoteDataSource().getStudyDomainsByLevelAndOption(c.level, c.option), id);
             // The list of domains is not relied on for the sub-domains. They are read separately
             // and put into the record under the body's field name, so that both parts of the
             // request are compared.
             read.as_object()["sub_domains"] = co_await subDomainsOf(c, id);
             co_return read;
         }},
        {"PUT", "studyDomainDetail",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("domain"));
             const QList<StudyDomainAssignmentInput> at{{Json(JsonValue::fromQString(c.level)), Json(JsonValue::fromQString(c.option))}};
             // The same assignment is sent again with the new title, so the domain stays in the
             // list that is read below.
             co_await StudyDomainsRemoteDataSource().updateStudyDomain(id, QStringLiteral("Éveil artistique et culturel"),
                                                                       QStringLiteral("EAC"), 11, at, id);
             co_return recordOf(co_await StudyDomainsRemoteDataSource().getStudyDomainsByLevelAndOption(c.level, c.option), id);
         }},
        {"POST", "studySubDomains",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString domain = c.take(QStringLiteral("domain"));
             const Json domainId(JsonValue::fromQString(domain));
             // Filed under the domain made above; the list is the one for the level and option
             // that this domain is assigned to.
             const StudySubDomainModel made = co_await StudySubDomainsRemoteDataSource().createStudySubDomain(
                 domainId, QStringLiteral("Dessin"), QStringLiteral("DES"), 1);
             const QString id = uuidOf(made);
             c.made.insert(QStringLiteral("subDomain"), id);
             co_return recordOf(co_await StudySubDomainsRemoteDataSource().getByLevelAndOption(c.level, c.option), id);
         }},
        {"POST", "studySubDomainsBulk",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString domain = c.take(QStringLiteral("domain"));
             const QList<StudySubDomainInput> subs{{QStringLiteral("Peinture"), QStringLiteral("PEI"), 2},
                                                   {QStringLiteral("Sculpture"), QStringLiteral("SCU"), 3}};
             const Json domainId(JsonValue::fromQString(domain));
             co_await StudySubDomainsRemoteDataSource().createStudySubDomainsBulk(domainId, subs);
             // Returns all the sub-domains of the domain. It holds the one made by the trip before
             // as well as the two sent here, and the comparison looks for the latter by title,
             // abbreviation and order.
             co_return co_await subDomainsOf(c, domain);
         },
         reads({"sub_domains.title", "title", "sub_domains.abbreviation", "abbreviation", "sub_domains.order", "order"})},
        {"PUT", "studySubDomainDetail",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("subDomain"));
             // The parent is not sent, so the sub-domain has to stay where it was.
             co_await StudySubDomainsRemoteDataSource().updateStudySubDomain(id, QStringLiteral("Dessin et couleurs"),
                                                                             QStringLiteral("DEC"));
             co_return recordOf(co_await StudySubDomainsRemoteDataSource().getByLevelAndOption(c.level, c.option), id);
         }},

        // Classes and students
        {"POST", "classRooms",
         [](Ctx& c) -> QCoro::Task<Json> {
             // The class has the demo's teacher as its head, so that the update below has someone
             // to remove.
             const ClassRoomModel made = co_await ClassRoomsRemoteDataSource().createClassRoom(
                 QStringLiteral("Z"), c.section, c.level, c.option, QStringLiteral("Classe Z"), c.teacher);
             const QString id = uuidOf(made);
             c.made.insert(QStringLiteral("room"), id);
             co_return Json(
                 (co_await ClassRoomsRemoteDataSource().getClassRoomById(id, QStringLiteral("level,option,teacher,degreeSchool")))
                     .toJson());
         },
         reads({"user_id", "teacher.uuid|teacher.id|user_id"})},
        {"PUT", "classRoomDetail",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("room"));
             ClassRoomUpdate update;
             update.code = QStringLiteral("Y");
             update.title = QStringLiteral("Classe Y");
             // Leaving the teacher out would not say that he is to be removed, so the form has a
             // flag of its own for it.
             update.clearUserId = true;
             co_await ClassRoomsRemoteDataSource().updateClassRoom(id, id, update);
             co_return Json((co_await ClassRoomsRemoteDataSource().getClassRoomById(id, QStringLiteral("level,option,teacher")))
                                .toJson());
         }},
        {"PUT", "classRoomUntaughtCourses",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QStringList courses{c.course};
             // The same course goes in as untaught and as hidden. The two lists are sent
             // separately and read back separately below.
             co_await ClassRoomsRemoteDataSource().syncUntaughtCourseIds(c.room, courses, courses);
             const UntaughtCourseFlags flags = co_await ClassRoomsRemoteDataSource().getUntaughtCourseFlags(c.room);
             JsonArray untaught, hidden;
             for (const QString& id : flags.untaughtIds) untaught.push_back(JsonValue::fromQString(id));
             for (const QString& id : flags.hiddenIds) hidden.push_back(JsonValue::fromQString(id));
             co_return Json(JsonObject{{"course_ids", untaught}, {"hidden_course_ids", hidden}});
         }},
        {"POST", "students",
         [](Ctx& c) -> QCoro::Task<Json> {
             StudentCreateFields f;
             f.lastName = QStringLiteral("Lufuluabo");
             f.firstName = QStringLiteral("Bénédicte");
             f.middleName = QStringLiteral("Kanyinda");
             f.gender = QStringLiteral("female");
             f.birthDate = QDate(2013, 5, 17);
             f.birthPlace = QStringLiteral("Mbuji-Mayi");
             // The student is enrolled in the demo's class for the current year. A single request
             // thus writes a person, a birth, a contact and an enrolment, which is why the paths
             // at the end of this trip are so different from the body.
             f.classRoomId = c.room;
             f.degreeSchoolId = c.section;
             f.schoolYearId = c.year;
             f.registrationNumber = QStringLiteral("DEMO-9001");
             f.contactPhone = QStringLiteral("+243815551234");
             f.contactAddress = QStringLiteral("12, avenue Kasa-Vubu");
             f.fatherName = QStringLiteral("Jean Lufuluabo");
             f.nationality = QStringLiteral("Congolaise");
             const StudentModel made = co_await StudentsRemoteDataSource().postStudentData(
                 StudentsApiPayloadBuilder::buildCreatePayload(f));
             // The identifier that the app uses in the student's routes, as the model gives it.
             // The two following trips start from it.
             const QString id = made.routeId();
             c.made.insert(QStringLiteral("student"), id);
             // Read with the same relations as the list, since the enrolment fields of the body
             // are looked for in them.
             co_return Json((co_await StudentsRemoteDataSource().getStudentDetail(id, StudentsRemoteDataSource::kListRelations)).toJson());
         },
         reads({"class_room_id", "registrations.class_room_id|registrations.class_room.uuid",
                "school_year_id", "registrations.school_year_id|registrations.school_year.uuid",
                "registration_number", "student_id.registration_number",
                "degree_school_id", "registrations.class_room.degree_school_id"},
               // the student's readers keep no identity of his person, matricule, birth or enrolment
               {"person_uuid", "student_id_uuid", "birth_uuid", "registration_uuid"})},
        {"PUT", "studentDetail",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("student"));
             StudentUpdateFields f;
             f.lastName = QStringLiteral("Mwanza");
             f.firstName = QStringLiteral("Bénie");
             f.middleName = QStringLiteral("Kalonji");
             f.gender = QStringLiteral("female");
             f.birthDate = QDate(2013, 6, 18);
             f.birthPlace = QStringLiteral("Kananga");
             f.contactPhone = QStringLiteral("+243815559999");
             f.contactAddress = QStringLiteral("3, avenue de la Paix");
             // The mother is given here and the father in the create, so both names are written
             // once over the two trips.
             f.motherName = QStringLiteral("Thérèse Kalonji");
             co_await StudentsRemoteDataSource().updateStudent(id, f);
             // the sheet reads the student again; the list finds the student by the new name
             const Json read((co_await StudentsRemoteDataSource().getStudentDetail(id, StudentsRemoteDataSource::kListRelations))
                                 .toJson());
             StudentsListQuery query;
             // Last and middle name together, in the form that the update wrote. The student must
             // be found by them and be the only one, which would fail if the search still used the
             // former name.
             query.search = QStringLiteral("Mwanza Kalonji");
             const StudentsResponseModel listed =
                 co_await StudentsRemoteDataSource().getStudents(c.section, QStringLiteral("registrations"), query);
             if (listed.data.size() != 1) fail(QStringLiteral("la liste trouve %1 élève(s) par le nom écrit").arg(listed.data.size()));
             co_return read;
         }},
        {"POST", "registerExistingStudent",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("student"));
             // The class made by a trip above and not the demo's own, where the student already
             // is. The enrolment there is the one that this request closes, with the reason
             // "transfert".
             const QString room = c.take(QStringLiteral("room"));
             co_await StudentsRemoteDataSource().registerExistingStudent(room, c.year, id, QStringLiteral("transfert"));
             co_return Json((co_await StudentsRemoteDataSource().getStudentDetail(id, StudentsRemoteDataSource::kListRelations))
                                .toJson());
         },
         reads({"class_room_id", "registrations.class_room_id|registrations.class_room.uuid",
                "school_year_id", "registrations.school_year_id|registrations.school_year.uuid",
                "student_id", "uuid|id", "previous_registration_deactivation_motif", "registrations.deactivation_motif"},
               {"uuid"})},  // the enrolment's own: its reader keeps none

        // Courses
        {"POST", "courses",
         [](Ctx& c) -> QCoro::Task<Json> {
             CourseDraft draft;
             draft.degreeSchoolId = c.section;
             draft.levelId = JsonValue::fromQString(c.level);
             draft.optionId = JsonValue::fromQString(c.option);
             // The maximum for a period, which is not a field of the course when it is read: it
             // comes back in the maxima of the course.
             draft.periodMax = 10;
             draft.title = QStringLiteral("Initiation à l'informatique");
             const CourseModel made = co_await CoursesRemoteDataSource().createCourse(draft);
             c.made.insert(QStringLiteral("course"), uuidOf(made));
             CoursesQuery query;
             query.levelId = c.level;
             query.optionId = c.option;
             query.schoolYearId = c.year;
             // Without these relations the courses would come without their maxima, and period_max
             // would have nothing to be compared with.
             query.withRelations = QStringLiteral("maxPeriods,maxExams");
             co_return recordOf(co_await CoursesRemoteDataSource().getCourses(query), uuidOf(made));
         },
         reads({"period_max", "max_periods.max"})},
        {"POST", "coursesBulk",
         [](Ctx& c) -> QCoro::Task<Json> {
             CoursesBulkDraft draft;
             draft.degreeSchoolId = c.section;
             draft.levelId = JsonValue::fromQString(c.level);
             draft.optionId = JsonValue::fromQString(c.option);
             // One course with a maximum of 10 and one without, since the form allows a title
             // alone.
             draft.courses = {{QStringLiteral("Éducation civique"), 10}, {QStringLiteral("Dessin"), std::nullopt}};
             const QList<CourseModel> made = co_await CoursesRemoteDataSource().createCoursesBulk(draft);
             // Checked before the courses are looked up, so that a lost title is reported by
             // number and not as a record that cannot be found.
             if (made.size() != 2) fail(QStringLiteral("%1 cours créés pour 2 titres").arg(made.size()));
             // the courses page of the section lists them
             const CourseContextModel context = co_await CoursesRemoteDataSource().getCoursesContext(c.section);
             JsonArray read;
             for (const CourseModel& m : made) {
                 bool listed = false;
                 // Compares by uuid, not by title, because the section may already hold a course
                 // with the same name.
                 for (const CourseModel& k : context.courses) listed = listed || uuidOf(k) == uuidOf(m);
                 if (!listed) fail(QStringLiteral("le cours « %1 » n'est pas sur la page des cours").arg(m.title));
             }
             CoursesQuery query;
             query.levelId = c.level;
             query.optionId = c.option;
             query.withRelations = QStringLiteral("maxPeriods");
             const QList<CourseModel> courses = co_await CoursesRemoteDataSource().getCourses(query);
             // The courses are put in one array in the order in which they were answered, and the
             // body's list is compared with it.
             for (const CourseModel& m : made) read.push_back(recordOf(courses, uuidOf(m)));
             co_return Json(read);
         },
         reads({"courses.title", "title", "courses.period_max", "max_periods.max"})},
        {"PUT", "courseDetail",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("course"));
             CourseUpdate update;
             update.courseId = id;
             update.courseUuid = id;
             update.levelId = JsonValue::fromQString(c.level);
             update.optionId = JsonValue::fromQString(c.option);
             update.title = QStringLiteral("Informatique");
             // As with the head of a class, taking the course out of its domain is said by a flag,
             // since an absent domain would mean that nothing is changed.
             update.clearDomainLink = true;
             co_await CoursesRemoteDataSource().updateCourse(update);
             co_return Json((co_await CoursesRemoteDataSource().getCourseById(id)).toJson());
         }},
        {"POST", "courseHolders",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString course = c.take(QStringLiteral("course"));
             // Gives the course made above to the demo's teacher, in the demo's class. The
             // deletions remove this course later.
             const CourseHolderModel made =
                 co_await CourseHoldersRemoteDataSource().createCourseHolder(c.room, course, c.section, c.year, c.teacher);
             c.made.insert(QStringLiteral("holder"), uuidOf(made));
             CourseHolderFilters filters;
             filters.classRoomId = c.room;
             filters.schoolYearId = c.year;
             // The create is read among the active holders, as a new one has to be. The update
             // below reads without this filter, so it finds the holder in any state.
             filters.status = QStringLiteral("active");
             co_return recordOf(co_await CourseHoldersRemoteDataSource().getCourseHolders(filters), uuidOf(made));
         },
         reads({"user_id", "user.uuid|teacher.uuid|user_id"})},
        {"PUT", "updateCourseHolder",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("holder"));
             co_await CourseHoldersRemoteDataSource().updateCourseHolder(id);
             CourseHolderFilters filters;
             filters.classRoomId = c.room;
             filters.schoolYearId = c.year;
             co_return recordOf(co_await CourseHoldersRemoteDataSource().getCourseHolders(filters), id);
         }},
        {"POST", "exams",
         [](Ctx& c) -> QCoro::Task<Json> {
             ExamDraft draft;
             draft.title = QStringLiteral("Examen de repêchage");
             draft.abbreviation = QStringLiteral("REP");
             draft.degreeId = c.degree;
             // The demo's own term, not the summer one made above, whose days in July would not
             // fit an exam in June.
             draft.termId = c.term;
             draft.startDate = QStringLiteral("2026-06-20");
             draft.endDate = QStringLiteral("2026-06-25");
             draft.evaluationsCount = 1;
             const ExamModel made = co_await ExamsRemoteDataSource().createExam(draft);
             c.made.insert(QStringLiteral("exam"), uuidOf(made));
             co_return recordOf(co_await ExamsRemoteDataSource().getExamsByDegree(c.degree, QStringLiteral("term")), uuidOf(made));
         }},
        {"PUT", "updateExam",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString id = c.take(QStringLiteral("exam"));
             ExamDraft draft;
             draft.title = QStringLiteral("Examen de seconde session");
             draft.abbreviation = QStringLiteral("S2");
             draft.degreeId = c.degree;
             draft.termId = c.term;
             draft.startDate = QStringLiteral("2026-06-21");
             draft.endDate = QStringLiteral("2026-06-26");
             draft.evaluationsCount = 2;
             // The uuid goes into the draft as well as into the route; the create left it to the
             // data source.
             draft.uuid = id;
             co_await ExamsRemoteDataSource().updateExam(id, draft);
             co_return recordOf(co_await ExamsRemoteDataSource().getExamsByDegree(c.degree, QStringLiteral("term")), id);
         }},

        // Staff
        {"POST", "createUserWithPersonForDegreeSchool",
         [](Ctx& c) -> QCoro::Task<Json> {
             CreateUserWithPersonRequest r;
             r.degreeSchoolId = c.section;
             r.lastName = QStringLiteral("Nsimba");
             r.firstName = QStringLiteral("Déborah");
             r.middleName = QStringLiteral("Luzolo");
             r.gender = QStringLiteral("female");
             // Two roles, so two assignments are expected for one agent. The update keeps the
             // first role and replaces the second.
             r.roleNames = {QStringLiteral("teacher"), QStringLiteral("secretaire_receptioniste")};
             r.phone = QStringLiteral("+243815550199");
             r.createLoginAccount = true;
             r.email = QStringLiteral("deborah.nsimba@ecole-demo.test");
             r.password = QStringLiteral("Deborah-2025");
             // The form asks for the password twice, and both copies are sent.
             r.passwordConfirmation = r.password;
             r.placeOfBirth = QStringLiteral("Matadi");
             r.dateOfBirth = QStringLiteral("1990-04-12");
             const JsonObject made = co_await AuthRemoteDataSource().createUserWithPersonForDegreeSchool(r);
             const QString user = text(Json(made), "user_uuid");
             c.made.insert(QStringLiteral("agent"), user);
             // The password cannot be read back, so it is tried. email and password are optional
             // in the request, and both were set just above.
             if (!signsIn(c.demoPort, *r.email, *r.password))
                 fail(QStringLiteral("le compte de connexion demandé ne se connecte pas avec son mot de passe"));
             // the agents page finds him by his name
             const PaginatedResult<JsonObject> found =
                 co_await UserDegreeAssignmentsRemoteDataSource().getUserDegreeAssignmentsByDegreeSchoolPaginated(
                     c.section, 1, 15, QStringLiteral("user,user.person,role"), QStringLiteral("Luzolo"));
             if (found.data.isEmpty()) fail(QStringLiteral("la recherche des agents ne le trouve pas par son post-nom"));
             co_return co_await agentRead(c, user);
         },
         agentReading()},
        {"PUT", "updateUserWithPersonForDegreeSchool",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QString user = c.take(QStringLiteral("agent"));
             UpdateUserWithPersonRequest r;
             r.userId = user;
             r.degreeSchoolId = c.section;
             // "secretaire_receptioniste" is no longer ticked and "caissier" is new: the server
             // has to remove one assignment and add another.
             r.roleNames = {QStringLiteral("teacher"), QStringLiteral("caissier")};
             r.lastName = QStringLiteral("Nsimba-Luzolo");
             r.firstName = QStringLiteral("Débora");
             // An empty text, not an absent one: the middle name is to be cleared. The name
             // checked at the end of the trip shows that it is gone.
             r.middleName = QStringLiteral("");
             r.gender = QStringLiteral("female");
             r.email = QStringLiteral("debora.nsimba@ecole-demo.test");
             r.password = QStringLiteral("Debora-2026");
             r.passwordConfirmation = r.password;
             r.commune = QStringLiteral("Lemba");
             r.avenue = QStringLiteral("Avenue de l'Université");
             r.number = QStringLiteral("4");
             co_await AuthRemoteDataSource().updateUserWithPersonForDegreeSchool(r);
             // Both the address and the password were changed, so this sign-in passes only if the
             // two were stored.
             if (!signsIn(c.demoPort, *r.email, *r.password))
                 fail(QStringLiteral("le nouveau mot de passe ne connecte pas l'agent"));
             const Json read = co_await agentRead(c, user);
             // the roles unticked are given up
             QStringList held;
             // The comparison accepts the roles that were sent, and this check goes further: it
             // takes the roles actually held, so that one which should have been given up is
             // noticed.
             for (const Json& role : RoundTripCompare::valuesAt(read, QStringLiteral("_allAssignments.role.name")))
                 held << text(Json(JsonObject{{"v", role}}), "v");
             // Sorted before the comparison, because the order of the assignments says nothing
             // about the roles.
             held.sort();
             if (held != QStringList{QStringLiteral("caissier"), QStringLiteral("teacher")})
                 fail(QStringLiteral("rôles tenus après l'enregistrement : %1").arg(held.join(u',')));
             // the list shows the name written, the account's too
             if (text(read.at("user"), "name") != QStringLiteral("Débora Nsimba-Luzolo"))
                 fail(QStringLiteral("le nom du compte reste « %1 »").arg(text(read.at("user"), "name")));
             co_return read;
         },
         agentReading()},
        {"POST", "assignExistingUserToDegreeSchool",
         [](Ctx& c) -> QCoro::Task<Json> {
             const QStringList roles{QStringLiteral("caissier")};
             // Gives the administrator one more role in a section where he already works. His
             // account and his person are not written.
             co_await AuthRemoteDataSource().assignExistingUserToDegreeSchool(c.section, roles, c.admin);
             co_return co_await agentRead(c, c.admin);
         },
         // the role given is added to those the agent already holds there
         [] {
             Options o = agentReading();
             // Both lists contain what he had before as well, so what was sent has to be found in
             // them but need not be all there is.
             o.partial = {"role_names", "user_degree_assignment_uuids"};
             return o;
         }()},
    };
}

// --- the deletions ---------------------------------------------------------------------------------

// One deletion through the feature's own code, of a record an earlier trip made (`made`: its key
// in Ctx::made, or "POST entry" for the record that create answered). Read back, the record is
// gone, or the server kept it and said why (a record in use). `held`, when given, reads back
// through the screen's reader; else the demo's store says whether the record's uuid is still held.
struct Removal {
    // The catalogue's name for the route, as in a trip. Several names begin with "update" because
    // the catalogue has one path for changing and deleting a record.
    QString entry;
    // Two sources for the uuid: "conversation" is looked up in Ctx::made, "POST courseMaterials"
    // among the uuids that the server answered with. The second form serves creates that put
    // nothing into made.
    QString made;
    // The id is a by-value parameter, so the coroutine keeps it after a suspension. An exception
    // from here is not yet a failure: the runner judges by the answer that the server gave.
    std::function<QCoro::Task<>(Ctx&, QString id)> remove;
    // Needed where the record's own uuid in the store does not answer the question, as for an
    // agent: leaving the section does not remove his account.
    std::function<QCoro::Task<bool>(Ctx&, QString id)> held = {};

    QString key() const { return QStringLiteral("DELETE ") + entry; }
};

// What hangs on a record is deleted before it.
const QList<Removal>& removals() {
    using R = Removal;
    // The order goes from what depends to what it depends on: scores, then evaluations; payments,
    // then installments, then the fee type; money entries, then register and currency; rule, then
    // component; section, then degree. Deleted the other way round, a parent would still be in
    // use.
    static const QList<Removal> table{
        R{"courseAiConversation", "conversation", [](Ctx& c, QString id) -> QCoro::Task<> {
              const QString course = c.course;
              co_await CourseProfAiRemoteDataSource().deleteConversation(id, course);
          }},
        R{"courseMaterialDetail", "POST courseMaterials", [](Ctx& c, QString id) -> QCoro::Task<> {
              // The material was not stored in made by its trip, so its uuid is the one in the
              // answer to the create.
              const QString course = c.course;
              co_await CourseMaterialsRemoteDataSource().deleteMaterial(course, id);
          }},
        R{"updatePeriodEvaluationScore", "periodScore",
          [](Ctx&, QString id) -> QCoro::Task<> { co_await PeriodEvaluationScoresRemoteDataSource().deletePeriodEvaluationScore(id); }},
        R{"updateExamEvaluationScore", "examScore",
          [](Ctx&, QString id) -> QCoro::Task<> { co_await ExamEvaluationScoresRemoteDataSource().deleteExamEvaluationScore(id); }},
        R{"updatePeriodEvaluation", "periodEvaluation",
          [](Ctx&, QString id) -> QCoro::Task<> { co_await PeriodEvaluationsRemoteDataSource().deletePeriodEvaluation(id); }},
        R{"updateExamEvaluation", "examEvaluation",
          [](Ctx&, QString id) -> QCoro::Task<> { co_await ExamEvaluationsRemoteDataSource().deleteExamEvaluation(id); }},
        R{"deleteSchedule", "POST schedules", [](Ctx&, QString id) -> QCoro::Task<> { co_await SchedulesRemoteDataSource().deleteSchedule(id); }},
        R{"schedulesTroncCommunDetail", "troncCommun",
          [](Ctx& c, QString id) -> QCoro::Task<> {
              // The section is needed for the route beside the id of the group.
              const QString section = c.section;
              co_await SchedulesRemoteDataSource().deleteTroncCommun(section, id);
          },
          [](Ctx& c, QString id) -> QCoro::Task<bool> {
              const QString section = c.section;
              // The group is looked for in the section's overview, the place where the screen
              // shows it.
              for (const TroncCommunSavedGroup& g : (co_await SchedulesRemoteDataSource().getTroncCommun(section)).groups)
                  if (g.id == id) co_return true;
              co_return false;
          }},
        R{"announcementDetail", "announcement",
          [](Ctx&, QString id) -> QCoro::Task<> { co_await AnnouncementsRemoteDataSource().deleteAnnouncement(id); }},
        R{"updateSchoolYearEvent", "event", [](Ctx&, QString id) -> QCoro::Task<> { co_await SchoolYearEventsRemoteDataSource().deleteEvent(id); }},
        R{"registrationAlertEmail", "alert", [](Ctx&, QString id) -> QCoro::Task<> { co_await RegistrationAlertEmailRemoteDataSource().remove(id); }},
        R{"updatePayment", "payment", [](Ctx&, QString id) -> QCoro::Task<> { co_await PaymentsRemoteDataSource().deletePayment(id); }},
        R{"updatePaymentInstallment", "tranche",
          [](Ctx&, QString id) -> QCoro::Task<> { co_await PaymentInstallmentsRemoteDataSource().deletePaymentInstallment(id); }},
        R{"updateFeeType", "feeType", [](Ctx&, QString id) -> QCoro::Task<> { co_await FeeTypesRemoteDataSource().deleteFeeType(id); }},
        R{"cashInDetail", "cashIn", [](Ctx&, QString id) -> QCoro::Task<> { co_await TreasuryRemoteDataSource().deleteCashIn(id); }},
        R{"cashOutDetail", "cashOut", [](Ctx&, QString id) -> QCoro::Task<> { co_await TreasuryRemoteDataSource().deleteCashOut(id); }},
        R{"loanDetail", "loan", [](Ctx&, QString id) -> QCoro::Task<> { co_await TreasuryRemoteDataSource().deleteLoan(id); }},
        R{"deleteTreasuryTransfer", "transfer",
          [](Ctx&, QString id) -> QCoro::Task<> { co_await TreasuryRemoteDataSource().deleteTreasuryTransfer(id); }},
        R{"treasuryAccountDetail", "account", [](Ctx&, QString id) -> QCoro::Task<> { co_await TreasuryRemoteDataSource().deleteTreasuryAccount(id); }},
        R{"cashRegisterDetail", "register", [](Ctx&, QString id) -> QCoro::Task<> { co_await TreasuryRemoteDataSource().deleteCashRegister(id); }},
        R{"updateCurrency", "currency", [](Ctx&, QString id) -> QCoro::Task<> { co_await CurrenciesRemoteDataSource().deleteCurrency(id); }},
        R{"payrollRuleDetail", "rule", [](Ctx&, QString id) -> QCoro::Task<> { co_await PayrollRemoteDataSource().deleteComponentRule(id); }},
        R{"payrollComponentDetail", "component", [](Ctx&, QString id) -> QCoro::Task<> { co_await PayrollRemoteDataSource().deleteComponent(id); }},
        R{"payrollGradeDetail", "GR-RT", [](Ctx&, QString id) -> QCoro::Task<> { co_await PayrollRemoteDataSource().deleteGrade(id); }},
        R{"payrollFunctionDetail", "FN-RT", [](Ctx&, QString id) -> QCoro::Task<> { co_await PayrollRemoteDataSource().deleteFunction(id); }},
        R{"payrollStaffCategoryDetail", "SC-RT",
          [](Ctx&, QString id) -> QCoro::Task<> { co_await PayrollRemoteDataSource().deleteStaffCategory(id); }},
        R{"payrollComponentCategoryDetail", "CC-RT",
          [](Ctx&, QString id) -> QCoro::Task<> { co_await PayrollRemoteDataSource().deleteComponentCategory(id); }},
        R{"payrollAdvanceDetail", "POST payrollAdvances", [](Ctx&, QString id) -> QCoro::Task<> { co_await PayrollRemoteDataSource().deleteAdvance(id); }},
        R{"payrollEmployeeLoanDetail", "POST payrollEmployeeLoans",
          [](Ctx&, QString id) -> QCoro::Task<> { co_await PayrollRemoteDataSource().deleteEmployeeLoan(id); }},
        R{"payrollPeriodDetail", "POST payrollPeriods", [](Ctx&, QString id) -> QCoro::Task<> { co_await PayrollRemoteDataSource().deletePeriod(id); }},
        R{"updateExam", "exam", [](Ctx&, QString id) -> QCoro::Task<> { co_await ExamsRemoteDataSource().deleteExam(id); }},
        R{"courseDetail", "course", [](Ctx&, QString id) -> QCoro::Task<> { co_await CoursesRemoteDataSource().deleteCourse(id); }},
        R{"studySubDomainDetail", "subDomain",
          [](Ctx&, QString id) -> QCoro::Task<> { co_await StudySubDomainsRemoteDataSource().deleteStudySubDomain(id); }},
        R{"studyDomainDetail", "domain", [](Ctx&, QString id) -> QCoro::Task<> { co_await StudyDomainsRemoteDataSource().deleteStudyDomain(id); }},
        R{"updateStudyHour", "studyHour", [](Ctx&, QString id) -> QCoro::Task<> { co_await StudyHoursRemoteDataSource().deleteStudyHour(id); }},
        R{"updateStudyDay", "studyDay", [](Ctx&, QString id) -> QCoro::Task<> { co_await StudyDaysRemoteDataSource().deleteStudyDay(id); }},
        R{"classRoomDetail", "room", [](Ctx&, QString id) -> QCoro::Task<> { co_await ClassRoomsRemoteDataSource().deleteClassRoom(id); }},
        R{"optionDegreeSchoolDetail", "POST optionDegreeSchools",
          [](Ctx&, QString id) -> QCoro::Task<> { co_await OptionDegreeSchoolsRemoteDataSource().deleteOptionDegreeSchool(id); }},
        // the agent leaves the section; his account stays
        R{"removeAgentFromDegreeSchool", "agent",
          [](Ctx& c, QString id) -> QCoro::Task<> {
              const QString section = c.section;
              // Ends the agent's work in the section and touches nothing else, which is why the
              // question of what is left has to be put to the section's list of agents.
              co_await UserDegreeAssignmentsRemoteDataSource().removeAgentFromDegreeSchool(section, id);
          },
          [](Ctx& c, QString id) -> QCoro::Task<bool> {
              // agentRead has no answer for "not there" except to throw, so the exception is
              // turned into false here, and a normal return into true.
              try {
                  co_await agentRead(c, id);
                  co_return true;
              } catch (const std::runtime_error&) {
                  co_return false;
              }
          }},
        R{"updatePeriod", "period", [](Ctx&, QString id) -> QCoro::Task<> { co_await PeriodsRemoteDataSource().deletePeriod(id); }},
        R{"updateTerm", "term", [](Ctx&, QString id) -> QCoro::Task<> { co_await TermsRemoteDataSource().deleteTerm(id); }},
        R{"updateSchoolYear", "year", [](Ctx&, QString id) -> QCoro::Task<> { co_await SchoolYearsRemoteDataSource().deleteSchoolYear(id); }},
        R{"updateOption", "option",
          [](Ctx&, QString id) -> QCoro::Task<> {
              // The option is named by a JSON value, as in its update.
              const Json option(JsonValue::fromQString(id));
              co_await OptionsRemoteDataSource().deleteOption(option);
          }},
        R{"updateLevel", "level", [](Ctx&, QString id) -> QCoro::Task<> { co_await LevelsRemoteDataSource().deleteLevel(id); }},
        R{"degreeSchoolDetail", "section", [](Ctx&, QString id) -> QCoro::Task<> { co_await AuthRemoteDataSource().deleteDegreeSchool(id); }},
        R{"degreeDetail", "degree", [](Ctx&, QString id) -> QCoro::Task<> { co_await DegreesRemoteDataSource().deleteDegree(id); }},
        R{"updateRegime", "regime", [](Ctx&, QString id) -> QCoro::Task<> { co_await RegimesRemoteDataSource().deleteRegime(id); }},
        R{"appRelease", "release", [](Ctx&, QString id) -> QCoro::Task<> { co_await AppReleasesRemoteDataSource().remove(id); }},
    };
    return table;
}

// The write routes no trip holds, why, and the test of the demo back end that calls it instead
// ("file under tests/:test name"; a check below holds that test to calling the route). A test that
// walks the whole endpoint catalogue (the rights walk) calls every route, on its answer alone.
struct Explained {
    // The reason, in the words of a report: why a record cannot be read back by a trip.
    const char* why;
    // File and test name, separated by the first colon. The second test of this file splits the
    // text there and looks into the file, so a renamed test has to be renamed here too.
    const char* test;
};
// Names used by several entries are held once, so a renamed test is corrected in one place.
constexpr const char* kRightsWalk = "demo_server/demo_rights_checks.cpp:EveryCatalogueRoute_AnswersInsideTheRolesRights_AndRefusesTheRest";
constexpr const char* kPendingWalk =
    "demo_server/demo_rights_checks.cpp:ASchoolAwaitingApproval_ReachesItsRegistrationAlone_AndNothingOfTheDemoSchool";
constexpr const char* kCodes =
    "demo_server/demo_auth_checks.cpp:EveryMailedCode_DiesAfterFiveWrongTries_EvenTheRightOne_UntilANewOneIsAsked";
constexpr const char* kSignUp =
    "app/demo/demo_contract_test.cpp:SignUpWithoutASession_CitiesAndRegimesRead_RegistrationTakenToTheWaitForApproval";
constexpr const char* kPasswordChange =
    "app/demo/demo_contract_test.cpp:ChangePassword_WithTheMailedCode_ThenTheNewPasswordSignsIn_AndAWrongCodeIsRefused";
constexpr const char* kPayrollStates =
    "demo_server/demo_money_checks.cpp:APayMonthsStates_RunsValidatedAndReopened_TheMonthCancelledOrClosed_APaymentReverted";

const QMap<QString, Explained>& untripped() {
    // The key has the form of Trip::key(), verb and catalogue name with one space between them. An
    // entry may not be in this list and among the trips at once, and one that the catalogue no
    // longer has is reported as stale.
    static const QMap<QString, Explained> reasons{
        {"POST login", {"ouvre une session : rien n'est à relire", "demo_server/demo_backend_checks.cpp:WrongPassword_And_UnknownAccount_AreRefusedAlike"}},
        {"POST matriculeLogin", {"ouvre la session d'un élève : rien n'est à relire", "demo_server/demo_backend_checks.cpp:Seed_IsTheDemoSchool"}},
        {"POST logout", {"ferme la session : rien n'est à relire", kPendingWalk}},
        {"POST register_", {"l'inscription sans session : relue en école en attente", kSignUp}},
        {"POST sendRegistrationEmailCode", {"envoie un code par courriel : rien n'est gardé que le code", kCodes}},
        {"POST confirmRegistrationEmail", {"confirme l'adresse : relue dans le statut de l'inscription", kSignUp}},
        {"POST changePasswordSendCode", {"envoie un code : rien n'est gardé que le code", kPasswordChange}},
        {"POST changePassword", {"relu en se connectant avec le nouveau mot de passe", kPasswordChange}},
        {"POST forgotPassword", {"envoie un code hors session : aucun enregistrement de l'app à relire", kCodes}},
        {"POST resetPassword", {"relu en se connectant avec le nouveau mot de passe", kCodes}},
        {"POST devicePushTokens", {"inscrit le jeton des notifications poussées : l'app ne le relit jamais", kRightsWalk}},
        {"POST deactivateDevicePushToken", {"désactive ce jeton : l'app ne le relit jamais", kRightsWalk}},
        {"POST registerRemindAdmins", {"relance les administrateurs : une notification, aucun enregistrement de l'app", kPendingWalk}},
        {"POST schoolLocalSyncRequest", {"demande la copie vers un serveur d'école (réseau local) : rien à relire ici", kRightsWalk}},
        {"POST updateUserWithPersonForDegreeSchool", {"envoyé seulement quand le serveur refuse le PUT (405) ; la démo prend le PUT", kRightsWalk}},
        {"POST approveSchool", {"l'école en attente vient d'une inscription hors session",
                                "demo_server/demo_auth_checks.cpp:ARejectionsReason_IsReadByTheNewSchoolsOwner_InHisRegistrationStatus"}},
        {"POST rejectSchool", {"même chemin que la validation d'une école en attente",
                               "demo_server/demo_auth_checks.cpp:ARejectionsReason_IsReadByTheNewSchoolsOwner_InHisRegistrationStatus"}},
        {"POST proclamationCheckDeliberation", {"un contrôle avant la proclamation : il n'écrit rien",
                                                "demo_server/demo_teaching_checks.cpp:APeriodWithoutEvaluation_IsBlockedForThatReason"}},
        {"POST proclamationProclaim", {"fige les résultats d'une classe : relu par les bulletins",
                                       "demo_server/demo_teaching_checks.cpp:ScoresChangedSinceTheProclamation_AreCountedAndMarked_AndAProclamationAgainArchivesTheFormer"}},
        {"POST classRoomBulletinsPdfAssemble", {"assemble un document en plusieurs envois",
                                                "demo_server/demo_backend_checks.cpp:ClassReportCards_OnePagePerStudent_AssembledFromPartsUnderOneToken"}},
        {"POST schedulesProposal", {"un calcul de proposition d'horaire : rien n'est gardé",
                                    "demo_server/demo_backend_checks.cpp:Proposal_LoadOnlyGivesTheSavedGrid_AndABuiltOneHasNoTeacherInTwoClasses"}},
        {"POST schedulesProposalAnalyze", {"un calcul sur une proposition : rien n'est gardé",
                                           "demo_server/demo_backend_checks.cpp:Analysis_OfOneTeacherInTwoClassesAtOnce_ListsTheConflict"}},
        {"POST schedulesApplyAvailabilities", {"applique des disponibilités proposées par un calcul", kRightsWalk}},
        {"POST schedulesBulkSync", {"publie une proposition d'horaire entière : relue par la proposition",
                                    "demo_server/demo_backend_checks.cpp:BulkSync_ReplacesTheClassGrid_ReadBackByTheProposal_AndARefusalChangesNothing"}},
        {"POST timetablesGenerate", {"lance une génération d'horaire en arrière-plan : relue par sa solution",
                                     "demo_server/demo_backend_checks.cpp:GenerationOfOneClass_AroundTheOthers_PlacesEveryWeeklyHourOfEveryCourse"}},
        {"POST timetableGenerationCancel", {"arrête une génération en cours : rien à relire", kRightsWalk}},
        {"POST timetablesRecoveryCheck", {"un calcul de rattrapage : rien n'est gardé", kRightsWalk}},
        {"POST payrollCalculate", {"la paie calculée d'un agent : son argent est l'affaire des comptes",
                                   "demo_server/demo_money_checks.cpp:OneAgentCalculatedAlone_GetsTheMonthsPayslip_WithItsAdvanceWithheld"}},
        {"POST payrollCalculateAll", {"la paie de tous les agents : même raison",
                                      "demo_server/demo_money_checks.cpp:ASalaryAdvance_IsACashOutTheCashierPays_ThenTheNextRunDeductsItsInstallment"}},
        {"POST validatePayrollPeriod", {"un état du mois de paie : l'affaire des comptes",
                                        "demo_server/demo_money_checks.cpp:ASalaryAdvance_IsACashOutTheCashierPays_ThenTheNextRunDeductsItsInstallment"}},
        {"POST unvalidatePayrollPeriod", {"un état du mois de paie : l'affaire des comptes", kPayrollStates}},
        {"POST validatePayrollRun", {"un état de la paie d'un agent : l'affaire des comptes", kPayrollStates}},
        {"POST unvalidatePayrollRun", {"un état de la paie d'un agent : l'affaire des comptes", kPayrollStates}},
        {"POST cancelPayrollPeriod", {"un état du mois de paie : l'affaire des comptes", kPayrollStates}},
        {"POST closePayrollPeriod", {"un état du mois de paie : l'affaire des comptes", kPayrollStates}},
        {"POST confirmPayrollDestination", {"un paiement de la paie : l'affaire des comptes",
                                            "demo_server/demo_money_checks.cpp:OnePayout_HasOneWithdrawalSlip_WhicheverWayItIsOpened_DatedWhenItWasWithdrawn"}},
        {"POST revertPayrollDisbursementPayment", {"un paiement de la paie annulé : l'affaire des comptes", kPayrollStates}},
        {"POST settlePayrollDisbursementPayment", {"un paiement de la paie : l'affaire des comptes",
                                                   "demo_server/demo_money_checks.cpp:OnePayout_HasOneWithdrawalSlip_WhicheverWayItIsOpened_DatedWhenItWasWithdrawn"}},
        {"POST notifyPayrollRemaining", {"un avis aux agents : aucune donnée de l'app à relire", kRightsWalk}},
        {"DELETE schoolPurge", {"efface une école entière et tout ce qu'elle tient : la page la confirme deux fois", kRightsWalk}},
    };
    return reasons;
}

// Faults a trip finds in an area another change mends: reported, not counted; one that passes must
// leave the list.
const QMap<QString, QString>& knownFaults() {
    // Indexed by the key of the trip, with the reason as its value. It is empty at present, so
    // each finding of a trip counts as a failure.
    static const QMap<QString, QString> known{
    };
    return known;
}

bool isWriteVerb(const QString& verb) {
    // The catalogue also names two calls of the app's client, postBytes and uploadBytes, beside
    // the HTTP methods. They count as writes here, so that they appear in the total of the
    // coverage test.
    return verb == QLatin1String("POST") || verb == QLatin1String("PUT") || verb == QLatin1String("DELETE") ||
           verb == QLatin1String("postBytes") || verb == QLatin1String("uploadBytes");
}
// Documents made on demand (postBytes) and files sent (uploadBytes) are not records read back as
// written: the document checks read them.
bool documentVerb(const QString& key) {
    // The space at the end belongs to the prefix: the key is the verb, a space and the name, and
    // the test must match the verb as a whole.
    return key.startsWith(QLatin1String("postBytes ")) || key.startsWith(QLatin1String("uploadBytes "));
}

// The app signed in to the demo as the administrator, through the relay, and the trips run.
class TripRunner {
public:
    // The database file is opened by the first member, so the demo has to have started and created
    // it. The context gets pointers to members of this very object, so a runner must stay where it
    // was made and must not be copied.
    TripRunner(const QString& databaseFile, WireRelay& relay, int demoPort) : m_ids(databaseFile), m_relay(relay) {
        m_ctx.demoPort = demoPort;
        m_ctx.ids = &m_ids;
        m_ctx.relay = &m_relay;
        // Trips name a route by its catalogue name, while the relay sees paths. This table leads
        // from one to the other.
        for (const CatalogueRoute& route : EndpointCatalogue::read().routes) m_paths.insert(route.name, route.path);
    }

    // Signs in and finds the ids the trips start from; the reason when it cannot.
    QString open() {
        // Checked first, because the trips compare ids with uuids through this database and could
        // not judge anything without it.
        if (!m_ids.isOpen()) return QStringLiteral("base de la démo illisible");
        try {
            // The platform's administrator, for the writes the demo leaves to him alone.
            m_platformToken = TestSupport::await(AuthRemoteDataSource().login(QStringLiteral("superadmin@ecole-demo.test"),
                                                                               QStringLiteral("demo-super")))
                                  .token;
            // The school's administrator signs in after the platform's, and the reads below are
            // made after his sign-in. Both tokens are kept, for run() and remove() switch between
            // them.
            const AuthDataModel auth = TestSupport::await(AuthRemoteDataSource().login(
                QStringLiteral("admin@ecole-demo.test"), QStringLiteral("demo-admin")));
            m_schoolToken = auth.token;
            // The user is taken through the app's model, so the ids are found where the app itself
            // would find them.
            const Json user(auth.user.toJson());
            m_ctx.admin = text(user, "uuid");
            m_ctx.section = text(user.at("primary_degree_school"), "uuid");
            m_ctx.school = text(user.at("primary_school"), "uuid");
            m_ctx.degree = text(user.at("primary_degree_school").at("degree"), "uuid");
            TokenStorage::setDegreeSchoolUuid(m_ctx.section);
            ApiClient client;
            // The first record of a read (a list, a page or one record).
            const auto data = [&](const QString& url) -> Json {
                // The answer is local to this function, so the record is returned as a copy and
                // callers may keep it.
                const ApiResponse answer = TestSupport::await(client.get(url));
                const Json& d = answer.data.at("data");
                // An empty list gives null. text() makes an empty string of it, and the check at
                // the end of open() reports it; where a nested record is asked of it, at() throws
                // and the handler below reports that.
                if (d.is_array()) return d.as_array().empty() ? Json() : d.as_array().front();
                if (d.is_object() && d.as_object().contains("data") && d.at("data").is_array())
                    return d.at("data").as_array().empty() ? Json() : d.at("data").as_array().front();
                return d;
            };
            m_ctx.year = text(data(ApiEndpoints::currentSchoolYear()), "uuid");
            const Json room = data(ApiEndpoints::classRoomsByDegreeSchool(m_ctx.section));
            m_ctx.room = text(room, "uuid");
            m_ctx.level = text(room.at("level"), "uuid");
            m_ctx.option = text(room.at("option"), "uuid");
            const ApiResponse students = TestSupport::await(client.get(ApiEndpoints::students() + QStringLiteral("?class_room_id=") + m_ctx.room));
            const JsonArray& list = students.data.at("data").at("data").as_array();
            m_ctx.student = text(list.at(0), "uuid");
            // Two students are needed, since bulk and single scores are written for different
            // ones. With a single student in the class, at(1) throws and open() returns the
            // message.
            m_ctx.student2 = text(list.at(1), "uuid");
            for (const CurrencyModel& currency : TestSupport::await(CurrenciesRemoteDataSource().getCurrencies(m_ctx.section)))
                if (currency.code == QLatin1String("USD")) m_ctx.usd = currency.uuid.value_or(QString());
            const Json holder = data(ApiEndpoints::courseHolders() + QStringLiteral("?class_room_id=") + m_ctx.room);
            // Course and teacher come from the same holder, so the teacher is the one who gives
            // this course in this class.
            m_ctx.course = text(holder.at("course"), "uuid");
            m_ctx.teacher = text(holder.at("user"), "uuid");
            m_ctx.term = text(data(ApiEndpoints::termsByDegree(m_ctx.degree)), "uuid");
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        // All fourteen starting ids are required. One that is empty would make many trips fail for
        // a reason that has nothing to do with them.
        for (const QString* id : {&m_ctx.admin, &m_ctx.section, &m_ctx.school, &m_ctx.degree, &m_ctx.year, &m_ctx.room,
                                  &m_ctx.level, &m_ctx.option, &m_ctx.student, &m_ctx.course, &m_ctx.teacher, &m_ctx.term, &m_ctx.student2, &m_ctx.usd})
            if (id->isEmpty()) return QStringLiteral("un identifiant de départ manque");
        // An empty text means that the trips can start.
        return {};
    }

    // What the trip found: nothing when the record reads back as written. A trip runs as the
    // school's administrator, or, when the demo leaves that write to the platform (403), again as
    // the platform's administrator.
    QStringList run(const Trip& trip) {
        // The number of exchanges before the attempt. Only what comes after it belongs to this
        // trip, so a request of an earlier trip on the same route cannot be taken for this one.
        qsizetype before = m_relay.exchanges().size();
        Json read;
        QString failure;
        // The school's session is tried first. The second turn runs the whole trip again from its
        // beginning, with its preparing writes, so a trip must stand being repeated after a
        // refusal.
        for (const QString& token : {m_schoolToken, m_platformToken}) {
            TestSupport::await(TokenStorage::saveToken(token));
            // Set again for each attempt, so that the refused request of the first is not looked
            // at when the second is judged.
            before = m_relay.exchanges().size();
            // What the first attempt reported is dropped when there is a second one: the refusal
            // was the cause, and the second attempt says what counts.
            failure.clear();
            try {
                read = TestSupport::await(trip.run(m_ctx));
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
            const QList<WireRelay::Exchange> all = m_relay.exchanges();
            // Looks at the exchanges of this attempt for a 403, in whichever of its requests it
            // came. Other errors do not lead to a second attempt.
            const bool refused = std::any_of(all.cbegin() + before, all.cend(), [](const WireRelay::Exchange& e) { return e.status == 403; });
            if (!refused) break;
        }
        // The platform's session must not stay in force for the trips that follow, whatever
        // happened in this one.
        TestSupport::await(TokenStorage::saveToken(m_schoolToken));
        if (!failure.isEmpty()) return {QStringLiteral("écriture ou relecture en échec : ") + failure};
        const QString pattern = m_paths.value(trip.entry);
        if (pattern.isEmpty()) return {QStringLiteral("entrée absente du catalogue")};
        const QList<WireRelay::Exchange> all = m_relay.exchanges();
        std::optional<WireRelay::Exchange> sent;
        // From the newest back to the start of the attempt, so that of two fitting requests the
        // last is taken. The verb and the path must both fit, which leaves aside the creates that
        // a trip makes as preparation.
        for (qsizetype i = all.size() - 1; i >= before; --i)
            if (all[i].method == trip.verb && WireRelay::matches(all[i].path, pattern)) {
                sent = all[i];
                break;
            }
        // The trip ran without an error but did not use the route it is entered under. Without
        // this check it would cover that route in name only.
        if (!sent) return {QStringLiteral("le code de l'app n'a pas appelé %1 %2").arg(trip.verb, pattern)};
        if (sent->status >= 300) return {QStringLiteral("écriture refusée (%1)").arg(sent->status)};
        // an action without a body (approve, mark as primary) writes nothing but what its path says
        const std::optional<Json> body = sent->body.trimmed().isEmpty() ? std::optional<Json>(Json(JsonObject())) : JsonText::parse(sent->body);
        if (!body) return {QStringLiteral("corps illisible : ") + QString::fromUtf8(sent->body.left(80))};
        // the body as the checks of the demo send it again: each uuid named by the collection of
        // its record, now, while the records it names are held (the record it made is a new one)
        const QString created = trip.verb == QLatin1String("POST") ? text(*body, "uuid") : QString();
        // For each uuid the function gives the collection that holds it, or an empty text for the
        // record being made. It has to be asked now, because the deletions at the end take away
        // many of the records named here.
        m_bodies.insert(trip.key(), WriteBodies::withPlaceholders(*body, [&](const QString& uuid) {
                            return uuid == created ? QString() : m_ids.collectionOfUuid(uuid);
                        }));
        // Keeps the uuid that the server gave to the record. The deletions whose key begins with
        // "POST " take it from here.
        if (const std::optional<Json> answer = JsonText::parse(sent->answer); answer && answer->is_object())
            if (const Json* data = answer->as_object().if_contains("data"))
                m_madeBy.insert(trip.key(), text(*data, "uuid"));
        // Compares the request as it went over the wire with the record that the trip returned. An
        // empty list means that they agree.
        QStringList found = RoundTripCompare::faults(*body, read, m_ids, trip.compare);
        // VELTRA_ROUND_TRIP_DUMP=1 shows what a trip that found something wrote and read
        if (!found.isEmpty() && qEnvironmentVariableIsSet("VELTRA_ROUND_TRIP_DUMP"))
            std::printf("--- %s\n écrit : %s\n relu : %s\n", qPrintable(trip.key()), sent->body.constData(),
                        qPrintable(JsonText::toString(read)));
        return found;
    }

    // What the deletion found: nothing when the record is gone, or kept with the server's reason
    // (then `outcome` says which).
    QStringList remove(const Removal& removal, QString* outcome) {
        // "POST schedules" is looked up among the answers to the creates, and "loan" among the
        // names that the trips stored. The prefix tells the two apart.
        const QString id = removal.made.startsWith(QLatin1String("POST ")) ? m_madeBy.value(removal.made)
                                                                          : m_ctx.made.value(removal.made);
        // The trip that should have made the record failed, or its answer had no uuid. There is
        // nothing to try then, and the deletion counts as a finding.
        if (id.isEmpty()) return {QStringLiteral("rien à supprimer : « %1 » n'a rien laissé").arg(removal.made)};
        const QString pattern = m_paths.value(removal.entry);
        if (pattern.isEmpty()) return {QStringLiteral("entrée absente du catalogue")};
        qsizetype before = 0;
        // The same two sessions in the same order as for a trip: the platform's one is used if the
        // school's is refused with a 403.
        for (const QString& token : {m_schoolToken, m_platformToken}) {
            TestSupport::await(TokenStorage::saveToken(token));
            before = m_relay.exchanges().size();
            try {
                // The exception that a refusal causes is dropped here, because a refusal may be a
                // good outcome. The status and the message in the recorded answer decide below.
                TestSupport::await(removal.remove(m_ctx, id));
            } catch (const std::exception&) {
                // a refusal is read from the answer below
            }
            const QList<WireRelay::Exchange> all = m_relay.exchanges();
            const bool refused = std::any_of(all.cbegin() + before, all.cend(), [](const WireRelay::Exchange& e) { return e.status == 403; });
            if (!refused) break;
        }
        const QList<WireRelay::Exchange> all = m_relay.exchanges();
        std::optional<WireRelay::Exchange> sent;
        // The last DELETE on this path since the attempt began. The loop ends as soon as one is
        // found.
        for (qsizetype i = all.size() - 1; i >= before && !sent; --i)
            if (all[i].method == QLatin1String("DELETE") && WireRelay::matches(all[i].path, pattern)) sent = all[i];
        bool held = false;
        try {
            // Asks the screen's reader if the removal has one, and otherwise the store, where 0
            // means that no record has this uuid. This is done before the session is put back, so
            // the reader uses the session that made the deletion.
            held = removal.held ? TestSupport::await(removal.held(m_ctx, id)) : m_ids.idOfUuid(id) != 0;
        } catch (const std::exception& e) {
            // This way out has to put the school's session back as well, since it leaves before
            // the common statement below.
            TestSupport::await(TokenStorage::saveToken(m_schoolToken));
            return {QStringLiteral("relecture en échec : ") + QString::fromUtf8(e.what())};
        }
        TestSupport::await(TokenStorage::saveToken(m_schoolToken));
        if (!sent) return {QStringLiteral("le code de l'app n'a pas appelé DELETE %1").arg(pattern)};
        if (sent->status >= 200 && sent->status < 300) {
            // The server said that it deleted the record, but it can still be read: the answer and
            // the state do not agree.
            if (held) return {QStringLiteral("supprimé (%1) mais toujours là").arg(sent->status)};
            *outcome = QStringLiteral("supprimé");
            return {};
        }
        // A fault of the server, or a refusal for both sessions, is not a reasoned answer about
        // the record. Other refusals go on to the checks below.
        if (sent->status >= 500 || sent->status == 403) return {QStringLiteral("suppression en échec (%1)").arg(sent->status)};
        // What the user would be told. An answer that cannot be parsed has no message, and an
        // empty text is reported: a refusal has to say why.
        const QString reason = text(JsonText::parse(sent->answer).value_or(Json()), "message").trimmed();
        if (reason.isEmpty()) return {QStringLiteral("refusé (%1) sans raison").arg(sent->status)};
        // The opposite contradiction: refused, and yet the record is gone.
        if (!held) return {QStringLiteral("refusé (%1 : %2) mais l'enregistrement a disparu").arg(sent->status).arg(reason)};
        *outcome = QStringLiteral("gardé : ") + reason;
        return {};
    }

    // The bodies of the writes, as the features built them in this run, with placeholders.
    const QMap<QString, Json>& bodies() const { return m_bodies; }

private:
    // Declared before the context, which holds a pointer to it.
    DemoIdentity m_ids;
    // Borrowed: the relay is made by the test and has to outlive the runner.
    WireRelay& m_relay;
    Ctx m_ctx;
    QString m_schoolToken, m_platformToken;
    // Catalogue name to path pattern, filled in the constructor.
    QMap<QString, QString> m_paths;
    QMap<QString, Json> m_bodies;     // "POST levels" -> the body sent, its uuids as placeholders
    QMap<QString, QString> m_madeBy;  // "POST levels" -> the uuid of the record the create answered
};

// Compares two sets of keys without starting a server: the writes of the catalogue on one side,
// the trips, deletions and reasons on the other. A new write route in the app makes it fail until
// it has a trip or a reason.
TEST(DemoRoundTrip, EveryWriteRouteTheAppCalls_HasATrip_OrTheReasonItCannot) {
    const Catalogue catalogue = EndpointCatalogue::read();
    // A route that could not be read from the source would be absent from the set and go
    // unnoticed, so the test stops here if there is one.
    ASSERT_EQ(catalogue.unreadable, QStringList());
    QSet<QString> writes;
    for (const CatalogueRoute& route : catalogue.routes)
        for (const QString& verb : route.verbs)
            if (isWriteVerb(verb)) writes.insert(verb + u' ' + route.name);
    QSet<QString> tripped, explained;
    for (const Trip& trip : trips()) tripped.insert(trip.key());
    // Deletions count as covered in the same way as trips; their keys begin with DELETE.
    for (const Removal& removal : removals()) tripped.insert(removal.key());
    for (auto it = untripped().cbegin(); it != untripped().cend(); ++it) explained.insert(it.key());
    QStringList missing, stale, twice;
    // In the catalogue, but with neither trip nor reason. Documents and files are left out, as
    // they are counted apart.
    for (const QString& w : writes)
        if (!tripped.contains(w) && !explained.contains(w) && !documentVerb(w)) missing << w;
    // The reverse: a trip or a reason whose route or verb the catalogue does not have any more,
    // for example after a route was renamed.
    for (const QString& t : tripped + explained)
        if (!writes.contains(t)) stale << t;
    for (const QString& t : tripped)
        if (explained.contains(t)) twice << t;
    // The order of a QSet is not fixed, so the lists are sorted to give the same report from one
    // run to the next.
    missing.sort();
    stale.sort();
    EXPECT_EQ(missing, QStringList()) << "routes d'écriture sans aller-retour ni raison";
    EXPECT_EQ(stale, QStringList()) << "allers-retours ou raisons d'une route que l'app n'appelle pas";
    EXPECT_EQ(twice, QStringList()) << "routes à la fois parcourues et dites impossibles";
    int documents = 0;
    for (const QString& w : writes) documents += documentVerb(w) ? 1 : 0;
    std::printf("[aller-retour] %d écritures de l'app : %d parcourues, %d documents ou fichiers, %d sans aller-retour\n",
                int(writes.size()), int(tripped.size()), documents, int(explained.size()));
    // every write of the catalogue is counted once, whatever the size of the catalogue
    EXPECT_EQ(int((tripped + explained).size()) + documents, int(writes.size()));
}

// Each write the list above leaves to another test is called by that test, against the demo.
TEST(DemoRoundTrip, EveryWriteLeftToAnotherTest_IsCalledByTheTestItNames) {
    // Checks that the reasons hold: a test that is named as calling a route must exist and really
    // call it.
    const Catalogue catalogue = EndpointCatalogue::read();
    QMap<QString, CatalogueRoute> byName;
    for (const CatalogueRoute& route : catalogue.routes) byName.insert(route.name, route);
    QStringList problems;
    for (auto it = untripped().cbegin(); it != untripped().cend(); ++it) {
        // The part of the key after the first space, so "POST login" gives "login", the name under
        // which the catalogue has the route.
        const QString entry = it.key().section(u' ', 1);
        const QString named = QString::fromUtf8(it.value().test);
        // Split at the first colon: the path of the file comes before it and the name of the test
        // after it.
        const QString file = named.section(u':', 0, 0), test = named.section(u':', 1);
        // Tests in these two directories run against the demo. A test from elsewhere may call the
        // route on some other server, which would say nothing about the demo.
        if (!file.startsWith(QLatin1String("demo_server/")) && !file.startsWith(QLatin1String("app/demo/"))) {
            problems << it.key() + QStringLiteral(" : ") + named + QStringLiteral(" ne parle pas à la démo");
            continue;
        }
        if (!byName.contains(entry)) continue;  // the coverage test above says it is stale
        // Gives an empty text when the test calls the route, and otherwise the finding for the
        // report.
        const QString uncalled = EndpointCatalogue::uncalledBy(file, test, byName.value(entry));
        // a walk of the whole catalogue calls every route of it
        if (!uncalled.isEmpty() && !EndpointCatalogue::walksCatalogue(file, test))
            problems << it.key() + QStringLiteral(" : ") + uncalled;
    }
    EXPECT_EQ(problems, QStringList());
}

TEST(DemoRoundTrip, EveryTrip_KeepsWhatTheAppWrote_WhereTheAppReadsItBack) {
    // Declared first and therefore destroyed last, after the server, the relay and the runner that
    // work with the files in it.
    QTemporaryDir dir;
    DemoServerProcess demo(QStringLiteral(VELTRA_DEMO_SERVER_BINARY), dir.path());
    ASSERT_TRUE(demo.start()) << demo.output().toStdString();
    const int port = QUrl(demo.baseUrl()).port();
    // Stands between the app and the demo. It is given the demo's port and has an address of its
    // own.
    WireRelay relay(port);
    // The app is sent to the relay and not to the demo, so that each of its requests is recorded.
    // The sign-in checks use the demo's port and pass beside it.
    ApiBaseUrlService::instance().resetForTests(relay.baseUrl(), QStringLiteral("veltraschool.example"));
    // The demo's database, in the directory that the server was given. It has to be opened after
    // the start, when the file exists.
    TripRunner runner(dir.path() + QStringLiteral("/demo-school.sqlite"), relay, port);
    const QString why = runner.open();
    ASSERT_TRUE(why.isEmpty()) << why.toStdString() << demo.output().toStdString();

    QStringList problems, stale;
    int clean = 0;
    // The trips run in the order of the table, and a finding does not stop the loop. Those that
    // depend on a failed create report that themselves, through Ctx::take.
    for (const Trip& trip : trips()) {
        const QStringList found = runner.run(trip);
        const bool known = knownFaults().contains(trip.key());
        // One line for each finding, with the key of the trip before it.
        if (!found.isEmpty() && !known)
            for (const QString& p : found) problems << trip.key() + QStringLiteral(" : ") + p;
        // A trip listed as a known fault that now finds nothing: the entry is out of date, and the
        // last expectation of the test asks for its removal.
        if (found.isEmpty() && known) stale << trip.key();
        if (!found.isEmpty() && known)
            std::printf("[connu] %s : %s (%s)\n", qPrintable(trip.key()), qPrintable(found.join(QStringLiteral(" ; "))),
                        qPrintable(knownFaults().value(trip.key())));
        // Counts the trips without a finding, for the summary that is printed after the loop.
        clean += found.isEmpty() ? 1 : 0;
    }
    std::printf("[aller-retour] %d allers-retours, %d sans écart\n", int(trips().size()), clean);

    // then every deletion: the record is gone, or kept with the server's reason
    int gone = 0, kept = 0;
    // After all the trips, since many of them read or use records that are deleted here.
    for (const Removal& removal : removals()) {
        QString outcome;
        const QStringList found = runner.remove(removal, &outcome);
        for (const QString& p : found) problems << removal.key() + QStringLiteral(" : ") + p;
        // A removal with a finding is in the list of problems already; it counts neither as done
        // nor as refused with a reason.
        if (!found.isEmpty()) continue;
        (outcome == QStringLiteral("supprimé") ? gone : kept) += 1;
        std::printf("[suppression] %s : %s\n", qPrintable(removal.key()), qPrintable(outcome));
    }
    std::printf("[aller-retour] %d suppressions : %d faites, %d refusées avec leur raison\n", int(removals().size()), gone, kept);
    // Stated before the bodies are compared, so that a fault of a trip is reported even if the
    // bodies differ as well.
    EXPECT_EQ(problems, QStringList());

    // and the bodies the features built are those the checks of the demo back end send
    const QMap<QString, Json>& built = runner.bodies();
    // With this variable set, the file of bodies is written anew from this run. Without it, the
    // run is compared with the file.
    if (qEnvironmentVariableIsSet("VELTRA_WRITE_BODIES")) {
        ASSERT_TRUE(WriteBodies::write(built)) << WriteBodies::fixtureFile().toStdString();
    } else {
        const QMap<QString, Json> kept = WriteBodies::read();
        // A list of its own for the bodies. The outer list with the same name holds the known
        // faults that pass now, and it is checked after this block.
        QStringList stale;
        for (auto it = built.cbegin(); it != built.cend(); ++it) {
            // Two ways to differ in this direction: the write is not in the file at all, or its
            // body has another shape than the one kept.
            if (!kept.contains(it.key())) stale << it.key() + QStringLiteral(" : absent du fichier");
            else
                for (const QString& d : WriteBodies::shapeDifferences(kept.value(it.key()), *it)) stale << it.key() + QStringLiteral(" : ") + d;
        }
        // And in the other direction: a body in the file that no trip of this run has sent.
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            if (!built.contains(it.key())) stale << it.key() + QStringLiteral(" : plus écrit par l'app");
        EXPECT_EQ(stale, QStringList()) << "corps d'écriture changés : refaites " << WriteBodies::fixtureFile().toStdString()
                                        << " avec VELTRA_WRITE_BODIES=1";
    }
    EXPECT_EQ(stale, QStringList()) << "défauts connus qui passent désormais : retirez-les de la liste";
    // The token and the section are kept in storage shared by the whole process, so they are
    // cleared for the tests that run after this one.
    TestSupport::await(TokenStorage::deleteToken());
    TokenStorage::setDegreeSchoolUuid(std::nullopt);
}

}  // namespace
