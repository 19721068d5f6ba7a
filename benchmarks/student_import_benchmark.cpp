// The student import of a 2,000-row workbook into schools that already keep 500 and 5,000 students
// locally, against the fake back end answering at once. Reported per store size: the parse time,
// the whole import, the requests per row and the local matricule check per row. The anchors are
// measured in the same run: the parser against one plain pass of an XML reader over the same
// sheet (unzip included), and the import into the 5,000-student school against the 500-student
// one — the cost per row must not grow with the store. Then a 10,000-row file into an empty school,
// which must take at most 120 s, against the same requests sent one at a time.
#include "paired_measure.h"

#include "support/fake_api_server.h"

#include "core/local/app_sqlite.h"
#include "core/local/local_entity_store.h"
#include "core/local/sync/sync_mode_service.h"
#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/utils/preferences.h"
#include "core/utils/secret_store.h"
#include "core/utils/simple_xlsx_writer.h"
#include "features/students/data/datasources/students_local_first_datasource.h"
#include "features/students/data/student_matricule.h"
#include "features/students/import/student_import_column.h"
#include "features/students/import/student_import_parser.h"
#include "features/students/import/student_import_service.h"

#include <qcoro/qcorotask.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <atomic>
#include <cstdio>

namespace {

constexpr int kRows = 2000;
const QString kYear = QStringLiteral("5f1d2c3b-0a9e-4d8c-b7a6-123456789abc");

// Each store size gets a school of its own: 500 gives a uuid ending in 000000000500. Kept students
// and imports that use the same number therefore meet in the same scope, and 0 names a school that
// nothing is stored for.
QString sectionUuid(int kept) {
    return QStringLiteral("dddddddd-dddd-4ddd-8ddd-%1").arg(kept, 12, 10, QLatin1Char('0'));
}

// QString::arg replaces every occurrence of a marker, so one n fills the id, the names and the
// number. With n = 7 and prefix K500 the registration number is K500-7 and the uuid ends in
// 000000000007.
JsonObject keptStudent(int n, const QString& prefix) {
    const QString text =
        QStringLiteral(
            R"({"id":%1,"uuid":"00000000-0000-4000-8000-%2","person":{"last_name":"Nom%1","first_name":"Prenom%1","gender":"male"},)"
            R"("birth":{"date":"2012-05-17","place":"Kinshasa"},"student_id":{"id":%1,"registration_number":"%3-%1"}})")
            .arg(n)
            .arg(n, 12, 10, QLatin1Char('0'))
            .arg(prefix);
    return JsonText::parse(text)->as_object();
}

QString keyOf(const JsonObject& json) { return StudentsLocalFirstDataSource::studentUuid(json); }

// 2,000 students of class 6A under the 24 template headers, every optional column filled.
QByteArray workbook(const QString& prefix, int count = kRows) {
    QList<XlsxRow> rows;
    XlsxRow header;
    // Header and data rows both walk studentImportColumns() in the same order, which keeps each
    // value under its own header when columns are added or moved.
    for (const StudentImportColumn& column : studentImportColumns()) header.append({column.header, column.required});
    rows.append(header);
    for (int n = 1; n <= count; ++n) {
        XlsxRow row;
        for (const StudentImportColumn& column : studentImportColumns()) {
            QString value;
            // Must equal the code of the room built in importInto, the only class the import is
            // given.
            if (column.key == QLatin1String("code_classe"))
                value = QStringLiteral("6A");
            else if (column.key == QLatin1String("registration_number"))
                value = prefix + QStringLiteral("-%1").arg(n);
            else if (column.key == QLatin1String("birth_date"))
                value = QStringLiteral("%1/03/2011").arg(1 + n % 28);
            else if (column.key == QLatin1String("gender"))
                value = n % 2 ? QStringLiteral("M") : QStringLiteral("F");
            else
                value = column.header.toLower() + QString::number(n);
            // The fallback value is the lower-cased header followed by the row number, so the text
            // differs from row to row.
            row.append({value, false});
        }
        rows.append(row);
    }
    return SimpleXlsxWriter::build(rows);
}

// The least any reader does: unzip the sheet and walk its XML tokens once.
qint64 anchorPass(const QByteArray& bytes) {
    // QBuffer needs a non-const array, so the pass works on a copy. The copy is made inside the
    // timed call and counts toward the anchor.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdUnzip);
    zip.setCurrentFile(QStringLiteral("xl/worksheets/sheet1.xml"));
    QuaZipFile file(&zip);
    file.open(QIODevice::ReadOnly);
    const QByteArray sheet = file.readAll();
    QXmlStreamReader xml(sheet);
    qint64 tokens = 0;
    // atEnd() also turns true after a parse error, so a broken sheet ends the loop too.
    while (!xml.atEnd()) {
        xml.readNext();
        ++tokens;
    }
    return tokens;
}

struct ImportRun {
    double totalSeconds = 0;
    double requestsPerRow = 0;
    int successes = 0;
};

// Imports count fresh rows into the school that belongs to kept. That school must already be
// filled by the caller, and count must be above zero because it divides the number of requests.
ImportRun importInto(FakeApiServer& server, int kept, const QString& prefix, int count = kRows) {
    DegreeSchoolModel section;
    section.uuid = sectionUuid(kept);
    section.title = QStringLiteral("Secondaire");
    ClassRoomModel room;
    room.id = 3;
    room.uuid = QStringLiteral("cccccccc-cccc-4ccc-8ccc-cccccccccccc");
    room.code = QStringLiteral("6A");
    room.title = QStringLiteral("6e A");
    room.degreeSchoolRef = section.uuid;
    SchoolYearModel year;
    year.id = 9;
    year.uuid = kYear;
    year.title = QStringLiteral("2025-2026");
    // Built before the timer starts, so writing the workbook is not charged to the import.
    const QByteArray bytes = workbook(prefix, count);

    // Clears what earlier runs recorded, so the number read after the import covers this import
    // alone.
    server.clearRequests();
    const StudentImportService service;
    QElapsedTimer timer;
    timer.start();
    const StudentImportResult result = QCoro::waitFor(
        service.importFromFile(bytes, {room}, section, *section.uuid, QStringLiteral("eleves.xlsx"), {}, year, kYear));
    ImportRun run;
    run.totalSeconds = double(timer.nsecsElapsed()) / 1e9;
    // 4,000 requests for 2,000 rows would give 2.00, one lookup and one creation per row.
    run.requestsPerRow = double(server.requests().size()) / count;
    run.successes = result.successCount;
    return run;
}

// The local part of the matricule check (the index), per new number.
double matriculeCheckMicros(int kept) {
    const QString scope = sectionUuid(kept);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRows; ++i) {
        // No kept or imported number starts with NEW, so every lookup is a miss, as for a really
        // new student. The loop below compares normalized numbers and aborts on a match, since the
        // figure would then time something else.
        const QString number = QStringLiteral("NEW-%1").arg(i);
        const QString normal = StudentMatricule::normalize(number);
        const QList<JsonObject> rows = QCoro::waitFor(LocalEntityStore::findStudentsByMatricule(number, scope));
        for (const JsonObject& row : rows)
            if (StudentMatricule::fromStudentJson(row) == normal) std::abort();
    }
    // Nanoseconds become microseconds, then the average per number: 400 ms for the 2,000 lookups
    // gives 200 us each.
    return double(timer.nsecsElapsed()) / 1000.0 / kRows;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Preferences, secrets and the database are all pointed at this temporary directory or at
    // memory before anything is stored, so a run leaves the user's own data alone. The database
    // path must be set before initSqlite opens it.
    QTemporaryDir dir;
    Preferences::instance().setFilePath(dir.filePath(QStringLiteral("preferences.ini")));
    SecretStore::setInstance(std::make_unique<MemorySecretStore>());
    AppSqlite::setPathForTests(dir.filePath(QStringLiteral("veltra_local.db")));
    QCoro::waitFor(AppSqlite::initSqlite());
    QCoro::waitFor(TokenStorage::saveToken(QStringLiteral("jeton")));
    QCoro::waitFor(SyncModeService::instance().setMode(SyncMode::onlineOnly));

