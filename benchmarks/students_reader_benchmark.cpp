// The students list reader: a 5 MB page of students as the server sends them with the list's
// relations, then a 5 MB page of leaner rows (more students, each with fewer records), parsed and
// read into records by StudentsResponseModel::fromJson, against plain boost::json::parse of the
// same text (the anchor). Each side runs in a process of its own in every round (see
// PairedMeasure::compareInFreshProcesses): the anchor's time moved by half with the heap that the
// reader before it had left. Target: the median at most 1.2 times the anchor's.
//
//   students_reader_benchmark [--reps=N]       rounds (11 by default)
//   students_reader_benchmark --glibc-defaults  both sides under glibc's own allocator settings
//   students_reader_benchmark --profile=reader|anchor [--rows=full] [--reps=N]: one side, for callgrind
//   students_reader_benchmark --phases [--rows=full] [--reps=N]: the reader's time phase by phase
#include "paired_measure.h"

#include "core/utils/idle_memory_trim.h"
#include "core/utils/json.h"
#include "features/students/data/models/students_response_model.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

#include <boost/json.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr double kTarget = 1.2;

QString uuid(std::mt19937_64& rng) {
    static constexpr char kHex[] = "0123456789abcdef";
    QString out;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) out += u'-';
        out += QLatin1Char(kHex[rng() % 16]);
    }
    return out;
}

// About 1.2 KB per student, as the list answers.
QString student(int n, std::mt19937_64& rng) {
    const int room = n % 40;
    return QStringLiteral(
               R"({"id":%1,"uuid":"%2","user_id":null,)"
               R"("person":{"id":%1,"last_name":"Nom%1","middle_name":"Postnom","first_name":"Prenom%1","gender":"%3","full_name":"Nom%1 Postnom Prenom%1"},)"
               R"("birth":{"id":%1,"date":"2012-05-%4","place":"Kinshasa"},"student_id":{"id":%1,"registration_number":"MAT-%1"},)"
               R"("address":{"id":%1,"commune":"Lemba","avenue":"Avenue de l'Université","number":"12","city_id":1,"province_id":1,"country_id":1,"lat":-4.4,"long":15.3,"altitude":null},)"
               R"("registrations":[{"id":%1,"school_year_id":"%5","student_id":%1,"class_room_id":%6,"status":"active",)"
               R"("school_year":{"id":3,"uuid":"%5","title":"2025-2026"},)"
               R"("class_room":{"id":%6,"uuid":"%7","code":"C%6","title":"Classe %6","level_id":%8,"option_id":%9,)"
               R"("level":{"id":%8,"title":"Niveau %8"},"option":{"id":%9,"title":"Option %9"}}}],)"
               R"("nationality":"Congolaise","father_name":"Père %1","mother_name":"Mère %1","contact_phone":"+243810000000"})")
        .arg(QString::number(n), uuid(rng), n % 2 ? QStringLiteral("male") : QStringLiteral("female"),
             QStringLiteral("%1").arg(1 + n % 28, 2, 10, QLatin1Char('0')), uuid(rng), QString::number(room), uuid(rng),
             QString::number(room % 5), QString::number(room % 4));
}

// About 0.68 KB per student: the person, birth, matricule and address records and the enrolment's
// ids, as a list asked with fewer relations answers (7,700 students in 5 MB).
QString leanStudent(int n, std::mt19937_64& rng) {
    return QStringLiteral(
               R"({"id":%1,"uuid":"%2","user_id":null,)"
               R"("person":{"id":%1,"last_name":"Nom%1","middle_name":"Postnom","first_name":"Prenom%1","gender":"%3","full_name":"Nom%1 Postnom Prenom%1"},)"
               R"("birth":{"id":%1,"date":"2012-05-%4","place":"Kinshasa"},"student_id":{"id":%1,"registration_number":"MAT-%1"},)"
               R"("address":{"id":%1,"commune":"Lemba","avenue":"Kasa-Vubu","number":"12"},)"
               R"("registrations":[{"id":%1,"school_year_id":3,"student_id":%1,"class_room_id":%5,"status":"active"}],)"
               R"("nationality":"Congolaise","contact_phone":"+243810000000",)"
               R"("created_at":"2026-08-25T08:00:00.000000Z","updated_at":"2026-08-25T08:00:00.000000Z"})")
        .arg(QString::number(n), uuid(rng), n % 2 ? QStringLiteral("male") : QStringLiteral("female"),
             QStringLiteral("%1").arg(1 + n % 28, 2, 10, QLatin1Char('0')), QString::number(n % 40));
}

