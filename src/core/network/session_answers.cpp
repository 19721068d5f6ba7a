#include "core/network/session_answers.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_endpoints.h"
#include "core/network/shared_answer.h"
#include "core/storage/token_storage.h"

#include <QElapsedTimer>
#include <QHash>
#include <QUrl>

#include <exception>
#include <memory>
#include <optional>

namespace {

struct Entry : SharedAnswer {
    QString resource;
};

// The holder lives on the UI thread, where the pages ask.
QHash<QString, std::shared_ptr<Entry>>& entries() {
    static QHash<QString, std::shared_ptr<Entry>> map;
    return map;
}

// The first segment of a path under the API base.
QString firstSegmentOf(const QString& url) {
    const QString base = ApiBaseUrlService::instance().active();
    const QString path = url.startsWith(base) ? QUrl(url.mid(base.size())).path() : QUrl(url).path();
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.first();
}

// The family of a path's first segment under the API base: the degree schools of a school, the
// degree schools themselves and the degrees change together.
QString resourceOf(const QString& url) {
    const QString first = firstSegmentOf(url);
    if (first == QLatin1String("schools") || first == QLatin1String("degree-schools") ||
        first == QLatin1String("degrees"))
        return QStringLiteral("degrees");
    return first;
}

// The current year, the list of degrees and the user's own schools are the same in every
// section: choosing one, as the sign-in does, asks them nothing again (the user's schools are
// asked ahead before the section is chosen, and read after). A school's degree schools hold the
// user's access in the section worked in: another section asks them again.
QString keyOf(const QString& url, const ApiQuery& query) {
    QString key = url;
    for (const auto& [name, value] : query.items()) key += u'\n' + name + u'=' + value;
    key += u'\n' + TokenStorage::cachedToken().value_or(QString());
    const QString first = firstSegmentOf(url);
    if (first == QLatin1String("school-years") || first == QLatin1String("degrees")) return key;
    if (url == ApiEndpoints::mySchools()) return key;
    return key + u'\n' + TokenStorage::degreeSchoolUuid().value_or(QString());
}

// Only a success is kept: a 2xx answer whose envelope does not say "success": false, and that
// holds something (a null "data" says there is nothing yet, which the next caller asks again).
bool keepable(const ApiResponse& response) {
    if (response.statusCode < 200 || response.statusCode >= 300) return false;
    const JsonObject* body = response.data.if_object();
    const Json* success = body ? body->if_contains("success") : nullptr;
    if (success && success->is_bool() && !success->get_bool()) return false;
    const Json* data = body ? body->if_contains("data") : nullptr;
    return !(data && data->is_null());
}

struct Ahead : SharedAnswer {
    QElapsedTimer since;
};

constexpr qint64 kAheadMs = 60'000;

QHash<QString, std::shared_ptr<Ahead>>& aheadEntries() {
    static QHash<QString, std::shared_ptr<Ahead>> map;
    return map;
}

QCoro::Task<> fetchAhead(ApiClient client, QString url, ApiQuery query, std::shared_ptr<Ahead> entry) {
    try {
        ApiResponse response = co_await client.get(url, query);
        if (keepable(response)) entry->answer = std::move(response);
    } catch (...) {
        entry->error = std::current_exception();
    }
    entry->finish();
}

}  // namespace

namespace SessionAnswers {

void askAhead(ApiClient client, QString url, ApiQuery query) {
    const QString key = keyOf(url, query);
    auto entry = std::make_shared<Ahead>();
    entry->since.start();
    aheadEntries().insert(key, entry);
    fetchAhead(std::move(client), std::move(url), std::move(query), entry);
}

QCoro::Task<ApiResponse> getAhead(ApiClient client, QString url, ApiQuery query) {
    const QString key = keyOf(url, query);
    const std::shared_ptr<Ahead> entry = aheadEntries().take(key);
    if (entry && entry->since.elapsed() <= kAheadMs) {
        if (entry->done) {
            NextTurn turn;
            co_await turn;
        }
        SharedAnswer::Wait done{entry};
        co_await done;
        // A failure or a refusal of the read asked ahead is asked again, as if none had been.
        if (entry->answer) {
            ApiResponse answer = *entry->answer;
            co_return answer;
        }
    }
    ApiResponse response = co_await client.get(url, query);
    co_return response;
}

QCoro::Task<ApiResponse> get(ApiClient client, QString url, ApiQuery query) {
    const QString key = keyOf(url, query);
    if (const auto it = entries().constFind(key); it != entries().constEnd()) {
        const std::shared_ptr<Entry> shared = *it;
        SharedAnswer::Wait done{shared};
        co_await done;
        if (shared->error) std::rethrow_exception(shared->error);
        if (shared->answer) {
            // A copy of its own: a co_return of the kept answer itself would move it away.
            ApiResponse kept = *shared->answer;
            co_return kept;
        }
    }
    auto entry = std::make_shared<Entry>();
    entry->resource = resourceOf(url);
    entries().insert(key, entry);
    try {
        ApiResponse response = co_await client.get(url, query);
        if (keepable(response)) entry->answer = response;
        // An answer that is not a success is the caller's to read, never kept; others ask again.
        if (!entry->answer && entries().value(key) == entry) entries().remove(key);
        entry->finish();
        co_return response;
    } catch (...) {
        entry->error = std::current_exception();
    }
    if (entries().value(key) == entry) entries().remove(key);
    entry->finish();
    std::rethrow_exception(entry->error);
}

void forgetResourceOf(const QString& url) {
    const QString resource = resourceOf(url);
    if (resource.isEmpty()) return;
    // An answer still on its way stays shared with its waiters; the next ask starts afresh.
    entries().removeIf([&](const auto& entry) { return entry.value()->resource == resource; });
}

namespace {
quint64& generationCounter() {
    static quint64 counter = 0;
    return counter;
}
}  // namespace

void clear() {
    entries().clear();
    aheadEntries().clear();
    ++generationCounter();
}

quint64 generation() { return generationCounter(); }

}  // namespace SessionAnswers
