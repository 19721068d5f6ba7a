// The demo back end held to the app's contract, in three checks against the real
// veltra-demo-server:
//  1. the catalogue walk: every route of the app's endpoint catalogue that the app calls, read from
//     the catalogue's own source with the verbs it lists, is answered for one of the demo accounts:
//     never "Route introuvable", never 405, never 401 with a valid session, never a server error,
//     and a success is an envelope (or a document) the app's client reads;
//  2. the reads the screens make, through the app's own data sources: 2xx, and records the app's
//     readers take from the answer;
//  3. the writes whose body the app's data sources build: accepted (no 422 on the app's body) and
//     read back as sent.
// A shape the app cannot read fails with the reader's own message.
#include "support/demo_server_process.h"
#include "support/endpoint_catalogue.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"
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
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/data/datasources/customer_support_remote_datasource.h"
#include "features/auth/data/datasources/user_degree_assignments_remote_datasource.h"
#include "features/auth/data/models/school_model.h"
#include "features/classes/data/datasources/class_rooms_remote_datasource.h"
#include "features/communication/data/datasources/activities_remote_datasource.h"
#include "features/communication/data/datasources/announcements_remote_datasource.h"
#include "features/communication/data/datasources/school_year_events_remote_datasource.h"
#include "features/course_materials/data/datasources/course_materials_remote_datasource.h"
#include "features/courses/data/datasources/course_holders_remote_datasource.h"
#include "features/courses/data/datasources/courses_remote_datasource.h"
#include "features/deliberation/data/datasources/proclamations_remote_datasource.h"
#include "features/evaluations/data/datasources/evaluations_remote_datasource.h"
#include "features/evaluations/data/datasources/exam_evaluation_scores_remote_datasource.h"
#include "features/evaluations/data/datasources/exam_evaluations_remote_datasource.h"
#include "features/evaluations/data/datasources/exams_remote_datasource.h"
#include "features/evaluations/data/datasources/max_exams_remote_datasource.h"
#include "features/evaluations/data/datasources/max_periods_remote_datasource.h"
#include "features/evaluations/data/datasources/period_evaluation_scores_remote_datasource.h"
#include "features/evaluations/data/datasources/period_evaluations_remote_datasource.h"
#include "features/fees/data/datasources/class_installments_remote_datasource.h"
#include "features/fees/data/datasources/fee_types_remote_datasource.h"
#include "features/fees/data/datasources/payment_installments_remote_datasource.h"
#include "features/fees/data/datasources/payments_remote_datasource.h"
#include "features/payroll/data/datasources/payroll_remote_datasource.h"
#include "features/schools/data/datasources/degrees_remote_datasource.h"
#include "features/schools/data/datasources/option_degree_schools_remote_datasource.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"
#include "features/timetable/data/datasources/schedules_remote_datasource.h"
#include "features/timetable/data/models/course_schedules_context_model.h"
#include "features/timetable_rules/data/datasources/course_study_hours_remote_datasource.h"
#include "features/timetable_rules/data/datasources/study_days_remote_datasource.h"
#include "features/timetable_rules/data/datasources/study_hours_remote_datasource.h"
#include "features/timetable_rules/data/datasources/teacher_availabilities_remote_datasource.h"
#include "features/timetable_rules/data/datasources/timetable_rules_remote_datasource.h"
#include "features/treasury/data/datasources/currencies_remote_datasource.h"
#include "features/treasury/data/datasources/treasury_remote_datasource.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>

