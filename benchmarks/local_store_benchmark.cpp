// The offline students list on a large school: keeping 10,000 students as a list screen does
// (one transaction), and reading one filtered page of 50 of them without network. Each is timed
// against an anchor written on the raw sqlite3 API over the same rows and the same JSON text.
#include "paired_measure.h"

#include "core/local/app_sqlite.h"
#include "core/local/local_entity_store.h"
#include "core/local/sync/sync_mode_service.h"
#include "core/utils/json.h"
#include "core/utils/preferences.h"
#include "features/students/data/datasources/students_local_first_datasource.h"

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <boost/json.hpp>

#include <sqlite3.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Writes and reads the same generated students through two SQLite files in a temporary directory:
// one behind LocalEntityStore and StudentsLocalFirstDataSource, the other behind RawStore. main
// builds the rows, their keys and their texts once, opens both files, and times the writes first,
// because the page read afterwards works on the rows those writes left behind. Before the read it
// switches the app to offline mode. The row and total counts of both sides are kept from the last
// run and decide the exit code.
constexpr int kStudents = 10'000;
const QString kDegreeSchool = QStringLiteral("a0c1d2e3-f4a5-4b6c-8d7e-9f0a1b2c3d4e");

QString uuid(std::mt19937_64& rng) {
    static constexpr char kHex[] = "0123456789abcdef";
    QString out;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) out += u'-';
        out += QLatin1Char(kHex[rng() % 16]);
    }
    return out;
}

