// A level (one year of study inside a degree, such as "1ère année") with the options it forms
// classes with.
#pragma once

#include "features/academic/data/models/degree_model.h"
#include "features/academic/data/models/option_model.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct LevelModel {
    qint64 id = 0;  // derived from the uuid when the answer has no numeric id
    std::optional<QString> uuid;
    QString title;
    std::optional<QString> abbreviation;  // "abbreviation", else the server's "abreviation"
    std::optional<qint64> order;
    qint64 degreeId = 0;               // 0 when "degree_id" is not numeric (a UUID)
    std::optional<QString> degreeRef;  // "degree_id" as sent
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    std::optional<DegreeModel> degree;
    std::optional<QList<JsonObject>> courses;
    std::optional<qint64> coursesCount;
    QStringList optionIds;  // "option_ids" as texts (not trimmed), empty ones dropped
    std::optional<QList<OptionModel>> options;

    // Throws std::invalid_argument for a value that is not an object, or (French) for a "title"
    // that is not text, a "degree" that is not an object or a "courses" item that is not one.
    static LevelModel fromJson(const Json& json);
    static LevelModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    QString routeId() const;
    std::optional<QString> apiUuid() const;
    QString apiRouteId() const;

    // The order screens sort levels in: by order (none counting as 0), then by title, character
    // code by character code. Negative, zero or positive.
    static int compareByOrder(const LevelModel& a, const LevelModel& b);
    // The same level with another nested degree.
    LevelModel copyWith(std::optional<DegreeModel> otherDegree) const;

    bool operator==(const LevelModel&) const;
};
