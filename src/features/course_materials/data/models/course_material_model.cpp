/*
 * Converts between the server's JSON and the material types. The grouped model parses its two
 * lists through materialsOf, which hands each row to CourseMaterialModel::fromJson; absent or
 * unknown values there fall back to defaults instead of failing.
 */
#include "features/course_materials/data/models/course_material_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/record_identity.h"

QString CourseMaterialCategories::apiValue(CourseMaterialCategory category) {
    switch (category) {
    case CourseMaterialCategory::plan: return QStringLiteral("plan");
    case CourseMaterialCategory::content: return QStringLiteral("content");
    case CourseMaterialCategory::exercise: return QStringLiteral("exercise");
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer.
    return QStringLiteral("plan");
}

std::optional<CourseMaterialCategory> CourseMaterialCategories::fromApi(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    // Searching through apiValue keeps both directions in step. A new category needs its case
    // above and a place in this list, else its text would be read as none.
    for (auto c : {CourseMaterialCategory::plan, CourseMaterialCategory::content, CourseMaterialCategory::exercise})
        if (apiValue(c) == *text) return c;
    return std::nullopt;
}

QString CourseMaterialMediaTypes::apiValue(CourseMaterialMediaType type) {
    return type == CourseMaterialMediaType::youtube ? QStringLiteral("youtube") : QStringLiteral("pdf");
}

std::optional<CourseMaterialMediaType> CourseMaterialMediaTypes::fromApi(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    for (auto t : {CourseMaterialMediaType::pdf, CourseMaterialMediaType::youtube})
        if (apiValue(t) == *text) return t;
    return std::nullopt;
}

// With no uuid, id 42 gives "42"; when both are present the uuid wins.
QString CourseMaterialModel::routeId() const { return uuid ? *uuid : QString::number(id); }

CourseMaterialModel CourseMaterialModel::fromJson(const JsonObject& json) {
    CourseMaterialModel m;
    m.uuid = JsonParse::uuid(json);
    // The uuid must be read first, since the id is worked out from the record and that uuid
    // together.
    m.id = RecordIdentity::idFromJson(json, m.uuid);
    // A missing or unknown media type is treated as a PDF.
    m.mediaType = CourseMaterialMediaTypes::fromApi(JsonParse::asText(json, "media_type"))
                      .value_or(CourseMaterialMediaType::pdf);
    if (auto title = JsonParse::asText(json, "title")) m.title = *title;
    m.description = JsonParse::asText(json, "description");
    m.fileName = JsonParse::asText(json, "file_name");
    m.externalUrl = JsonParse::asText(json, "external_url");
    return m;
}

namespace {
// Keeps the order of the rows. An absent list gives an empty one, and `rows` points into `data`,
// so the models are built while that object is alive.
QList<CourseMaterialModel> materialsOf(const JsonObject& data, std::string_view key) {
    QList<CourseMaterialModel> out;
    if (auto rows = JsonParse::asObjectMapListOrNull(JsonParse::field(data, key)))
        for (const JsonObject* row : *rows) out << CourseMaterialModel::fromJson(*row);
    return out;
}
}  // namespace

CourseMaterialsGroupedModel CourseMaterialsGroupedModel::fromJson(const JsonObject& data) {
    // Both fields have the same type, so swapping these two would compile and exchange the
    // sections.
    return {materialsOf(data, "global"), materialsOf(data, "school")};
}
