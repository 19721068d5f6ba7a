/*
 * Decides by a table of path patterns which answers are kept, builds the key they are kept under,
 * and stores them through ListCacheStore. A caller gets a key from keyOf() and hands it to put()
 * or read(), which do not look at the path, the user or the section again. The key is therefore
 * tied to whoever was signed in, and to the section chosen, when keyOf() ran. Storage failures
 * derived from std::exception end here as warnings, so keeping an answer does not make the request
 * itself fail.
 */
#include "core/local/kept_answer_store.h"

#include "core/local/entity_cache_store.h"
#include "core/local/list_cache_store.h"
#include "core/storage/token_storage.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"

#include <QStringList>

#include <array>

namespace {

// The reads kept, by path; "*" stands for one segment (an id). The session's own reads come first:
// they are the same in every section, and a start without the server needs them before a section
// is chosen again. The structure's reads may differ from one section to another.
struct KeptRead {
    const char* pattern;
    bool perSection;
};
constexpr std::array kKeptReads{
    KeptRead{"/school-years/current", false},
    KeptRead{"/schools/my-schools", false},
    KeptRead{"/schools/*/degrees", false},
    KeptRead{"/degree-schools/*", false},
    KeptRead{"/academic-structure/filters-context", true},
    KeptRead{"/academic-structure/class-rooms-context", true},
    KeptRead{"/levels", true},
    KeptRead{"/levels/degree/*", true},
    KeptRead{"/options", true},
    KeptRead{"/options/degree/*", true},
    KeptRead{"/option-degree-schools/degree-school/*", true},
    KeptRead{"/class-rooms", true},
    KeptRead{"/class-rooms/degree-school/*", true},
    KeptRead{"/currencies", true},
    KeptRead{"/currencies/degree-school/*", true},
    KeptRead{"/fee-types", true},
};

bool matches(const QString& pattern, const QString& path) {
    const QStringList want = pattern.split(u'/');
    const QStringList have = path.split(u'/');
    if (want.size() != have.size()) return false;
    for (qsizetype i = 0; i < want.size(); ++i)
        if (want[i] != have[i] && !(want[i] == u'*' && !have[i].isEmpty())) return false;
    return true;
}

const KeptRead* keptRead(const QString& path) {
    QString bare = path;
    while (bare.size() > 1 && bare.endsWith(u'/')) bare.chop(1);
    // No path fits two patterns of the table, so the order of its rows does not change the result.
    for (const KeptRead& read : kKeptReads)
        if (matches(QString::fromLatin1(read.pattern), bare)) return &read;
    return nullptr;
}

// Who the answers were given to: the cached user's uuid, else its id.
std::optional<QString> userKey() {
    const std::optional<JsonObject> user = TokenStorage::getUserData();
    if (!user) return std::nullopt;
    for (const char* field : {"uuid", "id"})
        if (const std::optional<QString> value = JsonParse::asText(*user, field); value && !value->isEmpty())
            return value;
    return std::nullopt;
}

}  // namespace

bool KeptAnswerStore::keeps(const QString& path) { return keptRead(path) != nullptr; }

std::optional<QString> KeptAnswerStore::keyOf(const QString& baseUrl, const QString& path,
                                              const QList<std::pair<QString, QString>>& query) {
    const KeptRead* read = keptRead(path);
    if (!read) return std::nullopt;
    const std::optional<QString> user = userKey();
    if (!user) return std::nullopt;
    // A read that is the same in all sections leaves this field empty, so its kept answer is still
    // found after a change of section.
    const QString section = read->perSection ? TokenStorage::degreeSchoolUuid().value_or(QString()) : QString();
    QStringList parts;
    for (const auto& [name, value] : query) parts << name + u'=' + value;
    // For user u1, section s1, path /levels and page=1 the key ends in |u1|s1|/levels?page=1.
    // Parameters keep the order they were given in, so the same ones in another order make another
    // key.
    const QString key = QStringLiteral("kept_answer|") + TokenStorage::originOf(baseUrl) + u'|' + *user + u'|' +
                        section + u'|' + path + u'?' + parts.join(u'&');
    return EntityCacheStore::normalizeKey(key);
}

QCoro::Task<> KeptAnswerStore::put(QString key, Json body) {
    try {
        // The list cache takes only objects, whereas an answer may be an array or a plain value;
        // hence the wrapping under "body", which read() undoes.
        JsonObject entry{{"body", std::move(body)}};
        co_await ListCacheStore::put(key, std::move(entry));
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[KeptAnswerStore] réponse non conservée sur l'appareil : ") +
                     QString::fromUtf8(e.what()));
    }
}

QCoro::Task<std::optional<Json>> KeptAnswerStore::read(QString key) {
    std::optional<JsonObject> entry;
    try {
        entry = co_await ListCacheStore::readMap(key);
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[KeptAnswerStore] réponses de l'appareil illisibles : ") +
                     QString::fromUtf8(e.what()));
    }
    if (!entry) co_return std::nullopt;
    const Json* body = entry->if_contains("body");
    if (!body) co_return std::nullopt;
    co_return *body;
}
