// The students list reader: a 5 MB page of students as the server sends them with the list's
// relations, parsed and read into records by StudentsResponseModel::fromJson, against plain
// boost::json::parse of the same text (the anchor), timed in turns.
#include "paired_measure.h"

#include "core/utils/json.h"
#include "features/students/data/models/students_response_model.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

#include <boost/json.hpp>

#include <cstdio>
#include <random>

namespace {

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

std::string page(size_t bytes) {
    std::mt19937_64 rng(11);
    QString rows;
    int n = 0;
    while (size_t(rows.size()) < bytes) {
        if (n) rows += u',';
        rows += student(++n, rng);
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

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::string text = page(5 * 1024 * 1024);
    const QByteArray bytes(text.data(), qsizetype(text.size()));
    std::printf("input: %.2f MB, %lld students\n", double(bytes.size()) / 1e6,
                static_cast<long long>(readStudents(bytes)));
    const int reps = PairedMeasure::repetitions(argc, argv, 11);
    const double ratio = PairedMeasure::compare(
        "students_list_reader_5MB", "boost::json::parse of the same text", reps, 2.0, [&] { readStudents(bytes); },
        [&] {
            const Json value = boost::json::parse(text);
            benchmark::DoNotOptimize(&value);
        });
    return ratio <= 2.0 ? 0 : 1;
}
