// The payments client against the real HTTP fake: what each call sends, the shapes of answers it
// reads, and how refusals and failures reach the caller.
#include "core/network/network_test_fixture.h"

#include "features/fees/data/datasources/payments_remote_datasource.h"

#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace {

// Plain ASCII, which is why `fromLatin1` is enough to turn these into QString.
constexpr const char* kSection = "9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f";
constexpr const char* kYear = "5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c8d";
constexpr const char* kUuid = "0f1e2d3c-4b5a-4968-8776-655443322110";

// Keeps the order of the keys as sent, so comparing the list also checks the order of the body.
// The key is a string view, so its length is passed along.
QStringList keysOf(const Json& value) {
    QStringList keys;
    for (const auto& entry : value.as_object())
        keys << QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
    return keys;
}

// Expects a request that carried valid JSON; the parse result is dereferenced without a check. The
// value is returned as a copy, independent of the request.
Json bodyOf(const RecordedRequest& request) { return *JsonText::parse(request.body); }

// GoogleTest builds a new fixture for each test, so routes and recorded requests do not leak from
// one test to the next.
class PaymentsSourceTest : public NetworkTest {
protected:
    // The fake server is a member and therefore already constructed when this runs, so its address
    // can be given to the client before the first call.
    void SetUp() override { useCloud(server.baseUrl()); }
    FakeApiServer server;
};

