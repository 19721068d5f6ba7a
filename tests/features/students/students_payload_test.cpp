#include "support/local_store_test.h"

#include "core/utils/json_parse.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/students/data/models/student_model.h"
#include "features/students/data/students_api_payload_builder.h"

namespace {

StudentCreateFields fields() {
    StudentCreateFields f;
    f.lastName = QStringLiteral("Tshala");
    f.firstName = QStringLiteral("Grâce");
    f.registrationNumber = QStringLiteral("M-77");
    f.classRoomId = QStringLiteral(" 12 ");
    f.degreeSchoolId = QStringLiteral("ds-uuid");
    return f;
}

QStringList keysOf(const JsonObject& o) {
    QStringList out;
    for (const auto& e : o) out << QString::fromUtf8(e.key().data(), qsizetype(e.key().size()));
    return out;
}

}  // namespace

TEST(StudentsPayload, Build_Minimal_KeysInOrderIdsNormalised) {
    const JsonObject p = StudentsApiPayloadBuilder::buildCreatePayload(fields());

    EXPECT_EQ(keysOf(p), (QStringList{"uuid", "person_uuid", "student_id_uuid", "last_name", "first_name",
                                      "registration_number", "class_room_id", "degree_school_id"}));
    EXPECT_EQ(JsonParse::asText(p, "class_room_id"), QStringLiteral("12"));
    EXPECT_TRUE(JsonParse::isUuid(JsonParse::asText(p, "uuid")));
}

TEST(StudentsPayload, Build_Optionals_OnlyWhenGivenAndRulesApplied) {
    StudentCreateFields f = fields();
    f.schoolYearId = QStringLiteral("year-1");
    f.middleName = QStringLiteral("   ");  // blanks are sent as typed
    f.gender = QStringLiteral("F");
    f.nationality = QStringLiteral("  Congolaise ");
    f.fatherName = QStringLiteral("   ");
    f.contactPhone = QStringLiteral(" +243 81 ");
    f.birthDate = QDate(2012, 3, 4);
    f.birthPlace = QStringLiteral("  ");  // a date without place is sent alone

    const JsonObject p = StudentsApiPayloadBuilder::buildCreatePayload(f);

    EXPECT_TRUE(p.contains("registration_uuid"));
    EXPECT_EQ(JsonParse::asText(p, "school_year_id"), QStringLiteral("year-1"));
    EXPECT_EQ(JsonParse::asText(p, "middle_name"), QStringLiteral("   "));
    EXPECT_EQ(JsonParse::asText(p, "gender"), QStringLiteral("female"));
    EXPECT_EQ(JsonParse::asText(p, "nationality"), QStringLiteral("Congolaise"));
    EXPECT_FALSE(p.contains("father_name"));
    EXPECT_EQ(JsonParse::asText(p, "contact_phone"), QStringLiteral("+243 81"));
    EXPECT_EQ(p.at("birth").as_object(), LocalStoreTest::object(R"({"date":"2012-03-04"})"));
    EXPECT_TRUE(p.contains("birth_uuid"));
    f.birthDate.reset();
    f.birthPlace = QStringLiteral(" Kananga ");
    EXPECT_EQ(StudentsApiPayloadBuilder::buildCreatePayload(f).at("birth").as_object(),
              LocalStoreTest::object(R"({"place":"Kananga"})"));
    f.birthPlace.reset();
    EXPECT_FALSE(StudentsApiPayloadBuilder::buildCreatePayload(f).contains("birth"));
    EXPECT_FALSE(StudentsApiPayloadBuilder::buildCreatePayload(f).contains("birth_uuid"));
    f.birthDate = QDate(2012, 3, 4);

    f.birthPlace = QStringLiteral(" Mbuji-Mayi ");
    f.gender = QStringLiteral("x");
    const JsonObject withBirth = StudentsApiPayloadBuilder::buildCreatePayload(f);
    EXPECT_TRUE(withBirth.contains("birth_uuid"));
    EXPECT_EQ(withBirth.at("birth").as_object(),
              LocalStoreTest::object(R"({"date":"2012-03-04","place":"Mbuji-Mayi"})"));
    EXPECT_FALSE(withBirth.contains("gender"));
}

TEST(StudentsPayload, Build_Twice_EveryUuidDiffers) {
    StudentCreateFields f = fields();
    f.schoolYearId = QStringLiteral("y");
    const JsonObject a = StudentsApiPayloadBuilder::buildCreatePayload(f);
    const JsonObject b = StudentsApiPayloadBuilder::buildCreatePayload(f);
    for (const char* key : {"uuid", "person_uuid", "student_id_uuid", "registration_uuid"})
        EXPECT_NE(JsonParse::asText(a, key), JsonParse::asText(b, key)) << key;
    EXPECT_NE(StudentsApiPayloadBuilder::uuidFromPayload({}), StudentsApiPayloadBuilder::uuidFromPayload({}));
}

TEST(StudentsPayload, Placeholder_ReadAsStudent_ClientUuidTypedNamesAndClass) {
    StudentCreateFields f = fields();
    f.middleName = QStringLiteral("Mbuyi");
    f.schoolYearId = QStringLiteral("year-1");
    const JsonObject payload = StudentsApiPayloadBuilder::buildCreatePayload(f);

    const JsonObject placeholder = StudentsApiPayloadBuilder::buildOptimisticStudentJson(payload);
    const StudentModel s = StudentModel::fromJson(placeholder);

    EXPECT_TRUE(placeholder.at("_pending_sync").as_bool());
    EXPECT_EQ(s.routeId(), JsonParse::asText(payload, "uuid"));
    EXPECT_EQ(s.displayName(), QStringLiteral("Tshala Mbuyi Grâce"));
    EXPECT_EQ(s.registrationNumber(), QStringLiteral("M-77"));
    ASSERT_TRUE(s.registrations);
    EXPECT_EQ(s.registrations->first().classRoomId, 12);
}

struct GenderCase {
    const char* name;
    std::optional<QString> in;
    std::optional<QString> out;
};
inline void PrintTo(const GenderCase& c, std::ostream* os) { *os << c.name; }

class NormalizeGender : public ::testing::TestWithParam<GenderCase> {};

TEST_P(NormalizeGender, Gender_Variants_MaleFemaleOrNone) {
    EXPECT_EQ(StudentsRemoteDataSource::normalizeGender(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeGender,
    ::testing::Values(GenderCase{"LowerFWithBlanks", QStringLiteral(" f "), QStringLiteral("female")},
                      GenderCase{"Feminin", QStringLiteral("féminin"), QStringLiteral("female")},
                      GenderCase{"Masculin", QStringLiteral("Masculin"), QStringLiteral("male")},
                      GenderCase{"OtherLetter", QStringLiteral("X"), std::nullopt},
                      GenderCase{"Empty", QString(), std::nullopt}, GenderCase{"None", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });
