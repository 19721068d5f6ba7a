#include "core/utils/pagination_helper.h"

#include "core/utils/json_parse.h"
#include "core/utils/log.h"

#include <boost/json.hpp>

namespace {
const QString kUnexpectedFormat = QStringLiteral("Format de réponse inattendu");
}

JsonObject PaginationHelper::paginatedQuery(int page, int perPage, const std::optional<QString>& search,
                                            const std::optional<QString>& withRelations, const JsonObject& extra) {
    JsonObject query;
    query["page"] = page;
    query["per_page"] = perPage;
    query["paginate"] = "true";
    if (withRelations) query["with"] = JsonValue::fromQString(*withRelations);
    if (search && !search->isEmpty()) query["search"] = JsonValue::fromQString(*search);
    for (const auto& entry : extra) query[entry.key()] = entry.value();
    return query;
}

const JsonArray* PaginationHelper::rowsOf(const Json& data, std::optional<PaginationMeta>& meta) {
    if (const JsonObject* map = data.if_object(); map && map->contains("data")) {
        meta = PaginationMeta::fromJson(*map);
        return JsonParse::asListOrNull(map->at("data"));  // null or not a list: no rows
    }
    if (const JsonArray* list = data.if_array()) return list;
    Log::warning(QStringLiteral("[PaginationHelper] Réponse de liste illisible (%1)")
                     .arg(QString::fromLatin1(JsonParse::typeName(data))));
    throw ApiException(kUnexpectedFormat);
}

ApiException PaginationHelper::badRow(const Json& row) {
    return badShape((std::string("Expected JSON object map, got ") + JsonParse::typeName(row)).c_str());
}

ApiException PaginationHelper::badShape(const char* detail) {
    Log::warning(QStringLiteral("[PaginationHelper] Ligne de liste illisible : %1").arg(QString::fromUtf8(detail)));
    return ApiException(kUnexpectedFormat);
}
