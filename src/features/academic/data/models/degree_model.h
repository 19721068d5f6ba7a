// A degree of the catalogue: a cycle of schooling, shown to users as a section.
#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct DegreeModel {
    qint64 id = 0;  // derived from the UUID when the JSON has no numeric id
    std::optional<QString> uuid;
    QString title;
    QString code;
    QString term;  // label of the degree's term system
    qint64 periodsCount = 0;
    qint64 examsCount = 0;
    std::optional<qint64> maxStudentsPerClass;
    std::optional<qint64> order;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // Throws std::invalid_argument (French) when "title", "name", "code", "slug" or "term" is not text.
    static DegreeModel fromJson(const JsonObject& json);
    static DegreeModel fromJson(const Json& json);
    JsonObject toJson() const;

    // The first entry, in the map's order, whose lower-case key holds "uuid", is "id" or holds
    // "degree", and whose text is a UUID.
    static std::optional<QString> scanUuid(const JsonObject& json);

    std::optional<QString> apiUuid() const;
    QString routeId() const;
    QString apiRouteId() const;

    // By order (missing counts as 0), then by title in code-unit order.
    static bool compareByOrder(const DegreeModel& a, const DegreeModel& b);
    static int compare(const DegreeModel& a, const DegreeModel& b);
    // The display order proposed for a new degree.
    static qint64 suggestedOrderFrom(const QList<DegreeModel>& degrees);

    bool operator==(const DegreeModel&) const = default;
};
