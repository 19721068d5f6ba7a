/*
 * Answers from a table in memory and fills it from the preferences or, failing that, from the
 * server. A prefetch enters a Load for its key and starts a coroutine that loads, stores the bytes
 * under all aliases and then signals; whoever needs the bytes meanwhile waits on that same Load.
 * The tables have no lock, so all calls belong on one thread.
 */
#include "features/schools/presentation/utils/degree_school_logo_cache.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/storage/token_storage.h"
#include "core/utils/json_parse.h"
#include "core/utils/preferences.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorosignal.h>

// A running load: waiters hear `finished` once the bytes (or none) are known.
class DegreeSchoolLogoCacheLoad : public QObject {
    Q_OBJECT
public:
    // Set before `finished` is emitted: a caller that comes later reads the result instead of
    // waiting for a signal that is not repeated.
    bool done = false;
    std::optional<QByteArray> bytes;
signals:
    void finished();
};

// Held by shared_ptr, so a waiter keeps the signal object alive after the table of running loads
// has dropped it.
struct DegreeSchoolLogoCache::Load {
    std::unique_ptr<DegreeSchoolLogoCacheLoad> signal = std::make_unique<DegreeSchoolLogoCacheLoad>();
};

DegreeSchoolLogoCache& DegreeSchoolLogoCache::instance() {
    static DegreeSchoolLogoCache cache;
    return cache;
}

std::optional<QString> DegreeSchoolLogoCache::normalize(const std::optional<QString>& key) {
    if (!key) return std::nullopt;
    const QString t = key->trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// With the server and the token in the key, a 404 seen in one session does not suppress the
// request after a sign-in with another token.
QString DegreeSchoolLogoCache::missingKey(const QString& key) {
    return ApiBaseUrlService::instance().active() + u'\n' + TokenStorage::cachedToken().value_or(QString()) + u'\n' +
           key;
}

// The first two bytes decide, which turns down a JSON error body starting with "{" (0x7B). Whether
// the image can be decoded is not checked.
bool DegreeSchoolLogoCache::looksLikeRasterImage(const QByteArray& bytes) {
    if (bytes.size() < 8) return false;
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    return (b0 == 0x89 && b1 == 0x50) || (b0 == 0xFF && b1 == 0xD8) || (b0 == 0x47 && b1 == 0x49) ||
           (b0 == 0x52 && b1 == 0x49);
}

std::optional<QByteArray> DegreeSchoolLogoCache::peek(const std::optional<QString>& key) const {
    const auto k = normalize(key);
    if (!k) return std::nullopt;
    const auto it = m_memory.constFind(*k);
    if (it == m_memory.constEnd() || it->isEmpty()) return std::nullopt;
    return *it;
}

void DegreeSchoolLogoCache::put(const QByteArray& bytes, const std::optional<QString>& key,
                                const QList<std::optional<QString>>& aliases) {
    if (!looksLikeRasterImage(bytes)) return;
    std::optional<QString> persistKey = normalize(key);
    if (persistKey) {
        m_memory.insert(*persistKey, bytes);
        m_missing.remove(missingKey(*persistKey));
    }
    for (const auto& alias : aliases) {
        const auto a = normalize(alias);
        if (!a) continue;
        m_memory.insert(*a, bytes);
        m_missing.remove(missingKey(*a));
        // Without a usable key the first usable alias names the preferences entry, so one copy is
        // written however many aliases there are.
        if (!persistKey) persistKey = a;
    }
    // Larger logos stay in memory only; a failed write is of no consequence.
    if (persistKey && bytes.size() <= kMaxPersistedBytes)
        Preferences::instance().setString(kKeyPrefix + *persistKey, QString::fromLatin1(bytes.toBase64()));
}

std::optional<QByteArray> DegreeSchoolLogoCache::readPersisted(const QString& key) {
    const std::optional<QString> text = Preferences::instance().getString(kKeyPrefix + key);
    if (!text || text->isEmpty()) return std::nullopt;
    // Strict decoding: damaged text counts as no stored logo, and load() goes on to the server.
    const auto decoded = QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || !looksLikeRasterImage(*decoded)) return std::nullopt;
    return *decoded;
}

