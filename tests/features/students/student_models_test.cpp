/*
 * Checks how student, registration, list and schooling answers are read from JSON, and what is
 * left once a model has been written back with toJson. Most cases build a model from literal text
 * with fromJson, and many read toJson's output again, because the offline store keeps that written
 * form and not the server's. Two tables of cases drive the shapes accepted for "registrations" and
 * the wrong kinds that must throw. Tolerance differs by field: some unreadable values become
 * absent, others fail the whole reading, and the tests pin which is which.
 */
#include "support/local_store_test.h"

#include "core/utils/json_parse.h"
#include "features/students/data/models/student_schooling_response_model.h"
#include "features/students/data/models/students_response_model.h"
#include "features/students/data/student_matricule.h"

#include <QDate>

namespace {

// The fixture's parser is called as a static member, so plain TEST cases can use it without
// deriving from LocalStoreTest.
JsonObject obj(const char* text) { return LocalStoreTest::object(text); }

// The JSON literals below repeat this text, since a raw string cannot take in a variable: change
// them together.
const char* kUuid = "3f2b8c1e-5d4a-4e6f-9a7b-0c1d2e3f4a5b";

}  // namespace

// A uuid sent in "id" is recognised as one: it fills uuid, and the numeric id is computed from it.
// toJson then writes the uuid under both keys, so a later reading finds it whichever key it looks
// at.
TEST(StudentModel, FromJson_UuidOnlyInId_UuidKeptIdDerived) {
    const StudentModel s = StudentModel::fromJson(obj(R"({"id":"3f2b8c1e-5d4a-4e6f-9a7b-0c1d2e3f4a5b"})"));

    EXPECT_EQ(s.uuid, QString::fromLatin1(kUuid));
    EXPECT_EQ(s.id, JsonParse::derivedId(QString::fromLatin1(kUuid)));
    EXPECT_EQ(s.routeId(), QString::fromLatin1(kUuid));
    const JsonObject out = s.toJson();
    EXPECT_EQ(JsonParse::asText(out, "id"), QString::fromLatin1(kUuid));
    EXPECT_EQ(JsonParse::asText(out, "uuid"), QString::fromLatin1(kUuid));
}

// With neither uuid nor person, the number serves for both the route and the displayed name: 42
// gives "42" and "Élève #42".
TEST(StudentModel, FromJson_NumericIdOnly_RouteIdAndPlaceholderName) {
    const StudentModel s = StudentModel::fromJson(obj(R"({"id":42})"));

    EXPECT_EQ(s.routeId(), QStringLiteral("42"));
    EXPECT_EQ(s.displayName(), QStringLiteral("Élève #42"));
    const JsonObject out = s.toJson();
    // as_int64 throws on another kind, so this also proves that the id is written as a number, not
    // as text.
    EXPECT_EQ(out.at("id").as_int64(), 42);
    EXPECT_TRUE(out.at("uuid").is_null());
    EXPECT_TRUE(out.at("registrations").is_null());  // absent stays absent, not empty
}

