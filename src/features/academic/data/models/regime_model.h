// A management regime under which schools run (private, public, …).
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

struct RegimeModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title;
    std::optional<QString> description;
    QString status = QStringLiteral("active");
    std::optional<qint64> schoolsCount;
    std::optional<qint64> chiefsCount;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // Never fails on an object; throws std::invalid_argument for anything else.
    static RegimeModel fromJson(const Json& json);
    static RegimeModel fromJson(const JsonObject& json);
    JsonObject toJson() const;
    QString routeId() const;
    bool isActive() const { return status == QLatin1String("active"); }

    bool operator==(const RegimeModel&) const = default;
};
