/*
 * Checks the text a user gets for an error, along with the two small types beside it, ApiException
 * and BinaryDownload. The parameterised cases send one text through both an ApiException and a
 * plain standard exception and expect the same cleaned or translated sentence. Connection errors
 * depend on the server mode held by the ApiBaseUrlService singleton, which the whole test process
 * shares. The one test that switches to a local server therefore switches back to the cloud before
 * it ends, because the other cases expect cloud texts.
 */
#include "core/network/user_facing_error.h"
#include "core/network/api_base_url_service.h"
#include "core/network/api_exception.h"
#include "core/network/binary_download.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
// Compared character by character, including the non-breaking hyphen in "Wi‑Fi"; retyping it with
// an ordinary hyphen makes the comparisons fail.
const QString kSchoolWifi = QStringLiteral(
    "Impossible de joindre le serveur de l'école. Vérifiez que vous êtes sur le Wi‑Fi de l'établissement.");
// Mentions the internet connection, so LAN mode replaces it while cloud mode leaves it as it is.
const QString kTooSlow = QStringLiteral(
    "Le serveur met trop de temps à répondre. Réessayez. Ce n’est pas un problème de connexion internet.");

struct TextCase {
    // GoogleTest finds this friend by argument lookup and prints the case name; otherwise it would
    // dump the bytes of the struct, which are only pointers.
    friend void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    const char* text;
    const char* expected;
};
}  // namespace

class UserFacingErrorTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(UserFacingErrorTextTest, Message_CloudMode_CleanedAndTranslated) {
    const TextCase& c = GetParam();
    EXPECT_EQ(UserFacingError::message(ApiException(QString::fromUtf8(c.text))), QString::fromUtf8(c.expected));
    // The same text taken from what(), whose bytes must be read as UTF-8 for the accented cases to
    // match.
    EXPECT_EQ(UserFacingError::message(std::runtime_error(c.text)), QString::fromUtf8(c.expected));
}