// The server's 42 does not survive the store: when a uuid is known, toJson puts it under "id", and
// the second reading derives the number from it. Code that needs a lasting key must therefore use
// the uuid, not the server's number.
TEST(StudentModel, ToJsonFromJson_RoundTrip_UuidKeptNumericIdDerived) {
    const JsonObject server = obj(R"({"id":42,"uuid":"3f2b8c1e-5d4a-4e6f-9a7b-0c1d2e3f4a5b","user_id":"9",
        "person":{"id":3,"last_name":"Kabeya","first_name":"Jean","gender":"male"},
        "birth":{"date_of_birth":"2011-09-01T00:00:00.000000Z","place_of_birth":" Kananga "},
        "studentID":{"id":4,"registration_number":"M-001"},
        "address":{"commune":"Lemba","avenue":"Kasa-Vubu","lat":"-4.33","long":15.3,"altitude":"haut"},
        "registrations":[{"id":1,"school_year_id":"5f1d2c3b-0a9e-4d8c-b7a6-123456789abc","class_room":{"id":8,"title":"6e A"}}],
        "nationality":"Congolaise","payments_count":2})");

    const StudentModel first = StudentModel::fromJson(server);
    const StudentModel again = StudentModel::fromJson(first.toJson());

    EXPECT_EQ(again.uuid, first.uuid);
    EXPECT_EQ(again.id, JsonParse::derivedId(QString::fromLatin1(kUuid)));
    // The server sent "9" as text; numbers in text are read as numbers here, as is "lat" below.
    EXPECT_EQ(again.userId, 9);
    EXPECT_EQ(again.person, first.person);
    EXPECT_EQ(again.person->fullName, QStringLiteral("Kabeya  Jean"));  // no middle name: two blanks
    // The time and zone of the server's timestamp are dropped and the day is kept as written.
    EXPECT_EQ(again.birth->dateText(), QStringLiteral("2011-09-01"));
    EXPECT_EQ(again.birth->displayPlace(), QStringLiteral("Kananga"));
    EXPECT_EQ(again.registrationNumber(), QStringLiteral("M-001"));
    EXPECT_EQ(again.address->latitude, -4.33);
    EXPECT_FALSE(again.address->altitude);  // unreadable text: none, not an error
    // An assertion, not an expectation: the next lines go through the optional and take its first
    // element.
    ASSERT_TRUE(again.registrations);
    // A school year reference that is not a number is kept as text, so the link to the year is not
    // lost.
    EXPECT_EQ(again.registrations->first().schoolYearRef, QStringLiteral("5f1d2c3b-0a9e-4d8c-b7a6-123456789abc"));
    EXPECT_EQ(again.registrations->first().classLabel(), QStringLiteral("6e A"));
    EXPECT_EQ(again.nationality, QStringLiteral("Congolaise"));
    EXPECT_EQ(again.paymentsCount, 2);
}

// The student's keys are found in one pass, each key compared with the wanted keys of its length:
// keys of the same length ("father_name" and "mother_name", "studentId" and "studentID", the
// thirteen-letter ones) each give their own value, in any order.
TEST(StudentModel, FromJson_KeysOfTheSameLength_EachReadsItsOwnValue) {
    // Each value differs from the others, so two swapped keys cannot pass unseen. The keys are
    // also out of any natural order, with "studentID" ahead of "studentId", to show that position
    // in the text does not decide which record wins.
    const StudentModel s = StudentModel::fromJson(obj(R"({"contact_phone":"phone","guardian_name":"guardian",
        "origin_sector":"sector","mother_name":"mother","father_name":"father","origin_district":"district",
        "origin_province":"province","previous_school":"school","origin_village":"village",
        "studentID":{"registration_number":"upper"},"studentId":{"registration_number":"camel"},
        "origin_territory":"territory","father_profession":"fp","mother_profession":"mp",
        "guardian_profession":"gp","contact_address":"address","languages_spoken":"languages",
        "created_at":"created","updated_at":"updated","nationality":"nation","uuid":"3f2b8c1e-5d4a-4e6f-9a7b-0c1d2e3f4a5b"})"));
    EXPECT_EQ(s.contactPhone, QStringLiteral("phone"));
    EXPECT_EQ(s.guardianName, QStringLiteral("guardian"));
    EXPECT_EQ(s.originSector, QStringLiteral("sector"));
    EXPECT_EQ(s.motherName, QStringLiteral("mother"));
    EXPECT_EQ(s.fatherName, QStringLiteral("father"));
    EXPECT_EQ(s.originDistrict, QStringLiteral("district"));
    EXPECT_EQ(s.originProvince, QStringLiteral("province"));
    EXPECT_EQ(s.previousSchool, QStringLiteral("school"));
    EXPECT_EQ(s.originVillage, QStringLiteral("village"));
    EXPECT_EQ(s.registrationNumber(), QStringLiteral("camel"));  // "studentId" before "studentID"
    EXPECT_EQ(s.originTerritory, QStringLiteral("territory"));
    EXPECT_EQ(s.fatherProfession, QStringLiteral("fp"));
    EXPECT_EQ(s.motherProfession, QStringLiteral("mp"));
    EXPECT_EQ(s.guardianProfession, QStringLiteral("gp"));
    EXPECT_EQ(s.contactAddress, QStringLiteral("address"));
    EXPECT_EQ(s.languagesSpoken, QStringLiteral("languages"));
    EXPECT_EQ(s.createdAt, QStringLiteral("created"));
    EXPECT_EQ(s.updatedAt, QStringLiteral("updated"));
    EXPECT_EQ(s.nationality, QStringLiteral("nation"));
    EXPECT_EQ(s.uuid, QStringLiteral("3f2b8c1e-5d4a-4e6f-9a7b-0c1d2e3f4a5b"));
    // Alone, the "studentID" spelling is still read: it is the fallback, not an ignored key.
    EXPECT_EQ(StudentModel::fromJson(obj(R"({"studentID":{"registration_number":"upper"}})")).registrationNumber(),
              QStringLiteral("upper"));
}

