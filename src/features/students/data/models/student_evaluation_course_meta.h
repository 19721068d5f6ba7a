// A course's study domain as the grades payload gives it (also built from catalogue domains).
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct StudentEvaluationCourseMeta {
    qint64 id = 0;
    QString title = QStringLiteral("Autre");
    std::optional<qint64> order;

    // None for a missing object or an object whose "id" is null or absent.
    static std::optional<StudentEvaluationCourseMeta> fromJson(const JsonObject* json);
    JsonObject toJson() const;
    bool operator==(const StudentEvaluationCourseMeta&) const = default;
};