    FakeApiServer server;
    // Atomic, so ids stay unique even if answers are prepared at the same time. New ids start at
    // 100000, well above the 1 to 5000 of the kept students.
    std::atomic<int> created{0};
    // Every number is unknown to the server, so each imported row is a new student and a conflict
    // could come only from the local store.
    server.on(QStringLiteral("GET"), QStringLiteral("/students/registration-number/*"), [](const RecordedRequest&) {
        return FakeApiServer::json(R"({"success":false,"message":"Étudiant non trouvé"})", 404);
    });
    server.on(QStringLiteral("POST"), QStringLiteral("/students"), [&created](const RecordedRequest& r) {
        // Sends back the uuid, names and number it received under a fresh id, so each created
        // student keeps the identity the client gave it.
        const JsonObject body = JsonText::parse(r.body).value_or(Json()).as_object();
        JsonObject person{{"last_name", JsonParse::field(body, "last_name")},
                          {"first_name", JsonParse::field(body, "first_name")}};
        JsonObject student{
            {"id", 100000 + created++},
            {"uuid", JsonParse::field(body, "uuid")},
            {"person", person},
            {"student_id", JsonObject{{"registration_number", JsonParse::field(body, "registration_number")}}}};
        return FakeApiServer::json(JsonText::toBytes(JsonObject{{"success", true}, {"data", student}}), 201);
    });
    ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();

