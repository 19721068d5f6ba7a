// The offline students list on a large school: keeping 10,000 students as a list screen does
// (one transaction), and reading one filtered page of 50 of them without network.
#include "core/local/app_sqlite.h"
#include "core/local/local_entity_store.h"
#include "core/local/sync/sync_mode_service.h"
#include "core/utils/json.h"
#include "core/utils/preferences.h"
#include "features/students/data/datasources/students_local_first_datasource.h"

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <random>

namespace {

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
QString yearUuid(int n) { return QStringLiteral("y0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')); }

// A student as the server sends it with the list's relations (about 1.2 KB of JSON).
JsonObject student(int n, std::mt19937_64& rng) {
    const int classRoom = n % 40;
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

void BM_UpsertCachedStudents(benchmark::State& state) {
    QTemporaryDir dir;
    AppSqlite::setPathForTests(dir.filePath(QStringLiteral("veltra_local.db")));
    QCoro::waitFor(AppSqlite::initSqlite());
    const QList<JsonObject> students = school();
    for (auto _ : state) storeAll(students);  // the second pass replaces every row, as a refresh does
    state.SetItemsProcessed(state.iterations() * kStudents);
    QCoro::waitFor(AppSqlite::closeForTests());
}
BENCHMARK(BM_UpsertCachedStudents)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FilteredPageOf50(benchmark::State& state) {
    QTemporaryDir dir;
    AppSqlite::setPathForTests(dir.filePath(QStringLiteral("veltra_local.db")));
    QCoro::waitFor(AppSqlite::initSqlite());
    storeAll(school());
    Preferences::instance().setFilePath(dir.filePath(QStringLiteral("preferences.ini")));
    QCoro::waitFor(SyncModeService::instance().setMode(SyncMode::offlineOnly));
    const StudentsLocalFirstDataSource dataSource;
    LocalFirstStudentsQuery query;
    query.degreeSchoolId = kDegreeSchool;
    query.schoolYearId = yearUuid(1);
    query.levelId = 2;
    query.perPage = 50;
    query.page = 2;
    int rows = 0;
    for (auto _ : state) {
        const StudentsResponseModel page = QCoro::waitFor(dataSource.getStudents(query));
        rows = int(page.data.size());
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
    QCoro::waitFor(AppSqlite::closeForTests());
}
BENCHMARK(BM_FilteredPageOf50)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