// Two fallbacks at once. The birth record may sit inside "person", with its day under "date". A
// "student_id" that is a plain number is not a record, so a matricule record is built from the
// top-level number instead.
TEST(StudentModel, FromJson_BirthUnderPersonAndMatriculeAtTop_Read) {
    const StudentModel s = StudentModel::fromJson(
        obj(R"({"id":1,"person":{"last_name":"A","first_name":"B","birth":{"date":"2010-01-02"}},"student_id":7,
                "registration_number":"  m-9  "})"));
    ASSERT_TRUE(s.birth);
    EXPECT_EQ(s.birth->dateText(), QStringLiteral("2010-01-02"));
    ASSERT_TRUE(s.studentId);
    // The 7 is not taken as the record's id; a record built from the top-level number has id 0.
    EXPECT_EQ(s.studentId->id, 0);
    // Blanks are trimmed but the case is kept, unlike StudentMatricule::fromStudentJson, which
    // answers in capitals.
    EXPECT_EQ(s.studentId->registrationNumber, QStringLiteral("m-9"));
    // Without a registration number there is nothing to build a record from, so it stays absent.
    EXPECT_FALSE(StudentModel::fromJson(obj(R"({"id":1,"student_id":7})")).studentId);
}

// A missing or unreadable birth date stays absent: it is never replaced by today, neither when
// read nor when written back for the offline store.
TEST(StudentModel, FromJson_BirthWithoutReadableDate_NoDateKeptOrWritten) {
    // Three ways to have no date: no key, a day-first form that is not read, and a well-formed day
    // that does not exist (31 February). In each one the rest of the birth record, here the place,
    // must still be read.
    for (const char* raw : {R"({"id":1,"birth":{"place":"Goma"}})", R"({"id":1,"birth":{"date":"15/03/2010","place":"Goma"}})",
                            R"({"id":1,"birth":{"date":"2010-02-31","place":"Goma"}})"}) {
        const StudentModel s = StudentModel::fromJson(obj(raw));
        ASSERT_TRUE(s.birth) << raw;
        EXPECT_FALSE(s.birth->date) << raw;
        EXPECT_EQ(s.birth->displayPlace(), QStringLiteral("Goma"));
        // The date is written under two keys, and both must be null, since a value left in either
        // could be read back as a date.
        const JsonObject birth = s.toJson().at("birth").as_object();
        EXPECT_TRUE(birth.at("date").is_null()) << raw;
        EXPECT_TRUE(birth.at("date_of_birth").is_null()) << raw;
        const StudentModel again = StudentModel::fromJson(s.toJson());
        EXPECT_FALSE(again.birth->date) << raw;
    }
    EXPECT_FALSE(StudentModel::fromJson(obj(R"({"id":1})")).birth);
}