namespace {

// --- the demo's own store, read beside the server, for the ids the routes name ------------------

class DemoRecords {
public:
    // Opens the server's SQLite file for reading only, so that looking up an id cannot change the
    // store the server is working on. When opening fails the object stays usable: isOpen() is
    // false and each lookup gives no value.
    explicit DemoRecords(const QString& file) {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            // SQLite can hand back a handle even when opening fails. It is released here and the
            // pointer cleared, so the destructor does not close it a second time.
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    // Closing a null handle does nothing in SQLite, so a store that never opened needs no test
    // here.
    ~DemoRecords() { sqlite3_close(m_db); }
    // A copy would hold the same handle and close it twice, hence no copy and no assignment.
    DemoRecords(const DemoRecords&) = delete;
    DemoRecords& operator=(const DemoRecords&) = delete;

    bool isOpen() const { return m_db; }

    // The uuid of a record of `collection`: one of the working section first, then one of the
    // signed-in user, then the oldest.
    std::optional<QString> uuidOf(const QString& collection, qint64 section, qint64 user) const {
        // A comparison is 1, 0 or NULL in SQLite, and descending order puts them in that sequence.
        // With section 3 asked and records 5 (section 2) and 8 (section 3), record 8 is taken. If
        // neither were of section 3, one of the user would come first, and failing that record 5,
        // the lowest id.
        return text("SELECT uuid FROM records WHERE collection = ?1 ORDER BY "
                    "(json_extract(body, '$.degree_school_id') = ?2) DESC, (json_extract(body, '$.user_id') = ?3) DESC, id "
                    "LIMIT 1",
                    collection, section, user);
    }
    // Turns a uuid into the numeric id that the record bodies refer to. An unknown uuid gives 0,
    // because an empty text converts to 0.
    qint64 idOf(const QString& collection, const QString& uuid) const {
        return text("SELECT id FROM records WHERE collection = ?1 AND uuid = ?2", collection, uuid)
            .value_or(QString())
            .toLongLong();
    }
    // Reads one top-level member of a record's body. The key is bound and then joined to the path
    // in SQL, so "matricule" reads $.matricule. A missing record and a missing member both give no
    // value.
    std::optional<QString> field(const QString& collection, const QString& uuid, const QString& key) const {
        return text("SELECT json_extract(body, '$.' || ?3) FROM records WHERE collection = ?1 AND uuid = ?2", collection,
                    uuid, key);
    }

private:
    // Runs a query and gives the first column of its first row as text. A closed store, a
    // statement SQLite refuses, no row and a NULL all come back as no value, so the callers have
    // one case to handle.
    template <typename... Args>
    std::optional<QString> text(const char* sql, const Args&... args) const {
        if (!m_db) return std::nullopt;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) return std::nullopt;
        // SQLite numbers its parameters from 1 and the comma fold runs from left to right, so the
        // first argument goes to ?1, the second to ?2, and so on.
        int index = 0;
        (bind(statement, ++index, args), ...);
        // Filled before the statement is finalized, because SQLite's text pointer is valid only
        // while the statement lives.
        std::optional<QString> out;
        if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        // Finalizing also ends the read, so no unfinished statement keeps a lock on a file the
        // server writes to.
        sqlite3_finalize(statement);
        return out;
    }
    // SQLITE_TRANSIENT makes SQLite copy the text. The UTF-8 bytes are gone when this function
    // returns, which is before the statement is stepped.
    static void bind(sqlite3_stmt* s, int i, const QString& v) {
        const QByteArray utf8 = v.toUtf8();
        sqlite3_bind_text(s, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    // Ids are bound as integers because SQLite would not find the number 3 in a JSON body equal to
    // the text "3".
    static void bind(sqlite3_stmt* s, int i, qint64 v) { sqlite3_bind_int64(s, i, v); }

    // Null when the store is not open; text() tests it before each query.
    sqlite3* m_db = nullptr;
};

// --- talking to the server as each demo account ------------------------------------------------

struct Reply {
    // Stays 0 when no HTTP answer came at all, which the walk reports apart from a refusal.
    int status = 0;
    QByteArray body;
    QString contentType;
    // Optional, since a PDF or an image is also a valid answer; the readers below test it before
    // use.
    std::optional<Json> json;

    // The envelope's message, or an empty text when the body is no JSON object or its message is
    // missing or not a string.
    QString message() const {
        const JsonObject* o = json ? json->if_object() : nullptr;
        const Json* m = o ? o->if_contains("message") : nullptr;
        return m && m->is_string() ? JsonValue::toQString(m->get_string()) : QString();
    }
    // A 404 can mean an unknown route or an unknown record. Only the first carries this message,
    // and the walk counts it as a fault for whatever account and verb it came.
    bool routeMissing() const { return status == 404 && message().startsWith(QLatin1String("Route introuvable")); }
};

// What a request needs to speak as one demo account. `role` names the account in the reports,
// `section` may be empty, and `userId` is the numeric id that record bodies refer to.
struct Session {
    QString role;
    std::string token;
    std::string section;
    qint64 userId = 0;
};

// Sends one raw request without the app's client, so the walk sees the status and body as they are
// and a refusal does not become an exception. Without a session no authorization is sent. A verb
// other than GET, POST or PUT is sent as DELETE, so the catalogue's own verbs must be translated
// first.
Reply send(int port, const QString& verb, const QString& path, const Session* session, const std::string& body = {}) {
    // A new client for each call, so no connection or header of one account carries over to the
    // next.
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60);
    httplib::Headers headers{{"Accept", "application/json"}};
    if (session) {
        headers.emplace("Authorization", "Bearer " + session->token);
        // The section header is left out for an account without a primary section, instead of
        // being sent empty.
        if (!session->section.empty()) headers.emplace("X-Degree-School-Id", session->section);
    }
    // Catalogue paths do not carry the API prefix, so it is added here for all callers.
    const std::string url = "/api/v1" + path.toStdString();
    // The body is not used for a GET; the other verbs send it as JSON.
    httplib::Result res = verb == QLatin1String("GET")    ? client.Get(url, headers)
                          : verb == QLatin1String("POST") ? client.Post(url, headers, body, "application/json")
                          : verb == QLatin1String("PUT")  ? client.Put(url, headers, body, "application/json")
                                                          : client.Delete(url, headers, body, "application/json");
    Reply out;
    // A failed connection or a timeout leaves the status at 0 and the body empty.
    if (!res) return out;
    out.status = res->status;
    out.body = QByteArray::fromStdString(res->body);
    out.contentType = QString::fromStdString(res->get_header_value("Content-Type"));
    out.json = JsonText::parse(out.body);
    return out;
}

// A JSON null reads as empty, just like a missing member, so isEmpty() catches both. A number goes
// through its JSON text, which lets signIn() turn an id of 7 into "7" and then back into a number.
QString text(const Json& value, const char* key) {
    const JsonObject* o = value.if_object();
    const Json* v = o ? o->if_contains(key) : nullptr;
    if (!v || v->is_null()) return {};
    return v->is_string() ? JsonValue::toQString(v->get_string()) : JsonText::toString(*v);
}

// Opens a session and keeps its token, user id and primary section. An answer other than 200 with
// a "data" object gives no session; nothing is reported here, and the walk notices it by counting
// the sessions.
std::optional<Session> signIn(int port, const QString& role, const std::string& path, const std::string& body) {
    const Reply r = send(port, QStringLiteral("POST"), QString::fromStdString(path), nullptr, body);
    const JsonObject* root = r.json ? r.json->if_object() : nullptr;
    const Json* data = root ? root->if_contains("data") : nullptr;
    if (r.status != 200 || !data || !data->is_object()) return std::nullopt;
    Session s;
    s.role = role;
    s.token = text(*data, "access_token").toStdString();
    const Json& user = data->at("user");
    s.userId = text(user, "id").toLongLong();
    // An account may have no primary section; its session then sends no section header.
    if (const Json* ds = user.as_object().if_contains("primary_degree_school"); ds && ds->is_object())
        s.section = text(*ds, "uuid").toStdString();
    return s;
}

// The demo accounts, the administrator first: a route is tried as each in turn until one is answered.
std::vector<Session> signInEveryone(int port) {
    // Accounts that cannot sign in are left out, so the list may be shorter than the table. The
    // walk relies on the order too, since it takes its section and user id from the first session.
    std::vector<Session> out;
    const std::pair<const char*, const char*> accounts[] = {{"admin@ecole-demo.test", "demo-admin"},
                                                            {"superadmin@ecole-demo.test", "demo-super"},
                                                            {"enseignant@ecole-demo.test", "demo-prof"},
                                                            {"caisse@ecole-demo.test", "demo-caisse"}};
    // Joining the texts gives valid JSON because these constants hold no quote or backslash.
    for (const auto& [email, password] : accounts)
        if (auto s = signIn(port, QString::fromLatin1(email), "/login",
                            std::string(R"({"email":")") + email + R"(","password":")" + password + R"("})"))
            out.push_back(*s);
    // This account signs in through another route, with its matricule alone.
    if (auto s = signIn(port, QStringLiteral("DEMO-0001"), "/auth/matricule/login", R"({"matricule":"DEMO-0001"})"))
        out.push_back(*s);
    return out;
}

// Tells a 401 that concerns one route from a session that is really over. After a sign-out
// /auth/me refuses as well, and the walk then does not blame the route.
bool stillSignedIn(int port, const Session& s) {
    return send(port, QStringLiteral("GET"), QStringLiteral("/auth/me"), &s).status == 200;
}

// A success the app's client reads: a document where the catalogue says bytes, else the JSON
// envelope with "success" true (and "data" on a read).
std::optional<QString> unreadable(const Reply& r, const QString& verb, const QString& path) {
    // The catalogue's verb is compared here, not the HTTP method: getBytes travels as a GET but
    // promises a document instead of an envelope.
    if (verb == QLatin1String("getBytes") || verb == QLatin1String("postBytes")) {
        // A logo is the one document expected as an image. Its content type must say so and its
        // body must not be empty.
        if (path.endsWith(QLatin1String("/logo")))
            return r.contentType.startsWith(QLatin1String("image/")) && !r.body.isEmpty()
                       ? std::nullopt
                       : std::optional<QString>(QStringLiteral("logo sans image (%1)").arg(r.contentType));
        // A PDF file begins with these characters, so an error page or a JSON message sent with
        // status 200 is caught here.
        return r.body.startsWith("%PDF-") ? std::nullopt
                                          : std::optional<QString>(QStringLiteral("document qui n'est pas un PDF"));
    }
    const JsonObject* o = r.json ? r.json->if_object() : nullptr;
    // Also reached when the body is valid JSON but a bare list, since the app's envelope is an
    // object.
    if (!o) return QStringLiteral("réponse qui n'est pas un objet JSON");
    const Json* success = o->if_contains("success");
    // Only the boolean true is accepted; the number 1 or the text "true" is refused.
    if (!success || !success->is_bool() || !success->get_bool()) return QStringLiteral("« success » n'est pas vrai");
    // A write may answer with a message alone, but a read without data has given nothing.
    if (verb == QLatin1String("GET") && !o->contains("data")) return QStringLiteral("réponse sans « data »");
    return std::nullopt;
}

// Cases of the contract known to fail while their own fix is in progress elsewhere: reported,
// not counted, and a case that passes again must leave this list.
const QMap<QString, QString>& knownFailures() {
    // The list is empty, so at present each fault counts. A key is "lecture " and the read's name,
    // the verb and path of a route, or the key given to expectAccepted(); the value is the note
    // printed beside the fault.
    static const QMap<QString, QString> known{};
    return known;
}

// A write of the app's own body: accepted, or reported as known while its fix is in progress
// (a known case that passes fails, so that it leaves the list).
void expectAccepted(const QString& key, const std::function<void()>& write) {
    // Holds the message of what the write threw; an empty text means that it was accepted.
    QString fault;
    // Catching the exception lets the fault be named by its key and compared with the known cases
    // before it counts.
    try {
        write();
    } catch (const std::exception& e) {
        fault = QString::fromUtf8(e.what());
    }
    // For a known case the expectation is turned round: a fault is printed and tolerated, while a
    // success fails the test.
    if (knownFailures().contains(key)) {
        EXPECT_FALSE(fault.isEmpty()) << "cas connu qui passe désormais : retirez-le de la liste : " << key.toStdString();
        if (!fault.isEmpty())
            std::printf("[connu] %s : %s (%s)\n", qPrintable(key), qPrintable(fault), qPrintable(knownFailures().value(key)));
        return;
    }
    EXPECT_TRUE(fault.isEmpty()) << key.toStdString() << " : " << fault.toStdString();
}

// --- 2. the reads the screens make, through the app's own data sources ------------------------

// The ids the reads name, taken from the demo school as the app would find them.
struct DemoIds {
    // All are uuids in text form. The set is copied into each read, so no read can change what
    // another one receives.
    QString school, section, degree, year, level, option, room, student, course, term;
    QString feeType, paymentInstallment, classInstallment;
};

// Takes the first record of a list answer, directly under "data" or one level deeper. The
// reference points into the answer, which must outlive it: either the answer has a name, or the
// value is read out within the same expression. The list must not be empty.
const Json& first(const ApiResponse& r) {
    const Json& data = r.data.at("data");
    return data.is_array() ? data.as_array().front() : data.at("data").as_array().front();
}

// One server is enough for this suite, because its single test reads and does not write through
// the app. The ids are looked up in SetUp and handed to each entry of the table.
class DemoReadsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = std::make_unique<QTemporaryDir>();
        s_server = std::make_unique<DemoServerProcess>(QStringLiteral(VELTRA_DEMO_SERVER_BINARY), s_dir->path());
        // Kept for SetUp, which can then show the server's output when the start failed.
        s_started = s_server->start();
    }
    static void TearDownTestSuite() {
        // Destroyed before the directory, which takes its files with it.
        s_server.reset();
        s_dir.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(s_started) << s_server->output().toStdString();
        // Must come before the first request, as it sends the app's client to this server.
        ApiBaseUrlService::instance().resetForTests(s_server->baseUrl(), QStringLiteral("veltraschool.example"));
        // The administrator's session, working in the primary section, as the app keeps it.
        ApiClient client;
        JsonObject body{{"email", "admin@ecole-demo.test"}, {"password", "demo-admin"}};
        const QString loginUrl = ApiEndpoints::login();
        const Json loginBody(std::move(body));
        const ApiResponse login = TestSupport::await(client.post(loginUrl, loginBody));
        const QString token = text(login.data.at("data"), "access_token");
        ASSERT_FALSE(token.isEmpty());
        // Token and section are stored before the lookups below, because those requests name
        // neither of them.
        TestSupport::await(TokenStorage::saveToken(token));
        const Json& user = login.data.at("data").at("user");
        ids.section = text(user.at("primary_degree_school"), "uuid");
        ids.school = text(user.at("primary_school"), "uuid");
        TokenStorage::setDegreeSchoolUuid(ids.section);

        // Returns the whole answer by value, so each use below either names it or reads its text
        // before the expression ends.
        const auto get = [&](const QString& url) { return TestSupport::await(client.get(url)); };
        // The order below matters, as later ids are found through earlier ones: the section gives
        // the room, the room its level, option, student and course, the degree gives the term, and
        // the fee type leads to the payment and class installments.
        ids.degree = text(user.at("primary_degree_school").at("degree"), "uuid");
        ids.year = text(get(ApiEndpoints::currentSchoolYear()).data.at("data"), "uuid");
        const ApiResponse rooms = get(ApiEndpoints::classRoomsByDegreeSchool(ids.section));
        // A reference into `rooms`, which is why that answer has a name of its own.
        const Json& room = first(rooms);
        ids.room = text(room, "uuid");
        ids.level = text(room.at("level"), "uuid");
        ids.option = text(room.at("option"), "uuid");
        ids.student = text(first(get(ApiEndpoints::students() + QStringLiteral("?class_room_id=") + ids.room)), "uuid");
        // The uuid wanted is that of the nested course, not that of the course holder record
        // around it.
        ids.course =
            text(first(get(ApiEndpoints::courseHolders() + QStringLiteral("?class_room_id=") + ids.room)).at("course"),
                 "uuid");
        ids.term = text(first(get(ApiEndpoints::termsByDegree(ids.degree))), "uuid");
        ids.feeType =
            text(first(get(ApiEndpoints::feeTypes() + QStringLiteral("?degree_school_id=") + ids.section)), "uuid");
        // These last two form a chain: the fee type names the payment installment, which in turn
        // names the class installment.
        ids.paymentInstallment = text(first(get(ApiEndpoints::paymentInstallmentsByFeeType(ids.feeType))), "uuid");
        ids.classInstallment =
            text(first(get(ApiEndpoints::classInstallmentsByPaymentInstallment(ids.paymentInstallment))), "uuid");
        // A missing id stops the test here. Otherwise it would be sent as an empty path segment or
        // filter and show up later as a puzzling fault in some read.
        for (const QString* id :
             {&ids.section, &ids.school, &ids.degree, &ids.year, &ids.room, &ids.level, &ids.option, &ids.student,
              &ids.course, &ids.term, &ids.feeType, &ids.paymentInstallment, &ids.classInstallment})
            ASSERT_FALSE(id->isEmpty()) << s_server->output().toStdString();
        // Failures logged during the set-up are not charged to a read.
        s_server->clearFailures();
    }

