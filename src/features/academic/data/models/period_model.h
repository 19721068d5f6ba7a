// A marking period inside a term of a degree. Dates stay the server's text.
#pragma once

#include "features/academic/data/models/degree_model.h"
#include "features/academic/data/models/max_period_model.h"
#include "features/academic/data/models/record_box.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct TermModel;

struct PeriodModel {
    qint64 id = 0;
    std::optional<QString> uuid;
    std::optional<QString> title;         // "title", else "name"; no default
    std::optional<QString> abbreviation;  // "abbreviation", else "code"
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    std::optional<qint64> evaluationsCount;
    std::optional<qint64> degreeId;  // none for a UUID reference
    std::optional<QString> degreeRef;
    std::optional<qint64> termId;  // none for a UUID reference
    std::optional<QString> termRef;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    RecordBox<TermModel> term;
    std::optional<DegreeModel> degree;  // read, never written back
    std::optional<QList<MaxPeriodModel>> maxPeriods;
    std::optional<qint64> maxPeriodsCount;

    // Throws std::invalid_argument for a count that is not a number, a "term" or "degree" that is
    // not an object, or "max_periods" that is not a list of objects.
    static PeriodModel fromJson(const JsonObject& json);
    static PeriodModel fromJson(const Json& json);
    JsonObject toJson() const;

    QString routeId() const;
    std::optional<QString> apiUuid() const;
    QString apiRouteId() const;

    bool operator==(const PeriodModel&) const;
};
