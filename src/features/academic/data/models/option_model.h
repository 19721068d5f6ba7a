// An option (stream) of a degree; a class is one level with one option.
#pragma once

#include "features/academic/data/models/degree_model.h"

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct OptionModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title;
    std::optional<QString> abbreviation;
    qint64 degreeId = 0;                  // 0 when "degree_id" is not numeric (a UUID)
    std::optional<QString> degreeIdText;  // "degree_id" as the server sent it
    std::optional<qint64> sectionId;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    std::optional<DegreeModel> degree;
    std::optional<JsonObject> section;  // kept as sent

    // Throws std::invalid_argument (French) for a "title" that is not text, or a "degree" or
    // "section" that is not an object.
    static OptionModel fromJson(const Json& json);
    static OptionModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    QString routeId() const;
    std::optional<QString> apiUuid() const;
    QString apiRouteId() const;

    bool operator==(const OptionModel&) const = default;
};