    DemoIds ids;
    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline std::unique_ptr<DemoServerProcess> s_server;
    static inline bool s_started = false;
};

// A school as the schools list and detail show it: the regime named by its uuid beside the nested
// record, and the address with its city and province records.
void requireSchoolRead(const SchoolModel& s) {
    // Faults are thrown, because the reads' test turns an exception into the line it reports. The
    // regime's presence is tested first, and the uuid beside it must then equal the nested one.
    if (!s.regime || !s.regime->uuid || s.regimeUuid != s.regime->uuid)
        throw std::runtime_error("« regime_uuid » absent ou différent du régime imbriqué : " + s.name.toStdString());
    // Only the first address is looked at; without one the pointer is null and the next test
    // throws.
    const AddressModel* a = s.addresses && !s.addresses->isEmpty() ? &s.addresses->front() : nullptr;
    if (!a || !a->city || a->city->title.isEmpty())
        throw std::runtime_error("adresse sans ville lisible : " + s.name.toStdString());
    // The province may stand on the address itself or inside its city, and either place is enough.
    if (!a->province && !a->city->province)
        throw std::runtime_error("adresse sans province lisible : " + s.name.toStdString());
}

// One read of a screen: its name, and how many records the app's readers took from the answer.
struct Read {
    // Also the key of a known failure, once "lecture " is put before it.
    const char* name;
    // The ids come by value, since a coroutine keeps its parameters in its own frame while a
    // reference could outlive its target across a suspension. The lambdas capture nothing for a
    // similar reason. The number returned is compared with zero.
    std::function<QCoro::Task<qsizetype>(DemoIds)> run;
    bool mayBeEmpty = false;  // nothing written yet is a sound answer (defaults stand in)
};

// Brings the size of different list types to one signed type. A list awaited inside the call lives
// until the size has been read.
template <typename T>
qsizetype sizeOf(const T& list) {
    return qsizetype(list.size());
}

const std::vector<Read>& reads() {
    // Built once, on the first call. Entries that read a list return its size, and those that read
    // one record return 1 when a telling field is filled and 0 when it is not, so that zero means
    // failure in both cases.
    static const std::vector<Read> table{
        {"auth/me",
         [](DemoIds) -> QCoro::Task<qsizetype> {
             // A body the app cannot read would already throw here; the e-mail test then catches a
             // user read with nothing in it.
             const UserModel user = co_await AuthRemoteDataSource().getCurrentUser();
             co_return user.email.value_or(QString()).isEmpty() ? 0 : 1;
         }},
        {"schools/my-schools",
         [](DemoIds) -> QCoro::Task<qsizetype> { co_return sizeOf(co_await AuthRemoteDataSource().getMySchools()); }},
        {"schools/{id}/degrees",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // The degree is asked for with each section, so the nested record passes through the
             // app's reader as well.
             co_return sizeOf(co_await AuthRemoteDataSource().getSchoolDegrees(i.school, QStringLiteral("degree")));
         }},
        {"school-years/current",
         [](DemoIds) -> QCoro::Task<qsizetype> {
             const SchoolYearModel year = co_await CurrentSchoolYearRemoteDataSource().getCurrentSchoolYear();
             // A model that was read but has no title counts as nothing read.
             co_return year.title.isEmpty() ? 0 : 1;
         }},
        {"school-years",
         [](DemoIds) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await SchoolYearsRemoteDataSource().getSchoolYears());
         }},
        {"levels",
         [](DemoIds) -> QCoro::Task<qsizetype> { co_return sizeOf(co_await LevelsRemoteDataSource().getLevels()); }},
        {"options",
         [](DemoIds) -> QCoro::Task<qsizetype> { co_return sizeOf(co_await OptionsRemoteDataSource().getOptions()); }},
        {"terms/degree/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await TermsRemoteDataSource().getTermsByDegree(i.degree));
         }},
        {"periods/degree/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await PeriodsRemoteDataSource().getPeriodsByDegree(i.degree, QStringLiteral("term")));
         }},
        {"exams/degree/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await ExamsRemoteDataSource().getExamsByDegree(i.degree, QStringLiteral("term")));
         }},
        {"option-degree-schools/degree-school/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await OptionDegreeSchoolsRemoteDataSource().getByDegreeSchool(i.section));
         }},
        {"study-days/degree-school/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // The answer is a selection around its list, so the list inside is counted.
             const auto selection = co_await StudyDaysRemoteDataSource().getDegreeSchoolStudyDays(i.section);
             co_return sizeOf(selection.studyDays);
         }},
        {"study-hours/degree-school/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await StudyHoursRemoteDataSource().getStudyHoursByDegreeSchool(i.section));
         }},
        {"degree-schools/{id}/timetable-rules",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // The rules have no list to count. Reaching the next line shows that the answer was
             // accepted and read.
             co_await TimetableRulesRemoteDataSource().getRules(i.section);
             co_return 1;
         }},
        {"class-rooms/degree-school/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await ClassRoomsRemoteDataSource().getClassRoomsByDegreeSchool(i.section));
         }},
        {"class-rooms/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // Level and option are requested along with the room, so the answer holds nested
             // records to read.
             const ClassRoomModel room =
                 co_await ClassRoomsRemoteDataSource().getClassRoomById(i.room, QStringLiteral("level,option"));
             co_return room.uuid.value_or(QString()).isEmpty() ? 0 : 1;
         }},
        {"academic-structure/dashboard-context",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const DashboardContextModel counts =
                 co_await AcademicStructureRemoteDataSource().getDashboardContext(i.section, i.year);
             // The number of students is itself the result, so a dashboard that counts none fails
             // like an empty list.
             co_return counts.totalStudents;
         }},
        {"academic-structure/filters-context",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const FiltersContextModel filters =
                 co_await AcademicStructureRemoteDataSource().getFiltersContext(i.section);
             // The levels stand for the whole filter set; the other lists are read but not
             // counted.
             co_return sizeOf(filters.levels);
         }},
        {"academic-structure/class-rooms-context",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const ClassRoomsContextModel context =
                 co_await AcademicStructureRemoteDataSource().getClassRoomsContext(i.section);
             // As above, one list of the context stands for the rest.
             co_return sizeOf(context.classRooms);
         }},
        {"academic-structure/teachers-weekly-hours",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const TeachersWeeklyHoursResponse hours =
                 co_await AcademicStructureRemoteDataSource().getTeachersWeeklyHours(i.section);
             co_return sizeOf(hours.teachers);
         }},
        {"academic-structure/courses-context",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const CourseContextModel context = co_await CoursesRemoteDataSource().getCoursesContext(i.section);
             // Counted by its levels, not by the courses below them.
             co_return sizeOf(context.levels);
         }},
        {"academic-structure/max-courses-context",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // The level and option are those of one real class room, so the combination is one
             // the demo school has.
             const MaxCoursesContextModel context = co_await AcademicStructureRemoteDataSource().getMaxCoursesContext(
                 i.section, i.level, i.option, i.year);
             co_return sizeOf(context.courses);
         }},
        {"courses",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // Both filters are set together, as for the maxima above, so the answer concerns one
             // class combination.
             CoursesQuery query;
             query.levelId = i.level;
             query.optionId = i.option;
             co_return sizeOf(co_await CoursesRemoteDataSource().getCourses(query));
         }},
        {"course-holders",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // Filtered by the same room from which SetUp took the course, so at least one holder
             // is known to exist.
             CourseHolderFilters filters;
             filters.classRoomId = i.room;
             co_return sizeOf(co_await CourseHoldersRemoteDataSource().getCourseHolders(filters));
         }},
        {"user-degree-assignments/degree-school/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // Asks for the user and, inside it, the person, two nested levels that the app's
             // reader has to find.
             co_return sizeOf(co_await UserDegreeAssignmentsRemoteDataSource().getUserDegreeAssignmentsByDegreeSchool(
                 i.section, QStringLiteral("user.person")));
         }},
        {"students",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const StudentsResponseModel page =
                 co_await StudentsRemoteDataSource().getStudents(i.section, QStringLiteral("registrations"));
             // Only the records of the page received are counted, not a total the server may
             // announce.
             co_return sizeOf(page.data);
         }},
        {"students/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const StudentModel student =
                 co_await StudentsRemoteDataSource().getStudentDetail(i.student, QStringLiteral("registrations"));
             // A uuid shows that a student was really read and not just an empty model.
             co_return student.uuid.value_or(QString()).isEmpty() ? 0 : 1;
         }},
        {"students/{id}/schooling",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const StudentSchoolingResponseModel schooling =
                 co_await StudentsRemoteDataSource().getStudentSchooling(i.student);
             // The registrations are the part of the schooling that must not be empty.
             co_return sizeOf(schooling.registrations);
         }},
        {"students/{id}/payments-context",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await StudentsRemoteDataSource().getStudentPaymentsContext(i.student));
         }},
        {"payments",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const PaginatedResult<PaymentModel> page =
                 co_await PaymentsRemoteDataSource().getPayments(i.section, 20, i.year, QStringLiteral("student"));
             // As for the students, the page's records are counted.
             co_return sizeOf(page.data);
         }},
        {"payments/student/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // The payments are those of the first student of the room, so that student must have
             // paid something in the demo school.
             co_return sizeOf(co_await PaymentsRemoteDataSource().getPaymentsByStudent(i.student));
         }},
        {"fee-types",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const PaginatedResult<FeeTypeModel> page =
                 co_await FeeTypesRemoteDataSource().getFeeTypesPaginated(i.section, 1, 20, i.year);
             co_return sizeOf(page.data);
         }},
        {"evaluations",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // the class's evaluations under each period's maximum of the course
             qsizetype evaluations = 0;
             // The evaluations lie three levels down: terms, their periods, and each period's
             // maxima. A missing list counts as empty, so the sum reaches zero only if no maximum
             // holds an evaluation. Two periods with one maximum of three evaluations each would
             // give 6.
             for (const TermModel& term :
                  co_await EvaluationsRemoteDataSource().getEvaluations(i.room, i.course, i.year))
                 for (const PeriodModel& period : term.periods.value_or(QList<PeriodModel>()))
                     for (const MaxPeriodModel& max : period.maxPeriods.value_or(QList<MaxPeriodModel>()))
                         evaluations += max.periodEvaluations.value_or(QList<JsonObject>()).size();
             co_return evaluations;
         }},
        {"period-evaluations",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // The same room, course and year as in the nested read above, here as a flat list.
             co_return sizeOf(
                 co_await PeriodEvaluationsRemoteDataSource().getPeriodEvaluations(i.room, i.course, i.year));
         }},
        {"max-periods",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await MaxPeriodsRemoteDataSource().getMaxPeriods(i.course, i.year));
         }},
        {"proclamations",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // The two filters left empty widen the list to the whole section for the year.
             co_return sizeOf(co_await ProclamationsRemoteDataSource().listProclamations(std::nullopt, i.section,
                                                                                         std::nullopt, i.year));
         }},
        {"announcements",
         [](DemoIds) -> QCoro::Task<qsizetype> {
             // The author is asked for with each announcement, which exercises the reader of the
             // nested record.
             const AnnouncementsListResult page =
                 co_await AnnouncementsRemoteDataSource().getAnnouncements(15, QStringLiteral("author"));
             co_return sizeOf(page.announcements);
         }},
        {"periods/term/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await PeriodsRemoteDataSource().getPeriodsByTerm(i.term));
         }},
        {"exams/term/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await ExamsRemoteDataSource().getExamsByTerm(i.term));
         }},
        {"regimes",
         [](DemoIds) -> QCoro::Task<qsizetype> { co_return sizeOf(co_await RegimesRemoteDataSource().getRegimes()); }},
        {"degrees",
         [](DemoIds) -> QCoro::Task<qsizetype> { co_return sizeOf(co_await DegreesRemoteDataSource().getDegrees()); }},
        {"study-days",
         [](DemoIds) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await StudyDaysRemoteDataSource().getStudyDays());
         }},
        {"option-degree-schools",
         [](DemoIds) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await OptionDegreeSchoolsRemoteDataSource().getAll());
         }},
        {"study-domains by level and option",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // The level and option of the room are used again, so the domains are those of an
             // existing class combination.
             co_return sizeOf(
                 co_await StudyDomainsRemoteDataSource().getStudyDomainsByLevelAndOption(i.level, i.option));
         }},
        {"study-sub-domains by level and option",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await StudySubDomainsRemoteDataSource().getByLevelAndOption(i.level, i.option));
         }},
        {"academic-structure/class-combinations",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // Looked up by degree instead of section, and read with the same model as the
             // filters.
             const FiltersContextModel combinations =
                 co_await AcademicStructureRemoteDataSource().getClassCombinations(i.degree);
             co_return sizeOf(combinations.levels);
         }},
        {"academic-structure/course-study-hours/config",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const auto config = co_await CourseStudyHoursRemoteDataSource().getConfig(i.degree);
             // The configuration may be absent, so its presence is the result.
             co_return config ? 1 : 0;
         }},
        {"courses/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // The course is the one found through the room's course holders.
             const CourseModel course = co_await CoursesRemoteDataSource().getCourseById(i.course);
             co_return course.title.isEmpty() ? 0 : 1;
         }},
        {"max-exams",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await MaxExamsRemoteDataSource().getMaxExams(i.course, i.year));
         }},
        {"exam-evaluations",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // Needs an exam evaluation for this very room, course and year; one elsewhere in the
             // school would not count.
             co_return sizeOf(co_await ExamEvaluationsRemoteDataSource().getExamEvaluations(i.room, i.course, i.year));
         }},
        {"period-evaluation-scores",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // Scores are asked for the whole room, without naming a course.
             co_return sizeOf(co_await PeriodEvaluationScoresRemoteDataSource().getPeriodEvaluationScores(i.room));
         }},
        {"exam-evaluation-scores",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await ExamEvaluationScoresRemoteDataSource().getExamEvaluationScores(i.room));
         }},
        {"students/{id}/evaluations",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await StudentsRemoteDataSource().getStudentEvaluations(i.student));
         }},
        {"students/{id}/attendance-context",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // Today is taken once, so both bounds come from the same day even if midnight passes
             // meanwhile. The window covers the last thirty days, in which the student must have
             // been called.
             const QDate today = QDate::currentDate();
             co_return sizeOf(
                 co_await StudentsRemoteDataSource().getStudentAttendanceContext(i.student, today.addDays(-30), today));
         }},
        {"students/{id}/schedules-context",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await StudentsRemoteDataSource().getStudentSchedulesContext(i.student));
         }},
        {"teacher-availabilities/degree-school/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // The one entry marked as allowed to be empty; an answer the app cannot read still
             // fails.
             co_return sizeOf(co_await TeacherAvailabilitiesRemoteDataSource().getByDegreeSchool(i.section));
         },
         true},
        {"degree-schools/{id}/timetable-rule-courses",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const TimetableCoursePage page =
                 co_await TimetableRulesRemoteDataSource().getCourses(i.room, i.section, 1, QString());
             co_return sizeOf(page.courses);
         }},
        {"payment-installments/fee-type/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // Uses the fee type found in SetUp, which already proved that this list has a first
             // record.
             co_return sizeOf(
                 co_await PaymentInstallmentsRemoteDataSource().getPaymentInstallmentsByFeeType(i.feeType));
         }},
        {"class-installments/payment-installment/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // Uses the first payment installment of that same fee type.
             co_return sizeOf(co_await ClassInstallmentsRemoteDataSource().getClassInstallmentsByPaymentInstallment(
                 i.paymentInstallment));
         }},
        {"payments/class-installment/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // The last link of the chain: the class installment must itself have received a
             // payment.
             co_return sizeOf(co_await PaymentsRemoteDataSource().getPaymentsByClassInstallment(i.classInstallment));
         }},
        {"customer-support",
         [](DemoIds) -> QCoro::Task<qsizetype> {
             const CustomerSupportSettingModel settings = co_await CustomerSupportRemoteDataSource().getSettings();
             // One way of contact is enough; the three are not all required.
             co_return settings.phone || settings.email || settings.whatsapp ? 1 : 0;
         }},
        {"activities/degree-school/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // The activities are those of the working section, and an empty list fails.
             co_return sizeOf(co_await ActivitiesRemoteDataSource().getActivitiesByDegreeSchool(i.section, 30));
         }},
        {"announcements/class-room/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // The room's own announcements, read with the same model as the general list.
             const AnnouncementsListResult page =
                 co_await AnnouncementsRemoteDataSource().getAnnouncementsByClassRoom(i.room, 1);
             co_return sizeOf(page.announcements);
         }},
        {"cash-ins/degree-school/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await TreasuryRemoteDataSource().getCashInsByDegreeSchool(i.section));
         }},
        {"cash-outs/degree-school/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await TreasuryRemoteDataSource().getCashOutsByDegreeSchool(i.section));
         }},
        {"loans/degree-school/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await TreasuryRemoteDataSource().getLoansByDegreeSchool(i.section));
         }},
        {"treasury-transfers",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await TreasuryRemoteDataSource().getTreasuryTransfers(i.section));
         }},
        {"financial-dashboard",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             const FinancialDashboardModel d = co_await TreasuryRemoteDataSource().getFinancialDashboard(i.section);
             co_return d.cashBalance ? 1 : 0;
         }},
        {"payroll grades",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // The five payroll reads are separate entries, so each part must hold records and a
             // fault names the part it concerns.
             co_return sizeOf(co_await PayrollRemoteDataSource().getGrades(i.section));
         }},
        {"payroll functions",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await PayrollRemoteDataSource().getFunctions(i.section));
         }},
        {"payroll components",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await PayrollRemoteDataSource().getComponents(i.section));
         }},
        {"payroll settings",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // Settings arrive as something with a size, so an empty set counts as nothing read.
             co_return sizeOf(co_await PayrollRemoteDataSource().getPayrollSettings(i.section));
         }},
        {"payroll periods",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await PayrollRemoteDataSource().getPeriods(i.section));
         }},
        {"schedules",
         [](DemoIds) -> QCoro::Task<qsizetype> {
             // Asked without any filter, so it takes none of the ids.
             co_return sizeOf(co_await SchedulesRemoteDataSource().getSchedules());
         }},
        {"currencies/degree-school/{id}",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await CurrenciesRemoteDataSource().getCurrenciesByDegreeSchool(i.section));
         }},
        {"cash-registers",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await TreasuryRemoteDataSource().getCashRegisters(i.section));
         }},
        {"treasury-accounts",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             co_return sizeOf(co_await TreasuryRemoteDataSource().getTreasuryAccounts(i.section));
         }},
        {"schools (liste, avec régime et adresse)",
         [](DemoIds) -> QCoro::Task<qsizetype> {
             // Turning paging off makes "data" the bare list that the loop below expects. The
             // relations are named because the check needs the regime and the addresses.
             const ApiQuery query{{"with", "addresses,regime"}, {"paginate", "false"}};
             const ApiResponse answer = co_await ApiClient().get(ApiEndpoints::schools(), query);
             qsizetype read = 0;
             // as_array() throws when "data" is not a list, and that message becomes the fault
             // reported.
             for (const Json& item : answer.data.at("data").as_array()) {
                 // One school without a readable regime or address fails the whole read, and the
                 // message names it.
                 requireSchoolRead(SchoolModel::fromJson(item));
                 ++read;
             }
             co_return read;
         }},
        {"schools/{id} (détail, avec régime et adresse)",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // The detail asks for the owner too, but goes through the same check as the list.
             const ApiQuery query{{"with", "addresses,owner,regime"}};
             const ApiResponse answer = co_await ApiClient().get(ApiEndpoints::schoolDetail(i.school), query);
             requireSchoolRead(SchoolModel::fromJson(answer.data.at("data")));
             co_return 1;
         }},
        {"courses/{id}/schedules-context",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // The model is given as a template argument, so this entry also fixes the type that
             // reads the answer.
             const CourseSchedulesContextModel context =
                 co_await CoursesRemoteDataSource().getCourseSchedulesContext<CourseSchedulesContextModel>(
                     i.room, i.course, i.section);
             // Schedules alone do not count: without study days or study hours the result is 0,
             // because a timetable has no columns or rows to place them in.
             co_return context.studyDays.isEmpty() || context.studyHours.isEmpty() ? 0 : sizeOf(context.schedules);
         }},
        {"courses/{id}/materials (plan, contenus, exercices)",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             qsizetype read = 0;
             // Each category is asked for separately and the three are added up. With 0, 2 and 1
             // materials the read gives 3, so one empty category does not fail it.
             for (const CourseMaterialCategory category :
                  {CourseMaterialCategory::plan, CourseMaterialCategory::content, CourseMaterialCategory::exercise}) {
                 const CourseMaterialsGroupedModel materials =
                     co_await CourseMaterialsRemoteDataSource().getMaterials(category, i.course, i.section);
                 // Global materials and those of the school come in two lists, and both count.
                 read += materials.global.size() + materials.school.size();
             }
             co_return read;
         }},
        {"courses/{id}/ai/conversations",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // An empty list of conversations is accepted: what is checked is that the call
             // returns without throwing.
             co_await CourseProfAiRemoteDataSource().listConversations(i.course);
             co_return 1;
         }},
        {"degree-schools/{id}/logo",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // An image is asked for in place of JSON, with a wildcard last so that another type
             // is still allowed.
             const ApiHeaders headers{{"Accept", "image/png, image/jpeg, image/*, */*"}};
             const QByteArray bytes =
                 co_await ApiClient().getBytes(ApiEndpoints::degreeSchoolLogo(i.section), {}, headers, false);
             // The first bytes must be those of a PNG or a JPEG. A page or a message sent in place
             // of the image gives 0, whatever its content type says.
             co_return bytes.startsWith("\x89PNG") || bytes.startsWith("\xFF\xD8") ? 1 : 0;
         }},
        {"school-year-events",
         [](DemoIds i) -> QCoro::Task<qsizetype> {
             // Events are listed for the current school year found in SetUp.
             co_return sizeOf(co_await SchoolYearEventsRemoteDataSource().getEvents(i.year));
         }},
    };
    return table;
}

