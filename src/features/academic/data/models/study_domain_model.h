// A study domain (a group of courses shown together on report cards and course lists).
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct StudyDomainModel {
    qint64 id = 0;  // derived from the uuid when the answer has no numeric id
    std::optional<QString> uuid;
    QString title;
    std::optional<QString> abbreviation;
    std::optional<qint64> order;

    // Throws std::invalid_argument for a value that is not an object or a "title" that is not text.
    static StudyDomainModel fromJson(const Json& json);
    static StudyDomainModel fromJson(const JsonObject& json);
    JsonObject toJson() const;

    QString routeId() const;
    std::optional<QString> apiUuid() const;
    QString apiRouteId() const;
};
