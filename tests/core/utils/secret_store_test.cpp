#include "core/utils/secret_store.h"
#include "core/storage/token_storage.h"
#include "core/utils/log.h"
#include "core/utils/preferences.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <link.h>

#include <cstring>

using TestSupport::await;

namespace {
bool credentialLibraryLoaded() {
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "libsecret")) *static_cast<bool*>(data) = true;
            return 0;
        },
        &found);
    return found;
}

// The keychain, once asked on a bus without a credential service, says so in one warning.
bool keychainAsked(const QStringList& lines) {
    return lines.join(u'\n').contains(QStringLiteral("Aucun coffre de secrets"));
}
}  // namespace

// A device that never kept a secret answers without the keychain client: the first start's
// sign-in page loads none of the system's credential libraries.
TEST(KeychainSecretStore, NothingEverKept_AnsweredWithoutTheKeychain) {
    Preferences::instance().clearAll();
    const bool loadedBefore = credentialLibraryLoaded();
    KeychainSecretStore store(QStringLiteral("Veltra SCHOOL test"), TokenStorage::kUserKey);
    EXPECT_EQ(await(store.read(TokenStorage::kTokenKey)), std::nullopt);
    EXPECT_TRUE(await(store.remove(QStringLiteral("push_token"))));
    EXPECT_EQ(Preferences::instance().getStringList(KeychainSecretStore::kIndexKey), QStringList{});
    if (!loadedBefore) {
        EXPECT_FALSE(credentialLibraryLoaded());
    }
}

// Secrets an earlier version kept beside its signed-in user are not listed: the keychain is
// still asked for them, and no list is started that would hide them at the next start.
TEST(KeychainSecretStore, SignedInUserWithoutList_KeychainAskedAndNoListStarted) {
    Preferences::instance().clearAll();
    Preferences::instance().setString(TokenStorage::kUserKey, QStringLiteral("{\"id\":1}"));
    QStringList lines;
    Log::setSink([&lines](Log::Level, const QString& line) { lines << line; });
    KeychainSecretStore store(QStringLiteral("Veltra SCHOOL test"), TokenStorage::kUserKey);
    EXPECT_EQ(await(store.read(TokenStorage::kTokenKey)), std::nullopt);
    EXPECT_FALSE(Preferences::instance().contains(KeychainSecretStore::kIndexKey));
    EXPECT_TRUE(keychainAsked(lines));
}

// A listed name is asked of the keychain; a name the list does not hold is not.
TEST(KeychainSecretStore, Listed_OnlyListedNamesAsked) {
    Preferences::instance().clearAll();
    Preferences::instance().setStringList(KeychainSecretStore::kIndexKey, {TokenStorage::kTokenKey});
    QStringList lines;
    Log::setSink([&lines](Log::Level, const QString& line) { lines << line; });
    KeychainSecretStore unlisted(QStringLiteral("Veltra SCHOOL test"), TokenStorage::kUserKey);
    EXPECT_EQ(await(unlisted.read(QStringLiteral("push_token"))), std::nullopt);
    EXPECT_FALSE(keychainAsked(lines));
    KeychainSecretStore listed(QStringLiteral("Veltra SCHOOL test"), TokenStorage::kUserKey);
    EXPECT_EQ(await(listed.read(TokenStorage::kTokenKey)), std::nullopt);
    EXPECT_TRUE(keychainAsked(lines));
}
