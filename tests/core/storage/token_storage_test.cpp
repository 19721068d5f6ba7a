/*
 * Checks where the session's data is kept and what a reader gets when it is absent, blank or
 * malformed. The token goes to the secret store with a copy in memory, the user data to the
 * preferences as JSON text. Calls on the secret store are coroutines, run to their end by await()
 * before the next line. Several tests expect an unloaded token or an unset flag at their start, so
 * nothing may carry over from the test before.
 */
#include "core/storage/onboarding_storage.h"
#include "core/storage/token_storage.h"
#include "core/utils/log.h"
#include "core/utils/preferences.h"
#include "core/utils/secret_store.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QFile>

using TestSupport::await;

TEST(TokenStorage, SaveToken_KeptInSecretStoreOnly) {
    await(TokenStorage::saveToken(QStringLiteral("tok-123")));
    EXPECT_EQ(await(SecretStore::instance().read(TokenStorage::kTokenKey)), QStringLiteral("tok-123"));
    EXPECT_FALSE(Preferences::instance().contains(TokenStorage::kTokenKey));
    // The raw file is searched too, which would show the token under any other key; a file that
    // cannot be opened is passed over.
    QFile ini(Preferences::instance().filePath());
    if (ini.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(ini.readAll().contains("tok-123"));
    }
}

TEST(TokenStorage, GetToken_ColdStore_ReadsSecretStoreOnce) {
    // Written past TokenStorage, so its memory copy is still unset and the first getToken() has to
    // go to the store.
    await(SecretStore::instance().write(TokenStorage::kTokenKey, QStringLiteral("stored")));
    EXPECT_FALSE(TokenStorage::isTokenLoaded());
    EXPECT_EQ(await(TokenStorage::getToken()), QStringLiteral("stored"));
    EXPECT_TRUE(TokenStorage::isTokenLoaded());
    // later reads come from memory, even when the store changes behind our back
    await(SecretStore::instance().write(TokenStorage::kTokenKey, QStringLiteral("other")));
    EXPECT_EQ(await(TokenStorage::getToken()), QStringLiteral("stored"));
    // and reading it does not use the memory copy up
    EXPECT_EQ(await(TokenStorage::getToken()), QStringLiteral("stored"));
    EXPECT_EQ(TokenStorage::cachedToken(), QStringLiteral("stored"));
}

TEST(TokenStorage, DeleteToken_ClearsTokenUserAndScope) {
    await(TokenStorage::saveToken(QStringLiteral("tok")));
    TokenStorage::saveUserData(JsonObject{{"id", 1}, {"email", "a@b.fr"}});
    TokenStorage::setDegreeSchoolUuid(QStringLiteral("uuid-1"));

    await(TokenStorage::deleteToken());

    EXPECT_EQ(await(TokenStorage::getToken()), std::nullopt);
    // Loaded means that the answer is known, not that there is a token.
    EXPECT_TRUE(TokenStorage::isTokenLoaded());
    EXPECT_EQ(await(SecretStore::instance().read(TokenStorage::kTokenKey)), std::nullopt);
    EXPECT_EQ(TokenStorage::getUserData(), std::nullopt);
    EXPECT_EQ(TokenStorage::degreeSchoolUuid(), std::nullopt);
}

TEST(TokenStorage, UserData_RoundTripKeepsKeyOrder) {
    TokenStorage::saveUserData(JsonObject{{"zeta", 1}, {"alpha", "é"}, {"score", 2.5}});
    const auto user = TokenStorage::getUserData();
    ASSERT_TRUE(user);
    // Sorted keys would put "alpha" first; the text also shows that "é" is written as it is, not
    // as an escape.
    EXPECT_EQ(JsonText::serialize(Json(*user)), R"({"zeta":1,"alpha":"é","score":2.5})");
}

TEST(TokenStorage, GetUserData_CorruptValues_AbsentWithMessage) {
    QStringList lines;
    // The sink holds `lines` by reference, so nothing may log through it after this test returns.
    Log::setSink([&](Log::Level, const QString& line) { lines << line; });
    auto& prefs = Preferences::instance();
    // The first two are valid JSON but not objects, and are refused just like the text that does
    // not parse.
    for (const QString& text : {QStringLiteral("[1,2]"), QStringLiteral("42"), QStringLiteral("{broken")}) {
        // Emptied at each pass, so the count below is that of one read: a single message per
        // corrupt text.
        lines.clear();
        prefs.setString(TokenStorage::kUserKey, text);
        EXPECT_EQ(TokenStorage::getUserData(), std::nullopt) << text.toStdString();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Erreur lors du décodage des données utilisateur: ")));
        EXPECT_EQ(prefs.getString(TokenStorage::kUserKey), text) << "the stored text is left as it is";
    }
    prefs.setInt(TokenStorage::kUserKey, 5);  // wrong type
    EXPECT_EQ(TokenStorage::getUserData(), std::nullopt);
    prefs.setString(TokenStorage::kUserKey, QString());
    EXPECT_EQ(TokenStorage::getUserData(), std::nullopt);
}

TEST(TokenStorage, SetDegreeSchoolUuid_BlankClears) {
    // Blanks around the value are cut: "  abc  " is kept as "abc", and three spaces leave nothing,
    // which removes the earlier "abc" instead of keeping it.
    TokenStorage::setDegreeSchoolUuid(QStringLiteral("  abc  "));
    EXPECT_EQ(TokenStorage::degreeSchoolUuid(), QStringLiteral("abc"));
    TokenStorage::setDegreeSchoolUuid(QStringLiteral("   "));
    EXPECT_EQ(TokenStorage::degreeSchoolUuid(), std::nullopt);
}

TEST(OnboardingStorage, Flag_AbsentFalseThenTrue) {
    EXPECT_FALSE(OnboardingStorage::hasSeenOnboarding());
    Preferences::instance().setString(QStringLiteral("onboarding_seen"), QStringLiteral("yes"));
    EXPECT_FALSE(OnboardingStorage::hasSeenOnboarding()) << "a value of the wrong type reads as absent";
    // Replaces the text stored under the same key, so a value of the wrong type does not block the
    // flag for good.
    OnboardingStorage::setOnboardingSeen();
    EXPECT_TRUE(OnboardingStorage::hasSeenOnboarding());
}