TEST_F(DemoReadsTest, EveryReadOfTheScreens_Answers2xx_AndTheAppsReadersTakeRecordsFromIt) {
    // Faults are collected instead of asserted, so one run names all the reads that fail. `stale`
    // holds known failures that no longer fail.
    QStringList problems, stale;
    for (const Read& read : reads()) {
        // Cleared before each read, so a failed answer in the log belongs to the read under way.
        s_server->clearFailures();
        // Stays empty when the read throws, which keeps that case apart from a count of zero.
        std::optional<qsizetype> count;
        QString fault;
        try {
            count = TestSupport::await(read.run(ids));
        } catch (const std::exception& e) {
            fault = QString::fromUtf8(e.what());
        }
        // The first fault found is kept: an exception first, then an empty result. An entry marked
        // mayBeEmpty skips the second test but not the first or the third.
        if (fault.isEmpty() && !read.mayBeEmpty && (!count || *count <= 0)) fault = QStringLiteral("aucun enregistrement lu");
        // A read can return records although one of its requests was refused, and the server's log
        // reveals that.
        if (fault.isEmpty() && !s_server->failures().isEmpty()) fault = s_server->failures().join(QStringLiteral(", "));
        const QString name = QString::fromUtf8(read.name);
        const QString key = QStringLiteral("lecture ") + name;
        const bool known = knownFailures().contains(key);
        // A known failure is left out here without a line, while a new one is reported with its
        // name.
        if (!fault.isEmpty() && !known) problems << QStringLiteral("%1 : %2").arg(name, fault);
        if (fault.isEmpty() && known) stale << key;
    }
    // Comparing with an empty list makes GoogleTest print the entries themselves and not just
    // their number.
    EXPECT_EQ(problems, QStringList());
    EXPECT_EQ(stale, QStringList()) << "cas connus qui passent désormais : retirez-les de la liste";
}