QString classUuid(int n) { return QStringLiteral("c0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')); }
// Depends on n alone, so main can call yearUuid(1) again and get the very text student() wrote
// into the rows it wants to find.
QString yearUuid(int n) { return QStringLiteral("y0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')); }

// A student as the server sends it with the list's relations (about 1.2 KB of JSON).
JsonObject student(int n, std::mt19937_64& rng) {
    // The class settles the level (classRoom % 5) and the option (classRoom % 4), while the year
    // comes from n % 3. Student 7 is thus in class 7, level 2, option 3, year 1, and matches the
    // filter main uses.
    const int classRoom = n % 40;
    // One arg() call fills all eight places in a single pass, repeating a value wherever its
    // number stands. Places without quotes, such as level_id, become JSON integers, which
    // rawMatches relies on; school_year_id is quoted and stays text.
    const QString text =
        QStringLiteral(
            R"({"id":%1,"uuid":"%2","user_id":null,)"
            R"("person":{"id":%1,"last_name":"Nom%1","middle_name":"Postnom","first_name":"Prenom%1","gender":"%3","full_name":"Nom%1 Postnom Prenom%1"},)"
            R"("birth":{"id":%1,"date":"2012-05-17","place":"Kinshasa"},"student_id":{"id":%1,"registration_number":"MAT-%1"},)"
            R"("address":{"id":%1,"commune":"Lemba","avenue":"Avenue de l'Université","number":"12","city_id":1,"province_id":1,"country_id":1,"lat":-4.4,"long":15.3,"altitude":null},)"
            R"("registrations":[{"id":%1,"school_year_id":"%4","student_id":%1,"class_room_id":%5,"status":"active",)"
            R"("school_year":{"id":3,"uuid":"%4","title":"2025-2026"},)"
            R"("class_room":{"id":%5,"uuid":"%6","code":"C%5","title":"Classe %5","level_id":%7,"option_id":%8,)"
            R"("level":{"id":%7,"title":"Niveau %7"},"option":{"id":%8,"title":"Option %8"}}}],)"
            R"("nationality":"Congolaise","father_name":"Père %1","mother_name":"Mère %1","contact_phone":"+243810000000"})")
            .arg(QString::number(n), uuid(rng), n % 2 ? QStringLiteral("male") : QStringLiteral("female"),
                 yearUuid(n % 3), QString::number(classRoom), classUuid(classRoom), QString::number(classRoom % 5),
                 QString::number(classRoom % 4));
    return JsonText::parse(text)->as_object();
}

QList<JsonObject> school() {
    std::mt19937_64 rng(7);
    QList<JsonObject> out;
    out.reserve(kStudents);
    for (int n = 1; n <= kStudents; ++n) out.append(student(n, rng));
    return out;
}

QString keyOf(const JsonObject& json) { return StudentsLocalFirstDataSource::studentUuid(json); }

void storeAll(const QList<JsonObject>& students) {
    QCoro::waitFor(LocalEntityStore::upsertMany(students, kDegreeSchool, &keyOf));
}

// The anchor: the same table and index written with the raw sqlite3 API, WAL and the same
// synchronous level as the app's file.
class RawStore {
public:
    // Expects a new file, since CREATE TABLE fails on an existing table. The table comes before
    // the prepared statements, which can't be compiled against a missing one; preparing them here
    // keeps that cost out of the timed runs.
    explicit RawStore(const QString& path) {
        check(sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr));
        exec(
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
            "CREATE TABLE local_entities (entity_type TEXT NOT NULL, uuid TEXT NOT NULL, json TEXT NOT NULL, "
            "sync_status TEXT NOT NULL DEFAULT 'synced', updated_at_local INTEGER NOT NULL, "
            "updated_at_server INTEGER, scope_key TEXT, PRIMARY KEY (entity_type, uuid));"
            "CREATE INDEX idx_scope ON local_entities(entity_type, scope_key, updated_at_local);");
        check(sqlite3_prepare_v2(m_db,
                                 "INSERT OR REPLACE INTO local_entities (entity_type, uuid, json, sync_status, "
                                 "updated_at_local, updated_at_server, scope_key) VALUES (?, ?, ?, ?, ?, ?, ?)",
                                 -1, &m_upsert, nullptr));
        // Rows of one upsertAll share a timestamp, so rowid decides among them: the student
        // written last comes first. The index ends in the rowid implicitly, so walking it
        // backwards gives this order without a sort.
        check(sqlite3_prepare_v2(m_db,
                                 "SELECT json FROM local_entities WHERE entity_type = ? AND scope_key = ? "
                                 "ORDER BY updated_at_local DESC, rowid DESC",
                                 -1, &m_select, nullptr));
    }
    // Statements go before the connection, because sqlite3_close refuses while one is still open.
    ~RawStore() {
        sqlite3_finalize(m_upsert);
        sqlite3_finalize(m_select);
        sqlite3_close(m_db);
    }

    void upsertAll(const std::vector<std::string>& keys, const std::vector<std::string>& texts,
                   const std::string& scope) {
        exec("BEGIN IMMEDIATE");
        // Bindings survive sqlite3_reset, so the columns shared by all rows are bound once and
        // only 2 and 3 change in the loop.
        sqlite3_bind_text(m_upsert, 1, "student", -1, SQLITE_STATIC);
        sqlite3_bind_text(m_upsert, 4, "synced", -1, SQLITE_STATIC);
        sqlite3_bind_int64(m_upsert, 5, LocalEntityStore::nowMs());
        sqlite3_bind_null(m_upsert, 6);
        sqlite3_bind_text(m_upsert, 7, scope.data(), int(scope.size()), SQLITE_STATIC);
        for (size_t i = 0; i < keys.size(); ++i) {
            // SQLITE_STATIC makes SQLite use the caller's buffers without a copy; keys and texts
            // must stay unchanged until the step is done. Both lists are read at the same index,
            // so they need equal length.
            sqlite3_bind_text(m_upsert, 2, keys[i].data(), int(keys[i].size()), SQLITE_STATIC);
            sqlite3_bind_text(m_upsert, 3, texts[i].data(), int(texts[i].size()), SQLITE_STATIC);
            if (sqlite3_step(m_upsert) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(m_db));
            // A stepped statement accepts no new bindings until it is reset.
            sqlite3_reset(m_upsert);
        }
        exec("COMMIT");
    }

    // Rows of the scope newest first, each parsed in a reused buffer; `keep` filters, and the
    // page [offset, offset + limit) is copied out. Gives the number that passed the filter.
    template <class Keep>
    int page(const std::string& scope, Keep&& keep, int offset, int limit, std::vector<Json>& out) {
        std::vector<unsigned char> scratch(64 * 1024);
        sqlite3_bind_text(m_select, 1, "student", -1, SQLITE_STATIC);
        sqlite3_bind_text(m_select, 2, scope.data(), int(scope.size()), SQLITE_STATIC);
        int total = 0;
        // Goes through the whole scope even once the page is full, because the total needs every
        // match.
        while (sqlite3_step(m_select) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_select, 0));
            const auto size = size_t(sqlite3_column_bytes(m_select, 0));
            // A new arena per row starts again at the front of scratch and turns to the heap only
            // if a row needs more. It is declared before value so that it outlives it.
            boost::json::monotonic_resource arena(scratch.data(), scratch.size());
            boost::system::error_code ec;
            const Json value = boost::json::parse(boost::json::string_view(text, size), ec, &arena);
            if (ec || !value.is_object() || !keep(value.get_object())) continue;
            const int index = total++;
            // Copied to default storage, since the arena's memory ends with this round of the
            // loop.
            if (index >= offset && index < offset + limit) out.emplace_back(value, boost::json::storage_ptr());
        }
        sqlite3_reset(m_select);
        return total;
    }

private:
    // For calls that report success as SQLITE_OK, not for sqlite3_step. m_db is still null if
    // opening could not create a handle, hence the fixed text.
    void check(int rc) {
        if (rc != SQLITE_OK) throw std::runtime_error(m_db ? sqlite3_errmsg(m_db) : "sqlite3");
    }
    void exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string text = message ? message : "sqlite3";
            sqlite3_free(message);
            throw std::runtime_error(text);
        }
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_select = nullptr;
};

