/*
 * Builds the query of a paged GET and finds the rows in its answer. parseList calls rowsOf first,
 * which throws by itself, then throws what badRow or badShape returns for a row it cannot use. The
 * caller sees one French message for all of these, while the detail goes to the log.
 */
#include "core/utils/pagination_helper.h"

#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/static_text.h"

#include <boost/json.hpp>

#include <algorithm>

namespace {
constexpr StaticText kUnexpectedFormat = u"Format de réponse inattendu";
}

ApiQuery PaginationHelper::paginatedQuery(int page, int perPage, const std::optional<QString>& search,
                                          const std::optional<QString>& withRelations, const ApiQuery& extra) {
    QList<std::pair<QString, QString>> items{{QStringLiteral("page"), QString::number(page)},
                                             {QStringLiteral("per_page"), QString::number(perPage)},
                                             {QStringLiteral("paginate"), QStringLiteral("true")}};
    if (withRelations) items.append({QStringLiteral("with"), *withRelations});
    if (search && !search->isEmpty()) items.append({QStringLiteral("search"), *search});
    for (const auto& [key, value] : extra.items()) {
        // `extra` has the last word: a "per_page" there changes the value but keeps second place,
        // and of two equal keys in `extra` the later wins.
        const auto same =
            std::find_if(items.begin(), items.end(), [&name = key](const auto& item) { return item.first == name; });
        if (same != items.end())
            same->second = value;
        else
            items.append({key, value});
    }
    ApiQuery query;
    for (const auto& [key, value] : std::as_const(items)) query.add(key, value);
    return query;
}

const JsonArray* PaginationHelper::rowsOf(const Json& data, std::optional<PaginationMeta>& meta) {
    if (const JsonObject* map = data.if_object(); map && map->contains("data")) {
        // Read before the rows, so an answer whose "data" is null still gives its paging block.
        meta = PaginationMeta::fromJson(*map);
        return JsonParse::asListOrNull(map->at("data"));  // null or not a list: no rows
    }
    // The pointer aims into `data`, which must outlive its use; `meta` is left as the caller
    // passed it.
    if (const JsonArray* list = data.if_array()) return list;
    Log::warning(QStringLiteral("[PaginationHelper] Réponse de liste illisible (%1)")
                     .arg(QString::fromLatin1(JsonParse::typeName(data))));
    throw ApiException(kUnexpectedFormat);
}

ApiException PaginationHelper::badRow(const Json& row) {
    // The temporary string lives until badShape returns, which is long enough because the text is
    // logged there and not kept.
    return badShape((std::string("Expected JSON object map, got ") + JsonParse::typeName(row)).c_str());
}

ApiException PaginationHelper::unexpectedFormat() { return ApiException(kUnexpectedFormat); }

ApiException PaginationHelper::badShape(const char* detail) {
    Log::warning(QStringLiteral("[PaginationHelper] Ligne de liste illisible : %1").arg(QString::fromUtf8(detail)));
    return ApiException(kUnexpectedFormat);
}