// --- 1. the catalogue walk ----------------------------------------------------------------------

// The keys a refusal names ("errors": {"person.first_name": [...]}) that the code calling the route
// never writes: the demo then wants a body the app cannot send (it asked for `current_password`
// where the app sends `otp_code`). A key counts as written when its name is a string literal in a
// file of a folder that calls the route (the body may be built by the page or by a model).
QStringList keysTheAppNeverWrites(const Reply& r, const QStringList& callers) {
    static QHash<QString, QString> sources;  // folder -> its code, read once
    const JsonObject* o = r.json ? r.json->if_object() : nullptr;
    const Json* errors = o ? o->if_contains("errors") : nullptr;
    // A refusal that names no keys gives nothing to check, so it raises no complaint here.
    if (!errors || !errors->is_object()) return {};
    QStringList out;
    for (const auto& entry : errors->as_object()) {
        // Keeps the last part of the path that is neither a number nor a star:
        // "students.0.first_name" gives "first_name" and "scores.*" gives "scores".
        QString key;
        for (const QString& part : QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size())).split(u'.')) {
            bool number = false;
            part.toInt(&number);
            if (!number && part != QLatin1String("*")) key = part;
        }
        // A path made of indexes alone names nothing that could be looked for.
        if (key.isEmpty()) continue;
        // The quotes belong to the search, so "name" is not taken as written merely because
        // "first_name" is.
        const QString literal = u'"' + key + u'"';
        // One calling folder that writes the key is enough. A route with no callers listed would
        // have all its keys reported.
        const bool written = std::any_of(callers.cbegin(), callers.cend(), [&](const QString& folder) {
            auto it = sources.find(folder);
            if (it == sources.end()) {
                QString code;
                // Subfolders are searched too, so a body built in a page or a model below the
                // folder is found.
                QDirIterator files(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                                   QDirIterator::Subdirectories);
                while (files.hasNext()) {
                    QFile file(files.next());
                    if (file.open(QIODevice::ReadOnly)) code += QString::fromUtf8(file.readAll());
                }
                // Kept even when the folder gave no text, so it is not searched again for the next
                // key.
                it = sources.insert(folder, code);
            }
            return it->contains(literal);
        });
        if (!written) out << key;
    }
    return out;
}

