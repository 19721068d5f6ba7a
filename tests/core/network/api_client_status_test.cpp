// Answers with a status outside 200..299: the French message, the field errors and the status.
#include "network_test_fixture.h"

namespace {
// One row pairs the answer the fake server will give with the French text the caller must see. The
// name also becomes the suffix of the generated test's name, so it has to be unique in the table
// and made of letters, digits and underscores, as GoogleTest requires.
struct StatusCase {
    // GoogleTest finds this by argument-dependent lookup and then prints the short case name on a
    // failure, instead of dumping the struct's bytes.
    friend void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    int status;
    QByteArray body;
    QString contentType;
    const char* message;
};

class StatusMessageTest : public NetworkTest, public ::testing::WithParamInterface<StatusCase> {
protected:
    // The server member is already constructed when SetUp runs, so its address can be given out
    // here; the relative path used by the test then resolves to it.
    void SetUp() override { useCloud(server.baseUrl()); }
    FakeApiServer server;
};

StatusCase json(const char* name, int status, QByteArray body, const char* message) {
    return {name, status, std::move(body), QStringLiteral("application/json"), message};
}
// Unlike json(), this takes the content type from the row, so a body and its declared type can
// disagree, as in json_sent_as_text, where JSON arrives as text/html and its message is still
// read.
StatusCase text(const char* name, int status, QByteArray body, const char* contentType, const char* message) {
    return {name, status, std::move(body), QString::fromUtf8(contentType), message};
}
}  // namespace

TEST_P(StatusMessageTest, Get_ErrorStatus_FrenchMessageAndStatus) {
    const StatusCase& c = GetParam();
    // The row is captured by value, so the handler owns the body and content type it serves.
    server.on(QStringLiteral("GET"), QStringLiteral("/resource"), [c](const RecordedRequest&) {
        FakeResponse r;
        r.status = c.status;
        r.body = c.body;
        r.contentType = c.contentType;
        return r;
    });

    const ApiException error = failureOf(ApiClient().get(QStringLiteral("/resource")));

    EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
    // The status has to survive even when the message came from the body and says nothing of it:
    // numeric_message gives "42" as text and 418 as status.
    EXPECT_EQ(error.statusCode(), c.status);
}

