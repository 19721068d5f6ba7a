#include "core/storage/token_storage.h"

#include "core/utils/log.h"
#include "core/utils/preferences.h"
#include "core/utils/secret_store.h"

#include <qcoro/qcorofuture.h>

#include <QFuture>
#include <QPromise>

namespace {
struct Memory {
    std::optional<QString> cachedToken;
    bool tokenLoaded = false;
    std::optional<QString> degreeSchoolUuid;
    // The credential store read under way: later callers wait for it instead of reading again.
    std::optional<QFuture<void>> reading;
};
Memory& memory() {
    static Memory m;
    return m;
}
}  // namespace

QCoro::Task<std::optional<QString>> TokenStorage::getToken() {
    // QCoro 0.8 moves out of an lvalue handed to co_return: hand it a copy of the cached token.
    using Token = std::optional<QString>;
    if (memory().tokenLoaded) co_return Token(memory().cachedToken);
    if (memory().reading) {
        QFuture<void> pending = *memory().reading;
        co_await pending;
        if (memory().tokenLoaded) co_return Token(memory().cachedToken);
    }
    QPromise<void> done;
    done.start();
    memory().reading = done.future();
    Token token;
    try {
        token = co_await SecretStore::instance().read(kTokenKey);
    } catch (...) {
        memory().reading.reset();
        done.finish();
        throw;
    }
    memory().reading.reset();
    done.finish();
    // A save or delete that ran meanwhile is newer than what was read.
    if (memory().tokenLoaded) co_return Token(memory().cachedToken);
    if (token && token->isEmpty()) token.reset();
    memory().cachedToken = token;
    memory().tokenLoaded = true;
    co_return token;
}

QCoro::Task<> TokenStorage::saveToken(QString token) {
    memory().cachedToken = token;
    memory().tokenLoaded = true;
    const bool ok = co_await SecretStore::instance().write(kTokenKey, token);
    if (!ok) Log::warning(QStringLiteral("[TokenStorage] Le jeton de session n'a pas pu être conservé."));
}

QCoro::Task<> TokenStorage::deleteToken() {
    memory().cachedToken.reset();
    memory().tokenLoaded = true;
    auto& prefs = Preferences::instance();
    // The token sits in the credential store; a copy in the preferences would be a leak.
    prefs.remove(kTokenKey);
    prefs.remove(kUserKey);
    memory().degreeSchoolUuid.reset();
    co_await SecretStore::instance().remove(kTokenKey);
}

void TokenStorage::saveUserData(const JsonObject& user) {
    Preferences::instance().setString(kUserKey, JsonText::toString(Json(user)));
}

std::optional<JsonObject> TokenStorage::getUserData() {
    const auto text = Preferences::instance().getString(kUserKey);
    if (!text || text->isEmpty()) return std::nullopt;
    const auto parsed = JsonText::parse(*text);
    if (!parsed) {
        Log::info(QStringLiteral("Erreur lors du décodage des données utilisateur: texte JSON invalide"));
        return std::nullopt;
    }
    if (!parsed->is_object()) {
        Log::info(QStringLiteral("Erreur lors du décodage des données utilisateur: ce n'est pas un objet JSON"));
        return std::nullopt;
    }
    return parsed->get_object();
}

void TokenStorage::setDegreeSchoolUuid(std::optional<QString> uuid) {
    if (uuid) {
        const QString trimmed = uuid->trimmed();
        if (trimmed.isEmpty()) uuid.reset();
        else uuid = trimmed;
    }
    memory().degreeSchoolUuid = uuid;
}

std::optional<QString> TokenStorage::degreeSchoolUuid() { return memory().degreeSchoolUuid; }
bool TokenStorage::isTokenLoaded() { return memory().tokenLoaded; }
std::optional<QString> TokenStorage::cachedToken() { return memory().cachedToken; }
void TokenStorage::resetForTests() { memory() = Memory{}; }