TEST(DemoContractWalk, EveryCatalogueRouteTheAppCalls_IsAnsweredForOneOfTheDemoAccounts) {
    // given the catalogue as the app's source writes it
    const Catalogue catalogue = EndpointCatalogue::read();
    // Not fatal: the routes that could be read are still walked, and the unreadable ones are
    // listed.
    EXPECT_EQ(catalogue.unreadable, QStringList()) << "entrées du catalogue illisibles";
    // Keeps the walk from passing on almost nothing if the catalogue were read badly.
    ASSERT_GT(catalogue.routes.size(), 100);
    // and the demo school, fresh, signed in to with every demo account
    QTemporaryDir dir;
    // The walk writes, deletes and signs out, so it has a server and a store of its own, apart
    // from the suites of reads and writes.
    DemoServerProcess server(QStringLiteral(VELTRA_DEMO_SERVER_BINARY), dir.path());
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    // Only the port is needed, as send() builds its own address on the local machine.
    const int port = QUrl(server.baseUrl()).port();
    std::vector<Session> sessions = signInEveryone(port);
    // Four accounts with an e-mail and one with a matricule. A missing one would make a route look
    // refused to everyone.
    ASSERT_EQ(sessions.size(), 5u) << server.output().toStdString();
    // A second, read-only look at the file the server works on, opened once the server has started
    // and the accounts have signed in.
    const DemoRecords records(dir.path() + QStringLiteral("/demo-school.sqlite"));
    ASSERT_TRUE(records.isOpen());
    // The session knows its section by uuid while record bodies refer to it by number, hence the
    // lookup.
    const qint64 section = records.idOf(QStringLiteral("degree_schools"), QString::fromStdString(sessions.front().section));
    const qint64 admin = sessions.front().userId;

    // The path with ids of the demo school; `real` is false when one had to be made up.
    const auto concrete = [&](const QString& pattern, bool* real) {
        *real = true;
        // Splitting drops the leading slash, which is put back when the parts are joined.
        QStringList segments = pattern.split(u'/', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < segments.size(); ++i) {
            if (!segments[i].startsWith(u'{')) continue;
            // Cuts the braces off: "{student}" becomes "student".
            const QString param = segments[i].mid(1, segments[i].size() - 2);
            std::optional<QString> id;
            // This parameter is not a uuid: the route wants the matricule, so a student is chosen
            // first and that field read from his record.
            if (param == QLatin1String("registrationNumber")) {
                if (const auto student = records.uuidOf(QStringLiteral("students"), section, 0))
                    id = records.field(QStringLiteral("students"), *student, QStringLiteral("matricule"));
            } else {
                // The name of the parameter and the segments before it decide where to look. The
                // first collection that holds a record gives the id.
                for (const QString& collection : EndpointCatalogue::collectionsFor(param, segments.mid(0, i)))
                    if ((id = records.uuidOf(collection, section, admin))) break;
            }
            // The made-up id has the form of a uuid but should match no record, so the request
            // still reaches the route. `real` then tells the walk that a 404 is to be expected.
            if (!id) {
                *real = false;
                id = QStringLiteral("00000000-0000-4000-8000-000000000000");
            }
            segments[i] = *id;
        }
        return u'/' + segments.join(u'/');
    };

    // One verb of one route. The pointer leads into `catalogue`, which must neither change nor go
    // away while the steps are in use.
    struct Step {
        const CatalogueRoute* route;
        QString verb;
        int phase;  // reads, then writes, then deletions, then the sign-out
    };
    std::vector<Step> steps;
    for (const CatalogueRoute& route : catalogue.routes)
        for (const QString& verb : route.verbs) {
            // GET and getBytes come first and the other verbs after them, so the reads meet the
            // demo school before any write of the walk. postBytes counts as a write although it
            // fetches a document.
            int phase = verb == QLatin1String("GET") || verb == QLatin1String("getBytes") ? 0 : 1;
            // Deletions wait until the reads and writes have used the records they remove.
            if (verb == QLatin1String("DELETE")) phase = 2;
            // Signing out comes after everything else whatever its verb, because it ends the
            // session the other steps need.
            if (route.path == QLatin1String("/auth/logout")) phase = 3;
            steps.push_back({&route, verb, phase});
        }
    // A stable sort keeps the catalogue's order within a phase, so two runs ask the same things in
    // the same order.
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.phase < b.phase; });

    QStringList problems, stale;
    int answered = 0, refusedBody = 0;
    for (const Step& step : steps) {
        QCoreApplication::processEvents();  // the server's request log is read as it comes
        bool real = true;
        // The ids are chosen just before sending, not when the steps are listed, because earlier
        // writes and deletions change which records exist.
        const QString path = concrete(step.route->path, &real);
        // getBytes becomes GET, postBytes and uploadBytes become POST, and the remaining verbs are
        // already HTTP methods.
        const QString method = step.verb == QLatin1String("getBytes")                                        ? QStringLiteral("GET")
                               : step.verb == QLatin1String("postBytes") || step.verb == QLatin1String("uploadBytes") ? QStringLiteral("POST")
                                                                                                      : step.verb;
        // Writes carry an empty object, not the app's real body. A refusal of that body still
        // proves that the route exists; bodies the app builds are tested in the third part.
        const std::string body = method == QLatin1String("GET") || method == QLatin1String("DELETE") ? std::string() : "{}";
        std::optional<Reply> seen;
        std::optional<QString> fault;
        // Keeps the most telling answer among the accounts. If they answer 403, 422 and 200 in
        // turn, `seen` moves from 403 to 422 and then to 200, where the loop stops. A 403 after
        // the 422 would not replace it.
        for (const Session& s : sessions) {
            const Reply r = send(port, method, path, &s, body);
            // A 401 is a fault only while the same session still opens /auth/me. If that session
            // has ended, the 401 is treated like another refusal and the next account is tried.
            if (r.status == 401 && stillSignedIn(port, s)) {
                fault = QStringLiteral("401 avec la session valide de %1").arg(s.role);
                break;
            }
            // A refusal of this account's rights says nothing of the route: another account's answer does.
            if (!seen || (r.status >= 200 && r.status < 300) || (seen->status == 403 && r.status != 403)) seen = r;
            // A success settles the matter, and so do a missing route and a refused method, where
            // another account is not tried.
            if ((r.status >= 200 && r.status < 300) || r.routeMissing() || r.status == 405) break;
        }
        // A 401 found above is already the fault and is not judged again.
        if (!fault && seen) {
            const Reply& r = *seen;
            // The branches go from the clearest fault to the least. A 404 is a fault for a GET
            // whose ids were all real; on a write, or with a made-up id, it is accepted unless the
            // answer names keys the app never writes. Another refusal of the empty body is counted
            // but not reported.
            if (r.status == 0) fault = QStringLiteral("aucune réponse");
            else if (r.status >= 200 && r.status < 300) fault = unreadable(r, step.verb, step.route->path);
            else if (r.routeMissing()) fault = QStringLiteral("route introuvable");
            else if (r.status == 405) fault = QStringLiteral("méthode refusée (405)");
            else if (r.status >= 500) fault = QStringLiteral("erreur du serveur (%1)").arg(r.status);
            else if (r.status == 403) fault = QStringLiteral("refusée à chaque compte de démonstration");
            else if (r.status == 404 && method == QLatin1String("GET") && real)
                fault = QStringLiteral("enregistrement introuvable alors qu'il existe : %1").arg(r.message());
            else if (const QStringList keys = keysTheAppNeverWrites(r, step.route->callers); !keys.isEmpty())
                fault = QStringLiteral("le serveur exige %1, que l'app n'envoie jamais").arg(keys.join(QStringLiteral(", ")));
            else if (r.status != 404) ++refusedBody;  // a body or a query of the walk's own, refused
            // Counts each 2xx answer, including one that was then found unreadable.
            if (r.status >= 200 && r.status < 300) ++answered;
        }
        // The catalogue's verb and its path with the placeholders, not the ids, so the key is the
        // same in each run.
        const QString key = step.verb + u' ' + step.route->path;
        const bool known = knownFailures().contains(key);
        // The catalogue's name for the entry goes into the line, so the fault can be traced back
        // to the app's source.
        if (fault && !known) problems << QStringLiteral("%1 (%2) : %3").arg(key, step.route->name, *fault);
        // A route listed as failing that now answers well must leave the list, or the test fails.
        if (!fault && known) stale << key;
        if (fault && known)
            std::printf("[connu] %s : %s (%s)\n", qPrintable(key), qPrintable(*fault), qPrintable(knownFailures().value(key)));
    }
    // Printed on success too, to show how much was covered: many refusals of the empty body mean
    // that few writes were really carried out.
    std::printf("[contrat] %d entrées appelées par l'app, %zu verbes parcourus, %d réponses 2xx, %d refus du corps vide\n",
                int(catalogue.routes.size()), steps.size(), answered, refusedBody);
    EXPECT_EQ(problems, QStringList());
    EXPECT_EQ(stale, QStringList()) << "cas connus qui passent désormais : retirez-les de la liste";
}

