#include "core/storage/token_storage.h"

#include "core/network/api_base_url_service.h"
#include "core/utils/log.h"
#include "core/utils/preferences.h"
#include "core/utils/secret_store.h"

#include <qcoro/qcorofuture.h>

#include <QFuture>
#include <QPromise>
#include <QUrl>

namespace {
struct Memory {
    std::optional<QString> cachedToken;
    bool tokenLoaded = false;
    QString tokenServer;  // origin of the issuing server; empty: sent nowhere
    std::optional<QString> degreeSchoolUuid;
    // The credential store read under way: later callers wait for it instead of reading again.
    std::optional<QFuture<void>> reading;
};
Memory& memory() {
    static Memory m;
    return m;
}
// The server of a token read from the credential store. A token kept before servers were
// recorded belongs to the server the app starts on, unless the start-up dropped the school
// server it was on: then it came from that server and goes nowhere.
QString storedTokenServer(bool hasToken) {
    if (!hasToken) return {};
    if (auto server = Preferences::instance().getString(TokenStorage::kTokenServerKey)) return *server;
    auto& base = ApiBaseUrlService::instance();
    base.init();
    if (base.localUrlWasReset()) return {};
    return TokenStorage::originOf(base.active());
}
}  // namespace

QString TokenStorage::originOf(const QString& url) {
    const QUrl parsed(url.trimmed());
    if (!parsed.isValid() || parsed.host().isEmpty()) return {};
    const QString scheme = parsed.scheme().toLower();
    const int port = parsed.port(scheme == QLatin1String("https") ? 443 : 80);
    return scheme + QStringLiteral("://") + parsed.host().toLower() + u':' + QString::number(port);
}

std::optional<QString> TokenStorage::cachedTokenFor(const QString& baseUrl) {
    if (!memory().tokenLoaded || !memory().cachedToken || memory().tokenServer.isEmpty()) return std::nullopt;
    if (originOf(baseUrl) != memory().tokenServer) return std::nullopt;
    return memory().cachedToken;
}

QString TokenStorage::tokenServer() { return memory().tokenServer; }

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
    memory().tokenServer = storedTokenServer(token.has_value());
    co_return token;
}

QCoro::Task<> TokenStorage::saveToken(QString token, QString issuedBy) {
    memory().cachedToken = token;
    memory().tokenLoaded = true;
    memory().tokenServer = originOf(issuedBy.isEmpty() ? ApiBaseUrlService::instance().active() : issuedBy);
    Preferences::instance().setString(kTokenServerKey, memory().tokenServer);
    const bool ok = co_await SecretStore::instance().write(kTokenKey, token);
    if (!ok) Log::warning(QStringLiteral("[TokenStorage] Le jeton de session n'a pas pu être conservé."));
}

QCoro::Task<> TokenStorage::deleteToken() {
    memory().cachedToken.reset();
    memory().tokenLoaded = true;
    memory().tokenServer.clear();
    auto& prefs = Preferences::instance();
    prefs.remove(kTokenServerKey);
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