// The anchor's filter, written for the generated rows: a registration of that school year in a
// class of that level.
bool rawMatches(const JsonObject& student, const std::string& year, std::int64_t level) {
    const Json* regs = student.if_contains("registrations");
    if (!regs || !regs->is_array()) return false;
    // Year and level have to match in one and the same registration.
    for (const Json& item : regs->get_array()) {
        const JsonObject* reg = item.if_object();
        if (!reg) continue;
        const Json* y = reg->if_contains("school_year_id");
        if (!y || !y->is_string() || y->get_string() != year) continue;
        const Json* room = reg->if_contains("class_room");
        const Json* l = room && room->is_object() ? room->get_object().if_contains("level_id") : nullptr;
        if (l && l->is_int64() && l->get_int64() == level) return true;
    }
    return false;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Declared before raw, so the anchor's file is closed before the directory is deleted.
    QTemporaryDir dir;
    const int reps = PairedMeasure::repetitions(argc, argv, 11);

    // The same rows for both sides; the anchor is handed the JSON text the app's writer makes.
    const QList<JsonObject> students = school();
    std::vector<std::string> keys;
    std::vector<std::string> texts;
    for (const JsonObject& s : students) {
        keys.push_back(keyOf(s).toStdString());
        texts.push_back(JsonText::serialize(s));
    }
    const std::string scope = kDegreeSchool.toStdString();

    AppSqlite::setPathForTests(dir.filePath(QStringLiteral("veltra_local.db")));
    QCoro::waitFor(AppSqlite::initSqlite());
    RawStore raw(dir.filePath(QStringLiteral("anchor.db")));

    // After the warm-up every run replaces all rows, as a refresh does.
    PairedMeasure::compare(
        "upsert_10000_cached_students", "raw sqlite3 prepared upsert, WAL, one transaction", reps, 1.3,
        [&] { storeAll(students); }, [&] { raw.upsertAll(keys, texts, scope); });

    Preferences::instance().setFilePath(dir.filePath(QStringLiteral("preferences.ini")));
    QCoro::waitFor(SyncModeService::instance().setMode(SyncMode::offlineOnly));
    const StudentsLocalFirstDataSource dataSource;
    LocalFirstStudentsQuery query;
    query.degreeSchoolId = kDegreeSchool;
    // Year 1 means n % 3 == 1 and level 2 means n % 5 == 2, so students 7, 22, 37 and so on match:
    // 667 of 10,000. Page 2 holds matches 50 to 99 counted from 0.
    query.schoolYearId = yearUuid(1);
    query.levelId = 2;
    query.perPage = 50;
    query.page = 2;
    const std::string year = yearUuid(1).toStdString();
    int projectRows = 0;
    int projectTotal = 0;
    int anchorRows = 0;
    int anchorTotal = 0;
    PairedMeasure::compare(
        "filtered_page_of_50_of_10000", "raw sqlite3 with an index on (entity_type, scope_key, updated_at_local)", reps,
        1.2,
        [&] {
            const StudentsResponseModel page = QCoro::waitFor(dataSource.getStudents(query));
            projectRows = int(page.data.size());
            // -1 can't equal the anchor's total, so an answer without meta makes the program
            // return 1.
            projectTotal = page.meta ? page.meta->total : -1;
        },
        [&] {
            std::vector<Json> rows;
            // Level 2, offset 50 and limit 50 repeat the query above by hand; a change to one
            // needs the other.
            anchorTotal = raw.page(
                scope, [&](const JsonObject& s) { return rawMatches(s, year, 2); }, 50, 50, rows);
            anchorRows = int(rows.size());
        });
    std::printf("page rows: project %d of %d, anchor %d of %d\n", projectRows, projectTotal, anchorRows, anchorTotal);
    QCoro::waitFor(AppSqlite::closeForTests());
    // Both sides must have read the same page for the figure to mean anything.
    return projectRows == anchorRows && projectTotal == anchorTotal ? 0 : 1;
}
