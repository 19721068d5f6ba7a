/*
 * Checks how the school, address and degree school records are read from JSON and written back.
 * Literals are turned into JSON by the helpers, passed to fromJson, and compared field by field,
 * as output keys in order, or after a second read of toJson. Much of it concerns identity: a
 * numeric id, a UUID and a reference text can each come from several keys, and the tests fix which
 * source wins. The rest covers defaults, tolerant conversions and the French text of reads that
 * must fail.
 */
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "features/auth/data/models/address_model.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/auth/data/models/school_model.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <QStringList>

#include <stdexcept>

namespace {
// Two distinct values, so that a test with a record and a nested record can tell which of them an
// id or reference came from.
const char* kUuidA = "11111111-1111-4111-8111-111111111111";
const char* kUuidB = "22222222-2222-4222-8222-222222222222";

// Decodes as UTF-8, so accented letters in expected texts compare correctly.
QString q(const char* s) { return QString::fromUtf8(s); }

// For literals that must be objects. A bad literal marks the test as failed but does not stop it:
// the caller goes on with an empty object, so later mismatches may just follow from the first
// message.
JsonObject obj(const char* text) {
    const auto parsed = JsonText::parse(QByteArray(text));
    if (!parsed || !parsed->is_object()) {
        ADD_FAILURE() << "bad JSON literal: " << text;
        return {};
    }
    return parsed->get_object();
}

// Accepts any kind of JSON value, which the tests for wrong input need: obj() would reject "[1]"
// before the model saw it. A literal that cannot be parsed gives null and a failure.
Json json(const char* text) {
    const auto parsed = JsonText::parse(QByteArray(text));
    if (!parsed) ADD_FAILURE() << "bad JSON literal: " << text;
    return parsed.value_or(Json());
}

// Boost.JSON iterates an object in insertion order, so the list shows the order in which toJson
// wrote its keys. The key is a view and is therefore converted with its explicit size.
QStringList keysOf(const JsonObject& o) {
    QStringList out;
    for (const auto& e : o) out << QString::fromUtf8(e.key().data(), qsizetype(e.key().size()));
    return out;
}

// The French message of a read that must fail.
template <typename F>
QString failureText(F&& read) {
    // Catches std::invalid_argument alone. Another exception type leaves the helper and fails the
    // test, so the tests also fix the type that a bad read throws.
    try {
        read();
    } catch (const std::invalid_argument& e) {
        return QString::fromUtf8(e.what());
    }
    ADD_FAILURE() << "the read succeeded";
    return {};
}
}  // namespace

TEST(SchoolModel, IdentityAndFlags_ReadTolerantly) {
    const SchoolModel noId = SchoolModel::fromJson(obj(R"({"uuid":"11111111-1111-4111-8111-111111111111"})"));
    EXPECT_GT(noId.id, 0);
    // Without an "id", a positive local number is derived from the UUID. The same derivation is
    // called here, so the test does not depend on the number it yields.
    EXPECT_EQ(noId.id, JsonParse::derivedId(q(kUuidA)));
    EXPECT_EQ(noId.apiRouteId(), q(kUuidA));

    // An empty object is readable. The id falls to 0 and routeId() gives it as text, while the
    // status and the server kind get their defaults.
    const SchoolModel bare = SchoolModel::fromJson(obj("{}"));
    EXPECT_EQ(bare.id, 0);
    EXPECT_EQ(bare.routeId(), q("0"));
    EXPECT_EQ(bare.registrationStatus, q("approved"));
    EXPECT_EQ(bare.localServerKind, q("lan"));

    // Flags: JSON true or exactly "1"; the text "true" is not a flag.
    const std::pair<const char*, bool> flags[] = {
        {R"({"is_canceled":1})", true},       {R"({"is_canceled":"1"})", true}, {R"({"is_canceled":true})", true},
        {R"({"is_canceled":"true"})", false}, {R"({"is_canceled":0})", false},  {R"({"is_canceled":null})", false}};
    // The number 1 counts as well as the text "1"; 0 and null read as false without an error.
    for (const auto& [text, expected] : flags) EXPECT_EQ(SchoolModel::fromJson(obj(text)).isCanceled, expected) << text;

    // Numbers and texts convert both ways: "12" becomes the id 12, and 42 becomes the name "42".
    // The phone 243810000000 is above 4294967295, so passing it through a 32-bit integer would
    // lose digits.
    const SchoolModel numbers = SchoolModel::fromJson(obj(R"({"id":"12","name":42,"phone":243810000000})"));
    EXPECT_EQ(numbers.id, 12);
    EXPECT_EQ(numbers.name, q("42"));
    EXPECT_EQ(numbers.phone, q("243810000000"));
}