// An empty count means that the list itself must be absent, which is not the same as a list of
// size 0.
struct RegistrationsShapeCase {
    const char* name;
    const char* json;
    std::optional<int> count;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name on
// failure instead of the struct's bytes.
inline void PrintTo(const RegistrationsShapeCase& c, std::ostream* os) { *os << c.name; }

class RegistrationsShape : public ::testing::TestWithParam<RegistrationsShapeCase> {};

// The two outcomes are kept apart because the size can only be asked of a list that is there.
TEST_P(RegistrationsShape, FromJson_EveryShape_ReadAsTheyCome) {
    const StudentModel s = StudentModel::fromJson(obj(GetParam().json));
    if (!GetParam().count) {
        EXPECT_FALSE(s.registrations);
    } else {
        ASSERT_TRUE(s.registrations);
        EXPECT_EQ(s.registrations->size(), *GetParam().count);
    }
}

// Entries that are not objects are skipped without failing the others: "List" has three entries
// and gives 2, since 5 is dropped, and "Keyed" takes the object's values and drops 3. "Paged"
// takes the list under "data". Text in place of a list counts as absent and does not throw. The
// last argument names the tests, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistrationsShape,
    ::testing::Values(RegistrationsShapeCase{"List", R"({"registrations":[{"id":1},5,{"id":2}]})", 2},
                      RegistrationsShapeCase{"Paged", R"({"registrations":{"data":[{"id":1},{"id":2}],"total":2}})", 2},
                      RegistrationsShapeCase{"Keyed", R"({"registrations":{"a":{"id":1},"b":{"id":2},"c":3}})", 2},
                      RegistrationsShapeCase{"Absent", R"({})", std::nullopt},
                      RegistrationsShapeCase{"Text", R"({"registrations":"none"})", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadShapeCase {
    const char* name;
    const char* json;
};
inline void PrintTo(const BadShapeCase& c, std::ostream* os) { *os << c.name; }

class StudentBadShape : public ::testing::TestWithParam<BadShapeCase> {};

// The exception type is part of the contract: an exception that is not a std::invalid_argument,
// such as one from the JSON library, fails the test.
TEST_P(StudentBadShape, FromJson_WrongKind_ThrowsNoCrash) {
    EXPECT_THROW(StudentModel::fromJson(obj(GetParam().json)), std::invalid_argument);
}

// A wrong kind in these fields refuses the whole student, where an unreadable date or altitude
// only leaves that value out. Note "MatriculeNumber": the plain number "student_id":7 is accepted
// above, but a record whose registration number is not text is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, StudentBadShape,
    ::testing::Values(BadShapeCase{"PersonText", R"({"person":"Jean"})"},
                      BadShapeCase{"LastNameNumber", R"({"person":{"last_name":12}})"},
                      BadShapeCase{"AddressList", R"({"address":[]})"},
                      BadShapeCase{"CommuneNumber", R"({"address":{"commune":3}})"},
                      BadShapeCase{"MatriculeNumber", R"({"student_id":{"registration_number":5}})"},
                      BadShapeCase{"SchoolYearText", R"({"registrations":[{"school_year":"2025"}]})"}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing status counts as active, and the comparison is case-sensitive, so "Active" does not.
TEST(RegistrationModel, Status_OnlyExactActiveOrNone) {
    EXPECT_TRUE(RegistrationModel::fromJson(obj(R"({})")).isActive());
    EXPECT_TRUE(RegistrationModel::fromJson(obj(R"({"status":"active"})")).isActive());
    EXPECT_FALSE(RegistrationModel::fromJson(obj(R"({"status":"Active"})")).isActive());
}

// The enrolment a list shows a student's class from: the active one, the first one only when none
// is; with a school year, among that year's enrolments when there are any.
TEST(StudentModel, CurrentRegistration_TheActiveOneDecides) {
    // With year 9, the fourth case skips id 1, active but of year 8, and takes 3, the active one
    // of 2 and 3. In the fifth only 2 belongs to year 9, so it wins although inactive, ahead of
    // the active enrolment of another year. In the sixth no enrolment is of year 7, so the year is
    // set aside and the active 2 is taken from the whole list.
    const struct {
        const char* registrations;
        std::optional<qint64> year;
        qint64 expectedId;  // 0: none
    } cases[] = {
        {R"([{"id":1,"status":"inactive","school_year_id":9},{"id":2,"status":"active","school_year_id":9}])", {}, 2},
        {R"([{"id":1,"school_year_id":9},{"id":2,"status":"inactive","school_year_id":9}])", {}, 1},  // no status: active
        {R"([{"id":1,"status":"inactive","school_year_id":8},{"id":2,"status":"inactive","school_year_id":9}])", {}, 1},
        {R"([{"id":1,"status":"active","school_year_id":8},{"id":2,"status":"inactive","school_year_id":9},
             {"id":3,"status":"active","school_year_id":9}])", 9, 3},
        {R"([{"id":1,"status":"active","school_year_id":8},{"id":2,"status":"inactive","school_year_id":9}])", 9, 2},
        {R"([{"id":1,"status":"inactive","school_year_id":8},{"id":2,"status":"active","school_year_id":8}])", 7, 2},
        {R"([])", {}, 0},
    };
    for (const auto& c : cases) {
        // The joined QByteArray is a temporary that lives to the end of this full expression, so
        // the pointer from constData stays valid while obj parses it.
        const StudentModel s = StudentModel::fromJson(
            obj((QByteArray(R"({"id":5,"registrations":)") + c.registrations + "}").constData()));
        const RegistrationModel* current = s.currentRegistration(c.year);
        // A null result is turned into 0 to match the table, so no case may use 0 as a real id.
        EXPECT_EQ(current ? current->id : 0, c.expectedId) << c.registrations;
    }
    EXPECT_EQ(StudentModel::fromJson(obj(R"({"id":5})")).currentRegistration(), nullptr);
}

// The class room's degree school wins over the top-level "school_name", which is read past when
// both are there.
TEST(RegistrationModel, SchoolName_FromClassRoomFirstKeptThroughTheStore) {
    const RegistrationModel r = RegistrationModel::fromJson(
        obj(R"({"school_name":"ignored","class_room":{"id":3,"degree_school":{"title":"Primaire Kintambo"}}})"));
    EXPECT_EQ(r.schoolName, QStringLiteral("Primaire Kintambo"));
    EXPECT_EQ(r.classRoomId, 3);
    // The store keeps what toJson writes; the school must survive the round trip.
    const RegistrationModel again = RegistrationModel::fromJson(r.toJson());
    EXPECT_EQ(again.schoolName, QStringLiteral("Primaire Kintambo"));
    // The second and third readings are compared, not the first: one pass through toJson may
    // change the form, but after that it must no longer move.
    EXPECT_EQ(again, RegistrationModel::fromJson(again.toJson()));
}

// The class comes under "class" here, not "class_room", and has a uuid but no id. Its number must
// then be a non-zero one that the registration and its class room share, and that the round trip
// gives again.
TEST(RegistrationModel, TypedClassRoomAndSchoolYear_ReadAndRoundTrip) {
    const RegistrationModel r = RegistrationModel::fromJson(obj(R"({"id":4,"school_year_id":"5f1d2c3b-0a9e-4d8c-b7a6-123456789abc",
        "class":{"uuid":"0b9f5a2e-7c1d-4e3f-9a8b-112233445566","title":"6e A","code":"6A","level_id":2,"option_id":5,
                 "level":{"id":2,"title":"Sixième"},"option":{"id":5,"title":"Scientifique"}},
        "school_year":{"id":9,"title":"2025-2026","start_date":"2025-09-01","end_date":"2026-07-02"}})"));
    ASSERT_TRUE(r.classRoom);
    ASSERT_TRUE(r.schoolYear);
    EXPECT_EQ(r.classRoom->title, QStringLiteral("6e A"));
    EXPECT_EQ(r.classRoomId, r.classRoom->id);
    EXPECT_NE(r.classRoomId, 0);
    EXPECT_EQ(r.classLevelId(), 2);
    EXPECT_EQ(r.classOptionId(), 5);
    EXPECT_EQ(r.classRoomUuid(), QStringLiteral("0b9f5a2e-7c1d-4e3f-9a8b-112233445566"));
    // The label joins the titles of level, option and class in that order; a class with neither
    // level nor option shows its title alone, as "6e A" does in the student round trip above.
    EXPECT_EQ(r.classLabel(), QStringLiteral("Sixième Scientifique 6e A"));
    EXPECT_EQ(r.schoolYearTitle(), QStringLiteral("2025-2026"));
    const RegistrationModel again = RegistrationModel::fromJson(r.toJson());
    EXPECT_EQ(again.classRoomId, r.classRoomId);
    EXPECT_EQ(again.classRoomUuid(), r.classRoomUuid());
    EXPECT_EQ(again.classLevelId(), 2);
    EXPECT_EQ(again.schoolYearRef, r.schoolYearRef);
    EXPECT_EQ(again, RegistrationModel::fromJson(again.toJson()));  // stable once stored
    EXPECT_EQ(again.schoolYear->startDate.date(), QDate(2025, 9, 1));
    EXPECT_EQ(again.classLabel(), r.classLabel());
    // An unreadable nested record fails the reading, as the answer's other strict fields do.
    EXPECT_THROW(RegistrationModel::fromJson(obj(R"({"class_room":{"title":5}})")), std::exception);
}

// The page counters may sit beside the inner "data" list or in a separate "meta" record; both must
// give the same page.
TEST(StudentsResponseModel, FromJson_PagedAndMetaForms_SamePage) {
    const auto paged = StudentsResponseModel::fromJson(obj(
        R"({"success":true,"data":{"data":[{"id":1},{"id":2}],"current_page":2,"last_page":3,"per_page":2,"total":6}})"));
    const auto flat = StudentsResponseModel::fromJson(obj(
        R"({"success":true,"data":[{"id":1},{"id":2}],"meta":{"current_page":2,"last_page":3,"per_page":2,"total":6}})"));
    EXPECT_EQ(paged.data.size(), 2);
    ASSERT_TRUE(paged.meta);
    EXPECT_EQ(paged.meta->currentPage, 2);
    EXPECT_EQ(paged.meta->lastPage, flat.meta->lastPage);
    EXPECT_EQ(paged.meta->total, flat.meta->total);
    // A null "data" is an empty list, and without counters meta stays absent instead of being
    // filled with zeros.
    const auto none = StudentsResponseModel::fromJson(obj(R"({"data":null})"));
    EXPECT_TRUE(none.data.isEmpty());
    EXPECT_FALSE(none.meta);
    EXPECT_EQ(StudentsResponseModel::fromJson(paged.toJson()).data.size(), 2);
}

// A registration is current when its year matches the answer's: 9 against 9 for the first. The
// second has no year, so it is not current.
TEST(StudentSchoolingResponseModel, IsCurrentYear_NeedsBothYears) {
    const auto schooling = StudentSchoolingResponseModel::fromJson(obj(
        R"({"school_year":{"id":9,"title":"2025-2026"},"registrations":{"data":[{"id":1,"school_year":{"id":9}},{"id":2}]}})"));
    ASSERT_TRUE(schooling.schoolYear);
    EXPECT_EQ(schooling.schoolYear->title, QStringLiteral("2025-2026"));
    ASSERT_EQ(schooling.registrations.size(), 2);
    EXPECT_TRUE(schooling.isCurrentYear(schooling.registrations[0]));
    EXPECT_FALSE(schooling.isCurrentYear(schooling.registrations[1]));
    EXPECT_EQ(schooling.fallbackCurrentRegistration()->id, 1);
    // The same registration stops being current once the answer itself names no school year, even
    // though year 9 is found in its list.
    EXPECT_FALSE(StudentSchoolingResponseModel::fromJson(obj(R"({"registrations":[{"school_year":{"id":9}}]})"))
                     .isCurrentYear(schooling.registrations[0]));
}

// The result is trimmed and put in capitals, so " ab-1 " gives "AB-1". The record's number comes
// first, but "N/A" there gives way to a top-level number; with no other number, "N/A" itself is
// returned. With neither source the result is absent.
TEST(StudentMatricule, FromStudentJson_RecordElseTopLevel) {
    EXPECT_EQ(StudentMatricule::fromStudentJson(obj(R"({"student_id":{"registration_number":" ab-1 "}})")),
              QStringLiteral("AB-1"));
    EXPECT_EQ(StudentMatricule::fromStudentJson(
                  obj(R"({"student_id":{"registration_number":"N/A"},"registration_number":"x-2"})")),
              QStringLiteral("X-2"));
    EXPECT_EQ(StudentMatricule::fromStudentJson(obj(R"({"student_id":{"registration_number":"n/a"}})")),
              QStringLiteral("N/A"));
    EXPECT_FALSE(StudentMatricule::fromStudentJson(obj(R"({"id":1})")));
    EXPECT_EQ(StudentMatricule::normalize(std::nullopt), QString(""));
}