std::string page(size_t bytes, QString (*row)(int, std::mt19937_64&)) {
    std::mt19937_64 rng(11);
    QString rows;
    int n = 0;
    while (size_t(rows.size()) < bytes) {
        if (n) rows += u',';
        rows += row(++n, rng);
    }
    const QString body =
        QStringLiteral(R"({"success":true,"data":{"current_page":1,"data":[%1],"from":1,"last_page":1,)"
                       R"("per_page":%2,"to":%2,"total":%2}})")
            .arg(rows, QString::number(n));
    return body.toStdString();
}

qsizetype readStudents(const QByteArray& bytes) {
    const std::optional<Json> json = JsonText::parse(bytes);
    const StudentsResponseModel model = StudentsResponseModel::fromJson(json->as_object());
    benchmark::DoNotOptimize(&model);
    return model.data.size();
}

// The anchor: the text parsed by Boost.JSON with its default allocator, then let go.
[[gnu::noinline]] void parseOnly(const std::string& text) {
    const Json value = boost::json::parse(text);
    benchmark::DoNotOptimize(&value);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto hasOption = [&](const char* name) {
        for (int i = 1; i < argc; ++i)
            if (QByteArray(argv[i]) == name) return true;
        return false;
    };
    const bool fullRows = hasOption("--rows=full");
    // The allocator as the app sets it at start (large blocks mapped on their own), for both sides.
    if (!hasOption("--glibc-defaults")) IdleMemoryTrim::configureAllocator();
    const int reps = PairedMeasure::repetitions(argc, argv, 11);
    // --profile: one side alone over the lean page (or the page with the list's relations).
    if (hasOption("--phases")) {
        // Where the reader's time goes, one read after another in this process: the parse, the
        // records, letting the records go, letting the parsed value go; the anchor beside.
        const std::string text = page(5 * 1024 * 1024, fullRows ? &student : &leanStudent);
        const QByteArray bytes(text.data(), qsizetype(text.size()));
        using Clock = std::chrono::steady_clock;
        const auto ms = [](Clock::time_point a, Clock::time_point b) {
            return std::chrono::duration<double, std::milli>(b - a).count();
        };
        for (int r = 0; r < reps; ++r) {
            const auto t0 = Clock::now();
            std::optional<Json> json = JsonText::parse(bytes);
            const auto t1 = Clock::now();
            auto model = std::make_unique<StudentsResponseModel>(StudentsResponseModel::fromJson(json->as_object()));
            const auto t2 = Clock::now();
            model.reset();
            const auto t3 = Clock::now();
            json.reset();
            const auto t4 = Clock::now();
            parseOnly(text);
            const auto t5 = Clock::now();
            std::printf("parse %.1f  records %.1f  records let go %.1f  value let go %.1f  | anchor %.1f ms\n",
                        ms(t0, t1), ms(t1, t2), ms(t2, t3), ms(t3, t4), ms(t4, t5));
        }
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (!arg.startsWith("--profile=")) continue;
        const std::string text = page(5 * 1024 * 1024, fullRows ? &student : &leanStudent);
        const QByteArray bytes(text.data(), qsizetype(text.size()));
        for (int r = 0; r < reps; ++r) {
            if (arg.endsWith("anchor")) {
                parseOnly(text);
            } else {
                readStudents(bytes);
            }
        }
        return 0;
    }
    bool ok = true;
    // The list with its relations (about 1.05 KB a student), and the leaner one of the same size.
    for (const auto& [name, row] : {std::pair{"students_list_reader_5MB", &student},
                                    std::pair{"students_list_reader_5MB_lean_rows", &leanStudent}}) {
        const std::string text = page(5 * 1024 * 1024, row);
        const QByteArray bytes(text.data(), qsizetype(text.size()));
        std::printf("input: %.2f MB, %lld students\n", double(bytes.size()) / 1e6,
                    static_cast<long long>(readStudents(bytes)));
        const double ratio = PairedMeasure::compareInFreshProcesses(
            name, "boost::json::parse of the same text", reps, kTarget, [&] { readStudents(bytes); },
            [&] { parseOnly(text); });
        ok = ok && ratio <= kTarget;
    }
    return ok ? 0 : 1;
}
