// Parsing a large paged list of students: JSON text to records through the tolerant readers,
// against plain boost::json::parse of the same text (the anchor).
#include "paired_measure.h"

#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/utils/pagination_helper.h"
#include "core/utils/record_identity.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDate>
#include <QString>

#include <boost/json.hpp>

#include <random>

namespace {

// Builds one page of student rows as JSON text in memory and times how long it takes to become
// StudentRow records. main calls paginator once, copies the text into a QByteArray, reads it once
// to learn the row count, then hands both sides to PairedMeasure::compare. The measured side goes
// from JsonText::parse to PaginationHelper::parseList, which is given readStudent for the rows;
// the other side parses the same characters and stops at the JSON tree. The text is made before
// timing and then only read.
struct StudentRow {
    RecordIdentity identity;
    QString firstName;
    QString lastName;
    QString registrationNumber;
    QString gender;
    QDate birthDate;
    RelationRef classRoom;
    RelationRef schoolYear;
    double balance = 0;
};

// Looks up each nested object as a pointer and reads it only when there is one, so a row lacking
// person, birth, student_id or registrations keeps the default fields of StudentRow rather than
// failing.
StudentRow readStudent(const JsonObject& json) {
    StudentRow row;
    row.identity = RecordIdentity::fromJson(json, "student_uuid", "student");
    if (const JsonObject* person = JsonParse::asObjectMapOrNull(JsonParse::field(json, "person"))) {
        row.firstName = JsonParse::asText(*person, "first_name").value_or(QString());
        row.lastName = JsonParse::asText(*person, "last_name").value_or(QString());
        row.gender = JsonParse::asText(*person, "gender").value_or(QString());
        // A missing date becomes empty text, which QDate::fromString turns into an invalid date,
        // the same state as a birthDate never set.
        if (const JsonObject* birth = JsonParse::asObjectMapOrNull(JsonParse::field(*person, "birth")))
            row.birthDate = QDate::fromString(JsonParse::asText(*birth, "date").value_or(QString()), Qt::ISODate);
    }
    if (const JsonObject* sid = JsonParse::asObjectMapOrNull(JsonParse::field(json, "student_id")))
        row.registrationNumber = JsonParse::asText(*sid, "registration_number").value_or(QString());
    // first() needs at least one element, so emptiness is tested in the same condition;
    // registrations after the first are ignored.
    if (auto regs = JsonParse::asObjectMapListOrNull(JsonParse::field(json, "registrations"));
        regs && !regs->isEmpty()) {
        row.classRoom = RelationRef::fromJson(*regs->first(), "class_room_id", "class_room");
        row.schoolYear = RelationRef::fromJson(*regs->first(), "school_year_id", "school_year");
    }
    row.balance = JsonParse::asDoubleOr(JsonParse::field(json, "balance"));
    return row;
}

// Draws one hex digit at a time and puts a dash before digits 8, 12, 16 and 20 counted from 0,
// giving the 8-4-4-4-12 shape. Only the shape is kept: the version and variant digits are random
// too.
std::string uuid(std::mt19937_64& rng) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) out.push_back('-');
        out.push_back(kHex[rng() % 16]);
    }
    return out;
}

// A Laravel paginator of realistic student rows, about `targetBytes` long.
std::string paginator(size_t targetBytes) {
    static const char* kFirst[] = {"Aïcha", "Jean-Noël", "Bénédicte", "Grâce", "Élodie", "Josué", "Chloé", "Mbuyi"};
    static const char* kLast[] = {"Kabasélé", "Mukendi", "Lumumba", "Ngoy", "Tshibanda", "Kalonji", "Ilunga"};
    // A fixed seed gives the same ids, and so the same text, on every run.
    std::mt19937_64 rng(42);
    JsonArray rows;
    std::string text;
    const std::string yearUuid = uuid(rng);
    size_t approx = 0;
    // Stops after the first row that brings approx up to the target, so the rows overshoot by less
    // than one row; the page's own fields are not counted.
    for (int i = 1; approx < targetBytes; ++i) {
        JsonObject row;
        row["id"] = i % 3 == 0 ? Json(std::to_string(i)) : Json(i);  // numbers as text sometimes
        row["uuid"] = uuid(rng);
        JsonObject birth;
        // The literal digits keep months within 01 to 09 and days within 10 to 19: i = 12 gives
        // 2012-04-12.
        birth["date"] = "2012-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 10);
        birth["place"] = "Lubumbashi";
        JsonObject person;
        person["uuid"] = uuid(rng);
        person["first_name"] = kFirst[i % 8];
        person["middle_name"] = nullptr;
        person["last_name"] = kLast[i % 7];
        person["gender"] = i % 2 ? "M" : "F";
        person["birth"] = std::move(birth);
        row["person"] = std::move(person);
        JsonObject sid;
        sid["registration_number"] = "MAT-2024-" + std::to_string(100000 + i);
        row["student_id"] = std::move(sid);
        JsonObject classRoom;
        const std::string classUuid = uuid(rng);
        classRoom["uuid"] = classUuid;
        classRoom["title"] = "7ème EB " + std::string(1, char('A' + i % 4));
        JsonObject registration;
        registration["uuid"] = uuid(rng);
        registration["status"] = "active";
        registration["class_room_id"] = classUuid;
        registration["class_room"] = std::move(classRoom);
        registration["school_year_id"] = yearUuid;
        registration["created_at"] = "2024-09-02T08:15:30.000000Z";
        JsonArray regs;
        regs.emplace_back(std::move(registration));
        row["registrations"] = std::move(regs);
        row["balance"] = i % 4 == 0 ? Json("1250.50") : Json(double(i % 500) * 2.5);
        row["updated_at"] = "2024-10-11T14:03:00.000000Z";
        // Measured before the move below empties row; the extra 1 stands for the comma between
        // rows.
        approx += JsonText::serialize(row).size() + 1;
        rows.emplace_back(std::move(row));
    }
    // Counted before rows is moved into the page.
    const auto total = std::int64_t(rows.size());
    JsonObject page;
    page["current_page"] = 1;
    page["data"] = std::move(rows);
    page["first_page_url"] = "https://api.veltraschool.example/api/v1/students?page=1";
    page["from"] = 1;
    page["last_page"] = 1;
    page["per_page"] = total;
    page["to"] = total;
    page["total"] = total;
    return JsonText::serialize(page);
}

// The project's path: the app's parse, then every row read into a record, all dropped again.
qsizetype parseAndRead(const QByteArray& bytes) {
    const std::optional<Json> json = JsonText::parse(bytes);
    const auto result = PaginationHelper::parseList<StudentRow>(*json, readStudent);
    // Makes the compiler treat the records as used, so it can't drop the work being timed.
    benchmark::DoNotOptimize(result.data.constData());
    return result.data.size();
}

// The anchor: Boost.JSON's own parse of the same text, with its default memory, dropped again.
void plainParse(const std::string& text) {
    const Json value = boost::json::parse(text);
    benchmark::DoNotOptimize(&value);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string text = paginator(5 * 1024 * 1024);
    const QByteArray bytes(text.data(), qsizetype(text.size()));
    const qsizetype rows = parseAndRead(bytes);
    std::printf("input: %.2f MB, %lld rows\n", double(bytes.size()) / 1e6, static_cast<long long>(rows));
    const int reps = PairedMeasure::repetitions(argc, argv, 21);
    PairedMeasure::compare(
        "parse_and_read_5MB_paged_list", "boost::json::parse of the same text", reps, 1.1, [&] { parseAndRead(bytes); },
        [&] { plainParse(text); });
    return 0;
}
