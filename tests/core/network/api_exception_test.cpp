/*
 * Checks that ApiException keeps its message, status code and field errors, that what() gives the
 * message as UTF-8, and that status and errors are empty when left out.
 */
#include "core/network/api_exception.h"

#include <gtest/gtest.h>

TEST(ApiException, Fields_KeptAndWhatIsTheUtf8Message) {
    const ApiException e(QStringLiteral("Données invalides"), 422,
                         {{QStringLiteral("email"), {QStringLiteral("L'email est déjà utilisé")}}});
    EXPECT_EQ(e.message(), QStringLiteral("Données invalides"));
    EXPECT_EQ(e.statusCode(), 422);
    EXPECT_EQ(e.errors().value(QStringLiteral("email")).value(0), QStringLiteral("L'email est déjà utilisé"));
    EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Données invalides"));
    const std::exception& base = e;
    // The literal is split because the "e" after \xA9 would otherwise be read as another hex
    // digit.
    EXPECT_STREQ(base.what(),
                 "Donn\xC3\xA9"
                 "es invalides");
    const ApiException plain(QStringLiteral("Format de réponse inattendu"));
    EXPECT_EQ(plain.statusCode(), std::nullopt);
    EXPECT_TRUE(plain.errors().isEmpty());
}