TEST(SchoolModel, LocalServer_ReadButNeverWritten) {
    const SchoolModel blank = SchoolModel::fromJson(
        obj(R"({"local_server_kind":"  ","local_mode_enabled":true,"local_api_base_url":"http://192.168.1.2:8000"})"));
    // A kind made of spaces counts as missing and takes the default, so the enabled local mode
    // alone does not make the school hosted.
    EXPECT_EQ(blank.localServerKind, q("lan"));
    EXPECT_FALSE(blank.isHostedSchoolServer());
    const SchoolModel hostedOff =
        SchoolModel::fromJson(obj(R"({"local_server_kind":"hosted","local_mode_enabled":false})"));
    // Both conditions are needed: the kind "hosted" and the enabled flag, which follows the same
    // tolerant rule as the other flags and accepts "1".
    EXPECT_FALSE(hostedOff.isHostedSchoolServer());
    const SchoolModel hosted = SchoolModel::fromJson(obj(R"({"local_server_kind":"hosted","local_mode_enabled":"1"})"));
    EXPECT_TRUE(hosted.isHostedSchoolServer());

    const JsonObject out = blank.toJson();
    // The order is compared as well as the names. None of the local server keys given to the read
    // appears, so sending a school back does not carry these settings.
    EXPECT_EQ(keysOf(out),
              QStringList({"id", "uuid", "slug", "name", "email", "phone", "registration_status", "rejection_reason",
                           "is_canceled", "is_test_school", "cancel_reason", "canceled_at", "owner", "addresses",
                           "regime_uuid", "regime", "created_at", "updated_at"}));
}

TEST(SchoolModel, NestedRecords_RoundTrip) {
    const SchoolModel school = SchoolModel::fromJson(obj(R"({
        "id": 3, "uuid": "11111111-1111-4111-8111-111111111111", "name": "Institut",
        "owner": {"uuid": "22222222-2222-4222-8222-222222222222", "name": "Awa"},
        "addresses": [{"commune": "Gombe"}, 7, {"commune": "Lemba"}],
        "regime": {"id": 2, "title": "Privé"}})"));
    ASSERT_TRUE(school.owner);
    // The owner has a UUID but no "id", so the derivation rule of the school applies to the nested
    // record too.
    EXPECT_EQ(school.owner->id, JsonParse::derivedId(q(kUuidB)));
    ASSERT_TRUE(school.addresses);
    ASSERT_EQ(school.addresses->size(), 2);  // the number is skipped
    EXPECT_EQ(school.addresses->at(1).commune, q("Lemba"));
    ASSERT_TRUE(school.regime);
    // The regime was sent without a status, so this is the default.
    EXPECT_EQ(school.regime->status, q("active"));
    // Reads the written form again. Whole nested records are compared, so a field that toJson
    // dropped from the owner or the regime would show up here.
    const SchoolModel again = SchoolModel::fromJson(Json(school.toJson()));
    EXPECT_EQ(again.owner, school.owner);
    EXPECT_EQ(again.regime, school.regime);
    EXPECT_EQ(again.uuid, school.uuid);
    EXPECT_EQ(again.addresses->size(), 2);
}

TEST(AddressModel, NumberKeysAndCityReference) {
    // The house number is looked for under several keys. Text is trimmed, an empty "number" gives
    // way to "no", and a JSON number such as 5 becomes text.
    EXPECT_EQ(AddressModel::fromJson(obj(R"({"numero":" 12 "})")).number, q("12"));
    EXPECT_EQ(AddressModel::fromJson(obj(R"({"number":"","no":"7"})")).number, q("7"));
    EXPECT_EQ(AddressModel::fromJson(obj(R"({"house_number":5})")).number, q("5"));

    const AddressModel a = AddressModel::fromJson(
        obj(R"({"city_id":"5","city":{"id":5,"uuid":"11111111-1111-4111-8111-111111111111","title":"Kinshasa"},
                "lat":"-4.32","long":15.3,"province":{"id":9}})"));
    EXPECT_EQ(a.cityId, 5);
    // The id and the reference are kept apart: "city_id" gives 5, while the UUID of the nested
    // city becomes the reference.
    EXPECT_EQ(a.cityRef, q(kUuidA));
    EXPECT_EQ(a.resolvedCityRef(), q(kUuidA));
    EXPECT_DOUBLE_EQ(*a.lat, -4.32);
    EXPECT_EQ(a.provinceId, 9);
    // With neither a "province_id" nor a UUID, the nested id serves both as the number 9 and as
    // the reference "9".
    EXPECT_EQ(a.provinceRef, q("9"));
    const JsonObject out = a.toJson();
    // The key is read as a number but written as the UUID when one is known, so its type can
    // differ between input and output.
    EXPECT_EQ(out.at("city_id").as_string(), kUuidA);
    EXPECT_EQ(out.at("lat").as_double(), -4.32);

    // Spaces count as no city: there is no reference, and toJson falls back to the integer 0
    // instead of a text.
    const AddressModel bare = AddressModel::fromJson(obj(R"({"city_id":"  "})"));
    EXPECT_EQ(bare.cityId, 0);
    EXPECT_FALSE(bare.resolvedCityRef());
    EXPECT_EQ(bare.toJson().at("city_id").as_int64(), 0);
    // The same key may hold a UUID instead of a number; the local id is then derived from it.
    const AddressModel byUuid = AddressModel::fromJson(obj(R"({"city_id":"22222222-2222-4222-8222-222222222222"})"));
    EXPECT_EQ(byUuid.cityId, JsonParse::derivedId(q(kUuidB)));
}

TEST(AddressModel, BadCoordinates_FailWithFrenchText) {
    // The message names the key, the type expected and the type received. A coordinate that is
    // text but no number is refused, although "-4.32" is accepted as text above.
    EXPECT_EQ(failureText([] { AddressModel::fromJson(obj(R"({"lat":"nord"})")); }),
              q("Donnée invalide pour « lat » : nombre décimal attendu, texte reçu."));
    // A list where an object is needed fails as well; just the start of that message is fixed
    // here.
    EXPECT_TRUE(failureText([] { AddressModel::fromJson(json("[1]")); }).startsWith(q("Expected JSON object map")));
}

TEST(DegreeSchoolModel, IdentitySteps) {
    // A "uuid" that is no UUID hides the reference: no apiUuid, routeId is the reference.
    // (Read from JSON, "degree_school_id" supplies the UUID when "uuid" is no UUID.)
    const auto read = DegreeSchoolModel::fromJson(
        obj(R"({"id":5,"uuid":"x1","degree_school_id":"11111111-1111-4111-8111-111111111111"})"));
    EXPECT_EQ(read.apiUuid(), q(kUuidA));
    DegreeSchoolModel::Changes notUuid;
    notUuid.uuid = q("x1");
    // Only the uuid changes to "x1"; the reference taken from "degree_school_id" stays in the
    // copy. apiUuid() is then empty because "x1" hides the reference, while routeId() and
    // apiRouteId() still return it.
    const auto hidden = read.copyWith(notUuid);
    EXPECT_FALSE(hidden.apiUuid());
    EXPECT_EQ(hidden.routeId(), q(kUuidA));
    EXPECT_EQ(hidden.apiRouteId(), q(kUuidA));

    // A UUID found only by the scan does not feed the local id.
    const auto scanned =
        DegreeSchoolModel::fromJson(obj(R"({"title":"A","school_uuid_ref":"11111111-1111-4111-8111-111111111111"})"));
    EXPECT_EQ(scanned.uuid, q(kUuidA));
    // The key "school_uuid_ref" is not one the model knows by name, unlike "degree_school_uuid"
    // below, whose UUID does give a derived id.
    EXPECT_EQ(scanned.id, 0);
    EXPECT_EQ(scanned.degreeSchoolRef, q(kUuidA));

    const auto fromKey =
        DegreeSchoolModel::fromJson(obj(R"({"degree_school_uuid":"11111111-1111-4111-8111-111111111111"})"));
    EXPECT_EQ(fromKey.id, JsonParse::derivedId(q(kUuidA)));

    const auto relations = DegreeSchoolModel::fromJson(obj(R"({
        "id": 8, "uuid": "11111111-1111-4111-8111-111111111111", "title": "Primaire",
        "degree_id": 3, "degree": {"id": 3, "uuid": "22222222-2222-4222-8222-222222222222", "title": "Primaire"},
        "school_id": "17", "user_id": "4"})"));
    EXPECT_EQ(relations.degreeId, 3);
    // Same split as for a city: the number comes from "degree_id" and the reference from the
    // nested UUID. The school has no nested record, so its reference is the text of the id, "17".
    EXPECT_EQ(relations.degreeRef, q(kUuidB));
    EXPECT_EQ(relations.schoolId, 17);
    EXPECT_EQ(relations.schoolRef, q("17"));
    EXPECT_EQ(relations.userId, 4);
    // A missing list stays unset. In the next read an empty "addresses" list gives way to the
    // single "address" object, which becomes a list of one.
    EXPECT_FALSE(relations.addresses);
    const auto single = DegreeSchoolModel::fromJson(obj(R"({"addresses":[],"address":{"commune":"Gombe"}})"));
    ASSERT_TRUE(single.addresses);
    EXPECT_EQ(single.addresses->front().commune, q("Gombe"));
    const JsonObject out = relations.toJson();
    EXPECT_EQ(keysOf(out),
              QStringList({"id", "uuid", "degree_school_id", "title", "degree_id", "school_id", "user_id", "created_at",
                           "updated_at", "degree", "school", "addresses", "logo_url", "motto"}));
    EXPECT_EQ(out.at("degree_id").as_string(), kUuidB);
    // Boost.JSON ignores key order when it compares objects, so this covers the values; the key
    // list above covers the order.
    EXPECT_EQ(DegreeSchoolModel::fromJson(Json(out)).toJson(), out);  // the wire form survives a round trip
}

TEST(DegreeSchoolModel, MottoAndBadInput) {
    const auto blankMotto = DegreeSchoolModel::fromJson(obj(R"({"motto":"  ","devise":"Savoir"})"));
    // A "motto" that is present but blank hides "devise" and leaves no motto. A null "motto"
    // counts as missing, so "devise" is used and trimmed.
    EXPECT_FALSE(blankMotto.motto);
    EXPECT_EQ(blankMotto.receiptMotto(), QString());
    EXPECT_EQ(DegreeSchoolModel::fromJson(obj(R"({"motto":null,"devise":" Savoir "})")).motto, q("Savoir"));

    EXPECT_EQ(failureText([] { DegreeSchoolModel::fromJson(obj(R"({"title":{"fr":"A"}})")); }),
              q("Donnée invalide pour « title » : texte attendu, objet reçu."));
    // The raw literal is a valid JSON string, so the failure comes from the model and not from the
    // parser.
    EXPECT_EQ(failureText([] { DegreeSchoolModel::fromJson(json(R"("abc")")); }),
              q("Expected JSON object map, got String"));
}

// Fields left unset in Changes keep their value. With uuid and title given, the copy has the new
// UUID and "B" but still the id 5, the user reference "9" and the creation date.
TEST(DegreeSchoolModel, CopyWith_KeepsWhatIsNotGiven) {
    const auto ds = DegreeSchoolModel::fromJson(obj(R"({"id":5,"title":"A","user_id":"9","created_at":"2024"})"));
    DegreeSchoolModel::Changes changes;
    changes.uuid = q(kUuidA);
    changes.title = q("B");
    const auto copy = ds.copyWith(changes);
    EXPECT_EQ(copy.uuid, q(kUuidA));
    EXPECT_EQ(copy.title, q("B"));
    EXPECT_EQ(copy.id, 5);
    EXPECT_EQ(copy.userRef, q("9"));
    EXPECT_EQ(copy.createdAt, q("2024"));
    // The accessor follows the new uuid; the original, read without one, had none to give.
    EXPECT_EQ(copy.apiUuid(), q(kUuidA));
}
