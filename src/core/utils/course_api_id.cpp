/*
 * Finds a course's UUID by trying the local sources first and stopping at the first hit: the
 * record, the cache, the nested rows, then a fetch. Hits from the record, the rows and the fetch
 * are written to the cache, so a later call with the same numeric id can do without the fetch.
 * When no source gives one, the coroutine ends in an ApiException.
 */
#include "core/utils/course_api_id.h"

#include "core/network/api_exception.h"
#include "core/utils/json_parse.h"

QStringList CourseApiId::scanUuidFromNested(const CourseRef& course) {
    QStringList out;
    for (const auto* rows : {&course.maxPeriods, &course.maxExams, &course.schedules}) {
        if (!*rows) continue;
        for (const Json& row : **rows) {
            const JsonObject* map = row.if_object();
            if (!map) continue;
            const auto id = JsonParse::asText(*map, "course_id");
            if (JsonParse::isUuid(id)) out << *id;
        }
    }
    return out;
}

QCoro::Task<QString> CourseApiId::resolve(CourseRef course, CourseLoader dataSource, Cache cache) {
    const qint64 id = course.identity.id;
    // `cache` is a by-value parameter, so it lives in the coroutine frame and this reference stays
    // valid across co_await; a null cache is simply not written.
    const auto remember = [&cache, id](const QString& uuid) {
        if (cache) cache->insert(id, uuid);
    };
    if (auto uuid = course.identity.apiUuid()) {
        remember(*uuid);
        co_return *uuid;
    }
    if (cache) {
        const auto it = cache->constFind(id);
        // An entry that is not UUID-shaped counts as a miss, and a later hit overwrites it.
        if (it != cache->constEnd() && JsonParse::isUuid(*it)) co_return *it;
    }
    const QStringList nested = scanUuidFromNested(course);
    if (!nested.isEmpty()) {
        remember(nested.first());
        co_return nested.first();
    }

    const QString idText = QString::number(id);
    QStringList candidates;
    const QString route = course.identity.routeId();
    if (JsonParse::isUuid(route) && route != idText) candidates << route;
    if (id != 0) candidates << idText;  // the number and its text name the same URL
    for (const QString& candidate : std::as_const(candidates)) {
        if (!dataSource) break;
        try {
            const std::optional<QString> uuid = co_await dataSource(candidate);
            if (JsonParse::isUuid(uuid)) {
                remember(*uuid);
                co_return *uuid;
            }
        } catch (const std::exception&) {
            // a failing look-up only means the next candidate is tried
        }
    }
    throw ApiException(QStringLiteral("UUID du cours « ") + course.title +
                       QStringLiteral(" » introuvable. Rechargez la classe."));
}
