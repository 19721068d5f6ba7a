// Teaching materials of a course: PDF documents and video links, filed under the course plan,
// the content or the exercises, either common to every school (catalogue) or added by one
// degree school for itself.
#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

enum class CourseMaterialCategory { plan, content, exercise };
enum class CourseMaterialMediaType { pdf, youtube };

namespace CourseMaterialCategories {
QString apiValue(CourseMaterialCategory category);
// Exact, case-sensitive match of an api value; none for any other text.
std::optional<CourseMaterialCategory> fromApi(const std::optional<QString>& text);
}  // namespace CourseMaterialCategories

namespace CourseMaterialMediaTypes {
QString apiValue(CourseMaterialMediaType type);
std::optional<CourseMaterialMediaType> fromApi(const std::optional<QString>& text);
}  // namespace CourseMaterialMediaTypes

struct CourseMaterialModel {
    qint64 id = 0;  // 0 when the record has neither a numeric id nor a UUID
    std::optional<QString> uuid;
    CourseMaterialMediaType mediaType = CourseMaterialMediaType::pdf;
    QString title = QStringLiteral("Ressource");
    std::optional<QString> description;
    std::optional<QString> fileName;
    std::optional<QString> externalUrl;

    // The key of the material in paths: its uuid, else its id in decimal.
    QString routeId() const;

    static CourseMaterialModel fromJson(const JsonObject& json);
    bool operator==(const CourseMaterialModel&) const = default;
};

// The answer of a list request: the catalogue materials and those of the named degree school.
// Both lists empty also stands for a list not loaded yet.
struct CourseMaterialsGroupedModel {
    QList<CourseMaterialModel> global;
    QList<CourseMaterialModel> school;

    bool isEmpty() const { return global.isEmpty() && school.isEmpty(); }
    static CourseMaterialsGroupedModel fromJson(const JsonObject& data);
};