// --- 3. the writes whose body the app's data sources build ---------------------------------------

// The verification codes the demo prints instead of mailing them, newest last.
QString lastCodeIn(const QString& output, const QString& email) {
    // The first group is the address and the second the six digits. It is compiled once, as the
    // search may run many times inside a wait.
    static const QRegularExpression code(QStringLiteral("Code de vérification pour (\\S+) : (\\d{6})"));
    QString out;
    // The whole output is read from the start and each match replaces the one before, so the last
    // code printed for the address is returned, or an empty text if there is none.
    for (auto it = code.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Codes sent to other addresses in the same output are passed over.
        if (m.captured(1) == email) out = m.captured(2);
    }
    return out;
}

// Each test has its own server and empty directory, because these tests change passwords, register
// a school and create records. They can therefore run in any order without meeting one another's
// writes.
class DemoWritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_server = std::make_unique<DemoServerProcess>(QStringLiteral(VELTRA_DEMO_SERVER_BINARY), m_dir.path());
        ASSERT_TRUE(m_server->start()) << m_server->output().toStdString();
        ApiBaseUrlService::instance().resetForTests(m_server->baseUrl(), QStringLiteral("veltraschool.example"));
        // The stored session outlives a test, so token and section are both cleared. The sign-up
        // test depends on starting without them.
        TestSupport::await(TokenStorage::deleteToken());
        TokenStorage::setDegreeSchoolUuid(std::nullopt);
    }
    void TearDown() override {
        TestSupport::await(TokenStorage::deleteToken());
        // A failed answer left in the log fails the test even if its own checks passed. A test
        // that provokes a refusal on purpose must therefore clear the log before it ends.
        EXPECT_EQ(m_server->failures(), QStringList()) << "réponses en échec du serveur de démonstration";
    }

    // Signs in through the app's own data source, which keeps the session for the next requests.
    UserModel signIn(const QString& email, const QString& password) {
        const AuthDataModel auth = TestSupport::await(AuthRemoteDataSource().login(email, password));
        // The section is stored so that later requests work in it. For an account without a
        // primary section this line leaves the stored one untouched.
        if (auth.user.primaryDegreeSchool) TokenStorage::setDegreeSchoolUuid(text(Json(*auth.user.primaryDegreeSchool), "uuid"));
        return auth.user;
    }

    // Declared before the server, hence destroyed after it, so the files are still there while the
    // server object goes.
    QTemporaryDir m_dir;
    std::unique_ptr<DemoServerProcess> m_server;
};

TEST_F(DemoWritesTest, SignUpWithoutASession_CitiesAndRegimesRead_RegistrationTakenToTheWaitForApproval) {
    // given no session: the sign-up page reads the cities and the active regimes
    const QList<CityModel> cities = TestSupport::await(AuthRemoteDataSource().getCities());
    // front() is used on this list below, both for the title and for the address.
    ASSERT_FALSE(cities.isEmpty());
    EXPECT_FALSE(cities.front().title.isEmpty());
    const QList<RegimeModel> regimes = TestSupport::await(RegimesRemoteDataSource().getActiveRegimes());
    // The registration needs one regime, and its uuid is compared again at the end.
    ASSERT_FALSE(regimes.isEmpty());

    // when a new administrator registers with a school, as the wizard's last step sends it
    SignUpData data;
    data.name = QStringLiteral("Rose Mwika");
    // The address is used twice: to register, and to find the code meant for it in the server's
    // output.
    data.email = QStringLiteral("rose.mwika@ecole-nouvelle.test");
    data.password = QStringLiteral("Secret-2025");
    data.schoolName = QStringLiteral("École Les Palmiers");
    data.phone = QStringLiteral("+243812345678");
    // The city is named by the id taken from the list just read, so the server must recognise its
    // own record. The parts left empty are optional.
    data.address = PostalAddress{cities.front().apiRouteId(), QStringLiteral("Ngaliema"), QStringLiteral("Avenue des Palmiers"),
                                 QStringLiteral("7"), std::nullopt, std::nullopt, std::nullopt};
    data.regimeUuid = regimes.front().uuid;
    // The registration signs the new user in as well: the status is read next without another
    // login.
    const AuthDataModel auth = TestSupport::await(AuthRemoteDataSource().register_(data));

    // then the session is open, the e-mail is to be verified and the school waits for approval
    EXPECT_EQ(auth.user.email.value_or(QString()), data.email);
    // Read from the server in a separate request, so it shows what was stored and not what the
    // registration answered.
    const SchoolRegistrationStatusModel status = TestSupport::await(AuthRemoteDataSource().getRegistrationStatus());
    EXPECT_TRUE(status.isPending());
    EXPECT_FALSE(status.emailVerified);
    // Fatal, because the school is dereferenced on the next lines.
    ASSERT_TRUE(status.school);
    EXPECT_EQ(text(Json(*status.school), "name"), data.schoolName);
    // The chosen regime must have reached the school's record, not only the request.
    EXPECT_EQ(text(Json(*status.school), "regime_uuid"), data.regimeUuid.value_or(QString()));
    // and the code the registration mailed (printed by the demo) verifies the address
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !lastCodeIn(m_server->output(), data.email).isEmpty(); }));
    // The output arrives on its own time, which is why the wait above comes first; by now it holds
    // a code.
    const QString code = lastCodeIn(m_server->output(), data.email);
    ASSERT_EQ(code.size(), 6) << m_server->output().toStdString();
    const std::optional<UserModel> verified = TestSupport::await(AuthRemoteDataSource().confirmRegistrationEmail(code));
    // A refused code would already have thrown, so this catches an answer that brings no user.
    ASSERT_TRUE(verified);
    EXPECT_FALSE(verified->emailVerifiedAt.value_or(QString()).isEmpty());
    // Asked again from the server: the same flag was false before the code was confirmed.
    EXPECT_TRUE(TestSupport::await(AuthRemoteDataSource().getRegistrationStatus()).emailVerified);
}

