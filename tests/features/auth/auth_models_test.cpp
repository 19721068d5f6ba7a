#include "support/test_support.h"

#include "core/network/api_exception.h"
#include "core/utils/json_parse.h"
#include "features/auth/data/models/auth_response_model.h"
#include "features/auth/data/models/city_model.h"
#include "features/auth/data/models/school_registration_status_model.h"
#include "features/auth/data/models/user_model.h"
#include "features/auth/data/models/validation_error_model.h"

#include <gtest/gtest.h>

namespace {

const char* kUuid = "3f2b8c1e-6a4d-4e0b-9c7a-1d2e3f4a5b6c";

JsonObject obj(const QByteArray& text) {
    const auto parsed = JsonText::parse(text);
    EXPECT_TRUE(parsed && parsed->is_object()) << text.toStdString();
    return parsed && parsed->is_object() ? parsed->get_object() : JsonObject();
}

QString thrownMessage(const std::function<void()>& f) {
    try {
        f();
    } catch (const ApiException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QStringLiteral("autre exception: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("(aucune exception)");
}

}  // namespace

struct UserIdCase {
    const char* name;
    QByteArray json;
    QString id;
    std::optional<QString> uuid;
};
void PrintTo(const UserIdCase& c, std::ostream* os) { *os << c.name; }

class UserModelIdTest : public ::testing::TestWithParam<UserIdCase> {};

TEST_P(UserModelIdTest, FromJson_IdAndUuid_ResolvesTheIdByTheSharedConvention) {
    const UserIdCase& c = GetParam();
    const UserModel user = UserModel::fromJson(obj(c.json));
    EXPECT_EQ(user.id, c.id);
    EXPECT_EQ(user.uuid, c.uuid);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserModelIdTest,
    ::testing::Values(UserIdCase{"numeric_id_invalid_uuid", R"({"id":7,"uuid":"abc"})", "7", QStringLiteral("abc")},
                      UserIdCase{"numeric_id_valid_uuid", QByteArray(R"({"id":7,"uuid":" )") + kUuid + R"( "})",
                                 QString::fromLatin1(kUuid), QString::fromLatin1(kUuid)},
                      UserIdCase{"only_invalid_uuid", R"({"uuid":"legacy-42"})", "legacy-42",
                                 QStringLiteral("legacy-42")},
                      UserIdCase{"text_id_blank_uuid", R"({"id":" 12 ","uuid":"  "})", "12", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadUserCase {
    const char* name;
    QByteArray json;
    QString message;
};
void PrintTo(const BadUserCase& c, std::ostream* os) { *os << c.name; }

class UserModelBadInputTest : public ::testing::TestWithParam<BadUserCase> {};

TEST_P(UserModelBadInputTest, FromJson_WrongShape_FailsWithAClearMessage) {
    const BadUserCase& c = GetParam();
    EXPECT_EQ(thrownMessage([&] { UserModel::fromJson(obj(c.json)); }), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserModelBadInputTest,
    ::testing::Values(BadUserCase{"no_id_nor_uuid", R"({"name":"Awa","email":"a@b.c"})",
                                  "User ID is required but was null"},
                      BadUserCase{"blank_id", R"({"id":"  ","uuid":null})", "User ID is required but was null"},
                      BadUserCase{"assignment_not_object", R"({"id":1,"degree_assignments":[{"id":2},3]})",
                                  "Profil utilisateur illisible : une affectation n'est pas un objet."},
                      BadUserCase{"flag_as_text", R"({"id":1,"is_student":"yes"})",
                                  "Profil utilisateur illisible : « is_student » doit être vrai ou faux."},
                      BadUserCase{"flag_as_number", R"({"id":1,"has_completed_step2":1})",
                                  "Profil utilisateur illisible : « has_completed_step2 » doit être vrai ou faux."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserModelTest, ToJson_ReadBack_GivesTheSameUserAndFields) {
    // given a full profile whose roles come from "role_names" and whose provider comes from the phone
    const UserModel user = UserModel::fromJson(obj(QByteArray(R"({"id":9,"uuid":")") + kUuid + R"(","name":"Awa",
        "email":"awa@ecole.example","phone":"+243810000000","role_names":["admin","teacher"],
        "permissions":["students.view",5],"student":{"id":3},"degree_assignments":[{"degree_school":{"id":4}}],
        "is_student":false,"can_create_school":true,"actor_type":"agent","primary_school":{"id":11},
        "email_verified_at":"2024-01-02","fcm_token":"ignored"})"));

    // when it is written and read back
    const JsonObject written = user.toJson();
    const UserModel back = UserModel::fromJson(written);

    // then the same user with the same fields, the UUID standing as the id
    EXPECT_EQ(back, user);
    EXPECT_EQ(back.provider, UserAuthProvider::phone);
    EXPECT_EQ(JsonText::toString(Json(back.toJson())), JsonText::toString(Json(written)));
    EXPECT_EQ(JsonParse::asText(written, "id"), QString::fromLatin1(kUuid));
    EXPECT_EQ(back.roleNames(), QStringList({"admin", "teacher"}));
    EXPECT_EQ(back.permissions, QStringList({"students.view", "5"}));
    EXPECT_FALSE(written.contains("fcm_token"));
    // and the keys in their fixed order, absent values as null
    QStringList keys;
    for (const auto& e : written) keys << JsonValue::toQString(e.key());
    EXPECT_EQ(keys.mid(0, 8),
              QStringList({"id", "uuid", "name", "email", "phone", "google_id", "roles", "permissions"}));
    EXPECT_EQ(keys.last(), QStringLiteral("updated_at"));
    EXPECT_TRUE(written.at("google_id").is_null());
}

TEST(UserModelTest, Provider_GoogleIdThenPhoneThenEmail) {
    EXPECT_EQ(UserModel::fromJson(obj(R"({"id":1,"google_id":"g","phone":"1"})")).provider, UserAuthProvider::google);
    EXPECT_EQ(UserModel::fromJson(obj(R"({"id":1,"phone":"1"})")).provider, UserAuthProvider::phone);
    EXPECT_EQ(UserModel::fromJson(obj(R"({"id":1,"phone":null})")).provider, UserAuthProvider::email);
}

TEST(UserModelTest, Equality_SameIdentityOtherProfile_Equal) {
    const UserModel a = UserModel::fromJson(obj(R"({"id":1,"name":"A","roles":["admin"]})"));
    const UserModel b = UserModel::fromJson(obj(R"({"id":1,"name":"A","roles":["teacher"],"is_student":true})"));
    const UserModel c = UserModel::fromJson(obj(R"({"id":1,"name":"B"})"));
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == c);
}

TEST(UserModelTest, RoleNames_MixedOrOddRoleLists_NeverFail) {
    // role objects with and without a name, a text, and items of unexpected kinds
    const UserModel mixed =
        UserModel::fromJson(obj(R"({"id":1,"roles":[{"name":"admin"},"teacher",{"id":5},7,null,["x"]]})"));
    EXPECT_EQ(mixed.roleNames(), QStringList({"admin", "teacher", "", "7", "", R"(["x"])"}));
    // a single "role" text without a list
    const UserModel single = UserModel::fromJson(obj(R"({"id":1,"role":"super-admin"})"));
    EXPECT_EQ(single.roleNames(), QStringList({"super-admin"}));
    // a "roles" that is not a list falls back to the next source, else stays absent
    EXPECT_EQ(UserModel::fromJson(obj(R"({"id":1,"roles":"admin","role_names":["a"]})")).roleNames(),
              QStringList({"a"}));
    EXPECT_FALSE(UserModel::fromJson(obj(R"({"id":1,"roles":{"name":"admin"}})")).roleNames().has_value());
}

TEST(UserModelTest, AssignedSchools_SameIdAsNumberAndText_OneSchoolLaterObjectFirstPosition) {
    const UserModel user = UserModel::fromJson(obj(R"({"id":1,"degree_assignments":[
        {"degree_school":{"id":10,"school":{"id":3,"name":"early"}}},
        {"degree_school":{"id":11,"school":{"id":8,"name":"other"}}},
        {"degree_school":{"id":12,"school":{"id":"3","name":"late"}}},
        {"degree_school":"not an object"}],
        "primary_school":{"id":"x","name":"no integer id"}})"));
    const QList<JsonObject> schools = user.assignedSchoolsData();
    ASSERT_EQ(schools.size(), 2);
    EXPECT_EQ(JsonParse::asText(schools[0], "name"), QStringLiteral("late"));
    EXPECT_EQ(JsonParse::asText(schools[1], "name"), QStringLiteral("other"));
    EXPECT_EQ(user.linkedSchoolIds(), QList<qint64>({3, 8}));
}

TEST(UserModelTest, AssignedDegreeSchools_SchoolIdAsText_NotIncluded) {
    const UserModel user = UserModel::fromJson(obj(R"({"id":1,"degree_assignments":[
        {"degree_school":{"id":20,"school_id":"3"}},
        {"degree_school":{"id":21,"school_id":3}},
        {"degree_school":{"id":22,"school":{"id":3}}},
        {"degree_school":{"id":21,"school_id":3,"name":"again"}},
        {"degree_school":{"school_id":3}}],
        "primary_degree_school":{"id":23,"school_id":3}})"));
    const QList<JsonObject> found = user.getAssignedDegreeSchoolsData(3);
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(JsonParse::asInt(found[0].at("id")), 21);
    EXPECT_EQ(JsonParse::asText(found[0], "name"), QStringLiteral("again"));
    EXPECT_EQ(JsonParse::asInt(found[1].at("id")), 22);
    EXPECT_EQ(JsonParse::asInt(found[2].at("id")), 23);
    EXPECT_TRUE(UserModel::fromJson(obj(R"({"id":1})")).getAssignedDegreeSchoolsData(3).isEmpty());
}

TEST(AuthDataModelTest, FromJson_BareAnswerWithExtraKeys_MergesThemIntoTheUser) {
    const AuthDataModel auth =
        AuthDataModel::fromJson(obj(R"({"user":{"id":4,"roles":["old"]},"access_token":"t1","roles":["admin"]})"));
    EXPECT_EQ(auth.token, QStringLiteral("t1"));
    EXPECT_EQ(auth.user.id, QStringLiteral("4"));
    EXPECT_EQ(auth.user.roleNames(), QStringList({"admin"}));
}

TEST(AuthDataModelTest, FromJson_NoUserObject_ReadsTheWholeObjectAsTheUser) {
    const AuthDataModel auth = AuthDataModel::fromJson(obj(R"({"id":5,"name":"Awa","token":"t2"})"));
    EXPECT_EQ(auth.user.id, QStringLiteral("5"));
    EXPECT_EQ(auth.token, QStringLiteral("t2"));
    EXPECT_TRUE(AuthDataModel::fromJson(obj(R"({"id":5})")).token.isEmpty());
}

TEST(AuthResponseModelTest, FromJson_SuccessSpellings_ReadAsTheServerMeantThem) {
    const auto success = [](const QByteArray& value) {
        return AuthResponseModel::fromJson(obj(R"({"success":)" + value + R"(,"data":{"id":1}})")).success;
    };
    EXPECT_TRUE(success("true"));
    EXPECT_TRUE(success(R"("TRUE")"));
    EXPECT_TRUE(success(R"("1")"));
    EXPECT_TRUE(success("1"));
    EXPECT_FALSE(success(R"("yes")"));
    EXPECT_FALSE(success("false"));
    EXPECT_FALSE(AuthResponseModel::fromJson(obj(R"({"data":{"id":1}})")).success);
}

TEST(AuthResponseModelTest, FromJson_DataWithoutAuthMarkers_NoData) {
    const auto response = AuthResponseModel::fromJson(obj(R"({"success":true,"message":"ok","data":{"name":"x"}})"));
    EXPECT_FALSE(response.data.has_value());
    EXPECT_EQ(response.message, QStringLiteral("ok"));
    EXPECT_EQ(thrownMessage([] { AuthResponseModel::fromJson(obj(R"({"success":true,"message":5})")); }),
              QStringLiteral("Réponse du serveur illisible : le message n'est pas un texte."));
}

TEST(SchoolRegistrationStatusModelTest, FromJson_Flags_DefaultsAndSpellings) {
    const auto pending = SchoolRegistrationStatusModel::fromJson(obj(R"({"registration_status":"pending"})"));
    EXPECT_TRUE(pending.needsWaitingScreen());
    EXPECT_FALSE(pending.needsEmailVerification());
    EXPECT_TRUE(pending.canAccess);

    const auto unverified =
        SchoolRegistrationStatusModel::fromJson(obj(R"({"registration_status":"rejected","email_verified":"0"})"));
    EXPECT_TRUE(unverified.isRejected());
    EXPECT_TRUE(unverified.needsEmailVerification());
    EXPECT_TRUE(SchoolRegistrationStatusModel::fromJson(obj(R"({"email_verified":"1"})")).emailVerified);

    const auto capital = SchoolRegistrationStatusModel::fromJson(obj(R"({"registration_status":"Pending"})"));
    EXPECT_FALSE(capital.needsWaitingScreen());

    EXPECT_EQ(thrownMessage([] { SchoolRegistrationStatusModel::fromJson(obj(R"({"can_access":"yes"})")); }),
              QStringLiteral("Statut d'inscription illisible : « can_access » doit être vrai ou faux."));
}

TEST(ValidationErrorModelTest, FromJson_TextListAndNumber_KeepsTheFirstTwoInOrder) {
    const auto model = ValidationErrorModel::fromJson(obj(
        R"({"message":"Données invalides","errors":{"phone":"Numéro pris","email":["E-mail pris","Autre"],"age":5}})"));
    ASSERT_EQ(model.errors.size(), 2);
    EXPECT_EQ(model.errors[0].first, QStringLiteral("phone"));
    EXPECT_EQ(model.errors[0].second, QStringList({"Numéro pris"}));
    EXPECT_EQ(model.getFirstError(), QStringLiteral("Numéro pris"));
    const auto map = model.fieldErrorsMap();
    ASSERT_EQ(map.size(), 2);
    EXPECT_EQ(map[1], std::make_pair(QStringLiteral("email"), QStringLiteral("E-mail pris")));
    const ApiException e = model.toApiException();
    EXPECT_EQ(e.message(), QStringLiteral("Numéro pris"));
    EXPECT_EQ(e.errors().value(QStringLiteral("email")), QStringLiteral("E-mail pris"));
    EXPECT_FALSE(e.statusCode().has_value());
}

TEST(ValidationErrorModelTest, GetFirstError_NoFieldMessages_FallsBackToMessageThenDefault) {
    EXPECT_EQ(ValidationErrorModel::fromJson(obj(R"({"errors":{},"message":"   "})")).getFirstError(),
              QStringLiteral("Une erreur est survenue"));
    EXPECT_EQ(ValidationErrorModel::fromJson(obj(R"({"errors":{"a":[]},"message":" Refusé "})")).getFirstError(),
              QStringLiteral("Refusé"));
    EXPECT_EQ(thrownMessage([] { ValidationErrorModel::fromJson(obj(R"({"errors":["a"]})")); }),
              QStringLiteral("Réponse du serveur illisible : les erreurs ne sont pas une liste de champs."));
}

struct StableIdCase {
    const char* name;
    QByteArray json;
    qint64 id;
};
void PrintTo(const StableIdCase& c, std::ostream* os) { *os << c.name; }

class CityModelIdTest : public ::testing::TestWithParam<StableIdCase> {};

TEST_P(CityModelIdTest, FromJson_IdForms_GiveAStableNumber) {
    EXPECT_EQ(CityModel::fromJson(obj(GetParam().json)).id, GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CityModelIdTest,
    ::testing::Values(StableIdCase{"text_12", R"({"id":"12"})", 12}, StableIdCase{"real_12", R"({"id":12.0})", 12},
                      StableIdCase{"text_not_integer", R"({"id":"kin-01"})", JsonParse::derivedId(u"kin-01")},
                      StableIdCase{"uuid_only", QByteArray(R"({"uuid":")") + kUuid + R"("})",
                                   JsonParse::derivedId(QString::fromLatin1(kUuid))},
                      StableIdCase{"neither", R"({"title":"Goma"})", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CityModelTest, FromJson_ProvinceIdAsUuidWithNestedProvince_HashesTheIdTextItself) {
    const CityModel city = CityModel::fromJson(obj(R"({"id":1,"title":"Kinshasa","province_id":"p-uuid-1",
        "province":{"id":2,"uuid":"p-uuid-2","title":"Kinshasa","country":{"id":"243","title":"RDC"}}})"));
    EXPECT_EQ(city.provinceId, QStringLiteral("p-uuid-1"));
    EXPECT_EQ(city.provinceNumber, JsonParse::derivedId(u"p-uuid-1"));
    EXPECT_EQ(city.countryNumber, 0);
    ASSERT_TRUE(city.province && city.province->country);
    EXPECT_EQ(city.province->country->id, 243);
    // written back: the text form when there is one, else the number
    const JsonObject json = city.toJson();
    EXPECT_EQ(JsonParse::asText(json, "province_id"), QStringLiteral("p-uuid-1"));
    EXPECT_TRUE(json.at("country_id").is_int64());
}

TEST(CityModelTest, ApiRouteId_UuidValidOrNot) {
    EXPECT_EQ(CityModel::fromJson(obj(R"({"id":7})")).apiRouteId(), QStringLiteral("7"));
    EXPECT_EQ(CityModel::fromJson(obj(R"({"id":7,"uuid":"short"})")).apiRouteId(), QStringLiteral("short"));
    EXPECT_EQ(CityModel::fromJson(obj(QByteArray(R"({"id":7,"uuid":")") + kUuid + R"("})")).apiRouteId(),
              QString::fromLatin1(kUuid));
}

TEST(CityModelTest, Province_CountryIdAbsentOrNumeric_WrittenAsNumberOrNull) {
    ProvinceModel p = ProvinceModel::fromJson(obj(R"({"id":1})"));
    EXPECT_TRUE(p.toJson().at("country_id").is_null());
    p.countryNumber = 4;
    EXPECT_EQ(JsonParse::asInt(p.toJson().at("country_id")), 4);
}

TEST(CityModelTest, FromJson_CountThatIsNotANumber_RecordUnreadable) {
    EXPECT_EQ(thrownMessage([] { ProvinceModel::fromJson(obj(R"({"id":1,"cities_count":"3"})")); }),
              QStringLiteral("Province illisible : « cities_count » n'est pas un nombre."));
    EXPECT_EQ(thrownMessage([] { CityModel::fromJson(obj(R"({"id":1,"country":{"provinces_count":[]}})")); }),
              QStringLiteral("Pays illisible : « provinces_count » n'est pas un nombre."));
}
