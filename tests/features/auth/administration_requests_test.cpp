// School, degree-school and staff administration requests against the fake back end: paths,
// bodies (key order, fresh UUIDs), envelope refusals and the degree-school recoveries.
#include "auth_test_fixture.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

using namespace AuthTestData;

namespace {

// Three different ids, so that one sent in the place of another shows up in a path or a body.
const QString kSchool = QStringLiteral("5c1d2e3f-4a5b-4c6d-8e9f-0a1b2c3d4e5f");
const QString kDegree = QStringLiteral("9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d");
const QString kDegreeSchool = QStringLiteral("3e2d1c0b-9a8f-4e7d-8c6b-5a4f3e2d1c0b");

// Returns an empty object for a body that is not JSON or not an object, so a bad request shows as
// a failed comparison rather than a crash. The result is a copy and may outlive the request.
JsonObject bodyOf(const RecordedRequest& request) {
    const auto parsed = JsonText::parse(request.body);
    return parsed && parsed->is_object() ? parsed->get_object() : JsonObject();
}

// A Boost.JSON object is iterated in insertion order, so comparing this list also checks the order
// in which the client wrote the keys.
QStringList keysOf(const JsonObject& object) {
    QStringList keys;
    for (const auto& e : object) keys << JsonValue::toQString(e.key());
    return keys;
}

// The marker text keeps a key without readable text apart from one that holds an empty text.
QString textAt(const JsonObject& object, std::string_view key) {
    return JsonParse::asText(object, key).value_or(QStringLiteral("<absent>"));
}

// Returns a reference into the given object, which must therefore outlive the result. The static
// empty object serves the missing case, so that looking up keys in an absent part finds nothing
// instead of dereferencing null.
const JsonObject& objectAt(const JsonObject& object, std::string_view key) {
    static const JsonObject empty;
    const JsonObject* inner = JsonParse::asObjectMapOrNull(JsonParse::field(object, key));
    return inner ? *inner : empty;
}

// Builds one record; the last digit of its uuid comes from the id, so id 7 gives a uuid ending in
// "1c07". Without a degree id the key is left out altogether, which the recovery cases need. The
// title is pasted in unescaped, so it must not contain quotes or backslashes.
QByteArray degreeSchoolJson(int id, const QString& title, const QString& degreeId = {}) {
    QByteArray json = R"({"id":)" + QByteArray::number(id) + R"(,"uuid":"3e2d1c0b-9a8f-4e7d-8c6b-5a4f3e2d1c0)" +
                      QByteArray::number(id % 10) + R"(","title":")" + title.toUtf8() + '"';
    if (!degreeId.isEmpty()) json += R"(,"degree_id":")" + degreeId.toUtf8() + '"';
    return json + '}';
}

class AdministrationTest : public AuthTest {
protected:
    void SetUp() override {
        AuthTest::SetUp();
        buildChain();
    }
    // For tasks without a result. Gives the message of the ApiException, or an empty string when
    // the task completes, so one comparison covers both outcomes. Other exceptions pass through
    // and fail the test.
    QString failure(QCoro::Task<>&& task) {
        try {
            TestSupport::await(std::move(task));
        } catch (const ApiException& e) {
            return e.message();
        }
        return {};
    }
};

CreateSchoolRequest school() {
    CreateSchoolRequest r;
    r.name = QStringLiteral("Institut Lumière");
    // The spaces are deliberate: the request must carry "42".
    r.cityId = QStringLiteral(" 42 ");
    r.commune = QStringLiteral("Gombe");
    r.avenue = QStringLiteral("Kasa-Vubu");
    return r;
}

CreateDegreeSchoolRequest degreeSchool() {
    CreateDegreeSchoolRequest r;
    r.title = QStringLiteral("Secondaire");
    r.schoolId = kSchool;
    // The leading space must be gone from the body, which is compared with the plain id.
    r.degreeId = QStringLiteral(" ") + kDegree;
    r.cityId = QStringLiteral("42");
    r.commune = QStringLiteral("Gombe");
    r.avenue = QStringLiteral("Kasa-Vubu");
    return r;
}

}  // namespace

// --- createSchool ----------------------------------------------------------------------------

TEST_F(AdministrationTest, CreateSchool_Values_SendsFreshUuidsAndOnlyFilledOptions) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/schools"),
                  envelope(R"({"id":3,"uuid":")" + kSchool.toUtf8() + R"(","name":"Institut Lumière"})"));
    // Covers three kinds of option: the email is set but empty, phone, latitude and altitude are
    // filled, and the longitude is never set. Only the filled ones may appear in the body.
    CreateSchoolRequest r = school();
    r.email = QString();
    r.phone = QStringLiteral("+243810000000");
    r.latitude = -4.3;
    r.altitude = 300;

    const SchoolModel created = TestSupport::await(remote->createSchool(r));
    // Sent a second time so that the uuids of two creations can be compared.
    TestSupport::await(remote->createSchool(school()));

    EXPECT_EQ(created.name, QStringLiteral("Institut Lumière"));
    const auto requests = server.requests(QStringLiteral("POST"), QStringLiteral("/schools"));
    ASSERT_EQ(requests.size(), 2);
    const JsonObject body = bodyOf(requests[0]);
    // Neither "email" nor "long" is listed: an empty text is dropped like an unset one. The
    // required keys come first, then the options in a fixed order.
    EXPECT_EQ(keysOf(body), (QStringList{"uuid", "address_uuid", "name", "city_id", "commune", "avenue", "lat",
                                         "altitude", "phone"}));
    EXPECT_TRUE(JsonParse::isUuid(textAt(body, "uuid")));
    EXPECT_TRUE(JsonParse::isUuid(textAt(body, "address_uuid")));
    EXPECT_NE(textAt(body, "uuid"), textAt(body, "address_uuid"));
    EXPECT_EQ(textAt(body, "city_id"), QStringLiteral("42"));
    // The altitude was assigned the whole number 300, yet must leave as a JSON double, the same as
    // the fractional latitude.
    EXPECT_TRUE(JsonParse::field(body, "lat").is_double());
    EXPECT_TRUE(JsonParse::field(body, "altitude").is_double());
    // A repeated creation is a new record to the server.
    EXPECT_NE(textAt(bodyOf(requests[1]), "uuid"), textAt(body, "uuid"));
}

