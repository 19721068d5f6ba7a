// The matricule check of a student creation (one per imported row) against schools of 500 and
// 5,000 kept students: through the matricule index, and, as the anchor, by reading every kept
// student of the school as the check did before. The per-check cost through the index must not
// grow with the school.
#include "core/local/app_sqlite.h"
#include "core/local/local_database.h"
#include "core/local/local_entity_store.h"
#include "core/local/sqlite_connection.h"
#include "core/utils/json.h"
#include "features/students/data/datasources/students_local_first_datasource.h"
#include "features/students/data/student_matricule.h"

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Every kept student is stored under this scope key, and both checks and the plan query search
// under it, so a change here moves the writes and the reads together.
const QString kDegreeSchool = QStringLiteral("a0c1d2e3-f4a5-4b6c-8d7e-9f0a1b2c3d4e");
constexpr int kChecks = 2000;

// The first arg fills every %1 and the second the zero-padded %2: n = 42 gives id 42, MAT-42 and a
// uuid ending in 000000000042. A given n thus has the same uuid on each call.
JsonObject student(int n) {
    const QString text = QStringLiteral(
        R"({"id":%1,"uuid":"00000000-0000-4000-8000-%2","person":{"last_name":"Nom%1","first_name":"Prenom%1","gender":"male"},)"
        R"("birth":{"date":"2012-05-17","place":"Kinshasa"},"student_id":{"id":%1,"registration_number":"MAT-%1"},)"
        R"("registrations":[{"id":%1,"school_year_id":"5f1d2c3b-0a9e-4d8c-b7a6-123456789abc","class_room_id":3,)"
        R"("class_room":{"id":3,"title":"6e A","level_id":1,"option_id":2}}]})")
                             .arg(n)
                             .arg(n, 12, 10, QLatin1Char('0'));
    return JsonText::parse(text)->as_object();
}

QString keyOf(const JsonObject& json) { return StudentsLocalFirstDataSource::studentUuid(json); }

// Checks of new numbers (none taken): the common case of an import.
double indexedMicros(int checks) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < checks; ++i) {
        // Kept numbers all start with MAT-, so NEW-0, NEW-1 and so on are never taken, and a match
        // further down means the lookup or the normalizing is broken.
        const QString number = QStringLiteral("NEW-%1").arg(i);
        const QString normal = StudentMatricule::normalize(number);
        const QList<JsonObject> rows = QCoro::waitFor(LocalEntityStore::findStudentsByMatricule(number, kDegreeSchool));
        // The rows found are compared again by normalized number, so that this step counts in the
        // time too; a match stops the program rather than giving a figure for the wrong case.
        for (const JsonObject& row : rows)
            if (StudentMatricule::fromStudentJson(row) == normal) std::abort();
    }
    // Nanoseconds to microseconds, then the mean: 50 ms for 2,000 checks gives 50,000,000 / 1000 /
    // 2000 = 25 us.
    return double(timer.nsecsElapsed()) / 1000.0 / checks;
}

double scanMicros(int checks) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < checks; ++i) {
        const QString normal = StudentMatricule::normalize(QStringLiteral("NEW-%1").arg(i));
        const std::function<bool(const JsonObject&)> same = [normal](const JsonObject& json) {
            return StudentMatricule::fromStudentJson(json) == normal;
        };
        // A page of one row would let the read end at the first match; since no kept number
        // matches, the whole school is read each time. The result is dropped, only the time
        // matters.
        QCoro::waitFor(LocalEntityStore::pageByScope(LocalEntityStore::kStudent, kDegreeSchool, same, 0, 1));
    }
    return double(timer.nsecsElapsed()) / 1000.0 / checks;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The path must be set before initSqlite, so that the database is created in the temporary
    // directory and goes with it.
    AppSqlite::setPathForTests(dir.filePath(QStringLiteral("veltra_local.db")));
    QCoro::waitFor(AppSqlite::initSqlite());
    QList<JsonObject> kept;
    std::printf("%-10s %18s %18s %10s\n", "kept", "index us/check", "scan us/check", "ratio");
    for (int size : {500, 5000}) {
        while (kept.size() < size) kept.append(student(int(kept.size()) + 1));
        // The list is cumulative: the second round writes all 5,000, the first 500 again under
        // their old uuids. The write stays outside both timings.
        QCoro::waitFor(LocalEntityStore::upsertMany(kept, kDegreeSchool, &keyOf));
        indexedMicros(50);  // warm-up
        const double indexed = indexedMicros(kChecks);
        // A scan costs more as the school grows, so fewer are run: 400 over 500 students, 100 over
        // 5,000. Each mean is divided by its own count, so the figures still compare.
        const double scanned = scanMicros(size >= 5000 ? 100 : 400);
        std::printf("%-10d %18.1f %18.1f %9.0fx\n", size, indexed, scanned, scanned / indexed);
    }
    // The plan of the check, to show which index answers it.
    LocalDatabase* db = QCoro::waitFor(AppSqlite::open());
    // SQLite uses an index on an expression only when the query spells that same expression. This
    // text is a literal of its own: a change to the SQL of the lookup does not reach it, and the
    // plan would then describe another query.
    const SqlRows plan = QCoro::waitFor(db->run<SqlRows>([](SqliteConnection& c) {
        return c.query(QStringLiteral(
                           "EXPLAIN QUERY PLAN SELECT json FROM local_entities WHERE entity_type = 'student' AND "
                           "upper(trim(CASE WHEN json_valid(json) THEN json_extract(json, '$.student_id.registration_number') "
                           "END)) = upper(trim(?)) AND scope_key = ?"),
                       {QStringLiteral("NEW-1"), kDegreeSchool});
    }));
    // The last column of EXPLAIN QUERY PLAN is the readable detail; a value that is not text is
    // passed over.
    for (const auto& row : plan.rows)
        if (const auto* detail = std::get_if<QString>(&row.back())) std::printf("plan: %s\n", qPrintable(*detail));
    return 0;
}