// Each case name becomes part of a test name, so it must be unique and hold only letters, digits
// and underscores. "Exception: Exception:  Année close" loses both prefixes and the extra spaces,
// while "Exception:" alone leaves nothing and gets the default sentence. When a text reports both
// a taken phone and a taken email, the phone sentence is the one given.
INSTANTIATE_TEST_SUITE_P(
    Texts, UserFacingErrorTextTest,
    ::testing::Values(
        TextCase{"french_kept", "Classe introuvable.", "Classe introuvable."},
        TextCase{"trimmed", "  Classe introuvable.\n", "Classe introuvable."},
        TextCase{"prefix_twice", "Exception: Exception:  Année close", "Année close"},
        TextCase{"prefix_only", "Exception:", "Une erreur est survenue"},
        TextCase{"blank", "   ", "Une erreur est survenue"},
        TextCase{"prefix_case_sensitive", "exception: x", "exception: x"},
        TextCase{"phone_wins", "The phone has already been taken. The email has already been taken.",
                 "Ce numéro de téléphone est déjà associé à un compte."},
        TextCase{"email", "The Email has already been taken.", "Cette adresse e-mail est déjà utilisée."},
        TextCase{"credentials", "These credentials are incorrect",
                 "Identifiants incorrects. Vérifiez vos informations de connexion."},
        TextCase{"invalid_credentials", "Invalid credentials.",
                 "Identifiants incorrects. Vérifiez vos informations de connexion."},
        TextCase{"null_subtype", "type 'Null' is not a subtype of type 'String'",
                 "Impossible de lire les données de la section. Réessayez."},
        TextCase{"invalid_argument", "Invalid argument(s): bad", "Réponse du serveur illisible. Réessayez Générer."},
        TextCase{"expected_json", "Expected JSON object", "Réponse du serveur illisible. Réessayez Générer."},
        TextCase{
            "internet_text_in_cloud",
            "Le serveur met trop de temps à répondre. Réessayez. Ce n’est pas un problème de connexion internet.",
            "Le serveur met trop de temps à répondre. Réessayez. Ce n’est pas un problème de connexion internet."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserFacingError, Message_LanMode_ConnectionTextsBecomeSchoolWifi) {
    auto& base = ApiBaseUrlService::instance();
    base.init();
    base.setLocal(QStringLiteral("http://192.168.1.20:8000/api/v1"), QStringLiteral("1"), QStringLiteral("École"));

    EXPECT_EQ(UserFacingError::message(ApiException(kTooSlow)), kSchoolWifi);
    EXPECT_EQ(UserFacingError::message(QStringLiteral("Network error: socket closed")), kSchoolWifi);
    EXPECT_EQ(UserFacingError::message(QStringLiteral("Please check your internet")), kSchoolWifi);
    // A text that says nothing of a connection passes unchanged in LAN mode too.
    EXPECT_EQ(UserFacingError::message(QStringLiteral("Classe introuvable.")), QStringLiteral("Classe introuvable."));

    // The same text now comes back untouched. The checks above are EXPECT, so a mismatch there
    // does not skip this return to cloud mode.
    base.setCloud();
    EXPECT_EQ(UserFacingError::message(ApiException(kTooSlow)), kTooSlow);
}

TEST(UserFacingError, Message_NoErrorOrForeignException_Fallback) {
    const QString fallback = QStringLiteral("Impossible de proposer des disponibilités testées pour le moment.");
    EXPECT_EQ(UserFacingError::message(std::exception_ptr()), QStringLiteral("Une erreur est survenue"));
    EXPECT_EQ(UserFacingError::message(std::exception_ptr(), fallback), fallback);
    // An int is no std::exception, so there is no text to read and the default sentence is used.
    EXPECT_EQ(UserFacingError::message(std::make_exception_ptr(42)), QStringLiteral("Une erreur est survenue"));
    EXPECT_EQ(UserFacingError::message(std::make_exception_ptr(ApiException(QStringLiteral("Trimestre clos.")))),
              QStringLiteral("Trimestre clos."));
    // A message of spaces counts as no message, so the caller's fallback wins over the default
    // sentence.
    EXPECT_EQ(UserFacingError::message(ApiException(QStringLiteral(" ")), fallback), fallback);
}

TEST(ApiException, TextForms_AreTheMessage) {
    const ApiException error(QStringLiteral("Élève déjà inscrit."),
                             {{QStringLiteral("matricule"), QStringLiteral("pris")}}, 422);
    EXPECT_EQ(error.toString(), QStringLiteral("Élève déjà inscrit."));
    EXPECT_STREQ(error.what(), "Élève déjà inscrit.");
    EXPECT_EQ(error.errors().value(QStringLiteral("matricule")), QStringLiteral("pris"));
    EXPECT_EQ(ApiException(QStringLiteral("x")).errors().size(), 0);
}

TEST(ApiException, IsNotFound_StatusOrMessage) {
    // Status 404 is enough whatever the message, and the "Endpoint introuvable" text is enough
    // whatever the status, even 405. Status 405 with another text is not.
    EXPECT_TRUE(ApiException(QStringLiteral("x"), {}, 404).isNotFound());
    EXPECT_TRUE(ApiException(QStringLiteral("Endpoint introuvable sur ce serveur")).isNotFound());
    EXPECT_TRUE(ApiException(QStringLiteral("Endpoint introuvable"), {}, 405).isNotFound());
    EXPECT_FALSE(ApiException(QStringLiteral("Méthode refusée"), {}, 405).isNotFound());
    EXPECT_FALSE(ApiException(QStringLiteral("endpoint absent")).isNotFound());
}

TEST(BinaryDownload, IsPdf_LowerCaseTypeOrMagic) {
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The declared type is matched in lower case only, and without it the content must
    // start with the PDF signature, for which "%PD" is too short.
    EXPECT_TRUE((BinaryDownload{"....", QStringLiteral("application/pdf"), {}}).isPdf());
    EXPECT_TRUE((BinaryDownload{"%PDF-1.4", std::nullopt, {}}).isPdf());
    EXPECT_FALSE((BinaryDownload{"PK\x03\x04", QStringLiteral("APPLICATION/PDF"), {}}).isPdf());
    EXPECT_FALSE((BinaryDownload{"%PD", std::nullopt, {}}).isPdf());
}