// The rows fix the order in which a message is chosen. A usable server text wins over the status
// text: 401 with "Jeton révoqué." keeps it, while an empty body or a blank message falls back to
// "Session expirée…". For 422 without a message, the first entry of the first field is used and
// translated, so email wins over phone. HTML and cut JSON are never shown: 500 becomes "Erreur
// serveur", and 502, which has no text of its own, becomes "Une erreur est survenue".
INSTANTIATE_TEST_SUITE_P(
    Statuses, StatusMessageTest,
    ::testing::Values(
        json("unauthorized_empty", 401, "", "Session expirée. Veuillez vous reconnecter."),
        json("unauthorized_blank_message", 401, R"({"message":""})", "Session expirée. Veuillez vous reconnecter."),
        json("unauthorized_server_text", 401, R"({"message":"Jeton révoqué."})", "Jeton révoqué."),
        json("forbidden_empty", 403, "", "Vous n'avez pas la permission d'effectuer cette action."),
        json("forbidden_error_key", 403, R"({"error":"Réservé à la direction."})", "Réservé à la direction."),
        json("bad_request", 400, R"({"success":false})", "Requête invalide"),
        json("not_found", 404, "", "Ressource non trouvée"), json("server_error", 500, "", "Erreur serveur"),
        json("other_status", 503, R"({})", "Une erreur est survenue"),
        json("message_wins_over_status", 500, R"({"message":"Année scolaire clôturée.","error":"x"})",
             "Année scolaire clôturée."),
        json("message_prefix_removed", 409, R"({"message":"Exception: Exception: Classe déjà créée."})",
             "Classe déjà créée."),
        json("english_translated", 400, R"({"message":"The provided credentials are incorrect."})",
             "Identifiants incorrects. Vérifiez vos informations de connexion."),
        json("numeric_message", 418, R"({"message":42})", "42"),
        json("validation_first_field", 422,
             R"({"errors":{"email":["The email has already been taken."],"phone":["Requis"]}})",
             "Cette adresse e-mail est déjà utilisée."),
        json("validation_message_first", 422,
             R"({"message":"Le nom est requis.","errors":{"name":["The name field is required."]}})",
             "Le nom est requis."),
        json("validation_empty_errors", 422, R"({"errors":{}})", "Erreur de validation"),
        json("validation_text_value", 422, R"({"errors":{"name":"Requis"}})", "Erreur de validation"),
        json("validation_not_a_map", 422, R"(["Requis"])", "Erreur de validation"),
        text("json_sent_as_text", 400, R"({"message":"Trimestre fermé."})", "text/html", "Trimestre fermé."),
        text("plain_text", 409, "  Conflit de version  ", "text/plain", "Conflit de version"),
        text("html_page", 502, "<html><head><title>502 Bad Gateway</title></head></html>", "text/html",
             "Une erreur est survenue"),
        text("html_page_500", 500, "<!DOCTYPE html><html><body>Whoops</body></html>", "text/html", "Erreur serveur"),
        text("cut_json", 500, R"({"message":"Erreur pendant l)", "application/json", "Erreur serveur"),
        text("lan_words_in_cloud", 400, "Vérifiez votre connexion internet.", "text/plain",
             "Vérifiez votre connexion internet.")),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetworkTest, Post_ValidationFailure_FieldErrorsKeptPerField) {
    // given a 422 answer with several kinds of field entries
    FakeApiServer server;
    // This test runs on the plain NetworkTest fixture, so StatusMessageTest's SetUp does not apply
    // and the base URL is set by hand before the request.
    useCloud(server.baseUrl());
    // The raw string needs its own delimiter because the message contains a closing parenthesis
    // followed by a quote, which would end a plain R"(...)" literal too early.
    server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/register"),
                  R"json({"message":"The email has already been taken. (and 1 more error)","errors":{
                      "email":["The email has already been taken.","second"],
                      "name":"Le nom est requis.","phone":[],"age":5,"city":""}})json",
                  422);

    // when
    const ApiException error = failureOf(ApiClient().post(QStringLiteral("/auth/register"), Json(JsonObject{})));

    // then the message is translated, each field keeps its first message as the server wrote it
    EXPECT_EQ(error.message(), QStringLiteral("Cette adresse e-mail est déjà utilisée."));
    EXPECT_EQ(error.statusCode(), 422);
    // Two of the five fields survive: email gives the first text of its list, and name gives its
    // bare text. An empty list, a number and an empty text leave no entry at all, so a form would
    // mark neither phone, age nor city.
    const QMap<QString, QString> expected{
        {QStringLiteral("email"), QStringLiteral("The email has already been taken.")},
        {QStringLiteral("name"), QStringLiteral("Le nom est requis.")}};
    EXPECT_EQ(error.errors(), expected);
}

TEST_F(NetworkTest, Get_LanModeServerMentionsInternet_SchoolWifiText) {
    FakeApiServer server;
    // The LAN address is there to put the service in school-server mode. The request itself goes
    // to the fake server by its full URL, so nothing has to listen on 192.168.1.20.
    ApiBaseUrlService::instance().init();
    ApiBaseUrlService::instance().setLocal(QStringLiteral("http://192.168.1.20:8000/api/v1"), std::nullopt,
                                           std::nullopt);
    server.onJson(QStringLiteral("GET"), QStringLiteral("/classes"), R"({"message":"Pas de connexion internet."})",
                  503);

    const ApiException error = failureOf(ApiClient().get(server.baseUrl() + QStringLiteral("/classes")));

    // The same sort of wording is passed through untouched in cloud mode (the lan_words_in_cloud
    // row); here it is replaced, because a school server can be reached without any internet. The
    // hyphen in "Wi‑Fi" is the non-breaking one, so retyping it with a plain hyphen makes the
    // comparison fail.
    EXPECT_EQ(
        error.message(),
        QStringLiteral(
            "Impossible de joindre le serveur de l'école. Vérifiez que vous êtes sur le Wi‑Fi de l'établissement."));
}