QCoro::Task<std::optional<QByteArray>> DegreeSchoolLogoCache::load(QString key) {
    if (auto persisted = readPersisted(key)) {
        m_memory.insert(key, *persisted);
        co_return persisted;
    }
    // Only a UUID names a logo on the server; other keys come from the preferences or nowhere.
    if (!JsonParse::isUuid(key)) co_return std::nullopt;
    // Remembered before the request, so that an answer arriving after a reset is dropped instead
    // of filling the emptied tables.
    const quint64 generation = m_generation;
    // Built before the request too: a 404 is booked under the server and token current at the
    // start, even if they change while the answer is under way.
    const QString missing = missingKey(key);
    if (m_missing.contains(missing)) co_return std::nullopt;
    try {
        ApiClient client;
        const ApiHeaders headers{{"Accept", "image/png, image/jpeg, image/*, */*"}};
        const QString url = ApiEndpoints::degreeSchoolLogo(key);
        const ApiQuery query;
        const ApiFileAnswer answer = co_await client.getFile(url, query, headers, false);
        if (generation != m_generation) co_return std::nullopt;
        // The server has none: the next screens of the session need not ask again.
        if (answer.statusCode == 404) m_missing.insert(missing);
        // Other failures, a 500 for example, leave no mark, so a later load asks again.
        if (answer.statusCode >= 400 || !looksLikeRasterImage(answer.bytes)) co_return std::nullopt;
        put(answer.bytes, key);
        co_return answer.bytes;
    } catch (...) {
    }
    co_return std::nullopt;  // no logo: callers show and print without one
}

QCoro::Task<> DegreeSchoolLogoCache::runPrefetch(QString key, QList<std::optional<QString>> aliases,
                                                 std::shared_ptr<Load> pending) {
    const quint64 generation = m_generation;
    std::optional<QByteArray> bytes = co_await load(key);
    if (generation == m_generation) {
        // load() knows only the key; this second store spreads the bytes to the aliases.
        if (bytes) put(*bytes, key, aliases);
        if (m_inFlight.value(key) == pending) m_inFlight.remove(key);
    }
    // Done even after a reset, since waiters would otherwise hang. The bytes and the flag must be
    // in place before the signal, because waiters read them as soon as they resume.
    pending->signal->bytes = bytes;
    pending->signal->done = true;
    emit pending->signal->finished();
}

void DegreeSchoolLogoCache::prefetch(const std::optional<QString>& key, const QList<std::optional<QString>>& aliases) {
    const auto k = normalize(key);
    if (!k) return;
    if (auto bytes = peek(k)) {
        // Storing the known bytes again makes them available under aliases that were not given
        // before.
        put(*bytes, k, aliases);
        return;
    }
    if (m_inFlight.contains(*k)) return;  // one request per key; this call's aliases wait for a later one
    auto pending = std::make_shared<Load>();
    // Entered before the coroutine starts: a load answered from the preferences ends without
    // suspending and removes the entry during the call below. Entered afterwards, it would stay
    // and block later loads of the key.
    m_inFlight.insert(*k, pending);
    runPrefetch(*k, aliases, pending);  // runs on by itself; nobody awaits it
}

void DegreeSchoolLogoCache::prefetchDegreeSchool(const std::optional<DegreeSchoolModel>& degreeSchool) {
    if (!degreeSchool) return;
    const QString main = degreeSchool->apiRouteId();
    prefetch(main, {degreeSchool->apiUuid(), main, degreeSchool->degreeSchoolRef, degreeSchool->uuid});
}

QCoro::Task<std::optional<QByteArray>> DegreeSchoolLogoCache::bytesForDegreeSchool(
    std::optional<DegreeSchoolModel> degreeSchool) {
    if (!degreeSchool) co_return std::nullopt;
    // A logo may have been stored under just one of these names, so each is tried before a load is
    // started.
    for (const auto& key : {degreeSchool->apiUuid(), std::optional<QString>(degreeSchool->apiRouteId()),
                            degreeSchool->degreeSchoolRef, degreeSchool->uuid}) {
        if (auto bytes = peek(key)) co_return bytes;
    }
    const QString k = degreeSchool->apiRouteId().trimmed();
    if (k.isEmpty()) co_return std::nullopt;
    prefetchDegreeSchool(degreeSchool);
    // No entry at this point means that the prefetch ended within the call, and the final peek
    // finds what it stored, if anything.
    const std::shared_ptr<Load> pending = m_inFlight.value(k);
    if (pending) {
        if (!pending->signal->done) co_await qCoro(pending->signal.get(), &DegreeSchoolLogoCacheLoad::finished);
        co_return std::optional<QByteArray>(pending->signal->bytes);
    }
    co_return peek(k);
}

std::optional<QByteArray> DegreeSchoolLogoCache::peekForPayment(
    const std::optional<DegreeSchoolModel>& paymentDegreeSchool,
    const std::optional<QString>& paymentDegreeSchoolId) const {
    if (paymentDegreeSchool) {
        if (auto bytes = peek(paymentDegreeSchool->apiUuid())) return bytes;
        if (auto bytes = peek(paymentDegreeSchool->apiRouteId())) return bytes;
    }
    return peek(paymentDegreeSchoolId);
}

// The preferences are left alone, so a logo kept there is found again by the next load.
void DegreeSchoolLogoCache::resetForTests() {
    m_memory.clear();
    m_inFlight.clear();
    m_missing.clear();
    ++m_generation;
}

#include "degree_school_logo_cache.moc"