    const int reps = PairedMeasure::repetitions(argc, argv, 7);
    const QByteArray sample = workbook(QStringLiteral("P"));
    std::printf("workbook: %d rows, %lld bytes\n", kRows, static_cast<long long>(sample.size()));
    const double parseRatio = PairedMeasure::compare(
        "parse 2000-row workbook", "unzip + one XML token pass", reps, 4.0,
        [&] {
            // The header row is not counted: exactly 2,000 students must come out. A parser that
            // dropped rows would look faster than it is, so the run aborts.
            if (StudentImportParser::parseFile(sample, QStringLiteral("eleves.xlsx")).size() != kRows) std::abort();
        },
        [&] {
            if (anchorPass(sample) == 0) std::abort();
        });

    std::printf("%-8s %12s %12s %14s %18s\n", "kept", "import s", "ms/row", "requests/row", "local check us/row");
    double perRow[2] = {0, 0};
    int i = 0;
    // The order matters: 500 fills perRow[0] and 5000 fills perRow[1], and the growth ratio at the
    // end divides the second by the first.
    for (int kept : {500, 5000}) {
        QList<JsonObject> students;
        for (int n = 1; n <= kept; ++n) students.append(keptStudent(n, QStringLiteral("K%1").arg(kept)));
        QCoro::waitFor(LocalEntityStore::upsertMany(students, sectionUuid(kept), &keyOf));
        // Runs before the import, while none of the rows about to be imported can be in the index,
        // so it measures the lookup against the kept students.
        const double check = matriculeCheckMicros(kept);
        const ImportRun run = importInto(server, kept, QStringLiteral("I%1").arg(kept));
        // A partly failed import does less work and would give a flattering time per row, so the
        // benchmark stops with exit code 1.
        if (run.successes != kRows) {
            std::printf("import failed: %d of %d created\n", run.successes, kRows);
            return 1;
        }
        // The index moves on here, so the printed line reads the value just stored as perRow[i -
        // 1].
        perRow[i++] = run.totalSeconds * 1000.0 / kRows;
        std::printf("%-8d %12.2f %12.3f %14.2f %18.1f\n", kept, run.totalSeconds, perRow[i - 1], run.requestsPerRow,
                    check);
        std::fflush(stdout);
    }
    // A large file: 10,000 rows on loopback, against the same requests sent one after another
    // (what each row costs at least when rows go one at a time), measured on 1,000 pairs.
    constexpr int kLarge = 10000;
    // With kept = 0 the rows go to a school for which no student was stored beforehand.
    const ImportRun large = importInto(server, 0, QStringLiteral("L"), kLarge);
    if (large.successes != kLarge) {
        std::printf("large import failed: %d of %d created\n", large.successes, kLarge);
        return 1;
    }
    QElapsedTimer sequential;
    sequential.start();
    const ApiClient client;
    for (int n = 0; n < 1000; ++n) {
        const QString lookUp = server.baseUrl() + QStringLiteral("/students/registration-number/S-%1").arg(n);
        // The 404 of a new number, as in the import (caught inside: waitFor does not return on a throw).
        QCoro::waitFor([](ApiClient c, QString url) -> QCoro::Task<> {
            try {
                // The client and the address are passed as parameters, which a coroutine copies
                // into its own frame, so they stay valid while it is suspended.
                co_await c.get(url);
            } catch (const std::exception&) {
            }
        }(client, lookUp));
        // Carries only a uuid and a number, less than an imported row sends, which keeps the
        // sequential time a low estimate for the import to beat.
        const Json body = JsonObject{
            {"uuid", QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')).toStdString()},
            {"registration_number", QStringLiteral("S-%1").arg(n).toStdString()}};
        QCoro::waitFor(client.post(server.baseUrl() + QStringLiteral("/students"), body));
    }
    // Scales the 1,000 measured pairs by 10 to the size of the large file: 0.8 s measured becomes
    // 8 s.
    const double oneAtATime = double(sequential.nsecsElapsed()) / 1e9 * (kLarge / 1000.0);
    std::printf("%d rows imported in %.1f s (target <= 120 s %s); the same requests one at a time: %.1f s\n", kLarge,
                large.totalSeconds, large.totalSeconds <= 120.0 ? "ok" : "OVER", oneAtATime);
    std::printf("ratio=%.3f target<=1.00 %s 10000-row import vs its requests sent one at a time\n",
                large.totalSeconds / oneAtATime, large.totalSeconds <= oneAtATime ? "ok" : "OVER");
    std::fflush(stdout);

    // 3.0 ms per row at 5,000 kept against 2.5 ms at 500 gives 1.20, within the limit of 1.50.
    const double growth = perRow[1] / perRow[0];
    std::printf("ratio=%.3f target<=1.50 %s import per row at 5000 kept vs 500 kept\n", growth,
                growth <= 1.5 ? "ok" : "OVER");
    // Exit code 0 needs the parse ratio, the growth and the 120 s limit to hold together. The
    // comparison with one request at a time is only printed. The limits are written again here, so
    // a change to a target above must be made here too.
    return parseRatio <= 4.0 && growth <= 1.5 && large.totalSeconds <= 120.0 ? 0 : 1;
}