TEST_F(PaymentsSourceTest, List_SendsTheQueryAndReadsPagedPlainAndTextAnswers) {
    server.routeFixture("GET", "/payments", "fees/payments_page1.json");
    PaymentsListOptions options;
    options.page = 3;
    options.search = QStringLiteral("mbuyi");
    options.sortBy = QStringLiteral("created_at");
    options.sortDirection = QStringLiteral("desc");
    // The section id is padded with spaces; the query check below expects it trimmed. `await`
    // waits for the asynchronous call and hands back its result.
    const PaginatedResult<PaymentModel> page = TestSupport::await(
        PaymentsRemoteDataSource().getPayments(QStringLiteral(" %1 ").arg(kSection), 20, QString::fromLatin1(kYear),
                                               PaymentsRemoteDataSource::pageRelations(), options));
    // ASSERT stops the test here, since `first()` on an empty list is undefined.
    ASSERT_FALSE(page.data.isEmpty());
    ASSERT_TRUE(page.meta.has_value());
    EXPECT_EQ(page.data.first().uuid, "d5e6f7a8-b9c0-4d1e-8f2a-3b4c5d6e7f81");
    const QMap<QString, QString> query = server.last()->query;
    EXPECT_EQ(query.value("with"), PaymentsRemoteDataSource::pageRelations());
    EXPECT_EQ(query.value("per_page"), "20");
    EXPECT_EQ(query.value("page"), "3");
    EXPECT_EQ(query.value("search"), "mbuyi");
    EXPECT_EQ(query.value("degree_school_id"), QString::fromLatin1(kSection));
    EXPECT_EQ(query.value("school_year_id"), QString::fromLatin1(kYear));
    EXPECT_EQ(query.value("sort_by"), "created_at");
    EXPECT_EQ(query.value("sort_direction"), "desc");
    // No installment filter was set, so the key must be missing altogether and not sent blank.
    EXPECT_FALSE(query.contains("class_installment_id"));

    // "with" goes out even when empty; no page, no empty search.
    server.onJson("GET", "/payments", R"({"success":1,"data":[{"id":1,"amount":10}]})");
    // The search is set to an empty text, which must be dropped from the query just like one that
    // was not given.
    PaymentsListOptions bare;
    bare.search = QString();
    const PaginatedResult<PaymentModel> plain =
        TestSupport::await(PaymentsRemoteDataSource().getPayments(std::nullopt, 20, std::nullopt, QString(), bare));
    // A plain list under "data" has no paging information, so `meta` stays empty. The answer also
    // says `"success":1`, which has to count as true.
    EXPECT_EQ(plain.data.size(), 1);
    EXPECT_FALSE(plain.meta.has_value());
    EXPECT_TRUE(server.last()->query.contains("with"));
    EXPECT_EQ(server.last()->query.value("with"), "");
    EXPECT_FALSE(server.last()->query.contains("page"));
    EXPECT_FALSE(server.last()->query.contains("search"));

    // A body sent as JSON text is read like an object.
    server.onJson("GET", "/payments", R"("{\"success\":\"true\",\"data\":[{\"id\":2,\"amount\":\"5.5\"}]}")");
    // The body is a JSON string that itself contains JSON, so it takes two rounds of parsing.
    // Inside, both the success flag and the amount are texts.
    const PaginatedResult<PaymentModel> texted =
        TestSupport::await(PaymentsRemoteDataSource().getPayments(std::nullopt, 20, std::nullopt, QString()));
    ASSERT_EQ(texted.data.size(), 1);
    EXPECT_DOUBLE_EQ(texted.data.first().amount, 5.5);

    // Registering the same method and path again replaces the earlier answer. Success with a text
    // under "data" gives the list error, whereas a body that is no object at all gives the format
    // error below.
    server.onJson("GET", "/payments", R"({"success":true,"data":"rien"})");
    EXPECT_EQ(failureOf(PaymentsRemoteDataSource().getPayments(std::nullopt, 20, std::nullopt, QString())).message(),
              PaymentsRemoteDataSource::kListError);
    server.onJson("GET", "/payments", R"(42)");
    EXPECT_EQ(failureOf(PaymentsRemoteDataSource().getPayments(std::nullopt, 20, std::nullopt, QString())).message(),
              "Format de réponse invalide");
}

TEST_F(PaymentsSourceTest, Create_BodyInOrderWithTheGivenUuidAndFieldErrorsOn422) {
    server.onJson("POST", "/payments",
                  R"({"success":true,"data":{"id":5,"uuid":"0f1e2d3c-4b5a-4968-8776-655443322110","amount":50}})");
    // After the amount come texts that the compiler cannot tell apart: installment, degree school,
    // year, student, relations, UUID. The installment comes first and the student fourth, the
    // reverse of their order in the body, so a swap would compile and show up in the checks on 901
    // and 71.
    const PaymentModel created = TestSupport::await(PaymentsRemoteDataSource().createPayment(
        50.25, QStringLiteral(" 71 "), QString::fromLatin1(kSection), QString::fromLatin1(kYear),
        QStringLiteral("901 "), QStringLiteral("student,classInstallment,degreeSchool,schoolYear"),
        QString::fromLatin1(kUuid)));
    EXPECT_EQ(created.id, 5);
    // Copied because later calls in this test change what `last()` returns.
    const RecordedRequest request = *server.last();
    EXPECT_EQ(request.query.value("with"), "student,classInstallment,degreeSchool,schoolYear");
    const Json body = bodyOf(request);
    EXPECT_EQ(keysOf(body), QStringList({"uuid", "amount", "student_id", "class_installment_id", "degree_school_id",
                                         "school_year_id"}));
    EXPECT_EQ(JsonParse::asText(body.at("uuid")), QString::fromLatin1(kUuid));
    // `asDoubleOr` also reads numeric text, so the JSON kind is checked on its own: the amount
    // must go out as a number.
    EXPECT_TRUE(body.at("amount").is_number());
    EXPECT_DOUBLE_EQ(JsonParse::asDoubleOr(body.at("amount")), 50.25);
    EXPECT_EQ(JsonParse::asText(body.at("student_id")), "901");
    EXPECT_EQ(JsonParse::asText(body.at("class_installment_id")), "71");

    // Without a uuid of its own the call makes a new one; without relations it sends no query.
    TestSupport::await(PaymentsRemoteDataSource().createPayment(1, "1", "2", "3", "4"));
    // The generated UUID has to be valid and differ from the one passed in the previous call.
    const QString fresh = *JsonParse::asText(bodyOf(*server.last()).at("uuid"));
    EXPECT_TRUE(JsonParse::isUuid(fresh));
    EXPECT_NE(fresh, QString::fromLatin1(kUuid));
    EXPECT_TRUE(server.last()->query.isEmpty());

    // The server lists messages per field; the exception exposes the text for "amount" directly,
    // next to the status.
    server.onJson("POST", "/payments", R"({"message":"Montant invalide","errors":{"amount":["Trop élevé"]}})", 422);
    const ApiException e = failureOf(PaymentsRemoteDataSource().createPayment(1, "1", "2", "3", "4"));
    EXPECT_EQ(e.statusCode(), 422);
    EXPECT_EQ(e.errors().value("amount"), "Trop élevé");
    // Success without a created record is still a failure, as there is no payment to return.
    server.onJson("POST", "/payments", R"({"success":true})");
    EXPECT_EQ(failureOf(PaymentsRemoteDataSource().createPayment(1, "1", "2", "3", "4")).message(),
              PaymentsRemoteDataSource::kCreateError);
}

TEST_F(PaymentsSourceTest, UpdateAndDelete_PathsBodiesAndStatuses) {
    // The wildcard lets any id reach this route, so the path is checked separately from the
    // recorded request.
    server.onJson("PUT", "/payments/*", R"({"success":"1","data":{"id":5,"amount":30}})");
    // The degree school is left empty, and the payment's own id comes fourth, between it and the
    // year.
    TestSupport::await(PaymentsRemoteDataSource().updatePayment(30, QStringLiteral(" 71 "), std::nullopt,
                                                                QString::fromLatin1(kUuid), QString::fromLatin1(kYear),
                                                                QStringLiteral("901")));
    const RecordedRequest request = *server.last();
    EXPECT_EQ(request.relativePath, QStringLiteral("/payments/") + QString::fromLatin1(kUuid));
    EXPECT_EQ(request.query.value("with"), "student,classInstallment,degreeSchool,schoolYear");
    const Json body = bodyOf(request);
    // An omitted degree school leaves no key at all, not a null. The payment's UUID travels in the
    // path and is not repeated in the body.
    EXPECT_EQ(keysOf(body), QStringList({"amount", "student_id", "class_installment_id", "school_year_id"}));
    EXPECT_EQ(JsonParse::asText(body.at("class_installment_id")), "71");

    server.onJson("PUT", "/payments/*", R"({"message":"Introuvable"})", 404);
    EXPECT_EQ(
        failureOf(PaymentsRemoteDataSource().updatePayment(1, "1", std::nullopt, "8", std::nullopt, "2")).statusCode(),
        404);

    server.onJson("DELETE", "/payments/8", R"({"success":"1"})");
    // The route is registered for exactly "/payments/8", so the spaces must be trimmed before the
    // path is built.
    TestSupport::await(PaymentsRemoteDataSource().deletePayment(QStringLiteral(" 8 ")));
    EXPECT_EQ(server.last()->method, "DELETE");
    // A refusal may come without an error status: `"success":false` alone must make the call fail,
    // with the server's own message.
    server.onJson("DELETE", "/payments/8", R"({"success":false,"message":"Paiement verrouillé"})");
    EXPECT_EQ(failureOf(PaymentsRemoteDataSource().deletePayment("8")).message(), "Paiement verrouillé");
    server.onJson("DELETE", "/payments/8", R"({"message":"Introuvable"})", 404);
    EXPECT_EQ(failureOf(PaymentsRemoteDataSource().deletePayment("8")).statusCode(), 404);
}

TEST_F(PaymentsSourceTest, ByClassInstallment_AlwaysItsOwnRefusalText) {
    // Again an exact path, reached from the padded " 71 " below.
    server.onJson("GET", "/payments/class-installment/71", R"({"success":true,"data":[{"id":1,"amount":10}]})");
    EXPECT_EQ(TestSupport::await(PaymentsRemoteDataSource().getPaymentsByClassInstallment(" 71 ")).size(), 1);
    EXPECT_EQ(server.last()->query.value("with"), "student,classInstallment");
    // The server does explain its refusal, but this call replaces that text with its fixed one,
    // unlike the delete above, which passes the server's message on.
    server.onJson("GET", "/payments/class-installment/71", R"({"success":false,"message":"Pas autorisé"})");
    EXPECT_EQ(failureOf(PaymentsRemoteDataSource().getPaymentsByClassInstallment("71")).message(),
              PaymentsRemoteDataSource::kByInstallmentError);
}

TEST_F(PaymentsSourceTest, ByStudent_AnswerShapes) {
    struct Case {
        const char* name;
        QByteArray body;
        int rows;             // -1: the call fails
        const char* message;  // the failure's text
    };
    // Missing, null or list-less data means no payments and is not an error. Text bodies are
    // decoded once more and must then hold an object, so "[1,2]" fails with a message other than
    // the one for a bare number. In the last row the model refuses a student that is no object,
    // and the caller sees the parsing message in place of that exception.
    const QList<Case> cases{
        {"data null", R"({"success":true,"data":null})", 0, ""},
        {"no data", R"({"success":true})", 0, ""},
        {"plain list", R"({"success":true,"data":[{"id":1,"amount":1},{"id":2,"amount":2}]})", 2, ""},
        {"paged", R"({"success":"true","data":{"current_page":1,"data":[{"id":1,"amount":1}]}})", 1, ""},
        {"object without list", R"({"success":true,"data":{"total":0}})", 0, ""},
        {"text body", R"("{\"success\":1,\"data\":[{\"id\":3,\"amount\":3}]}")", 1, ""},
        {"text not an object", R"("[1,2]")", -1, "Format de réponse JSON invalide: JSON décodé n'est pas un Map"},
        {"number body", R"(12)", -1, "Format de réponse invalide: type int"},
        {"refused with message", R"({"success":false,"message":"Élève inconnu"})", -1, "Élève inconnu"},
        {"refused bare", R"({"success":0})", -1, "Erreur lors de la récupération des paiements de l'étudiant"},
        {"student not an object", R"({"success":true,"data":[{"id":1,"amount":1,"student":"x"}]})", -1,
         "Erreur lors du parsing des paiements de l'étudiant"},
    };
    for (const Case& c : cases) {
        // Replaces the previous row's answer under the same path, so each round sees its own body.
        server.onJson("GET", "/payments/student/901", c.body);
        if (c.rows >= 0) {
            // The padded id is tried in the successful rows; without trimming, the request would
            // miss the route.
            EXPECT_EQ(TestSupport::await(PaymentsRemoteDataSource().getPaymentsByStudent(" 901 ")).size(), c.rows)
                << c.name;
        } else {
            // The expected messages contain accents, so they are decoded as UTF-8 before
            // comparing.
            EXPECT_EQ(failureOf(PaymentsRemoteDataSource().getPaymentsByStudent("901")).message(),
                      QString::fromUtf8(c.message))
                << c.name;
        }
    }
    // Looks at the request of the last row. This call asks for the installment relation and not
    // for the student, whose id the caller already gave.
    EXPECT_EQ(server.last()->query.value("with"), "classInstallment");
}

}  // namespace