namespace {
// One refused answer: the status and raw body the server gives, and the exact text the caller must
// see. The bulk creation tests use it too.
struct RefusalCase {
    const char* name;
    int status;
    QByteArray answer;
    QString message;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class CreateSchoolRefusalTest : public AdministrationTest, public ::testing::WithParamInterface<RefusalCase> {};
}  // namespace

TEST_P(CreateSchoolRefusalTest, CreateSchool_Refused_FailsWithTheFixedTextOrTheClientsMessage) {
    const RefusalCase& c = GetParam();
    server.onJson(QStringLiteral("POST"), QStringLiteral("/schools"), c.answer, c.status);
    const ApiException e = failureOf(remote->createSchool(school()));
    EXPECT_EQ(e.message(), c.message);
}

// With status 200 the text is fixed, even when the server sends its own message. This call is
// strict: "success" as the text "true" is refused although data is present, and true without data
// is refused as well. With status 422 the server's message comes through.
INSTANTIATE_TEST_SUITE_P(
    Answers, CreateSchoolRefusalTest,
    ::testing::Values(
        RefusalCase{"successFalseIgnoresMessage", 200, R"({"success":false,"message":"Nom déjà pris"})",
                    QStringLiteral("Impossible de créer l'école")},
        RefusalCase{"lenientSuccessIsNotEnough", 200, R"({"success":"true","data":{"id":3}})",
                    QStringLiteral("Impossible de créer l'école")},
        RefusalCase{"noData", 200, R"({"success":true})", QStringLiteral("Impossible de créer l'école")},
        RefusalCase{"clientError", 422, R"({"message":"Le nom est requis.","errors":{"name":["Le nom est requis."]}})",
                    QStringLiteral("Le nom est requis.")}),
    [](const auto& info) { return std::string(info.param.name); });

// --- createDegreeSchool ----------------------------------------------------------------------

TEST_F(AdministrationTest, CreateDegreeSchool_Created_SendsTheBodyAndReadsTheRecord) {
    // Here the number 1 is accepted as success, unlike in createSchool, where even the text "true"
    // is not.
    server.onJson(QStringLiteral("POST"), QStringLiteral("/degree-schools"),
                  R"({"success":1,"data":)" + degreeSchoolJson(7, QStringLiteral("Secondaire"), kDegree) + '}');
    CreateDegreeSchoolRequest r = degreeSchool();
    // The empty number must be left out of the body, while the longitude is sent under the key
    // "long".
    r.number = QString();
    r.longitude = 15.3;

    const DegreeSchoolModel created = TestSupport::await(remote->createDegreeSchool(r));

    EXPECT_EQ(created.id, 7);
    const JsonObject body = bodyOf(*server.last());
    EXPECT_EQ(keysOf(body), (QStringList{"uuid", "address_uuid", "title", "school_id", "degree_id", "city_id", "commune",
                                         "avenue", "long"}));
    EXPECT_EQ(textAt(body, "degree_id"), kDegree);
    // The answer held the record, so the school's list must not be asked for.
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/schools/") + kSchool + QStringLiteral("/degrees")), 0);
}

namespace {
// An answer to the creation that lacks a usable record, the school's list offered for the
// recovery, and the outcome. An expectedId of 0 marks a case that must fail with the given text,
// so records meant to be found need an id above 0.
struct RecoveryCase {
    const char* name;
    QByteArray createAnswer;
    QByteArray schoolList;  // empty: the look-up fails
    QString title;
    // The degree school returned, or the failure text when negative... kept apart for clarity.
    int expectedId;
    QString failure;
};
void PrintTo(const RecoveryCase& c, std::ostream* os) { *os << c.name; }

class CreateDegreeSchoolRecoveryTest : public AdministrationTest, public ::testing::WithParamInterface<RecoveryCase> {};
}  // namespace

TEST_P(CreateDegreeSchoolRecoveryTest, CreateDegreeSchool_AnswerWithoutRecord_FindsTheCreatedOneInTheSchoolsList) {
    const RecoveryCase& c = GetParam();
    const QString listPath = QStringLiteral("/schools/") + kSchool + QStringLiteral("/degrees");
    server.onJson(QStringLiteral("POST"), QStringLiteral("/degree-schools"), c.createAnswer);
    if (!c.schoolList.isEmpty())
        server.onJson(QStringLiteral("GET"), listPath, envelope(c.schoolList));
    else
        server.onJson(QStringLiteral("GET"), listPath, R"({"message":"Erreur"})", 500);
    // The degree and school stay the same in all cases; only the title varies, since a match goes
    // by degree or by title.
    CreateDegreeSchoolRequest r = degreeSchool();
    r.title = c.title;

    // Success and failure are both caught here, so that the look-up checks below run for either
    // outcome.
    std::optional<DegreeSchoolModel> found;
    QString failure;
    try {
        found = TestSupport::await(remote->createDegreeSchool(r));
    } catch (const ApiException& e) {
        failure = e.message();
    }

    // One look-up is expected in all these cases, also after an explicit refusal or an unreadable
    // answer. It is asserted because the next line takes the first request from the list.
    ASSERT_EQ(server.count(QStringLiteral("GET"), listPath), 1);
    // The query has to ask for the degree object: the byNestedDegree record has no degree_id and
    // another title, so only its nested uuid can identify it.
    EXPECT_EQ(server.requests(QStringLiteral("GET"), listPath).first().query.value(QStringLiteral("with")),
              QStringLiteral("degree"));
    if (c.expectedId > 0) {
        // When nothing was found, the message of the caught exception is printed to explain why.
        ASSERT_TRUE(found) << failure.toStdString();
        EXPECT_EQ(found->id, c.expectedId);
    } else {
        EXPECT_FALSE(found);
        EXPECT_EQ(failure, c.failure);
    }
}

// Records 1 and 3 share the requested degree and the later one wins, although its title is
// "Autre". Where no degree is given, titles decide: " Secondaire " and "Secondaire  " are equal
// once trimmed, but "secondaire" is not, as case counts. If nothing matches, the caller gets the
// failure of the creation, not that of the look-up: a failed list's "Erreur" never shows, and the
// unreadable answer "OK" keeps its own parse text.
INSTANTIATE_TEST_SUITE_P(
    Recoveries, CreateDegreeSchoolRecoveryTest,
    ::testing::Values(
        RecoveryCase{"lastOfTheSameDegree", R"({"success":"1"})",
                     "[" + degreeSchoolJson(1, QStringLiteral("Primaire"), kDegree) + "," +
                         degreeSchoolJson(2, QStringLiteral("Maternelle")) + "," +
                         degreeSchoolJson(3, QStringLiteral("Autre"), kDegree) + "]",
                     QStringLiteral("Secondaire"), 3, {}},
        RecoveryCase{"byNestedDegree", R"({"success":true,"data":null})",
                     R"([{"id":4,"title":"X","degree":{"id":9,"uuid":")" + kDegree.toUtf8() + R"(","title":"S"}}])",
                     QStringLiteral("Secondaire"), 4, {}},
        RecoveryCase{"titleTrimmedOnBothSides", R"({"success":true,"data":[]})",
                     "[" + degreeSchoolJson(5, QStringLiteral(" Secondaire ")) + "]", QStringLiteral("Secondaire  "), 5,
                     {}},
        RecoveryCase{"titleRespectsCase", R"({"success":false})", "[" + degreeSchoolJson(6, QStringLiteral("secondaire")) + "]",
                     QStringLiteral("Secondaire"), 0, QStringLiteral("Impossible de créer la Section Organisée")},
        RecoveryCase{"unreadableAnswerKeepsItsText", R"("OK")", "[]", QStringLiteral("Secondaire"), 0,
                     QStringLiteral("Expected JSON object map, got String")},
        RecoveryCase{"lookUpFails", R"({"success":false})", {}, QStringLiteral("Secondaire"), 0,
                     QStringLiteral("Impossible de créer la Section Organisée")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdministrationTest, CreateDegreeSchool_Refused422_PassesTheFieldErrorsWithoutRecovery) {
    // Unlike the answers above, a 422 says the record was not created, so there is nothing to look
    // for.
    server.onJson(QStringLiteral("POST"), QStringLiteral("/degree-schools"),
                  R"({"message":"Titre requis","errors":{"title":["Titre requis"]}})", 422);

    const ApiException e = failureOf(remote->createDegreeSchool(degreeSchool()));

    // The server sends a list of texts per field; the one text in it is what the field's entry
    // holds.
    EXPECT_EQ(e.errors().value(QStringLiteral("title")), QStringLiteral("Titre requis"));
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/schools/") + kSchool + QStringLiteral("/degrees")), 0);
}

// --- createDegreeSchoolsBulk -----------------------------------------------------------------

TEST_F(AdministrationTest, CreateDegreeSchoolsBulk_MixedData_ReturnsTheObjectsInOrder) {
    // Success is again read leniently, here as the text "TRUE". The bare 3 between the two records
    // is skipped without failing the call or disturbing the order.
    server.onJson(QStringLiteral("POST"), QStringLiteral("/degree-schools/bulk"),
                  R"({"success":"TRUE","data":[)" + degreeSchoolJson(1, QStringLiteral("A")) + ",3," +
                      degreeSchoolJson(2, QStringLiteral("B")) + "]}");
    // The item is passed on as built: its keys keep their order and the degree_id stays a number.
    JsonObject item;
    item["title"] = "A";
    item["degree_id"] = 9;

    const auto created = TestSupport::await(remote->createDegreeSchoolsBulk(QStringLiteral(" 12 "), {item}));

    ASSERT_EQ(created.size(), 2);
    EXPECT_EQ(created[0].title, QStringLiteral("A"));
    EXPECT_EQ(created[1].title, QStringLiteral("B"));
    // Compared byte for byte. The school id " 12 " is trimmed but stays a text, so it appears in
    // quotes.
    EXPECT_EQ(server.last()->body, QByteArray(R"({"school_id":"12","items":[{"title":"A","degree_id":9}]})"));
}

class BulkRefusalTest : public AdministrationTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(BulkRefusalTest, CreateDegreeSchoolsBulk_Refused_FailsWithTheRightText) {
    const RefusalCase& c = GetParam();
    server.onJson(QStringLiteral("POST"), QStringLiteral("/degree-schools/bulk"), c.answer, c.status);
    // The items are empty, yet the request still goes out: the texts expected here depend on the
    // server's answer.
    EXPECT_EQ(failureOf(remote->createDegreeSchoolsBulk(kSchool, {})).message(), c.message);
}

// Three texts for three failures: an answer that is not an object, a refusal with the server's own
// message, which wins here in contrast to createSchool, and data of the wrong type, where an empty
// object does not pass for an empty list.
INSTANTIATE_TEST_SUITE_P(
    Answers, BulkRefusalTest,
    ::testing::Values(RefusalCase{"notAnObject", 200, R"([1,2])", QStringLiteral("Réponse API invalide")},
                      RefusalCase{"serverMessage", 200, R"({"success":false,"message":"Doublon"})",
                                  QStringLiteral("Doublon")},
                      RefusalCase{"dataNotAList", 200, R"({"success":true,"data":{}})",
                                  QStringLiteral("Impossible de créer les sections organisées")}),
    [](const auto& info) { return std::string(info.param.name); });

// --- updateDegreeSchool ----------------------------------------------------------------------

TEST_F(AdministrationTest, UpdateDegreeSchool_FirstAnswerAccepted_SendsOnePutWithANullMotto) {
    const QString path = QStringLiteral("/degree-schools/") + kDegreeSchool;
    server.onJson(QStringLiteral("PUT"), path, envelope(degreeSchoolJson(7, QStringLiteral("Secondaire"))));
    // The motto is left unset on purpose, to see how the first request writes it.
    UpdateDegreeSchoolRequest r;
    r.degreeSchoolId = kDegreeSchool;
    r.title = QStringLiteral("Secondaire");
    r.cityId = QStringLiteral("42");
    r.commune = QStringLiteral("Gombe");
    r.avenue = QStringLiteral("Kasa-Vubu");
    r.number = QStringLiteral("12");

    const DegreeSchoolModel updated = TestSupport::await(remote->updateDegreeSchool(r));

    EXPECT_EQ(updated.id, 7);
    // An accepted first answer ends the call: no second PUT follows.
    ASSERT_EQ(server.count(QStringLiteral("PUT"), path), 1);
    // The unset motto is written as an explicit null, whereas the unset coordinates do not appear
    // at all.
    EXPECT_EQ(server.last()->body, QByteArray(R"({"title":"Secondaire","city_id":"42","commune":"Gombe",)"
                                              R"("avenue":"Kasa-Vubu","number":"12","motto":null})"));
}

namespace {
// The two PUT answers, the status of the read that may follow, and the outcome. The ids in the
// samples tell which answer was used: 8 comes from the second PUT and 9 from the read. An
// expectedId of 0 marks a failure.
struct UpdateCase {
    const char* name;
    QByteArray firstAnswer;
    QByteArray secondAnswer;
    int detailStatus;  // 0: not expected
    int puts;
    int expectedId;
    QString failure;
};
void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class UpdateDegreeSchoolTest : public AdministrationTest, public ::testing::WithParamInterface<UpdateCase> {};
}  // namespace

TEST_P(UpdateDegreeSchoolTest, UpdateDegreeSchool_AnswerWithoutRecord_TriesTheTitleThenReadsItAgain) {
    const UpdateCase& c = GetParam();
    const QString path = QStringLiteral("/degree-schools/") + kDegreeSchool;
    int put = 0;
    // A handler is needed because the answer changes with the call count. It captures the counter
    // and the case by reference, which holds because the requests run while this test body waits
    // for them.
    server.on(QStringLiteral("PUT"), path, [&](const RecordedRequest&) {
        return FakeApiServer::json(++put == 1 ? c.firstAnswer : c.secondAnswer);
    });
    // Registered even when no read is expected; with a detailStatus of 0 the count further down
    // must then be zero.
    server.onJson(QStringLiteral("GET"), path, envelope(degreeSchoolJson(9, QStringLiteral("Lu"))), c.detailStatus);
    UpdateDegreeSchoolRequest r;
    r.degreeSchoolId = kDegreeSchool;
    r.title = QStringLiteral("Secondaire");
    // Filled so that the first PUT carries more than the title, which makes the reduced second one
    // recognisable.
    r.motto = QStringLiteral("Savoir");

    std::optional<DegreeSchoolModel> result;
    QString failure;
    try {
        result = TestSupport::await(remote->updateDegreeSchool(r));
    } catch (const ApiException& e) {
        failure = e.message();
    }

    EXPECT_EQ(server.count(QStringLiteral("PUT"), path), c.puts);
    // The second attempt repeats the title alone, without the motto, address or number.
    if (c.puts == 2) {
        EXPECT_EQ(server.requests(QStringLiteral("PUT"), path).last().body, QByteArray(R"({"title":"Secondaire"})"));
    }
    EXPECT_EQ(server.count(QStringLiteral("GET"), path), c.detailStatus ? 1 : 0);
    if (c.expectedId) {
        ASSERT_TRUE(result) << failure.toStdString();
        EXPECT_EQ(result->id, c.expectedId);
    } else {
        EXPECT_EQ(failure, c.failure);
    }
}

// The path is PUT, PUT with the title alone, then GET, and it stops at the first record. A second
// answer of success without data is still no record, so it leads to the read. An unreadable first
// answer skips the second PUT and goes straight to the read, hence one PUT; if that read fails
// too, the parse text is reported rather than the fixed one.
INSTANTIATE_TEST_SUITE_P(
    Answers, UpdateDegreeSchoolTest,
    ::testing::Values(
        UpdateCase{"secondPutAccepted", R"({"success":false})", envelope(degreeSchoolJson(8, QStringLiteral("S"))), 0, 2,
                   8, {}},
        UpdateCase{"bothRefusedReadAgain", R"({"success":false})", R"({"success":false})", 200, 2, 9, {}},
        UpdateCase{"readAgainFails", R"({"success":false})", R"({"success":true})", 404, 2, 0,
                   QStringLiteral("Impossible de mettre à jour la Section Organisée")},
        UpdateCase{"unreadableAnswerGoesToTheRead", R"("ok")", {}, 200, 1, 9, {}},
        UpdateCase{"unreadableAnswerAndNoRecord", R"("ok")", {}, 500, 1, 0,
                   QStringLiteral("Expected JSON object map, got String")}),
    [](const auto& info) { return std::string(info.param.name); });

// --- deleteDegreeSchool ----------------------------------------------------------------------

TEST_F(AdministrationTest, DeleteDegreeSchool_Answers_OnlyAnExplicitRefusalFails) {
    const QString path = QStringLiteral("/degree-schools/") + kDegreeSchool;
    // An empty body counts as deleted. A refusal may be false or 0, and the server's message is
    // preferred to the fixed text when there is one.
    const QList<std::pair<QByteArray, QString>> cases{
        {"", {}},
        {R"({"success":"True"})", {}},
        {R"({"success":false})", QStringLiteral("Impossible de supprimer la section organisée")},
        {R"({"success":0,"message":"Section utilisée"})", QStringLiteral("Section utilisée")},
    };
    for (const auto& [answer, expected] : cases) {
        // Registering the same path again puts the new answer in place of the last one.
        server.onJson(QStringLiteral("DELETE"), path, answer);
        // The id is given with a leading space; the four calls counted below reached the path
        // without it.
        EXPECT_EQ(failure(remote->deleteDegreeSchool(QStringLiteral(" ") + kDegreeSchool)), expected) << answer.data();
    }
    EXPECT_EQ(server.count(QStringLiteral("DELETE"), path), 4);
}

// --- uploadDegreeSchoolLogo ------------------------------------------------------------------

TEST_F(AdministrationTest, UploadDegreeSchoolLogo_FileName_ChoosesTheTypeAndSendsOneLogoPart) {
    const QString path = QStringLiteral("/degree-schools/") + kDegreeSchool + QStringLiteral("/logo");
    server.onJson(QStringLiteral("POST"), path, envelope(degreeSchoolJson(7, QStringLiteral("Secondaire"))));
    // The bytes are the same in all cases, so the type can only come from the file name. Case is
    // ignored in the extension, and a name without one falls back to image/jpeg.
    const QList<std::pair<QString, QString>> cases{{QStringLiteral("LOGO.PNG"), QStringLiteral("image/png")},
                                                   {QStringLiteral("logo.webp"), QStringLiteral("image/webp")},
                                                   {QStringLiteral("logo.jpg"), QStringLiteral("image/jpeg")},
                                                   {QStringLiteral("logo"), QStringLiteral("image/jpeg")}};
    for (const auto& [name, type] : cases) {
        const DegreeSchoolModel saved =
            TestSupport::await(remote->uploadDegreeSchoolLogo(QByteArray("\x89PNG-bytes"), kDegreeSchool, name));
        EXPECT_EQ(saved.id, 7);
        const RecordedRequest request = *server.last();
        // Asserted before the part is indexed. There must be one file only, under the part name
        // "logo", with the file name passed on unchanged, capitals included.
        ASSERT_EQ(request.files.size(), 1);
        EXPECT_EQ(request.files[0].name, QStringLiteral("logo"));
        EXPECT_EQ(request.files[0].filename, name);
        EXPECT_EQ(request.files[0].contentType, type);
        EXPECT_EQ(request.files[0].content, QByteArray("\x89PNG-bytes"));
    }
}

TEST_F(AdministrationTest, UploadDegreeSchoolLogo_LenientSuccess_IsARefusal) {
    // The upload is as strict as createSchool: the text "true" is not a success, even with a
    // record in the data.
    server.onJson(QStringLiteral("POST"), QStringLiteral("/degree-schools/") + kDegreeSchool + QStringLiteral("/logo"),
                  R"({"success":"true","data":{"id":7}})");
    EXPECT_EQ(failureOf(remote->uploadDegreeSchoolLogo("x", kDegreeSchool, QStringLiteral("a.png"))).message(),
              QStringLiteral("Impossible d'enregistrer le logo"));
}

// --- staff -----------------------------------------------------------------------------------

namespace {
// A change to the basic request, the keys then expected in the body and in its "person" object,
// both in order, and an optional further check. Both functions may be null, and the test asks
// before calling them.
struct StaffCase {
    const char* name;
    std::function<void(CreateUserWithPersonRequest&)> fill;
    QStringList keys;
    QStringList personKeys;
    std::function<void(const JsonObject& body)> check;
};
void PrintTo(const StaffCase& c, std::ostream* os) { *os << c.name; }

class CreateStaffTest : public AdministrationTest, public ::testing::WithParamInterface<StaffCase> {};
}  // namespace

TEST_P(CreateStaffTest, CreateUserWithPerson_Values_BuildTheBody) {
    const StaffCase& c = GetParam();
    server.onJson(QStringLiteral("POST"), QStringLiteral("/user-degree-assignments/create-with-person"),
                  envelope(R"({"id":55})"));
    // The smallest request the cases start from: a school section, two names and one role. A case
    // overrides or adds to it through its fill function.
    CreateUserWithPersonRequest r;
    r.degreeSchoolId = QStringLiteral(" ") + kDegreeSchool;
    r.lastName = QStringLiteral("Ilunga");
    r.firstName = QStringLiteral("Marc");
    r.roleNames = {QStringLiteral("enseignant")};
    if (c.fill) c.fill(r);

    const JsonObject result = TestSupport::await(remote->createUserWithPersonForDegreeSchool(r));

    const JsonObject body = bodyOf(*server.last());
    EXPECT_EQ(keysOf(body), c.keys);
    EXPECT_EQ(keysOf(objectAt(body, "person")), c.personKeys);
    EXPECT_EQ(textAt(body, "degree_school_id"), kDegreeSchool);
    // The result is put together by the client: user_uuid and user_id both repeat the uuid
    // generated for the request, while the server's data, with its own id 55, is kept apart under
    // "payload".
    EXPECT_EQ(textAt(result, "user_uuid"), textAt(body, "user_uuid"));
    EXPECT_EQ(textAt(result, "user_id"), textAt(body, "user_uuid"));
    EXPECT_EQ(JsonText::toString(JsonParse::field(result, "payload")), QStringLiteral(R"({"id":55})"));
    if (c.check) c.check(body);
}

// The keys that are sent whatever the options, in body order. Optional account keys and additional
// fields follow them, so a case can append its own to this list.
const QStringList kBaseKeys{"user_uuid", "person_uuid", "user_degree_assignment_uuids", "degree_school_id",
                            "create_login_account", "person", "role_names"};

INSTANTIATE_TEST_SUITE_P(
    Bodies, CreateStaffTest,
    ::testing::Values(
        StaffCase{"threeRolesThreeUuids",
                  [](auto& r) { r.roleNames = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}; },
                  kBaseKeys, {"last_name", "first_name"},
                  [](const JsonObject& body) {
                      // One assignment uuid is generated per role: three roles, three uuids. The
                      // ASSERTs leave only this lambda, which is enough because the test does
                      // nothing after the check.
                      const auto* uuids = JsonParse::asListOrNull(JsonParse::field(body, "user_degree_assignment_uuids"));
                      ASSERT_TRUE(uuids);
                      ASSERT_EQ(uuids->size(), 3u);
                      EXPECT_TRUE(JsonParse::isUuid(JsonParse::asText((*uuids)[2])));
                      EXPECT_FALSE(JsonParse::field(body, "create_login_account").as_bool());
                  }},
        StaffCase{"loginWithBlankEmailIsNoLogin",
                  [](auto& r) {
                      // A login needs an email that is more than spaces. With "   " the flag is
                      // sent as false, and neither the email nor the password appears in the body.
                      r.createLoginAccount = true;
                      r.email = QStringLiteral("   ");
                      r.password = kPassword;
                  },
                  kBaseKeys, {"last_name", "first_name"},
                  [](const JsonObject& body) { EXPECT_FALSE(JsonParse::field(body, "create_login_account").as_bool()); }},
        StaffCase{"passwordSentTwiceWithoutConfirmation",
                  [](auto& r) {
                      // No confirmation is given, so the password itself must fill
                      // password_confirmation. The email is sent without its surrounding spaces.
                      r.createLoginAccount = true;
                      r.email = QStringLiteral(" marc@ecole.example ");
                      r.password = kPassword;
                      r.phone = QStringLiteral("+243990000000");
                  },
                  kBaseKeys + QStringList{"email", "password", "password_confirmation", "phone"},
                  {"last_name", "first_name"},
                  [](const JsonObject& body) {
                      EXPECT_TRUE(JsonParse::field(body, "create_login_account").as_bool());
                      EXPECT_EQ(textAt(body, "email"), QStringLiteral("marc@ecole.example"));
                      EXPECT_EQ(textAt(body, "password_confirmation"), kPassword);
                  }},
        StaffCase{"emptyPlaceAndNoDateSendNoBirth", [](auto& r) { r.placeOfBirth = QString(); }, kBaseKeys,
                  {"last_name", "first_name"}, nullptr},
        StaffCase{"personParts",
                  [](auto& r) {
                      // The empty middle name is dropped. A date alone is enough for a "birth"
                      // object, and a city for an "address"; both get a uuid of their own as their
                      // first key.
                      r.middleName = QString();
                      r.gender = QStringLiteral("male");
                      r.dateOfBirth = QStringLiteral("1990-01-02");
                      r.cityId = QStringLiteral(" 42 ");
                      r.latitude = -4.3;
                  },
                  kBaseKeys, {"last_name", "first_name", "gender", "birth", "address"},
                  [](const JsonObject& body) {
                      const JsonObject& person = objectAt(body, "person");
                      EXPECT_EQ(keysOf(objectAt(person, "birth")), (QStringList{"uuid", "date_of_birth"}));
                      // Only the latitude was set, so "lat" appears without "long".
                      EXPECT_EQ(keysOf(objectAt(person, "address")), (QStringList{"uuid", "city_id", "lat"}));
                      EXPECT_EQ(textAt(objectAt(person, "address"), "city_id"), QStringLiteral("42"));
                  }},
        StaffCase{"additionalFieldsLastAndOverriding",
                  [](auto& r) {
                      // One new key and one the client writes itself. The new one lands at the
                      // end; role_names keeps its place in the order but takes the value given
                      // here, in place of "enseignant".
                      r.additionalFields["grade_id"] = "g-1";
                      r.additionalFields["role_names"] = boost::json::array{"payroll"};
                  },
                  kBaseKeys + QStringList{"grade_id"}, {"last_name", "first_name"},
                  [](const JsonObject& body) {
                      EXPECT_EQ(JsonText::toString(JsonParse::field(body, "role_names")), QStringLiteral(R"(["payroll"])"));
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdministrationTest, CreateUserWithPerson_NoRole_FailsBeforeSending) {
    // No role is set, and that alone must stop the call.
    CreateUserWithPersonRequest r;
    r.degreeSchoolId = kDegreeSchool;
    EXPECT_EQ(failureOf(remote->createUserWithPersonForDegreeSchool(r)).message(),
              QStringLiteral("Au moins un rôle est requis (roleName ou roleNames)"));
    // The refusal is raised locally: the server has seen no request at all.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(AdministrationTest, CreateUserWithPerson_Refused_UsesTheServerMessage) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/user-degree-assignments/create-with-person"),
                  R"({"success":false,"message":"E-mail déjà utilisé"})");
    CreateUserWithPersonRequest r;
    // One role is enough to get past the local check, so the failures below come from the server's
    // answers.
    r.roleNames = {QStringLiteral("caissier")};
    EXPECT_EQ(failureOf(remote->createUserWithPersonForDegreeSchool(r)).message(), QStringLiteral("E-mail déjà utilisé"));
    // Success without data is still a failure here, and with no message to show the fixed text is
    // used.
    server.onJson(QStringLiteral("POST"), QStringLiteral("/user-degree-assignments/create-with-person"),
                  R"({"success":true})");
    EXPECT_EQ(failureOf(remote->createUserWithPersonForDegreeSchool(r)).message(),
              QStringLiteral("Impossible de créer l'utilisateur"));
}

TEST_F(AdministrationTest, CreateUserWithPerson_Password_IsNeverLogged) {
    // The answer is a JSON string instead of an object, so the call fails after the password has
    // been sent; the password must stay out of the log on that path too.
    server.onJson(QStringLiteral("POST"), QStringLiteral("/user-degree-assignments/create-with-person"), R"("oops")");
    CreateUserWithPersonRequest r;
    r.roleNames = {QStringLiteral("caissier")};
    r.createLoginAccount = true;
    r.email = QStringLiteral("marc@ecole.example");
    r.password = kPassword;
    // The exception itself is of no interest; the call is made for what it logs.
    failureOf(remote->createUserWithPersonForDegreeSchool(r));
    EXPECT_FALSE(passwordLogged());
}

TEST_F(AdministrationTest, AssignExistingUser_Roles_KeepsTheNonBlankOnesOrFailsBeforeSending) {
    // Null and blank roles are dropped before the count, so a list of two such entries is the same
    // as no role.
    EXPECT_EQ(failureOf(remote->assignExistingUserToDegreeSchool(kDegreeSchool, {QString(), QStringLiteral("  ")},
                                                                 kUserUuid))
                  .message(),
              QStringLiteral("Au moins un rôle est requis"));
    EXPECT_TRUE(server.requests().isEmpty());

    server.onJson(QStringLiteral("POST"), QStringLiteral("/user-degree-assignments/assign-existing"),
                  envelope(R"([{"id":1}])"));
    // The id and the roles are treated differently: "7 " is trimmed, whereas " prefet " only has
    // to be non-blank and is sent with its spaces.
    const Json data = TestSupport::await(remote->assignExistingUserToDegreeSchool(
        QStringLiteral("7 "), {QStringLiteral(" "), QStringLiteral(" prefet ")}, kUserUuid));

    // The data is handed back as received, here a list, which is why the result is general JSON
    // and not an object.
    EXPECT_EQ(JsonText::toString(data), QStringLiteral(R"([{"id":1}])"));
    const JsonObject body = bodyOf(*server.last());
    EXPECT_EQ(keysOf(body), (QStringList{"user_uuid", "degree_school_id", "user_degree_assignment_uuids", "role_names"}));
    EXPECT_EQ(textAt(body, "degree_school_id"), QStringLiteral("7"));
    EXPECT_EQ(JsonText::toString(JsonParse::field(body, "role_names")), QStringLiteral(R"([" prefet "])"));
    // Two roles were given but one was kept, and the number of assignment uuids follows the kept
    // ones.
    EXPECT_EQ(JsonParse::field(body, "user_degree_assignment_uuids").as_array().size(), 1u);

    server.onJson(QStringLiteral("POST"), QStringLiteral("/user-degree-assignments/assign-existing"),
                  R"({"success":false})");
    EXPECT_EQ(failureOf(remote->assignExistingUserToDegreeSchool(kDegreeSchool, {QStringLiteral("a")}, kUserUuid))
                  .message(),
              QStringLiteral("Impossible d'affecter l'utilisateur"));
}

namespace {
// A set of given values and the exact body they must produce. The comparison is by bytes, so key
// order and number format count.
struct UpdateStaffCase {
    const char* name;
    std::function<void(UpdateUserWithPersonRequest&)> fill;
    QByteArray body;
};
void PrintTo(const UpdateStaffCase& c, std::ostream* os) { *os << c.name; }

class UpdateStaffTest : public AdministrationTest, public ::testing::WithParamInterface<UpdateStaffCase> {};
}  // namespace

TEST_P(UpdateStaffTest, UpdateUserWithPerson_GivenValues_SendsOnlyThoseByPut) {
    const UpdateStaffCase& c = GetParam();
    const QString path = QStringLiteral("/user-degree-assignments/update-with-person/") + kUserUuid;
    server.onJson(QStringLiteral("PUT"), path, envelope(R"({"ok":1})"));
    UpdateUserWithPersonRequest r;
    // The trailing space must not reach the path; otherwise the PUT would miss the registered
    // address and the count below would be 0.
    r.userId = kUserUuid + QStringLiteral(" ");
    r.degreeSchoolId = QStringLiteral("7");
    if (c.fill) c.fill(r);

    const Json data = TestSupport::await(remote->updateUserWithPersonForDegreeSchool(r));

    EXPECT_EQ(JsonText::toString(data), QStringLiteral(R"({"ok":1})"));
    ASSERT_EQ(server.count(QStringLiteral("PUT"), path), 1);
    EXPECT_EQ(server.last()->body, c.body);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, UpdateStaffTest,
    ::testing::Values(
        UpdateStaffCase{"scopeOnly", nullptr, R"({"degree_school_id":"7"})"},
        UpdateStaffCase{"numberAndPositionAloneSendNoPerson",
                        [](auto& r) {
                            // A house number or a position does not make an address by itself, so
                            // with nothing else given there is no "person" key at all.
                            r.number = QStringLiteral("12");
                            r.latitude = 1.5;
                            r.longitude = 2.0;
                        },
                        R"({"degree_school_id":"7"})"},
        UpdateStaffCase{"emptyTextsThatCount",
                        [](auto& r) {
                            // An empty text can mean "erase this". The middle name, place of birth
                            // and commune are sent as "", but the empty password is left out. The
                            // number is sent this time, because the commune opens the address.
                            r.roleNames = {QStringLiteral("prefet")};
                            r.password = QString();
                            r.middleName = QString();
                            r.placeOfBirth = QString();
                            r.commune = QString();
                            r.number = QStringLiteral("3");
                        },
                        R"({"degree_school_id":"7","role_names":["prefet"],"person":{"middle_name":"",)"
                        R"("birth":{"place_of_birth":""},"address":{"commune":"","number":"3"}}})"},
        UpdateStaffCase{"accountAndNames",
                        [](auto& r) {
                            // For the names the rule differs from the middle name: an empty first
                            // name is not sent. The altitude goes along with the city and is
                            // written as 300.0.
                            r.email = QStringLiteral("marc@ecole.example");
                            r.password = QStringLiteral("nouveau-mdp");
                            r.passwordConfirmation = QStringLiteral("nouveau-mdp");
                            r.lastName = QStringLiteral("Ilunga");
                            r.firstName = QString();
                            r.cityId = QStringLiteral(" 42");
                            r.altitude = 300.0;
                        },
                        R"({"email":"marc@ecole.example","password":"nouveau-mdp","password_confirmation":"nouveau-mdp",)"
                        R"("degree_school_id":"7","person":{"last_name":"Ilunga","address":{"city_id":"42",)"
                        R"("altitude":300.0}}})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdministrationTest, LookupUserByContact_Answers_GiveTheUserNothingOrTheMessage) {
    const QString path = QStringLiteral("/user-degree-assignments/lookup-contact");
    // Success with null data means that nobody has this contact. It is an empty result and not an
    // error.
    server.onJson(QStringLiteral("GET"), path, R"({"success":true,"data":null})");
    EXPECT_FALSE(TestSupport::await(remote->lookupUserByContact(QString(), QStringLiteral("+243810000000"))));
    // Copied, so that the query can still be read whatever the server receives later. The empty
    // email must be missing from it, leaving "phone" as the only key.
    const RecordedRequest request = *server.last();
    EXPECT_EQ(request.query.keys(), QStringList{QStringLiteral("phone")});
    EXPECT_EQ(request.query.value(QStringLiteral("phone")), QStringLiteral("+243810000000"));

    server.onJson(QStringLiteral("GET"), path, envelope(R"({"uuid":"u-1","name":"Marc"})"));
    const auto found = TestSupport::await(remote->lookupUserByContact(QStringLiteral("marc@ecole.example"), std::nullopt));
    ASSERT_TRUE(found);
    EXPECT_EQ(textAt(*found, "name"), QStringLiteral("Marc"));
    EXPECT_EQ(server.last()->query.value(QStringLiteral("email")), QStringLiteral("marc@ecole.example"));

    // Only an explicit refusal fails, and without a message from the server the fixed text is
    // used.
    server.onJson(QStringLiteral("GET"), path, R"({"success":false})");
    EXPECT_EQ(failureOf(remote->lookupUserByContact(QStringLiteral("x@y.z"), std::nullopt)).message(),
              QStringLiteral("Erreur lors de la recherche"));
}

// A server that answers {"exists", "user"} in place of the user: nobody when it says so or names
// no user (never an empty account), else the user inside.
TEST_F(AdministrationTest, LookupUserByContact_ExistsWrapper_NobodyOrTheUserInside) {
    const QString path = QStringLiteral("/user-degree-assignments/lookup-contact");
    const QString email = QStringLiteral("marc@ecole.example");
    // The last of these claims that the user exists but names none; that counts as nobody as well.
    for (const char* nobody :
         {R"({"exists":false,"user":null})", R"({"exists":false})", R"({"exists":true,"user":null})"}) {
        server.onJson(QStringLiteral("GET"), path, envelope(nobody));
        EXPECT_FALSE(TestSupport::await(remote->lookupUserByContact(email, std::nullopt))) << nobody;
    }
    server.onJson(QStringLiteral("GET"), path, envelope(R"({"exists":true,"user":{"uuid":"u-1","name":"Marc"}})"));
    const auto found = TestSupport::await(remote->lookupUserByContact(email, std::nullopt));
    ASSERT_TRUE(found);
    // The uuid is read directly from the result, which shows that the wrapper has been removed and
    // its inner user returned.
    EXPECT_EQ(textAt(*found, "uuid"), QStringLiteral("u-1"));
}