TEST_F(DemoWritesTest, ChangePassword_WithTheMailedCode_ThenTheNewPasswordSignsIn_AndAWrongCodeIsRefused) {
    // given the teacher signed in, who asks for a code
    signIn(QStringLiteral("enseignant@ecole-demo.test"), QStringLiteral("demo-prof"));
    const JsonObject sent = TestSupport::await(AuthRemoteDataSource().sendChangePasswordCode());
    // The answer names the address the code went to, which must be that of the signed-in teacher.
    EXPECT_EQ(text(Json(sent), "email"), QStringLiteral("enseignant@ecole-demo.test"));
    const QString code = lastCodeIn(m_server->output(), QStringLiteral("enseignant@ecole-demo.test"));
    // An empty text here means that no code for this address was found in the output.
    ASSERT_EQ(code.size(), 6) << m_server->output().toStdString();

    // when a wrong code is sent, then it is refused in French and nothing changes
    const QString wrong = code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    // The wrong code is 000000 unless that happens to be the real one, in which case it is 111111.
    // It can therefore not be accepted by chance.
    try {
        TestSupport::await(AuthRemoteDataSource().changePasswordWithOtp(QStringLiteral("Nouveau-2025"),
                                                                        QStringLiteral("Nouveau-2025"), wrong));
        // Reached only if nothing was thrown. ADD_FAILURE records the failure without throwing, so
        // the handler below does not hide it.
        ADD_FAILURE() << "un code faux a été accepté";
    } catch (const ApiException& e) {
        // The refusal must be one of validation; another status would mean that the request failed
        // for some other reason.
        EXPECT_EQ(e.statusCode(), 422);
        EXPECT_TRUE(e.message().contains(QLatin1String("code"), Qt::CaseInsensitive)) << e.message().toStdString();
    }
    // The refusal was wanted, so it is removed from the log before TearDown looks at it.
    m_server->clearFailures();
    // when the code mailed is sent with the new password as the app sends it
    TestSupport::await(AuthRemoteDataSource().changePasswordWithOtp(QStringLiteral("Nouveau-2025"),
                                                                    QStringLiteral("Nouveau-2025"), code));
    // then the session stays, the new password signs in and the old one no longer does
    EXPECT_FALSE(TestSupport::await(AuthRemoteDataSource().getCurrentUser()).email.value_or(QString()).isEmpty());
    // A new sign-in, which replaces the session kept so far.
    EXPECT_NO_THROW(signIn(QStringLiteral("enseignant@ecole-demo.test"), QStringLiteral("Nouveau-2025")));
    // The old password must be refused. The helper throws before it stores anything of its own.
    EXPECT_THROW(signIn(QStringLiteral("enseignant@ecole-demo.test"), QStringLiteral("demo-prof")), ApiException);
    // The refused sign-in is in the server's log too, and TearDown would count it.
    m_server->clearFailures();
}

TEST_F(DemoWritesTest, AnEventLimitedToOneSection_KeepsThatLimit_WhenReadBackAndAfterAnUpdate) {
    // given the platform administrator, who manages the calendar, and a section of the demo school
    const UserModel admin = signIn(QStringLiteral("admin@ecole-demo.test"), QStringLiteral("demo-admin"));
    // The administrator signs in first only to learn the uuid of a section.
    ASSERT_TRUE(admin.primaryDegreeSchool);
    const QString section = text(Json(*admin.primaryDegreeSchool), "uuid");
    ASSERT_FALSE(section.isEmpty());
    // From here on the requests are made by the account that manages the calendar.
    signIn(QStringLiteral("superadmin@ecole-demo.test"), QStringLiteral("demo-super"));
    const SchoolYearModel year = TestSupport::await(CurrentSchoolYearRemoteDataSource().getCurrentSchoolYear());
    const QString yearId = year.uuid.value_or(QString());
    const SchoolYearEventsRemoteDataSource events;
    // Midnight three days from now, so the event lies ahead on whatever day the test runs.
    const QDateTime day(QDate::currentDate().addDays(3), QTime(0, 0));

    // when an event is created for one section, then it applies to that section only
    const SchoolYearEventModel created = TestSupport::await(events.createEvent(
        QStringLiteral("Sortie pédagogique"), QString(), day, day, yearId, QStringList{section}));
    ASSERT_EQ(created.degreeSchools.size(), 1);
    // The count alone would also pass with a wrong section, so the uuid is compared as well.
    EXPECT_EQ(created.degreeSchools.front().uuid.value_or(QString()), section);
    EXPECT_FALSE(created.appliesToAllSections);
    // Falls back on the numeric id when the event came without a uuid; the search in the list
    // below uses the same rule, so both sides compare alike.
    const QString id = created.uuid.value_or(QString::number(created.id));

    // when it is saved again with the same section ("Mettre à jour"), then the limit stays
    const SchoolYearEventModel updated = TestSupport::await(events.updateEvent(
        id, QStringLiteral("Sortie pédagogique au musée"), QStringLiteral("Départ à 8 h"), day, day.addDays(1), {section}));
    // The section is sent again with the update, and it must not be lost or doubled.
    ASSERT_EQ(updated.degreeSchools.size(), 1);
    EXPECT_FALSE(updated.appliesToAllSections);
    // The list is read anew, because the answer to an update could repeat what was sent without
    // having stored it.
    const QList<SchoolYearEventModel> listed = TestSupport::await(events.getEvents(yearId));
    const auto it = std::find_if(listed.cbegin(), listed.cend(), [&](const SchoolYearEventModel& e) {
        return e.uuid.value_or(QString::number(e.id)) == id;
    });
    // Fatal, since the iterator is dereferenced next.
    ASSERT_NE(it, listed.cend());
    ASSERT_EQ(it->degreeSchools.size(), 1);
    EXPECT_EQ(it->degreeSchools.front().uuid.value_or(QString()), section);
    // The new title shows that the listed event is the updated one and not its first state.
    EXPECT_EQ(it->title, QStringLiteral("Sortie pédagogique au musée"));

    // when its sections are cleared, then it applies to every section
    const SchoolYearEventModel everyone = TestSupport::await(
        events.updateEvent(id, QStringLiteral("Sortie pédagogique au musée"), QString(), day, day, {}));
    // An empty list of sections means that there is no limit, and the flag must agree with it.
    EXPECT_TRUE(everyone.degreeSchools.isEmpty());
    EXPECT_TRUE(everyone.appliesToAllSections);
}

TEST_F(DemoWritesTest, AnExamCreatedAsTheFormSendsIt_IsAccepted_AndTheStudentsGradesStillRead) {
    // given the administrator, a term of the section's degree and a student of the section
    const UserModel admin = signIn(QStringLiteral("admin@ecole-demo.test"), QStringLiteral("demo-admin"));
    ASSERT_TRUE(admin.primaryDegreeSchool);
    // Wrapped as a Json value so that both the nested degree and the uuid can be read with text().
    const Json section(*admin.primaryDegreeSchool);
    // The terms and the exam both hang on this degree, so the exam is created where its term
    // belongs.
    const QString degree = text(section.at("degree"), "uuid");
    const QList<TermModel> terms = TestSupport::await(TermsRemoteDataSource().getTermsByDegree(degree));
    ASSERT_FALSE(terms.isEmpty());
    const StudentsResponseModel students =
        TestSupport::await(StudentsRemoteDataSource().getStudents(text(section, "uuid"), QStringLiteral("registrations")));
    // One student is enough, as the exam is made for a term of the whole degree and not for a
    // student.
    ASSERT_FALSE(students.data.isEmpty());

    // when an exam is created with the body the exam form sends (a title and an abbreviation)
    ExamDraft draft;
    draft.title = QStringLiteral("Examen de rattrapage");
    draft.abbreviation = QStringLiteral("RAT");
    // The exam begins and ends on the term's last day, which keeps it within the term it is
    // attached to.
    draft.startDate = terms.front().endDate;
    draft.endDate = terms.front().endDate;
    draft.degreeId = degree;
    draft.termId = terms.front().uuid;
    // A refusal of the form's body would throw here and fail the test with the server's message.
    const ExamModel exam = TestSupport::await(ExamsRemoteDataSource().createExam(draft));

    // then it is kept as sent, and the student's grades, which list every exam of the term, still read
    EXPECT_EQ(exam.title.value_or(QString()), *draft.title);
    // Reading the grades after the creation shows that the app can still take an answer in which a
    // new exam has no scores yet.
    const JsonObject grades =
        TestSupport::await(StudentsRemoteDataSource().getStudentEvaluations(students.data.front().uuid.value_or(QString())));
    // The title is searched in the whole answer written out as text, so the check does not depend
    // on where the exam is nested. The title has no accents, so escaping could not hide it.
    EXPECT_TRUE(JsonText::toString(Json(grades)).contains(*draft.title));
}

TEST_F(DemoWritesTest, AnAgentCreatedWithThePersonTheFormSends_IsAccepted) {
    // given the administrator in a section, and an agent as the agent form sends it
    const UserModel admin = signIn(QStringLiteral("admin@ecole-demo.test"), QStringLiteral("demo-admin"));
    // Fatal, because the section read from it is where the agent is created.
    ASSERT_TRUE(admin.primaryDegreeSchool);
    // Leaves out the middle name, the e-mail and the login account, so this is the short form of
    // the request: a phone number is the only contact.
    CreateUserWithPersonRequest request;
    request.degreeSchoolId = text(Json(*admin.primaryDegreeSchool), "uuid");
    request.lastName = QStringLiteral("Nsimba");
    request.firstName = QStringLiteral("Déborah");
    request.gender = QStringLiteral("female");
    request.roleNames = {QStringLiteral("teacher")};
    request.phone = QStringLiteral("+243815550199");
    // when it is sent, then the demo takes it
    expectAccepted(QStringLiteral("écriture POST /user-degree-assignments/create-with-person"), [&] {
        TestSupport::await(AuthRemoteDataSource().createUserWithPersonForDegreeSchool(request));
    });
    // expectAccepted() has already reported a refusal. Without this line a tolerated known failure
    // would still fail the test in TearDown.
    m_server->clearFailures();
}

}  // namespace
